#pragma once

#include "Containers/Array.h"
#include "Containers/StringConv.h"
#include "CoreTypes.h"
#include "Templates/TypeHash.h"

#include <string>
#include <string_view>
#include <type_traits>

// The engine's string: UTF-16 code units. Lengths, indices and cuts count code units; cuts never
// split a surrogate pair: a pair that a cut would split is left out of the result (the end of the
// cut moves left, its start moves right), so a result never exceeds the length asked for. Equality
// and hashing ignore case, as in the engine; Equals and Compare take the case rule explicitly.
// Case folding covers ASCII, Latin-1 and Latin Extended-A (ä/Ä, é/É, ç/Ç, ñ/Ñ, œ/Œ; ß has none).
class FString
{
public:
	typedef TCHAR ElementType;

	FString() = default;
	FString(const TCHAR* In)
		: Data(In ? In : u"") {}
	FString(int32 Len, const TCHAR* In)
		: Data(In ? std::u16string(In, Len > 0 ? (SIZE_T)Len : 0) : std::u16string()) {}
	explicit FString(const char* Utf8)
		: Data(StringConv::Utf8ToUtf16(Utf8 ? Utf8 : "")) {}
	explicit FString(const std::string& Utf8)
		: Data(StringConv::Utf8ToUtf16(Utf8)) {}
	explicit FString(std::u16string In)
		: Data(std::move(In)) {}
	explicit FString(std::u16string_view In)
		: Data(In) {}

	// Access
	FORCEINLINE int32 Len() const { return (int32)Data.size(); }
	FORCEINLINE bool IsEmpty() const { return Data.empty(); }
	FORCEINLINE const TCHAR* operator*() const { return Data.c_str(); }
	FORCEINLINE TCHAR& operator[](int32 Index) { return Data[(SIZE_T)Index]; }
	FORCEINLINE const TCHAR& operator[](int32 Index) const { return Data[(SIZE_T)Index]; }
	FORCEINLINE bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Len(); }
	const std::u16string& GetStd() const { return Data; }
	std::u16string& GetStd() { return Data; }
	std::u16string_view View() const { return Data; }
	std::string ToUtf8() const { return StringConv::Utf16ToUtf8(Data); }
	TArray<TCHAR>& GetCharArray() = delete;

	void Empty(int32 Slack = 0)
	{
		Data.clear();
		if (Slack > 0)
		{
			Data.reserve((SIZE_T)Slack);
		}
	}
	void Reset(int32 Slack = 0) { Empty(Slack); }
	void Reserve(int32 Count) { Data.reserve((SIZE_T)(Count > 0 ? Count : 0)); }
	void Shrink() { Data.shrink_to_fit(); }

	// Appending
	FString& operator+=(const FString& Other)
	{
		Data += Other.Data;
		return *this;
	}
	FString& operator+=(const TCHAR* Other)
	{
		if (Other)
		{
			Data += Other;
		}
		return *this;
	}
	FString& operator+=(TCHAR Char)
	{
		Data += Char;
		return *this;
	}
	FString& AppendChar(TCHAR Char)
	{
		Data += Char;
		return *this;
	}
	FString& Append(const FString& Other)
	{
		Data += Other.Data;
		return *this;
	}
	FString& Append(const TCHAR* Other, int32 Count)
	{
		if (Other && Count > 0)
		{
			Data.append(Other, (SIZE_T)Count);
		}
		return *this;
	}
	FString& AppendInt(int32 Value);
	FString& operator/=(const FString& Other); // path join with one separator
	friend FString operator/(const FString& A, const FString& B)
	{
		FString Result = A;
		Result /= B;
		return Result;
	}
	friend FString operator+(const FString& A, const FString& B)
	{
		FString Result;
		Result.Data.reserve(A.Data.size() + B.Data.size());
		Result.Data = A.Data;
		Result.Data += B.Data;
		return Result;
	}
	friend FString operator+(FString&& A, const FString& B)
	{
		A.Data += B.Data;
		return std::move(A);
	}
	friend FString operator+(const FString& A, const TCHAR* B) { return A + FString(B); }
	friend FString operator+(FString&& A, const TCHAR* B)
	{
		A += B;
		return std::move(A);
	}
	friend FString operator+(const TCHAR* A, const FString& B) { return FString(A) + B; }
	friend FString operator+(const FString& A, TCHAR B)
	{
		FString Result = A;
		Result.Data += B;
		return Result;
	}
	friend FString operator+(FString&& A, TCHAR B)
	{
		A.Data += B;
		return std::move(A);
	}

	// Comparison
	bool Equals(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;
	int32 Compare(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;
	friend bool operator==(const FString& A, const FString& B) { return A.Equals(B, ESearchCase::IgnoreCase); }
	friend bool operator!=(const FString& A, const FString& B) { return !A.Equals(B, ESearchCase::IgnoreCase); }
	friend bool operator==(const FString& A, const TCHAR* B) { return A.Equals(FString(B), ESearchCase::IgnoreCase); }
	friend bool operator!=(const FString& A, const TCHAR* B) { return !(A == B); }
	friend bool operator<(const FString& A, const FString& B) { return A.Compare(B, ESearchCase::IgnoreCase) < 0; }
	friend bool operator>(const FString& A, const FString& B) { return A.Compare(B, ESearchCase::IgnoreCase) > 0; }
	friend bool operator<=(const FString& A, const FString& B) { return A.Compare(B, ESearchCase::IgnoreCase) <= 0; }
	friend bool operator>=(const FString& A, const FString& B) { return A.Compare(B, ESearchCase::IgnoreCase) >= 0; }

	// Searching. An empty SubStr is never found. FromStart looks from StartPosition on; FromEnd
	// finds the last match that ends at or before StartPosition (INDEX_NONE: the whole string).
	int32 Find(const FString& SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase, ESearchDir::Type SearchDir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const;
	int32 Find(const TCHAR* SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase, ESearchDir::Type SearchDir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const
	{
		return Find(FString(SubStr), SearchCase, SearchDir, StartPosition);
	}
	bool Contains(const FString& SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase, ESearchDir::Type SearchDir = ESearchDir::FromStart) const
	{
		return Find(SubStr, SearchCase, SearchDir) != INDEX_NONE;
	}
	bool Contains(const TCHAR* SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase, ESearchDir::Type SearchDir = ESearchDir::FromStart) const
	{
		return Find(FString(SubStr), SearchCase, SearchDir) != INDEX_NONE;
	}
	bool FindChar(TCHAR Char, int32& OutIndex) const;
	bool FindLastChar(TCHAR Char, int32& OutIndex) const;
	// An empty prefix or suffix does not count as a match.
	bool StartsWith(const FString& Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	bool EndsWith(const FString& Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	bool StartsWith(const TCHAR* Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const { return StartsWith(FString(Prefix), SearchCase); }
	bool EndsWith(const TCHAR* Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const { return EndsWith(FString(Suffix), SearchCase); }
	// '*' matches any run of units, '?' exactly one.
	bool MatchesWildcard(const FString& Wildcard, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;

	// Cutting (surrogate-safe). Counts are clamped to the string; Mid takes the range
	// [Start, Start + Count) clipped to the string, so a negative Start shortens the result.
	FString Left(int32 Count) const;
	FString LeftChop(int32 Count) const;
	FString Right(int32 Count) const;
	FString RightChop(int32 Count) const;
	FString Mid(int32 Start, int32 Count = 0x7fffffff) const;
	void LeftInline(int32 Count) { *this = Left(Count); }
	void LeftChopInline(int32 Count) { *this = LeftChop(Count); }
	void RightInline(int32 Count) { *this = Right(Count); }
	void RightChopInline(int32 Count) { *this = RightChop(Count); }
	void MidInline(int32 Start, int32 Count = 0x7fffffff) { *this = Mid(Start, Count); }
	bool Split(const FString& InS, FString* LeftS, FString* RightS, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase, ESearchDir::Type SearchDir = ESearchDir::FromStart) const;
	// Splits on the whole Delim (case-sensitive); keeps empty parts when bCullEmpty is false (the
	// engine's default culls them). An empty string gives no parts; an empty Delim gives the
	// string as one part. OutArray is replaced. Lines split on \r\n, \r and \n alike.
	int32 ParseIntoArray(TArray<FString>& OutArray, const TCHAR* Delim, bool bCullEmpty = true) const;
	int32 ParseIntoArrayLines(TArray<FString>& OutArray, bool bCullEmpty = true) const;
	int32 ParseIntoArrayWS(TArray<FString>& OutArray, const TCHAR* ExtraDelim = nullptr, bool bCullEmpty = true) const;
	void RemoveAt(int32 Index, int32 Count = 1);
	void InsertAt(int32 Index, const FString& Characters);
	void InsertAt(int32 Index, TCHAR Character);

	// Transforming
	FString TrimStart() const;
	FString TrimEnd() const;
	FString TrimStartAndEnd() const;
	void TrimStartInline() { *this = TrimStart(); }
	void TrimEndInline() { *this = TrimEnd(); }
	void TrimStartAndEndInline() { *this = TrimStartAndEnd(); }
	FString TrimQuotes(bool* bQuotesRemoved = nullptr) const;
	FString TrimChar(TCHAR Char, bool* bCharRemoved = nullptr) const;
	FString ToUpper() const;
	FString ToLower() const;
	void ToUpperInline() { *this = ToUpper(); }
	void ToLowerInline() { *this = ToLower(); }
	FString Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	int32 ReplaceInline(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	FString ReplaceCharWithEscapedChar() const;
	FString ReplaceEscapedCharWithChar() const;
	FString ReplaceQuotesWithEscapedQuotes() const;
	FString Reverse() const;
	FString LeftPad(int32 ChCount) const;
	FString RightPad(int32 ChCount) const;
	bool RemoveFromStart(const FString& Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	bool RemoveFromEnd(const FString& Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	bool RemoveFromStart(const TCHAR* Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) { return RemoveFromStart(FString(Prefix), SearchCase); }
	bool RemoveFromEnd(const TCHAR* Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) { return RemoveFromEnd(FString(Suffix), SearchCase); }

	// Numbers. IsNumeric: optional leading + or -, ASCII digits (at least one), at most one '.',
	// nothing else (no spaces, no exponent).
	bool IsNumeric() const;
	static FString FromInt(int32 Num);
	// As the engine prints floats: six decimals, trailing zeros dropped down to
	// InMinFractionalDigits (1.0 -> "1.0", 0.8f -> "0.8", 1/3 -> "0.333333"). A value that rounds to
	// zero prints without a minus sign; infinities and NaN print as "inf", "-inf" and "nan".
	static FString SanitizeFloat(double InFloat, int32 InMinFractionalDigits = 1);
	static FString Chr(TCHAR Ch) { return FString(std::u16string(1, Ch)); }
	static FString ChrN(int32 NumCharacters, TCHAR Char) { return FString(std::u16string((SIZE_T)(NumCharacters > 0 ? NumCharacters : 0), Char)); }
	static FString Join(const TArray<FString>& Parts, const TCHAR* Separator);

	// The engine's printf: %s takes a const TCHAR* (pass *MyString, never an FString), %c a TCHAR,
	// %d %i %u %x %X %o %f %e %g %p with flags, width, precision (and *), and hh/h/l/ll/z/j/t/L
	// length modifiers; %% is a percent sign. An unknown specifier is copied as written; %n writes
	// nothing. Format replaces {N} with OrderedArgs[N] verbatim.
	static FString Printf(const TCHAR* Format, ...);
	// Calls with arguments come here first, so an object or a narrow string passed where a TCHAR
	// pointer belongs fails to compile instead of being read as garbage.
	template <typename... ArgTypes>
	static FString Printf(const TCHAR* Format, ArgTypes... Args)
	{
		static_assert(((std::is_arithmetic_v<ArgTypes> || std::is_enum_v<ArgTypes> || std::is_pointer_v<ArgTypes> || std::is_null_pointer_v<ArgTypes>)&&...),
					  "FString::Printf takes numbers and pointers only: pass *MyString (a const TCHAR*) for %s");
		static_assert((!std::is_same_v<std::remove_cv_t<std::remove_pointer_t<ArgTypes>>, char> && ...),
					  "FString::Printf reads %s as const TCHAR*: convert narrow text with UTF8_TO_TCHAR");
		return PrintfUnchecked(Format, Args...);
	}
	static FString PrintfUnchecked(const TCHAR* Format, ...);
	static FString Format(const TCHAR* Format, const TArray<FString>& OrderedArgs);

	// Console/UTF-8 view for logs and the file system.
	const char* Utf8() const; // valid until the next call on this thread

private:
	std::u16string Data;
};

uint32 GetTypeHash(const FString& S);

FORCEINLINE FString LexToString(const FString& S)
{
	return S;
}
FString LexToString(int32 Value);
FString LexToString(int64 Value);
FString LexToString(uint32 Value);
FString LexToString(uint64 Value);
FString LexToString(float Value);
FString LexToString(double Value);
FString LexToString(bool Value);
// Without this a string literal would pick the bool overload and print "true".
FORCEINLINE FString LexToString(const TCHAR* Value)
{
	return FString(Value);
}

// Character classes for TCHAR.
struct FChar
{
	static bool IsWhitespace(TCHAR C) { return C == u' ' || C == u'\t' || C == u'\n' || C == u'\r' || C == u'\v' || C == u'\f' || C == 0x00A0 || C == 0x3000 || C == 0x2028 || C == 0x2029; }
	static bool IsDigit(TCHAR C) { return C >= u'0' && C <= u'9'; }
	static bool IsAlpha(TCHAR C) { return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z'); }
	static bool IsAlnum(TCHAR C) { return IsAlpha(C) || IsDigit(C); }
	static bool IsUpper(TCHAR C);
	static bool IsLower(TCHAR C);
	static bool IsHexDigit(TCHAR C) { return IsDigit(C) || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F'); }
	static bool IsPunct(TCHAR C);
	static TCHAR ToUpper(TCHAR C);
	static TCHAR ToLower(TCHAR C);
	static bool IsHighSurrogate(TCHAR C) { return C >= 0xD800 && C <= 0xDBFF; }
	static bool IsLowSurrogate(TCHAR C) { return C >= 0xDC00 && C <= 0xDFFF; }
};

// Number parsing that saturates at the type's range instead of overflowing; junk reads as 0.
// Leading whitespace and a sign are accepted and parsing stops at the first other character.
// Atod reads the C locale's format whatever the process locale; a value beyond the double range
// saturates at DBL_MAX, one below it reads as 0, and "inf"/"nan" read as themselves.
struct FCString
{
	static int32 Atoi(const TCHAR* Str);
	static int64 Atoi64(const TCHAR* Str);
	static float Atof(const TCHAR* Str);
	static double Atod(const TCHAR* Str);
	static uint64 Strtoui64(const TCHAR* Str, TCHAR** End, int32 Base);
	static int32 Strlen(const TCHAR* Str);
	static int32 Strcmp(const TCHAR* A, const TCHAR* B);
	static int32 Stricmp(const TCHAR* A, const TCHAR* B);
	static int32 Strnicmp(const TCHAR* A, const TCHAR* B, int32 Count);
	static const TCHAR* Strifind(const TCHAR* Str, const TCHAR* Find);
	static bool IsNumeric(const TCHAR* Str);
};
typedef FCString FCStringWide;

// Lexical conversion in the engine's style. bool reads true/yes/on and false/no/off in any case,
// otherwise a non-zero number; uint8 clamps to 0..255.
void LexFromString(int32& Out, const TCHAR* Str);
void LexFromString(int64& Out, const TCHAR* Str);
void LexFromString(uint32& Out, const TCHAR* Str);
void LexFromString(uint64& Out, const TCHAR* Str);
void LexFromString(uint8& Out, const TCHAR* Str);
void LexFromString(float& Out, const TCHAR* Str);
void LexFromString(double& Out, const TCHAR* Str);
void LexFromString(bool& Out, const TCHAR* Str);
void LexFromString(FString& Out, const TCHAR* Str);
