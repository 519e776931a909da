#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "TalmerDialogButton.generated.h"

// One button of a dialog; its Id is the answer that is reported.
USTRUCT(BlueprintType)
struct FTalmerDialogButton
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FName Id;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText Label;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bPrimary = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bDanger = false;
};
