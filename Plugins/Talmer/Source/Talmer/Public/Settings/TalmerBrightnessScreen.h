#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerBrightnessScreen.generated.h"

// Brightness calibration against symbols that should be barely and clearly visible.
UCLASS()
class TALMER_API UTalmerBrightnessScreen : public UTalmerScreen
{
	GENERATED_BODY()
};
