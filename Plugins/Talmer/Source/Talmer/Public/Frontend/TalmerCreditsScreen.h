#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerCreditsScreen.generated.h"

// The credits screen.
UCLASS()
class TALMER_API UTalmerCreditsScreen : public UTalmerScreen
{
	GENERATED_BODY()
};
