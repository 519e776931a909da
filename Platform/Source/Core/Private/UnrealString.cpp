#include "Containers/UnrealString.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

// ---------------------------------------------------------------------------------------------
// Characters

TCHAR FChar::ToUpper(TCHAR C)
{
	if (C < 0x80)
	{
		return (C >= u'a' && C <= u'z') ? (TCHAR)(C - 32) : C;
	}
	if (C < 0x100)
	{
		if (C >= 0xE0 && C <= 0xFE && C != 0xF7)
		{
			return (TCHAR)(C - 32);
		}
		if (C == 0xFF)
		{
			return 0x178;
		}
		return C;
	}
	if (C <= 0x17F)
	{
		if ((C >= 0x100 && C <= 0x12F) || (C >= 0x132 && C <= 0x137) || (C >= 0x14A && C <= 0x177))
		{
			return (C & 1) ? (TCHAR)(C - 1) : C;
		}
		if ((C >= 0x139 && C <= 0x148) || (C >= 0x179 && C <= 0x17E))
		{
			return (C & 1) ? C : (TCHAR)(C - 1);
		}
		if (C == 0x131)
		{
			return u'I';
		}
		if (C == 0x17F)
		{
			return u'S';
		}
	}
	return C;
}

TCHAR FChar::ToLower(TCHAR C)
{
	if (C < 0x80)
	{
		return (C >= u'A' && C <= u'Z') ? (TCHAR)(C + 32) : C;
	}
	if (C < 0x100)
	{
		if (C >= 0xC0 && C <= 0xDE && C != 0xD7)
		{
			return (TCHAR)(C + 32);
		}
		return C;
	}
	if (C <= 0x17F)
	{
		if ((C >= 0x100 && C <= 0x12F) || (C >= 0x132 && C <= 0x137) || (C >= 0x14A && C <= 0x177))
		{
			return (C & 1) ? C : (TCHAR)(C + 1);
		}
		if ((C >= 0x139 && C <= 0x148) || (C >= 0x179 && C <= 0x17E))
		{
			return (C & 1) ? (TCHAR)(C + 1) : C;
		}
		if (C == 0x130)
		{
			return u'i';
		}
		if (C == 0x178)
		{
			return 0xFF;
		}
	}
	return C;
}

bool FChar::IsUpper(TCHAR C)
{
	return ToLower(C) != C;
}

bool FChar::IsLower(TCHAR C)
{
	// Sharp s has no single-letter capital but is still a small letter.
	return ToUpper(C) != C || C == 0xDF;
}

bool FChar::IsPunct(TCHAR C)
{
	return (C >= u'!' && C <= u'/') || (C >= u':' && C <= u'@') || (C >= u'[' && C <= u'`') || (C >= u'{' && C <= u'~');
}

// ---------------------------------------------------------------------------------------------
// Helpers

namespace
{
	FORCEINLINE bool CharsEqual(TCHAR A, TCHAR B, ESearchCase::Type SearchCase)
	{
		return A == B || (SearchCase == ESearchCase::IgnoreCase && FChar::ToLower(A) == FChar::ToLower(B));
	}

	bool RangeEquals(const TCHAR* A, const TCHAR* B, SIZE_T Count, ESearchCase::Type SearchCase)
	{
		for (SIZE_T I = 0; I < Count; ++I)
		{
			if (!CharsEqual(A[I], B[I], SearchCase))
			{
				return false;
			}
		}
		return true;
	}

	int32 CompareRanges(std::u16string_view A, std::u16string_view B, ESearchCase::Type SearchCase)
	{
		const SIZE_T Common = A.size() < B.size() ? A.size() : B.size();
		for (SIZE_T I = 0; I < Common; ++I)
		{
			TCHAR CA = A[I];
			TCHAR CB = B[I];
			if (SearchCase == ESearchCase::IgnoreCase)
			{
				CA = FChar::ToLower(CA);
				CB = FChar::ToLower(CB);
			}
			if (CA != CB)
			{
				return CA < CB ? -1 : 1;
			}
		}
		if (A.size() == B.size())
		{
			return 0;
		}
		return A.size() < B.size() ? -1 : 1;
	}

	// A cut at Index would separate a surrogate pair.
	FORCEINLINE bool SplitsPair(const std::u16string& Data, SIZE_T Index)
	{
		return Index > 0 && Index < Data.size() && FChar::IsHighSurrogate(Data[Index - 1]) && FChar::IsLowSurrogate(Data[Index]);
	}

	// Cuts leave out a pair they would split, so a result never exceeds the length asked for.
	FString CutRange(const std::u16string& Data, int64 Start, int64 End)
	{
		const int64 Size = (int64)Data.size();
		Start = Start < 0 ? 0 : (Start > Size ? Size : Start);
		End = End < Start ? Start : (End > Size ? Size : End);
		if (SplitsPair(Data, (SIZE_T)Start))
		{
			++Start;
		}
		if (End > Start && SplitsPair(Data, (SIZE_T)End))
		{
			--End;
		}
		if (End <= Start)
		{
			return FString();
		}
		return FString(std::u16string(Data, (SIZE_T)Start, (SIZE_T)(End - Start)));
	}

	// Splits on the first delimiter that matches at each position; delimiters are tried in
	// order, so put longer ones (\r\n) before their prefixes.
	int32 ParseWithDelimiters(const std::u16string& Data, TArray<FString>& OutArray, const std::u16string_view* Delims, int32 NumDelims, bool bCullEmpty)
	{
		OutArray.Reset();
		if (Data.empty())
		{
			return 0;
		}
		SIZE_T PartStart = 0;
		SIZE_T I = 0;
		while (I < Data.size())
		{
			SIZE_T MatchLen = 0;
			for (int32 D = 0; D < NumDelims; ++D)
			{
				const std::u16string_view Delim = Delims[D];
				if (!Delim.empty() && Data.compare(I, Delim.size(), Delim) == 0)
				{
					MatchLen = Delim.size();
					break;
				}
			}
			if (MatchLen == 0)
			{
				++I;
				continue;
			}
			if (!bCullEmpty || I > PartStart)
			{
				OutArray.Add(FString(std::u16string(Data, PartStart, I - PartStart)));
			}
			I += MatchLen;
			PartStart = I;
		}
		if (!bCullEmpty || PartStart < Data.size())
		{
			OutArray.Add(FString(std::u16string(Data, PartStart)));
		}
		return OutArray.Num();
	}

	FORCEINLINE bool IsPathSeparator(TCHAR C)
	{
		return C == u'/' || C == u'\\';
	}

	void AppendAscii(std::u16string& Out, const char* Text, int32 Count)
	{
		for (int32 I = 0; I < Count; ++I)
		{
			Out += (char16_t)(uint8)Text[I];
		}
	}

	FString FromAscii(const char* Text)
	{
		std::u16string Out;
		while (*Text)
		{
			Out += (char16_t)(uint8)*Text++;
		}
		return FString(std::move(Out));
	}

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
// FString: comparison and search

bool FString::Equals(const FString& Other, ESearchCase::Type SearchCase) const
{
	return Data.size() == Other.Data.size() && RangeEquals(Data.data(), Other.Data.data(), Data.size(), SearchCase);
}

int32 FString::Compare(const FString& Other, ESearchCase::Type SearchCase) const
{
	return CompareRanges(Data, Other.Data, SearchCase);
}

int32 FString::Find(const FString& SubStr, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir, int32 StartPosition) const
{
	const int64 SubLen = SubStr.Len();
	const int64 Size = Len();
	if (SubLen == 0 || SubLen > Size)
	{
		return INDEX_NONE;
	}
	if (SearchDir == ESearchDir::FromStart)
	{
		const int64 First = StartPosition < 0 ? 0 : StartPosition;
		for (int64 I = First; I + SubLen <= Size; ++I)
		{
			if (RangeEquals(Data.data() + I, SubStr.Data.data(), (SIZE_T)SubLen, SearchCase))
			{
				return (int32)I;
			}
		}
		return INDEX_NONE;
	}
	// From the end, a match must end at or before StartPosition.
	const int64 EndLimit = (StartPosition == INDEX_NONE || StartPosition > Size) ? Size : StartPosition;
	for (int64 I = EndLimit - SubLen; I >= 0; --I)
	{
		if (RangeEquals(Data.data() + I, SubStr.Data.data(), (SIZE_T)SubLen, SearchCase))
		{
			return (int32)I;
		}
	}
	return INDEX_NONE;
}

bool FString::FindChar(TCHAR Char, int32& OutIndex) const
{
	const SIZE_T Pos = Data.find(Char);
	OutIndex = Pos == std::u16string::npos ? INDEX_NONE : (int32)Pos;
	return OutIndex != INDEX_NONE;
}

bool FString::FindLastChar(TCHAR Char, int32& OutIndex) const
{
	const SIZE_T Pos = Data.rfind(Char);
	OutIndex = Pos == std::u16string::npos ? INDEX_NONE : (int32)Pos;
	return OutIndex != INDEX_NONE;
}

bool FString::StartsWith(const FString& Prefix, ESearchCase::Type SearchCase) const
{
	return !Prefix.IsEmpty() && Prefix.Data.size() <= Data.size() && RangeEquals(Data.data(), Prefix.Data.data(), Prefix.Data.size(), SearchCase);
}

bool FString::EndsWith(const FString& Suffix, ESearchCase::Type SearchCase) const
{
	return !Suffix.IsEmpty() && Suffix.Data.size() <= Data.size() && RangeEquals(Data.data() + (Data.size() - Suffix.Data.size()), Suffix.Data.data(), Suffix.Data.size(), SearchCase);
}

bool FString::MatchesWildcard(const FString& Wildcard, ESearchCase::Type SearchCase) const
{
	// Greedy match with a single backtrack point: the last '*' seen absorbs one more character
	// each time the rest fails, which is enough because '*' matches any run.
	const std::u16string& Pattern = Wildcard.Data;
	SIZE_T S = 0;
	SIZE_T P = 0;
	SIZE_T StarP = std::u16string::npos;
	SIZE_T StarS = 0;
	while (S < Data.size())
	{
		if (P < Pattern.size() && Pattern[P] == u'*')
		{
			StarP = P++;
			StarS = S;
		}
		else if (P < Pattern.size() && (Pattern[P] == u'?' || CharsEqual(Pattern[P], Data[S], SearchCase)))
		{
			++P;
			++S;
		}
		else if (StarP != std::u16string::npos)
		{
			P = StarP + 1;
			S = ++StarS;
		}
		else
		{
			return false;
		}
	}
	while (P < Pattern.size() && Pattern[P] == u'*')
	{
		++P;
	}
	return P == Pattern.size();
}

// ---------------------------------------------------------------------------------------------
// FString: cutting

FString FString::Left(int32 Count) const
{
	return CutRange(Data, 0, Count);
}

FString FString::LeftChop(int32 Count) const
{
	return CutRange(Data, 0, (int64)Data.size() - (Count > 0 ? Count : 0));
}

FString FString::Right(int32 Count) const
{
	return CutRange(Data, (int64)Data.size() - (Count > 0 ? Count : 0), (int64)Data.size());
}

FString FString::RightChop(int32 Count) const
{
	return CutRange(Data, Count, (int64)Data.size());
}

FString FString::Mid(int32 Start, int32 Count) const
{
	if (Count <= 0)
	{
		return FString();
	}
	// The range [Start, Start + Count) clipped to the string, so a negative Start eats into Count.
	return CutRange(Data, Start, (int64)Start + Count);
}

bool FString::Split(const FString& InS, FString* LeftS, FString* RightS, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir) const
{
	const int32 Index = Find(InS, SearchCase, SearchDir);
	if (Index == INDEX_NONE)
	{
		return false;
	}
	// Copy first: the outputs may alias this string.
	FString LeftPart(std::u16string(Data, 0, (SIZE_T)Index));
	FString RightPart(std::u16string(Data, (SIZE_T)(Index + InS.Len())));
	if (LeftS)
	{
		*LeftS = std::move(LeftPart);
	}
	if (RightS)
	{
		*RightS = std::move(RightPart);
	}
	return true;
}

int32 FString::ParseIntoArray(TArray<FString>& OutArray, const TCHAR* Delim, bool bCullEmpty) const
{
	const std::u16string_view Delims[] = {Delim ? std::u16string_view(Delim) : std::u16string_view()};
	return ParseWithDelimiters(Data, OutArray, Delims, 1, bCullEmpty);
}

int32 FString::ParseIntoArrayLines(TArray<FString>& OutArray, bool bCullEmpty) const
{
	const std::u16string_view Delims[] = {u"\r\n", u"\r", u"\n"};
	return ParseWithDelimiters(Data, OutArray, Delims, 3, bCullEmpty);
}

int32 FString::ParseIntoArrayWS(TArray<FString>& OutArray, const TCHAR* ExtraDelim, bool bCullEmpty) const
{
	const std::u16string_view Delims[] = {u"\r\n", u" ", u"\t", u"\r", u"\n", ExtraDelim ? std::u16string_view(ExtraDelim) : std::u16string_view()};
	return ParseWithDelimiters(Data, OutArray, Delims, 6, bCullEmpty);
}

void FString::RemoveAt(int32 Index, int32 Count)
{
	if (Index < 0 || Index >= Len() || Count <= 0)
	{
		return;
	}
	Data.erase((SIZE_T)Index, (SIZE_T)Count);
}

void FString::InsertAt(int32 Index, const FString& Characters)
{
	const SIZE_T At = Index < 0 ? 0 : ((SIZE_T)Index > Data.size() ? Data.size() : (SIZE_T)Index);
	Data.insert(At, Characters.Data);
}

void FString::InsertAt(int32 Index, TCHAR Character)
{
	const SIZE_T At = Index < 0 ? 0 : ((SIZE_T)Index > Data.size() ? Data.size() : (SIZE_T)Index);
	Data.insert(At, 1, Character);
}

// ---------------------------------------------------------------------------------------------
// FString: transforming

FString FString::TrimStart() const
{
	SIZE_T First = 0;
	while (First < Data.size() && FChar::IsWhitespace(Data[First]))
	{
		++First;
	}
	return FString(std::u16string(Data, First));
}

FString FString::TrimEnd() const
{
	SIZE_T End = Data.size();
	while (End > 0 && FChar::IsWhitespace(Data[End - 1]))
	{
		--End;
	}
	return FString(std::u16string(Data, 0, End));
}

FString FString::TrimStartAndEnd() const
{
	return TrimStart().TrimEnd();
}

FString FString::TrimQuotes(bool* bQuotesRemoved) const
{
	return TrimChar(u'"', bQuotesRemoved);
}

FString FString::TrimChar(TCHAR Char, bool* bCharRemoved) const
{
	SIZE_T First = 0;
	SIZE_T End = Data.size();
	if (End > First && Data[First] == Char)
	{
		++First;
	}
	if (End > First && Data[End - 1] == Char)
	{
		--End;
	}
	if (bCharRemoved)
	{
		*bCharRemoved = First != 0 || End != Data.size();
	}
	return FString(std::u16string(Data, First, End - First));
}

FString FString::ToUpper() const
{
	std::u16string Out(Data);
	for (char16_t& C : Out)
	{
		C = FChar::ToUpper(C);
	}
	return FString(std::move(Out));
}

FString FString::ToLower() const
{
	std::u16string Out(Data);
	for (char16_t& C : Out)
	{
		C = FChar::ToLower(C);
	}
	return FString(std::move(Out));
}

FString FString::Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase) const
{
	FString Result = *this;
	Result.ReplaceInline(From, To, SearchCase);
	return Result;
}

int32 FString::ReplaceInline(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase)
{
	if (!From || !*From || Data.empty())
	{
		return 0;
	}
	const std::u16string_view FromView(From);
	const std::u16string_view ToView(To ? To : u"");
	std::u16string Out;
	int32 Count = 0;
	SIZE_T I = 0;
	while (I < Data.size())
	{
		if (I + FromView.size() <= Data.size() && RangeEquals(Data.data() + I, FromView.data(), FromView.size(), SearchCase))
		{
			Out += ToView;
			I += FromView.size();
			++Count;
		}
		else
		{
			Out += Data[I++];
		}
	}
	if (Count > 0)
	{
		Data = std::move(Out);
	}
	return Count;
}

FString FString::ReplaceCharWithEscapedChar() const
{
	std::u16string Out;
	Out.reserve(Data.size());
	for (const char16_t C : Data)
	{
		switch (C)
		{
			case u'\\':
				Out += u"\\\\";
				break;
			case u'\n':
				Out += u"\\n";
				break;
			case u'\r':
				Out += u"\\r";
				break;
			case u'\t':
				Out += u"\\t";
				break;
			case u'\'':
				Out += u"\\'";
				break;
			case u'"':
				Out += u"\\\"";
				break;
			default:
				Out += C;
				break;
		}
	}
	return FString(std::move(Out));
}

FString FString::ReplaceEscapedCharWithChar() const
{
	// One pass, so "\\n" (an escaped backslash then n) stays a backslash and an n.
	std::u16string Out;
	Out.reserve(Data.size());
	for (SIZE_T I = 0; I < Data.size(); ++I)
	{
		if (Data[I] == u'\\' && I + 1 < Data.size())
		{
			const char16_t Next = Data[I + 1];
			char16_t Unescaped = 0;
			switch (Next)
			{
				case u'\\':
					Unescaped = u'\\';
					break;
				case u'n':
					Unescaped = u'\n';
					break;
				case u'r':
					Unescaped = u'\r';
					break;
				case u't':
					Unescaped = u'\t';
					break;
				case u'\'':
					Unescaped = u'\'';
					break;
				case u'"':
					Unescaped = u'"';
					break;
				default:
					break;
			}
			if (Unescaped)
			{
				Out += Unescaped;
				++I;
				continue;
			}
		}
		Out += Data[I];
	}
	return FString(std::move(Out));
}

FString FString::ReplaceQuotesWithEscapedQuotes() const
{
	// A quote already escaped (after an odd run of backslashes) is left as it is.
	std::u16string Out;
	Out.reserve(Data.size());
	int32 Backslashes = 0;
	for (const char16_t C : Data)
	{
		if (C == u'"' && (Backslashes % 2) == 0)
		{
			Out += u'\\';
		}
		Backslashes = C == u'\\' ? Backslashes + 1 : 0;
		Out += C;
	}
	return FString(std::move(Out));
}

FString FString::Reverse() const
{
	std::u16string Out(Data.rbegin(), Data.rend());
	// Reversing units swaps each pair; put them back in order.
	for (SIZE_T I = 0; I + 1 < Out.size(); ++I)
	{
		if (FChar::IsLowSurrogate(Out[I]) && FChar::IsHighSurrogate(Out[I + 1]))
		{
			std::swap(Out[I], Out[I + 1]);
			++I;
		}
	}
	return FString(std::move(Out));
}

FString FString::LeftPad(int32 ChCount) const
{
	const int32 Pad = ChCount - Len();
	return Pad > 0 ? ChrN(Pad, u' ') + *this : *this;
}

FString FString::RightPad(int32 ChCount) const
{
	const int32 Pad = ChCount - Len();
	return Pad > 0 ? *this + ChrN(Pad, u' ') : *this;
}

bool FString::RemoveFromStart(const FString& Prefix, ESearchCase::Type SearchCase)
{
	if (!StartsWith(Prefix, SearchCase))
	{
		return false;
	}
	Data.erase(0, Prefix.Data.size());
	return true;
}

bool FString::RemoveFromEnd(const FString& Suffix, ESearchCase::Type SearchCase)
{
	if (!EndsWith(Suffix, SearchCase))
	{
		return false;
	}
	Data.erase(Data.size() - Suffix.Data.size());
	return true;
}

// ---------------------------------------------------------------------------------------------
// FString: appending, numbers, joining

FString& FString::AppendInt(int32 Value)
{
	Data += FromInt(Value).Data;
	return *this;
}

FString& FString::operator/=(const FString& Other)
{
	if (Other.IsEmpty())
	{
		return *this;
	}
	if (Data.empty())
	{
		Data = Other.Data;
		return *this;
	}
	// Exactly one separator at the joint, whatever each side brings.
	SIZE_T End = Data.size();
	while (End > 0 && IsPathSeparator(Data[End - 1]))
	{
		--End;
	}
	SIZE_T OtherStart = 0;
	while (OtherStart < Other.Data.size() && IsPathSeparator(Other.Data[OtherStart]))
	{
		++OtherStart;
	}
	Data.resize(End);
	Data += u'/';
	Data.append(Other.Data, OtherStart);
	return *this;
}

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

FString FString::Join(const TArray<FString>& Parts, const TCHAR* Separator)
{
	FString Result;
	bool bFirst = true;
	for (const FString& Part : Parts)
	{
		if (!bFirst)
		{
			Result += Separator;
		}
		Result += Part;
		bFirst = false;
	}
	return Result;
}

// ---------------------------------------------------------------------------------------------
// FString: formatting

namespace
{
	enum class ELengthModifier
	{
		None,
		Char,
		Short,
		Long,
		LongLong,
		Size,
		IntMax,
		PtrDiff,
		LongDouble
	};

	void AppendPadded(std::u16string& Out, std::u16string_view Text, int32 Width, bool bLeftJustify)
	{
		const int32 Pad = Width - (int32)Text.size();
		if (Pad > 0 && !bLeftJustify)
		{
			Out.append((SIZE_T)Pad, u' ');
		}
		Out += Text;
		if (Pad > 0 && bLeftJustify)
		{
			Out.append((SIZE_T)Pad, u' ');
		}
	}

	// Formats one numeric conversion through snprintf, with its flags, width and precision.
	template <typename T>
	void AppendNumber(std::u16string& Out, const std::string& FormatSpec, T Value)
	{
		char Stack[128];
		const int32 Needed = std::snprintf(Stack, sizeof(Stack), FormatSpec.c_str(), Value);
		if (Needed < 0)
		{
			return;
		}
		if (Needed < (int32)sizeof(Stack))
		{
			AppendAscii(Out, Stack, Needed);
			return;
		}
		std::string Heap((SIZE_T)Needed + 1, '\0');
		std::snprintf(Heap.data(), Heap.size(), FormatSpec.c_str(), Value);
		AppendAscii(Out, Heap.data(), Needed);
	}

	FString FormatV(const TCHAR* Format, va_list Args)
	{
		std::u16string Out;
		if (!Format)
		{
			return FString();
		}
		const TCHAR* P = Format;
		while (*P)
		{
			if (*P != u'%')
			{
				Out += *P++;
				continue;
			}
			const TCHAR* SpecStart = P++;
			if (*P == u'%')
			{
				Out += u'%';
				++P;
				continue;
			}

			std::string Flags;
			bool bLeftJustify = false;
			while (*P == u'-' || *P == u'+' || *P == u' ' || *P == u'#' || *P == u'0')
			{
				bLeftJustify = bLeftJustify || *P == u'-';
				Flags += (char)*P++;
			}
			int32 Width = -1;
			if (*P == u'*')
			{
				Width = va_arg(Args, int);
				if (Width < 0)
				{
					bLeftJustify = true;
					Flags += '-';
					Width = Width == INT_MIN ? INT_MAX : -Width;
				}
				++P;
			}
			else if (FChar::IsDigit(*P))
			{
				Width = 0;
				while (FChar::IsDigit(*P))
				{
					Width = Width < 100000 ? Width * 10 + (*P - u'0') : Width;
					++P;
				}
			}
			int32 Precision = -1;
			if (*P == u'.')
			{
				++P;
				Precision = 0;
				if (*P == u'*')
				{
					Precision = va_arg(Args, int);
					++P;
				}
				else
				{
					while (FChar::IsDigit(*P))
					{
						Precision = Precision < 100000 ? Precision * 10 + (*P - u'0') : Precision;
						++P;
					}
				}
			}
			ELengthModifier Length = ELengthModifier::None;
			std::string LengthText;
			if (*P == u'h')
			{
				++P;
				Length = ELengthModifier::Short;
				if (*P == u'h')
				{
					++P;
					Length = ELengthModifier::Char;
				}
			}
			else if (*P == u'l')
			{
				++P;
				Length = ELengthModifier::Long;
				LengthText = "l";
				if (*P == u'l')
				{
					++P;
					Length = ELengthModifier::LongLong;
					LengthText = "ll";
				}
			}
			else if (*P == u'z')
			{
				++P;
				Length = ELengthModifier::Size;
				LengthText = "z";
			}
			else if (*P == u'j')
			{
				++P;
				Length = ELengthModifier::IntMax;
				LengthText = "j";
			}
			else if (*P == u't')
			{
				++P;
				Length = ELengthModifier::PtrDiff;
				LengthText = "t";
			}
			else if (*P == u'L')
			{
				++P;
				Length = ELengthModifier::LongDouble;
				LengthText = "L";
			}
			else if (*P == u'I' && P[1] == u'6' && P[2] == u'4')
			{
				P += 3;
				Length = ELengthModifier::LongLong;
				LengthText = "ll";
			}

			const TCHAR Conversion = *P;
			if (Conversion == 0)
			{
				// A dangling specifier is shown as written.
				Out.append(SpecStart, P);
				break;
			}
			++P;

			std::string FormatSpec = "%" + Flags;
			if (Width >= 0)
			{
				FormatSpec += std::to_string(Width);
			}
			if (Precision >= 0)
			{
				FormatSpec += "." + std::to_string(Precision);
			}

			switch (Conversion)
			{
				case u'd':
				case u'i':
				{
					FormatSpec += LengthText + "d";
					switch (Length)
					{
						case ELengthModifier::Long:
							AppendNumber(Out, FormatSpec, va_arg(Args, long));
							break;
						case ELengthModifier::LongLong:
							AppendNumber(Out, FormatSpec, va_arg(Args, long long));
							break;
						case ELengthModifier::Size:
							AppendNumber(Out, FormatSpec, va_arg(Args, ssize_t));
							break;
						case ELengthModifier::IntMax:
							AppendNumber(Out, FormatSpec, va_arg(Args, intmax_t));
							break;
						case ELengthModifier::PtrDiff:
							AppendNumber(Out, FormatSpec, va_arg(Args, ptrdiff_t));
							break;
						case ELengthModifier::Char:
							AppendNumber(Out, FormatSpec, (int)(signed char)va_arg(Args, int));
							break;
						case ELengthModifier::Short:
							AppendNumber(Out, FormatSpec, (int)(short)va_arg(Args, int));
							break;
						default:
							AppendNumber(Out, FormatSpec, va_arg(Args, int));
							break;
					}
					break;
				}
				case u'u':
				case u'x':
				case u'X':
				case u'o':
				{
					FormatSpec += LengthText;
					FormatSpec += (char)Conversion;
					switch (Length)
					{
						case ELengthModifier::Long:
							AppendNumber(Out, FormatSpec, va_arg(Args, unsigned long));
							break;
						case ELengthModifier::LongLong:
							AppendNumber(Out, FormatSpec, va_arg(Args, unsigned long long));
							break;
						case ELengthModifier::Size:
							AppendNumber(Out, FormatSpec, va_arg(Args, size_t));
							break;
						case ELengthModifier::IntMax:
							AppendNumber(Out, FormatSpec, va_arg(Args, uintmax_t));
							break;
						case ELengthModifier::PtrDiff:
							AppendNumber(Out, FormatSpec, va_arg(Args, ptrdiff_t));
							break;
						case ELengthModifier::Char:
							AppendNumber(Out, FormatSpec, (unsigned)(unsigned char)va_arg(Args, unsigned));
							break;
						case ELengthModifier::Short:
							AppendNumber(Out, FormatSpec, (unsigned)(unsigned short)va_arg(Args, unsigned));
							break;
						default:
							AppendNumber(Out, FormatSpec, va_arg(Args, unsigned));
							break;
					}
					break;
				}
				case u'f':
				case u'F':
				case u'e':
				case u'E':
				case u'g':
				case u'G':
				case u'a':
				case u'A':
				{
					if (Length == ELengthModifier::LongDouble)
					{
						FormatSpec += "L";
						FormatSpec += (char)Conversion;
						AppendNumber(Out, FormatSpec, va_arg(Args, long double));
					}
					else
					{
						FormatSpec += (char)Conversion;
						AppendNumber(Out, FormatSpec, va_arg(Args, double));
					}
					break;
				}
				case u'p':
				{
					FormatSpec += "p";
					AppendNumber(Out, FormatSpec, va_arg(Args, void*));
					break;
				}
				case u'c':
				{
					const TCHAR Char = (TCHAR)va_arg(Args, int);
					AppendPadded(Out, std::u16string_view(&Char, 1), Width, bLeftJustify);
					break;
				}
				case u's':
				{
					const TCHAR* Str = va_arg(Args, const TCHAR*);
					std::u16string_view Text = Str ? std::u16string_view(Str) : std::u16string_view(u"(null)");
					if (Precision >= 0 && (SIZE_T)Precision < Text.size())
					{
						SIZE_T Cut = (SIZE_T)Precision;
						if (Cut > 0 && FChar::IsHighSurrogate(Text[Cut - 1]) && FChar::IsLowSurrogate(Text[Cut]))
						{
							--Cut;
						}
						Text = Text.substr(0, Cut);
					}
					AppendPadded(Out, Text, Width, bLeftJustify);
					break;
				}
				case u'n':
				{
					// Writing through a format is never wanted here; the argument is skipped.
					(void)va_arg(Args, void*);
					break;
				}
				default:
					// Unknown conversion: keep the text so the mistake is visible.
					Out.append(SpecStart, P);
					break;
			}
		}
		return FString(std::move(Out));
	}
}

FString FString::Printf(const TCHAR* Format, ...)
{
	va_list Args;
	va_start(Args, Format);
	FString Result = FormatV(Format, Args);
	va_end(Args);
	return Result;
}

FString FString::PrintfUnchecked(const TCHAR* Format, ...)
{
	va_list Args;
	va_start(Args, Format);
	FString Result = FormatV(Format, Args);
	va_end(Args);
	return Result;
}

FString FString::Format(const TCHAR* Format, const TArray<FString>& OrderedArgs)
{
	// "{N}" takes argument N verbatim; the inserted text is never scanned again.
	std::u16string Out;
	if (!Format)
	{
		return FString();
	}
	const std::u16string_view Text(Format);
	SIZE_T I = 0;
	while (I < Text.size())
	{
		if (Text[I] == u'{')
		{
			SIZE_T J = I + 1;
			int64 Index = 0;
			while (J < Text.size() && FChar::IsDigit(Text[J]) && Index < 1000000)
			{
				Index = Index * 10 + (Text[J] - u'0');
				++J;
			}
			if (J > I + 1 && J < Text.size() && Text[J] == u'}' && Index < OrderedArgs.Num())
			{
				Out += OrderedArgs[(int32)Index].GetStd();
				I = J + 1;
				continue;
			}
		}
		Out += Text[I++];
	}
	return FString(std::move(Out));
}

const char* FString::Utf8() const
{
	thread_local std::string Buffer;
	Buffer = StringConv::Utf16ToUtf8(Data);
	return Buffer.c_str();
}

// ---------------------------------------------------------------------------------------------
// Hashing and lexical conversion

uint32 GetTypeHash(const FString& S)
{
	// FNV-1a over case-folded units, so strings equal under operator== hash alike.
	uint32 Hash = 2166136261u;
	for (const char16_t C : S.GetStd())
	{
		// Keys are nearly always ASCII; folding those here keeps map lookups free of a call per unit.
		const uint16 Folded = C < 0x80 ? (uint16)((C >= u'A' && C <= u'Z') ? C + 32 : C) : (uint16)FChar::ToLower(C);
		Hash = (Hash ^ (Folded & 0xFF)) * 16777619u;
		Hash = (Hash ^ (Folded >> 8)) * 16777619u;
	}
	return Hash;
}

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
// FCString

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

int32 FCString::Strlen(const TCHAR* Str)
{
	return Str ? (int32)std::u16string_view(Str).size() : 0;
}

int32 FCString::Strcmp(const TCHAR* A, const TCHAR* B)
{
	return CompareRanges(A ? A : u"", B ? B : u"", ESearchCase::CaseSensitive);
}

int32 FCString::Stricmp(const TCHAR* A, const TCHAR* B)
{
	return CompareRanges(A ? A : u"", B ? B : u"", ESearchCase::IgnoreCase);
}

int32 FCString::Strnicmp(const TCHAR* A, const TCHAR* B, int32 Count)
{
	if (Count <= 0)
	{
		return 0;
	}
	std::u16string_view ViewA(A ? A : u"");
	std::u16string_view ViewB(B ? B : u"");
	return CompareRanges(ViewA.substr(0, (SIZE_T)Count), ViewB.substr(0, (SIZE_T)Count), ESearchCase::IgnoreCase);
}

const TCHAR* FCString::Strifind(const TCHAR* Str, const TCHAR* Find)
{
	if (!Str || !Find)
	{
		return nullptr;
	}
	const SIZE_T FindLen = std::u16string_view(Find).size();
	if (FindLen == 0)
	{
		return Str;
	}
	for (const TCHAR* P = Str; *P; ++P)
	{
		SIZE_T K = 0;
		while (K < FindLen && P[K] && CharsEqual(P[K], Find[K], ESearchCase::IgnoreCase))
		{
			++K;
		}
		if (K == FindLen)
		{
			return P;
		}
	}
	return nullptr;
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
