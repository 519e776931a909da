#pragma once

#include "CoreMinimal.h"
#include "Engine/DeveloperSettings.h"
#include "UObject/SoftObjectPath.h"

#include "AudioSettings.generated.h"

class USoundClass;

USTRUCT(BlueprintType)
struct FAudioQualitySettings
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, Config)
	FText DisplayName;

	// How many sounds may play at once at this level.
	UPROPERTY(EditAnywhere, Config)
	int32 MaxChannels = 32;
};

// The project's audio settings, from [/Script/Engine.AudioSettings] of the engine ini.
UCLASS(config = Engine, defaultconfig)
class ENGINE_API UAudioSettings : public UDeveloperSettings
{
	GENERATED_BODY()

public:
	UAudioSettings();

	// Class of every sound that names none.
	UPROPERTY(Config, EditAnywhere)
	FSoftObjectPath DefaultSoundClassName;

	UPROPERTY(Config, EditAnywhere)
	TArray<FAudioQualitySettings> QualityLevels;

	// The level's settings, the nearest level for an index out of range.
	const FAudioQualitySettings& GetQualityLevelSettings(int32 QualityLevel) const;

	// DefaultSoundClassName loaded; null when unset or not a sound class.
	USoundClass* GetDefaultSoundClass() const;
};
