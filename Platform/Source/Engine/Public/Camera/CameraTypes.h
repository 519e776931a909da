#pragma once

#include "CoreMinimal.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"

namespace ECameraProjectionMode
{
	enum Type
	{
		Perspective,
		Orthographic,
	};
}

// What a camera sees, as camera components, view targets and camera modifiers hand it on.
struct ENGINE_API FMinimalViewInfo
{
	// Blends every member; Alpha 0 keeps this view, 1 takes Other. Rotations take the short way.
	void BlendViewInfo(const FMinimalViewInfo& Other, float OtherWeight);
	bool Equals(const FMinimalViewInfo& Other) const;

	FVector Location = FVector::ZeroVector;
	FRotator Rotation = FRotator::ZeroRotator;
	// Horizontal field of view in degrees.
	float FOV = 90.f;
	float DesiredFOV = 90.f;
	float OrthoWidth = 512.f;
	float OrthoNearClipPlane = 0.f;
	float OrthoFarClipPlane = 2097152.f;
	float PerspectiveNearClipPlane = -1.f;
	float AspectRatio = 1.33333333f;
	bool bConstrainAspectRatio = false;
	ECameraProjectionMode::Type ProjectionMode = ECameraProjectionMode::Perspective;
	float PostProcessBlendWeight = 0.f;
};

// Where a camera shake's offsets are applied.
enum class ECameraShakePlaySpace : uint8
{
	CameraLocal,
	World,
	UserDefined,
};

// How a view-target change blends from the old view to the new one.
enum EViewTargetBlendFunction
{
	VTBlend_Linear,
	VTBlend_Cubic,
	VTBlend_EaseIn,
	VTBlend_EaseOut,
	VTBlend_PreBlended,
	VTBlend_MAX,
};

struct ENGINE_API FViewTargetTransitionParams
{
	// Blended alpha for a linear alpha in 0..1.
	float GetBlendAlpha(const float& TimePct) const;

	float BlendTime = 0.f;
	EViewTargetBlendFunction BlendFunction = VTBlend_Cubic;
	float BlendExp = 2.f;
	bool bLockOutgoing = false;
};
