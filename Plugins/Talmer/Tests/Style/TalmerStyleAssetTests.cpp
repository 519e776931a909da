/*
 * Checks the style asset's defaults, presets, font roles and sound slots on objects created
 * directly, with no widget involved. Each test takes a fresh style from MakeStyle, changes fields
 * in place, calls the asset's own methods and compares the result with a table or a literal. The
 * fixture resets the plugin's style state before and after each test, so one test's style cannot
 * reach the next. The font test also depends on order, because it asks for a font before and after
 * the engine fonts are registered.
 */
#include "Engine/Font.h"
#include "Sound/SoundWave.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerStyleTestUtils.h"
#include "TestEngine.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

using namespace TalmerStyleTest;

class FTalmerStyleAssetTest : public FTalmerTestBase
{
protected:
	// The base comes up first and the style state is reset on top of it; TearDown undoes the two
	// in reverse order.
	void SetUp() override
	{
		FTalmerTestBase::SetUp();
		TalmerUI::ResetStyleState();
	}
	void TearDown() override
	{
		TalmerUI::ResetStyleState();
		FTalmerTestBase::TearDown();
	}

	// NewObject without an outer puts the style in the transient package with its class defaults,
	// so two calls give unrelated objects.
	UTalmerStyle* MakeStyle() { return NewObject<UTalmerStyle>(); }
};

TEST_F(FTalmerStyleAssetTest, HexColoursAreSRGBCodesConvertedToLinear)
{
	const UTalmerStyle* Style = MakeStyle();
	// E9 A9 3B through the sRGB curve; read as linear bytes the red would be 0.914.
	EXPECT_NEAR(Style->Accent.R, 0.8148f, 1e-3f);
	// A9 is 169, and 169 / 255 = 0.663; the sRGB curve gives ((0.663 + 0.055) / 1.055)^2.4 =
	// 0.397.
	EXPECT_NEAR(Style->Accent.G, 0.3968f, 1e-3f);
	EXPECT_NEAR(Style->Accent.B, 0.0437f, 1e-3f);
	EXPECT_FLOAT_EQ(Style->Accent.A, 1.f);
	// The alpha is given apart from the code and stays as it is: opacity does not go through the
	// sRGB curve.
	EXPECT_TRUE(ColorsMatch(Style->Background, Hex(TEXT("0B0E14"), 0.96f)));
	EXPECT_TRUE(ColorsMatch(Style->Backdrop, Hex(TEXT("05070B"), 0.62f)));
	// Four-number colours are linear already.
	EXPECT_TRUE(ColorsMatch(Style->Border, FLinearColor(1.f, 1.f, 1.f, 0.09f)));
	EXPECT_TRUE(ColorsMatch(Style->MenuBackgroundColor, FLinearColor(0.01f, 0.012f, 0.018f, 1.f)));
}

// Fills a style with values a preset must not touch, applies each preset and checks both sides:
// the listed fields take the preset's values and the others survive.
TEST_F(FTalmerStyleAssetTest, PresetsOverwriteOnlyTheirFieldsAndLeaveTheStyleCustom)
{
	struct FCase
	{
		ETalmerStylePreset Preset;
		FLinearColor Background;
		FLinearColor Surface;
		FLinearColor Accent;
		FLinearColor Danger;
		int32 TitleLetterSpacing;
		int32 LabelLetterSpacing;
		const TCHAR* TitleTypeface;
		float BackgroundBlur;
		float SlideDistance;
		ETalmerEasing Easing;
		float TransitionTime;
	};
	// Hex codes here pass through the sRGB curve in Hex, while the surface of Minimal is written
	// as linear white at 4 % opacity.
	const FCase Cases[] = {
		{ETalmerStylePreset::Clean, Hex(TEXT("EEF1F5"), 0.97f), Hex(TEXT("FFFFFF"), 0.96f), Hex(TEXT("2F6FED"), 1.f), Hex(TEXT("D23B3B"), 1.f), 110, 140, TEXT("Bold"), 10.f, 30.f, ETalmerEasing::EaseOut, 0.24f},
		{ETalmerStylePreset::DarkSciFi, Hex(TEXT("04080E"), 0.95f), Hex(TEXT("08131E"), 0.9f), Hex(TEXT("2EE6FF"), 1.f), Hex(TEXT("FF4D6D"), 1.f), 420, 320, TEXT("Regular"), 4.f, 18.f, ETalmerEasing::Exponential, 0.2f},
		{ETalmerStylePreset::Fantasy, Hex(TEXT("130D07"), 0.95f), Hex(TEXT("231910"), 0.9f), Hex(TEXT("D9A441"), 1.f), Hex(TEXT("C8452F"), 1.f), 60, 200, TEXT("Bold"), 8.f, 40.f, ETalmerEasing::Back, 0.32f},
		{ETalmerStylePreset::Minimal, Hex(TEXT("000000"), 0.9f), FLinearColor(1.f, 1.f, 1.f, 0.04f), Hex(TEXT("FFFFFF"), 1.f), Hex(TEXT("FF5A5A"), 1.f), 300, 200, TEXT("Light"), 0.f, 0.f, ETalmerEasing::EaseInOut, 0.2f},
	};
	USoundWave* Sound = NewObject<USoundWave>();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE((int32)Case.Preset);
		UTalmerStyle* Style = MakeStyle();
		// Set before ApplyPreset, so a preset that wrote to one of these fields would show as a
		// changed value below.
		Style->BodySize = 21;
		Style->RowHeight = 61.f;
		Style->ConfirmSound = Sound;
		Style->MenuBackground = ETalmerMenuBackground::Color;
		// Names the very preset that is applied next, so finding Custom afterwards proves that
		// ApplyPreset itself wrote the field.
		Style->Preset = Case.Preset;

		Style->ApplyPreset(Case.Preset);

		EXPECT_EQ(Style->Preset, ETalmerStylePreset::Custom);
		EXPECT_TRUE(ColorsMatch(Style->Background, Case.Background));
		EXPECT_TRUE(ColorsMatch(Style->Surface, Case.Surface));
		EXPECT_TRUE(ColorsMatch(Style->Accent, Case.Accent));
		EXPECT_TRUE(ColorsMatch(Style->Danger, Case.Danger));
		EXPECT_EQ(Style->TitleLetterSpacing, Case.TitleLetterSpacing);
		EXPECT_EQ(Style->LabelLetterSpacing, Case.LabelLetterSpacing);
		EXPECT_EQ(Style->TitleTypeface, FName(Case.TitleTypeface));
		EXPECT_FLOAT_EQ(Style->BackgroundBlur, Case.BackgroundBlur);
		EXPECT_FLOAT_EQ(Style->SlideDistance, Case.SlideDistance);
		EXPECT_EQ(Style->TransitionEasing, Case.Easing);
		EXPECT_FLOAT_EQ(Style->TransitionTime, Case.TransitionTime);
		// Sizes, sounds and the background are not part of a preset.
		EXPECT_EQ(Style->BodySize, 21);
		EXPECT_FLOAT_EQ(Style->RowHeight, 61.f);
		EXPECT_EQ(Style->ConfirmSound, Sound);
		EXPECT_EQ(Style->MenuBackground, ETalmerMenuBackground::Color);
	}
}

// A preset without values of its own must leave the look alone. 9 stands for a number outside the
// named presets, as a cast or stored value could produce.
TEST_F(FTalmerStyleAssetTest, CustomOrAnUnknownPresetOnlyMarksTheStyleCustom)
{
	for (const ETalmerStylePreset Preset : {ETalmerStylePreset::Custom, (ETalmerStylePreset)9})
	{
		UTalmerStyle* Style = MakeStyle();
		// Starting from Fantasy makes the change to Custom visible. The accent and the spacing of
		// 7 differ from Fantasy's own (its title spacing is 60), so applying that preset by
		// mistake would show too.
		Style->Preset = ETalmerStylePreset::Fantasy;
		Style->Accent = FLinearColor(0.1f, 0.2f, 0.3f, 1.f);
		Style->TitleLetterSpacing = 7;

		Style->ApplyPreset(Preset);

		EXPECT_EQ(Style->Preset, ETalmerStylePreset::Custom);
		EXPECT_TRUE(ColorsMatch(Style->Accent, FLinearColor(0.1f, 0.2f, 0.3f, 1.f)));
		EXPECT_EQ(Style->TitleLetterSpacing, 7);
	}
}

// Maps each font role to its size, typeface and letter spacing. Only the title takes its typeface
// from the style, and only title and label take their spacing from it; the other values in the
// table are fixed per role.
TEST_F(FTalmerStyleAssetTest, EachFontRoleHasItsSizeTypefaceAndSpacing)
{
	UTalmerStyle* Style = MakeStyle();
	// The six sizes all differ, so a role that read another role's field would return a wrong
	// number instead of passing by chance.
	Style->TitleSize = 70;
	Style->HeadingSize = 33;
	Style->MenuButtonSize = 25;
	Style->BodySize = 17;
	Style->SmallSize = 14;
	Style->LabelSize = 12;
	Style->TitleLetterSpacing = 111;
	Style->LabelLetterSpacing = 99;
	Style->TitleTypeface = FName(TEXT("Light"));

	struct FCase
	{
		ETalmerFont Font;
		float Size;
		const TCHAR* Typeface;
		int32 LetterSpacing;
	};
	const FCase Cases[] = {
		{ETalmerFont::Title, 70.f, TEXT("Light"), 111},
		{ETalmerFont::Heading, 33.f, TEXT("Bold"), 40},
		{ETalmerFont::MenuButton, 25.f, TEXT("Bold"), 60},
		{ETalmerFont::Body, 17.f, TEXT("Regular"), 0},
		{ETalmerFont::Small, 14.f, TEXT("Regular"), 0},
		{ETalmerFont::Label, 12.f, TEXT("Bold"), 99},
		// Anything else reads as body text.
		{(ETalmerFont)42, 17.f, TEXT("Regular"), 0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE((int32)Case.Font);
		const FSlateFontInfo Font = Style->GetFont(Case.Font);
		EXPECT_FLOAT_EQ(Font.Size, Case.Size);
		EXPECT_EQ(Font.TypefaceFontName, FName(Case.Typeface));
		EXPECT_EQ(Font.LetterSpacing, Case.LetterSpacing);
		EXPECT_EQ(Font.OutlineSettings.OutlineSize, 0);
	}

	// A title typeface of None falls back to Regular, so the font info still names a face.
	Style->TitleTypeface = NAME_None;
	EXPECT_EQ(Style->GetFont(ETalmerFont::Title).TypefaceFontName, FName(TEXT("Regular")));
}

// Follows the choice of font object through its three stages on one style: none available, the
// engine font, then the style's own family. The steps cannot be reordered, since the first must
// run before the engine fonts are registered.
TEST_F(FTalmerStyleAssetTest, FontsComeFromTheFamilyElseTheEngineFont)
{
	UTalmerStyle* Style = MakeStyle();

	// Before the interface has made the engine font there is none to name; the text still has
	// its face and size and draws with the renderer's own family.
	const FSlateFontInfo Bare = Style->GetFont(ETalmerFont::Heading);
	EXPECT_EQ(Bare.FontObject, nullptr);
	EXPECT_EQ(Bare.TypefaceFontName, FName(TEXT("Bold")));
	EXPECT_FLOAT_EQ(Bare.Size, 34.f);

	// The same style object now finds the font, so the earlier empty result was not kept.
	UFont::RegisterEngineFonts();
	// FindObject only looks up what is already in memory and does not load, so a null here means
	// that the registration did not create the font.
	const UFont* EngineFont = FindObject<UFont>(nullptr, TEXT("/Engine/EngineFonts/Roboto.Roboto"));
	ASSERT_NE(EngineFont, nullptr);
	EXPECT_EQ(Style->GetFont(ETalmerFont::Heading).FontObject, EngineFont);

	UFont* Family = NewObject<UFont>();
	// The family wins although the engine font exists by now. The typeface is still chosen by
	// role, hence Bold for the label.
	Style->FontFamily = Family;
	const FSlateFontInfo Own = Style->GetFont(ETalmerFont::Label);
	EXPECT_EQ(Own.FontObject, Family);
	EXPECT_EQ(Own.TypefaceFontName, FName(TEXT("Bold")));
}

// Writes a different wave into each slot by property name and reads them back through the enum,
// which ties the names of the properties to the values of ETalmerUISound.
TEST_F(FTalmerStyleAssetTest, EachUISoundReadsItsOwnSlot)
{
	// The order must follow ETalmerUISound, because the index in this array is cast to the enum
	// further down.
	const TCHAR* const Slots[] = {
		TEXT("HoverSound"),
		TEXT("ConfirmSound"),
		TEXT("BackSound"),
		TEXT("TabSound"),
		TEXT("SliderTickSound"),
		TEXT("ToggleOnSound"),
		TEXT("ToggleOffSound"),
		TEXT("ErrorSound"),
		TEXT("MenuOpenSound"),
		TEXT("MenuCloseSound"),
		TEXT("ListenSound"),
		TEXT("KeyBoundSound"),
		TEXT("AppliedSound"),
		TEXT("CountdownTickSound"),
		TEXT("NotificationSound"),
	};
	// Stops the build when a sound is added to the enum without a name here. It compares counts
	// only; a wrong order is caught by the lookups at run time.
	static_assert(sizeof(Slots) / sizeof(Slots[0]) == (size_t)ETalmerUISound::Count, "every sound has a slot");

	UTalmerStyle* Style = MakeStyle();
	TArray<USoundWave*> Sounds;
	for (const TCHAR* Slot : Slots)
	{
		// Null both when the style has no property of that name and when the property does not
		// hold an object.
		FObjectPropertyBase* Property = CastField<FObjectPropertyBase>(UTalmerStyle::StaticClass()->FindPropertyByName(Slot));
		ASSERT_NE(Property, nullptr) << FString(Slot).ToUtf8();
		USoundWave* Sound = NewObject<USoundWave>();
		ASSERT_TRUE(Property->SetObjectPropertyValue(Property->ContainerPtrToValuePtr<void>(Style), Sound));
		Sounds.Add(Sound);
	}

	// Runs after all slots are filled, so a lookup that reads a neighbour's slot returns the wrong
	// wave and fails.
	for (int32 Index = 0; Index < Sounds.Num(); ++Index)
	{
		EXPECT_EQ(Style->GetUISound((ETalmerUISound)Index), Sounds[Index]) << FString(Slots[Index]).ToUtf8();
	}
	// Count is one past the last sound and 200 is far beyond it; both give null, as does an empty
	// slot on a fresh style.
	EXPECT_EQ(Style->GetUISound(ETalmerUISound::Count), nullptr);
	EXPECT_EQ(Style->GetUISound((ETalmerUISound)200), nullptr);
	EXPECT_EQ(MakeStyle()->GetUISound(ETalmerUISound::Confirm), nullptr);
}
