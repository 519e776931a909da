// The first-launch setup as a new player walks it: steps with their titles, rows and hints,
// moving between steps by keys and clicks, skipping with its question, finishing, the handed-over
// continuation, a look change on the way, and the setup opened from a settings row inside that
// screen's edit.
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Engine/Engine.h"
#include "Kismet/GameplayStatics.h"
#include "Settings/Rows/TalmerAudioSetting.h"
#include "Settings/Rows/TalmerOpenScreenSetting.h"
#include "Settings/Screens/TalmerBrightnessPreview.h"
#include "Settings/Screens/TalmerSetupScreen.h"
#include "Settings/TalmerSettingsScreenFixture.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerUserSettingsSave.h"
#include "Widgets/TalmerHintBar.h"

namespace
{
	using namespace TalmerSettingIds;

	// Slider values are sums of float steps, such as 0.5 plus 0.05, so they are compared within
	// this margin; the done flag is written whole and is compared as 1.
	constexpr float Tolerance = 1e-5f;
}

// Fixture for walking the setup with keys and clicks. A test opens the setup, may then hand it a
// continuation, and reads the result from three places: the screen's widgets, the live values in
// Settings and the save slot. The continuation has to be set before the setup completes, because
// its presence decides whether the setup closes itself or leaves closing to whoever opened it.
class FTalmerSetupScreenTest : public FTalmerSettingsScreenTest
{
protected:
	void TearDown() override
	{
		// One test fills this list with its own steps. Emptying it before the base class tears
		// down keeps them from reaching a test that expects the four default steps.
		Project()->SetupSteps.Reset();
		FTalmerSettingsScreenTest::TearDown();
	}

	// The cast gives null when no setup screen came up, so callers assert the result before they
	// use it. The ticks give the screen time to open before any key is sent.
	UTalmerSetupScreen* OpenSetup()
	{
		UTalmerSetupScreen* Screen = Cast<UTalmerSetupScreen>(TalmerMenu::OpenFirstLaunchSetup(Menu));
		TickFrames(30);
		return Screen;
	}

	// As the start gate hands its continuation over.
	void HandContinuation(UTalmerSetupScreen* Screen)
	{
		// Counting instead of setting a flag makes a continuation that runs twice show up as 2.
		// The lambda holds the fixture by pointer, so it must not run after the test has ended.
		Screen->OnComplete = [this]()
		{ ++Continued; };
	}

	// A missing title widget yields a text no step has, so the comparison fails with a readable
	// message instead of a crash.
	static FString Title(const UTalmerSettingsScreen* Screen) { return Screen->TitleText ? Screen->TitleText->GetText().ToString() : FString(TEXT("<none>")); }

	// Labels come in the order of the bar, because the tests compare position as well as wording.
	// A screen without a bar gives an empty array.
	static TArray<FString> HintLabels(const UTalmerScreen* Screen)
	{
		TArray<FString> Labels;
		const UTalmerHintBar* Bar = Screen->WidgetTree ? Screen->WidgetTree->FindWidget<UTalmerHintBar>(TEXT("HintBar")) : nullptr;
		// Both branches give the loop an array by value, which the range-for keeps alive until it
		// ends.
		for (const FTalmerHint& Hint : Bar ? Bar->GetHints() : TArray<FTalmerHint>())
		{
			Labels.Add(Hint.Label.ToString());
		}
		return Labels;
	}

	static TArray<FString> TabTitles(const UTalmerSettingsScreen* Screen)
	{
		TArray<FString> Titles;
		for (const UTalmerButton* Tab : Screen->Tabs)
		{
			// A null tab adds an empty title rather than being skipped, so the index of each title
			// still matches the index of its step.
			Titles.Add(Tab ? Tab->Label.ToString() : FString());
		}
		return Titles;
	}

	// What the save slot holds for Id; -1 when nothing is saved for it.
	float Saved(FName Id) const
	{
		// The record is loaded from the slot on each call, so this reports what was really
		// written, while Settings->GetValue reports the live value. The two differ as long as a
		// change is pending.
		const UTalmerUserSettingsSave* Record = Cast<UTalmerUserSettingsSave>(UGameplayStatics::LoadGameFromSlot(Settings->GetSlotName(), 0));
		const float* Value = Record ? Record->Values.Find(Id) : nullptr;
		return Value ? *Value : -1.f;
	}

	// Tells whether a save exists at all, whatever it contains, so it proves that nothing was
	// saved only in a test that has not saved anything itself beforehand.
	bool SlotWritten() const { return UGameplayStatics::DoesSaveGameExist(Settings->GetSlotName(), 0); }

	int32 Continued = 0;
};

TEST_F(FTalmerSetupScreenTest, EachStepShowsItsTitleRowsAndHints)
{
	UTalmerSetupScreen* Screen = OpenSetup();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(TabTitles(Screen), (TArray<FString>{TEXT("Language"), TEXT("Brightness"), TEXT("Subtitles"), TEXT("Accessibility")}));
	TArray<FName> Ids;
	for (const FTalmerSettingsTab& Tab : Screen->GetTabEntries())
	{
		Ids.Add(Tab.Id);
		// No step commits a change by itself: values stay pending until the setup is finished or
		// skipped, which the later tests rely on.
		EXPECT_FALSE(Tab.bApplyInstantly);
	}
	// Ids are built from the position and not from the kind of step, so a project can list the
	// same kind twice without two tabs sharing an id.
	EXPECT_EQ(Ids, (TArray<FName>{TEXT("Step0"), TEXT("Step1"), TEXT("Step2"), TEXT("Step3")}));
	const UWidget* PreviousIcon = Screen->WidgetTree->FindWidget(TEXT("TabPreviousIcon"));
	ASSERT_NE(PreviousIcon, nullptr);
	EXPECT_EQ(PreviousIcon->GetVisibility(), ESlateVisibility::Collapsed) << "steps are walked with Next and Back";

	struct FStep
	{
		const TCHAR* Title;
		TArray<FString> Rows;
		TArray<FString> Hints;
	};
	// The first step shows Skip Setup twice because back has no earlier step to go to there and
	// becomes the way out, next to the skip key that is present throughout. On the last step the
	// forward hint changes from Next to Finish.
	const FStep Steps[] = {
		{TEXT("Welcome · Step 1 of 4"), {TEXT("Language")}, {TEXT("Navigate"), TEXT("Skip Setup"), TEXT("Skip Setup"), TEXT("Next")}},
		{TEXT("Welcome · Step 2 of 4"), {TEXT("Brightness")}, {TEXT("Navigate"), TEXT("Skip Setup"), TEXT("Back"), TEXT("Next")}},
		{TEXT("Welcome · Step 3 of 4"),
		 {TEXT("Subtitles"), TEXT("Subtitle Size"), TEXT("Subtitle Background"), TEXT("Speaker Names")},
		 {TEXT("Navigate"), TEXT("Skip Setup"), TEXT("Back"), TEXT("Next")}},
		{TEXT("Welcome · Step 4 of 4"),
		 {TEXT("Text Size"), TEXT("High Contrast"), TEXT("Colour Vision Mode"), TEXT("Camera Shake"), TEXT("Reduce Motion"), TEXT("Hold to Confirm")},
		 {TEXT("Navigate"), TEXT("Skip Setup"), TEXT("Back"), TEXT("Finish")}},
	};
	for (int32 Index = 0; Index < (int32)UE_ARRAY_COUNT(Steps); ++Index)
	{
		if (Index > 0)
		{
			// Both forward keys are covered in one walk: E leads to steps 1 and 3, F to step 2.
			Tap(Index % 2 ? EKeys::E : EKeys::F);
		}
		ASSERT_EQ(Screen->GetTabIndex(), Index);
		EXPECT_EQ(Title(Screen), Steps[Index].Title);
		EXPECT_EQ(RowLabels(Screen), Steps[Index].Rows) << "step " << Index;
		EXPECT_EQ(HintLabels(Screen), Steps[Index].Hints) << "step " << Index;
	}

	// The brightness step explains the calibration and shows the dark tones as they would look.
	ASSERT_NE(Screen->BrightnessPreview, nullptr);
	// The walk has ended on the accessibility step, so the preview must be hidden again after
	// having passed the brightness step.
	EXPECT_EQ(Screen->BrightnessPreview->GetVisibility(), ESlateVisibility::Collapsed) << "no preview beside other rows";
	Screen->SelectTab(1);
	TickFrames(2);
	EXPECT_EQ(Screen->DescriptionText->GetText().ToString(), Text(TEXT("Bright.Hint")));
	EXPECT_NE(Screen->BrightnessPreview->GetVisibility(), ESlateVisibility::Collapsed);
	Tap(EKeys::Right);
	const UTalmerBrightnessPreview* Preview = Cast<UTalmerBrightnessPreview>(Screen->BrightnessPreview);
	ASSERT_NE(Preview, nullptr);
	ASSERT_EQ(Preview->Symbols.Num(), 3);
	// The other tests pair brightness 0.35 with gamma 2.05 and 0.3 with 2.0, so gamma is
	// brightness plus 1.7. One step right from 0.5 gives 0.55 and thus 2.25, against 2.2 at the
	// default. The symbol's 0.012 raised to 2.2 / 2.25 is about 0.0132, slightly brighter than
	// before.
	EXPECT_NEAR(Preview->Symbols[1]->GetColorAndOpacity().R, FMath::Pow(0.012f, 2.2f / 2.25f), 1e-6f) << "the preview follows the row at 0.55";
}

TEST_F(FTalmerSetupScreenTest, TheProjectsStepsComeInItsOrderEachOccurrenceItsOwnStep)
{
	// Audio is listed twice on purpose: a setup that looked steps up by kind would merge the two
	// or jump back to the first.
	Project()->SetupSteps = {ETalmerSetupStep::Audio, ETalmerSetupStep::Controls, ETalmerSetupStep::Audio};
	UTalmerSetupScreen* Screen = OpenSetup();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(Screen->GetSteps(), Project()->SetupSteps);
	EXPECT_EQ(TabTitles(Screen), (TArray<FString>{TEXT("Audio"), TEXT("Controls"), TEXT("Audio")}));
	EXPECT_EQ(Title(Screen), TEXT("Welcome · Step 1 of 3"));
	EXPECT_EQ(RowLabels(Screen), (TArray<FString>{TEXT("Master Volume"), TEXT("Music"), TEXT("Sound Effects"), TEXT("Dialogue")}));
	Tap(EKeys::E);
	EXPECT_EQ(RowLabels(Screen), (TArray<FString>{TEXT("Mouse Sensitivity"), TEXT("Invert Vertical Look"), TEXT("Gamepad Sensitivity"), TEXT("Vibration")}));
	Tap(EKeys::E);
	EXPECT_EQ(Screen->GetTabIndex(), 2);
	// The list has three steps here, so Finish appears at index 2: the label depends on the step
	// being last, not on a fixed number or kind.
	EXPECT_EQ(HintLabels(Screen).Last(), TEXT("Finish"));
}

TEST_F(FTalmerSetupScreenTest, StepsFollowTheKeysAndTheStepButtonsAndTheLastStepFinishes)
{
	UTalmerSetupScreen* Screen = OpenSetup();
	ASSERT_NE(Screen, nullptr);
	HandContinuation(Screen);

	// Q on the first step is ignored, without sound or question, whereas Escape on the same step
	// asks whether to skip.
	Tap(EKeys::Q);
	EXPECT_EQ(Screen->GetTabIndex(), 0) << "no step before the first";
	EXPECT_EQ(CountHeard(ETalmerUISound::Back), 0);
	EXPECT_EQ(TopDialog(), nullptr);

	TickFrames(5);
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Screen->Tabs[2]));
	TickFrames(2);
	EXPECT_EQ(Screen->GetTabIndex(), 2) << "a step button jumps there";
	EXPECT_EQ(CountHeard(ETalmerUISound::Tab), 1);
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Screen->Tabs[2]));
	TickFrames(2);
	EXPECT_EQ(CountHeard(ETalmerUISound::Tab), 1) << "the current step's button does nothing";

	Tap(EKeys::Escape);
	EXPECT_EQ(Screen->GetTabIndex(), 1) << "back on a later step goes one step back";
	// Q and Escape both go back one step from a later step, so the walk 2, 1, 0 makes two back
	// sounds.
	Tap(EKeys::Q);
	EXPECT_EQ(Screen->GetTabIndex(), 0);
	EXPECT_EQ(CountHeard(ETalmerUISound::Back), 2);
	EXPECT_EQ(TopDialog(), nullptr);

	// Three presses lead from step 0 to step 3. The fourth is sent separately below, because it
	// finishes the setup instead of changing the step.
	for (int32 Step = 1; Step < 4; ++Step)
	{
		Tap(EKeys::E);
	}
	ASSERT_EQ(Screen->GetTabIndex(), 3);
	EXPECT_EQ(Continued, 0);
	Tap(EKeys::E, 10);
	EXPECT_EQ(Continued, 1) << "on from the last step finishes";
	EXPECT_EQ(CountHeard(ETalmerUISound::Applied), 1);
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu), Screen) << "with a continuation the setup leaves closing to the start screen";
	EXPECT_FLOAT_EQ(Settings->GetValue(SetupDone, 0.f), 1.f);
	// Finishing must set the flag in the live values and also write it to the slot; a value that
	// was merely pending would pass the check above and fail here.
	EXPECT_FLOAT_EQ(Saved(SetupDone), 1.f);
}

// Skipping asks first; confirmed, it takes back every change of the setup (the engine's gamma with
// it), still counts the setup as done and goes on.
TEST_F(FTalmerSetupScreenTest, SkippingAsksThenRestoresWhatThePlayerHadAndStillCountsAsDone)
{
	// The player's own 0.3 differs from the default 0.5, so restoring the snapshot can be told
	// apart from resetting to defaults.
	Settings->SetValue(DisplayBrightness, 0.3f);
	Settings->SaveSettings();
	UTalmerSetupScreen* Screen = OpenSetup();
	ASSERT_NE(Screen, nullptr);
	HandContinuation(Screen);

	Tap(EKeys::E);
	ASSERT_EQ(RowLabels(Screen), (TArray<FString>{TEXT("Brightness")}));
	Tap(EKeys::Right);
	ASSERT_NEAR(Settings->GetValue(DisplayBrightness, 0.f), 0.35f, Tolerance);
	// Brightness 0.35 gives gamma 2.05, although the change is still pending: the engine follows
	// the live value and does not wait for the setup to finish. Skipping therefore has to undo the
	// gamma as well.
	EXPECT_NEAR(GEngine->DisplayGamma, 2.05f, Tolerance) << "the game brightens at once";

	Tap(EKeys::R, 20);
	UTalmerDialog* Question = TopDialog();
	ASSERT_NE(Question, nullptr);
	EXPECT_EQ(Question->GetTitle().ToString(), TEXT("Skip the setup?"));
	EXPECT_EQ(Question->GetShownMessage().ToString(), Text(TEXT("Setup.SkipBody")));
	ASSERT_EQ(Question->GetButtons().Num(), 2);
	EXPECT_EQ(Question->GetButtons()[1].Label.ToString(), TEXT("Skip Setup"));
	// Skipping loses nothing the player had before the setup, and the confirming button is not
	// marked as dangerous.
	EXPECT_FALSE(Question->GetButtons()[1].bDanger);
	Answer(Question, TEXT("Cancel"));
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu), Screen);
	EXPECT_EQ(Screen->GetTabIndex(), 1);
	EXPECT_NEAR(Settings->GetValue(DisplayBrightness, 0.f), 0.35f, Tolerance) << "cancelling leaves the setup as it was";
	EXPECT_EQ(Continued, 0);

	// Back on the first step is the way out, with the same question.
	Tap(EKeys::Escape);
	// From step 1 the first Escape merely goes back; the second one, pressed on step 0, brings up
	// the question.
	ASSERT_EQ(Screen->GetTabIndex(), 0);
	Tap(EKeys::Escape, 20);
	Answer(TopDialog(), TEXT("Confirm"));
	EXPECT_EQ(Continued, 1);
	EXPECT_NEAR(Settings->GetValue(DisplayBrightness, 0.f), 0.3f, Tolerance);
	EXPECT_NEAR(GEngine->DisplayGamma, 2.0f, Tolerance);
	EXPECT_FLOAT_EQ(Settings->GetValue(SetupDone, 0.f), 1.f);
	EXPECT_FLOAT_EQ(Saved(SetupDone), 1.f) << "the flag is saved";
	EXPECT_NEAR(Saved(DisplayBrightness), 0.3f, Tolerance);
	// Skipping leaves no open edit behind: the changes are reverted first and the done flag is
	// already in the slot.
	EXPECT_FALSE(Settings->HasPendingChanges());
}

TEST_F(FTalmerSetupScreenTest, FinishingAppliesAndSavesAndWithoutAContinuationCloses)
{
	UTalmerSetupScreen* Screen = OpenSetup();
	ASSERT_NE(Screen, nullptr);
	Tap(EKeys::F);
	Tap(EKeys::Right);
	// One step to the right of the default: 0.5 plus 0.05.
	ASSERT_NEAR(Settings->GetValue(DisplayBrightness, 0.f), 0.55f, Tolerance);
	EXPECT_FALSE(SlotWritten()) << "nothing is saved while the player walks the steps";
	Tap(EKeys::F);
	Tap(EKeys::F);
	// The two presses before lead to steps 2 and 3; this one is on the last step and finishes. The
	// longer wait lets the screen close, since no continuation was handed over.
	Tap(EKeys::F, 40);
	EXPECT_FALSE(TalmerMenu::IsMenuOpen(Menu)) << "opened by itself, the setup closes when done";
	EXPECT_NEAR(Saved(DisplayBrightness), 0.55f, Tolerance);
	EXPECT_FLOAT_EQ(Saved(SetupDone), 1.f);
	EXPECT_FALSE(Settings->HasPendingChanges());

	// Finish completes from any step.
	Screen = OpenSetup();
	ASSERT_NE(Screen, nullptr);
	// Called directly while the first step is showing. That the setup opened again also shows that
	// the done flag does not stop an explicit opening.
	Screen->Finish();
	TickFrames(40);
	EXPECT_FALSE(TalmerMenu::IsMenuOpen(Menu));
}

// A look change re-creates the setup on the same step with the same edit and hands the
// continuation over: the replaced instance cannot go on to the start screen a second time.
TEST_F(FTalmerSetupScreenTest, ALookChangeRecreatesTheSetupAndMovesTheContinuation)
{
	UTalmerSetupScreen* Old = OpenSetup();
	ASSERT_NE(Old, nullptr);
	HandContinuation(Old);
	Old->SelectTab(3);
	TickFrames(2);
	FocusRow(FindRow(Old, TEXT("High Contrast")));
	Tap(EKeys::Right, 10);
	ASSERT_FLOAT_EQ(Settings->GetValue(AccessibilityHighContrast, 0.f), 1.f);

	UTalmerSetupScreen* Fresh = Cast<UTalmerSetupScreen>(TalmerMenu::GetTopScreen(Menu));
	ASSERT_NE(Fresh, nullptr);
	// The check on the address matters: if the old instance were merely restyled, the tests on the
	// moved continuation would say nothing.
	ASSERT_NE(Fresh, Old) << "the new look re-creates the screen";
	EXPECT_EQ(Fresh->GetTabIndex(), 3);
	EXPECT_EQ(Title(Fresh), TEXT("Welcome · Step 4 of 4"));
	// A callable converts to false when it is empty, so these two lines show that the continuation
	// was moved and not copied.
	EXPECT_FALSE(static_cast<bool>(Old->OnComplete));
	EXPECT_TRUE(static_cast<bool>(Fresh->OnComplete));

	// Skipping from the new instance goes back to the snapshot of the first opening.
	Tap(EKeys::R, 20);
	Answer(TopDialog(), TEXT("Confirm"));
	EXPECT_EQ(Continued, 1);
	// High contrast was already 1 when the new instance appeared. Returning to 0 proves that it
	// took over the snapshot of the first opening instead of taking its own.
	EXPECT_FLOAT_EQ(Settings->GetValue(AccessibilityHighContrast, 0.f), 0.f);

	// Whatever still holds the replaced instance finishes nothing twice.
	Old->CompleteSetup(true);
	EXPECT_EQ(Continued, 1);
}

// Opened from a row of the settings screen, the setup works inside that screen's edit: it begins
// none of its own, skipping takes back only its own changes, and neither way applies or saves the
// settings screen's pending changes.
TEST_F(FTalmerSetupScreenTest, OpenedFromASettingsRowItLeavesTheSettingsScreensEditAsItWas)
{
	UTalmerSettingsLayout* Layout = UseLayout();
	FTalmerSettingsCategory& Category = Layout->AddCategory(TEXT("Options"), TEXT("Cat.Audio"));
	// The music row gives the settings screen a change of its own to keep pending. The row that
	// opens the setup is added last, because the test finds it with Rows.Last().
	AddRow<UTalmerSetting_Audio>(Layout, Category)->Channel = ETalmerAudioChannel::Music;
	AddRow<UTalmerSetting_OpenScreen>(Layout, Category)->BuiltIn = ETalmerSettingScreen::FirstLaunchSetup;

	struct FCase
	{
		const char* What;
		// The key also selects the branch below, F for walking to the end and R for skipping.
		FKey Finish; // F walks on to the end; R skips
		// Finishing keeps the step from 0.5 to 0.55, while skipping brings back 0.5.
		float BrightnessAfter;
	};
	const FCase Cases[] = {
		{"finish", EKeys::F, 0.55f},
		{"skip", EKeys::R, 0.5f},
	};
	for (const FCase& Case : Cases)
	{
		// Both cases run in the same game. Each ends by discarding, so the next one starts again
		// from music 0.8 and brightness 0.5 with no slot written.
		UTalmerSettingsScreen* Outer = Open();
		ASSERT_NE(Outer, nullptr);
		UTalmerSettingRow* Music = FindRow(Outer, TEXT("Music"));
		FocusRow(Music);
		Tap(EKeys::Left);
		// One step left from the default 0.8.
		ASSERT_NEAR(Settings->GetValue(AudioMusic, 0.f), 0.75f, Tolerance) << Case.What;

		UTalmerSettingRow* OpenRow = Outer->Rows.Last();
		ASSERT_NE(OpenRow, nullptr);
		ASSERT_TRUE(FUITestHelpers::ClickWidget(OpenRow->ActionButton)) << Case.What;
		TickFrames(30);
		UTalmerSetupScreen* Setup = Cast<UTalmerSetupScreen>(TalmerMenu::GetTopScreen(Menu));
		ASSERT_NE(Setup, nullptr) << Case.What;
		EXPECT_TRUE(Setup->IsInsideOuterEdit());
		EXPECT_TRUE(Settings->HasPendingChanges()) << Case.What << ": the settings screen's change is still pending";

		Tap(EKeys::E);
		Tap(EKeys::Right);
		ASSERT_NEAR(Settings->GetValue(DisplayBrightness, 0.f), 0.55f, Tolerance) << Case.What;
		if (Case.Finish == EKeys::F)
		{
			// Steps 3 and 4, then finish.
			Tap(EKeys::F);
			Tap(EKeys::F);
			// The third press is made on the last step, so it finishes the setup and returns to
			// the settings screen.
			Tap(EKeys::F, 40);
		}
		else
		{
			Tap(EKeys::R, 20);
			Answer(TopDialog(), TEXT("Confirm"));
			TickFrames(20);
		}
		ASSERT_EQ(TalmerMenu::GetTopScreen(Menu), Outer) << Case.What << ": back on the settings screen";
		EXPECT_NEAR(Settings->GetValue(DisplayBrightness, 0.f), Case.BrightnessAfter, Tolerance) << Case.What;
		EXPECT_NEAR(Settings->GetValue(AudioMusic, 0.f), 0.75f, Tolerance) << Case.What << ": the settings screen's change stays";
		// The flag is set after skipping too, but it joins the outer edit like any other change:
		// it is live here and not yet saved.
		EXPECT_FLOAT_EQ(Settings->GetValue(SetupDone, 0.f), 1.f) << Case.What;
		EXPECT_TRUE(Settings->HasPendingChanges()) << Case.What << ": and is still the settings screen's to apply";
		EXPECT_FALSE(SlotWritten()) << Case.What << ": nothing was saved behind the settings screen's back";

		// The settings screen's own discard takes everything back to before it opened.
		Tap(EKeys::Escape, 20);
		// Discarding reaches back past the setup. In the finish case brightness had been accepted
		// at 0.55 and still returns to 0.5, because the outer snapshot is older.
		Answer(TopDialog(), TEXT("Discard"));
		EXPECT_FALSE(TalmerMenu::IsMenuOpen(Menu)) << Case.What;
		EXPECT_NEAR(Settings->GetValue(AudioMusic, 0.f), 0.8f, Tolerance) << Case.What;
		EXPECT_NEAR(Settings->GetValue(DisplayBrightness, 0.f), 0.5f, Tolerance) << Case.What;
		EXPECT_FALSE(SlotWritten()) << Case.What;
	}

	// Applied by the settings screen, the setup's changes and its flag are saved with the rest.
	UTalmerSettingsScreen* Outer = Open();
	ASSERT_NE(Outer, nullptr);
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Outer->Rows.Last()->ActionButton));
	TickFrames(30);
	ASSERT_NE(Cast<UTalmerSetupScreen>(TalmerMenu::GetTopScreen(Menu)), nullptr);
	Tap(EKeys::E);
	// Stepping down to 0.45 gives a value neither case above produced, so the saved number must
	// come from this round.
	Tap(EKeys::Left);
	Cast<UTalmerSetupScreen>(TalmerMenu::GetTopScreen(Menu))->Finish();
	TickFrames(40);
	ASSERT_EQ(TalmerMenu::GetTopScreen(Menu), Outer);
	// F on the settings screen applies its edit, and this is the moment the setup's brightness and
	// flag reach the slot.
	Tap(EKeys::F, 20);
	EXPECT_NEAR(Saved(DisplayBrightness), 0.45f, Tolerance);
	EXPECT_FLOAT_EQ(Saved(SetupDone), 1.f);
}
