// Numbers to text and back: FString's integer and float printing, the lexical conversions used by
// config and property import, and FCString's parsers, which saturate rather than overflow and
// read a decimal point whatever the C locale says. Also the UTF-8 view handed to C APIs.
#include "Containers/UnrealString.h"

#include "UnrealStringInternal.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

using namespace UnrealStringInternal;

namespace
{
	// Copies the ASCII prefix of Str that a number could be made of, after leading whitespace.
	std::string NumberPrefix(const TCHAR* Str)
	{
		std::string Out;
		if (!Str)
		{
			return Out;
		}
		while (FChar::IsWhitespace(*Str))
		{
			++Str;
		}
		while (*Str && *Str < 0x80 && !FChar::IsWhitespace(*Str))
		{
			Out += (char)*Str++;
			// Plenty for any number a person writes; beyond that the digits no longer matter.
			if (Out.size() > 4096)
			{
				break;
			}
		}
		return Out;
	}

	// Roughly log10 of an unsigned decimal like "123.4e5": positive means at least 1, so a
	// number too large for a double can be told from one too small.
	int64 DecimalOrderOfMagnitude(const char* First, const char* Last)
	{
		int64 Order = 0;
		bool bSeenSignificant = false;
		bool bAfterDot = false;
		const char* P = First;
		for (; P < Last && *P != 'e' && *P != 'E'; ++P)
		{
			if (*P == '.')
			{
				bAfterDot = true;
				continue;
			}
			bSeenSignificant = bSeenSignificant || *P != '0';
			if (!bAfterDot && bSeenSignificant)
			{
				++Order;
			}
			else if (bAfterDot && !bSeenSignificant)
			{
				--Order;
			}
		}
		if (P < Last && (*P == 'e' || *P == 'E'))
		{
			++P;
			bool bNegative = false;
			if (P < Last && (*P == '+' || *P == '-'))
			{
				bNegative = *P == '-';
				++P;
			}
			int64 Exponent = 0;
			for (; P < Last && *P >= '0' && *P <= '9'; ++P)
			{
				Exponent = Exponent < 100000000 ? Exponent * 10 + (*P - '0') : Exponent;
			}
			Order += bNegative ? -Exponent : Exponent;
		}
		return Order;
	}

	// Reads an optionally signed decimal integer, clamped to [Min, Max].
	int64 ParseSaturated(const TCHAR* Str, int64 Min, int64 Max)
	{
		if (!Str)
		{
			return 0;
		}
		while (FChar::IsWhitespace(*Str))
		{
			++Str;
		}
		bool bNegative = false;
		if (*Str == u'+' || *Str == u'-')
		{
			bNegative = *Str == u'-';
			++Str;
		}
		// Accumulate the magnitude, stopping once it is beyond every int64, then clamp.
		const uint64 Cap = (uint64)INT64_MAX + 1;
		uint64 Magnitude = 0;
		while (FChar::IsDigit(*Str))
		{
			const uint64 Digit = (uint64)(*Str - u'0');
			Magnitude = Magnitude > (Cap - Digit) / 10 ? Cap : Magnitude * 10 + Digit;
			++Str;
		}
		int64 Value;
		if (bNegative)
		{
			Value = Magnitude >= Cap ? INT64_MIN : -(int64)Magnitude;
		}
		else
		{
			Value = Magnitude >= Cap ? INT64_MAX : (int64)Magnitude;
		}
		return Value < Min ? Min : (Value > Max ? Max : Value);
	}
}

// ---------------------------------------------------------------------------------------------
// FString: numbers and encodings

bool FString::IsNumeric() const
{
	return FCString::IsNumeric(Data.c_str());
}

FString FString::FromInt(int32 Num)
{
	char Buffer[16];
	const int32 Written = std::snprintf(Buffer, sizeof(Buffer), "%d", Num);
	std::u16string Out;
	AppendAscii(Out, Buffer, Written);
	return FString(std::move(Out));
}

FString FString::SanitizeFloat(double InFloat, int32 InMinFractionalDigits)
{
	if (std::isnan(InFloat))
	{
		return FString(TEXT("nan"));
	}
	if (std::isinf(InFloat))
	{
		return FString(InFloat < 0 ? TEXT("-inf") : TEXT("inf"));
	}
	// Six decimals as the engine prints with %f, then trailing zeros dropped down to the minimum.
	const int32 MinFraction = InMinFractionalDigits < 0 ? 0 : (InMinFractionalDigits > 64 ? 64 : InMinFractionalDigits);
	const int32 Precision = MinFraction > 6 ? MinFraction : 6;
	const int32 Needed = std::snprintf(nullptr, 0, "%.*f", Precision, InFloat);
	if (Needed <= 0)
	{
		return FString(TEXT("0.0"));
	}
	std::string Text((SIZE_T)Needed + 1, '\0');
	std::snprintf(Text.data(), Text.size(), "%.*f", Precision, InFloat);
	Text.resize((SIZE_T)Needed);

	const SIZE_T Dot = Text.find('.');
	if (Dot != std::string::npos)
	{
		const SIZE_T MinEnd = Dot + 1 + (SIZE_T)MinFraction;
		SIZE_T End = Text.size();
		while (End > MinEnd && Text[End - 1] == '0')
		{
			--End;
		}
		if (End == Dot + 1)
		{
			--End; // no fractional digits wanted: drop the point too
		}
		Text.resize(End);
	}
	// A negative value that rounds to zero prints as plain zero.
	if (Text[0] == '-' && Text.find_first_not_of("-0.") == std::string::npos)
	{
		Text.erase(0, 1);
	}
	std::u16string Out;
	AppendAscii(Out, Text.data(), (int32)Text.size());
	return FString(std::move(Out));
}

const char* FString::Utf8() const
{
	thread_local std::string Buffer;
	Buffer = StringConv::Utf16ToUtf8(Data);
	return Buffer.c_str();
}

// ---------------------------------------------------------------------------------------------
// Lexical conversion

FString LexToString(int32 Value)
{
	return FString::FromInt(Value);
}

FString LexToString(int64 Value)
{
	char Buffer[32];
	std::snprintf(Buffer, sizeof(Buffer), "%lld", (long long)Value);
	return FromAscii(Buffer);
}

FString LexToString(uint32 Value)
{
	char Buffer[16];
	std::snprintf(Buffer, sizeof(Buffer), "%u", (unsigned)Value);
	return FromAscii(Buffer);
}

FString LexToString(uint64 Value)
{
	char Buffer[32];
	std::snprintf(Buffer, sizeof(Buffer), "%llu", (unsigned long long)Value);
	return FromAscii(Buffer);
}

FString LexToString(float Value)
{
	return FString::SanitizeFloat(Value);
}

FString LexToString(double Value)
{
	return FString::SanitizeFloat(Value);
}

FString LexToString(bool Value)
{
	return FString(Value ? TEXT("true") : TEXT("false"));
}

void LexFromString(int32& Out, const TCHAR* Str)
{
	Out = FCString::Atoi(Str);
}

void LexFromString(int64& Out, const TCHAR* Str)
{
	Out = FCString::Atoi64(Str);
}

void LexFromString(uint32& Out, const TCHAR* Str)
{
	Out = (uint32)ParseSaturated(Str, 0, UINT32_MAX);
}

void LexFromString(uint64& Out, const TCHAR* Str)
{
	// Negative text clamps to zero rather than wrapping as strtoull would.
	const FString Text = FString(Str).TrimStart();
	Out = Text.StartsWith(TEXT("-")) ? 0 : FCString::Strtoui64(*Text, nullptr, 10);
}

void LexFromString(uint8& Out, const TCHAR* Str)
{
	Out = (uint8)ParseSaturated(Str, 0, 255);
}

void LexFromString(float& Out, const TCHAR* Str)
{
	Out = FCString::Atof(Str);
}

void LexFromString(double& Out, const TCHAR* Str)
{
	Out = FCString::Atod(Str);
}

void LexFromString(bool& Out, const TCHAR* Str)
{
	const FString Text = FString(Str).TrimStartAndEnd();
	if (Text == TEXT("true") || Text == TEXT("yes") || Text == TEXT("on"))
	{
		Out = true;
	}
	else if (Text == TEXT("false") || Text == TEXT("no") || Text == TEXT("off") || Text.IsEmpty())
	{
		Out = false;
	}
	else
	{
		Out = FCString::Atoi(*Text) != 0;
	}
}

void LexFromString(FString& Out, const TCHAR* Str)
{
	Out = FString(Str);
}

// ---------------------------------------------------------------------------------------------
// FCString: parsing numbers

int32 FCString::Atoi(const TCHAR* Str)
{
	return (int32)ParseSaturated(Str, INT32_MIN, INT32_MAX);
}

int64 FCString::Atoi64(const TCHAR* Str)
{
	return ParseSaturated(Str, INT64_MIN, INT64_MAX);
}

double FCString::Atod(const TCHAR* Str)
{
	std::string Text = NumberPrefix(Str);
	SIZE_T Start = 0;
	bool bNegative = false;
	if (!Text.empty() && (Text[0] == '+' || Text[0] == '-'))
	{
		bNegative = Text[0] == '-';
		Start = 1;
	}
	// from_chars does not follow the C locale, so a German desktop still reads "1.5" as 1.5.
	double Value = 0.0;
	const char* First = Text.data() + Start;
	const char* Last = Text.data() + Text.size();
	const std::from_chars_result Result = std::from_chars(First, Last, Value, std::chars_format::general);
	if (Result.ec == std::errc::result_out_of_range)
	{
		// Too large saturates; too small (far below the smallest double) is zero.
		Value = DecimalOrderOfMagnitude(First, Result.ptr) > 0 ? DBL_MAX : 0.0;
	}
	else if (Result.ec != std::errc())
	{
		return 0.0;
	}
	return bNegative ? -Value : Value;
}

float FCString::Atof(const TCHAR* Str)
{
	const double Value = Atod(Str);
	if (std::isnan(Value) || std::isinf(Value))
	{
		return (float)Value;
	}
	if (Value > FLT_MAX)
	{
		return FLT_MAX;
	}
	if (Value < -FLT_MAX)
	{
		return -FLT_MAX;
	}
	return (float)Value;
}

uint64 FCString::Strtoui64(const TCHAR* Str, TCHAR** End, int32 Base)
{
	const TCHAR* P = Str;
	if (!P)
	{
		if (End)
		{
			*End = nullptr;
		}
		return 0;
	}
	while (FChar::IsWhitespace(*P))
	{
		++P;
	}
	bool bNegative = false;
	if (*P == u'+' || *P == u'-')
	{
		bNegative = *P == u'-';
		++P;
	}
	if ((Base == 0 || Base == 16) && P[0] == u'0' && (P[1] == u'x' || P[1] == u'X') && FChar::IsHexDigit(P[2]))
	{
		P += 2;
		Base = 16;
	}
	else if (Base == 0)
	{
		Base = P[0] == u'0' ? 8 : 10;
	}
	if (Base < 2 || Base > 36)
	{
		if (End)
		{
			*End = const_cast<TCHAR*>(Str);
		}
		return 0;
	}
	uint64 Value = 0;
	bool bSaturated = false;
	const TCHAR* DigitsStart = P;
	while (*P)
	{
		int32 Digit;
		if (FChar::IsDigit(*P))
		{
			Digit = *P - u'0';
		}
		else if (*P >= u'a' && *P <= u'z')
		{
			Digit = *P - u'a' + 10;
		}
		else if (*P >= u'A' && *P <= u'Z')
		{
			Digit = *P - u'A' + 10;
		}
		else
		{
			break;
		}
		if (Digit >= Base)
		{
			break;
		}
		if (!bSaturated)
		{
			if (Value > (UINT64_MAX - (uint64)Digit) / (uint64)Base)
			{
				bSaturated = true;
			}
			else
			{
				Value = Value * (uint64)Base + (uint64)Digit;
			}
		}
		++P;
	}
	if (End)
	{
		*End = const_cast<TCHAR*>(P == DigitsStart ? Str : P);
	}
	if (bSaturated)
	{
		return UINT64_MAX;
	}
	return bNegative ? (uint64)0 - Value : Value;
}

bool FCString::IsNumeric(const TCHAR* Str)
{
	if (!Str || !*Str)
	{
		return false;
	}
	if (*Str == u'+' || *Str == u'-')
	{
		++Str;
	}
	bool bHasDot = false;
	bool bHasDigit = false;
	for (; *Str; ++Str)
	{
		if (*Str == u'.')
		{
			if (bHasDot)
			{
				return false;
			}
			bHasDot = true;
		}
		else if (FChar::IsDigit(*Str))
		{
			bHasDigit = true;
		}
		else
		{
			return false;
		}
	}
	return bHasDigit;
}
