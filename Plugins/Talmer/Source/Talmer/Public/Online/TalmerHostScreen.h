#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerHostScreen.generated.h"

// The form a player hosts a game with.
UCLASS()
class TALMER_API UTalmerHostScreen : public UTalmerScreen
{
	GENERATED_BODY()
};
