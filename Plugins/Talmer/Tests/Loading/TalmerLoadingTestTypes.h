#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Types/TalmerMenuAction.h"
#include "UObject/Object.h"
#include "Widgets/TalmerScreen.h"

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

// A menu screen that writes down the keys and actions the menu's input routing hands it.
UCLASS()
class UTalmerLoadingKeyTestScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	TArray<FKey> Pressed;
	TArray<ETalmerMenuAction> Actions;

	bool HandleMenuAction(ETalmerMenuAction Action) override
	{
		Actions.Add(Action);
		return true;
	}

	void OnKeyPressed(const FKey& Key) override
	{
		Pressed.Add(Key);
	}
};
