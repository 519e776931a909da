/*
 * Holds a capsule's radius and half height, keeps them in a valid relation through
 * InitCapsuleSize, and reports them with the component's scale applied.
 */
#include "Components/CapsuleComponent.h"
#include "Templates/Casts.h"
#include "UObject/UObjectGlobals.h"

UCapsuleComponent::UCapsuleComponent()
{
}

void UCapsuleComponent::InitCapsuleSize(float InRadius, float InHalfHeight)
{
	CapsuleRadius = FMath::Max(0.f, InRadius);
	// The half height never drops below the radius: a radius of 50 with half height 30 is stored
	// as 50 and 50.
	CapsuleHalfHeight = FMath::Max(CapsuleRadius, InHalfHeight);
}

void UCapsuleComponent::SetCapsuleSize(float InRadius, float InHalfHeight, bool bUpdateOverlaps)
{
	InitCapsuleSize(InRadius, InHalfHeight);
}

void UCapsuleComponent::SetCapsuleHalfHeight(float HalfHeight, bool bUpdateOverlaps)
{
	SetCapsuleSize(CapsuleRadius, HalfHeight, bUpdateOverlaps);
}

void UCapsuleComponent::SetCapsuleRadius(float Radius, bool bUpdateOverlaps)
{
	SetCapsuleSize(Radius, CapsuleHalfHeight, bUpdateOverlaps);
}

float UCapsuleComponent::GetScaledCapsuleHalfHeight() const
{
	return CapsuleHalfHeight * FMath::Abs(GetComponentScale().Z);
}

float UCapsuleComponent::GetScaledCapsuleRadius() const
{
	const FVector Scale = GetComponentScale();
	// The narrower horizontal axis decides: radius 34 at scale X 2, Y 0.5 gives 17.
	return CapsuleRadius * FMath::Min(FMath::Abs(Scale.X), FMath::Abs(Scale.Y));
}
