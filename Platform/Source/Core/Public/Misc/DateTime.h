#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Misc/Timespan.h"
#include "Templates/Function.h"
#include "Templates/TypeHash.h"

enum class EDayOfWeek
{
	Monday = 0,
	Tuesday,
	Wednesday,
	Thursday,
	Friday,
	Saturday,
	Sunday
};

enum class EMonthOfYear
{
	January = 1,
	February,
	March,
	April,
	May,
	June,
	July,
	August,
	September,
	October,
	November,
	December
};

// A point in time: ticks of 100 ns since 0001-01-01 00:00:00, proleptic Gregorian calendar, up
// to 9999-12-31. Whether a value is local time or UTC is up to whoever made it.
struct FDateTime
{
	constexpr FDateTime() = default;
	explicit constexpr FDateTime(int64 InTicks)
		: Ticks(InTicks) {}
	// An invalid date or time (see Validate) gives MinValue rather than a wrapped value.
	FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour = 0, int32 Minute = 0, int32 Second = 0, int32 Millisecond = 0);

	static constexpr FDateTime MinValue() { return FDateTime(0); }
	static constexpr FDateTime MaxValue() { return FDateTime(3652059 * ETimespan::TicksPerDay - 1); }

	// The current local time and UTC. Both read the clock provider, so tests and the engine's
	// virtual clock decide what "now" is; the default provider is the system clock.
	static FDateTime Now();
	static FDateTime UtcNow();
	static FDateTime Today() { return Now().GetDate(); }
	// Replaces the clock for both Now and UtcNow (a virtual clock has no time zone). An unbound
	// function restores the system clock.
	static void SetNowProvider(TFunction<FDateTime()> Provider);
	static void ResetNowProvider() { SetNowProvider(nullptr); }

	static bool IsLeapYear(int32 Year);
	// 0 for a month outside 1..12.
	static int32 DaysInMonth(int32 Year, int32 Month);
	static int32 DaysInYear(int32 Year) { return IsLeapYear(Year) ? 366 : 365; }
	static bool Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond);

	static FDateTime FromUnixTimestamp(int64 UnixTime) { return FDateTime(1970, 1, 1) + FTimespan(UnixTime * ETimespan::TicksPerSecond); }
	int64 ToUnixTimestamp() const { return (Ticks - FDateTime(1970, 1, 1).Ticks) / ETimespan::TicksPerSecond; }
	double GetJulianDay() const { return 1721425.5 + (double)Ticks / ETimespan::TicksPerDay; }
	double GetModifiedJulianDay() const { return GetJulianDay() - 2400000.5; }

	void GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const;
	FDateTime GetDate() const { return FDateTime(Ticks - Ticks % ETimespan::TicksPerDay); }
	int32 GetYear() const;
	int32 GetMonth() const;
	EMonthOfYear GetMonthOfYear() const { return (EMonthOfYear)GetMonth(); }
	int32 GetDay() const;
	// 1-based.
	int32 GetDayOfYear() const;
	EDayOfWeek GetDayOfWeek() const { return (EDayOfWeek)((Ticks / ETimespan::TicksPerDay) % 7); }
	int32 GetHour() const { return (int32)((Ticks / ETimespan::TicksPerHour) % 24); }
	// 1..12
	int32 GetHour12() const;
	int32 GetMinute() const { return (int32)((Ticks / ETimespan::TicksPerMinute) % 60); }
	int32 GetSecond() const { return (int32)((Ticks / ETimespan::TicksPerSecond) % 60); }
	int32 GetMillisecond() const { return (int32)((Ticks / ETimespan::TicksPerMillisecond) % 1000); }
	FTimespan GetTimeOfDay() const { return FTimespan(Ticks % ETimespan::TicksPerDay); }
	constexpr int64 GetTicks() const { return Ticks; }
	bool IsMorning() const { return GetHour() < 12; }
	bool IsAfternoon() const { return GetHour() >= 12; }

	// "yyyy.mm.dd-hh.mm.ss"
	FString ToString() const;
	// Format codes: %Y year (4 digits), %y year (2), %m month, %d day, %D day of year (3), %H hour
	// (24h), %h hour (12h), %M minute, %S second (2 digits each), %s millisecond (3), %a am/pm,
	// %A AM/PM, %% a percent sign. Other characters are copied.
	FString ToString(const TCHAR* Format) const;
	// "yyyy-mm-ddThh:mm:ss.sssZ"
	FString ToIso8601() const;

	// Reads the ToString form "yyyy.mm.dd-hh.mm.ss" with an optional ":mss" or ".mss"
	// milliseconds field; '-', '.', ':' and ' ' all separate fields. False on anything else.
	static bool Parse(const FString& DateTimeString, FDateTime& OutDateTime);
	// Reads "yyyy-mm-dd", optionally followed by "Thh:mm[:ss[.fraction]]" and a zone ("Z",
	// "+hh:mm", "-hhmm"). The result is UTC: a zone offset is taken away.
	static bool ParseIso8601(const TCHAR* DateTimeString, FDateTime& OutDateTime);

	FDateTime operator+(const FTimespan& Other) const { return FDateTime(Ticks + Other.GetTicks()); }
	FDateTime operator-(const FTimespan& Other) const { return FDateTime(Ticks - Other.GetTicks()); }
	FTimespan operator-(const FDateTime& Other) const { return FTimespan(Ticks - Other.Ticks); }
	FDateTime& operator+=(const FTimespan& Other) { return *this = *this + Other; }
	FDateTime& operator-=(const FTimespan& Other) { return *this = *this - Other; }
	constexpr bool operator==(const FDateTime& Other) const { return Ticks == Other.Ticks; }
	constexpr bool operator!=(const FDateTime& Other) const { return Ticks != Other.Ticks; }
	constexpr bool operator<(const FDateTime& Other) const { return Ticks < Other.Ticks; }
	constexpr bool operator<=(const FDateTime& Other) const { return Ticks <= Other.Ticks; }
	constexpr bool operator>(const FDateTime& Other) const { return Ticks > Other.Ticks; }
	constexpr bool operator>=(const FDateTime& Other) const { return Ticks >= Other.Ticks; }

private:
	int64 Ticks = 0;
};

inline uint32 GetTypeHash(const FDateTime& DateTime)
{
	return GetTypeHash(DateTime.GetTicks());
}
