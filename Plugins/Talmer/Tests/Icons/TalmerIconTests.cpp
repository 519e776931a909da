/*
 * Checks the drawn menu icons in two stages. The raster tests call TalmerUI::RasterizeIcon
 * directly and compare single alpha cells, image sizes, the white colour and the nine-slice
 * margins with the tables below. The texture tests then request pictures through
 * TalmerUI::GetTexture and check that a texture is shared between calls, rooted against garbage
 * collection, replaced by a style override and released with the module. Their fixture resets the
 * style state before and after each test, so that textures kept by one test don't decide the
 * result of the next.
 */
#include "Engine/Texture2D.h"
#include "Modules/ModuleManager.h"
#include "Style/TalmerIcons.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "TestEngine.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectIterator.h"
#include "UObject/WeakObjectPtr.h"

#include <gtest/gtest.h>

namespace
{
	// Expected size of one icon in pixels. The table holds a selection of the icons; its
	// non-square entries, such as 256 by 4 and 4 by 256, are what would expose a swapped width and
	// height.
	struct FIconSize
	{
		ETalmerTexture Texture;
		int32 Width;
		int32 Height;
	};

	// One expected alpha value. The row comes before the column, so {GradientHorizontal, 2, 255,
	// 0} is the right-hand end of the third row in an image 256 wide and 4 high.
	struct FIconPixel
	{
		ETalmerTexture Texture;
		int32 Row;
		int32 Column;
		int32 Alpha;
	};

	using ET = ETalmerTexture;

	// Expected alphas worked out from the shapes' distance rules, at shape centres, cells just
	// outside, cells whose centre lies on an edge (128) and cells part-way through the
	// anti-aliased rim or a ramp.
	const FIconPixel IconPixels[] = {
		{ET::Panel, 16, 16, 255},
		{ET::Panel, 0, 0, 0},
		{ET::Panel, 0, 8, 128},
		{ET::Panel, 16, 0, 128},
		{ET::Panel, 2, 2, 4},
		{ET::PanelOutline, 16, 16, 0},
		{ET::PanelOutline, 16, 0, 159},
		{ET::PanelOutline, 1, 16, 159},
		{ET::Shadow, 64, 64, 255},
		{ET::Shadow, 64, 110, 174},
		{ET::Shadow, 0, 0, 0},
		{ET::GradientHorizontal, 0, 0, 255},
		{ET::GradientHorizontal, 2, 255, 0},
		{ET::GradientHorizontal, 1, 128, 127},
		{ET::GradientHorizontal, 3, 64, 215},
		{ET::GradientVertical, 0, 0, 0},
		{ET::GradientVertical, 255, 3, 255},
		{ET::GradientVertical, 128, 1, 128},
		{ET::Glow, 63, 63, 249},
		{ET::Glow, 64, 96, 52},
		{ET::Glow, 0, 0, 0},
		{ET::Vignette, 128, 128, 0},
		{ET::Vignette, 0, 0, 255},
		{ET::Vignette, 128, 230, 66},
		{ET::Circle, 32, 32, 255},
		{ET::Circle, 0, 0, 0},
		{ET::Circle, 32, 61, 254},
		{ET::Circle, 31, 62, 0},
		{ET::Ring, 32, 32, 0},
		{ET::Ring, 32, 4, 255},
		{ET::KeyCap, 12, 12, 255},
		{ET::KeyCap, 12, 0, 128},
		{ET::KeyCap, 0, 0, 0},
		// A frame 1.3 pixels wide at the top and sides, 2.5 at the bottom.
		{ET::KeyCapOutline, 12, 12, 0},
		{ET::KeyCapOutline, 12, 1, 204},
		{ET::KeyCapOutline, 1, 12, 204},
		{ET::KeyCapOutline, 22, 12, 255},
		{ET::KeyCapOutline, 23, 12, 128},
		{ET::Pill, 12, 24, 255},
		{ET::Pill, 12, 0, 125},
		{ET::Pill, 0, 0, 0},
		{ET::PillOutline, 12, 24, 0},
		{ET::PillOutline, 1, 24, 255},
		{ET::PillOutline, 12, 1, 255},
		// The mouse: body outline, divider, buttons, wheel and arrows.
		{ET::MouseLeft, 66, 14, 255},
		{ET::MouseLeft, 66, 48, 0},
		{ET::MouseLeft, 10, 48, 255},
		{ET::MouseLeft, 20, 48, 255},
		{ET::MouseLeft, 58, 20, 255},
		{ET::MouseLeft, 30, 30, 255},
		{ET::MouseLeft, 30, 66, 0},
		{ET::MouseLeft, 78, 48, 0},
		{ET::MouseRight, 30, 30, 0},
		{ET::MouseRight, 30, 66, 255},
		{ET::MouseMiddle, 36, 48, 255},
		{ET::MouseMiddle, 20, 48, 0},
		{ET::MouseMiddle, 30, 30, 0},
		{ET::MouseMove, 78, 48, 255},
		{ET::MouseMove, 30, 30, 0},
		{ET::PadCross, 32, 32, 255},
		{ET::PadCross, 19, 19, 255},
		{ET::PadCross, 32, 19, 0},
		{ET::PadCircle, 32, 32, 0},
		{ET::PadCircle, 32, 17, 255},
		{ET::PadSquare, 32, 32, 0},
		{ET::PadSquare, 32, 18, 255},
		{ET::PadTriangle, 45, 32, 255},
		{ET::PadTriangle, 35, 32, 0},
		{ET::PadTriangle, 14, 31, 255},
		{ET::DPad, 15, 32, 255},
		{ET::DPad, 32, 32, 0},
		{ET::DPad, 50, 32, 0},
		{ET::DPad, 32, 4, 255},
		{ET::Stick, 32, 18, 255},
		{ET::Stick, 32, 10, 0},
		{ET::Stick, 32, 4, 255},
		{ET::Trigger, 33, 52, 255},
		{ET::Trigger, 33, 54, 167},
		{ET::Trigger, 50, 56, 0},
		{ET::Chevron, 31, 40, 255},
		{ET::Chevron, 31, 30, 0},
		{ET::Chevron, 15, 25, 255},
		{ET::Spinner, 64, 64, 0},
		{ET::Spinner, 64, 10, 254},
		{ET::Spinner, 64, 118, 44},
		{ET::Spinner, 118, 64, 126},
		{ET::Spinner, 10, 64, 4},
		// Row 0, column 0 hashes to 0.
		{ET::Noise, 0, 0, 0},
		{ET::Noise, 0, 1, 109},
		{ET::Noise, 1, 0, 250},
		{ET::Noise, 5, 7, 197},
		{ET::Noise, 127, 127, 152},
		{ET::Backdrop, 255, 0, 253},
		{ET::Backdrop, 0, 255, 0},
		{ET::Backdrop, 128, 128, 18},
		{ET::Lock, 42, 32, 255},
		{ET::Lock, 16, 32, 255},
		{ET::Lock, 27, 32, 0},
		{ET::Lock, 27, 21, 255},
		{ET::Crown, 20, 31, 255},
		{ET::Crown, 18, 13, 190},
		{ET::Crown, 10, 20, 0},
		{ET::Crown, 47, 32, 255},
		{ET::Check, 45, 26, 255},
		{ET::Check, 31, 31, 0},
		{ET::Check, 19, 49, 255},
		{ET::Star, 33, 31, 255},
		{ET::Star, 12, 31, 255},
		{ET::Star, 7, 31, 50},
		{ET::Star, 20, 20, 0},
		{ET::Shield, 24, 32, 255},
		{ET::Shield, 57, 32, 111},
		{ET::Shield, 50, 14, 0},
		{ET::Diamond, 32, 32, 255},
		{ET::Diamond, 32, 53, 149},
		{ET::Diamond, 0, 0, 0},
		{ET::Bolt, 30, 28, 255},
		{ET::Bolt, 40, 33, 255},
		{ET::Bolt, 10, 20, 0},
		{ET::Heart, 24, 22, 255},
		{ET::Heart, 56, 32, 0},
		{ET::Heart, 14, 31, 0},
		// Eyes, nose and teeth are cut out of the head.
		{ET::Skull, 15, 32, 255},
		{ET::Skull, 29, 24, 0},
		{ET::Skull, 29, 31, 255},
		{ET::Skull, 40, 31, 0},
		{ET::Skull, 51, 27, 0},
		{ET::Skull, 51, 32, 255},
		{ET::Sun, 31, 31, 255},
		{ET::Sun, 31, 55, 255},
		{ET::Sun, 31, 48, 0},
		{ET::Sun, 51, 51, 255},
	};

	const FIconSize IconSizes[] = {
		{ET::Panel, 32, 32},
		{ET::PanelOutline, 32, 32},
		{ET::Shadow, 128, 128},
		{ET::GradientHorizontal, 256, 4},
		{ET::GradientVertical, 4, 256},
		{ET::Glow, 128, 128},
		{ET::Vignette, 256, 256},
		{ET::KeyCap, 24, 24},
		{ET::KeyCapOutline, 24, 24},
		{ET::Pill, 48, 24},
		{ET::PillOutline, 48, 24},
		{ET::MouseLeft, 96, 128},
		{ET::MouseMove, 96, 128},
		{ET::Spinner, 128, 128},
		{ET::Noise, 128, 128},
		{ET::Backdrop, 256, 256},
		{ET::Circle, 64, 64},
		{ET::Sun, 64, 64},
	};

	// The result points into a static string that the next call overwrites, so callers turn it
	// into their own FString at once. If the enum's reflection data isn't found, the number stands
	// in for the name.
	const TCHAR* TextureName(ETalmerTexture Texture)
	{
		const UEnum* Enum = StaticEnum<ETalmerTexture>();
		static FString Name;
		Name = Enum ? Enum->GetNameStringByValue(static_cast<int64>(Texture)) : FString::FromInt(static_cast<int32>(Texture));
		return *Name;
	}

	// Counts the texture objects that exist right now, including ones no longer used but not yet
	// collected. Comparing the count before and after a call shows whether that call created a
	// texture.
	int32 CountTextures()
	{
		int32 Count = 0;
		for (TObjectIterator<UTexture2D> It; It; ++It)
		{
			++Count;
		}
		return Count;
	}
}

TEST(TalmerIconRaster, PixelsFollowTheShapeRules)
{
	for (const FIconPixel& Pixel : IconPixels)
	{
		SCOPED_TRACE(testing::Message() << FString(TextureName(Pixel.Texture)).ToUtf8() << " row " << Pixel.Row << " column " << Pixel.Column);
		int32 Width = 0;
		int32 Height = 0;
		TArray<uint8> Pixels;
		ASSERT_TRUE(TalmerUI::RasterizeIcon(Pixel.Texture, Width, Height, Pixels));
		// Both bounds are asserted before indexing. A column beyond the width could still land
		// inside the array, but in the next row, and would then compare the wrong cell.
		ASSERT_LT(Pixel.Row, Height);
		ASSERT_LT(Pixel.Column, Width);
		// Rows lie one after another with four bytes per cell and alpha last. For KeyCap row 12,
		// column 0 at width 24 this gives (12 * 24 + 0) * 4 = 1152, so alpha is byte 1155.
		const int32 Offset = (Pixel.Row * Width + Pixel.Column) * 4;
		EXPECT_EQ(Pixels[Offset + 3], Pixel.Alpha);
	}
}

TEST(TalmerIconRaster, EveryIconIsAWhiteImageOfItsSize)
{
	// The loop covers the enum only while Sun is its last value. An enumerator added after Sun
	// needs a new bound here, or it goes unchecked.
	for (uint8 Value = 0; Value <= static_cast<uint8>(ETalmerTexture::Sun); ++Value)
	{
		const ETalmerTexture Texture = static_cast<ETalmerTexture>(Value);
		SCOPED_TRACE(FString(TextureName(Texture)).ToUtf8());
		int32 Width = 0;
		int32 Height = 0;
		TArray<uint8> Pixels;
		ASSERT_TRUE(TalmerUI::RasterizeIcon(Texture, Width, Height, Pixels));
		// Checked first because the cell loop below indexes up to Width * Height * 4 - 1.
		ASSERT_EQ(Pixels.Num(), Width * Height * 4);
		int32 OpaqueCells = 0;
		for (int32 Cell = 0; Cell < Width * Height; ++Cell)
		{
			// The colour must be white even where alpha is 0. Textures are sampled bilinearly, so
			// another colour in a transparent cell would bleed into the icon's rim.
			ASSERT_EQ(Pixels[Cell * 4 + 0], 255);
			ASSERT_EQ(Pixels[Cell * 4 + 1], 255);
			ASSERT_EQ(Pixels[Cell * 4 + 2], 255);
			// Any alpha above 0 counts, so partly transparent rim cells are included as well.
			OpaqueCells += Pixels[Cell * 4 + 3] > 0 ? 1 : 0;
		}
		// Nothing is drawn blank.
		EXPECT_GT(OpaqueCells, 0);
	}

	for (const FIconSize& Size : IconSizes)
	{
		SCOPED_TRACE(FString(TextureName(Size.Texture)).ToUtf8());
		int32 Width = 0;
		int32 Height = 0;
		TArray<uint8> Pixels;
		ASSERT_TRUE(TalmerUI::RasterizeIcon(Size.Texture, Width, Height, Pixels));
		EXPECT_EQ(Width, Size.Width);
		EXPECT_EQ(Height, Size.Height);
	}
}

TEST(TalmerIconRaster, AValueOutsideTheEnumDrawsNothing)
{
	// Start values a failed call must leave alone; the checks after the loop look for exactly 7, 9
	// and the single byte 42.
	int32 Width = 7;
	int32 Height = 9;
	TArray<uint8> Pixels;
	Pixels.Add(42);
	// 38 has to stay outside the enum. If a new enumerator takes that value, this test fails and
	// needs a higher number, as does the lookup of 38 in the texture test.
	for (const uint8 Value : {uint8(38), uint8(200), uint8(255)})
	{
		EXPECT_FALSE(TalmerUI::RasterizeIcon(static_cast<ETalmerTexture>(Value), Width, Height, Pixels));
		EXPECT_EQ(TalmerUI::GetBoxMargin(static_cast<ETalmerTexture>(Value)), 0.f);
	}
	EXPECT_EQ(Width, 7);
	EXPECT_EQ(Height, 9);
	ASSERT_EQ(Pixels.Num(), 1);
	EXPECT_EQ(Pixels[0], 42);
}

TEST(TalmerIconRaster, BoxMarginsMatchTheNineSliceTable)
{
	// Margins are fractions of the image, not pixels: 0.3125 of the 32-pixel panel is 10 pixels,
	// 0.4375 of the 128-pixel shadow is 56, and 7/24 of a key cap is 7. At 0.5 the two ends of a
	// pill meet, leaving no middle part. Pictures that aren't sliced have 0.
	const TPair<ETalmerTexture, float> Margins[] = {
		{ET::Panel, 0.3125f},
		{ET::PanelOutline, 0.3125f},
		{ET::Shadow, 0.4375f},
		{ET::KeyCap, 7.f / 24.f},
		{ET::KeyCapOutline, 7.f / 24.f},
		{ET::Pill, 0.5f},
		{ET::PillOutline, 0.5f},
		{ET::Circle, 0.f},
		{ET::GradientHorizontal, 0.f},
		{ET::MouseLeft, 0.f},
		{ET::Sun, 0.f},
	};
	for (const TPair<ETalmerTexture, float>& Margin : Margins)
	{
		SCOPED_TRACE(FString(TextureName(Margin.Key)).ToUtf8());
		EXPECT_FLOAT_EQ(TalmerUI::GetBoxMargin(Margin.Key), Margin.Value);
	}
}

class FTalmerIconTextureTest : public FTalmerTestBase
{
protected:
	void SetUp() override
	{
		// Reset before the base class starts the engine, so the first GetTexture of a test has to
		// draw its texture.
		TalmerUI::ResetStyleState();
		FTalmerTestBase::SetUp();
	}
	void TearDown() override
	{
		FTalmerTestBase::TearDown();
		// Reset once more after the base teardown, so nothing the style state picked up during the
		// test or the shutdown reaches the next test.
		TalmerUI::ResetStyleState();
	}
};

TEST_F(FTalmerIconTextureTest, ATextureIsMadeOnceFromTheRasterAndKeptFromTheCollector)
{
	UTexture2D* Panel = TalmerUI::GetTexture(ETalmerTexture::Panel);
	ASSERT_NE(Panel, nullptr);
	// The same pointer twice shows that the first texture is kept; the next line shows that it is
	// kept per icon.
	EXPECT_EQ(TalmerUI::GetTexture(ETalmerTexture::Panel), Panel);
	EXPECT_NE(TalmerUI::GetTexture(ETalmerTexture::PanelOutline), Panel);

	EXPECT_EQ(Panel->GetSizeX(), 32);
	EXPECT_EQ(Panel->GetSizeY(), 32);
	// The three colour bytes of the raster are equal, so its data fits this blue-first format
	// without reordering; alpha is the fourth byte either way.
	EXPECT_EQ(Panel->GetPixelFormat(), PF_B8G8R8A8);
	EXPECT_FALSE(Panel->SRGB);
	EXPECT_EQ(Panel->Filter, TF_Bilinear);
	EXPECT_EQ(Panel->LODGroup, TEXTUREGROUP_UI);
	EXPECT_TRUE(Panel->IsRooted());

	int32 Width = 0;
	int32 Height = 0;
	TArray<uint8> Pixels;
	ASSERT_TRUE(TalmerUI::RasterizeIcon(ETalmerTexture::Panel, Width, Height, Pixels));
	const FTexture2DResourceData& Resource = Panel->GetResourceData();
	EXPECT_EQ(Resource.SizeX, 32);
	EXPECT_EQ(Resource.SizeY, 32);
	EXPECT_TRUE(Resource.Pixels == Pixels);

	// A weak pointer doesn't keep its object alive, so surviving the collection is owed to the
	// root flag, not to this test.
	TWeakObjectPtr<UTexture2D> Weak(Panel);
	CollectGarbage();
	EXPECT_TRUE(Weak.IsValid());
	EXPECT_EQ(TalmerUI::GetTexture(ETalmerTexture::Panel), Panel);

	EXPECT_EQ(TalmerUI::GetTexture(static_cast<ETalmerTexture>(38)), nullptr);
}

TEST_F(FTalmerIconTextureTest, AStyleOverrideWinsAndIsNeverCached)
{
	// The getter returns a const style. The cast lets the test edit the active style in place, so
	// that GetTexture sees the change.
	UTalmerStyle* Style = const_cast<UTalmerStyle*>(TalmerUI::GetStyle());
	ASSERT_NE(Style, nullptr);
	UTexture2D* Own = UTexture2D::CreateTransient(8, 8, PF_B8G8R8A8);
	ASSERT_NE(Own, nullptr);
	// Rooted for the length of the test and released at its end, so that no collection can take
	// the override away.
	Own->AddToRoot();

	Style->Textures.Add(ETalmerTexture::Panel, Own);
	// An entry without a texture counts as none.
	Style->Textures.Add(ETalmerTexture::Circle, nullptr);
	// The unchanged count shows that an override is returned without drawing the built-in panel on
	// the side.
	const int32 TexturesBefore = CountTextures();
	EXPECT_EQ(TalmerUI::GetTexture(ETalmerTexture::Panel), Own);
	EXPECT_EQ(CountTextures(), TexturesBefore);

	UTexture2D* Circle = TalmerUI::GetTexture(ETalmerTexture::Circle);
	ASSERT_NE(Circle, nullptr);
	EXPECT_NE(Circle, Own);
	EXPECT_EQ(Circle->GetSizeX(), 64);

	// Taking the override away shows the drawn panel on the next request.
	Style->Textures.Remove(ETalmerTexture::Panel);
	Style->Textures.Remove(ETalmerTexture::Circle);
	// Had the override been stored as the panel's texture, it would come back here although its
	// entry is gone.
	UTexture2D* Drawn = TalmerUI::GetTexture(ETalmerTexture::Panel);
	ASSERT_NE(Drawn, nullptr);
	EXPECT_NE(Drawn, Own);
	EXPECT_EQ(Drawn->GetSizeX(), 32);
	Own->RemoveFromRoot();
}

TEST_F(FTalmerIconTextureTest, ModuleShutDownReleasesTheTexturesAndAFreshStartDrawsThemAgain)
{
	UTexture2D* First = TalmerUI::GetTexture(ETalmerTexture::Noise);
	ASSERT_NE(First, nullptr);
	TWeakObjectPtr<UTexture2D> Weak(First);

	FModuleManager::Get().UnloadModule(TEXT("Talmer"));
	// Unloading only removes the root flag; the object lives until the next collection. This must
	// hold before First is dereferenced on the next line.
	ASSERT_TRUE(Weak.IsValid());
	EXPECT_FALSE(First->IsRooted());
	CollectGarbage();
	EXPECT_FALSE(Weak.IsValid());

	FModuleManager::Get().LoadModule(TEXT("Talmer"));
	UTexture2D* Second = TalmerUI::GetTexture(ETalmerTexture::Noise);
	ASSERT_NE(Second, nullptr);
	EXPECT_TRUE(Second->IsRooted());
	EXPECT_EQ(Second->GetSizeX(), 128);
	// Row 1, column 0 of the 128-wide noise is byte (128 + 0) * 4 + 3 = 515. The value 250 is the
	// one in the pixel table, so the second drawing matches the first.
	EXPECT_EQ(Second->GetResourceData().Pixels[(1 * 128 + 0) * 4 + 3], 250);
}
