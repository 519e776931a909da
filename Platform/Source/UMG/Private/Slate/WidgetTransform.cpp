#include "Slate/WidgetTransform.h"

#include "Math/UnrealMathUtility.h"

bool FWidgetTransform::IsIdentity() const
{
	return Translation == FVector2D::ZeroVector && Scale == FVector2D(1.f, 1.f) && Shear == FVector2D::ZeroVector && Angle == 0.f;
}

FSlateRenderTransform FWidgetTransform::ToSlateRenderTransform() const
{
	// Shear is given as an angle per axis: a shear of 45 degrees moves a point by its full
	// distance along the other axis.
	const float ShearX = FMath::Tan(FMath::DegreesToRadians(Shear.X));
	const float ShearY = FMath::Tan(FMath::DegreesToRadians(Shear.Y));
	return FSlateRenderTransform::MakeScale(Scale.X, Scale.Y)
		.Concatenate(FSlateRenderTransform::MakeShear(ShearX, ShearY))
		.Concatenate(FSlateRenderTransform::MakeRotation(Angle))
		.Concatenate(FSlateRenderTransform::MakeTranslation(Translation));
}
