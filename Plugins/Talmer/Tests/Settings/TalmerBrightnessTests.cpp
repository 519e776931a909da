// Brightness calibration as a player meets it: the slider in fiftieths with the display gamma
// following at once, keys, stick, wheel and the confirm button, backing out, and the preview of
// the dark tones.
#include "Components/Image.h"
#include "Engine/Engine.h"
#include "Kismet/GameplayStatics.h"
#include "Settings/Screens/TalmerBrightnessPreview.h"
#include "Settings/Screens/TalmerBrightnessScreen.h"
#include "Settings/TalmerSettingsScreenFixture.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerUserSettingsSave.h"
#include "Style/TalmerStyleLook.h"
#include "Support/TalmerTestStyle.h"
#include "Widgets/TalmerHintBar.h"

namespace
{
	using TalmerSettingIds::DisplayBrightness;

	// Gamma lies between 1.7 and 2.7, where floats are spaced wider than near 0, so it gets ten
	// times the tolerance used for the brightness value.
	constexpr float GammaTolerance = 1e-5f;
}

class FTalmerBrightnessTest : public FTalmerSettingsScreenTest
{
protected:
	void SetUp() override
	{
		FTalmerSettingsScreenTest::SetUp();
		// A fatal assertion in the base SetUp returns from that function alone, so without this
		// check the code below would run on a half-built fixture.
		if (HasFatalFailure())
		{
			return;
		}
		// The step test counts slider ticks, so the base style gets a sound for them before a
		// screen opens. The cast is needed because the style is handed out as const.
		TalmerTestStyle::SetUISound(const_cast<UTalmerStyle*>(TalmerUI::GetBaseStyle()), ETalmerUISound::SliderTick, TalmerTestSounds::MakeSound(TEXT("SliderTickWave")));
	}

	// Opens the calibration through the menu and runs 30 frames before handing it out. The result
	// is null when the menu returns nothing or a screen of another class, so callers assert on it
	// before use.
	UTalmerBrightnessScreen* OpenCalibration()
	{
		UTalmerBrightnessScreen* Screen = Cast<UTalmerBrightnessScreen>(TalmerMenu::OpenBrightnessCalibration(Menu));
		TickFrames(30);
		return Screen;
	}

	// The fallback of -1 lies outside the 0 to 1 range, so a value that was never set cannot pass
	// for a stored 0.
	float Brightness() const { return Settings->GetValue(DisplayBrightness, -1.f); }

	static FString ShownValue(const UTalmerBrightnessScreen* Screen) { return Screen->ValueText ? Screen->ValueText->GetText().ToString() : FString(TEXT("<none>")); }

	static float BarScale(const UTalmerBrightnessScreen* Screen) { return Screen->Bar ? Screen->Bar->GetRenderTransform().Scale.X : -1.f; }

	// The brightness the save slot holds, -1 when nothing is saved.
	float SavedBrightness() const
	{
		// A missing slot loads as null, the cast passes null on, and Find gives null for an absent
		// key, so all three cases end in -1.
		const UTalmerUserSettingsSave* Saved = Cast<UTalmerUserSettingsSave>(UGameplayStatics::LoadGameFromSlot(Settings->GetSlotName(), 0));
		const float* Value = Saved ? Saved->Values.Find(DisplayBrightness) : nullptr;
		return Value ? *Value : -1.f;
	}

	void Scroll(float Delta)
	{
		FUITestHelpers::ScrollAt(FVector2D(960.f, 300.f), Delta);
		TickFrames(2);
	}
};

TEST_F(FTalmerBrightnessTest, StepsSnapToFiftiethsAndTheGammaFollowsAtOnce)
{
	UTalmerBrightnessScreen* Screen = OpenCalibration();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(ShownValue(Screen), TEXT("50%"));

	struct FCase
	{
		const char* What;
		float Stored;
		FKey Key; // none: the wheel, Wheel up or down
		float Wheel;
		float Expected;
		const TCHAR* Shown;
	};
	// Off the grid, the value is first rounded to the nearest fiftieth and then moved by one step:
	// 0.013 becomes 0.02, so right ends at 0.04 and left at 0.
	const FCase Cases[] = {
		{"right from the middle", 0.5f, EKeys::Right, 0.f, 0.52f, TEXT("52%")},
		{"left from the middle", 0.5f, EKeys::Left, 0.f, 0.48f, TEXT("48%")},
		{"off the grid, right snaps first", 0.013f, EKeys::Gamepad_DPad_Right, 0.f, 0.04f, TEXT("4%")},
		{"off the grid, left snaps first", 0.013f, EKeys::Gamepad_DPad_Left, 0.f, 0.f, TEXT("0%")},
		{"stays at the bottom", 0.f, EKeys::Gamepad_LeftStick_Left, 0.f, 0.f, TEXT("0%")},
		{"stays at the top", 1.f, EKeys::Gamepad_LeftStick_Right, 0.f, 1.f, TEXT("100%")},
		{"wheel up", 0.5f, EKeys::Invalid, 1.f, 0.52f, TEXT("52%")},
		{"wheel down", 0.5f, EKeys::Invalid, -1.f, 0.48f, TEXT("48%")},
	};
	for (const FCase& Case : Cases)
	{
		// Each case stores its own start value, so none depends on where the one before it ended.
		Settings->SetValue(DisplayBrightness, Case.Stored);
		// Well past the UI-sound throttle (three frames are its interval to the rounding), so every
		// step can be heard.
		TickFrames(6);
		// The count of heard sounds runs on across the cases, so each one compares with its own
		// starting count.
		const int32 TicksBefore = CountHeard(ETalmerUISound::SliderTick);
		if (Case.Key.IsValid())
		{
			Tap(Case.Key);
		}
		else
		{
			Scroll(Case.Wheel);
		}
		EXPECT_NEAR(Brightness(), Case.Expected, 1e-6f) << Case.What;
		// Gamma is 1.7 plus the value: 0.52 gives 2.22, and the ends of the range give 1.7 and
		// 2.7.
		EXPECT_NEAR(GEngine->DisplayGamma, 1.7f + Case.Expected, GammaTolerance) << Case.What;
		EXPECT_EQ(ShownValue(Screen), Case.Shown) << Case.What;
		EXPECT_NEAR(BarScale(Screen), FMath::Max(Case.Expected, 0.01f), 1e-6f) << Case.What << ": the bar never shrinks below 1 %";
		// The tick is expected even at the two ends, where the step leaves the value as it was.
		EXPECT_EQ(CountHeard(ETalmerUISound::SliderTick), TicksBefore + 1) << Case.What;
	}
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu), Screen) << "adjusting keeps the screen open";

	// Script callers may move several fiftieths at once.
	Settings->SetValue(DisplayBrightness, 0.5f);
	// Three steps of 0.02 lead from 0.5 to 0.56. Forty steps down from there would reach -0.24, so
	// the value stops at 0.
	Screen->Step(3);
	EXPECT_NEAR(Brightness(), 0.56f, 1e-6f);
	Screen->Step(-40);
	EXPECT_NEAR(Brightness(), 0.f, 1e-6f);
}

TEST_F(FTalmerBrightnessTest, BackRestoresTheValueFoundAtOpeningAndConfirmKeepsItWithoutSaving)
{
	Settings->SetValue(DisplayBrightness, 0.3f);
	UTalmerBrightnessScreen* Screen = OpenCalibration();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(ShownValue(Screen), TEXT("30%"));
	for (int32 Step = 0; Step < 3; ++Step)
	{
		Tap(EKeys::Right);
	}
	// The steps must have moved the value first, or the restore below would pass with nothing to
	// restore.
	ASSERT_NEAR(Brightness(), 0.36f, 1e-6f);
	Tap(EKeys::Escape, 30);
	EXPECT_NEAR(Brightness(), 0.3f, 1e-6f);
	EXPECT_NEAR(GEngine->DisplayGamma, 2.0f, GammaTolerance) << "the gamma goes back with the value";
	EXPECT_FALSE(TalmerMenu::IsMenuOpen(Menu));
	EXPECT_EQ(CountHeard(ETalmerUISound::Back), 1);

	// Shown again, the screen records the value it finds now.
	Settings->SetValue(DisplayBrightness, 0.7f);
	Screen = OpenCalibration();
	ASSERT_NE(Screen, nullptr);
	Tap(EKeys::Left);
	Tap(EKeys::Left);
	// Counted after the steps and right before the click, so the difference holds just the sounds
	// of confirming.
	const int32 ConfirmsBefore = CountHeard(ETalmerUISound::Confirm);
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Screen->DoneButton));
	TickFrames(30);
	EXPECT_FALSE(TalmerMenu::IsMenuOpen(Menu));
	EXPECT_NEAR(Brightness(), 0.66f, 1e-6f) << "confirming keeps the value";
	EXPECT_EQ(CountHeard(ETalmerUISound::Confirm), ConfirmsBefore + 1) << "one confirm sound, not the button's and the screen's";
	// Two outcomes pass here: no save at all, which reads as -1, or a save that holds another
	// value.
	EXPECT_NE(SavedBrightness(), Brightness()) << "the calibration saves nothing by itself";

	Screen = OpenCalibration();
	ASSERT_NE(Screen, nullptr);
	// One step takes 0.66 to 0.68. A record left from an earlier opening would bring back 0.3 or
	// 0.7 instead of 0.66.
	Tap(EKeys::Right);
	Tap(EKeys::Escape, 30);
	EXPECT_NEAR(Brightness(), 0.66f, 1e-6f) << "back returns to the value of this opening, not of an earlier one";
}

TEST_F(FTalmerBrightnessTest, HintsFocusAndTheConfirmKeysOfThePlayer)
{
	UTalmerBrightnessScreen* Screen = OpenCalibration();
	ASSERT_NE(Screen, nullptr);
	// The lookup goes by name and class; if the widget is renamed, this gives null and the test
	// stops at the assertion.
	const UTalmerHintBar* Bar = Screen->WidgetTree->FindWidget<UTalmerHintBar>(TEXT("HintBar"));
	ASSERT_NE(Bar, nullptr);
	// The hints are split into parallel lists, so one comparison for each property covers count,
	// order and content.
	TArray<ETalmerMenuAction> Actions;
	TArray<FString> Labels;
	TArray<bool> Horizontal;
	for (const FTalmerHint& Hint : Bar->GetHints())
	{
		Actions.Add(Hint.Action);
		Labels.Add(Hint.Label.ToString());
		Horizontal.Add(Hint.bHorizontal);
	}
	EXPECT_EQ(Actions, (TArray<ETalmerMenuAction>{ETalmerMenuAction::Navigate, ETalmerMenuAction::Primary, ETalmerMenuAction::Back}));
	EXPECT_EQ(Labels, (TArray<FString>{TEXT("Adjust"), TEXT("Confirm"), TEXT("Cancel")}));
	EXPECT_EQ(Horizontal, (TArray<bool>{true, false, false}));
	// The Enter press below relies on this focus, since it acts through the button.
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Screen->DoneButton);

	// Enter reaches the focused confirm button; F is the confirm action itself.
	Tap(EKeys::Right);
	Tap(EKeys::Enter, 30);
	EXPECT_FALSE(TalmerMenu::IsMenuOpen(Menu));
	EXPECT_NEAR(Brightness(), 0.52f, 1e-6f);
	Screen = OpenCalibration();
	ASSERT_NE(Screen, nullptr);
	Tap(EKeys::Right);
	Tap(EKeys::F, 30);
	EXPECT_FALSE(TalmerMenu::IsMenuOpen(Menu));
	// The second opening starts from the 0.52 the first one kept, so one more step gives 0.54.
	EXPECT_NEAR(Brightness(), 0.54f, 1e-6f);
}

// Opened from the settings screen, the calibration is one more live change of that screen's edit:
// its discard takes it back, its apply saves it.
TEST_F(FTalmerBrightnessTest, OpenedFromTheSettingsScreenItBelongsToThatScreensEdit)
{
	UTalmerSettingsScreen* Outer = Open();
	ASSERT_NE(Outer, nullptr);
	UTalmerSettingRow* Calibrate = FindRow(Outer, TEXT("Calibrate Brightness"));
	ASSERT_NE(Calibrate, nullptr);
	TickFrames(5);
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Calibrate->ActionButton));
	TickFrames(30);
	// The row opened the screen, so it is taken from the top of the menu instead of through
	// OpenCalibration.
	UTalmerBrightnessScreen* Screen = Cast<UTalmerBrightnessScreen>(TalmerMenu::GetTopScreen(Menu));
	ASSERT_NE(Screen, nullptr);
	Tap(EKeys::Right);
	Tap(EKeys::F, 30);
	// Confirming closes the calibration alone; the settings screen must be on top again before
	// Escape is sent to it.
	ASSERT_EQ(TalmerMenu::GetTopScreen(Menu), Outer);
	EXPECT_NEAR(Brightness(), 0.52f, 1e-6f);
	EXPECT_TRUE(Settings->HasPendingChanges());

	Tap(EKeys::Escape, 20);
	Answer(TopDialog(), TEXT("Discard"));
	EXPECT_FALSE(TalmerMenu::IsMenuOpen(Menu));
	// The fallback is 0.5 here, not -1, so the check passes both when discarding removed the value
	// and when it wrote 0.5 back.
	EXPECT_NEAR(Settings->GetValue(DisplayBrightness, 0.5f), 0.5f, 1e-6f);
	EXPECT_NEAR(GEngine->DisplayGamma, 2.2f, GammaTolerance);
	EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(Settings->GetSlotName(), 0));
}

TEST_F(FTalmerBrightnessTest, ThePreviewShadesItsSymbolsAsTheValueWouldShowThem)
{
	UTalmerBrightnessScreen* Screen = OpenCalibration();
	ASSERT_NE(Screen, nullptr);
	const UTalmerBrightnessPreview* Preview = Screen->WidgetTree->FindWidget<UTalmerBrightnessPreview>(TEXT("Preview"));
	ASSERT_NE(Preview, nullptr);
	// The loop below indexes the symbols 0 to 2, so a different count has to stop the test first.
	ASSERT_EQ(Preview->Symbols.Num(), 3);

	struct FCase
	{
		float Value;
		float Expected[3];
	};
	// A shade is the base level raised to 2.2 / (1.7 + value). For value 1 the first symbol is
	// 0.0035 to the power 0.815, about 0.00997.
	const FCase Cases[] = {
		{0.5f, {0.0035f, 0.012f, 0.045f}},           // the neutral gamma shows the base levels
		{1.f, {0.0099740f, 0.0272200f, 0.0799130f}}, // brighter: exponent 2.2 / 2.7
		{0.f, {0.0006633f, 0.0032676f, 0.0180758f}}, // darker: exponent 2.2 / 1.7
		{3.f, {0.0099740f, 0.0272200f, 0.0799130f}}, // beyond the range counts as its end
	};
	for (const FCase& Case : Cases)
	{
		Settings->SetValue(DisplayBrightness, Case.Value);
		TickFrames(1);
		for (int32 Index = 0; Index < 3; ++Index)
		{
			const FLinearColor Shade = Preview->Symbols[Index]->GetColorAndOpacity();
			// The darkest expected shade is about 0.00066, so the tolerance is tighter than the
			// one for the brightness value.
			EXPECT_NEAR(Shade.R, Case.Expected[Index], 2e-7f) << Case.Value << " symbol " << Index;
			EXPECT_EQ(Shade.R, Shade.G);
			EXPECT_EQ(Shade.R, Shade.B);
			EXPECT_EQ(Shade.A, 1.f);
		}
	}
}
