#include "Fonts/FontCache.h"
#include "Fonts/FontMeasure.h"
#include "Fonts/FontRegistry.h"
#include "Styling/CoreStyle.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
	FSlateFontInfo Roboto(float Size, const TCHAR* Typeface = TEXT("Regular"))
	{
		return FCoreStyle::GetDefaultFontStyle(FName(Typeface), Size);
	}

	FString Utf8(const char8_t* Text)
	{
		return FString(reinterpret_cast<const char*>(Text));
	}
}

TEST(FontMeasure, HelloAt24PointsHasRealMetricsAndIsCachedAfterTheFirstMeasure)
{
	TSharedRef<FSlateFontMeasure> Measure = FSlateFontMeasure::Create();
	const FSlateFontInfo Font = Roboto(24.f);
	EXPECT_NEAR(Font.GetPixelSize(), 32.f, 1e-4f);

	const FVector2D Size = Measure->Measure(TEXT("Hello"), Font);
	// Roboto draws "Hello" about 2.3 em wide; its line box is ascender + descender = 1.17 em.
	EXPECT_GT(Size.X, 60.f);
	EXPECT_LT(Size.X, 90.f);
	EXPECT_EQ(Size.Y, 38.f);
	EXPECT_EQ(Measure->GetMaxCharacterHeight(Font), 38);
	EXPECT_LT(Measure->GetBaseline(Font), -5);
	EXPECT_GT(Measure->GetBaseline(Font), -12);

	const FFontCacheStats Before = FSlateFontCache::Get().GetStats();
	EXPECT_EQ(Measure->Measure(TEXT("Hello"), Font), Size);
	const FFontCacheStats After = FSlateFontCache::Get().GetStats();
	EXPECT_EQ(After.ShapeMisses, Before.ShapeMisses);
	EXPECT_EQ(After.ShapeHits, Before.ShapeHits + 1);

	// Twice the points or twice the scale: twice the width.
	EXPECT_NEAR(Measure->Measure(TEXT("Hello"), Roboto(48.f)).X, Size.X * 2.f, 1.f);
	EXPECT_NEAR(Measure->Measure(TEXT("Hello"), Font, 2.f).X, Size.X * 2.f, 1.f);
	EXPECT_GT(Measure->Measure(TEXT("Hello"), Roboto(24.f, TEXT("Bold"))).X, Size.X);
}

TEST(FontMeasure, ShapingAppliesKerningAndLetterSpacing)
{
	TSharedRef<FSlateFontMeasure> Measure = FSlateFontMeasure::Create();
	const FSlateFontInfo Font = Roboto(40.f);
	const float Pair = Measure->Measure(TEXT("AV"), Font).X;
	const float Apart = Measure->Measure(TEXT("A"), Font).X + Measure->Measure(TEXT("V"), Font).X;
	EXPECT_LT(Pair, Apart - 1.f);

	FSlateFontInfo Spaced = Font;
	Spaced.LetterSpacing = 100;
	// A tenth of the 53.3 px em after each of the four characters but the last.
	const float Extra = Measure->Measure(TEXT("ABCDE"), Spaced).X - Measure->Measure(TEXT("ABCDE"), Font).X;
	EXPECT_NEAR(Extra, 4.f * 0.1f * Font.GetPixelSize(), 0.5f);
}

TEST(FontMeasure, LinesAndEmptyText)
{
	TSharedRef<FSlateFontMeasure> Measure = FSlateFontMeasure::Create();
	const FSlateFontInfo Font = Roboto(12.f);
	const float Line = Measure->GetMaxCharacterHeight(Font);
	EXPECT_EQ(Measure->Measure(TEXT(""), Font), FVector2D(0.f, Line));
	const FVector2D Two = Measure->Measure(TEXT("short\na longer line"), Font);
	EXPECT_EQ(Two.Y, 2.f * Line);
	EXPECT_NEAR(Two.X, Measure->Measure(TEXT("a longer line"), Font).X, 1e-3f);
	EXPECT_EQ(Measure->Measure(TEXT("ends with a break\n"), Font).Y, 2.f * Line);
	// Controls take no room (and are not drawn as missing-glyph boxes).
	EXPECT_NEAR(Measure->Measure(TEXT("a\tb\r"), Font).X, Measure->Measure(TEXT("ab"), Font).X, 0.5f);
	EXPECT_TRUE(Measure->HasAllGlyphs(TEXT("a\tb\r\n"), Font));
}

TEST(FontMeasure, WrappedHeightComesFromLinesOfRealMetrics)
{
	TSharedRef<FSlateFontMeasure> Measure = FSlateFontMeasure::Create();
	const FSlateFontInfo Font = Roboto(16.f);
	const FString Text = TEXT("Press any button to continue");
	const float Full = Measure->Measure(Text, Font).X;
	const float Line = Measure->GetMaxCharacterHeight(Font);

	const FWrappedText Unwrapped = Measure->WrapText(Text, Font, Full + 1.f);
	ASSERT_EQ(Unwrapped.Lines.Num(), 1);
	EXPECT_EQ(Unwrapped.Size.Y, Line);

	const FWrappedText Wrapped = Measure->WrapText(Text, Font, Full * 0.6f);
	ASSERT_EQ(Wrapped.Lines.Num(), 2);
	EXPECT_EQ(Wrapped.Size.Y, 2.f * Line);
	// Breaks fall after spaces; the space itself belongs to neither line's width.
	const FString First = Text.Mid(Wrapped.Lines[0].StartIndex, Wrapped.Lines[0].EndIndex - Wrapped.Lines[0].StartIndex);
	const FString Second = Text.Mid(Wrapped.Lines[1].StartIndex, Wrapped.Lines[1].EndIndex - Wrapped.Lines[1].StartIndex);
	EXPECT_EQ(First + TEXT(" ") + Second, Text);
	for (const FWrappedTextLine& L : Wrapped.Lines)
	{
		EXPECT_LE(L.Width, Full * 0.6f);
		EXPECT_GT(L.Width, 0.f);
	}

	// A word wider than the line is cut inside, never dropped.
	const FString Long = TEXT("Supercalifragilistic");
	const FWrappedText Cut = Measure->WrapText(Long, Font, Measure->Measure(Long, Font).X / 3.f);
	ASSERT_GE(Cut.Lines.Num(), 3);
	FString Joined;
	for (const FWrappedTextLine& L : Cut.Lines)
	{
		Joined += Long.Mid(L.StartIndex, L.EndIndex - L.StartIndex);
	}
	EXPECT_EQ(Joined, Long);

	// Explicit breaks and no wrap width.
	EXPECT_EQ(Measure->WrapText(TEXT("one\ntwo\n\nfour"), Font, 0.f).Lines.Num(), 4);
}

TEST(FontMeasure, CaretIndexAtOffset)
{
	TSharedRef<FSlateFontMeasure> Measure = FSlateFontMeasure::Create();
	const FSlateFontInfo Font = Roboto(20.f);
	const FString Text = TEXT("Player");
	EXPECT_EQ(Measure->FindCharacterIndexAtOffset(Text, Font, -5), 0);
	EXPECT_EQ(Measure->FindCharacterIndexAtOffset(Text, Font, 10000), Text.Len());
	const int32 AfterThree = (int32)Measure->Measure(TEXT("Pla"), Font).X;
	EXPECT_EQ(Measure->FindCharacterIndexAtOffset(Text, Font, AfterThree), 3);
	// Never inside a surrogate pair.
	const FString Emoji = Utf8(u8"a\U0001F600b");
	for (int32 Offset = 0; Offset < 80; ++Offset)
	{
		EXPECT_NE(Measure->FindCharacterIndexAtOffset(Emoji, Font, Offset), 2);
	}
}

TEST(FontMeasure, TextsOfTheFiveLanguagesAndUiSymbolsHaveEveryGlyph)
{
	TSharedRef<FSlateFontMeasure> Measure = FSlateFontMeasure::Create();
	const FString Texts[] = {
		Utf8(u8"Größe der Schrift, Übernehmen, Ärger, Öffnen, Straße"),
		Utf8(u8"Paramètres vidéo, Créer une partie, « Reprendre », Œuvre, garçon, où"),
		Utf8(u8"¿Salir del juego? ¡Sí! Configuración, año, pequeño"),
		Utf8(u8"Configurações de áudio, ação, São João, você, pôr"),
		Utf8(u8"› · … ° — ✕ ○ □ △ ↑ ↓ ← → ▲ ▼ ×"),
	};
	for (const TCHAR* Typeface : {TEXT("Regular"), TEXT("Bold"), TEXT("Light")})
	{
		for (const FString& Text : Texts)
		{
			TArray<uint32> Missing;
			EXPECT_TRUE(Measure->FindMissingCharacters(Text, Roboto(18.f, Typeface), Missing)) << Text.ToUtf8() << " missing " << Missing.Num();
			EXPECT_GT(Measure->Measure(Text, Roboto(18.f, Typeface)).X, 0.f);
		}
	}
	// The check does report what no face draws (no installed face has CJK).
	TArray<uint32> Missing;
	EXPECT_FALSE(Measure->FindMissingCharacters(Utf8(u8"ok 漢字"), Roboto(18.f), Missing));
	EXPECT_EQ(Missing, TArray<uint32>({0x6F22u, 0x5B57u}));
}

TEST(FontRegistry, FamiliesAreDataAndFontObjectsResolveThroughTheHook)
{
	FSlateFontRegistry& Registry = FSlateFontRegistry::Get();
	TSharedPtr<const FCompositeFont> Default = Registry.FindFont(TEXT("/Engine/EngineFonts/Roboto.Roboto"));
	ASSERT_TRUE(Default.IsValid());
	const FTypefaceEntry* Bold = Default->DefaultTypeface.FindOrDefault(FName(TEXT("Bold")));
	ASSERT_NE(Bold, nullptr);
	EXPECT_TRUE(Bold->Font.FontFilename.EndsWith(TEXT("Roboto-Bold.ttf")));
	// An unknown face falls back to the family's first.
	EXPECT_EQ(Default->DefaultTypeface.FindOrDefault(FName(TEXT("NoSuchFace")))->Name, FName(TEXT("Regular")));

	// A registered family, as a font asset would bring, used through a font object.
	TSharedPtr<FCompositeFont> Mono = MakeShared<FCompositeFont>(FName(TEXT("Regular")), FString(TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")));
	Registry.RegisterFont(TEXT("/Game/Fonts/Mono.Mono"), Mono);
	const UObject* FakeFontObject = reinterpret_cast<const UObject*>(&Registry);
	Registry.SetFontObjectResolver([FakeFontObject](const UObject* Object)
								   { return Object == FakeFontObject ? FSlateFontRegistry::Get().FindFont(TEXT("/Game/Fonts/Mono.Mono")) : nullptr; });
	TSharedRef<FSlateFontMeasure> Measure = FSlateFontMeasure::Create();
	const FSlateFontInfo MonoFont(FakeFontObject, 20.f);
	EXPECT_NEAR(Measure->Measure(TEXT("iiii"), MonoFont).X, Measure->Measure(TEXT("MMMM"), MonoFont).X, 0.01f);
	EXPECT_LT(Measure->Measure(TEXT("iiii"), Roboto(20.f)).X, Measure->Measure(TEXT("MMMM"), Roboto(20.f)).X);
	// Symbols the family lacks still come from the engine font's fallback.
	EXPECT_TRUE(Measure->HasAllGlyphs(Utf8(u8"▲ ✕"), MonoFont));
	Registry.ResetForTests();
}

// Bands drawn on several threads ask for the same glyphs at once: each is made once and every
// thread is handed the cache's own, and once the cache lets its glyphs go none is handed out again
// (a thread's earlier look-up would point at storage gone): the glyph is made anew.
TEST(FontCache, GlyphsAskedForFromManyThreadsAreMadeOnceAndMadeAgainAfterAFlush)
{
	FSlateFontCache& Cache = FSlateFontCache::Get();
	const FSlateFontInfo Font = Roboto(19.f);
	const int32 Chain = Cache.ResolveFontChain(Font);
	const TCHAR* Text = TEXT("Qz");
	const TSharedPtr<const FShapedGlyphSequence> Shaped = Cache.ShapeText(Chain, 25.3f, 0, Text, 2);
	ASSERT_TRUE(Shaped.IsValid());
	ASSERT_GE(Shaped->Glyphs.Num(), 2);
	const FShapedGlyphEntry Glyph = Shaped->Glyphs[0];
	ASSERT_NE(Glyph.FaceIndex, INDEX_NONE);

	auto AskFromThreads = [&Cache, &Glyph]()
	{
		std::vector<const FGlyphBitmap*> Seen(8, nullptr);
		std::vector<std::thread> Threads;
		for (size_t Index = 0; Index < Seen.size(); ++Index)
		{
			Threads.emplace_back([&Cache, &Glyph, &Seen, Index]
								 {
									 for (int32 Round = 0; Round < 200; ++Round)
									 {
										 Seen[Index] = Cache.GetGlyphBitmap(Glyph.FaceIndex, Glyph.GlyphIndex, 25.3f, 0);
									 } });
		}
		for (std::thread& Thread : Threads)
		{
			Thread.join();
		}
		return Seen;
	};
	const int64 Before = Cache.GetStats().GlyphsRasterized;
	const FGlyphBitmap* Own = Cache.GetGlyphBitmap(Glyph.FaceIndex, Glyph.GlyphIndex, 25.3f, 0);
	ASSERT_NE(Own, nullptr);
	EXPECT_GT(Own->Width, 0);
	EXPECT_EQ(AskFromThreads(), std::vector<const FGlyphBitmap*>(8, Own));
	EXPECT_LE(Cache.GetStats().GlyphsRasterized, Before + 1) << "made more than once";

	// The flush frees what it made.
	const int32 OwnWidth = Own->Width;
	Cache.FlushCache();
	const int64 Flushed = Cache.GetStats().GlyphsRasterized;
	const FGlyphBitmap* Again = Cache.GetGlyphBitmap(Glyph.FaceIndex, Glyph.GlyphIndex, 25.3f, 0);
	EXPECT_EQ(Cache.GetStats().GlyphsRasterized, Flushed + 1) << "not made again after the flush";
	ASSERT_NE(Again, nullptr);
	EXPECT_EQ(Again->Width, OwnWidth);
	EXPECT_EQ(AskFromThreads(), std::vector<const FGlyphBitmap*>(8, Again));
}
