#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "TalmerSettingsTestListener.generated.h"

class UTalmerSettingsSubsystem;

// Stands in for a screen or a visual script that listens to the settings: keeps every id it was
// told about, and can react to one by writing another setting.
UCLASS()
class UTalmerSettingsTestListener : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void HandleSettingChanged(FName Id);

	UPROPERTY()
	TArray<FName> Heard;

	// When set, hearing TriggerId writes FollowUpId (as a screen that derives one setting from another).
	UPROPERTY()
	TObjectPtr<UTalmerSettingsSubsystem> Settings;

	FName TriggerId;
	FName FollowUpId;
};
