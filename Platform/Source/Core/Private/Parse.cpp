/*
 * Picks switches, key=value settings, tokens, lines and commands out of null-terminated text. For
 * settings, FindValueStart finds the place, the FString overload of Value cuts the text out, and
 * the typed overloads convert that text and write their output only on success. Token, Line and
 * Command instead advance the caller's pointer, so repeated calls walk through the text. Letter
 * case is ignored when names are matched.
 */
#include "Misc/Parse.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace
{
	int32 Length(const TCHAR* Str)
	{
		int32 Count = 0;
		while (Str[Count])
		{
			++Count;
		}
		return Count;
	}

	// Compares Count characters ignoring case; false if Str ends first.
	bool StartsWithNoCase(const TCHAR* Str, const TCHAR* Prefix, int32 Count)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			// Stopping at the end of Str means that after a match Str[Count] can still be read,
			// which Param and Command rely on to look at the next character.
			if (!Str[Index] || FChar::ToLower(Str[Index]) != FChar::ToLower(Prefix[Index]))
			{
				return false;
			}
		}
		return true;
	}

	// Underscore and dot count as part of a word, so "Foo=" is not found inside "r.Foo=", while
	// "-Foo=" and "?Foo=" do match.
	bool IsWordChar(TCHAR C)
	{
		return FChar::IsAlnum(C) || C == u'_' || C == u'.';
	}

	// Where the value after Match begins: Match must start a word and lie outside quotes.
	const TCHAR* FindValueStart(const TCHAR* Stream, const TCHAR* Match)
	{
		if (!Stream || !Match || !*Match)
		{
			return nullptr;
		}
		const int32 MatchLength = Length(Match);
		bool bInQuotes = false;
		for (const TCHAR* P = Stream; *P; ++P)
		{
			if (*P == u'"')
			{
				bInQuotes = !bInQuotes;
				continue;
			}
			if (!bInQuotes && (P == Stream || !IsWordChar(P[-1])) && StartsWithNoCase(P, Match, MatchLength))
			{
				// Match has to bring its own '=': "Port=" in "-Port=7777" leaves the pointer at
				// "7777".
				return P + MatchLength;
			}
		}
		return nullptr;
	}

	bool ParseInteger(const FString& Text, int64 Min, int64 Max, int64& Out)
	{
		const std::u16string& S = Text.GetStd();
		size_t Index = 0;
		bool bNegative = false;
		if (Index < S.size() && (S[Index] == u'-' || S[Index] == u'+'))
		{
			bNegative = S[Index] == u'-';
			++Index;
		}
		if (Index == S.size())
		{
			return false;
		}
		// Magnitudes beyond the range saturate rather than wrap.
		const uint64 Limit = bNegative ? (Min == 0 ? 0 : (uint64)(-(Min + 1)) + 1) : (uint64)Max;
		uint64 Magnitude = 0;
		bool bSaturated = false;
		for (; Index < S.size(); ++Index)
		{
			if (!FChar::IsDigit(S[Index]))
			{
				return false;
			}
			const uint64 Digit = (uint64)(S[Index] - u'0');
			// Tests Magnitude * 10 + Digit > Limit without overflowing. For int32, 214748364
			// followed by 7 fits, but followed by 8 it exceeds (2147483647 - 8) / 10 = 214748363
			// and saturates. Digit > Limit comes first because the subtraction is unsigned; it
			// matters when Limit is 0, as for "-5" read as uint32, which gives 0.
			if (bSaturated || Digit > Limit || Magnitude > (Limit - Digit) / 10)
			{
				bSaturated = true;
				// Keeps scanning after saturation so that a stray letter further on still makes
				// the text invalid.
				continue;
			}
			Magnitude = Magnitude * 10 + Digit;
		}
		if (bSaturated)
		{
			Out = bNegative ? Min : Max;
		}
		else
		{
			// Negates one less than the magnitude and then subtracts 1, because the magnitude of
			// the lowest int64 does not fit in a positive int64.
			Out = bNegative ? (Magnitude == 0 ? 0 : -(int64)(Magnitude - 1) - 1) : (int64)Magnitude;
		}
		return true;
	}

	bool ParseReal(const FString& Text, double& Out)
	{
		std::string Utf8 = Text.ToUtf8();
		if (!Utf8.empty() && (Utf8.back() == 'f' || Utf8.back() == 'F'))
		{
			Utf8.pop_back();
		}
		// strtod would skip leading white space, so it is refused here.
		if (Utf8.empty() || std::isspace((unsigned char)Utf8[0]))
		{
			return false;
		}
		char* End = nullptr;
		errno = 0;
		const double Value = std::strtod(Utf8.c_str(), &End);
		// The whole text must be consumed, so "1.5x" fails; a number too large for a double comes
		// back infinite and fails too.
		if (End != Utf8.c_str() + Utf8.size() || !std::isfinite(Value))
		{
			return false;
		}
		Out = Value;
		return true;
	}

	bool ParseBoolText(const FString& Text, bool& Out)
	{
		static const TCHAR* const TrueWords[] = {TEXT("true"), TEXT("1"), TEXT("yes"), TEXT("on")};
		static const TCHAR* const FalseWords[] = {TEXT("false"), TEXT("0"), TEXT("no"), TEXT("off")};
		for (const TCHAR* Word : TrueWords)
		{
			if (Text.Equals(FString(Word), ESearchCase::IgnoreCase))
			{
				Out = true;
				return true;
			}
		}
		for (const TCHAR* Word : FalseWords)
		{
			if (Text.Equals(FString(Word), ESearchCase::IgnoreCase))
			{
				Out = false;
				return true;
			}
		}
		return false;
	}

	template <typename IntType>
	bool ValueInteger(const TCHAR* Stream, const TCHAR* Match, IntType& Out)
	{
		FString Text;
		int64 Parsed = 0;
		if (!FParse::Value(Stream, Match, Text) || !ParseInteger(Text, (int64)std::numeric_limits<IntType>::min(), (int64)std::numeric_limits<IntType>::max(), Parsed))
		{
			return false;
		}
		Out = (IntType)Parsed;
		return true;
	}
}

bool FParse::Param(const TCHAR* Stream, const TCHAR* Param)
{
	if (!Stream || !Param || !*Param)
	{
		return false;
	}
	const int32 ParamLength = Length(Param);
	bool bInQuotes = false;
	for (const TCHAR* P = Stream; *P; ++P)
	{
		if (*P == u'"')
		{
			bInQuotes = !bInQuotes;
			continue;
		}
		if (bInQuotes || (*P != u'-' && *P != u'/') || (P != Stream && !FChar::IsWhitespace(P[-1])))
		{
			continue;
		}
		if (StartsWithNoCase(P + 1, Param, ParamLength))
		{
			const TCHAR After = P[1 + ParamLength];
			// The switch must end here, so "log" matches "-log" but neither "-logfile" nor
			// "-log=1". The scan goes on, as a later switch may still match.
			if (After == 0 || FChar::IsWhitespace(After))
			{
				return true;
			}
		}
	}
	return false;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, FString& Value, bool bShouldStopOnSeparator)
{
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (!Start)
	{
		return false;
	}
	std::u16string Result;
	// A quoted value may hold spaces and commas and runs to the closing quote or the end of the
	// text. An empty value still counts as found.
	if (*Start == u'"')
	{
		const TCHAR* P = Start + 1;
		while (*P && *P != u'"')
		{
			Result += *P++;
		}
	}
	else
	{
		const TCHAR* P = Start;
		while (*P && !FChar::IsWhitespace(*P) && !(bShouldStopOnSeparator && *P == u','))
		{
			Result += *P++;
		}
	}
	Value = FString(std::move(Result));
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int32& Value)
{
	return ValueInteger(Stream, Match, Value);
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, uint32& Value)
{
	return ValueInteger(Stream, Match, Value);
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int64& Value)
{
	return ValueInteger(Stream, Match, Value);
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, double& Value)
{
	FString Text;
	double Parsed = 0.0;
	if (!FParse::Value(Stream, Match, Text) || !ParseReal(Text, Parsed))
	{
		return false;
	}
	Value = Parsed;
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, float& Value)
{
	double Parsed = 0.0;
	// Checked before the cast, since converting a double outside the float range is undefined.
	if (!FParse::Value(Stream, Match, Parsed) || std::fabs(Parsed) > (double)std::numeric_limits<float>::max())
	{
		return false;
	}
	Value = (float)Parsed;
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, FName& Name)
{
	FString Text;
	if (!FParse::Value(Stream, Match, Text))
	{
		return false;
	}
	Name = FName(Text);
	return true;
}

bool FParse::Bool(const TCHAR* Stream, const TCHAR* Match, bool& OnOff)
{
	FString Text;
	bool Parsed = false;
	if (!FParse::Value(Stream, Match, Text) || !ParseBoolText(Text, Parsed))
	{
		return false;
	}
	OnOff = Parsed;
	return true;
}

bool FParse::Token(const TCHAR*& Str, FString& Arg, bool UseEscape)
{
	if (!Str)
	{
		return false;
	}
	while (*Str && FChar::IsWhitespace(*Str))
	{
		++Str;
	}
	if (!*Str)
	{
		return false;
	}
	std::u16string Result;
	// Quotes may open in the middle of a token and are dropped: -Name="My Game" yields -Name=My
	// Game as one token. A token of just two quotes yields an empty Arg and true.
	while (*Str && !FChar::IsWhitespace(*Str))
	{
		if (*Str != u'"')
		{
			Result += *Str++;
			continue;
		}
		++Str;
		while (*Str && *Str != u'"')
		{
			if (UseEscape && Str[0] == u'\\' && Str[1] == u'"')
			{
				Result += u'"';
				Str += 2;
				continue;
			}
			Result += *Str++;
		}
		if (*Str == u'"')
		{
			++Str;
		}
	}
	Arg = FString(std::move(Result));
	return true;
}

FString FParse::Token(const TCHAR*& Str, bool UseEscape)
{
	FString Result;
	// The result is ignored, so the end of the text and an empty quoted token both return an empty
	// string; the bool overload tells them apart.
	Token(Str, Result, UseEscape);
	return Result;
}

bool FParse::Line(const TCHAR** Stream, FString& Result, bool bExact)
{
	if (!Stream || !*Stream || !**Stream)
	{
		return false;
	}
	std::u16string Text;
	bool bInQuotes = false;
	bool bInComment = false;
	bool bEndedAtBar = false;
	const TCHAR*& P = *Stream;
	while (*P && *P != u'\n' && *P != u'\r')
	{
		// Unless bExact is set, a bar ends the line and "//" hides the rest of it, except inside
		// quotes. "a|b // c" gives "a" on one call and "b " on the next.
		if (!bExact && !bInComment)
		{
			if (*P == u'"')
			{
				bInQuotes = !bInQuotes;
			}
			else if (!bInQuotes && *P == u'|')
			{
				bEndedAtBar = true;
				break;
			}
			else if (!bInQuotes && P[0] == u'/' && P[1] == u'/')
			{
				bInComment = true;
			}
		}
		if (!bInComment)
		{
			Text += *P;
		}
		++P;
	}
	if (bEndedAtBar)
	{
		++P;
	}
	else if (*P == u'\r')
	{
		++P;
		if (*P == u'\n')
		{
			++P;
		}
	}
	else if (*P == u'\n')
	{
		++P;
	}
	Result = FString(std::move(Text));
	return true;
}

bool FParse::Command(const TCHAR** Stream, const TCHAR* Match, bool bParseMightTriggerExecution)
{
	if (!Stream || !*Stream || !Match || !*Match)
	{
		return false;
	}
	const TCHAR* P = *Stream;
	while (*P && FChar::IsWhitespace(*P))
	{
		++P;
	}
	const int32 MatchLength = Length(Match);
	// The command must end at a word boundary, so "Open" does not accept "OpenMap". The caller's
	// pointer moves only on a match, and then to the first argument.
	if (!StartsWithNoCase(P, Match, MatchLength) || IsWordChar(P[MatchLength]))
	{
		return false;
	}
	P += MatchLength;
	while (*P && FChar::IsWhitespace(*P))
	{
		++P;
	}
	*Stream = P;
	return true;
}
