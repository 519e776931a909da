#pragma once

#include "CoreMinimal.h"
#include "Curves/RichCurve.h"

#include "CurveFloat.generated.h"

// A curve kept inline in a settings object or struct, written in ini as
// (EditorCurveData=(Keys=((Time=480,Value=0.444),(Time=1080,Value=1.0)))).
USTRUCT(BlueprintType)
struct ENGINE_API FRuntimeFloatCurve
{
	GENERATED_BODY()

	const FRichCurve* GetRichCurveConst() const { return &EditorCurveData; }
	FRichCurve* GetRichCurve() { return &EditorCurveData; }

	UPROPERTY(EditAnywhere)
	FRichCurve EditorCurveData;
};
