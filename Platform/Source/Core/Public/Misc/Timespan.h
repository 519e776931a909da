/*
 * Keeps a span as one signed 64-bit tick count and works everything else out from it. The
 * multi-argument constructors go through Assign, component getters use truncating integer division
 * and remainder, and the total getters divide as doubles. Comparison and hashing look at the count
 * alone, so spans built in different ways are equal whenever their ticks match. The compound
 * operators are written in terms of the binary ones.
 */
#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Templates/TypeHash.h"

namespace ETimespan
{
	inline constexpr int64 NanosecondsPerTick = 100;
	inline constexpr int64 TicksPerMicrosecond = 10;
	inline constexpr int64 TicksPerMillisecond = 10000;
	inline constexpr int64 TicksPerSecond = 10000000;
	inline constexpr int64 TicksPerMinute = 600000000;
	inline constexpr int64 TicksPerHour = 36000000000;
	inline constexpr int64 TicksPerDay = 864000000000;
	inline constexpr int64 TicksPerWeek = 6048000000000;
	inline constexpr int64 TicksPerYear = 365 * TicksPerDay;
	inline constexpr int64 MaxTicks = 9223372036854775807;
	// Written as a subtraction because 9223372036854775808 does not fit in int64, so the minimum
	// cannot be spelled as a negated literal.
	inline constexpr int64 MinTicks = -9223372036854775807 - 1;
}

// A span of time in ticks of 100 ns; may be negative. Conversions from floating-point amounts
// round to the nearest tick and saturate at the range.
struct FTimespan
{
	constexpr FTimespan() = default;
	// Explicit, so a bare integer such as a number of seconds is not silently taken as ticks.
	explicit constexpr FTimespan(int64 InTicks)
		: Ticks(InTicks) {}
	// With three arguments the first is hours; with four or more it is days. (1, 2, 3) is 1 h 2
	// min 3 s, while (1, 2, 3, 4) is 1 day 2 h 3 min 4 s, so adding an argument shifts the meaning
	// of the others.
	FTimespan(int32 Hours, int32 Minutes, int32 Seconds) { Assign(0, Hours, Minutes, Seconds, 0); }
	FTimespan(int32 Days, int32 Hours, int32 Minutes, int32 Seconds) { Assign(Days, Hours, Minutes, Seconds, 0); }
	FTimespan(int32 Days, int32 Hours, int32 Minutes, int32 Seconds, int32 FractionNano) { Assign(Days, Hours, Minutes, Seconds, FractionNano); }

	static FTimespan FromDays(double Days);
	static FTimespan FromHours(double Hours);
	static FTimespan FromMinutes(double Minutes);
	static FTimespan FromSeconds(double Seconds);
	static FTimespan FromMilliseconds(double Milliseconds);
	static FTimespan FromMicroseconds(double Microseconds);
	static constexpr FTimespan Zero() { return FTimespan(0); }
	static constexpr FTimespan MinValue() { return FTimespan(ETimespan::MinTicks); }
	static constexpr FTimespan MaxValue() { return FTimespan(ETimespan::MaxTicks); }
	// Converts both counts to double before dividing, so 1 s over 4 s is 0.25 rather than 0. A
	// zero divisor gives 0.0 instead of infinity or NaN.
	static double Ratio(FTimespan Dividend, FTimespan Divisor) { return Divisor.Ticks == 0 ? 0.0 : (double)Dividend.Ticks / (double)Divisor.Ticks; }

	// Components: each is the part of the span in that unit, with the span's sign.
	constexpr int32 GetDays() const { return (int32)(Ticks / ETimespan::TicksPerDay); }
	// Division truncates toward zero and the remainder takes the sign of the dividend, so a span
	// of -90 minutes has hours -1 and minutes -30. Days alone are not wrapped by a larger unit;
	// even the full range is about 10.7 million days, which fits int32.
	constexpr int32 GetHours() const { return (int32)((Ticks / ETimespan::TicksPerHour) % 24); }
	constexpr int32 GetMinutes() const { return (int32)((Ticks / ETimespan::TicksPerMinute) % 60); }
	constexpr int32 GetSeconds() const { return (int32)((Ticks / ETimespan::TicksPerSecond) % 60); }
	// Each fraction getter gives the whole sub-second part in its own unit, not just the digits
	// below the next larger unit. For 1.2345678 s they return 234 milliseconds, 234567
	// microseconds, 234567800 nanoseconds and 2345678 ticks, so they must not be added together.
	constexpr int32 GetFractionMilli() const { return (int32)((Ticks % ETimespan::TicksPerSecond) / ETimespan::TicksPerMillisecond); }
	constexpr int32 GetFractionMicro() const { return (int32)((Ticks % ETimespan::TicksPerSecond) / ETimespan::TicksPerMicrosecond); }
	constexpr int32 GetFractionNano() const { return (int32)((Ticks % ETimespan::TicksPerSecond) * ETimespan::NanosecondsPerTick); }
	constexpr int32 GetFractionTicks() const { return (int32)(Ticks % ETimespan::TicksPerSecond); }
	constexpr int64 GetTicks() const { return Ticks; }

	// The totals express the whole span in one unit, fraction included: 90 minutes is 1.5 total
	// hours, whereas GetHours gives 1. A double holds 53 significant bits, so beyond about 28.5
	// years single ticks may be lost.
	constexpr double GetTotalDays() const { return (double)Ticks / ETimespan::TicksPerDay; }
	constexpr double GetTotalHours() const { return (double)Ticks / ETimespan::TicksPerHour; }
	constexpr double GetTotalMinutes() const { return (double)Ticks / ETimespan::TicksPerMinute; }
	constexpr double GetTotalSeconds() const { return (double)Ticks / ETimespan::TicksPerSecond; }
	constexpr double GetTotalMilliseconds() const { return (double)Ticks / ETimespan::TicksPerMillisecond; }
	constexpr double GetTotalMicroseconds() const { return (double)Ticks / ETimespan::TicksPerMicrosecond; }
	// The minimum has no positive counterpart in int64, and negating it would overflow, so it maps
	// to the maximum, one tick short of its true size.
	FTimespan GetDuration() const { return FTimespan(Ticks >= 0 ? Ticks : (Ticks == ETimespan::MinTicks ? ETimespan::MaxTicks : -Ticks)); }
	constexpr bool IsZero() const { return Ticks == 0; }

	// "+hh:mm:ss.fff", or "+d.hh:mm:ss.fff" when the span has whole days; '-' for negative spans.
	FString ToString() const;
	// Format codes: %d days, %D days in 8 digits, %h hours, %m minutes, %s seconds (2 digits
	// each), %f milliseconds, %u microseconds, %n nanoseconds, %% a percent sign. The sign always
	// comes first.
	FString ToString(const TCHAR* Format) const;
	// Reads "[-|+][d.]hh:mm:ss[.fraction]" and "[-|+]hh:mm"; false on anything else.
	static bool Parse(const FString& TimespanString, FTimespan& OutTimespan);

	constexpr FTimespan operator+(const FTimespan& Other) const { return FTimespan(Ticks + Other.Ticks); }
	constexpr FTimespan operator-(const FTimespan& Other) const { return FTimespan(Ticks - Other.Ticks); }
	constexpr FTimespan operator-() const { return FTimespan(-Ticks); }
	FTimespan operator*(double Scalar) const;
	FTimespan operator/(double Scalar) const;
	// A zero divisor gives a zero span, since integer remainder by zero is undefined. The result
	// keeps the sign of the left side: -7 s % 3 s is -1 s.
	constexpr FTimespan operator%(const FTimespan& Other) const { return FTimespan(Other.Ticks == 0 ? 0 : Ticks % Other.Ticks); }
	FTimespan& operator+=(const FTimespan& Other) { return *this = *this + Other; }
	FTimespan& operator-=(const FTimespan& Other) { return *this = *this - Other; }
	FTimespan& operator*=(double Scalar) { return *this = *this * Scalar; }
	FTimespan& operator/=(double Scalar) { return *this = *this / Scalar; }
	constexpr bool operator==(const FTimespan& Other) const { return Ticks == Other.Ticks; }
	constexpr bool operator!=(const FTimespan& Other) const { return Ticks != Other.Ticks; }
	constexpr bool operator<(const FTimespan& Other) const { return Ticks < Other.Ticks; }
	constexpr bool operator<=(const FTimespan& Other) const { return Ticks <= Other.Ticks; }
	constexpr bool operator>(const FTimespan& Other) const { return Ticks > Other.Ticks; }
	constexpr bool operator>=(const FTimespan& Other) const { return Ticks >= Other.Ticks; }

	// Saturating conversion of a floating-point tick count.
	static int64 TicksFromDouble(double InTicks);

private:
	void Assign(int32 Days, int32 Hours, int32 Minutes, int32 Seconds, int32 FractionNano);

	int64 Ticks = 0;
};

// Lets the scalar stand on the left; it forwards to the member operator so both orders give the
// same result.
inline FTimespan operator*(double Scalar, const FTimespan& Timespan)
{
	return Timespan * Scalar;
}

inline uint32 GetTypeHash(const FTimespan& Timespan)
{
	return GetTypeHash(Timespan.GetTicks());
}
