#pragma once

#include "CoreMinimal.h"
#include "Types/TalmerMenuAction.h"
#include "Menu/TalmerStackTestTypes.h"

#include "TalmerMenuInputTestTypes.generated.h"

// Records the actions and keys the input routing hands it; answers actions as told.
UCLASS()
class UTalmerInputTestScreen : public UTalmerStackTestScreen
{
	GENERATED_BODY()

public:
	TArray<ETalmerMenuAction> Actions;
	TArray<FKey> Pressed;
	TArray<FKey> Released;
	bool bHandleActions = true;

	bool HandleMenuAction(ETalmerMenuAction Action) override
	{
		Actions.Add(Action);
		return bHandleActions;
	}

	void OnKeyPressed(const FKey& Key) override
	{
		Pressed.Add(Key);
	}

	void OnKeyReleased(const FKey& Key) override
	{
		Released.Add(Key);
	}
};
