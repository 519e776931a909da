#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "TalmerSetupStep.generated.h"

// One step of the first-launch setup.
UENUM(BlueprintType)
enum class ETalmerSetupStep : uint8
{
	Language,
	Brightness,
	Subtitles,
	Accessibility,
	Controls,
	Audio,
};
