// Setting rows and key slots as a player meets them on the settings screen.
#include "Blueprint/UserWidget.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Settings/TalmerRowTestFixture.h"
#include "Style/TalmerStyleLook.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerDropdownPopup.h"
#include "Widgets/TalmerKeyIcon.h"

namespace
{
	// Gives the probe behind a row, or null when the row is null or holds another kind of setting.
	// Tests read values through it after Open, so they check the object the row really shows. Call
	// it on a row already known to exist, since callers use the result without a check.
	UTalmerProbeSetting* ProbeOf(const UTalmerSettingRow* Row)
	{
		return Row ? Cast<UTalmerProbeSetting>(Row->Setting) : nullptr;
	}

	// Reads the colour set on the text itself. An inherited foreground colour would not be
	// resolved here, so this suits texts whose colour is set outright.
	FLinearColor ColorOf(const UTextBlock* Text)
	{
		return Text->GetColorAndOpacity().GetSpecifiedColor();
	}

	// The point at Share of the part's width, on its middle line, as last drawn.
	FVector2D PointAlong(const UWidget* Part, float Share)
	{
		// The cached geometry comes from the last layout, so frames must have run since the screen
		// opened or the part moved. The result is in absolute coordinates, as the mouse helpers
		// take them. For a part starting at x 100 and 200 wide, a share of 0.33 gives 166, and 1.5
		// gives 400, beyond its right end.
		const FGeometry& Geometry = Part->GetCachedGeometry();
		return Geometry.GetAbsolutePosition() + FVector2D(Geometry.GetAbsoluteSize().X * Share, Geometry.GetAbsoluteSize().Y * 0.5f);
	}

	float FillWeightOf(const UWidget* Part)
	{
		// A part outside a horizontal box answers -1, which no expected weight can match, so a
		// changed layout fails the check instead of crashing it.
		const UHorizontalBoxSlot* Slot = Cast<UHorizontalBoxSlot>(Part->Slot);
		return Slot ? Slot->GetSize().Value : -1.f;
	}
}

TEST_F(FTalmerRowTest, AChoiceStepsWithArrowsBothWaysAndShowsWhereItIsWithPips)
{
	UTalmerProbeSetting* Template = AddProbe(TEXT("Quality"), ETalmerSettingType::Choice, {TEXT("Low"), TEXT("Medium"), TEXT("High")});
	// A stored index below the options shows the first one.
	Template->Index = -1;
	ASSERT_NE(Open(), nullptr);
	UTalmerSettingRow* Row = RowNamed(TEXT("Quality"));
	ASSERT_NE(Row, nullptr);
	UTalmerProbeSetting* Probe = ProbeOf(Row);
	EXPECT_EQ(Str(Row->ValueText->GetText()), "Low");
	ASSERT_EQ(Row->Pips->GetChildrenCount(), 3);

	Focus(Row);
	EXPECT_EQ(Screen->GetDescribedSetting(), Row->Setting) << "a row that takes focus is described";
	// Each step starts from the index the step before it left, so the order matters. From 0, Right
	// gives 1 and Left gives 0. Left again wraps to 2, DPad Right wraps to 0, and the stick goes
	// back to 2. Enter then steps forward and wraps to 0.
	const struct
	{
		FKey Key;
		int32 Index;
		const char* Shown;
	} Steps[] = {
		{EKeys::Right, 1, "Medium"},
		{EKeys::Left, 0, "Low"},
		{EKeys::Left, 2, "High"},
		{EKeys::Gamepad_DPad_Right, 0, "Low"},
		{EKeys::Gamepad_LeftStick_Left, 2, "High"},
		{EKeys::Enter, 0, "Low"},
	};
	for (const auto& Step : Steps)
	{
		// Counted afresh before each tap, so every step must add exactly one tick, the wrapping
		// ones included.
		const int32 Ticks = CountHeard(ETalmerUISound::SliderTick);
		// Apart by more than the slider sound's own interval.
		Tap(Step.Key, 12);
		EXPECT_EQ(Probe->Index, Step.Index) << Step.Key.GetFName().ToString().ToUtf8();
		EXPECT_EQ(Str(Row->ValueText->GetText()), Step.Shown);
		EXPECT_EQ(CountHeard(ETalmerUISound::SliderTick), Ticks + 1);
	}

	// The loop ended at index 0, so this tap moves to 1, the middle of the three pips.
	Tap(EKeys::Right);
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	for (int32 Pip = 0; Pip < 3; ++Pip)
	{
		// The cast result is used unchecked, so each child of Pips must be an image.
		const FLinearColor Color = Cast<UImage>(Row->Pips->GetChildAt(Pip))->GetColorAndOpacity();
		if (Pip == 1)
		{
			EXPECT_EQ(Color, Style->Accent) << "the shown option's pip";
		}
		else
		{
			// Only the alpha is checked here: a pip for an option not shown is faded, whatever its
			// colour.
			EXPECT_FLOAT_EQ(Color.A, 0.35f) << Pip;
		}
	}
}

TEST_F(FTalmerRowTest, PipsShowForChoicesOfUpToTwelveOptionsAndNeverForToggles)
{
	// Twelve and thirteen sit on either side of the limit. The switch has as many options as the
	// row labelled Two, so only its kind can explain its missing pips.
	const struct
	{
		const TCHAR* Label;
		ETalmerSettingType Kind;
		int32 Options;
		int32 Pips;
	} Cases[] = {
		{TEXT("Twelve"), ETalmerSettingType::Choice, 12, 12},
		{TEXT("Thirteen"), ETalmerSettingType::Choice, 13, 0},
		{TEXT("Two"), ETalmerSettingType::Choice, 2, 2},
		{TEXT("Switch"), ETalmerSettingType::Toggle, 2, 0},
	};
	// All cases are added first and share one opened screen. The second loop then finds each row
	// again by its label, so the labels must differ.
	for (const auto& Case : Cases)
	{
		UTalmerProbeSetting* Probe = AddProbe(Case.Label, Case.Kind);
		for (int32 Option = 0; Option < Case.Options; ++Option)
		{
			Probe->OptionTexts.Add(FText::AsNumber(Option));
		}
	}
	ASSERT_NE(Open(), nullptr);
	for (const auto& Case : Cases)
	{
		const UTalmerSettingRow* Row = RowNamed(Case.Label);
		ASSERT_NE(Row, nullptr) << FString(Case.Label).ToUtf8();
		EXPECT_EQ(Row->Pips->GetChildrenCount(), Case.Pips) << FString(Case.Label).ToUtf8();
	}
}

TEST_F(FTalmerRowTest, AToggleFlipsByKeyAndClickWithItsOwnSoundsAndShowsOnInTheAccent)
{
	// The order of the texts carries the meaning: index 0 is off and index 1 is on, and the sounds
	// and the accent colour follow the index.
	AddProbe(TEXT("Subtitles"), ETalmerSettingType::Toggle, {TEXT("Off"), TEXT("On")});
	ASSERT_NE(Open(), nullptr);
	UTalmerSettingRow* Row = RowNamed(TEXT("Subtitles"));
	ASSERT_NE(Row, nullptr);
	UTalmerProbeSetting* Probe = ProbeOf(Row);
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	Focus(Row);

	Tap(EKeys::Enter);
	EXPECT_EQ(Probe->Index, 1);
	EXPECT_EQ(Str(Row->ValueText->GetText()), "On");
	EXPECT_EQ(ColorOf(Row->ValueText), Style->Accent);
	EXPECT_EQ(CountHeard(ETalmerUISound::ToggleOn), 1);

	Tap(EKeys::SpaceBar);
	EXPECT_EQ(Probe->Index, 0);
	EXPECT_EQ(ColorOf(Row->ValueText), Style->Text);
	EXPECT_EQ(CountHeard(ETalmerUISound::ToggleOff), 1);

	// Holding the key flips once.
	FUITestHelpers::PressKey(EKeys::Enter);
	// The last argument marks the press as a repeat, as a held key sends it, with no release in
	// between.
	FUITestHelpers::PressKey(EKeys::Enter, 0, true);
	FUITestHelpers::PressKey(EKeys::Enter, 0, true);
	FUITestHelpers::ReleaseKey(EKeys::Enter);
	TickFrames(2);
	EXPECT_EQ(Probe->Index, 1);

	// Anywhere on the value flips it, the left arrow too: a toggle has no direction.
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Row->LeftArrow));
	TickFrames(2);
	EXPECT_EQ(Probe->Index, 0);
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Row->ValueText));
	TickFrames(2);
	EXPECT_EQ(Probe->Index, 1);
	EXPECT_EQ(Row->Pips->GetChildrenCount(), 0);
}

TEST_F(FTalmerRowTest, AChoiceClickedOnItsArrowsStepsAndOnItsValueStepsOrOpensTheDropdown)
{
	AddProbe(TEXT("Quality"), ETalmerSettingType::Choice, {TEXT("Low"), TEXT("Medium"), TEXT("High")});
	UTalmerProbeSetting* Many = AddProbe(TEXT("Language"), ETalmerSettingType::Choice, {TEXT("A"), TEXT("B"), TEXT("C"), TEXT("D"), TEXT("E"), TEXT("F")});
	// A start away from the first option lets the list show later that it opens at the current
	// one.
	Many->Index = 2;
	UTalmerProbeSetting* Cycled = AddProbe(TEXT("Cycled"), ETalmerSettingType::Choice, {TEXT("A"), TEXT("B"), TEXT("C"), TEXT("D"), TEXT("E"), TEXT("F")});
	// This row has the same six options as Language, so the dropdown mode alone accounts for the
	// difference between them.
	Cycled->Dropdown = ETalmerDropdownMode::Never;
	ASSERT_NE(Open(), nullptr);
	UTalmerSettingRow* Quality = RowNamed(TEXT("Quality"));
	UTalmerSettingRow* Language = RowNamed(TEXT("Language"));
	UTalmerSettingRow* CycledRow = RowNamed(TEXT("Cycled"));
	ASSERT_TRUE(Quality && Language && CycledRow);

	ASSERT_TRUE(FUITestHelpers::ClickWidget(Quality->RightArrow));
	TickFrames(2);
	EXPECT_EQ(ProbeOf(Quality)->Index, 1);
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Quality->LeftArrow));
	// The index is back at 0 after the first left click, so this second one wraps to 2. The click
	// on the value below then steps forward and wraps to 0.
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Quality->LeftArrow));
	TickFrames(2);
	EXPECT_EQ(ProbeOf(Quality)->Index, 2);
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Quality->ValueText));
	TickFrames(2);
	EXPECT_EQ(ProbeOf(Quality)->Index, 0) << "three options cycle in place";
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Quality) << "a click takes focus";

	EXPECT_FALSE(Quality->UsesDropdown());
	EXPECT_TRUE(Language->UsesDropdown()) << "six options reach the project's minimum";
	EXPECT_FALSE(CycledRow->UsesDropdown());

	// The list opens on the value, titled with the label, at the current option.
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Language->ValueText));
	// Opening and closing a popup gets 20 frames here, where a change within a row gets two.
	TickFrames(20);
	// The cast yields null unless the list is the topmost screen, so this also proves that the
	// click opened it.
	UTalmerDropdownPopup* List = Cast<UTalmerDropdownPopup>(TalmerMenu::GetTopScreen(Menu));
	ASSERT_NE(List, nullptr);
	EXPECT_EQ(Str(List->TitleText->GetText()), "Language");
	ASSERT_EQ(List->OptionButtons.Num(), 6);
	EXPECT_TRUE(List->OptionButtons[2]->IsSelected());
	// Read before an option is picked, so the single Confirm belongs to opening the list. The
	// steps on the Quality row before it added none.
	EXPECT_EQ(CountHeard(ETalmerUISound::Confirm), 1);
	ASSERT_TRUE(FUITestHelpers::ClickWidget(List->OptionButtons[4]));
	TickFrames(20);
	EXPECT_EQ(ProbeOf(Language)->Index, 4);
	EXPECT_EQ(Str(Language->ValueText->GetText()), "E");

	// Backing out of the list changes nothing.
	Focus(Language);
	Tap(EKeys::Enter, 20);
	ASSERT_NE(Cast<UTalmerDropdownPopup>(TalmerMenu::GetTopScreen(Menu)), nullptr) << "Enter opens it too";
	Tap(EKeys::Escape, 20);
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu), Screen);
	EXPECT_EQ(ProbeOf(Language)->Index, 4);

	// Never cycles in place; a minimum below 1 turns the automatic dropdown off.
	Focus(CycledRow);
	Tap(EKeys::Enter);
	EXPECT_EQ(ProbeOf(CycledRow)->Index, 1);
	// UsesDropdown follows the project setting at the time of the call, so the open screen needs
	// no rebuild between these checks.
	Project()->DropdownMinOptions = 0;
	EXPECT_FALSE(Language->UsesDropdown());
	// One more than the six options Language has, so the row falls just short of the minimum.
	Project()->DropdownMinOptions = 7;
	EXPECT_FALSE(Language->UsesDropdown());
}

TEST_F(FTalmerRowTest, ASliderStepsByKeyAndStaysInItsRange)
{
	UTalmerProbeSetting* Template = AddProbe(TEXT("Volume"), ETalmerSettingType::Slider);
	Template->Number = 0.52f;
	ASSERT_NE(Open(), nullptr);
	UTalmerSettingRow* Row = RowNamed(TEXT("Volume"));
	ASSERT_NE(Row, nullptr);
	UTalmerProbeSetting* Probe = ProbeOf(Row);
	EXPECT_EQ(Str(Row->SliderText->GetText()), "52%");
	EXPECT_NEAR(Row->GetSliderFraction(), 0.52f, 1e-5f);
	Focus(Row);

	// The value is snapped to the step before it moves: 0.52 becomes 0.5, and one step of 0.05
	// makes 0.55. Adding the step to the raw value would give 0.57.
	Tap(EKeys::Right);
	EXPECT_NEAR(Probe->Number, 0.55f, 1e-5f) << "0.52 counts as the step at 0.5";
	EXPECT_EQ(Str(Row->SliderText->GetText()), "55%");
	// The two parts of the track share its width by fill weight, so their weights add up to 1:
	// 0.55 filled and 0.45 left.
	EXPECT_NEAR(FillWeightOf(Row->SliderFill), 0.55f, 1e-5f);
	EXPECT_NEAR(FillWeightOf(Row->SliderRest), 0.45f, 1e-5f);
	EXPECT_EQ(CountHeard(ETalmerUISound::SliderTick), 1);

	// The number is written straight to the setting, behind the row's back. The next key must
	// start from it and not from a value the row remembers, and a step past either end must stay
	// at that end.
	Probe->Number = 1.f;
	Tap(EKeys::Gamepad_DPad_Right);
	EXPECT_FLOAT_EQ(Probe->Number, 1.f);
	Probe->Number = 0.f;
	Tap(EKeys::Left);
	EXPECT_FLOAT_EQ(Probe->Number, 0.f);
	// The tolerance is well below the expected weight, so a weight of exactly 0 would fail.
	EXPECT_NEAR(FillWeightOf(Row->SliderFill), 0.0001f, 1e-6f) << "an empty part keeps a sliver of weight";

	// Enter has nothing to do on a slider.
	Tap(EKeys::Enter);
	EXPECT_FLOAT_EQ(Probe->Number, 0.f);
}

TEST_F(FTalmerRowTest, ASliderFollowsAClickAndADragAlongItsTrackSnappedToTheStep)
{
	AddProbe(TEXT("Volume"), ETalmerSettingType::Slider);
	ASSERT_NE(Open(), nullptr);
	UTalmerSettingRow* Row = RowNamed(TEXT("Volume"));
	ASSERT_NE(Row, nullptr);
	UTalmerProbeSetting* Probe = ProbeOf(Row);

	// The click falls between two steps: 0.33 / 0.05 is 6.6, which rounds to 7 steps, or 0.35.
	ASSERT_TRUE(FUITestHelpers::ClickAt(PointAlong(Row->SliderTrack, 0.33f)));
	TickFrames(2);
	EXPECT_NEAR(Probe->Number, 0.35f, 1e-5f);
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Row);
	// A click is a press and a release, so the drag that the press began must be over by now.
	EXPECT_FALSE(Row->IsDragging());

	// Only the press is sent, so the button stays down for the moves that follow. The value
	// already changes on the press, with no move or frame needed.
	ASSERT_TRUE(FUITestHelpers::MouseButtonDown(PointAlong(Row->SliderTrack, 0.1f)));
	EXPECT_TRUE(Row->IsDragging());
	EXPECT_NEAR(Probe->Number, 0.1f, 1e-5f);
	// Rounds down this time: 0.62 / 0.05 is 12.4, so 12 steps, or 0.6.
	FUITestHelpers::MoveMouseTo(PointAlong(Row->SliderTrack, 0.62f));
	EXPECT_NEAR(Probe->Number, 0.6f, 1e-5f);
	// Beyond the end of the track (and off the row) the drag holds the end.
	FUITestHelpers::MoveMouseTo(PointAlong(Row->SliderTrack, 1.5f) + FVector2D(0.f, 300.f));
	EXPECT_FLOAT_EQ(Probe->Number, 1.f);
	// Coming back inside must move the value off the end again before the release fixes it at 0.8.
	FUITestHelpers::MoveMouseTo(PointAlong(Row->SliderTrack, 0.8f));
	ASSERT_TRUE(FUITestHelpers::MouseButtonUp(PointAlong(Row->SliderTrack, 0.8f)));
	EXPECT_FALSE(Row->IsDragging());
	EXPECT_NEAR(Probe->Number, 0.8f, 1e-5f);

	FUITestHelpers::MoveMouseTo(PointAlong(Row->SliderTrack, 0.2f));
	TickFrames(2);
	EXPECT_NEAR(Probe->Number, 0.8f, 1e-5f) << "released, the slider no longer follows";
	EXPECT_NEAR(Row->GetSliderFraction(), 0.8f, 1e-5f);
}

TEST_F(FTalmerRowTest, ARowThatCannotChangeIsDimmedAndIgnoresKeysAndClicks)
{
	// Six options are enough for a dropdown on an editable row, as Language shows above, so here
	// only the lock can keep the list shut. Index 1 has a neighbour on both sides, so a step
	// either way would show.
	UTalmerProbeSetting* Choice = AddProbe(TEXT("Locked"), ETalmerSettingType::Choice, {TEXT("A"), TEXT("B"), TEXT("C"), TEXT("D"), TEXT("E"), TEXT("F")});
	Choice->bEditable = false;
	Choice->Index = 1;
	UTalmerProbeSetting* Slider = AddProbe(TEXT("Fixed"), ETalmerSettingType::Slider);
	Slider->bEditable = false;
	Slider->Number = 0.5f;
	UTalmerProbeSetting* Action = AddProbe(TEXT("Run"), ETalmerSettingType::Action);
	Action->bEditable = false;
	ASSERT_NE(Open(), nullptr);
	UTalmerSettingRow* ChoiceRow = RowNamed(TEXT("Locked"));
	UTalmerSettingRow* SliderRow = RowNamed(TEXT("Fixed"));
	UTalmerSettingRow* ActionRow = RowNamed(TEXT("Run"));
	ASSERT_TRUE(ChoiceRow && SliderRow && ActionRow);

	EXPECT_FLOAT_EQ(ChoiceRow->GetRenderOpacity(), 0.42f);
	// Hidden arrows keep their space, unlike collapsed ones, so the value stays in line with those
	// of the other rows.
	EXPECT_EQ(ChoiceRow->LeftArrow->GetVisibility(), ESlateVisibility::Hidden);
	EXPECT_EQ(ChoiceRow->RightArrow->GetVisibility(), ESlateVisibility::Hidden);
	EXPECT_FALSE(ChoiceRow->UsesDropdown());
	Focus(ChoiceRow);
	Tap(EKeys::Right);
	// The long wait gives a list time to appear if one were wrongly opened. The click on the value
	// below waits as long for the same reason.
	Tap(EKeys::Enter, 20);
	ASSERT_TRUE(FUITestHelpers::ClickWidget(ChoiceRow->ValueText));
	TickFrames(20);
	EXPECT_EQ(ProbeOf(ChoiceRow)->Index, 1);
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu), Screen) << "no list opened";

	// Far from the stored 0.5, so a slider that followed the click could not pass by landing near
	// its old value.
	ASSERT_TRUE(FUITestHelpers::ClickAt(PointAlong(SliderRow->SliderTrack, 0.9f)));
	TickFrames(2);
	EXPECT_FALSE(SliderRow->IsDragging());
	EXPECT_FLOAT_EQ(ProbeOf(SliderRow)->Number, 0.5f);

	EXPECT_FALSE(ActionRow->ActionButton->GetIsEnabled());
	ASSERT_TRUE(FUITestHelpers::ClickWidget(ActionRow->ActionButton));
	TickFrames(2);
	EXPECT_EQ(ProbeOf(ActionRow)->Executed, 0);
	// Covers the whole test: blocked keys and clicks on the choice and the slider must be silent
	// as well as without effect.
	EXPECT_EQ(CountHeard(ETalmerUISound::SliderTick), 0);
}

TEST_F(FTalmerRowTest, AnActionRowRunsItsSettingFromItsButtonAndAHeaderIsAHeading)
{
	// The header is added first, so the screen must skip it to find its starting focus.
	AddProbe(TEXT("Section"), ETalmerSettingType::Header);
	AddProbe(TEXT("Reset keys"), ETalmerSettingType::Action);
	ASSERT_NE(Open(), nullptr);
	UTalmerSettingRow* Header = RowNamed(TEXT("Section"));
	UTalmerSettingRow* Action = RowNamed(TEXT("Reset keys"));
	ASSERT_TRUE(Header && Action);

	EXPECT_EQ(Action->GetFocusWidget(), Action->ActionButton);
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Action->ActionButton) << "the heading takes no focus; the screen starts on the button";
	EXPECT_EQ(Screen->GetDescribedSetting(), Action->Setting);
	EXPECT_EQ(Str(Action->ActionButton->Label), "Run it");
	// Focus belongs to the button inside the row. If the row took it too, there would be two stops
	// for one setting.
	EXPECT_FALSE(Action->IsFocusable());
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Action->ActionButton));
	TickFrames(2);
	EXPECT_EQ(ProbeOf(Action)->Executed, 1);

	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	EXPECT_EQ(Header->GetFocusWidget(), nullptr);
	EXPECT_FALSE(Header->IsFocusable());
	EXPECT_EQ(Header->LabelText->GetTextTransformPolicy(), ETextTransformPolicy::ToUpper);
	EXPECT_EQ(ColorOf(Header->LabelText), Style->Accent);
	EXPECT_EQ(Header->LabelText->GetFont().Size, TalmerUI::GetFont(ETalmerFont::Label).Size);
	EXPECT_EQ(Header->Background->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Header->AccentBar->GetVisibility(), ESlateVisibility::Collapsed);
	// A heading is 6 units taller than the style's normal row height.
	EXPECT_FLOAT_EQ(Header->Root->GetHeightOverride(), Style->RowHeight + 6.f);

	// A click on a row without a value describes it.
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Header->LabelText));
	TickFrames(2);
	EXPECT_EQ(Screen->GetDescribedSetting(), Header->Setting);
}

TEST_F(FTalmerRowTest, ARowWithoutASettingsScreenShowsItsOwnChanges)
{
	// The host form and the lobby use rows of their own, with no settings screen around them.
	UTalmerProbeSetting* Probe = NewObject<UTalmerProbeSetting>(GetTransientPackage());
	Probe->DisplayName = FText::FromString(TEXT("Players"));
	Probe->OptionTexts = {FText::FromString(TEXT("2")), FText::FromString(TEXT("4")), FText::FromString(TEXT("8"))};
	UTalmerSettingRow* Row = CreateWidget<UTalmerSettingRow>(GetPlayerController(), UTalmerSettingRow::StaticClass());
	ASSERT_NE(Row, nullptr);
	Row->AddToViewport();
	// The null stands for the settings screen. Setup must accept it, and so must everything the
	// row does later when its value changes.
	Row->Setup(Probe, nullptr);
	TickFrames(2);
	EXPECT_EQ(Str(Row->LabelText->GetText()), "Players");
	Focus(Row);
	// The probe's type is left at its default, which steps through options. The index goes from 0
	// to 1 and the text to "4", with no screen there to tell the row to refresh.
	Tap(EKeys::Right);
	EXPECT_EQ(Probe->Index, 1);
	EXPECT_EQ(Str(Row->ValueText->GetText()), "4");
}

TEST_F(FTalmerRowTest, KeySlotsShowTheKeysInForceAndClearOnDeleteOrRightClick)
{
	AddBinding(Action(TEXT("Jump")));
	AddBinding(Action(TEXT("Crouch")), false);
	ASSERT_NE(Open(), nullptr);
	UTalmerSettingRow* Jump = RowNamed(TEXT("Jump"));
	UTalmerSettingRow* Crouch = RowNamed(TEXT("Crouch"));
	ASSERT_TRUE(Jump && Crouch);
	// The slots come in a fixed order that the indices below rely on: primary, secondary, gamepad.
	// Jump starts with a key in the first and last and none in the second.
	ASSERT_EQ(Jump->KeySlots.Num(), 3);
	ASSERT_EQ(Crouch->KeySlots.Num(), 2) << "no gamepad slot";
	EXPECT_EQ(Crouch->GetKeySlot(ETalmerBindingSlot::Gamepad), nullptr);
	EXPECT_EQ(Jump->GetFocusWidget(), Jump->KeySlots[0]);
	EXPECT_EQ(Jump->KeySlots[2]->BindingSlot, ETalmerBindingSlot::Gamepad);
	EXPECT_EQ(Jump->KeySlots[0]->KeyIcon->Key, EKeys::SpaceBar);
	EXPECT_FALSE(Jump->KeySlots[1]->KeyIcon->Key.IsValid());
	EXPECT_EQ(Jump->KeySlots[2]->KeyIcon->Key, EKeys::Gamepad_FaceButton_Bottom);
	EXPECT_EQ(Jump->KeySlots[0]->ModifierText->GetVisibility(), ESlateVisibility::Collapsed);

	// A change from elsewhere shows on the next frame, modifiers in front of the key.
	Settings->SetBinding(Action(TEXT("Crouch")), ETalmerBindingSlot::Primary, EKeys::C, 2);
	TickFrames(1);
	UTalmerKeySlot* CrouchPrimary = Crouch->KeySlots[0];
	EXPECT_EQ(Str(CrouchPrimary->ModifierText->GetText()), Str(TalmerText::Get(TEXT("Key.Ctrl"))) + " +");
	// Visible but transparent to the mouse, so a click on the text still reaches the slot under
	// it.
	EXPECT_EQ(CrouchPrimary->ModifierText->GetVisibility(), ESlateVisibility::HitTestInvisible);

	Focus(CrouchPrimary);
	EXPECT_EQ(Screen->GetDescribedSetting(), Crouch->Setting) << "a slot describes its row";
	Tap(EKeys::Delete);
	// Both sides are checked: the stored binding must be empty, and the icon must show it. The
	// modifier text goes as well, as there is no key left for it to stand before.
	EXPECT_FALSE(KeyOf(Action(TEXT("Crouch")), ETalmerBindingSlot::Primary).IsValid());
	EXPECT_FALSE(CrouchPrimary->KeyIcon->Key.IsValid());
	EXPECT_EQ(CrouchPrimary->ModifierText->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(CountHeard(ETalmerUISound::Back), 1);

	Focus(Jump->KeySlots[2]);
	Tap(EKeys::BackSpace);
	EXPECT_FALSE(KeyOf(Action(TEXT("Jump")), ETalmerBindingSlot::Gamepad).IsValid());

	// The gamepad slot had the focus until now, so the focus check below shows that a right click
	// moves it to the slot clicked.
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Jump->KeySlots[0], EKeys::RightMouseButton));
	TickFrames(2);
	EXPECT_FALSE(KeyOf(Action(TEXT("Jump")), ETalmerBindingSlot::Primary).IsValid());
	EXPECT_FALSE(Screen->IsCapturingKey()) << "a right click clears without listening";
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Jump->KeySlots[0]);
}

TEST_F(FTalmerRowTest, AKeySlotStartsListeningWhenItsConfirmInputIsReleased)
{
	AddBinding(Action(TEXT("Jump")));
	ASSERT_NE(Open(), nullptr);
	UTalmerKeySlot* Primary = SlotOf(TEXT("Jump"), ETalmerBindingSlot::Primary);
	UTalmerKeySlot* Secondary = SlotOf(TEXT("Jump"), ETalmerBindingSlot::Secondary);
	ASSERT_TRUE(Primary && Secondary);
	Focus(Primary);

	// Held, the key would be the capture's first input: nothing starts before the release.
	FUITestHelpers::PressKey(EKeys::Enter);
	TickFrames(2);
	// A repeat of the held key must not start the capture either.
	FUITestHelpers::PressKey(EKeys::Enter, 0, true);
	TickFrames(2);
	EXPECT_FALSE(Screen->IsCapturingKey());
	EXPECT_FALSE(Primary->IsListening());
	FUITestHelpers::ReleaseKey(EKeys::Enter);
	TickFrames(2);
	// The checks that follow need a running capture, so the test stops here without one.
	ASSERT_TRUE(Screen->IsCapturingKey());
	EXPECT_TRUE(Primary->IsListening());
	EXPECT_EQ(Primary->KeyIcon->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Primary->ListeningText->GetVisibility(), ESlateVisibility::HitTestInvisible);
	// The highlight builds up over frames, so it is read only after enough of them for it to reach
	// its full 1.
	TickFrames(20);
	EXPECT_FLOAT_EQ(Primary->GetHighlightAmount(), 1.f) << "a listening slot is lit";
	// Escape ends the capture and the slot swaps its listening text back for the key icon.
	Tap(EKeys::Escape);
	EXPECT_FALSE(Primary->IsListening());
	EXPECT_EQ(Primary->KeyIcon->GetVisibility(), ESlateVisibility::HitTestInvisible);

	// A left click starts it on release as well, for the slot clicked.
	FVector2D Center;
	ASSERT_TRUE(FUITestHelpers::GetWidgetCenter(Secondary, Center));
	// The press and the release are sent apart, not as one click, so that the state between them
	// can be checked. The pointer is moved first so that it is over the slot when the button goes
	// down.
	FUITestHelpers::MoveMouseTo(Center);
	ASSERT_TRUE(FUITestHelpers::MouseButtonDown(Center));
	TickFrames(1);
	EXPECT_FALSE(Screen->IsCapturingKey());
	ASSERT_TRUE(FUITestHelpers::MouseButtonUp(Center));
	TickFrames(1);
	EXPECT_TRUE(Screen->IsCapturingKey());
	// The earlier capture was for the primary slot, so this shows that the screen takes the slot
	// from the click and keeps nothing from the cancelled one.
	EXPECT_EQ(Screen->GetCaptureSlot(), ETalmerBindingSlot::Secondary);
	EXPECT_TRUE(Secondary->IsListening());
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Secondary);
}
