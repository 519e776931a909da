#pragma once

#include "CoreMinimal.h"

#include "RichCurve.generated.h"

// One point of a curve.
USTRUCT(BlueprintType)
struct ENGINE_API FRichCurveKey
{
	GENERATED_BODY()

	FRichCurveKey() = default;
	FRichCurveKey(float InTime, float InValue)
		: Time(InTime), Value(InValue)
	{
	}

	UPROPERTY(EditAnywhere)
	float Time = 0.f;

	UPROPERTY(EditAnywhere)
	float Value = 0.f;
};

// A curve through its keys: straight between two keys, flat before the first and after the
// last. Keys may come in any order (a project's ini need not sort them).
USTRUCT(BlueprintType)
struct ENGINE_API FRichCurve
{
	GENERATED_BODY()

	// The value at InTime; InDefaultValue when the curve has no keys.
	float Eval(float InTime, float InDefaultValue = 0.f) const;

	UPROPERTY(EditAnywhere)
	TArray<FRichCurveKey> Keys;
};
