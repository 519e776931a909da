// How texts sort for a culture: letters by their base letter first, accents and case only as
// tie-breaks, and the letter Spanish adds to the alphabet.
#include "TextTestHelpers.h"

namespace
{
	using FTextCollationTest = FTextTest;

	// Sorts its own copy, so callers can reuse one list for several cultures. The sort is stable:
	// texts that compare equal at Level keep their input order, and only a real difference moves
	// them.
	FString SortedJoined(TArray<FString> Strings, ETextComparisonLevel::Type Level)
	{
		Strings.StableSort([Level](const FString& A, const FString& B)
						   { return FText::FromString(A).CompareTo(FText::FromString(B), Level) < 0; });
		return FString::Join(Strings, TEXT(","));
	}

	TEST_F(FTextCollationTest, ListsSortByBaseLetterInEveryCulture)
	{
		// "Straße" stands before "Strasse" and "ärger" before "Arger", the reverse of the expected
		// result, so a comparison that called them equal would fail. Plain character codes would
		// fail too, putting "Zeche" ahead of "bahn".
		const TArray<FString> Words = {TEXT("Zeche"), TEXT("ärger"), TEXT("Arger"), TEXT("bahn"), TEXT("Abend"), TEXT("Öl"), TEXT("Ofen"), TEXT("Straße"), TEXT("Strasse"), TEXT("Strand"), TEXT("12 Uhr"), TEXT("-Ende")};
		const struct
		{
			const TCHAR* Culture;
			const char* Expected;
		} Cases[] = {
			// Punctuation, then digits, then letters; "ß" reads as "ss" and follows it.
			{TEXT("de"), "-Ende,12 Uhr,Abend,Arger,ärger,bahn,Ofen,Öl,Strand,Strasse,Straße,Zeche"},
			{TEXT("en"), "-Ende,12 Uhr,Abend,Arger,ärger,bahn,Ofen,Öl,Strand,Strasse,Straße,Zeche"},
			{TEXT("fr"), "-Ende,12 Uhr,Abend,Arger,ärger,bahn,Ofen,Öl,Strand,Strasse,Straße,Zeche"},
		};
		for (const auto& Case : Cases)
		{
			SwitchTo(Case.Culture);
			EXPECT_EQ(SortedJoined(Words, ETextComparisonLevel::Default).ToUtf8(), Case.Expected) << FString(Case.Culture).ToUtf8();
		}
	}

	TEST_F(FTextCollationTest, SpanishSortsEnyeAsALetterAfterN)
	{
		const TArray<FString> Words = {TEXT("ñu"), TEXT("nube"), TEXT("nz"), TEXT("oso"), TEXT("Ñandú")};
		SwitchTo(TEXT("es"));
		// The letter decides before what follows it: "nz" comes before "Ñandú" although z is after
		// a.
		EXPECT_EQ(SortedJoined(Words, ETextComparisonLevel::Default).ToUtf8(), "nube,nz,Ñandú,ñu,oso");
		// Written with a combining tilde it is the same letter.
		EXPECT_GT(FText::FromString(TEXT("n\u0303u")).CompareTo(FText::FromString(TEXT("nz"))), 0);
		SwitchTo(TEXT("en"));
		// In English the tilde is only an accent, so the words compare as nandu, nu, nube, nz,
		// oso.
		EXPECT_EQ(SortedJoined(Words, ETextComparisonLevel::Default).ToUtf8(), "Ñandú,ñu,nube,nz,oso");
	}

	TEST_F(FTextCollationTest, EachLevelLooksFurtherThanTheOneBefore)
	{
		// Primary sees base letters, Secondary adds accents and Tertiary adds case, lower before
		// upper. Quinary also tells apart spellings that are equal up to Tertiary: "a" plus a
		// combining mark comes before the single "ä", and "ss" before "ß". A text that is the
		// beginning of another sorts first even at Primary.
		const struct
		{
			const TCHAR* A;
			const TCHAR* B;
			ETextComparisonLevel::Type Level;
			int32 Expected;
		} Cases[] = {
			{TEXT("apfel"), TEXT("Äpfel"), ETextComparisonLevel::Primary, 0},
			{TEXT("apfel"), TEXT("Äpfel"), ETextComparisonLevel::Secondary, -1},
			{TEXT("Äpfel"), TEXT("äpfel"), ETextComparisonLevel::Secondary, 0},
			{TEXT("äpfel"), TEXT("Äpfel"), ETextComparisonLevel::Tertiary, -1},
			{TEXT("äpfel"), TEXT("Äpfel"), ETextComparisonLevel::Default, -1},
			{TEXT("a\u0308pfel"), TEXT("äpfel"), ETextComparisonLevel::Tertiary, 0},
			{TEXT("a\u0308pfel"), TEXT("äpfel"), ETextComparisonLevel::Quinary, -1},
			{TEXT("Strasse"), TEXT("Straße"), ETextComparisonLevel::Secondary, 0},
			{TEXT("Straße"), TEXT("Strasse"), ETextComparisonLevel::Quinary, 1},
			{TEXT("Rot"), TEXT("Rot"), ETextComparisonLevel::Quinary, 0},
			{TEXT("Rot"), TEXT("Rotor"), ETextComparisonLevel::Primary, -1},
			{TEXT(""), TEXT("a"), ETextComparisonLevel::Default, -1},
		};
		SwitchTo(TEXT("de"));
		for (const auto& Case : Cases)
		{
			const int32 Order = FText::FromString(Case.A).CompareTo(FText::FromString(Case.B), Case.Level);
			EXPECT_EQ(Order, Case.Expected) << FString(Case.A).ToUtf8() << " / " << FString(Case.B).ToUtf8() << " at " << (int32)Case.Level;
			// Sorting relies on this symmetry; a pair that ties one way must also tie the other
			// way.
			EXPECT_EQ(FText::FromString(Case.B).CompareTo(FText::FromString(Case.A), Case.Level), -Case.Expected) << "the order is the same read from the other side";
		}
		// Ignoring case does not ignore accents: the first pair is equal, while "Arger" still
		// precedes "ärger".
		EXPECT_EQ(FText::FromString(TEXT("ÄRGER")).CompareToCaseIgnored(FText::FromString(TEXT("ärger"))), 0);
		EXPECT_LT(FText::FromString(TEXT("Arger")).CompareToCaseIgnored(FText::FromString(TEXT("ärger"))), 0);
	}
}
