#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "TalmerLoadingTestTypes.generated.h"

// Writes down every event of a loading subsystem, in order.
UCLASS()
class UTalmerLoadingEventListener : public UObject
{
	GENERATED_BODY()

public:
	TArray<FString> Started;
	TArray<FString> Finished;
	TArray<float> Progress;

	UFUNCTION()
	void HandleStarted(FString Level)
	{
		Started.Add(Level);
	}

	UFUNCTION()
	void HandleFinished(FString Level)
	{
		Finished.Add(Level);
	}

	UFUNCTION()
	void HandleProgress(float Value)
	{
		Progress.Add(Value);
	}
};
