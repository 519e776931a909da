#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

// How a number is rounded to the digits it is shown with.
enum ERoundingMode
{
	// Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4): the default, it does not drift sums.
	HalfToEven,
	HalfFromZero,
	HalfToZero,
	FromZero,
	ToZero,
	ToNegativeInfinity,
	ToPositiveInfinity,
};

// What a caller asks of one number: sign, grouping and how many digits on each side.
struct FNumberFormattingOptions
{
	FNumberFormattingOptions() = default;

	bool AlwaysSign = false;
	bool UseGrouping = true;
	ERoundingMode RoundingMode = ERoundingMode::HalfToEven;
	int32 MinimumIntegralDigits = 1;
	int32 MaximumIntegralDigits = 324;
	int32 MinimumFractionalDigits = 0;
	int32 MaximumFractionalDigits = 3;

	FNumberFormattingOptions& SetAlwaysSign(bool bInValue)
	{
		AlwaysSign = bInValue;
		return *this;
	}
	FNumberFormattingOptions& SetUseGrouping(bool bInValue)
	{
		UseGrouping = bInValue;
		return *this;
	}
	FNumberFormattingOptions& SetRoundingMode(ERoundingMode InValue)
	{
		RoundingMode = InValue;
		return *this;
	}
	FNumberFormattingOptions& SetMinimumIntegralDigits(int32 InValue)
	{
		MinimumIntegralDigits = InValue;
		return *this;
	}
	FNumberFormattingOptions& SetMaximumIntegralDigits(int32 InValue)
	{
		MaximumIntegralDigits = InValue;
		return *this;
	}
	FNumberFormattingOptions& SetMinimumFractionalDigits(int32 InValue)
	{
		MinimumFractionalDigits = InValue;
		return *this;
	}
	FNumberFormattingOptions& SetMaximumFractionalDigits(int32 InValue)
	{
		MaximumFractionalDigits = InValue;
		return *this;
	}

	bool IsIdentical(const FNumberFormattingOptions& Other) const
	{
		return AlwaysSign == Other.AlwaysSign && UseGrouping == Other.UseGrouping && RoundingMode == Other.RoundingMode && MinimumIntegralDigits == Other.MinimumIntegralDigits && MaximumIntegralDigits == Other.MaximumIntegralDigits && MinimumFractionalDigits == Other.MinimumFractionalDigits && MaximumFractionalDigits == Other.MaximumFractionalDigits;
	}

	static const FNumberFormattingOptions& DefaultWithGrouping();
	static const FNumberFormattingOptions& DefaultNoGrouping();
};

// How one culture writes numbers: its separators, signs and grouping sizes.
struct FDecimalNumberFormattingRules
{
	FString NaNString = TEXT("NaN");
	FString InfinityString = TEXT("\u221E");
	FString NegativePrefixString = TEXT("-");
	FString NegativeSuffixString;
	FString PositivePrefixString;
	FString PositiveSuffixString;
	FString PlusString = TEXT("+");
	FString MinusString = TEXT("-");
	TCHAR GroupingSeparatorCharacter = u',';
	TCHAR DecimalSeparatorCharacter = u'.';
	uint8 PrimaryGroupingSize = 3;
	uint8 SecondaryGroupingSize = 3;
	// Integral digits needed beyond the first group before grouping applies at all: 1 groups
	// "1,234"; 2 leaves "1234" alone and groups "12.345" (as Spanish does).
	uint8 MinimumGroupingDigits = 1;
};

namespace FastDecimalFormat
{
	FString NumberToString(int64 Value, const FDecimalNumberFormattingRules& Rules, const FNumberFormattingOptions& Options);
	FString NumberToString(uint64 Value, const FDecimalNumberFormattingRules& Rules, const FNumberFormattingOptions& Options);
	FString NumberToString(double Value, const FDecimalNumberFormattingRules& Rules, const FNumberFormattingOptions& Options);
}
