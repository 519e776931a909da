/*
 * Checks the subtitle line that the menu keeps on the first player's screen: its timing, speaker
 * colours, options, box width and source. Say hands a line straight to the widget as a script
 * would, while Announce broadcasts through the engine's subtitle manager, and both end up in the
 * same widget. Settings are changed before a line is shown, and the tests then read the widget's
 * text, colours and opacity. The menu's tick makes the widget, so SetUp has to run frames before
 * it can fetch it.
 */
#include "Components/Border.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Fonts/FontMeasure.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "Menu/TalmerMenu.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerStyleTestUtils.h"
#include "Style/TalmerUIStyle.h"
#include "SubtitleManager.h"
#include "TalmerProjectSettings.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerSubtitleWidget.h"

#include <gtest/gtest.h>

using TalmerStyleTest::ColorsMatch;

// The subtitle line the menu's tick gives the first player.
class FTalmerSubtitleTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// Saved before the assertions: gtest runs TearDown even when SetUp fails, and it would
		// then write an empty map over the project's colours.
		SavedSpeakerColors = GetDefault<UTalmerProjectSettings>()->SpeakerColors;
		// The subtitle widget exists only after the menu has ticked.
		FGameTestEngine::Get().TickFrames(2);
		ASSERT_NE(Menu(), nullptr);
		Line = TalmerMenu::GetSubtitleWidget(Menu());
		ASSERT_NE(Line, nullptr);
		ASSERT_NE(Settings(), nullptr);
	}

	void TearDown() override
	{
		// The class default object outlives the test, so colours added by one test would still be
		// there for the next.
		GetMutableDefault<UTalmerProjectSettings>()->SpeakerColors = SavedSpeakerColors;
		FTalmerUITestBase::TearDown();
	}

	UTalmerMenuSubsystem* Menu() const
	{
		return TalmerMenu::GetForPlayerController(GetPlayerController());
	}

	UTalmerSettingsSubsystem* Settings() const
	{
		return UTalmerSettingsSubsystem::Get(GetWorld());
	}

	// One tick of exactly this length, so fades and line times can be worked out by hand.
	static void Advance(double Seconds)
	{
		FGameTestEngine::Get().TickOnce(Seconds);
	}

	// A duration of 0 gives a line with no end time, and an empty speaker gives one without a
	// name.
	void Say(const TCHAR* Text, float Duration = 0.f, const TCHAR* Speaker = TEXT(""))
	{
		Line->ShowLine(FText::FromString(Text), Duration, FText::FromString(Speaker));
	}

	// Goes through the delegate the engine itself uses, so the widget has to be subscribed to hear
	// it.
	static void Announce(const TCHAR* Text)
	{
		FSubtitleManager::GetSubtitleManager()->OnSetSubtitleText().Broadcast(FText::FromString(Text));
	}

	float BoxWidth() const
	{
		const USizeBox* MaxWidth = Line->WidgetTree->FindWidget<USizeBox>(TEXT("MaxWidth"));
		// The -1 matches no expected width, so a renamed or absent box fails the check instead of
		// crashing the test.
		return MaxWidth ? MaxWidth->GetWidthOverride() : -1.f;
	}

	// Fetched again by SetUp for each test; the fixture does not own the widget.
	UTalmerSubtitleWidget* Line = nullptr;
	TMap<FString, FLinearColor> SavedSpeakerColors;
};

TEST_F(FTalmerSubtitleTest, TheLineSitsBelowTheScreensAndFadesInAndOutWithItsTime)
{
	EXPECT_TRUE(Line->IsInViewport());
	EXPECT_EQ(Line->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_FLOAT_EQ(Line->GetRenderOpacity(), 0.f);
	Advance(0.1);
	EXPECT_EQ(TalmerMenu::GetSubtitleWidget(Menu()), Line) << "the tick makes one line and keeps it";

	Say(TEXT("Over here!"), 1.f);
	EXPECT_EQ(Line->SubtitleText->GetText().ToString(), FString(TEXT("Over here!")));
	// The opacity rises by 6 per second, so 0.1 s gives 0.6; the next 0.1 s would reach 1.2 and
	// stops at 1.
	Advance(0.1);
	EXPECT_NEAR(Line->GetRenderOpacity(), 0.6f, 1e-3f) << "six per second";
	Advance(0.1);
	EXPECT_FLOAT_EQ(Line->GetRenderOpacity(), 1.f);
	// The line is now 0.1 + 0.1 + 0.85 = 1.05 s old, just past its one second. LineText empties at
	// that point, while the text block keeps its words so that they can fade out.
	Advance(0.85);
	EXPECT_TRUE(Line->LineText.IsEmpty()) << "the line's second is over";
	EXPECT_LT(Line->GetRenderOpacity(), 1.f);
	Advance(0.2);
	EXPECT_FLOAT_EQ(Line->GetRenderOpacity(), 0.f);
	EXPECT_EQ(Line->SubtitleText->GetText().ToString(), FString(TEXT("Over here!"))) << "the text stays until the next line";

	// A line without a time stays until it is cleared.
	Say(TEXT("Wait."));
	// Far longer than the fade, to show that no hidden default time ends the line.
	Advance(5.0);
	EXPECT_FLOAT_EQ(Line->GetRenderOpacity(), 1.f);
	Line->ClearLine();
	Advance(0.2);
	EXPECT_FLOAT_EQ(Line->GetRenderOpacity(), 0.f);
}

TEST_F(FTalmerSubtitleTest, TurningSubtitlesOffHidesALineWithoutClearingIt)
{
	Say(TEXT("Keep going."), 3.f);
	Advance(0.2);
	ASSERT_FLOAT_EQ(Line->GetRenderOpacity(), 1.f);
	// The option drives the opacity alone. LineText stays filled, which lets the line come back
	// when the option returns.
	Settings()->SetValue(TalmerSettingIds::AccessibilitySubtitles, 0.f);
	Advance(0.2);
	EXPECT_FLOAT_EQ(Line->GetRenderOpacity(), 0.f);
	EXPECT_FALSE(Line->LineText.IsEmpty());
	Settings()->SetValue(TalmerSettingIds::AccessibilitySubtitles, 1.f);
	// About 0.6 s of the line's 3 s have passed by the end of this tick, so it has not run out.
	Advance(0.2);
	EXPECT_FLOAT_EQ(Line->GetRenderOpacity(), 1.f) << "a line that has not expired shows again";
}

TEST_F(FTalmerSubtitleTest, SpeakersKeepTheirColourWhateverTheLetterCase)
{
	const FLinearColor Mara(0.9f, 0.1f, 0.2f, 1.f);
	GetMutableDefault<UTalmerProjectSettings>()->SpeakerColors.Add(TEXT("Mara"), Mara);
	// A colour listed in the project settings is found whatever the case and is used instead of
	// the palette.
	EXPECT_TRUE(ColorsMatch(UTalmerSubtitleWidget::GetSpeakerColor(TEXT("MARA")), Mara));

	// An unlisted speaker gets one of six colours by the name, the same in every run and case.
	const FLinearColor Palette[] = {
		FLinearColor(1.0f, 0.78f, 0.35f, 1.0f),
		FLinearColor(0.5f, 0.82f, 1.0f, 1.0f),
		FLinearColor(0.6f, 1.0f, 0.6f, 1.0f),
		FLinearColor(1.0f, 0.6f, 0.75f, 1.0f),
		FLinearColor(0.82f, 0.7f, 1.0f, 1.0f),
		FLinearColor(0.45f, 1.0f, 0.9f, 1.0f),
	};
	for (const TCHAR* Name : {TEXT("Bob"), TEXT("Guard Captain"), TEXT("x")})
	{
		SCOPED_TRACE(testing::Message() << FString(Name));
		const FLinearColor Colour = UTalmerSubtitleWidget::GetSpeakerColor(Name);
		EXPECT_TRUE(ColorsMatch(UTalmerSubtitleWidget::GetSpeakerColor(FString(Name).ToUpper()), Colour));
		// The index is the hash of the lower-case name modulo 6, so "Bob" and "BOB" share a
		// colour. Changing the order or number of the palette would recolour unlisted speakers.
		EXPECT_TRUE(ColorsMatch(Colour, Palette[GetTypeHash(FString(Name).ToLower()) % 6]));
	}

	Say(TEXT("Halt!"), 0.f, TEXT("mara"));
	ASSERT_NE(Line->SpeakerText, nullptr);
	EXPECT_EQ(Line->SpeakerText->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(Line->SpeakerText->GetText().ToString(), FString(TEXT("mara")));
	// The name is kept as it was given and upper-cased by the text block, so GetText still returns
	// "mara".
	EXPECT_EQ(Line->SpeakerText->GetTextTransformPolicy(), ETextTransformPolicy::ToUpper);
	EXPECT_TRUE(ColorsMatch(Line->SpeakerText->GetColorAndOpacity().GetSpecifiedColor(), Mara));
}

// Each row sets the options first and then shows a fresh line. A hidden name still gets its
// colour, and with colours off the name falls back to the style's accent.
TEST_F(FTalmerSubtitleTest, TheSubtitleOptionsShapeTheLine)
{
	const FLinearColor Mara(0.9f, 0.1f, 0.2f, 1.f);
	GetMutableDefault<UTalmerProjectSettings>()->SpeakerColors.Add(TEXT("Mara"), Mara);
	const FLinearColor Accent = TalmerUI::GetStyleLook()->Accent;
	struct FCase
	{
		float Names;
		float Colours;
		float Size;
		float Background;
		ESlateVisibility SpeakerVisibility;
		bool bNameColoured;
		float FontSize;
	};
	const FCase Cases[] = {
		{1.f, 1.f, 1.f, 0.6f, ESlateVisibility::HitTestInvisible, true, 26.f},
		{0.f, 1.f, 0.f, 1.f, ESlateVisibility::Collapsed, true, 20.f},
		{1.f, 0.f, 3.f, 0.f, ESlateVisibility::HitTestInvisible, false, 44.f},
		{1.f, 1.f, 7.f, 2.f, ESlateVisibility::HitTestInvisible, true, 44.f}, // out of range: clamped
		{1.f, 1.f, 1.6f, -1.f, ESlateVisibility::HitTestInvisible, true, 34.f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "names " << Case.Names << " colours " << Case.Colours << " size " << Case.Size << " background " << Case.Background);
		Settings()->SetValue(TalmerSettingIds::AccessibilitySpeakerNames, Case.Names);
		Settings()->SetValue(TalmerSettingIds::AccessibilitySpeakerColors, Case.Colours);
		Settings()->SetValue(TalmerSettingIds::AccessibilitySubtitleSize, Case.Size);
		Settings()->SetValue(TalmerSettingIds::AccessibilitySubtitleBackground, Case.Background);
		Say(TEXT("Halt!"), 0.f, TEXT("Mara"));
		EXPECT_EQ(Line->SpeakerText->GetVisibility(), Case.SpeakerVisibility);
		EXPECT_TRUE(ColorsMatch(Line->SpeakerText->GetColorAndOpacity().GetSpecifiedColor(), Case.bNameColoured ? Mara : Accent));
		// The size option picks a step: 0 gives 20, 1 gives 26 and 3 gives 44. A 7 is held at the
		// top step, and 1.6 is expected to give 34.
		EXPECT_FLOAT_EQ(Line->SubtitleText->GetFont().Size, Case.FontSize);
		// The background option scales a full alpha of 0.9: 0.6 gives 0.54, 2 is held at 0.9 and
		// -1 at 0.
		EXPECT_NEAR(Line->Box->GetBrushColor().A, 0.9f * FMath::Clamp(Case.Background, 0.f, 1.f), 1e-5f);
	}

	// A line without a speaker shows no name.
	Settings()->SetValue(TalmerSettingIds::AccessibilitySpeakerNames, 1.f);
	// Names are turned on just before, so the empty speaker is what hides the name here.
	Say(TEXT("Footsteps."));
	EXPECT_EQ(Line->SpeakerText->GetVisibility(), ESlateVisibility::Collapsed);
}

TEST_F(FTalmerSubtitleTest, TheBoxIsSizedByTheMeasuredLineWithinItsBounds)
{
	Settings()->SetValue(TalmerSettingIds::AccessibilitySubtitleSize, 1.f);
	ASSERT_TRUE(FSlateApplication::IsInitialized());
	ASSERT_NE(FSlateApplication::Get().GetRenderer(), nullptr);
	FSlateFontInfo Font = TalmerUI::GetFont(ETalmerFont::Body);
	// Must equal the size the widget uses for option 1, or the measured width would not match the
	// box.
	Font.Size = 26.f;
	const TSharedRef<FSlateFontMeasure> Measure = FSlateApplication::Get().GetRenderer()->GetFontMeasureService();

	Say(TEXT("Hi"));
	EXPECT_FLOAT_EQ(BoxWidth(), 120.f) << "a short line gets the narrowest box";

	const FString Medium(TEXT("The bridge is out, we go around."));
	Say(*Medium);
	const float MediumWidth = (float)Measure->Measure(Medium, Font).X;
	// Makes sure the sample falls between the bounds, so the next check tests the measured width
	// and not a limit. The 52 is the room added around the text.
	ASSERT_GT(MediumWidth + 52.f, 120.f);
	ASSERT_LT(MediumWidth + 52.f, 1180.f);
	EXPECT_NEAR(BoxWidth(), MediumWidth + 52.f, 0.5f);

	// A bigger size option makes the same line wider.
	Settings()->SetValue(TalmerSettingIds::AccessibilitySubtitleSize, 3.f);
	Say(*Medium);
	// The extra 1 keeps the result clear of the 0.5 tolerance above, so rounding alone cannot
	// pass.
	EXPECT_GT(BoxWidth(), MediumWidth + 52.f + 1.f);

	// Forty words of seven characters make 280, far too many for the widest box on one line.
	FString Long;
	for (int32 Words = 0; Words < 40; ++Words)
	{
		Long += TEXT("longer ");
	}
	Say(*Long);
	EXPECT_FLOAT_EQ(BoxWidth(), 1180.f) << "a long line wraps in the widest box";
	EXPECT_TRUE(Line->SubtitleText->GetAutoWrapText());
}

// The two sources share one line, and bEngineLine records which of them it belongs to. An empty
// engine text is an end signal and may clear a line only while that flag is set.
TEST_F(FTalmerSubtitleTest, EngineLinesReplaceScriptLinesButAnEmptyOneEndsOnlyTheEngineLine)
{
	Say(TEXT("From a script"), 0.f, TEXT("Mara"));
	Announce(TEXT("From the engine"));
	EXPECT_TRUE(Line->bEngineLine);
	EXPECT_EQ(Line->LineText.ToString(), FString(TEXT("From the engine")));
	EXPECT_EQ(Line->SubtitleText->GetText().ToString(), FString(TEXT("From the engine")));
	EXPECT_EQ(Line->SpeakerText->GetVisibility(), ESlateVisibility::Collapsed) << "engine lines name no speaker";
	// An engine line has no duration of its own, so time passing does not end it.
	Advance(10.0);
	EXPECT_FALSE(Line->LineText.IsEmpty()) << "the engine ends its own lines";

	Announce(TEXT(""));
	EXPECT_TRUE(Line->LineText.IsEmpty());
	EXPECT_FALSE(Line->bEngineLine);

	Say(TEXT("Script again"));
	// The flag is off for a script line, so this end signal has nothing to clear.
	Announce(TEXT(""));
	EXPECT_EQ(Line->LineText.ToString(), FString(TEXT("Script again")));

	// Once off the screen the widget no longer listens.
	Line->RemoveFromParent();
	Announce(TEXT("Nobody hears this"));
	EXPECT_EQ(Line->LineText.ToString(), FString(TEXT("Script again")));
}
