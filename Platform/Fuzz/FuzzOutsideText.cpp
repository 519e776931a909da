// Names and chat lines come from other players, as UTF-8 off the wire or as UTF-16 units in a
// replicated string. Whatever they hold, the cleaned text holds no control, invisible or
// reordering character and no unpaired surrogate, keeps to its cap in characters and to the cap
// of marks on a letter, and reads the same when cleaned again; the log form is one line of
// printable text.
//   FuzzOutsideText -max_total_time=60 Platform/Fuzz/corpus/OutsideText
#include "Misc/OutsideText.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
	void CheckClean(const FString& Out, int32 Max)
	{
		int32 Characters = 0;
		int32 Marks = 0;
		bool bHasBase = false;
		for (int32 Index = 0; Index < Out.Len(); ++Index)
		{
			uint32 CodePoint = Out[Index];
			if (FChar::IsLowSurrogate(Out[Index]))
			{
				__builtin_trap();
			}
			if (FChar::IsHighSurrogate(Out[Index]))
			{
				if (Index + 1 >= Out.Len() || !FChar::IsLowSurrogate(Out[Index + 1]))
				{
					__builtin_trap();
				}
				CodePoint = 0x10000u + ((CodePoint - 0xD800u) << 10) + ((uint32)Out[Index + 1] - 0xDC00u);
				++Index;
			}
			++Characters;
			if (OutsideText::IsUnsafe(CodePoint))
			{
				__builtin_trap();
			}
			if (OutsideText::IsCombiningMark(CodePoint))
			{
				if (!bHasBase || ++Marks > OutsideText::MaxMarksPerLetter)
				{
					__builtin_trap();
				}
			}
			else
			{
				bHasBase = CodePoint > 0xFFFF || !FChar::IsWhitespace((TCHAR)CodePoint);
				Marks = 0;
			}
		}
		if (Characters > Max || (!Out.IsEmpty() && (Out[0] == TEXT(' ') || Out[Out.Len() - 1] == TEXT(' '))))
		{
			__builtin_trap();
		}
		if (!OutsideText::Clean(Out, Max).Equals(Out, ESearchCase::CaseSensitive))
		{
			__builtin_trap();
		}
	}

	void CheckLogLine(const FString& Line)
	{
		for (int32 Index = 0; Index < Line.Len(); ++Index)
		{
			const TCHAR Unit = Line[Index];
			if (Unit < 0x20 || (Unit >= 0x7F && Unit <= 0x9F) || Unit == 0x2028 || Unit == 0x2029 || (Unit >= 0x202A && Unit <= 0x202E) || (Unit >= 0x2066 && Unit <= 0x2069))
			{
				__builtin_trap();
			}
		}
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size < 1 || Size > 64 * 1024)
	{
		return 0;
	}
	// The first byte picks the cap; the rest is the text, read both ways.
	const int32 Max = (int32)Data[0] - 16;
	const std::string Utf8(reinterpret_cast<const char*>(Data + 1), Size - 1);
	std::u16string Units;
	for (size_t Index = 1; Index + 1 < Size; Index += 2)
	{
		Units.push_back((char16_t)(Data[Index] | (Data[Index + 1] << 8)));
	}
	for (const FString& Text : {FString(Utf8), FString(std::move(Units))})
	{
		CheckClean(OutsideText::Clean(Text, Max), Max < 0 ? 0 : Max);
		CheckLogLine(OutsideText::EscapeForLog(Text));
	}
	return 0;
}
