/*
 * Turns integers and doubles into text under a culture's number rules. Each NumberToString
 * overload reduces its value to a sign and strings of decimal digits; doubles are then rounded on
 * those digits, and BuildString trims, pads, groups and adds prefix and suffix. Options pass
 * through Sanitize first, and the later steps depend on its limits, since they cast the digit
 * counts to unsigned sizes. NaN and infinity return early, as they have no digits.
 */
#include "Internationalization/FastDecimalFormat.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
	// Digits are worked on as ASCII decimal strings: exact for integers, and for doubles taken
	// from their exact binary value, so rounding decides on the true digits (1.005 is really
	// 1.00499..., and rounds down to two places).
	struct FDecimalDigits
	{
		// Most significant digit first, with the sign kept apart in bNegative, so rounding and
		// grouping work on the magnitude alone.
		std::string Integral;
		std::string Fractional;
		bool bNegative = false;
	};

	bool HasNonZero(const std::string& Digits, size_t From)
	{
		for (size_t Index = From; Index < Digits.size(); ++Index)
		{
			if (Digits[Index] != '0')
			{
				return true;
			}
		}
		return false;
	}

	// Decides whether the magnitude grows by one in the last kept place, so "up" means away from
	// zero for negative values too.
	bool ShouldRoundUp(ERoundingMode Mode, bool bNegative, char LastKeptDigit, const std::string& Dropped)
	{
		// An exact value is never moved, not even by FromZero or the modes that round towards
		// infinity.
		if (Dropped.empty() || !HasNonZero(Dropped, 0))
		{
			return false;
		}
		const char First = Dropped[0];
		const bool bRestNonZero = HasNonZero(Dropped, 1);
		switch (Mode)
		{
			case ERoundingMode::HalfToEven:
				// Only an exact half looks at the kept digit: to no decimals 2.5 stays 2 and 3.5
				// becomes 4, while 2.51 rounds up because of the digits after the 5.
				return First > '5' || (First == '5' && (bRestNonZero || ((LastKeptDigit - '0') % 2) == 1));
			case ERoundingMode::HalfFromZero:
				return First >= '5';
			case ERoundingMode::HalfToZero:
				return First > '5' || (First == '5' && bRestNonZero);
			case ERoundingMode::FromZero:
				return true;
			case ERoundingMode::ToZero:
				return false;
			case ERoundingMode::ToNegativeInfinity:
				// Growing the magnitude of a negative number moves it down: -1.2 becomes -2 in
				// this mode, while 1.2 becomes 1.
				return bNegative;
			case ERoundingMode::ToPositiveInfinity:
				return !bNegative;
		}
		return false;
	}

	void RoundToFractionalDigits(FDecimalDigits& Digits, int32 MaxFractional, ERoundingMode Mode)
	{
		if ((int32)Digits.Fractional.size() <= MaxFractional)
		{
			return;
		}
		// Copied before the resize below throws these digits away.
		const std::string Dropped = Digits.Fractional.substr((size_t)MaxFractional);
		Digits.Fractional.resize((size_t)MaxFractional);
		// With no decimals kept, the units digit decides a tie under HalfToEven.
		const char LastKept = !Digits.Fractional.empty() ? Digits.Fractional.back() : (!Digits.Integral.empty() ? Digits.Integral.back() : '0');
		if (!ShouldRoundUp(Mode, Digits.bNegative, LastKept, Dropped))
		{
			return;
		}
		// Carry from the last kept digit through the fraction into the integral part.
		for (size_t Index = Digits.Fractional.size(); Index-- > 0;)
		{
			if (Digits.Fractional[Index] != '9')
			{
				++Digits.Fractional[Index];
				return;
			}
			Digits.Fractional[Index] = '0';
		}
		for (size_t Index = Digits.Integral.size(); Index-- > 0;)
		{
			if (Digits.Integral[Index] != '9')
			{
				++Digits.Integral[Index];
				return;
			}
			Digits.Integral[Index] = '0';
		}
		// Reached only when every kept digit was 9 and is now 0: 9.996 to two places turns into
		// 0.00 and needs this 1 to become 10.00.
		Digits.Integral.insert(Digits.Integral.begin(), '1');
	}

	FNumberFormattingOptions Sanitize(const FNumberFormattingOptions& In)
	{
		FNumberFormattingOptions Out = In;
		// Beyond what a double can carry nothing more is shown anyway; the caps keep buffers bounded.
		Out.MinimumIntegralDigits = Out.MinimumIntegralDigits < 0 ? 0 : (Out.MinimumIntegralDigits > 400 ? 400 : Out.MinimumIntegralDigits);
		Out.MaximumIntegralDigits = Out.MaximumIntegralDigits < 0 ? 0 : Out.MaximumIntegralDigits;
		Out.MinimumFractionalDigits = Out.MinimumFractionalDigits < 0 ? 0 : (Out.MinimumFractionalDigits > 340 ? 340 : Out.MinimumFractionalDigits);
		Out.MaximumFractionalDigits = Out.MaximumFractionalDigits < 0 ? 0 : (Out.MaximumFractionalDigits > 340 ? 340 : Out.MaximumFractionalDigits);
		// The minimum wins a conflict: a minimum of 4 and a maximum of 3 give four decimals. The
		// integral digits follow the same rule below.
		if (Out.MaximumFractionalDigits < Out.MinimumFractionalDigits)
		{
			Out.MaximumFractionalDigits = Out.MinimumFractionalDigits;
		}
		if (Out.MaximumIntegralDigits < Out.MinimumIntegralDigits)
		{
			Out.MaximumIntegralDigits = Out.MinimumIntegralDigits;
		}
		return Out;
	}

	// Takes the digits by value because it edits them. The fraction must already be rounded, since
	// only trailing zeros are removed here.
	FString BuildString(FDecimalDigits Digits, const FDecimalNumberFormattingRules& Rules, const FNumberFormattingOptions& Options)
	{
		// Fraction: drop trailing zeros down to the minimum, pad up to it.
		size_t FractionalLen = Digits.Fractional.size();
		while (FractionalLen > (size_t)Options.MinimumFractionalDigits && Digits.Fractional[FractionalLen - 1] == '0')
		{
			--FractionalLen;
		}
		Digits.Fractional.resize(FractionalLen);
		if (Digits.Fractional.size() < (size_t)Options.MinimumFractionalDigits)
		{
			Digits.Fractional.append((size_t)Options.MinimumFractionalDigits - Digits.Fractional.size(), '0');
		}

		// Integral: no leading zeros, then padded to the minimum and cut to the maximum (keeping
		// the low digits).
		size_t FirstSignificant = 0;
		while (FirstSignificant < Digits.Integral.size() && Digits.Integral[FirstSignificant] == '0')
		{
			++FirstSignificant;
		}
		// Zero loses its only digit here and gets it back from the padding below, provided
		// MinimumIntegralDigits is at least 1.
		Digits.Integral.erase(0, FirstSignificant);
		if (Digits.Integral.size() < (size_t)Options.MinimumIntegralDigits)
		{
			Digits.Integral.insert(0, (size_t)Options.MinimumIntegralDigits - Digits.Integral.size(), '0');
		}
		if (Digits.Integral.size() > (size_t)Options.MaximumIntegralDigits)
		{
			Digits.Integral.erase(0, Digits.Integral.size() - (size_t)Options.MaximumIntegralDigits);
		}

		// "-0" is not a number anyone wants to read.
		const bool bNegative = Digits.bNegative && (HasNonZero(Digits.Integral, 0) || HasNonZero(Digits.Fractional, 0));

		std::u16string Body;
		const size_t IntegralLen = Digits.Integral.size();
		// With groups of three and a minimum of 2, grouping starts at five digits. A minimum of 0
		// counts as 1.
		const bool bGroup = Options.UseGrouping && Rules.PrimaryGroupingSize > 0 && IntegralLen >= (size_t)Rules.PrimaryGroupingSize + (Rules.MinimumGroupingDigits > 0 ? Rules.MinimumGroupingDigits : 1);
		for (size_t Index = 0; Index < IntegralLen; ++Index)
		{
			Body += (char16_t)Digits.Integral[Index];
			const size_t Remaining = IntegralLen - Index - 1;
			if (bGroup && Remaining > 0)
			{
				const size_t Primary = Rules.PrimaryGroupingSize;
				const size_t Secondary = Rules.SecondaryGroupingSize > 0 ? Rules.SecondaryGroupingSize : Primary;
				// Remaining counts the digits still to come. With a primary size of 3 and a
				// secondary size of 2, 1234567 gets separators where 5 and 3 digits remain:
				// 12,34,567.
				if (Remaining == Primary || (Remaining > Primary && (Remaining - Primary) % Secondary == 0))
				{
					Body += Rules.GroupingSeparatorCharacter;
				}
			}
		}
		if (!Digits.Fractional.empty())
		{
			Body += Rules.DecimalSeparatorCharacter;
			for (char Digit : Digits.Fractional)
			{
				Body += (char16_t)Digit;
			}
		}

		FString Result;
		if (bNegative)
		{
			Result = Rules.NegativePrefixString;
		}
		else if (Options.AlwaysSign)
		{
			Result = Rules.PlusString + Rules.PositivePrefixString;
		}
		else
		{
			Result = Rules.PositivePrefixString;
		}
		Result += FString(std::move(Body));
		Result += bNegative ? Rules.NegativeSuffixString : Rules.PositiveSuffixString;
		return Result;
	}

	FString IntegerToString(bool bNegative, uint64 Magnitude, const FDecimalNumberFormattingRules& Rules, const FNumberFormattingOptions& InOptions)
	{
		const FNumberFormattingOptions Options = Sanitize(InOptions);
		FDecimalDigits Digits;
		Digits.bNegative = bNegative;
		Digits.Integral = std::to_string(Magnitude);
		return BuildString(std::move(Digits), Rules, Options);
	}
}

const FNumberFormattingOptions& FNumberFormattingOptions::DefaultWithGrouping()
{
	// Built once on first use, so the returned reference stays valid for later calls.
	static const FNumberFormattingOptions Options = FNumberFormattingOptions().SetUseGrouping(true);
	return Options;
}

const FNumberFormattingOptions& FNumberFormattingOptions::DefaultNoGrouping()
{
	static const FNumberFormattingOptions Options = FNumberFormattingOptions().SetUseGrouping(false);
	return Options;
}

namespace FastDecimalFormat
{
	FString NumberToString(int64 Value, const FDecimalNumberFormattingRules& Rules, const FNumberFormattingOptions& Options)
	{
		const bool bNegative = Value < 0;
		// Negating as unsigned avoids signed overflow for the lowest int64, whose magnitude of
		// 2^63 does not fit in int64.
		const uint64 Magnitude = bNegative ? (uint64)0 - (uint64)Value : (uint64)Value;
		return IntegerToString(bNegative, Magnitude, Rules, Options);
	}

	FString NumberToString(uint64 Value, const FDecimalNumberFormattingRules& Rules, const FNumberFormattingOptions& Options)
	{
		return IntegerToString(false, Value, Rules, Options);
	}

	FString NumberToString(double Value, const FDecimalNumberFormattingRules& Rules, const FNumberFormattingOptions& InOptions)
	{
		if (std::isnan(Value))
		{
			return Rules.NaNString;
		}
		if (std::isinf(Value))
		{
			return (Value < 0 ? Rules.NegativePrefixString : Rules.PositivePrefixString) + Rules.InfinityString + (Value < 0 ? Rules.NegativeSuffixString : Rules.PositiveSuffixString);
		}
		const FNumberFormattingOptions Options = Sanitize(InOptions);

		// Enough digits past the cut to see whether the dropped part is exactly a half.
		const int32 Precision = Options.MaximumFractionalDigits + 30;
		const double Magnitude = std::fabs(Value);
		// The largest double has 309 integral digits, so 400 leaves room for them, the point and
		// the terminator on top of the decimals.
		std::string Buffer(400 + (size_t)Precision, '\0');
		const int Written = std::snprintf(Buffer.data(), Buffer.size(), "%.*f", Precision, Magnitude);
		if (Written <= 0 || (size_t)Written >= Buffer.size())
		{
			return Rules.NaNString;
		}
		Buffer.resize((size_t)Written);

		FDecimalDigits Digits;
		// Unlike a comparison with zero, signbit is also true for -0.0; BuildString drops that
		// sign later.
		Digits.bNegative = std::signbit(Value);
		// snprintf takes its decimal point from the C locale, so a comma is accepted as well.
		const size_t Point = Buffer.find_first_of(".,");
		Digits.Integral = Buffer.substr(0, Point);
		Digits.Fractional = Point == std::string::npos ? std::string() : Buffer.substr(Point + 1);
		RoundToFractionalDigits(Digits, Options.MaximumFractionalDigits, Options.RoundingMode);
		return BuildString(std::move(Digits), Rules, Options);
	}
}
