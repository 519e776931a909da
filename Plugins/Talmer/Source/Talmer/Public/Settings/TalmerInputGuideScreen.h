#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerInputGuideScreen.generated.h"

// The controls of the game for keyboard and mouse or for a gamepad.
UCLASS()
class TALMER_API UTalmerInputGuideScreen : public UTalmerScreen
{
	GENERATED_BODY()
};
