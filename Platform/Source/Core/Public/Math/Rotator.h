#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"

struct FQuat;

// An orientation as three angles in degrees: Pitch about Y (nose up), Yaw about Z (turn right),
// Roll about X. Angles are kept as given; Normalize and Clamp bring them into a range.
struct FRotator
{
	float Pitch = 0.f;
	float Yaw = 0.f;
	float Roll = 0.f;

	static const FRotator ZeroRotator;

	constexpr FRotator() = default;
	constexpr FRotator(float InPitch, float InYaw, float InRoll)
		: Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}
	explicit constexpr FRotator(float InF)
		: Pitch(InF), Yaw(InF), Roll(InF) {}
	explicit constexpr FRotator(EForceInit) {}
	explicit FRotator(const FQuat& Quat);

	constexpr FRotator operator+(const FRotator& R) const { return FRotator(Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll); }
	constexpr FRotator operator-(const FRotator& R) const { return FRotator(Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll); }
	constexpr FRotator operator-() const { return FRotator(-Pitch, -Yaw, -Roll); }
	constexpr FRotator operator*(float Scale) const { return FRotator(Pitch * Scale, Yaw * Scale, Roll * Scale); }
	FRotator& operator+=(const FRotator& R) { return *this = *this + R; }
	FRotator& operator-=(const FRotator& R) { return *this = *this - R; }
	FRotator& operator*=(float Scale) { return *this = *this * Scale; }
	constexpr bool operator==(const FRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
	constexpr bool operator!=(const FRotator& R) const { return !(*this == R); }

	// Compares orientations, so 0 and 360 degrees are equal.
	bool Equals(const FRotator& R, float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(NormalizeAxis(Pitch - R.Pitch)) <= Tolerance && FMath::Abs(NormalizeAxis(Yaw - R.Yaw)) <= Tolerance && FMath::Abs(NormalizeAxis(Roll - R.Roll)) <= Tolerance;
	}
	bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(NormalizeAxis(Pitch)) <= Tolerance && FMath::Abs(NormalizeAxis(Yaw)) <= Tolerance && FMath::Abs(NormalizeAxis(Roll)) <= Tolerance;
	}
	bool IsZero() const { return ClampAxis(Pitch) == 0.f && ClampAxis(Yaw) == 0.f && ClampAxis(Roll) == 0.f; }
	bool ContainsNaN() const { return !FMath::IsFinite(Pitch) || !FMath::IsFinite(Yaw) || !FMath::IsFinite(Roll); }

	FRotator Add(float DeltaPitch, float DeltaYaw, float DeltaRoll)
	{
		Pitch += DeltaPitch;
		Yaw += DeltaYaw;
		Roll += DeltaRoll;
		return *this;
	}

	// The direction this rotation faces (its X axis).
	FVector Vector() const;
	FQuat Quaternion() const;
	// (Roll, Pitch, Yaw) as X, Y, Z.
	FVector Euler() const { return FVector(Roll, Pitch, Yaw); }
	static FRotator MakeFromEuler(const FVector& Euler) { return FRotator(Euler.Y, Euler.Z, Euler.X); }
	FVector RotateVector(const FVector& V) const;
	FVector UnrotateVector(const FVector& V) const;
	FRotator GetInverse() const;

	// Each axis into [0, 360).
	FRotator Clamp() const { return FRotator(ClampAxis(Pitch), ClampAxis(Yaw), ClampAxis(Roll)); }
	// Each axis into (-180, 180].
	FRotator GetNormalized() const { return FRotator(NormalizeAxis(Pitch), NormalizeAxis(Yaw), NormalizeAxis(Roll)); }
	FRotator GetDenormalized() const { return Clamp(); }
	void Normalize() { *this = GetNormalized(); }

	static float ClampAxis(float Angle)
	{
		if (!FMath::IsFinite(Angle))
		{
			return 0.f;
		}
		Angle = std::fmod(Angle, 360.f);
		if (Angle < 0.f)
		{
			Angle += 360.f;
		}
		// fmod of a tiny negative angle plus 360 can round up to exactly 360.
		return Angle >= 360.f ? 0.f : Angle;
	}
	static float NormalizeAxis(float Angle)
	{
		Angle = ClampAxis(Angle);
		return Angle > 180.f ? Angle - 360.f : Angle;
	}

	// "P=0.000000 Y=90.000000 R=0.000000"
	FString ToString() const;
};

inline constexpr FRotator FRotator::ZeroRotator(0.f, 0.f, 0.f);
