#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "TalmerSettingsEditTestListener.generated.h"

// Stands in for the settings screen: counts the applies it hears of and keeps every changed id.
UCLASS()
class UTalmerSettingsEditTestListener : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void HandleSettingChanged(FName Id) { Changed.Add(Id); }

	UFUNCTION()
	void HandleSettingsApplied() { ++Applied; }

	UPROPERTY()
	TArray<FName> Changed;

	UPROPERTY()
	int32 Applied = 0;
};
