#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerLocalJoinScreen.generated.h"

// Where local players join with their gamepads before a local game.
UCLASS()
class TALMER_API UTalmerLocalJoinScreen : public UTalmerScreen
{
	GENERATED_BODY()
};
