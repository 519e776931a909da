#pragma once

#include "CoreMinimal.h"
#include "Menu/TalmerStackTestTypes.h"

#include "TalmerUpkeepTestTypes.generated.h"

// A screen that pauses the game while it is stacked.
UCLASS()
class UTalmerUpkeepPausingScreen : public UTalmerStackTestScreen
{
	GENERATED_BODY()

public:
	UTalmerUpkeepPausingScreen()
	{
		bPauseGame = true;
	}
};

// A screen played without the mouse (a cinematic overlay, say).
UCLASS()
class UTalmerUpkeepNoCursorScreen : public UTalmerStackTestScreen
{
	GENERATED_BODY()

public:
	UTalmerUpkeepNoCursorScreen()
	{
		bShowMouseCursor = false;
	}
};
