#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "SoundBase.generated.h"

class USoundClass;

// A sound a duration of this length or more never ends by itself.
#define INDEFINITELY_LOOPING_DURATION 10000.0f

// Anything that can be played: the device asks it for its class, duration and volume.
UCLASS(Abstract, BlueprintType)
class ENGINE_API USoundBase : public UObject
{
	GENERATED_BODY()

public:
	// The class this sound plays under unless the playing component overrides it.
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	TObjectPtr<USoundClass> SoundClassObject;

	// Seconds; 0 when unknown, INDEFINITELY_LOOPING_DURATION for sounds that loop.
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
	float Duration = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	float Volume = 1.0f;

	UFUNCTION(BlueprintPure)
	virtual float GetDuration() const { return Duration; }

	virtual bool IsPlayable() const { return false; }
	virtual bool IsLooping() const { return GetDuration() >= INDEFINITELY_LOOPING_DURATION; }

	// The sound's class, else the project's default sound class (audio settings).
	virtual USoundClass* GetSoundClass() const;
};
