/*
 * Maps points, directions and rotations from a local space into a parent space and back. The
 * forward methods apply the stored parts in order, and the inverse ones undo them in reverse.
 * Products and Inverse build new transforms, folding a chain into one scale, rotation and
 * translation. The rotation has to be a unit quaternion, because undoing it uses the conjugate and
 * SetRotation stores it as given.
 */
#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"

// Scale, then rotation, then translation. A * B applies A first, then B.
struct FTransform
{
	static const FTransform Identity;

	constexpr FTransform() = default;
	explicit FTransform(const FVector& InTranslation)
		: Translation(InTranslation) {}
	explicit FTransform(const FQuat& InRotation)
		: Rotation(InRotation) {}
	explicit FTransform(const FRotator& InRotation)
		: Rotation(InRotation) {}
	FTransform(const FQuat& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector::OneVector)
		: Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D) {}
	FTransform(const FRotator& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector::OneVector)
		: Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D) {}

	FVector TransformPosition(const FVector& V) const { return Rotation.RotateVector(Scale3D * V) + Translation; }
	FVector TransformPositionNoScale(const FVector& V) const { return Rotation.RotateVector(V) + Translation; }
	FVector TransformVector(const FVector& V) const { return Rotation.RotateVector(Scale3D * V); }
	FVector TransformVectorNoScale(const FVector& V) const { return Rotation.RotateVector(V); }
	// A zero scale axis cannot be undone; that axis comes back as 0 instead of infinity.
	FVector InverseTransformPosition(const FVector& V) const { return Rotation.UnrotateVector(V - Translation) * GetSafeScaleReciprocal(Scale3D); }
	FVector InverseTransformPositionNoScale(const FVector& V) const { return Rotation.UnrotateVector(V - Translation); }
	// Unrotates before dividing out the scale, since the forward path scaled first.
	FVector InverseTransformVector(const FVector& V) const { return Rotation.UnrotateVector(V) * GetSafeScaleReciprocal(Scale3D); }
	FQuat TransformRotation(const FQuat& Q) const { return Rotation * Q; }
	FQuat InverseTransformRotation(const FQuat& Q) const { return Rotation.Inverse() * Q; }

	FTransform operator*(const FTransform& Other) const
	{
		FTransform Result;
		// The right-hand quaternion acts first, so this transform's rotation goes on the right.
		Result.Rotation = Other.Rotation * Rotation;
		// Multiplying per axis matches applying both transforms in turn when Other's scale is
		// uniform, because a uniform scale commutes with rotation.
		Result.Scale3D = Scale3D * Other.Scale3D;
		// This translation is a point in Other's input space, so Other maps it in full. Without
		// rotation, scale 2 and offset 1 followed by scale 3 and offset 10 gives offset 3 * 1 + 10
		// = 13.
		Result.Translation = Other.Rotation.RotateVector(Other.Scale3D * Translation) + Other.Translation;
		return Result;
	}
	FTransform& operator*=(const FTransform& Other) { return *this = *this * Other; }
	// Exact for uniform scale; with non-uniform scale and rotation the inverse is an approximation,
	// as it is in the engine.
	FTransform Inverse() const
	{
		const FQuat InvRotation = Rotation.Inverse();
		const FVector InvScale = GetSafeScaleReciprocal(Scale3D);
		// The result scales before it translates, so its offset must already be scaled and
		// rotated. Scale 2 and offset 10 invert to scale 0.5 and offset -5: 3 goes to 16, then
		// back to 3.
		const FVector InvTranslation = InvRotation.RotateVector(InvScale * -Translation);
		return FTransform(InvRotation, InvTranslation, InvScale);
	}
	bool Equals(const FTransform& Other, float Tolerance = KINDA_SMALL_NUMBER) const
	{
		// One tolerance serves quaternion components, distances and scale factors alike.
		return Rotation.Equals(Other.Rotation, Tolerance) && Translation.Equals(Other.Translation, Tolerance) && Scale3D.Equals(Other.Scale3D, Tolerance);
	}
	bool IsIdentity(float Tolerance = KINDA_SMALL_NUMBER) const { return Equals(Identity, Tolerance); }

	FVector GetLocation() const { return Translation; }
	void SetLocation(const FVector& V) { Translation = V; }
	FVector GetTranslation() const { return Translation; }
	void SetTranslation(const FVector& V) { Translation = V; }
	void AddToTranslation(const FVector& V) { Translation += V; }
	FQuat GetRotation() const { return Rotation; }
	void SetRotation(const FQuat& Q) { Rotation = Q; }
	FRotator Rotator() const { return Rotation.Rotator(); }
	FVector GetScale3D() const { return Scale3D; }
	void SetScale3D(const FVector& S) { Scale3D = S; }
	void SetIdentity() { *this = FTransform(); }
	FVector GetUnitAxis(int32 Axis) const { return Axis == 0 ? Rotation.GetAxisX() : Axis == 1 ? Rotation.GetAxisY()
																							   : Rotation.GetAxisZ(); }

	// A scale of (2, 0, -4) gives (0.5, 0, -0.25).
	static FVector GetSafeScaleReciprocal(const FVector& Scale, float Tolerance = SMALL_NUMBER)
	{
		return FVector(
			FMath::Abs(Scale.X) <= Tolerance ? 0.f : 1.f / Scale.X,
			FMath::Abs(Scale.Y) <= Tolerance ? 0.f : 1.f / Scale.Y,
			FMath::Abs(Scale.Z) <= Tolerance ? 0.f : 1.f / Scale.Z);
	}

	// "X,Y,Z|Pitch,Yaw,Roll|SX,SY,SZ"
	FString ToString() const;

private:
	// These defaults make up the identity: SetIdentity, Identity and the one-part constructors
	// rely on them.
	FQuat Rotation = FQuat::Identity;
	FVector Translation = FVector::ZeroVector;
	FVector Scale3D = FVector::OneVector;
};

inline constexpr FTransform FTransform::Identity{};
