#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Types/TalmerMenuAction.h"
#include "UObject/ObjectMacros.h"

#include "TalmerHint.generated.h"

// One hint of a screen's hint bar.
USTRUCT(BlueprintType)
struct TALMER_API FTalmerHint
{
	GENERATED_BODY()

	FTalmerHint() = default;
	FTalmerHint(ETalmerMenuAction InAction, const FText& InLabel)
		: Action(InAction), Label(InLabel)
	{
	}

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerMenuAction Action = ETalmerMenuAction::Accept;

	// Shown after the icons.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText Label;

	// When set, exactly these keys are shown in place of the action's own, and the hint is hidden
	// while the gamepad is in use (they are mouse or keyboard keys by nature).
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TArray<FKey> MouseKeys;

	// For Navigate on the keyboard: Left and Right instead of Up and Down.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bHorizontal = false;
};
