/*
 * Checks FMath's rounding, interpolation, range mapping, scalar arithmetic, angle and random
 * helpers against worked values. Where many inputs share one rule, a local table pairs each input
 * with its result and a loop runs the calls on every row, printing the input on failure. EXPECT_EQ
 * marks results that must be exact, EXPECT_FLOAT_EQ those that may differ in the last few bits.
 * The random test reseeds the generator behind FMath::Rand, so its state is changed once that test
 * has run.
 */
#include "Math/UnrealMathUtility.h"
#include "Math/Vector2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace
{
	constexpr int32 IntMax = std::numeric_limits<int32>::max();
	constexpr int32 IntMin = std::numeric_limits<int32>::min();
	const float Inf = std::numeric_limits<float>::infinity();
	const float NaN = std::numeric_limits<float>::quiet_NaN();
}

// Halves go towards positive infinity, not away from zero: 2.5 gives 3 but -2.5 gives -2. NaN
// gives 0 and values outside int32 stop at the nearer end, where a plain C++ cast would be
// undefined. 2147483520 is the largest float below 2^31, so it must come through unchanged.
TEST(MathRounding, RoundToIntRoundsHalvesUpAndSaturates)
{
	struct FCase
	{
		float Input;
		int32 Expected;
	};
	const FCase Cases[] = {
		{0.5f, 1},
		{1.5f, 2},
		{2.5f, 3},
		{-0.5f, 0},
		{-1.5f, -1},
		{-2.5f, -2},
		{-0.4f, 0},
		{-0.6f, -1},
		// Just below a half: adding 0.5 in float would round up to 1.
		{0.49999997f, 0},
		{NaN, 0},
		{Inf, IntMax},
		{-Inf, IntMin},
		{3e9f, IntMax},
		{-3e9f, IntMin},
		{2147483520.f, 2147483520},
		{BIG_NUMBER, IntMax},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FMath::RoundToInt(Case.Input), Case.Expected) << "input " << Case.Input;
		// Widening a float to double is exact, so the double overload must agree on every row.
		EXPECT_EQ(FMath::RoundToInt((double)Case.Input), Case.Expected) << "double input " << Case.Input;
	}
	// Only a double can hold these fractions; 0.4 beyond either end of int32 still rounds to that
	// end.
	EXPECT_EQ(FMath::RoundToInt(2147483647.4), IntMax);
	EXPECT_EQ(FMath::RoundToInt(-2147483648.4), IntMin);
	// This is the largest double below a half. Adding 0.5 to it in double gives exactly 1, so
	// taking the floor of that sum would return 1.
	EXPECT_EQ(FMath::RoundToInt(0.49999999999999994), 0);
	EXPECT_EQ(FMath::RoundToFloat(-1.5f), -1.f);
	EXPECT_EQ(FMath::RoundToDouble(2.5), 3.0);
}

// The negative rows tell the three apart: -1.7 floors to -2, while ceil and trunc both give -1.
// NaN and out-of-range input follow the same rules as rounding.
TEST(MathRounding, FloorCeilTruncSaturateLikeRound)
{
	struct FCase
	{
		float Input;
		int32 Floor;
		int32 Ceil;
		int32 Trunc;
	};
	const FCase Cases[] = {
		{-0.5f, -1, 0, 0},
		{1.7f, 1, 2, 1},
		{-1.7f, -2, -1, -1},
		{NaN, 0, 0, 0},
		{Inf, IntMax, IntMax, IntMax},
		{-Inf, IntMin, IntMin, IntMin},
		{5e9f, IntMax, IntMax, IntMax},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FMath::FloorToInt(Case.Input), Case.Floor) << Case.Input;
		EXPECT_EQ(FMath::CeilToInt(Case.Input), Case.Ceil) << Case.Input;
		EXPECT_EQ(FMath::TruncToInt(Case.Input), Case.Trunc) << Case.Input;
	}
}

TEST(MathInterp, FInterpToConvergesWithoutOvershootAndSnaps)
{
	// Running towards both signs shows that the approach does not depend on direction.
	for (const float Target : {10.f, -10.f})
	{
		float Value = 0.f;
		float PreviousDistance = FMath::Abs(Target);
		int32 Frames = 0;
		// The frame cap turns a value that never arrives into a failed check instead of an endless
		// loop.
		while (Value != Target && Frames < 10000)
		{
			Value = FMath::FInterpTo(Value, Target, 1.f / 60.f, 5.f);
			const float Distance = FMath::Abs(Target - Value);
			ASSERT_LE(Distance, PreviousDistance);
			ASSERT_TRUE(Target > 0.f ? Value <= Target : Value >= Target);
			PreviousDistance = Distance;
			++Frames;
		}
		// It slows as it arrives but lands exactly on the target in finite time.
		EXPECT_EQ(Value, Target);
		// Each frame covers 5 / 60, a twelfth, of what remains, so after 60 frames about 10 *
		// (11/12)^60 = 0.054 is still left.
		EXPECT_GT(Frames, 60);
		EXPECT_LT(Frames, 1000);
	}

	// A speed of zero or less means no smoothing: the target is returned at once.
	EXPECT_EQ(FMath::FInterpTo(0.f, 10.f, 0.1f, 0.f), 10.f);
	EXPECT_EQ(FMath::FInterpTo(0.f, 10.f, 0.1f, -1.f), 10.f);
	// A step larger than the whole distance is clamped to it.
	EXPECT_EQ(FMath::FInterpTo(0.f, 10.f, 1.f, 5.f), 10.f);
	// The step is 0.1 * 2 = 0.2 of the distance 10. With no time passed the value stays where it
	// is.
	EXPECT_FLOAT_EQ(FMath::FInterpTo(0.f, 10.f, 0.1f, 2.f), 2.f);
	EXPECT_EQ(FMath::FInterpTo(0.f, 10.f, 0.f, 2.f), 0.f);
}

TEST(MathInterp, FInterpConstantToStepsBySpeedAndStopsAtTarget)
{
	EXPECT_FLOAT_EQ(FMath::FInterpConstantTo(0.f, 10.f, 0.5f, 4.f), 2.f);
	EXPECT_FLOAT_EQ(FMath::FInterpConstantTo(10.f, 0.f, 0.5f, 4.f), 8.f);
	// The step of 5 is longer than the distance of 1, so it is cut to land on the target, in
	// either direction.
	EXPECT_EQ(FMath::FInterpConstantTo(9.f, 10.f, 1.f, 5.f), 10.f);
	EXPECT_EQ(FMath::FInterpConstantTo(1.f, 0.f, 1.f, 5.f), 0.f);
	EXPECT_EQ(FMath::FInterpConstantTo(3.f, 10.f, 0.f, 5.f), 3.f);

	float Value = 0.f;
	int32 Steps = 0;
	while (Value != 10.f && Steps < 100)
	{
		Value = FMath::FInterpConstantTo(Value, 10.f, 0.25f, 3.f);
		ASSERT_LE(Value, 10.f);
		++Steps;
	}
	// Thirteen steps of 0.75 reach 9.75, and the fourteenth is cut to 0.25.
	EXPECT_EQ(Steps, 14); // ceil(10 / 0.75)
}

TEST(MathInterp, EasingAndSmoothStep)
{
	// With exponent 2, easing in gives 0.5^2 and easing out 1 - 0.5^2. The two-sided form runs one
	// curve per half: at 0.25 it is half of 0.5^2, which is 0.125.
	EXPECT_FLOAT_EQ(FMath::InterpEaseIn(0.f, 1.f, 0.5f, 2.f), 0.25f);
	EXPECT_FLOAT_EQ(FMath::InterpEaseOut(0.f, 1.f, 0.5f, 2.f), 0.75f);
	EXPECT_FLOAT_EQ(FMath::InterpEaseInOut(0.f, 1.f, 0.25f, 2.f), 0.125f);
	EXPECT_FLOAT_EQ(FMath::InterpEaseInOut(0.f, 1.f, 0.75f, 2.f), 0.875f);
	EXPECT_FLOAT_EQ(FMath::InterpEaseInOut(10.f, 20.f, 0.5f, 3.f), 15.f);
	EXPECT_EQ(FMath::SmoothStep(0.f, 1.f, -1.f), 0.f);
	EXPECT_EQ(FMath::SmoothStep(0.f, 1.f, 2.f), 1.f);
	// 0.5 lies a quarter of the way from 0 to 2, and t * t * (3 - 2t) with t = 0.25 is 0.0625 *
	// 2.5.
	EXPECT_FLOAT_EQ(FMath::SmoothStep(0.f, 2.f, 0.5f), 0.15625f);
}

TEST(MathRanges, MappedRangeValues)
{
	const FVector2D In(0.f, 1.f);
	const FVector2D Out(0.f, 100.f);
	EXPECT_FLOAT_EQ(FMath::GetMappedRangeValueClamped(In, Out, 0.25f), 25.f);
	EXPECT_FLOAT_EQ(FMath::GetMappedRangeValueClamped(In, Out, 2.f), 100.f);
	EXPECT_FLOAT_EQ(FMath::GetMappedRangeValueClamped(In, Out, -1.f), 0.f);
	EXPECT_FLOAT_EQ(FMath::GetMappedRangeValueUnclamped(In, Out, 2.f), 200.f);
	// Reversed output range maps downwards.
	EXPECT_FLOAT_EQ(FMath::GetMappedRangeValueClamped(FVector2D(10.f, 20.f), FVector2D(1.f, 0.f), 12.5f), 0.75f);
	// A zero-width input range reports whether the value has reached it, not NaN.
	EXPECT_FLOAT_EQ(FMath::GetMappedRangeValueClamped(FVector2D(5.f, 5.f), Out, 5.f), 100.f);
	EXPECT_FLOAT_EQ(FMath::GetMappedRangeValueClamped(FVector2D(5.f, 5.f), Out, 4.f), 0.f);
	EXPECT_FLOAT_EQ(FMath::GetRangePct(0.f, 10.f, 2.5f), 0.25f);
}

TEST(MathScalar, SafeEdgesOfArithmetic)
{
	EXPECT_FLOAT_EQ(FMath::Fmod(5.5f, 2.f), 1.5f);
	// The remainder takes the sign of the dividend. A zero divisor gives 0 rather than NaN.
	EXPECT_FLOAT_EQ(FMath::Fmod(-5.5f, 2.f), -1.5f);
	EXPECT_EQ(FMath::Fmod(1.f, 0.f), 0.f);
	// Input just outside [-1, 1], as rounding can produce, is clamped first; otherwise the result
	// would be NaN.
	EXPECT_FLOAT_EQ(FMath::Acos(1.0000001f), 0.f);
	EXPECT_FLOAT_EQ(FMath::Asin(-1.5f), -HALF_PI);
	EXPECT_FLOAT_EQ(FMath::InvSqrt(4.f), 0.5f);
	EXPECT_FLOAT_EQ(FMath::RadiansToDegrees(PI), 180.f);
	EXPECT_FLOAT_EQ(FMath::DegreesToRadians(90.f), HALF_PI);
	// 1e-9 is too small to change 1.f, so both arguments are the same float. The next two lines
	// bracket the default tolerance below 0.001.
	EXPECT_TRUE(FMath::IsNearlyEqual(1.f, 1.f + 1e-9f));
	EXPECT_FALSE(FMath::IsNearlyEqual(1.f, 1.001f));
	EXPECT_TRUE(FMath::IsNearlyEqual(1.f, 1.001f, 0.01f));
	EXPECT_FALSE(FMath::IsFinite(NaN));
	EXPECT_TRUE(FMath::IsNaN(NaN));
	EXPECT_EQ(FMath::Clamp(5, 0, 3), 3);
	EXPECT_EQ(FMath::Clamp(-5, 0, 3), 0);
	EXPECT_EQ(FMath::Sign(-2.5f), -1.f);
	EXPECT_EQ(FMath::Sign(0), 0);
	EXPECT_EQ(FMath::DivideAndRoundUp(10, 3), 4);
	EXPECT_EQ(FMath::DivideAndRoundUp(9, 3), 3);
	EXPECT_EQ(FMath::DivideAndRoundUp(9, 0), 0);
	EXPECT_TRUE(FMath::IsPowerOfTwo(64u));
	EXPECT_FALSE(FMath::IsPowerOfTwo(96u));
	// Zero counts as a power of two here, so callers that must exclude it need their own check.
	EXPECT_TRUE(FMath::IsPowerOfTwo(0u));
	EXPECT_FLOAT_EQ(FMath::Log2(8.f), 3.f);
	EXPECT_FLOAT_EQ(FMath::LogX(10.f, 1000.f), 3.f);
}

// Whole turns are removed until the angle lies in [-180, 180]. Both ends are kept as given, so 180
// and -180 are not folded into one, and infinity gives 0.
TEST(MathAngles, UnwindAndWrap)
{
	struct FCase
	{
		float Input;
		float Expected;
	};
	const FCase Cases[] = {
		{190.f, -170.f},
		{-190.f, 170.f},
		{180.f, 180.f},
		{-180.f, -180.f},
		{720.f, 0.f},
		{540.f, 180.f},
		{-725.f, -5.f},
		{Inf, 0.f},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_FLOAT_EQ(FMath::UnwindDegrees(Case.Input), Case.Expected) << Case.Input;
	}
	EXPECT_NEAR(FMath::UnwindRadians(3.f * PI), PI, 1e-5f);
	// The shorter way from 350 to 10 passes through 0, giving 20 and not -340.
	EXPECT_FLOAT_EQ(FMath::FindDeltaAngleDegrees(350.f, 10.f), 20.f);
	// The integer range 0 to 5 has a period of 5, so 7 becomes 2 and -1 becomes 4.
	EXPECT_EQ(FMath::Wrap(7, 0, 5), 2);
	EXPECT_EQ(FMath::Wrap(-1, 0, 5), 4);
	EXPECT_FLOAT_EQ(FMath::Wrap(-0.5f, 0.f, 2.f), 1.5f);
	EXPECT_FLOAT_EQ(FMath::ClampAngle(100.f, -45.f, 45.f), 45.f);
	EXPECT_FLOAT_EQ(FMath::ClampAngle(-100.f, -45.f, 45.f), -45.f);
	EXPECT_FLOAT_EQ(FMath::ClampAngle(30.f, -45.f, 45.f), 30.f);
}

TEST(MathRandom, SeededSequenceRepeatsAndStaysInRange)
{
	FMath::RandInit(1234);
	int32 First[8];
	for (int32& Value : First)
	{
		Value = FMath::Rand();
		EXPECT_GE(Value, 0);
	}
	// The same seed must replay the same eight values in the same order.
	FMath::RandInit(1234);
	for (int32 Value : First)
	{
		EXPECT_EQ(FMath::Rand(), Value);
	}

	std::set<int32> Seen;
	for (int32 Index = 0; Index < 1000; ++Index)
	{
		const int32 Value = FMath::RandRange(3, 5);
		ASSERT_GE(Value, 3);
		ASSERT_LE(Value, 5);
		Seen.insert(Value);
		const float F = FMath::FRand();
		ASSERT_GE(F, 0.f);
		ASSERT_LT(F, 1.f);
		const float R = FMath::FRandRange(-2.f, 2.f);
		ASSERT_GE(R, -2.f);
		ASSERT_LE(R, 2.f);
		// This range holds 2^32 values, more than int32 can count. Every int32 is a valid result,
		// so the call itself is the check.
		const int32 Full = FMath::RandRange(IntMin, IntMax);
		(void)Full;
	}
	// A thousand draws from three values must hit each of them, so both ends of the range are
	// inclusive.
	EXPECT_EQ(Seen.size(), 3u);
	// A reversed range returns its first argument, and an empty one returns 0.
	EXPECT_EQ(FMath::RandRange(5, 3), 5);
	EXPECT_EQ(FMath::RandHelper(0), 0);
}
