/*
 * Takes the title screen and the warning screen through simulated keys, clicks and ticked time,
 * and checks when they accept a key, what text they show and how they look. The fixture changes
 * project settings on the shared class default and swaps the style's confirm sound, then puts both
 * back afterwards. Each test writes its settings before it shows the screen that should use them.
 * Counting confirm sounds tells an accepted key from an ignored one, and closing the screens
 * followed by a second of ticks separates one screen from the next.
 */
#include "Components/TextBlock.h"
#include "Framework/Application/SlateApplication.h"
#include "Frontend/TalmerMainMenu.h"
#include "Frontend/TalmerTitleScreen.h"
#include "GameFramework/PlayerController.h"
#include "Loading/TalmerWarningScreen.h"
#include "Menu/TalmerMenu.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "Support/TalmerTestStyle.h"
#include "TalmerProjectSettings.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerUIState.h"

#include <gtest/gtest.h>

// The screens that stand between starting the game and its menu, pushed on their own in a level
// whose pause menu is off, so every key reaches them.
class FTalmerStartScreensTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		ASSERT_NE(Menu(), nullptr);
		TalmerMenu::SetPauseMenuEnabled(Menu(), false);
		UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
		SavedSubtitle = Project->GameSubtitle;
		SavedWarningTitle = Project->WarningTitle;
		SavedMinSeconds = Project->WarningMinSeconds;
		// Read before the next line replaces it, since TearDown puts this value back into the same
		// style.
		SavedConfirm = TalmerTestStyle::GetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Confirm);
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Confirm, TalmerTestSounds::MakeSound(TEXT("Confirm")));
		// Sounds of other slots add 0. The lambda holds this fixture, so the handle is kept to
		// unbind it before the fixture is destroyed.
		SoundHandle = TalmerUI::OnUISoundPlayed().AddLambda([this](ETalmerUISound Slot, USoundBase*)
															{ Confirms += Slot == ETalmerUISound::Confirm ? 1 : 0; });
		FUITestHelpers::MoveMouseTo(FVector2D(2.f, 2.f));
	}

	void TearDown() override
	{
		TalmerUI::OnUISoundPlayed().Remove(SoundHandle);
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Confirm, SavedConfirm);
		// The class default is shared by the whole process, so values left changed here would
		// carry over into later tests.
		UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
		Project->GameSubtitle = SavedSubtitle;
		Project->WarningTitle = SavedWarningTitle;
		Project->WarningMinSeconds = SavedMinSeconds;
		FTalmerUITestBase::TearDown();
	}

	UTalmerMenuSubsystem* Menu() const
	{
		return TalmerMenu::GetForPlayerController(GetPlayerController());
	}

	// False when no screen is stacked: the top screen is tested for null before its class is
	// asked.
	bool MainMenuIsUp() const
	{
		return TalmerMenu::GetTopScreen(Menu()) && TalmerMenu::GetTopScreen(Menu())->IsA(UTalmerMainMenu::StaticClass());
	}

	bool MatchesReference(const TCHAR* Name)
	{
		FSlateFrameBuffer Frame;
		if (!FUITestHelpers::CaptureFrame(Frame))
		{
			return false;
		}
		FString Message;
		// A mismatch is reported here with the comparison's own message. As an EXPECT it does not
		// stop the test, so the next picture is still compared.
		const bool bMatches = FUITestHelpers::MatchesReference(Frame, FString(TEXT(TALMER_TEST_REFERENCE_DIR)) + TEXT("/") + Name, 8, 0.005, Message);
		EXPECT_TRUE(bMatches) << TCHAR_TO_UTF8(*Message);
		return bMatches;
	}

	// Confirm sounds since the fixture was made. The key test sets it back to 0 for each case,
	// while the warning test lets it run on across two screens.
	int32 Confirms = 0;
	FDelegateHandle SoundHandle;
	TObjectPtr<USoundBase> SavedConfirm;
	FText SavedSubtitle;
	FText SavedWarningTitle;
	float SavedMinSeconds = 0.f;
};

TEST_F(FTalmerStartScreensTest, TheTitleTakesNoKeyBeforeItsGuardTimeAndIgnoresRestingHands)
{
	struct FCase
	{
		const TCHAR* What;
		FKey Key;
		// Decides both final checks: whether the main menu is up, and whether one confirm sound or
		// none was played.
		bool bContinues;
	};
	// Modifiers and stick movement must leave the title standing; letters, buttons, Escape and
	// clicks must lead on.
	const FCase Cases[] = {
		{TEXT("shift"), EKeys::LeftShift, false},
		{TEXT("control"), EKeys::RightControl, false},
		{TEXT("a tilted stick"), EKeys::Gamepad_LeftStick_Up, false},
		{TEXT("the right stick"), EKeys::Gamepad_RightStick_Left, false},
		{TEXT("a letter"), EKeys::F, true},
		{TEXT("a face button"), EKeys::Gamepad_FaceButton_Bottom, true},
		{TEXT("Escape, which is no way back here"), EKeys::Escape, true},
		{TEXT("a mouse click"), EKeys::LeftMouseButton, true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.What));
		Confirms = 0;
		UTalmerTitleScreen* Title = Cast<UTalmerTitleScreen>(TalmerMenu::ShowTitleScreen(Menu()));
		ASSERT_NE(Title, nullptr);
		// A mouse button needs a place to click, so it goes through ClickAt; other keys are
		// tapped. The case is held by reference, which is fine because the lambda does not outlive
		// its loop round.
		auto Press = [&Case]()
		{
			if (Case.Key.IsMouseButton())
			{
				FUITestHelpers::ClickAt(FVector2D(300.f, 300.f), Case.Key);
			}
			else
			{
				FUITestHelpers::TapKey(Case.Key);
			}
		};
		// The first press comes 0.3 s in and must do nothing. The second comes 0.5 s and two
		// frames later, past 0.8 s, when the guard time must be over.
		TickSeconds(0.3);
		Press();
		TickFrames(2);
		EXPECT_EQ(TalmerMenu::GetTopScreen(Menu()), Title) << "too early";
		EXPECT_EQ(Confirms, 0);
		TickSeconds(0.5);
		Press();
		TickFrames(2);
		EXPECT_EQ(MainMenuIsUp(), Case.bContinues);
		// Two presses were sent, yet an accepted key gives exactly one sound, so the early press
		// was neither counted nor kept for later.
		EXPECT_EQ(Confirms, Case.bContinues ? 1 : 0);
		TalmerMenu::CloseAllScreens(Menu());
		TickSeconds(1.0);
	}
}

TEST_F(FTalmerStartScreensTest, TheTitlesPromptPulsesAndAnEmptySubtitleCollapses)
{
	GetMutableDefault<UTalmerProjectSettings>()->GameSubtitle = FText::GetEmpty();
	UTalmerTitleScreen* Title = Cast<UTalmerTitleScreen>(TalmerMenu::ShowTitleScreen(Menu()));
	ASSERT_NE(Title, nullptr);
	ASSERT_NE(Title->PromptText, nullptr);
	ASSERT_NE(Title->SubtitleText, nullptr);
	TickFrames(1);
	EXPECT_EQ(Title->SubtitleText->GetVisibility(), ESlateVisibility::Collapsed);
	// Each starts at the opposite end of the opacity range, so the sampled frames pull them to the
	// real extremes.
	float Lowest = 1.f;
	float Highest = 0.f;
	// 180 frames of 1/60 s make 3 s. One pulse lasts 2 * PI / 2.4, about 2.62 s, so the samples
	// cover a whole one, with both its lowest and highest point.
	for (int32 Frame = 0; Frame < 180; ++Frame)
	{
		TickSeconds(1.0 / 60.0);
		Lowest = FMath::Min(Lowest, Title->PromptText->GetRenderOpacity());
		Highest = FMath::Max(Highest, Title->PromptText->GetRenderOpacity());
	}
	EXPECT_NEAR(Lowest, 0.45f, 0.01f);
	EXPECT_NEAR(Highest, 1.f, 0.01f);

	TalmerMenu::CloseAllScreens(Menu());
	TickSeconds(1.0);
	GetMutableDefault<UTalmerProjectSettings>()->GameSubtitle = FText::FromString(TEXT("A Tale of Ports"));
	Title = Cast<UTalmerTitleScreen>(TalmerMenu::ShowTitleScreen(Menu()));
	ASSERT_NE(Title, nullptr);
	// Checked without a tick in between, so the subtitle must be in place by the time
	// ShowTitleScreen returns.
	EXPECT_EQ(Title->SubtitleText->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(Title->SubtitleText->GetText().ToString(), TEXT("A Tale of Ports"));
}

TEST_F(FTalmerStartScreensTest, TheWarningWaitsItsTimeRecordsThatItWasSeenAndGoesOnOnce)
{
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	// The presses below are timed around this value: the first at 1.5 s is too early, the next
	// after 2.05 s is not.
	Project->WarningMinSeconds = 2.f;
	UTalmerSettingsSubsystem* Settings = UTalmerSettingsSubsystem::Get(GetPlayerController());
	ASSERT_NE(Settings, nullptr);
	// Cleared first, or a value already stored as 1 would satisfy the final check without the
	// warning having written it.
	Settings->SetValue(TalmerSettingIds::WarningSeen, 0.f);

	UTalmerWarningScreen* Warning = Cast<UTalmerWarningScreen>(TalmerMenu::PushScreen(Menu(), UTalmerWarningScreen::StaticClass()));
	ASSERT_NE(Warning, nullptr);
	int32 Continued = 0;
	// Writes to a local of this test, so the callback must not run after the test body has ended.
	Warning->OnComplete = [&Continued]()
	{ ++Continued; };
	ASSERT_NE(Warning->PromptText, nullptr);
	TickSeconds(1.5);
	EXPECT_EQ(Warning->PromptText->GetRenderOpacity(), 0.f) << "no prompt while no key is taken";
	FUITestHelpers::TapKey(EKeys::Enter);
	TickFrames(1);
	EXPECT_EQ(Continued, 0);
	EXPECT_EQ(Confirms, 0);
	EXPECT_LT(Settings->GetValue(TalmerSettingIds::WarningSeen, 0.f), 0.5f);

	TickSeconds(0.55);
	EXPECT_GT(Warning->PromptText->GetRenderOpacity(), 0.9f) << "the prompt comes in at full strength";
	// Two accepted keys in a row with no ticks asked for between them; the second must not
	// continue or sound again.
	FUITestHelpers::TapKey(EKeys::Enter);
	FUITestHelpers::TapKey(EKeys::SpaceBar);
	TickFrames(2);
	EXPECT_EQ(Continued, 1);
	EXPECT_EQ(Confirms, 1);
	EXPECT_EQ(Settings->GetValue(TalmerSettingIds::WarningSeen, 0.f), 1.f);

	// Without a start gate behind it the warning closes itself, once.
	TalmerMenu::CloseAllScreens(Menu());
	TickSeconds(1.0);
	Warning = Cast<UTalmerWarningScreen>(TalmerMenu::PushScreen(Menu(), UTalmerWarningScreen::StaticClass()));
	ASSERT_NE(Warning, nullptr);
	// The 2 s minimum set above still holds for this second warning, so 2.1 s is just past it.
	TickSeconds(2.1);
	FUITestHelpers::TapKey(EKeys::Enter);
	FUITestHelpers::TapKey(EKeys::Enter);
	TickSeconds(1.0);
	EXPECT_FALSE(TalmerMenu::IsMenuOpen(Menu()));
	// One sound from the first warning and one from this one; the doubled Enter adds nothing.
	EXPECT_EQ(Confirms, 2);
}

TEST_F(FTalmerStartScreensTest, TheWarningShowsTheProjectsTitleOrItsOwn)
{
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	// An empty setting must fall back to the screen's own title, and a filled one must replace it.
	const struct
	{
		FText Setting;
		const TCHAR* Shown;
	} Cases[] = {
		{FText::GetEmpty(), TEXT("Photosensitivity Warning")},
		{FText::FromString(TEXT("Before You Play")), TEXT("Before You Play")},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Shown));
		Project->WarningTitle = Case.Setting;
		UTalmerWarningScreen* Warning = Cast<UTalmerWarningScreen>(TalmerMenu::PushScreen(Menu(), UTalmerWarningScreen::StaticClass()));
		ASSERT_NE(Warning, nullptr);
		ASSERT_NE(Warning->TitleText, nullptr);
		EXPECT_EQ(Warning->TitleText->GetText().ToString(), Case.Shown);
		// The body has to be there in both cases, whatever the title setting says.
		EXPECT_FALSE(Warning->BodyText->GetText().IsEmpty());
		TalmerMenu::CloseAllScreens(Menu());
		TickSeconds(1.0);
	}
}

// What the player sees, against pictures checked in with the tests. Regenerate with
// TALMER_UPDATE_REFERENCES=1 (see the README).
TEST_F(FTalmerStartScreensTest, TheTitleAndTheWarningLookAsTheirReferences)
{
	// The title is sized for a full display; a smaller one would cut it off.
	FSlateApplication::Get().SetViewportSize(FVector2D(1920.f, 1080.f));
	GetMutableDefault<UTalmerProjectSettings>()->GameSubtitle = FText::FromString(TEXT("A Tale of Ports"));
	ASSERT_NE(TalmerMenu::ShowTitleScreen(Menu()), nullptr);
	// A whole number of pulses in: the prompt at full strength.
	TickSeconds(2.0 * PI / 2.4);
	MatchesReference(TEXT("TitleScreen.png"));

	TalmerMenu::CloseAllScreens(Menu());
	TickSeconds(1.0);
	FSlateApplication::Get().SetViewportSize(FVector2D(960.f, 540.f));
	GetMutableDefault<UTalmerProjectSettings>()->WarningMinSeconds = 2.f;
	ASSERT_NE(TalmerMenu::PushScreen(Menu(), UTalmerWarningScreen::StaticClass()), nullptr);
	// The prompt comes in at full strength once the 2 s minimum is over. One whole pulse later, at
	// about 4.62 s, it is back at full strength for the picture.
	TickSeconds(2.0 + 2.0 * PI / 2.4);
	MatchesReference(TEXT("WarningScreen.png"));
}
