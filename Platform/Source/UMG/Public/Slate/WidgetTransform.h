#pragma once

#include "CoreMinimal.h"
#include "Rendering/SlateRenderTransform.h"
#include "WidgetTransform.generated.h"

// A widget's render transform as the designer sets it. Applied about the widget's pivot in this
// order: scale, shear, rotation, then translation.
USTRUCT(BlueprintType)
struct UMG_API FWidgetTransform
{
	GENERATED_BODY()

	FWidgetTransform() = default;
	FWidgetTransform(const FVector2D& InTranslation, const FVector2D& InScale, const FVector2D& InShear, float InAngle)
		: Translation(InTranslation), Scale(InScale), Shear(InShear), Angle(InAngle)
	{
	}

	UPROPERTY(EditAnywhere)
	FVector2D Translation = FVector2D::ZeroVector;

	UPROPERTY(EditAnywhere)
	FVector2D Scale = FVector2D(1.f, 1.f);

	// In degrees along each axis.
	UPROPERTY(EditAnywhere)
	FVector2D Shear = FVector2D::ZeroVector;

	// Degrees, clockwise on screen.
	UPROPERTY(EditAnywhere)
	float Angle = 0.f;

	bool IsIdentity() const;
	FSlateRenderTransform ToSlateRenderTransform() const;

	bool operator==(const FWidgetTransform& Other) const
	{
		return Translation == Other.Translation && Scale == Other.Scale && Shear == Other.Shear && Angle == Other.Angle;
	}
	bool operator!=(const FWidgetTransform& Other) const { return !(*this == Other); }
};
