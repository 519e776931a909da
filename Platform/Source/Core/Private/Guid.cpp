/*
 * Makes, prints and parses 128-bit identifiers held as four 32-bit words, A to D. NewGuid draws
 * words from the system's random source, or from a seeded generator while one is set, and that
 * generator is shared under one mutex. Text goes out through ToString and comes back through
 * ParseExact, which walks a pattern string for the format. The printf strings and the patterns
 * describe the same layouts, so a change to one needs the same change in the other.
 */
#include "Misc/Guid.h"

#include "HAL/PlatformMisc.h"

#include <mutex>
#include <optional>
#include <random>

namespace
{
	// Held by NewGuid, SetRandomSeed and ClearRandomSeed, as every draw changes the seeded
	// generator's state. DrawRandomWords takes no lock and relies on its caller.
	std::mutex GGuidMutex;

	// Set only while a test asked for a repeatable sequence.
	std::optional<std::mt19937_64>& GetSeededGenerator()
	{
		static std::optional<std::mt19937_64> Generator;
		return Generator;
	}

	void DrawRandomWords(uint32 (&Words)[4])
	{
		if (std::optional<std::mt19937_64>& Seeded = GetSeededGenerator())
		{
			// The order of these two draws fixes the sequence a seed yields. A High of
			// 0x1122334455667788 gives 0x11223344 and 0x55667788 as the first two words.
			const uint64 High = (*Seeded)();
			const uint64 Low = (*Seeded)();
			Words[0] = (uint32)(High >> 32);
			Words[1] = (uint32)High;
			Words[2] = (uint32)(Low >> 32);
			Words[3] = (uint32)Low;
			return;
		}
		if (!FPlatformMisc::GetSystemRandomBytes(Words, sizeof(Words)))
		{
			// The kernel source only fails on systems without it; the library's device is the
			// next best entropy, never a clock.
			std::random_device Device;
			for (uint32& Word : Words)
			{
				Word = Device();
			}
		}
	}

	// The layout of each format: 'h' stands for one hex digit; all else must match exactly. The
	// digits, read in order, are always A, B, C and D from the most significant nibble down.
	const char* GetGuidPattern(EGuidFormats Format)
	{
		switch (Format)
		{
			case EGuidFormats::Digits:
				return "hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh";
			case EGuidFormats::DigitsWithHyphens:
				return "hhhhhhhh-hhhh-hhhh-hhhh-hhhhhhhhhhhh";
			case EGuidFormats::DigitsWithHyphensInBraces:
				return "{hhhhhhhh-hhhh-hhhh-hhhh-hhhhhhhhhhhh}";
			case EGuidFormats::DigitsWithHyphensInParentheses:
				return "(hhhhhhhh-hhhh-hhhh-hhhh-hhhhhhhhhhhh)";
			case EGuidFormats::HexValuesInBraces:
				return "{0xhhhhhhhh,0xhhhh,0xhhhh,{0xhh,0xhh,0xhh,0xhh,0xhh,0xhh,0xhh,0xhh}}";
			case EGuidFormats::UniqueObjectGuid:
				return "hhhhhhhh-hhhhhhhh-hhhhhhhh-hhhhhhhh";
		}
		// With an empty pattern ParseExact reads no digits, so its check for 32 nibbles rejects
		// any input, even an empty string.
		return "";
	}

	// The order does not affect the result, since a string can match at most one pattern.
	const EGuidFormats AllGuidFormats[] = {
		EGuidFormats::Digits,
		EGuidFormats::DigitsWithHyphens,
		EGuidFormats::DigitsWithHyphensInBraces,
		EGuidFormats::DigitsWithHyphensInParentheses,
		EGuidFormats::HexValuesInBraces,
		EGuidFormats::UniqueObjectGuid,
	};

	int32 HexValue(TCHAR Char)
	{
		if (Char >= u'0' && Char <= u'9')
		{
			return Char - u'0';
		}
		if (Char >= u'a' && Char <= u'f')
		{
			return Char - u'a' + 10;
		}
		if (Char >= u'A' && Char <= u'F')
		{
			return Char - u'A' + 10;
		}
		return -1;
	}
}

FGuid::FGuid(const FString& GuidString)
{
	FGuid Parsed;
	// A string in no known format leaves the members as they were before the body ran.
	if (Parse(GuidString, Parsed))
	{
		*this = Parsed;
	}
}

FGuid FGuid::NewGuid()
{
	std::lock_guard<std::mutex> Lock(GGuidMutex);
	FGuid Result;
	// Draws again on an invalid result, so callers never receive a value that IsValid rejects.
	do
	{
		uint32 Words[4];
		DrawRandomWords(Words);
		Result = FGuid(Words[0], Words[1], Words[2], Words[3]);
	} while (!Result.IsValid());
	return Result;
}

void FGuid::SetRandomSeed(uint64 Seed)
{
	std::lock_guard<std::mutex> Lock(GGuidMutex);
	// Replaces any earlier generator, so giving the same seed again restarts its sequence.
	GetSeededGenerator().emplace(Seed);
}

void FGuid::ClearRandomSeed()
{
	std::lock_guard<std::mutex> Lock(GGuidMutex);
	GetSeededGenerator().reset();
}

FString FGuid::ToString(EGuidFormats Format) const
{
	switch (Format)
	{
		case EGuidFormats::DigitsWithHyphens:
			// B and C are each cut into 16-bit halves: a B of 0x12345678 prints as 1234-5678.
			return FString::Printf(TEXT("%08X-%04X-%04X-%04X-%04X%08X"), A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
		case EGuidFormats::DigitsWithHyphensInBraces:
			return FString::Printf(TEXT("{%08X-%04X-%04X-%04X-%04X%08X}"), A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
		case EGuidFormats::DigitsWithHyphensInParentheses:
			return FString::Printf(TEXT("(%08X-%04X-%04X-%04X-%04X%08X)"), A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
		case EGuidFormats::HexValuesInBraces:
			return FString::Printf(TEXT("{0x%08X,0x%04X,0x%04X,{0x%02X,0x%02X,0x%02X,0x%02X,0x%02X,0x%02X,0x%02X,0x%02X}}"), A, B >> 16, B & 0xFFFF, C >> 24, (C >> 16) & 0xFF, (C >> 8) & 0xFF, C & 0xFF, D >> 24, (D >> 16) & 0xFF, (D >> 8) & 0xFF, D & 0xFF);
		case EGuidFormats::UniqueObjectGuid:
			return FString::Printf(TEXT("%08X-%08X-%08X-%08X"), A, B, C, D);
		case EGuidFormats::Digits:
		default:
			return FString::Printf(TEXT("%08X%08X%08X%08X"), A, B, C, D);
	}
}

bool FGuid::ParseExact(const FString& GuidString, EGuidFormats Format, FGuid& OutGuid)
{
	const char* Pattern = GetGuidPattern(Format);
	uint32 Words[4] = {0, 0, 0, 0};
	int32 Nibble = 0;
	int32 Index = 0;
	for (; Pattern[Index]; ++Index)
	{
		if (Index >= GuidString.Len())
		{
			return false;
		}
		const TCHAR Char = GuidString[Index];
		if (Pattern[Index] == 'h')
		{
			const int32 Value = HexValue(Char);
			if (Value < 0)
			{
				return false;
			}
			// Eight digits fill a word, high nibble first: the tenth digit has Nibble 9 and lands
			// in Words[1].
			Words[Nibble / 8] = (Words[Nibble / 8] << 4) | (uint32)Value;
			++Nibble;
		}
		else if (Char != (TCHAR)Pattern[Index])
		{
			return false;
		}
	}
	// Rejects text left over after the pattern has ended.
	if (Index != GuidString.Len() || Nibble != 32)
	{
		return false;
	}
	// Written only on success, so a failed parse leaves the caller's value alone.
	OutGuid = FGuid(Words[0], Words[1], Words[2], Words[3]);
	return true;
}

bool FGuid::Parse(const FString& GuidString, FGuid& OutGuid)
{
	for (EGuidFormats Format : AllGuidFormats)
	{
		if (ParseExact(GuidString, Format, OutGuid))
		{
			return true;
		}
	}
	return false;
}
