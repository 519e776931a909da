/*
 * Blends and compares view descriptions, and turns the elapsed fraction of a view target
 * transition into a blend weight along the chosen curve.
 */
#include "Camera/CameraTypes.h"

#include "Math/UnrealMathUtility.h"
#include "Templates/Casts.h"
#include "UObject/UObjectGlobals.h"

void FMinimalViewInfo::BlendViewInfo(const FMinimalViewInfo& Other, float OtherWeight)
{
	Location = Location + (Other.Location - Location) * OtherWeight;
	// Normalized so the blend turns the short way: yaw 350 to 10 at half weight passes through
	// 360, not 180.
	const FRotator Delta = (Other.Rotation - Rotation).GetNormalized();
	Rotation = Rotation + Delta * OtherWeight;
	FOV = FMath::Lerp(FOV, Other.FOV, OtherWeight);
	DesiredFOV = FMath::Lerp(DesiredFOV, Other.DesiredFOV, OtherWeight);
	OrthoWidth = FMath::Lerp(OrthoWidth, Other.OrthoWidth, OtherWeight);
	AspectRatio = FMath::Lerp(AspectRatio, Other.AspectRatio, OtherWeight);
	PostProcessBlendWeight = FMath::Lerp(PostProcessBlendWeight, Other.PostProcessBlendWeight, OtherWeight);
	// These two cannot be averaged, so they switch over at half weight.
	if (OtherWeight >= 0.5f)
	{
		bConstrainAspectRatio = Other.bConstrainAspectRatio;
		ProjectionMode = Other.ProjectionMode;
	}
}

bool FMinimalViewInfo::Equals(const FMinimalViewInfo& Other) const
{
	return Location == Other.Location && Rotation == Other.Rotation && FOV == Other.FOV && OrthoWidth == Other.OrthoWidth && AspectRatio == Other.AspectRatio && bConstrainAspectRatio == Other.bConstrainAspectRatio && ProjectionMode == Other.ProjectionMode;
}

float FViewTargetTransitionParams::GetBlendAlpha(const float& TimePct) const
{
	const float Pct = FMath::Clamp(TimePct, 0.f, 1.f);
	switch (BlendFunction)
	{
		case VTBlend_Linear:
			return Pct;
		case VTBlend_Cubic:
			// Starts and ends with zero slope: 0.25 gives about 0.156 and 0.5 gives 0.5.
			return Pct * Pct * (3.f - 2.f * Pct);
		case VTBlend_EaseIn:
			return FMath::InterpEaseIn(0.f, 1.f, Pct, BlendExp);
		case VTBlend_EaseOut:
			return FMath::InterpEaseOut(0.f, 1.f, Pct, BlendExp);
		default:
			// Any other blend function cuts to the new view at once.
			return 1.f;
	}
}
