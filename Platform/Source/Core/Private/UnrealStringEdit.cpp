// FString's editing: cutting by position (never through a surrogate pair), splitting into
// parts, trimming, case changes, replacing and escaping, padding, and joining paths and lists.
#include "Containers/UnrealString.h"

#include "UnrealStringInternal.h"

using namespace UnrealStringInternal;

namespace
{
	// A cut at Index would separate a surrogate pair.
	FORCEINLINE bool SplitsPair(const std::u16string& Data, SIZE_T Index)
	{
		// The bounds come first: both ends of the string are valid cuts and have no unit on one
		// side to read.
		return Index > 0 && Index < Data.size() && FChar::IsHighSurrogate(Data[Index - 1]) && FChar::IsLowSurrogate(Data[Index]);
	}

	// Cuts leave out a pair they would split, so a result never exceeds the length asked for.
	FString CutRange(const std::u16string& Data, int64 Start, int64 End)
	{
		const int64 Size = (int64)Data.size();
		// Callers may pass positions outside the string, such as a length minus a larger count.
		// Both ends are clamped to it, and End never falls before Start.
		Start = Start < 0 ? 0 : (Start > Size ? Size : Start);
		End = End < Start ? Start : (End > Size ? Size : End);
		if (SplitsPair(Data, (SIZE_T)Start))
		{
			// Start moves forward and End moves back, so a split pair is dropped whole. Left(2) of
			// 'a' followed by a pair gives just "a".
			++Start;
		}
		if (End > Start && SplitsPair(Data, (SIZE_T)End))
		{
			--End;
		}
		// Moving Start past a pair can carry it beyond End, as for an empty range in the middle of
		// a pair.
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
		// An empty string has no parts at all, even when empty parts are kept.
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
				// Empty delimiters are passed over: they would match everywhere with length zero
				// and hide those after them. Near the end, compare clips the range, so a delimiter
				// that does not fit is simply unequal.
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
		// The text after the last delimiter is a part too: "a," gives "a" and an empty part, or
		// only "a" when culling.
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
}

// ---------------------------------------------------------------------------------------------
// FString: cutting

FString FString::Left(int32 Count) const
{
	// A negative Count puts End before Start, which CutRange turns into an empty result.
	return CutRange(Data, 0, Count);
}

FString FString::LeftChop(int32 Count) const
{
	// A negative Count chops nothing; one beyond the length leaves an empty string.
	return CutRange(Data, 0, (int64)Data.size() - (Count > 0 ? Count : 0));
}

FString FString::Right(int32 Count) const
{
	// A Count beyond the length makes the start negative, and clamping then returns the whole
	// string.
	return CutRange(Data, (int64)Data.size() - (Count > 0 ? Count : 0), (int64)Data.size());
}

FString FString::RightChop(int32 Count) const
{
	return CutRange(Data, Count, (int64)Data.size());
}

FString FString::Mid(int32 Start, int32 Count) const
{
	// Mid(-2, 5) asks for [-2, 3) and returns the first three units.
	if (Count <= 0)
	{
		return FString();
	}
	// The range [Start, Start + Count) clipped to the string, so a negative Start eats into Count.
	return CutRange(Data, Start, (int64)Start + Count);
}

bool FString::Split(const FString& InS, FString* LeftS, FString* RightS, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir) const
{
	// "a=b=c" at "=" gives "a" and "b=c" from the start, "a=b" and "c" from the end. An empty InS
	// is never found, and on a miss the outputs keep their values.
	const int32 Index = Find(InS, SearchCase, SearchDir);
	if (Index == INDEX_NONE)
	{
		return false;
	}
	// Copy first: the outputs may alias this string.
	FString LeftPart(std::u16string(Data, 0, (SIZE_T)Index));
	// InS is last read here, before either output is written, so it may be one of them as well.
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
	// A null Delim becomes an empty view that matches nothing, so a non-empty string comes back as
	// one part.
	const std::u16string_view Delims[] = {Delim ? std::u16string_view(Delim) : std::u16string_view()};
	return ParseWithDelimiters(Data, OutArray, Delims, 1, bCullEmpty);
}

int32 FString::ParseIntoArrayLines(TArray<FString>& OutArray, bool bCullEmpty) const
{
	// "a\r\n\r\nb" gives "a", an empty line and "b"; each \r\n counts as one break.
	const std::u16string_view Delims[] = {u"\r\n", u"\r", u"\n"};
	return ParseWithDelimiters(Data, OutArray, Delims, 3, bCullEmpty);
}

int32 FString::ParseIntoArrayWS(TArray<FString>& OutArray, const TCHAR* ExtraDelim, bool bCullEmpty) const
{
	// ExtraDelim is one whole delimiter, not a set of characters, and is tried last. Each blank
	// separates on its own, so two spaces in a row enclose an empty part unless culled.
	const std::u16string_view Delims[] = {u"\r\n", u" ", u"\t", u"\r", u"\n", ExtraDelim ? std::u16string_view(ExtraDelim) : std::u16string_view()};
	return ParseWithDelimiters(Data, OutArray, Delims, 6, bCullEmpty);
}

void FString::RemoveAt(int32 Index, int32 Count)
{
	// The index is checked first because erase throws when it lies past the end. Count needs no
	// upper check, since erase stops at the end of the string.
	if (Index < 0 || Index >= Len() || Count <= 0)
	{
		return;
	}
	Data.erase((SIZE_T)Index, (SIZE_T)Count);
}

void FString::InsertAt(int32 Index, const FString& Characters)
{
	// The sign is tested before the cast, which would turn a negative index into a huge one. Past
	// the end, the text is appended.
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
	// For a string of only whitespace First equals the size, which is still a valid start and
	// gives an empty result.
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
	// At most one Char goes from each end, and the ends need not match: a string with only a
	// leading quote loses it.
	if (End > First && Data[First] == Char)
	{
		++First;
	}
	// Testing End > First again keeps a lone quote from being removed twice, which would make the
	// length below wrap around.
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
		// Units map one to one, so the length stays the same, and surrogates pass through
		// FChar::ToUpper unchanged.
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
	// An empty From would match at each position without advancing, and the loop would never end.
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
		// Matches are taken from the left and do not overlap, and inserted text is not searched
		// again: replacing "aa" by "b" in "aaa" gives "ba".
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
		// Data stays untouched until the scan is over, so From and To may point into this string.
		Data = std::move(Out);
	}
	return Count;
}

FString FString::ReplaceCharWithEscapedChar() const
{
	std::u16string Out;
	Out.reserve(Data.size());
	// Each unit is escaped once in a single pass, so the backslashes added for other characters
	// are not themselves doubled. ReplaceEscapedCharWithChar reverses the same six escapes.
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
			// Zero means no known escape, which works because none of the escapes stands for a
			// zero unit.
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
		// A backslash that ends the string or precedes an unknown letter is kept, so "\\q" stays
		// as it is.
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
		// After one backslash the quote counts as escaped; after two, they form an escaped
		// backslash and the quote still needs its own.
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
			// Skip the low half just put back, or it could be swapped again with an unpaired high
			// surrogate behind it.
			++I;
		}
	}
	return FString(std::move(Out));
}

FString FString::LeftPad(int32 ChCount) const
{
	// Widths count UTF-16 units, so a surrogate pair takes two. A string already long enough is
	// returned uncut.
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
	// An empty Prefix is never a match, so it returns false. Only one occurrence is removed per
	// call.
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
	// Matching compares equally many units even without case, so the suffix's own length is the
	// right amount to cut.
	Data.erase(Data.size() - Suffix.Data.size());
	return true;
}

// ---------------------------------------------------------------------------------------------
// FString: appending and joining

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
	// With nothing on the left no separator is added, and Other keeps its leading ones, so an
	// absolute path stays absolute.
	if (Data.empty())
	{
		Data = Other.Data;
		return *this;
	}
	// Exactly one separator at the joint, whatever each side brings.
	SIZE_T End = Data.size();
	// "a//" joined with "\\b" gives "a/b". A left side of only separators shrinks to nothing and
	// gets one back, so "/" joined with "a" is "/a".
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

FString FString::Join(const TArray<FString>& Parts, const TCHAR* Separator)
{
	FString Result;
	bool bFirst = true;
	for (const FString& Part : Parts)
	{
		// A flag is used because Result may still be empty after the first part: joining an empty
		// part and "a" with "," must give ",a".
		if (!bFirst)
		{
			Result += Separator;
		}
		Result += Part;
		bFirst = false;
	}
	return Result;
}
