#pragma once

#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"

#include "TalmerLoadingSubsystem.generated.h"

// The game instance's level loading. The menus of every local player read whether a load is in
// progress before they give game input back, and are told when one ends.
UCLASS()
class TALMER_API UTalmerLoadingSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	bool IsLoadInProgress() const { return bLoadInProgress; }

	// Marks the start of a level load; game input stays with the menus until it ends.
	void BeginLevelLoad();

	// Ends the load: players with open screens get their menu input set up afresh for the new
	// world, players without any get game input back when the project asks for it.
	void EndLevelLoad();

private:
	bool bLoadInProgress = false;
};
