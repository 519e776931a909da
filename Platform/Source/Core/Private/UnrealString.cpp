// FString's characters, comparison and search: case mapping of FChar, equality and ordering with
// or without case, finding substrings and characters, wildcards, the C-string comparisons of
// FCString and the hash that agrees with case-blind equality. Cutting and editing live in
// UnrealStringEdit.cpp, formatting in UnrealStringFormat.cpp, numbers in UnrealStringNumbers.cpp.
#include "Containers/UnrealString.h"

#include "UnrealStringInternal.h"

using namespace UnrealStringInternal;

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
// FCString: comparison and search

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

// ---------------------------------------------------------------------------------------------
// Hashing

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
