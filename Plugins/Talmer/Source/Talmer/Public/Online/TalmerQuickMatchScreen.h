#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerQuickMatchScreen.generated.h"

// Joins a fitting game, or hosts one when none is found.
UCLASS()
class TALMER_API UTalmerQuickMatchScreen : public UTalmerScreen
{
	GENERATED_BODY()
};
