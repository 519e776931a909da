/*
 * Moves values toward targets frame by frame, maps and clamps ranges, and draws pseudo-random
 * numbers. The plain interpolators cover a share of the remaining distance and so slow down as
 * they arrive, while the constant ones limit the step. They keep no state: the caller passes the
 * last result back in as Current. The random functions share one global state, so the order of
 * calls decides what each one returns.
 */
#include "Math/UnrealMathUtility.h"

#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"

// The share covered is DeltaTime * InterpSpeed: from 0 to 10 with 0.1 and 5 it is 0.5, so this
// call returns 5 and the next 7.5. A speed of zero or less means no smoothing and jumps to the
// target.
float FMath::FInterpTo(float Current, float Target, float DeltaTime, float InterpSpeed)
{
	if (InterpSpeed <= 0.f)
	{
		return Target;
	}
	const float Dist = Target - Current;
	// Close enough: land exactly, so callers comparing against the target see it reached.
	if (Square(Dist) < SMALL_NUMBER)
	{
		return Target;
	}
	// The cap at 1 stops a long frame from overshooting the target.
	return Current + Dist * Clamp(DeltaTime * InterpSpeed, 0.f, 1.f);
}

float FMath::FInterpConstantTo(float Current, float Target, float DeltaTime, float InterpSpeed)
{
	const float Dist = Target - Current;
	if (Square(Dist) < SMALL_NUMBER)
	{
		return Target;
	}
	const float Step = InterpSpeed * DeltaTime;
	// Written as a negated test so that a NaN step lands here too. With a positive speed and no
	// elapsed time the value holds at Current.
	if (!(Step > 0.f))
	{
		return InterpSpeed <= 0.f ? Target : Current;
	}
	return Current + Clamp(Dist, -Step, Step);
}

FVector FMath::VInterpTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed)
{
	if (InterpSpeed <= 0.f)
	{
		return Target;
	}
	const FVector Dist = Target - Current;
	if (Dist.SizeSquared() < KINDA_SMALL_NUMBER)
	{
		return Target;
	}
	return Current + Dist * Clamp(DeltaTime * InterpSpeed, 0.f, 1.f);
}

// Limits the length of the whole move, not each component, so the path stays straight. At distance
// 10, speed 4 and DeltaTime 0.5, the point moves 2 units.
FVector FMath::VInterpConstantTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed)
{
	const FVector Delta = Target - Current;
	const float DeltaM = Delta.Size();
	const float MaxStep = InterpSpeed * DeltaTime;
	if (DeltaM > MaxStep)
	{
		if (MaxStep > 0.f)
		{
			// DeltaM exceeds a positive MaxStep here, so the division cannot be by zero.
			return Current + Delta / DeltaM * MaxStep;
		}
		return InterpSpeed <= 0.f ? Target : Current;
	}
	return Target;
}

FVector2D FMath::Vector2DInterpTo(const FVector2D& Current, const FVector2D& Target, float DeltaTime, float InterpSpeed)
{
	if (InterpSpeed <= 0.f)
	{
		return Target;
	}
	const FVector2D Dist = Target - Current;
	if (Dist.SizeSquared() < KINDA_SMALL_NUMBER)
	{
		return Target;
	}
	return Current + Dist * Clamp(DeltaTime * InterpSpeed, 0.f, 1.f);
}

FRotator FMath::RInterpTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed)
{
	// Tested before the speed, so with no elapsed time even a speed of zero stays at Current,
	// where FInterpTo would jump to the target.
	if (DeltaTime == 0.f || Current == Target)
	{
		return Current;
	}
	if (InterpSpeed <= 0.f)
	{
		return Target;
	}
	// Go the short way round each axis.
	const FRotator Delta = (Target - Current).GetNormalized();
	// Measured after normalizing, so angles that differ by whole turns count as arrived.
	if (Delta.IsNearlyZero())
	{
		return Target;
	}
	return Current + Delta * Clamp(DeltaTime * InterpSpeed, 0.f, 1.f);
}

FRotator FMath::RInterpConstantTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed)
{
	if (DeltaTime == 0.f || Current == Target)
	{
		return Current;
	}
	if (InterpSpeed <= 0.f)
	{
		return Target;
	}
	const float Step = InterpSpeed * DeltaTime;
	const FRotator Delta = (Target - Current).GetNormalized();
	// Each axis has its own limit, so axes with less to turn finish sooner. Going from yaw 350 to
	// 10 the delta is 20, not -340, and a step of 5 adds 5.
	return Current + FRotator(Clamp(Delta.Pitch, -Step, Step), Clamp(Delta.Yaw, -Step, Step), Clamp(Delta.Roll, -Step, Step));
}

FQuat FMath::QInterpTo(const FQuat& Current, const FQuat& Target, float DeltaTime, float InterpSpeed)
{
	if (InterpSpeed <= 0.f)
	{
		return Target;
	}
	if (Current.Equals(Target))
	{
		return Target;
	}
	return FQuat::Slerp(Current, Target, Clamp(InterpSpeed * DeltaTime, 0.f, 1.f));
}

float FMath::GetRangePct(const FVector2D& Range, float Value)
{
	return GetRangePct(Range.X, Range.Y, Value);
}

float FMath::GetRangeValue(const FVector2D& Range, float Pct)
{
	return Lerp(Range.X, Range.Y, Pct);
}

float FMath::GetMappedRangeValueClamped(const FVector2D& InputRange, const FVector2D& OutputRange, float Value)
{
	// Clamping the fraction rather than the result also works for a reversed output range. Input
	// 10 to 20, output 0 to 100 and value 25 give 1.5, clamped to 1, so 100; the unclamped version
	// returns 150.
	const float ClampedPct = Clamp(GetRangePct(InputRange, Value), 0.f, 1.f);
	return GetRangeValue(OutputRange, ClampedPct);
}

float FMath::GetMappedRangeValueUnclamped(const FVector2D& InputRange, const FVector2D& OutputRange, float Value)
{
	return GetRangeValue(OutputRange, GetRangePct(InputRange, Value));
}

float FMath::ClampAngle(float AngleDegrees, float MinAngleDegrees, float MaxAngleDegrees)
{
	// Works from the middle of the arc running upward from Min to Max, so ranges across the 180
	// seam work. Min 170 and Max -170 give a half width of 10 around 180; an angle of 160 is 20
	// below the centre and returns 170.
	const float MaxDelta = FRotator::ClampAxis(MaxAngleDegrees - MinAngleDegrees) * 0.5f;
	const float RangeCenter = FRotator::ClampAxis(MinAngleDegrees + MaxDelta);
	const float DeltaFromCenter = FRotator::NormalizeAxis(AngleDegrees - RangeCenter);
	if (DeltaFromCenter > MaxDelta)
	{
		return FRotator::NormalizeAxis(RangeCenter + MaxDelta);
	}
	if (DeltaFromCenter < -MaxDelta)
	{
		return FRotator::NormalizeAxis(RangeCenter - MaxDelta);
	}
	return FRotator::NormalizeAxis(AngleDegrees);
}

namespace
{
	// SplitMix64: tiny, fast, and the same sequence on every platform for a given seed.
	uint64 GRandState = 0x853c49e6748fea9bull;

	// Steps the shared state by a fixed odd constant, then mixes a copy. Any added or removed draw
	// shifts the results that follow.
	uint64 NextRandom()
	{
		uint64 Z = (GRandState += 0x9e3779b97f4a7c15ull);
		Z = (Z ^ (Z >> 30)) * 0xbf58476d1ce4e5b9ull;
		Z = (Z ^ (Z >> 27)) * 0x94d049bb133111ebull;
		return Z ^ (Z >> 31);
	}
}

void FMath::RandInit(int32 Seed)
{
	// Going through uint32 avoids sign extension: seed -1 becomes 0xFFFFFFFF, not 64 set bits.
	GRandState = (uint64)(uint32)Seed;
}

int32 FMath::Rand()
{
	// Keeps the top 31 bits, so the result is never negative.
	return (int32)(NextRandom() >> 33);
}

float FMath::FRand()
{
	// 24 random bits fill a float's mantissa exactly, so the result never rounds up to 1.
	return (float)(NextRandom() >> 40) * (1.f / 16777216.f);
}

// Returns 0 to A - 1. A zero or negative A gives 0 without drawing, so the sequence does not
// advance.
int32 FMath::RandHelper(int32 A)
{
	return A > 0 ? (int32)(NextRandom() % (uint64)A) : 0;
}

int32 FMath::RandRange(int32 Min, int32 Max)
{
	// Both ends are included, hence the + 1. 64-bit math is needed because the full int32 span
	// holds 2^32 values. A Max below Min yields Min without a draw.
	const int64 Range = (int64)Max - (int64)Min + 1;
	if (Range <= 0)
	{
		return Min;
	}
	return (int32)((int64)Min + (int64)(NextRandom() % (uint64)Range));
}
