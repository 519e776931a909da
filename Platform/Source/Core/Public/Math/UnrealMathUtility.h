#pragma once

#include "CoreTypes.h"

#include <cmath>
#include <type_traits>

struct FVector;
struct FVector2D;
struct FRotator;
struct FQuat;

#undef PI
#define PI (3.1415926535897932f)
#define UE_PI PI
#define DOUBLE_PI (3.141592653589793238462643383279502884197169399)
#define HALF_PI (1.57079632679f)
#define TWO_PI (6.28318530717f)
#define INV_PI (0.31830988618f)
#define SMALL_NUMBER (1.e-8f)
#define KINDA_SMALL_NUMBER (1.e-4f)
#define BIG_NUMBER (3.4e+38f)
#define UE_SMALL_NUMBER SMALL_NUMBER
#define UE_KINDA_SMALL_NUMBER KINDA_SMALL_NUMBER
#define UE_BIG_NUMBER BIG_NUMBER
#define DELTA (0.00001f)
#define THRESH_VECTOR_NORMALIZED (0.01f)
#define THRESH_QUAT_NORMALIZED (0.01f)

// Scalar maths in the engine's shape. Conversions to integers saturate instead of invoking
// undefined behaviour: NaN becomes 0 and anything beyond the int32 range clamps to its ends, so a
// stray infinity in layout or timing maths cannot turn into a garbage coordinate.
struct FMath
{
	// Comparison and range

	template <typename T>
	static constexpr FORCEINLINE T Min(const T A, const T B)
	{
		return A <= B ? A : B;
	}
	template <typename T>
	static constexpr FORCEINLINE T Max(const T A, const T B)
	{
		return A >= B ? A : B;
	}
	template <typename T>
	static constexpr FORCEINLINE T Min3(const T A, const T B, const T C)
	{
		return Min(Min(A, B), C);
	}
	template <typename T>
	static constexpr FORCEINLINE T Max3(const T A, const T B, const T C)
	{
		return Max(Max(A, B), C);
	}
	template <typename T>
	static constexpr FORCEINLINE T Clamp(const T X, const T MinValue, const T MaxValue)
	{
		return X < MinValue ? MinValue : X < MaxValue ? X
													  : MaxValue;
	}
	template <typename T>
	static constexpr FORCEINLINE T Abs(const T A)
	{
		return A >= (T)0 ? A : -A;
	}
	template <typename T>
	static constexpr FORCEINLINE T Sign(const T A)
	{
		return A > (T)0 ? (T)1 : A < (T)0 ? (T)-1
										  : (T)0;
	}
	template <typename T>
	static constexpr FORCEINLINE T Square(const T A)
	{
		return A * A;
	}
	template <typename T>
	static constexpr FORCEINLINE T Cube(const T A)
	{
		return A * A * A;
	}
	template <typename T>
	static constexpr FORCEINLINE bool IsWithin(const T& TestValue, const T& MinValue, const T& MaxValue)
	{
		return TestValue >= MinValue && TestValue < MaxValue;
	}
	template <typename T>
	static constexpr FORCEINLINE bool IsWithinInclusive(const T& TestValue, const T& MinValue, const T& MaxValue)
	{
		return TestValue >= MinValue && TestValue <= MaxValue;
	}

	// Rounding. The integer forms saturate (see above); halves round up, so -0.5 rounds to 0 and
	// -1.5 to -1, as the engine's floor(x + 0.5) does.

	static int32 TruncToInt(float F) { return SaturateToInt32(std::trunc((double)F)); }
	static int32 TruncToInt(double F) { return SaturateToInt32(std::trunc(F)); }
	static float TruncToFloat(float F) { return std::trunc(F); }
	static double TruncToDouble(double F) { return std::trunc(F); }
	static int32 FloorToInt(float F) { return SaturateToInt32(std::floor((double)F)); }
	static int32 FloorToInt(double F) { return SaturateToInt32(std::floor(F)); }
	static float FloorToFloat(float F) { return std::floor(F); }
	static double FloorToDouble(double F) { return std::floor(F); }
	static int32 CeilToInt(float F) { return SaturateToInt32(std::ceil((double)F)); }
	static int32 CeilToInt(double F) { return SaturateToInt32(std::ceil(F)); }
	static float CeilToFloat(float F) { return std::ceil(F); }
	static double CeilToDouble(double F) { return std::ceil(F); }
	static int32 RoundToInt(float F) { return SaturateToInt32(RoundHalfUp((double)F)); }
	static int32 RoundToInt(double F) { return SaturateToInt32(RoundHalfUp(F)); }
	static float RoundToFloat(float F) { return (float)RoundHalfUp((double)F); }
	static double RoundToDouble(double F) { return RoundHalfUp(F); }
	static float Frac(float Value) { return Value - FloorToFloat(Value); }
	static float Fractional(float Value) { return Value - TruncToFloat(Value); }
	static float GridSnap(float Location, float Grid) { return Grid == 0.f ? Location : FloorToFloat((Location + 0.5f * Grid) / Grid) * Grid; }

	// floor(x + 0.5) without the rounding error of adding 0.5 to values just below a half.
	static double RoundHalfUp(double F)
	{
		const double Floor = std::floor(F);
		return (F - Floor) >= 0.5 ? Floor + 1.0 : Floor;
	}
	static int32 SaturateToInt32(double F)
	{
		if (F != F)
		{
			return 0;
		}
		if (F >= 2147483647.0)
		{
			return 2147483647;
		}
		if (F <= -2147483648.0)
		{
			return (-2147483647 - 1);
		}
		return (int32)F;
	}

	// Arithmetic and transcendental functions

	// A divisor this close to zero has no meaningful remainder; answer 0 rather than NaN.
	static float Fmod(float X, float Y) { return std::fabs(Y) <= SMALL_NUMBER ? 0.f : std::fmod(X, Y); }
	static double Fmod(double X, double Y) { return std::fabs(Y) <= (double)SMALL_NUMBER ? 0.0 : std::fmod(X, Y); }
	static float Sqrt(float Value) { return std::sqrt(Value); }
	static double Sqrt(double Value) { return std::sqrt(Value); }
	static float InvSqrt(float Value) { return 1.f / std::sqrt(Value); }
	static double InvSqrt(double Value) { return 1.0 / std::sqrt(Value); }
	static float InvSqrtEst(float Value) { return InvSqrt(Value); }
	static float Pow(float A, float B) { return std::pow(A, B); }
	static double Pow(double A, double B) { return std::pow(A, B); }
	static float Exp(float Value) { return std::exp(Value); }
	static double Exp(double Value) { return std::exp(Value); }
	static float Exp2(float Value) { return std::exp2(Value); }
	static float Loge(float Value) { return std::log(Value); }
	static double Loge(double Value) { return std::log(Value); }
	static float LogX(float Base, float Value) { return Loge(Value) / Loge(Base); }
	static float Log2(float Value) { return std::log2(Value); }
	static double Log2(double Value) { return std::log2(Value); }
	static float Sin(float Value) { return std::sin(Value); }
	static double Sin(double Value) { return std::sin(Value); }
	static float Cos(float Value) { return std::cos(Value); }
	static double Cos(double Value) { return std::cos(Value); }
	static float Tan(float Value) { return std::tan(Value); }
	static double Tan(double Value) { return std::tan(Value); }
	static void SinCos(float* ScalarSin, float* ScalarCos, float Value)
	{
		*ScalarSin = std::sin(Value);
		*ScalarCos = std::cos(Value);
	}
	// Inputs outside [-1, 1] (from accumulated rounding) are clamped instead of giving NaN.
	static float Asin(float Value) { return std::asin(Clamp(Value, -1.f, 1.f)); }
	static double Asin(double Value) { return std::asin(Clamp(Value, -1.0, 1.0)); }
	static float Acos(float Value) { return std::acos(Clamp(Value, -1.f, 1.f)); }
	static double Acos(double Value) { return std::acos(Clamp(Value, -1.0, 1.0)); }
	static float Atan(float Value) { return std::atan(Value); }
	static float Atan2(float Y, float X) { return std::atan2(Y, X); }
	static double Atan2(double Y, double X) { return std::atan2(Y, X); }

	template <typename T>
	static constexpr FORCEINLINE auto RadiansToDegrees(const T& RadVal) -> decltype(RadVal * (180.f / PI))
	{
		return RadVal * (180.f / PI);
	}
	template <typename T>
	static constexpr FORCEINLINE auto DegreesToRadians(const T& DegVal) -> decltype(DegVal * (PI / 180.f))
	{
		return DegVal * (PI / 180.f);
	}

	static bool IsFinite(float A) { return std::isfinite(A); }
	static bool IsFinite(double A) { return std::isfinite(A); }
	static bool IsNaN(float A) { return std::isnan(A); }
	static bool IsNaN(double A) { return std::isnan(A); }
	static bool IsNegativeFloat(float A) { return A < 0.f; }

	static bool IsNearlyEqual(float A, float B, float ErrorTolerance = SMALL_NUMBER) { return Abs(A - B) <= ErrorTolerance; }
	static bool IsNearlyEqual(double A, double B, double ErrorTolerance = SMALL_NUMBER) { return Abs(A - B) <= ErrorTolerance; }
	static bool IsNearlyZero(float Value, float ErrorTolerance = SMALL_NUMBER) { return Abs(Value) <= ErrorTolerance; }
	static bool IsNearlyZero(double Value, double ErrorTolerance = SMALL_NUMBER) { return Abs(Value) <= ErrorTolerance; }

	// Integers

	// As in the engine, zero counts as a power of two.
	template <typename T>
	static constexpr FORCEINLINE bool IsPowerOfTwo(T Value)
	{
		return (Value & (Value - 1)) == (T)0;
	}
	// A zero divisor answers 0 rather than trapping.
	template <typename T>
	static constexpr FORCEINLINE T DivideAndRoundUp(T Dividend, T Divisor)
	{
		return Divisor == (T)0 ? (T)0 : (Dividend + Divisor - (T)1) / Divisor;
	}
	template <typename T>
	static constexpr FORCEINLINE T DivideAndRoundDown(T Dividend, T Divisor)
	{
		return Divisor == (T)0 ? (T)0 : Dividend / Divisor;
	}

	// Interpolation

	template <typename T, typename U>
	static constexpr FORCEINLINE T Lerp(const T& A, const T& B, const U& Alpha)
	{
		return (T)(A + Alpha * (B - A));
	}
	static float InterpEaseIn(float A, float B, float Alpha, float Exponent) { return Lerp(A, B, Pow(Alpha, Exponent)); }
	static float InterpEaseOut(float A, float B, float Alpha, float Exponent) { return Lerp(A, B, 1.f - Pow(1.f - Alpha, Exponent)); }
	static float InterpEaseInOut(float A, float B, float Alpha, float Exponent)
	{
		const float Eased = Alpha < 0.5f ? 0.5f * Pow(2.f * Alpha, Exponent) : 1.f - 0.5f * Pow(2.f * (1.f - Alpha), Exponent);
		return Lerp(A, B, Eased);
	}
	// Hermite step from 0 at A to 1 at B.
	static float SmoothStep(float A, float B, float X)
	{
		if (X < A)
		{
			return 0.f;
		}
		if (X >= B)
		{
			return 1.f;
		}
		const float T = (X - A) / (B - A);
		return T * T * (3.f - 2.f * T);
	}

	// Moves towards Target by a fraction DeltaTime * InterpSpeed of the remaining distance, so it
	// slows down as it arrives; a speed of 0 or less jumps straight to the target.
	static float FInterpTo(float Current, float Target, float DeltaTime, float InterpSpeed);
	// Moves towards Target by at most InterpSpeed * DeltaTime, never past it.
	static float FInterpConstantTo(float Current, float Target, float DeltaTime, float InterpSpeed);
	static FVector VInterpTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed);
	static FVector VInterpConstantTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed);
	static FVector2D Vector2DInterpTo(const FVector2D& Current, const FVector2D& Target, float DeltaTime, float InterpSpeed);
	static FRotator RInterpTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed);
	static FRotator RInterpConstantTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed);
	static FQuat QInterpTo(const FQuat& Current, const FQuat& Target, float DeltaTime, float InterpSpeed);

	// Ranges. A degenerate (zero-width) range reports whether Value has reached it.
	static float GetRangePct(float MinValue, float MaxValue, float Value)
	{
		const float Divisor = MaxValue - MinValue;
		if (IsNearlyZero(Divisor))
		{
			return Value >= MaxValue ? 1.f : 0.f;
		}
		return (Value - MinValue) / Divisor;
	}
	static float GetRangePct(const FVector2D& Range, float Value);
	static float GetRangeValue(const FVector2D& Range, float Pct);
	static float GetMappedRangeValueClamped(const FVector2D& InputRange, const FVector2D& OutputRange, float Value);
	static float GetMappedRangeValueUnclamped(const FVector2D& InputRange, const FVector2D& OutputRange, float Value);

	// Angles in degrees

	// Brings an angle into [-180, 180]; the ends stay as they are, as in the engine.
	static float UnwindDegrees(float A)
	{
		if (!IsFinite(A))
		{
			return 0.f;
		}
		A = std::fmod(A, 360.f);
		if (A > 180.f)
		{
			A -= 360.f;
		}
		else if (A < -180.f)
		{
			A += 360.f;
		}
		return A;
	}
	// Brings an angle in radians into [-PI, PI].
	static float UnwindRadians(float A)
	{
		if (!IsFinite(A))
		{
			return 0.f;
		}
		A = (float)std::fmod((double)A, 2.0 * DOUBLE_PI);
		if (A > PI)
		{
			A -= TWO_PI;
		}
		else if (A < -PI)
		{
			A += TWO_PI;
		}
		return A;
	}
	static float WrapAngle(float Degrees) { return UnwindDegrees(Degrees); }
	static float FindDeltaAngleDegrees(float A1, float A2) { return UnwindDegrees(A2 - A1); }
	// Wraps X into [Min, Max], the engine's periodic wrap for ranges of values.
	template <typename T>
	static T Wrap(const T X, const T MinValue, const T MaxValue)
	{
		const T Size = MaxValue - MinValue;
		if (Size == (T)0)
		{
			return MaxValue;
		}
		T Result = X;
		if constexpr (std::is_floating_point_v<T>)
		{
			if (!std::isfinite(X))
			{
				return MinValue;
			}
			Result = MinValue + (T)std::fmod((double)(X - MinValue), (double)Size);
			if (Result < MinValue)
			{
				Result += Size;
			}
		}
		else
		{
			Result = MinValue + (X - MinValue) % Size;
			if (Result < MinValue)
			{
				Result += Size;
			}
		}
		return Result;
	}
	// Clamps an angle in degrees to the arc from MinAngle to MaxAngle (going clockwise).
	static float ClampAngle(float AngleDegrees, float MinAngleDegrees, float MaxAngleDegrees);

	// Random numbers. One process-wide generator with a fixed default seed, so runs repeat; RandInit
	// reseeds it.
	static void RandInit(int32 Seed);
	// In [0, 0x7fffffff].
	static int32 Rand();
	// In [0, 1).
	static float FRand();
	// In [0, A), 0 when A <= 0.
	static int32 RandHelper(int32 A);
	// Inclusive of both ends; reversed bounds answer Min.
	static int32 RandRange(int32 Min, int32 Max);
	static float RandRange(float InMin, float InMax) { return FRandRange(InMin, InMax); }
	static float FRandRange(float InMin, float InMax) { return InMin + (InMax - InMin) * FRand(); }
	static bool RandBool() { return (Rand() & 1) != 0; }
};
