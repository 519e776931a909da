#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "TalmerCreditSection.generated.h"

// One section of the credits: a heading and the names under it.
USTRUCT(BlueprintType)
struct FTalmerCreditSection
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText Title;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TArray<FText> Names;
};
