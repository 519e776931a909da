#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Rotator.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"

// A rotation as a unit quaternion. A * B rotates by B first, then by A.
struct FQuat
{
	float X = 0.f;
	float Y = 0.f;
	float Z = 0.f;
	float W = 1.f;

	static const FQuat Identity;

	constexpr FQuat() = default;
	constexpr FQuat(float InX, float InY, float InZ, float InW)
		: X(InX), Y(InY), Z(InZ), W(InW) {}
	explicit constexpr FQuat(EForceInit)
		: X(0.f), Y(0.f), Z(0.f), W(0.f) {}
	explicit FQuat(const FRotator& R);
	// Axis must be normalised; the angle is in radians.
	FQuat(const FVector& Axis, float AngleRad);

	constexpr FQuat operator+(const FQuat& Q) const { return FQuat(X + Q.X, Y + Q.Y, Z + Q.Z, W + Q.W); }
	constexpr FQuat operator-(const FQuat& Q) const { return FQuat(X - Q.X, Y - Q.Y, Z - Q.Z, W - Q.W); }
	constexpr FQuat operator*(float Scale) const { return FQuat(X * Scale, Y * Scale, Z * Scale, W * Scale); }
	FQuat operator/(float Scale) const
	{
		const float Recip = 1.f / Scale;
		return FQuat(X * Recip, Y * Recip, Z * Recip, W * Recip);
	}
	constexpr FQuat operator*(const FQuat& Q) const
	{
		return FQuat(
			W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y,
			W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X,
			W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W,
			W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z);
	}
	FVector operator*(const FVector& V) const { return RotateVector(V); }
	FQuat& operator*=(const FQuat& Q) { return *this = *this * Q; }
	FQuat& operator*=(float Scale) { return *this = *this * Scale; }
	FQuat& operator+=(const FQuat& Q) { return *this = *this + Q; }
	FQuat& operator-=(const FQuat& Q) { return *this = *this - Q; }
	constexpr FQuat operator-() const { return FQuat(-X, -Y, -Z, -W); }
	// Dot product.
	constexpr float operator|(const FQuat& Q) const { return X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W; }
	constexpr bool operator==(const FQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
	constexpr bool operator!=(const FQuat& Q) const { return !(*this == Q); }

	// Compares rotations, so Q and -Q (the same rotation) are equal.
	bool Equals(const FQuat& Q, float Tolerance = KINDA_SMALL_NUMBER) const
	{
		const bool bSame = FMath::Abs(X - Q.X) <= Tolerance && FMath::Abs(Y - Q.Y) <= Tolerance && FMath::Abs(Z - Q.Z) <= Tolerance && FMath::Abs(W - Q.W) <= Tolerance;
		const bool bNegated = FMath::Abs(X + Q.X) <= Tolerance && FMath::Abs(Y + Q.Y) <= Tolerance && FMath::Abs(Z + Q.Z) <= Tolerance && FMath::Abs(W + Q.W) <= Tolerance;
		return bSame || bNegated;
	}
	bool IsIdentity(float Tolerance = SMALL_NUMBER) const { return Equals(Identity, Tolerance); }

	float Size() const { return FMath::Sqrt(SizeSquared()); }
	constexpr float SizeSquared() const { return X * X + Y * Y + Z * Z + W * W; }
	bool IsNormalized() const { return FMath::Abs(1.f - SizeSquared()) < THRESH_QUAT_NORMALIZED; }
	bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y) || !FMath::IsFinite(Z) || !FMath::IsFinite(W); }
	// A quaternion too short to normalise becomes the identity.
	void Normalize(float Tolerance = SMALL_NUMBER)
	{
		const float SquareSum = SizeSquared();
		if (SquareSum >= Tolerance)
		{
			*this = *this * FMath::InvSqrt(SquareSum);
		}
		else
		{
			*this = Identity;
		}
	}
	FQuat GetNormalized(float Tolerance = SMALL_NUMBER) const
	{
		FQuat Result = *this;
		Result.Normalize(Tolerance);
		return Result;
	}
	// Inverse of a unit quaternion.
	constexpr FQuat Inverse() const { return FQuat(-X, -Y, -Z, W); }

	FVector RotateVector(const FVector& V) const
	{
		// v' = v + 2w(q x v) + 2q x (q x v), without building a matrix.
		const FVector Q(X, Y, Z);
		const FVector T = (Q ^ V) * 2.f;
		return V + T * W + (Q ^ T);
	}
	FVector UnrotateVector(const FVector& V) const { return Inverse().RotateVector(V); }
	FVector GetAxisX() const { return RotateVector(FVector(1.f, 0.f, 0.f)); }
	FVector GetAxisY() const { return RotateVector(FVector(0.f, 1.f, 0.f)); }
	FVector GetAxisZ() const { return RotateVector(FVector(0.f, 0.f, 1.f)); }
	FVector GetForwardVector() const { return GetAxisX(); }
	FVector GetRightVector() const { return GetAxisY(); }
	FVector GetUpVector() const { return GetAxisZ(); }
	FVector Vector() const { return GetAxisX(); }

	FRotator Rotator() const;
	FVector Euler() const { return Rotator().Euler(); }
	static FQuat MakeFromEuler(const FVector& Euler) { return FQuat(FRotator::MakeFromEuler(Euler)); }
	// Angle in radians in [0, 2*PI].
	float GetAngle() const { return 2.f * FMath::Acos(W); }
	FVector GetRotationAxis() const;
	void ToAxisAndAngle(FVector& Axis, float& Angle) const
	{
		Angle = GetAngle();
		Axis = GetRotationAxis();
	}
	// Angle in radians between two rotations.
	float AngularDistance(const FQuat& Q) const
	{
		const float InnerProd = *this | Q;
		return FMath::Acos(2.f * InnerProd * InnerProd - 1.f);
	}

	// Interpolates along the shorter arc: when the quaternions lie in opposite hemispheres
	// (negative dot product) the second is negated, since it is the same rotation.
	static FQuat Slerp_NotNormalized(const FQuat& Quat1, const FQuat& Quat2, float Slerp);
	static FQuat Slerp(const FQuat& Quat1, const FQuat& Quat2, float Slerp) { return Slerp_NotNormalized(Quat1, Quat2, Slerp).GetNormalized(); }
	// Normalised linear blend along the shorter arc; cheaper than Slerp for small steps.
	static FQuat FastLerp(const FQuat& A, const FQuat& B, float Alpha);

	// "X=0.000000000 Y=0.000000000 Z=0.000000000 W=1.000000000"
	FString ToString() const;
};

inline constexpr FQuat FQuat::Identity(0.f, 0.f, 0.f, 1.f);
