// The collation behind FText::CompareTo: the order in which the shown strings of texts sort for
// the current culture. Every culture we ship writes in the Latin script, so this is the common
// multi-level collation of Latin letters (base letter first, then accents, then case) with the
// one tailoring of those cultures that changes the order of letters: Spanish sorts "ñ" as a
// letter of its own after "n". Letters of other scripts sort after the Latin ones by code point.
#include "Internationalization/Internationalization.h"
#include "Internationalization/Text.h"
#include "Math/UnrealMathUtility.h"

namespace
{
	// One letter of U+00C0 to U+017F: its base letter (two for a ligature or "ß"), the mark that
	// sets it apart (ordered as the secondary weights of the common collation), and its case
	// weight: 0 lower, 1 upper, 2 for "ß", which sorts after "ss" only when all else is equal. A
	// base of 0 is no letter (the multiplication and division signs).
	struct FLatinLetter
	{
		char Base;
		char Second;
		uint8 Accent;
		uint8 Case;
	};

	constexpr uint32 FirstLatinLetter = 0x00C0;
	// "{" follows "z": thorn sorts as a letter after z.
	const FLatinLetter LatinLetters[] = {
		// U+00C0
		{'a', 0, 2, 1},
		{'a', 0, 1, 1},
		{'a', 0, 4, 1},
		{'a', 0, 9, 1},
		{'a', 0, 7, 1},
		{'a', 0, 6, 1},
		{'a', 'e', 15, 1},
		{'c', 0, 11, 1},
		// U+00C8
		{'e', 0, 2, 1},
		{'e', 0, 1, 1},
		{'e', 0, 4, 1},
		{'e', 0, 7, 1},
		{'i', 0, 2, 1},
		{'i', 0, 1, 1},
		{'i', 0, 4, 1},
		{'i', 0, 7, 1},
		// U+00D0
		{'d', 0, 14, 1},
		{'n', 0, 9, 1},
		{'o', 0, 2, 1},
		{'o', 0, 1, 1},
		{'o', 0, 4, 1},
		{'o', 0, 9, 1},
		{'o', 0, 7, 1},
		{0, 0, 0, 0},
		// U+00D8
		{'o', 0, 14, 1},
		{'u', 0, 2, 1},
		{'u', 0, 1, 1},
		{'u', 0, 4, 1},
		{'u', 0, 7, 1},
		{'y', 0, 1, 1},
		{'{', 0, 0, 1},
		{'s', 's', 0, 2},
		// U+00E0
		{'a', 0, 2, 0},
		{'a', 0, 1, 0},
		{'a', 0, 4, 0},
		{'a', 0, 9, 0},
		{'a', 0, 7, 0},
		{'a', 0, 6, 0},
		{'a', 'e', 15, 0},
		{'c', 0, 11, 0},
		// U+00E8
		{'e', 0, 2, 0},
		{'e', 0, 1, 0},
		{'e', 0, 4, 0},
		{'e', 0, 7, 0},
		{'i', 0, 2, 0},
		{'i', 0, 1, 0},
		{'i', 0, 4, 0},
		{'i', 0, 7, 0},
		// U+00F0
		{'d', 0, 14, 0},
		{'n', 0, 9, 0},
		{'o', 0, 2, 0},
		{'o', 0, 1, 0},
		{'o', 0, 4, 0},
		{'o', 0, 9, 0},
		{'o', 0, 7, 0},
		{0, 0, 0, 0},
		// U+00F8
		{'o', 0, 14, 0},
		{'u', 0, 2, 0},
		{'u', 0, 1, 0},
		{'u', 0, 4, 0},
		{'u', 0, 7, 0},
		{'y', 0, 1, 0},
		{'{', 0, 0, 0},
		{'y', 0, 7, 0},
		// U+0100
		{'a', 0, 13, 1},
		{'a', 0, 13, 0},
		{'a', 0, 3, 1},
		{'a', 0, 3, 0},
		{'a', 0, 12, 1},
		{'a', 0, 12, 0},
		{'c', 0, 1, 1},
		{'c', 0, 1, 0},
		// U+0108
		{'c', 0, 4, 1},
		{'c', 0, 4, 0},
		{'c', 0, 10, 1},
		{'c', 0, 10, 0},
		{'c', 0, 5, 1},
		{'c', 0, 5, 0},
		{'d', 0, 5, 1},
		{'d', 0, 5, 0},
		// U+0110
		{'d', 0, 14, 1},
		{'d', 0, 14, 0},
		{'e', 0, 13, 1},
		{'e', 0, 13, 0},
		{'e', 0, 3, 1},
		{'e', 0, 3, 0},
		{'e', 0, 10, 1},
		{'e', 0, 10, 0},
		// U+0118
		{'e', 0, 12, 1},
		{'e', 0, 12, 0},
		{'e', 0, 5, 1},
		{'e', 0, 5, 0},
		{'g', 0, 4, 1},
		{'g', 0, 4, 0},
		{'g', 0, 3, 1},
		{'g', 0, 3, 0},
		// U+0120
		{'g', 0, 10, 1},
		{'g', 0, 10, 0},
		{'g', 0, 11, 1},
		{'g', 0, 11, 0},
		{'h', 0, 4, 1},
		{'h', 0, 4, 0},
		{'h', 0, 14, 1},
		{'h', 0, 14, 0},
		// U+0128
		{'i', 0, 9, 1},
		{'i', 0, 9, 0},
		{'i', 0, 13, 1},
		{'i', 0, 13, 0},
		{'i', 0, 3, 1},
		{'i', 0, 3, 0},
		{'i', 0, 12, 1},
		{'i', 0, 12, 0},
		// U+0130
		{'i', 0, 10, 1},
		{'i', 0, 16, 0},
		{'i', 'j', 15, 1},
		{'i', 'j', 15, 0},
		{'j', 0, 4, 1},
		{'j', 0, 4, 0},
		{'k', 0, 11, 1},
		{'k', 0, 11, 0},
		// U+0138
		{'k', 0, 19, 0},
		{'l', 0, 1, 1},
		{'l', 0, 1, 0},
		{'l', 0, 11, 1},
		{'l', 0, 11, 0},
		{'l', 0, 5, 1},
		{'l', 0, 5, 0},
		{'l', 0, 17, 1},
		// U+0140
		{'l', 0, 17, 0},
		{'l', 0, 14, 1},
		{'l', 0, 14, 0},
		{'n', 0, 1, 1},
		{'n', 0, 1, 0},
		{'n', 0, 11, 1},
		{'n', 0, 11, 0},
		{'n', 0, 5, 1},
		// U+0148
		{'n', 0, 5, 0},
		{'n', 0, 18, 0},
		{'n', 0, 19, 1},
		{'n', 0, 19, 0},
		{'o', 0, 13, 1},
		{'o', 0, 13, 0},
		{'o', 0, 3, 1},
		{'o', 0, 3, 0},
		// U+0150
		{'o', 0, 8, 1},
		{'o', 0, 8, 0},
		{'o', 'e', 15, 1},
		{'o', 'e', 15, 0},
		{'r', 0, 1, 1},
		{'r', 0, 1, 0},
		{'r', 0, 11, 1},
		{'r', 0, 11, 0},
		// U+0158
		{'r', 0, 5, 1},
		{'r', 0, 5, 0},
		{'s', 0, 1, 1},
		{'s', 0, 1, 0},
		{'s', 0, 4, 1},
		{'s', 0, 4, 0},
		{'s', 0, 11, 1},
		{'s', 0, 11, 0},
		// U+0160
		{'s', 0, 5, 1},
		{'s', 0, 5, 0},
		{'t', 0, 11, 1},
		{'t', 0, 11, 0},
		{'t', 0, 5, 1},
		{'t', 0, 5, 0},
		{'t', 0, 14, 1},
		{'t', 0, 14, 0},
		// U+0168
		{'u', 0, 9, 1},
		{'u', 0, 9, 0},
		{'u', 0, 13, 1},
		{'u', 0, 13, 0},
		{'u', 0, 3, 1},
		{'u', 0, 3, 0},
		{'u', 0, 6, 1},
		{'u', 0, 6, 0},
		// U+0170
		{'u', 0, 8, 1},
		{'u', 0, 8, 0},
		{'u', 0, 12, 1},
		{'u', 0, 12, 0},
		{'w', 0, 4, 1},
		{'w', 0, 4, 0},
		{'y', 0, 4, 1},
		{'y', 0, 4, 0},
		// U+0178
		{'y', 0, 7, 1},
		{'z', 0, 1, 1},
		{'z', 0, 1, 0},
		{'z', 0, 10, 1},
		{'z', 0, 10, 0},
		{'z', 0, 5, 1},
		{'z', 0, 5, 0},
		{'s', 0, 20, 0},
	};

	constexpr uint32 PunctuationBase = 0;
	constexpr uint32 DigitBase = 0x40000;
	constexpr uint32 LetterBase = 0x60000;
	constexpr uint32 OtherScriptBase = 0x80000;

	// Room between two letters for a tailored letter of its own.
	uint32 LetterWeight(char Base)
	{
		return LetterBase + (uint32)(Base - 'a') * 4u;
	}

	struct FCollationElement
	{
		uint32 Primary = 0;
		uint8 Secondary = 0;
		uint8 Tertiary = 0;
	};

	// A combining mark written after its letter weighs as the accent of the precomposed letter,
	// so "a" followed by a combining diaeresis sorts as "ä".
	uint8 CombiningAccent(uint32 Mark)
	{
		switch (Mark)
		{
			case 0x0301:
				return 1;
			case 0x0300:
				return 2;
			case 0x0306:
				return 3;
			case 0x0302:
				return 4;
			case 0x030C:
				return 5;
			case 0x030A:
				return 6;
			case 0x0308:
				return 7;
			case 0x030B:
				return 8;
			case 0x0303:
				return 9;
			case 0x0307:
				return 10;
			case 0x0327:
				return 11;
			case 0x0328:
				return 12;
			case 0x0304:
				return 13;
			default:
				return 21;
		}
	}

	bool IsPunctuationOrSymbol(uint32 Char)
	{
		return Char < 0x00C0 || (Char >= 0x2000 && Char < 0x2C00) || (Char >= 0x3000 && Char < 0x3040) || (Char >= 0xFE30 && Char < 0xFE70) || (Char >= 0xFF00 && Char < 0xFF10);
	}

	void AppendElements(const FString& String, bool bSpanish, TArray<FCollationElement>& Out)
	{
		Out.Reset(String.Len());
		for (int32 Index = 0; Index < String.Len(); ++Index)
		{
			const uint32 Char = (uint32)String[Index];
			FCollationElement Element;
			if (Char >= 0x0300 && Char < 0x0370 && Out.Num() > 0)
			{
				FCollationElement& Previous = Out.Last();
				if (bSpanish && Char == 0x0303 && Previous.Primary == LetterWeight('n'))
				{
					Previous.Primary += 1u;
				}
				else
				{
					Previous.Secondary = CombiningAccent(Char);
				}
				continue;
			}
			if (Char >= 'a' && Char <= 'z')
			{
				Element.Primary = LetterWeight((char)Char);
			}
			else if (Char >= 'A' && Char <= 'Z')
			{
				Element.Primary = LetterWeight((char)(Char - 'A' + 'a'));
				Element.Tertiary = 1;
			}
			else if (Char >= '0' && Char <= '9')
			{
				Element.Primary = DigitBase + Char;
			}
			else if (Char >= FirstLatinLetter && Char < FirstLatinLetter + UE_ARRAY_COUNT(LatinLetters) && LatinLetters[Char - FirstLatinLetter].Base != 0)
			{
				const FLatinLetter& Letter = LatinLetters[Char - FirstLatinLetter];
				Element.Tertiary = Letter.Case;
				if (bSpanish && (Char == 0x00D1 || Char == 0x00F1))
				{
					Element.Primary = LetterWeight('n') + 1u;
				}
				else
				{
					Element.Primary = LetterWeight(Letter.Base);
					Element.Secondary = Letter.Accent;
				}
				Out.Add(Element);
				if (Letter.Second != 0)
				{
					Element.Primary = LetterWeight(Letter.Second);
					Out.Add(Element);
				}
				continue;
			}
			else
			{
				Element.Primary = IsPunctuationOrSymbol(Char) ? PunctuationBase + Char : OtherScriptBase + Char;
			}
			Out.Add(Element);
		}
	}

	template <typename TWeight>
	int32 CompareLevel(const TArray<FCollationElement>& A, const TArray<FCollationElement>& B, TWeight Weight)
	{
		const int32 Common = FMath::Min(A.Num(), B.Num());
		for (int32 Index = 0; Index < Common; ++Index)
		{
			const uint32 WeightA = Weight(A[Index]);
			const uint32 WeightB = Weight(B[Index]);
			if (WeightA != WeightB)
			{
				return WeightA < WeightB ? -1 : 1;
			}
		}
		return A.Num() == B.Num() ? 0 : (A.Num() < B.Num() ? -1 : 1);
	}
}

int32 FText::CompareTo(const FText& Other, ETextComparisonLevel::Type ComparisonLevel) const
{
	const FString& Mine = ToString();
	const FString& Theirs = Other.ToString();
	const bool bSpanish = FInternationalization::Get().GetCurrentCulture()->GetTwoLetterISOLanguageName() == TEXT("es");
	TArray<FCollationElement> A;
	TArray<FCollationElement> B;
	AppendElements(Mine, bSpanish, A);
	AppendElements(Theirs, bSpanish, B);

	int32 Order = CompareLevel(A, B, [](const FCollationElement& Element)
							   { return Element.Primary; });
	if (Order != 0 || ComparisonLevel == ETextComparisonLevel::Primary)
	{
		return Order;
	}
	Order = CompareLevel(A, B, [](const FCollationElement& Element)
						 { return (uint32)Element.Secondary; });
	if (Order != 0 || ComparisonLevel == ETextComparisonLevel::Secondary)
	{
		return Order;
	}
	// Lower case first, as the common collation has it.
	Order = CompareLevel(A, B, [](const FCollationElement& Element)
						 { return (uint32)Element.Tertiary; });
	if (Order != 0 || ComparisonLevel != ETextComparisonLevel::Quinary)
	{
		return Order;
	}
	const int32 Units = Mine.Compare(Theirs, ESearchCase::CaseSensitive);
	return Units == 0 ? 0 : (Units < 0 ? -1 : 1);
}

int32 FText::CompareToCaseIgnored(const FText& Other) const
{
	return CompareTo(Other, ETextComparisonLevel::Secondary);
}
