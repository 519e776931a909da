#pragma once

#include "CoreMinimal.h"
#include "GameFramework/SaveGame.h"
#include "Types/TalmerBindingTypes.h"

#include "TalmerUserSettingsSave.generated.h"

// Every value the player changed, kept in the settings save slot. Ids that are not stored read as
// their defaults, so the record only grows with what the player actually touched.
UCLASS(BlueprintType)
class TALMER_API UTalmerUserSettingsSave : public USaveGame
{
	GENERATED_BODY()

public:
	UTalmerUserSettingsSave();

	// Format number of the record; written with it, not consulted on load.
	UPROPERTY(BlueprintReadOnly)
	int32 Version;

	// Numbers and flags by setting id, stored as given (readers clamp).
	UPROPERTY(BlueprintReadOnly)
	TMap<FName, float> Values;

	// Texts by setting id.
	UPROPERTY(BlueprintReadOnly)
	TMap<FName, FString> Strings;

	// The player's keys where they differ from the project's input mappings.
	UPROPERTY(BlueprintReadOnly)
	TArray<FTalmerKeyOverride> KeyOverrides;

	// Digest of the settings file as the save that wrote this record left it (empty when no file
	// was written). At start a file with this digest is known to hold nothing newer than the record;
	// any other file was edited by the player, or written by a save the slot did not see finish.
	// Records from before it was kept load with it empty.
	UPROPERTY()
	FString SettingsFileDigest;
};
