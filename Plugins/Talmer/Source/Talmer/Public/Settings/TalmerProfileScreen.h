#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerProfileScreen.generated.h"

// The player's name and picture as others see them.
UCLASS()
class TALMER_API UTalmerProfileScreen : public UTalmerScreen
{
	GENERATED_BODY()
};
