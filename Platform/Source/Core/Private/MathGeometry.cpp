/*
 * Converts orientations between direction vectors, rotators in degrees and quaternions, applies
 * them to vectors, blends them, and prints the math types as text. The trigonometric calls work in
 * radians, so conversions scale by one of the two constants below. The converting constructors
 * hand over to the method on the other type, which keeps a single formula for each direction. The
 * quaternion math expects unit length and mostly does not restore it.
 */
#include "Math/Box2D.h"
#include "Math/IntPoint.h"
#include "Math/IntVector.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"

namespace
{
	constexpr float DegToRad = PI / 180.f;
	constexpr float RadToDeg = 180.f / PI;
}

FString FIntPoint::ToString() const
{
	return FString::Printf(TEXT("X=%d Y=%d"), X, Y);
}

FString FIntVector::ToString() const
{
	return FString::Printf(TEXT("X=%d Y=%d Z=%d"), X, Y, Z);
}

FString FVector2D::ToString() const
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f"), X, Y);
}

FString FVector::ToString() const
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), X, Y, Z);
}

// A direction says nothing about roll, so roll comes back as 0. (1,1,0) gives yaw 45 and pitch 0;
// (0,0,5) gives pitch 90 and yaw 0.
FRotator FVector::Rotation() const
{
	// Yaw from the ground-plane direction, pitch from the rise over the ground-plane length.
	const float Yaw = FMath::Atan2(Y, X) * RadToDeg;
	const float Pitch = FMath::Atan2(Z, FMath::Sqrt(X * X + Y * Y)) * RadToDeg;
	return FRotator(Pitch, Yaw, 0.f);
}

FRotator FVector::ToOrientationRotator() const
{
	return Rotation();
}

FRotator::FRotator(const FQuat& Quat)
{
	*this = Quat.Rotator();
}

// Returns the unit forward axis. Roll turns about that very axis, so it has no effect here. Pitch
// 0 with yaw 90 gives (0,1,0).
FVector FRotator::Vector() const
{
	float SP, CP, SY, CY;
	// Sine and cosine repeat every 360 degrees, so whole turns are dropped first to keep float
	// precision for large angles.
	FMath::SinCos(&SP, &CP, FMath::Fmod(Pitch, 360.f) * DegToRad);
	FMath::SinCos(&SY, &CY, FMath::Fmod(Yaw, 360.f) * DegToRad);
	return FVector(CP * CY, CP * SY, SP);
}

FQuat FRotator::Quaternion() const
{
	float SP, CP, SY, CY, SR, CR;
	// Quaternions are built from half angles. Yaw 90 alone uses 45 degrees, giving Z and W of
	// about 0.7071 and X and Y of 0.
	const float HalfDegToRad = DegToRad * 0.5f;
	// Half angles repeat only every 720 degrees, so dropping one full turn can negate all four
	// components. That is harmless, because a quaternion and its negative describe the same
	// rotation.
	FMath::SinCos(&SP, &CP, FMath::Fmod(Pitch, 360.f) * HalfDegToRad);
	FMath::SinCos(&SY, &CY, FMath::Fmod(Yaw, 360.f) * HalfDegToRad);
	FMath::SinCos(&SR, &CR, FMath::Fmod(Roll, 360.f) * HalfDegToRad);
	// Roll about X, then pitch about Y, then yaw about Z, in the left-handed Z-up frame.
	return FQuat(
		CR * SP * SY - SR * CP * CY,
		-CR * SP * CY - SR * CP * SY,
		CR * CP * SY - SR * SP * CY,
		CR * CP * CY + SR * SP * SY);
}

FVector FRotator::RotateVector(const FVector& V) const
{
	// The rows of the rotation matrix are the rotated X, Y and Z axes.
	float SP, CP, SY, CY, SR, CR;
	FMath::SinCos(&SP, &CP, Pitch * DegToRad);
	FMath::SinCos(&SY, &CY, Yaw * DegToRad);
	FMath::SinCos(&SR, &CR, Roll * DegToRad);
	const FVector AxisX(CP * CY, CP * SY, SP);
	const FVector AxisY(SR * SP * CY - CR * SY, SR * SP * SY + CR * CY, -SR * CP);
	const FVector AxisZ(-(CR * SP * CY + SR * SY), CY * SR - CR * SP * SY, CR * CP);
	return AxisX * V.X + AxisY * V.Y + AxisZ * V.Z;
}

// The three axes are perpendicular and of unit length, so dotting V with each applies the
// transpose of the matrix, which is its inverse. The axis formulas must stay identical to those in
// RotateVector, or the two stop undoing each other.
FVector FRotator::UnrotateVector(const FVector& V) const
{
	float SP, CP, SY, CY, SR, CR;
	FMath::SinCos(&SP, &CP, Pitch * DegToRad);
	FMath::SinCos(&SY, &CY, Yaw * DegToRad);
	FMath::SinCos(&SR, &CR, Roll * DegToRad);
	const FVector AxisX(CP * CY, CP * SY, SP);
	const FVector AxisY(SR * SP * CY - CR * SY, SR * SP * SY + CR * CY, -SR * CP);
	const FVector AxisZ(-(CR * SP * CY + SR * SY), CY * SR - CR * SP * SY, CR * CP);
	return FVector(AxisX | V, AxisY | V, AxisZ | V);
}

// Negating the three angles would not do, since the inverse must also undo the turns in reverse
// order. The quaternion handles both.
FRotator FRotator::GetInverse() const
{
	return Quaternion().Inverse().Rotator();
}

FString FRotator::ToString() const
{
	return FString::Printf(TEXT("P=%f Y=%f R=%f"), Pitch, Yaw, Roll);
}

FQuat::FQuat(const FRotator& R)
{
	*this = R.Quaternion();
}

// Axis must have unit length: it is scaled but not normalized, so another length gives a
// quaternion that is not a unit one. The angle is in radians, unlike a rotator's.
FQuat::FQuat(const FVector& Axis, float AngleRad)
{
	const float HalfA = 0.5f * AngleRad;
	float S, C;
	FMath::SinCos(&S, &C, HalfA);
	X = S * Axis.X;
	Y = S * Axis.Y;
	Z = S * Axis.Z;
	W = C;
}

FRotator FQuat::Rotator() const
{
	// For a unit quaternion this is half the sine of pitch, from -0.5 to 0.5. The threshold below
	// is reached about 0.08 degrees from vertical.
	const float SingularityTest = Z * X - W * Y;
	const float YawY = 2.f * (W * Z + X * Y);
	const float YawX = 1.f - 2.f * (FMath::Square(Y) + FMath::Square(Z));
	// Near straight up or down, pitch's sine saturates and roll and yaw become one degree of
	// freedom; put it all in yaw and derive roll so the rotation is still reproduced.
	const float SingularityThreshold = 0.4999995f;
	FRotator Result;
	if (SingularityTest < -SingularityThreshold)
	{
		Result.Pitch = -90.f;
		Result.Yaw = FMath::Atan2(YawY, YawX) * RadToDeg;
		Result.Roll = FRotator::NormalizeAxis(-Result.Yaw - 2.f * FMath::Atan2(X, W) * RadToDeg);
	}
	else if (SingularityTest > SingularityThreshold)
	{
		Result.Pitch = 90.f;
		Result.Yaw = FMath::Atan2(YawY, YawX) * RadToDeg;
		Result.Roll = FRotator::NormalizeAxis(Result.Yaw - 2.f * FMath::Atan2(X, W) * RadToDeg);
	}
	else
	{
		// The branches above leave at most 0.999999 in magnitude here, so rounding cannot push
		// Asin out of its domain.
		Result.Pitch = FMath::Asin(2.f * SingularityTest) * RadToDeg;
		Result.Yaw = FMath::Atan2(YawY, YawX) * RadToDeg;
		Result.Roll = FMath::Atan2(-2.f * (W * X + Y * Z), 1.f - 2.f * (FMath::Square(X) + FMath::Square(Y))) * RadToDeg;
	}
	return Result;
}

FVector FQuat::GetRotationAxis() const
{
	// W is the cosine of the half angle, so S is its sine. Max guards the root when rounding takes
	// W * W just above 1.
	const float S = FMath::Sqrt(FMath::Max(1.f - W * W, 0.f));
	if (S >= 0.0001f)
	{
		return FVector(X / S, Y / S, Z / S);
	}
	// With almost no rotation the axis is undefined, so a fixed unit axis is returned instead of
	// dividing by nearly zero.
	return FVector(1.f, 0.f, 0.f);
}

FQuat FQuat::Slerp_NotNormalized(const FQuat& Quat1, const FQuat& Quat2, float Slerp)
{
	// A negative dot product means the inputs lie on opposite halves of the sphere. Using its
	// magnitude here and negating Scale1 later blends along the shorter arc.
	const float RawCosom = Quat1 | Quat2;
	const float Cosom = RawCosom >= 0.f ? RawCosom : -RawCosom;
	float Scale0, Scale1;
	if (Cosom < 0.9999f)
	{
		const float Omega = FMath::Acos(Cosom);
		// Cosom is below 0.9999 here, which keeps the sine clear of zero.
		const float InvSin = 1.f / FMath::Sin(Omega);
		Scale0 = FMath::Sin((1.f - Slerp) * Omega) * InvSin;
		Scale1 = FMath::Sin(Slerp * Omega) * InvSin;
	}
	else
	{
		// Nearly the same rotation: the sine ratio loses precision, a straight blend does not.
		Scale0 = 1.f - Slerp;
		Scale1 = Slerp;
	}
	if (RawCosom < 0.f)
	{
		Scale1 = -Scale1;
	}
	return FQuat(
		Scale0 * Quat1.X + Scale1 * Quat2.X,
		Scale0 * Quat1.Y + Scale1 * Quat2.Y,
		Scale0 * Quat1.Z + Scale1 * Quat2.Z,
		Scale0 * Quat1.W + Scale1 * Quat2.W);
}

FQuat FQuat::FastLerp(const FQuat& A, const FQuat& B, float Alpha)
{
	// The sign goes on A, not B, so with a negative dot product and Alpha 0 the result is -A, the
	// same rotation as A.
	const float Bias = (A | B) >= 0.f ? 1.f : -1.f;
	return (B * Alpha + A * (Bias * (1.f - Alpha))).GetNormalized();
}

FString FQuat::ToString() const
{
	return FString::Printf(TEXT("X=%.9f Y=%.9f Z=%.9f W=%.9f"), X, Y, Z, W);
}

FString FTransform::ToString() const
{
	const FRotator R = Rotator();
	// Three groups split by bars: translation, then pitch, yaw and roll in degrees, then scale.
	return FString::Printf(TEXT("%f,%f,%f|%f,%f,%f|%f,%f,%f"), Translation.X, Translation.Y, Translation.Z, R.Pitch, R.Yaw, R.Roll, Scale3D.X, Scale3D.Y, Scale3D.Z);
}

FString FBox2D::ToString() const
{
	return FString::Printf(TEXT("bIsValid=%s, Min=(%s), Max=(%s)"), bIsValid ? TEXT("true") : TEXT("false"), *Min.ToString(), *Max.ToString());
}
