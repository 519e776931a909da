// Rebinding keys on the settings screen: the capture overlay, the keys it takes and refuses, and
// conflicts with other bindings, all through the player's own keys, buttons and mouse.
#include "Menu/TalmerMenuSubsystem.h"
#include "Settings/TalmerRowTestFixture.h"
#include "Settings/Values/TalmerUserSettingsSave.h"
#include "Widgets/TalmerButton.h"

namespace
{
	// Doubles as the action name, since the tests pass it to Action() as well as to Listen() and
	// SlotOf().
	const TCHAR* const Jump = TEXT("Jump");
	const TCHAR* const Crouch = TEXT("Crouch");
	// Axis rows carry their direction in the name: "MoveForward +" is the row of
	// Axis("MoveForward", 1.f) and "MoveForward -" the row of scale -1. Queries for the stored key
	// take the axis name and scale instead.
	const TCHAR* const ForwardRow = TEXT("MoveForward +");
	const TCHAR* const Backward = TEXT("MoveForward -");
	const TCHAR* const LookUp = TEXT("LookUp +");
	const TCHAR* const LookDown = TEXT("LookUp -");
}

// Every binding of the project on one tab.
class FTalmerKeyRebindTest : public FTalmerRowTest
{
protected:
	void SetUp() override
	{
		FTalmerRowTest::SetUp();
		// A fatal assertion in the base SetUp only returns from that function, so it has to be
		// checked here before anything it prepares is used.
		if (HasFatalFailure())
		{
			return;
		}
		AddBinding(Action(Jump));
		AddBinding(Action(Crouch));
		AddBinding(Axis(TEXT("MoveForward"), 1.f));
		AddBinding(Axis(TEXT("MoveForward"), -1.f));
		AddBinding(Axis(TEXT("LookUp"), 1.f));
		AddBinding(Axis(TEXT("LookUp"), -1.f));
		// A fatal failure in SetUp makes gtest skip the test body, which is why the tests use
		// Screen without checking it for null.
		ASSERT_NE(Open(), nullptr);
	}

	UWidget* Named(const TCHAR* Name) const { return Screen->WidgetTree->FindWidget(Name); }

	// Two widgets change together: the capture layer appears and the normal hint bar gives way to
	// it. Both must hold, so an overlay drawn over a bar that still shows counts as not shown.
	bool OverlayShown() const
	{
		return Screen->CaptureLayer->GetVisibility() == ESlateVisibility::Visible && Named(TEXT("HintBar"))->GetVisibility() == ESlateVisibility::Collapsed;
	}

	std::string Hint() const { return Str(Screen->CaptureHint->GetText()); }

	// Pushes the mouse by Delta from where it is, in one move.
	void MoveMouseBy(const FVector2D& Delta)
	{
		// The helper takes an absolute position, so the sum is kept here. From the start, a Delta
		// of (-40, -10) sends the mouse to (1875, 1065), and the next Delta continues from there.
		MousePosition += Delta;
		FUITestHelpers::MoveMouseTo(MousePosition);
		TickFrames(1);
	}

	// Null when the top screen is something other than a dialog. The tests use that both to find a
	// question and to prove that none was asked.
	UTalmerDialog* TopDialog() const { return Cast<UTalmerDialog>(TalmerMenu::GetTopScreen(Menu)); }

	// Returns void because the ASSERT macros need it. A fatal failure in here ends only this
	// helper, and the calling test runs on to its own expectations.
	void Answer(UTalmerDialog* Dialog, FName ButtonId)
	{
		ASSERT_NE(Dialog, nullptr);
		// The click goes to the widget's place on the screen, so the dialog gets frames to settle
		// first, and again afterwards for the answer to take effect.
		TickFrames(20);
		const int32 Index = Dialog->GetButtons().IndexOfByPredicate([ButtonId](const FTalmerDialogButton& Button)
																	{ return Button.Id == ButtonId; });
		// The button descriptions and their widgets are matched by index. An id the dialog lacks
		// gives INDEX_NONE, which IsValidIndex refuses, and the message names the missing id.
		ASSERT_TRUE(Dialog->ButtonWidgets.IsValidIndex(Index)) << ButtonId.ToString().ToUtf8();
		ASSERT_TRUE(FUITestHelpers::ClickWidget(Dialog->ButtonWidgets[Index]));
		TickFrames(20);
	}

	// The position MoveMouseBy counts from. It has to agree with the real pointer, or the next
	// move covers another distance than its Delta.
	FVector2D MousePosition = FVector2D(1915.f, 1075.f);
};

TEST_F(FTalmerKeyRebindTest, TheOverlayNamesTheBindingAndItsKeysAndCountsDownToItsOwnEnd)
{
	Listen(Jump, ETalmerBindingSlot::Primary);
	UTalmerKeySlot* Slot = SlotOf(Jump, ETalmerBindingSlot::Primary);
	EXPECT_TRUE(Slot->IsListening());
	EXPECT_TRUE(OverlayShown());
	EXPECT_EQ(CountHeard(ETalmerUISound::Listen), 1);
	EXPECT_EQ(Str(Screen->CaptureTitle->GetText()), "Press a key for Jump");
	EXPECT_EQ(Hint(), "Press a key or mouse button\nEsc cancels \u00b7 Delete clears the slot");
	// The full time is shown at the start. After 3.5 s there are 4.5 s left, shown as 5; at 7.5 s
	// the capture still listens, and the last half second ends it.
	EXPECT_EQ(Str(Screen->CaptureCountdown->GetText()), "Cancels by itself in 8 s");

	// The tab stays while the overlay asks.
	Screen->SelectTab(1);
	EXPECT_EQ(Screen->GetTabIndex(), 0);
	EXPECT_TRUE(Screen->IsCapturingKey());

	TickSeconds(3.5);
	EXPECT_EQ(Str(Screen->CaptureCountdown->GetText()), "Cancels by itself in 5 s");
	TickSeconds(4.0);
	EXPECT_TRUE(Screen->IsCapturingKey());
	TickSeconds(0.5);
	EXPECT_FALSE(Screen->IsCapturingKey()) << "eight seconds without a key";
	EXPECT_FALSE(Slot->IsListening());
	// Layer and hint bar are checked one by one. A plain "not OverlayShown()" would already hold
	// when only one of the two had gone back.
	EXPECT_EQ(Screen->CaptureLayer->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Named(TEXT("HintBar"))->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
	EXPECT_EQ(KeyOf(Action(Jump), ETalmerBindingSlot::Primary), EKeys::SpaceBar);
	TickFrames(2);
	// Giving focus back lets a keyboard or gamepad player carry on from the same slot after the
	// overlay has closed by itself.
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Slot) << "focus goes back to the slot";

	// The gamepad slot names the gamepad's own keys.
	Listen(Jump, ETalmerBindingSlot::Gamepad);
	EXPECT_EQ(Hint(), "Press a button on the gamepad\nMenu cancels \u00b7 View clears the slot");
}

TEST_F(FTalmerKeyRebindTest, CancelKeysKeepTheBindingAndClearKeysEmptyTheSlot)
{
	// The cases run in order on one set of bindings with no reset between them. Escape on Jump's
	// primary slot has to come before Delete on the same slot, since it expects the Space key
	// still there.
	const struct
	{
		const TCHAR* Row;
		ETalmerBindingSlot Slot;
		FKey Key;
		// The key the slot holds afterwards. An invalid FKey() means an empty slot.
		FKey After;
	} Cases[] = {
		{Jump, ETalmerBindingSlot::Primary, EKeys::Escape, EKeys::SpaceBar},
		{Jump, ETalmerBindingSlot::Gamepad, EKeys::Gamepad_Special_Right, EKeys::Gamepad_FaceButton_Bottom},
		{Jump, ETalmerBindingSlot::Primary, EKeys::Delete, FKey()},
		{Jump, ETalmerBindingSlot::Gamepad, EKeys::Gamepad_Special_Left, FKey()},
		{Crouch, ETalmerBindingSlot::Primary, EKeys::BackSpace, FKey()},
	};
	for (const auto& Case : Cases)
	{
		const std::string Name = Case.Key.GetFName().ToString().ToUtf8();
		Listen(Case.Row, Case.Slot);
		// Sounds add up over the whole test, so the count before the tap is kept and exactly one
		// more is expected, for cancelling and clearing alike.
		const int32 Backs = CountHeard(ETalmerUISound::Back);
		Tap(Case.Key);
		EXPECT_FALSE(Screen->IsCapturingKey()) << Name;
		EXPECT_EQ(KeyOf(Action(Case.Row), Case.Slot), Case.After) << Name;
		EXPECT_EQ(CountHeard(ETalmerUISound::Back), Backs + 1) << Name;
		// Outside a capture Escape leaves the screen, as the pooled screen test relies on. If the
		// overlay let the key through, this screen would no longer be on top.
		EXPECT_EQ(TalmerMenu::GetTopScreen(Menu), Screen) << Name << ": the screen itself never hears the key";
	}
	// An emptied slot the project maps is kept as an override with no key.
	const TArray<FTalmerKeyOverride>& Overrides = Settings->GetKeyOverrides();
	EXPECT_TRUE(Overrides.ContainsByPredicate([](const FTalmerKeyOverride& Override)
											  { return Override.Binding.Name == FName(Jump) && Override.Slot == ETalmerBindingSlot::Primary && !Override.Key.IsValid(); }));
	// The icon is checked apart from the stored key, because the row has to redraw itself after
	// the slot is emptied.
	EXPECT_EQ(SlotOf(Jump, ETalmerBindingSlot::Primary)->KeyIcon->Key, FKey());
}

TEST_F(FTalmerKeyRebindTest, AKeyOfTheWrongKindIsRefusedAndTheSlotKeepsListening)
{
	Listen(Crouch, ETalmerBindingSlot::Primary);
	// A gamepad button offered to a keyboard slot. The refusal sounds an error and leaves the
	// capture open, so the K below is taken without listening again.
	Tap(EKeys::Gamepad_FaceButton_Top);
	EXPECT_TRUE(Screen->IsCapturingKey());
	EXPECT_EQ(CountHeard(ETalmerUISound::Error), 1);
	Tap(EKeys::K);
	EXPECT_FALSE(Screen->IsCapturingKey());
	EXPECT_EQ(KeyOf(Action(Crouch), ETalmerBindingSlot::Primary), EKeys::K);
	EXPECT_EQ(CountHeard(ETalmerUISound::KeyBound), 1);
	EXPECT_EQ(SlotOf(Crouch, ETalmerBindingSlot::Primary)->KeyIcon->Key, EKeys::K);

	Listen(Crouch, ETalmerBindingSlot::Gamepad);
	// The same rule the other way round: a keyboard key is no answer for the gamepad slot. The
	// error count goes from 1 to 2.
	Tap(EKeys::L);
	EXPECT_TRUE(Screen->IsCapturingKey());
	EXPECT_EQ(CountHeard(ETalmerUISound::Error), 2);
	Tap(EKeys::Gamepad_FaceButton_Top);
	EXPECT_EQ(KeyOf(Action(Crouch), ETalmerBindingSlot::Gamepad), EKeys::Gamepad_FaceButton_Top);

	// A mouse button binds like a key; the click that ends the capture starts nothing more.
	UTalmerKeySlot* Secondary = SlotOf(Crouch, ETalmerBindingSlot::Secondary);
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Secondary));
	TickFrames(1);
	ASSERT_TRUE(Screen->IsCapturingKey());
	// The right click is aimed at the slot itself, so a click handled twice would show: the slot
	// would be emptied again or a new capture would be open.
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Secondary, EKeys::RightMouseButton));
	TickFrames(1);
	EXPECT_FALSE(Screen->IsCapturingKey());
	EXPECT_EQ(KeyOf(Action(Crouch), ETalmerBindingSlot::Secondary), EKeys::RightMouseButton) << "not cleared by the right click that was taken";
}

TEST_F(FTalmerKeyRebindTest, AModifierHeldBeforeAKeyBindsTheCombinationAndAloneBindsItself)
{
	Listen(Crouch, ETalmerBindingSlot::Primary);
	// Pressed without a release, unlike Tap, so the modifier stays down while the next keys
	// arrive. The capture has to wait, because it can't know yet whether another key will follow.
	FUITestHelpers::PressKey(EKeys::LeftControl);
	TickFrames(1);
	EXPECT_TRUE(Screen->IsCapturingKey());
	EXPECT_EQ(Hint(), Str(TEXT("Key.Ctrl")) + " + ...");
	FUITestHelpers::PressKey(EKeys::LeftShift);
	TickFrames(1);
	EXPECT_EQ(Hint(), Str(TEXT("Key.Ctrl")) + " + " + Str(TEXT("Key.Shift")) + " + ...");
	Tap(EKeys::K);
	// The modifiers are let go only after K has ended the capture. Their release must not bind
	// anything over the combination.
	FUITestHelpers::ReleaseKey(EKeys::LeftShift);
	FUITestHelpers::ReleaseKey(EKeys::LeftControl);
	TickFrames(2);
	EXPECT_FALSE(Screen->IsCapturingKey());
	EXPECT_EQ(KeyOf(Action(Crouch), ETalmerBindingSlot::Primary), EKeys::K);
	// The modifiers are stored as a sum of bits. Shift alone reads 1 and Ctrl alone 2 in the tests
	// below, so Ctrl and Shift together give 3.
	EXPECT_EQ(Settings->GetBindingModifiers(Action(Crouch), ETalmerBindingSlot::Primary), 3);
	UTalmerKeySlot* Slot = SlotOf(Crouch, ETalmerBindingSlot::Primary);
	EXPECT_EQ(Str(Slot->ModifierText->GetText()), Str(TEXT("Key.Ctrl")) + " + " + Str(TEXT("Key.Shift")) + " +");

	// Pressed and released alone, the modifier is the key.
	Listen(Jump, ETalmerBindingSlot::Secondary);
	// A tap is a press and a release. The press alone would keep the capture waiting, so it is the
	// release that binds. The key keeps its side, Right Control, and counts as no modifier of
	// itself: the mask is 0.
	Tap(EKeys::RightControl);
	EXPECT_FALSE(Screen->IsCapturingKey());
	EXPECT_EQ(KeyOf(Action(Jump), ETalmerBindingSlot::Secondary), EKeys::RightControl);
	EXPECT_EQ(Settings->GetBindingModifiers(Action(Jump), ETalmerBindingSlot::Secondary), 0);

	// An axis takes no combinations: the modifier binds at once.
	Listen(ForwardRow, ETalmerBindingSlot::Secondary);
	FUITestHelpers::PressKey(EKeys::LeftAlt);
	TickFrames(1);
	// Checked before the release, which proves that the press alone has bound the key.
	EXPECT_FALSE(Screen->IsCapturingKey());
	FUITestHelpers::ReleaseKey(EKeys::LeftAlt);
	EXPECT_EQ(KeyOf(Axis(TEXT("MoveForward"), 1.f), ETalmerBindingSlot::Secondary), EKeys::LeftAlt);

	// Nor does a project that turns them off.
	Project()->bAllowKeyCombinations = false;
	Listen(Jump, ETalmerBindingSlot::Secondary);
	FUITestHelpers::PressKey(EKeys::LeftShift);
	TickFrames(1);
	EXPECT_FALSE(Screen->IsCapturingKey());
	FUITestHelpers::ReleaseKey(EKeys::LeftShift);
	EXPECT_EQ(KeyOf(Action(Jump), ETalmerBindingSlot::Secondary), EKeys::LeftShift);
}

TEST_F(FTalmerKeyRebindTest, AReservedKeyIsRefusedWithAReasonEvenAsALoneModifier)
{
	Project()->ReservedKeys.Add(EKeys::P);
	// One ordinary key and one modifier are reserved, because they reach the check at different
	// moments: P when pressed, Shift when let go.
	Project()->ReservedKeys.Add(EKeys::LeftShift);
	Listen(Jump, ETalmerBindingSlot::Primary);
	Tap(EKeys::P);
	EXPECT_TRUE(Screen->IsCapturingKey());
	EXPECT_EQ(Hint(), Str(TEXT("Bind.Reserved")));
	EXPECT_EQ(CountHeard(ETalmerUISound::Error), 1);
	// The refusal left the capture open. Escape closes it, so that the next Listen starts a
	// capture of its own.
	Tap(EKeys::Escape);

	// A modifier let go without a key would bind itself: it has to pass the same check.
	Listen(Crouch, ETalmerBindingSlot::Primary);
	Tap(EKeys::LeftShift);
	EXPECT_TRUE(Screen->IsCapturingKey()) << "the reserved Shift is refused";
	EXPECT_EQ(Hint(), Str(TEXT("Bind.Reserved")));
	EXPECT_EQ(CountHeard(ETalmerUISound::Error), 2);
	EXPECT_EQ(KeyOf(Action(Crouch), ETalmerBindingSlot::Primary), EKeys::C);
	// Held as a modifier it still makes a combination.
	FUITestHelpers::PressKey(EKeys::LeftShift);
	Tap(EKeys::K);
	FUITestHelpers::ReleaseKey(EKeys::LeftShift);
	TickFrames(1);
	EXPECT_FALSE(Screen->IsCapturingKey());
	EXPECT_EQ(KeyOf(Action(Crouch), ETalmerBindingSlot::Primary), EKeys::K);
	EXPECT_EQ(Settings->GetBindingModifiers(Action(Crouch), ETalmerBindingSlot::Primary), 1);
	EXPECT_EQ(KeyOf(Action(Jump), ETalmerBindingSlot::Primary), EKeys::SpaceBar);
}

TEST_F(FTalmerKeyRebindTest, AConflictIsSettledByTheProjectsPolicyWithoutAsking)
{
	const struct
	{
		ETalmerConflictPolicy Policy;
		// What Jump holds once Crouch has taken Space. With Swap it gets Crouch's old C, with
		// Replace it ends empty, and with Allow both keep Space.
		FKey JumpAfter;
	} Cases[] = {
		{ETalmerConflictPolicy::Swap, EKeys::C},
		{ETalmerConflictPolicy::Replace, FKey()},
		{ETalmerConflictPolicy::Allow, EKeys::SpaceBar},
	};
	for (const auto& Case : Cases)
	{
		// Each case needs the conflict afresh, with Space on Jump and C on Crouch. Without the
		// reset the second case would start from swapped keys.
		Settings->ResetBindings();
		TickFrames(1);
		Project()->ConflictPolicy = Case.Policy;
		Listen(Crouch, ETalmerBindingSlot::Primary);
		Tap(EKeys::SpaceBar);
		// Scoped enums don't stream into a gtest message, so the policy is printed as its number.
		const int32 Policy = (int32)Case.Policy;
		EXPECT_EQ(TalmerMenu::GetTopScreen(Menu), Screen) << Policy;
		EXPECT_EQ(KeyOf(Action(Crouch), ETalmerBindingSlot::Primary), EKeys::SpaceBar) << Policy;
		EXPECT_EQ(KeyOf(Action(Jump), ETalmerBindingSlot::Primary), Case.JumpAfter) << Policy;
		EXPECT_EQ(SlotOf(Jump, ETalmerBindingSlot::Primary)->KeyIcon->Key, Case.JumpAfter) << Policy << ": the other row shows it";
	}

	// The same key with other modifiers is another input.
	Settings->ResetBindings();
	TickFrames(1);
	// Replace is the policy that makes this telling. If Ctrl + Space counted as a conflict with
	// Space, Jump would lose its key; under Allow it would keep it either way.
	Project()->ConflictPolicy = ETalmerConflictPolicy::Replace;
	Listen(Crouch, ETalmerBindingSlot::Primary);
	FUITestHelpers::PressKey(EKeys::LeftControl);
	Tap(EKeys::SpaceBar);
	FUITestHelpers::ReleaseKey(EKeys::LeftControl);
	TickFrames(1);
	EXPECT_EQ(KeyOf(Action(Jump), ETalmerBindingSlot::Primary), EKeys::SpaceBar);
	EXPECT_EQ(Settings->GetBindingModifiers(Action(Crouch), ETalmerBindingSlot::Primary), 2);
}

TEST_F(FTalmerKeyRebindTest, UnderAskAConflictAsksAndTheAnswerDecides)
{
	Project()->ConflictPolicy = ETalmerConflictPolicy::Ask;
	Listen(Crouch, ETalmerBindingSlot::Primary);
	Tap(EKeys::SpaceBar);
	EXPECT_FALSE(Screen->IsCapturingKey()) << "the capture is over before the question";
	UTalmerDialog* Dialog = TopDialog();
	ASSERT_NE(Dialog, nullptr);
	EXPECT_EQ(CountHeard(ETalmerUISound::Notification), 1);
	EXPECT_EQ(Str(Dialog->TitleText->GetText()), "Key already in use");
	EXPECT_EQ(Str(Dialog->MessageText->GetText()), Str(TalmerText::Get(TEXT("Key.Space"))) + " is already bound to Jump.");
	// The order matters as well as the ids: cancelling comes first, and Swap, which loses no
	// binding, comes last as the primary button.
	ASSERT_EQ(Dialog->GetButtons().Num(), 3);
	EXPECT_EQ(Dialog->GetButtons()[0].Id, FName(TEXT("Cancel")));
	EXPECT_EQ(Dialog->GetButtons()[1].Id, FName(TEXT("Replace")));
	EXPECT_EQ(Dialog->GetButtons()[2].Id, FName(TEXT("Swap")));
	EXPECT_TRUE(Dialog->GetButtons()[2].bPrimary);
	EXPECT_EQ(KeyOf(Action(Crouch), ETalmerBindingSlot::Primary), EKeys::C) << "nothing changes before the answer";
	Answer(Dialog, TEXT("Cancel"));
	EXPECT_EQ(KeyOf(Action(Crouch), ETalmerBindingSlot::Primary), EKeys::C);
	EXPECT_EQ(KeyOf(Action(Jump), ETalmerBindingSlot::Primary), EKeys::SpaceBar);

	// Cancel left everything as it was, so the same key raises the same question again, this time
	// answered with Swap.
	Listen(Crouch, ETalmerBindingSlot::Primary);
	Tap(EKeys::SpaceBar);
	Answer(TopDialog(), TEXT("Swap"));
	EXPECT_EQ(KeyOf(Action(Crouch), ETalmerBindingSlot::Primary), EKeys::SpaceBar);
	EXPECT_EQ(KeyOf(Action(Jump), ETalmerBindingSlot::Primary), EKeys::C);

	// With its modifiers the key is another input: Ctrl + Space is free.
	Listen(Jump, ETalmerBindingSlot::Primary);
	FUITestHelpers::PressKey(EKeys::LeftControl);
	Tap(EKeys::SpaceBar);
	FUITestHelpers::ReleaseKey(EKeys::LeftControl);
	TickFrames(1);
	EXPECT_EQ(TopDialog(), nullptr);
	EXPECT_EQ(Settings->GetBindingModifiers(Action(Jump), ETalmerBindingSlot::Primary), 2);

	// The question names the modifiers; an answer for a row that is gone changes nothing.
	Listen(Crouch, ETalmerBindingSlot::Secondary);
	FUITestHelpers::PressKey(EKeys::LeftControl);
	Tap(EKeys::SpaceBar);
	FUITestHelpers::ReleaseKey(EKeys::LeftControl);
	TickFrames(1);
	Dialog = TopDialog();
	ASSERT_NE(Dialog, nullptr);
	EXPECT_EQ(Str(Dialog->MessageText->GetText()), Str(TEXT("Key.Ctrl")) + " + " + Str(TEXT("Key.Space")) + " is already bound to Jump.");
	// Selecting the tab again sets up its rows anew, and the garbage collection destroys those no
	// longer held. The answer then arrives after the row that asked for it has gone.
	Screen->SelectTab(0);
	CollectGarbage();
	Answer(Dialog, TEXT("Swap"));
	EXPECT_FALSE(KeyOf(Action(Crouch), ETalmerBindingSlot::Secondary).IsValid());
	// Jump keeps Ctrl + Space and Crouch's secondary slot stays empty. A half-done swap would show
	// in one of the two.
	EXPECT_EQ(Settings->GetBindingModifiers(Action(Jump), ETalmerBindingSlot::Primary), 2);

	// Replace takes the key and leaves the other slot empty.
	Listen(Jump, ETalmerBindingSlot::Primary);
	Tap(EKeys::SpaceBar);
	Answer(TopDialog(), TEXT("Replace"));
	EXPECT_EQ(KeyOf(Action(Jump), ETalmerBindingSlot::Primary), EKeys::SpaceBar);
	// The old Ctrl must go with the old key. A mask left at 2 would turn the new binding back into
	// Ctrl + Space.
	EXPECT_EQ(Settings->GetBindingModifiers(Action(Jump), ETalmerBindingSlot::Primary), 0);
	EXPECT_FALSE(KeyOf(Action(Crouch), ETalmerBindingSlot::Primary).IsValid());
}

TEST_F(FTalmerKeyRebindTest, AnAxisTakesTheWholeStickOrMouseAxisForItsPositiveDirection)
{
	// The right stick's vertical axis already drives LookUp. Allow lets MoveForward take it too,
	// without a question or a change to the other row.
	Project()->ConflictPolicy = ETalmerConflictPolicy::Allow;
	Listen(ForwardRow, ETalmerBindingSlot::Gamepad);
	// The stick reports a push as a direction key. For a positive direction the capture stores the
	// whole axis instead, here Gamepad_RightY, so that both halves of the stick work.
	FUITestHelpers::PressKey(EKeys::Gamepad_RightStick_Up);
	TickFrames(1);
	FUITestHelpers::ReleaseKey(EKeys::Gamepad_RightStick_Up);
	EXPECT_EQ(KeyOf(Axis(TEXT("MoveForward"), 1.f), ETalmerBindingSlot::Gamepad), EKeys::Gamepad_RightY);

	Listen(ForwardRow, ETalmerBindingSlot::Secondary);
	MoveMouseBy(FVector2D(-40.f, -10.f));
	EXPECT_TRUE(Screen->IsCapturingKey()) << "not far enough yet";
	// The distance adds up over the moves: 40 and then 30 to the left make 70, though 30 alone is
	// less than the 40 that was too little. The sideways 70 outweighs the vertical 5, so MouseX is
	// taken.
	MoveMouseBy(FVector2D(-30.f, 5.f));
	EXPECT_FALSE(Screen->IsCapturingKey());
	EXPECT_EQ(KeyOf(Axis(TEXT("MoveForward"), 1.f), ETalmerBindingSlot::Secondary), EKeys::MouseX);

	Listen(LookUp, ETalmerBindingSlot::Gamepad);
	Tap(EKeys::Gamepad_LeftTrigger);
	EXPECT_EQ(KeyOf(Axis(TEXT("LookUp"), 1.f), ETalmerBindingSlot::Gamepad), EKeys::Gamepad_LeftTriggerAxis);
	// Each entry is a key followed by the sign of its scale. The trigger's analog axis stands in
	// place of the right stick, while MouseY- belongs to the negative direction and stays.
	const std::vector<std::string> Expected = {"MouseY-", "Gamepad_LeftTriggerAxis+"};
	EXPECT_EQ(AxisMappings(TEXT("LookUp")), Expected);
}

TEST_F(FTalmerKeyRebindTest, ANegativeDirectionKeepsTheStickDirectionInsteadOfInvertingTheAxis)
{
	// Bound as the whole stick at -1 beside the +1 mapping, the stick would cancel itself.
	Listen(Backward, ETalmerBindingSlot::Gamepad);
	FUITestHelpers::PressKey(EKeys::Gamepad_LeftStick_Down);
	TickFrames(1);
	FUITestHelpers::ReleaseKey(EKeys::Gamepad_LeftStick_Down);
	TickFrames(1);
	EXPECT_FALSE(Screen->IsCapturingKey());
	EXPECT_EQ(KeyOf(Axis(TEXT("MoveForward"), -1.f), ETalmerBindingSlot::Gamepad), EKeys::Gamepad_LeftStick_Down);
	EXPECT_EQ(KeyOf(Axis(TEXT("MoveForward"), 1.f), ETalmerBindingSlot::Gamepad), EKeys::Gamepad_LeftY);
	// With the stick pulled down its axis reads -1. Mapped at both scales it would give -1 x 1 +
	// -1 x -1 = 0. The direction key mapped at -1 pushes the same way as Gamepad_LeftY+ instead.
	const std::vector<std::string> Expected = {"W+", "S-", "Gamepad_LeftY+", "Gamepad_LeftStick_Down-"};
	EXPECT_EQ(AxisMappings(TEXT("MoveForward")), Expected);

	// A trigger on a negative direction stays the button: pulled, it drives that direction.
	Listen(LookDown, ETalmerBindingSlot::Gamepad);
	// The positive direction in the test above turned a trigger into its analog axis. Here the
	// button key itself has to be stored.
	Tap(EKeys::Gamepad_RightTrigger);
	EXPECT_EQ(KeyOf(Axis(TEXT("LookUp"), -1.f), ETalmerBindingSlot::Gamepad), EKeys::Gamepad_RightTrigger);
}

TEST_F(FTalmerKeyRebindTest, OneAnalogAxisIsNeverMappedToBothDirectionsOfAnAxis)
{
	// LookUp's negative direction holds the mouse's vertical axis.
	Listen(LookUp, ETalmerBindingSlot::Primary);
	// A vertical move of 70, a distance that was enough to bind MouseX in the test above. The
	// refusal is therefore about the axis and not about a move too short.
	MoveMouseBy(FVector2D(0.f, -70.f));
	EXPECT_TRUE(Screen->IsCapturingKey()) << "MouseY is the other direction's";
	EXPECT_EQ(CountHeard(ETalmerUISound::Error), 1);
	EXPECT_FALSE(KeyOf(Axis(TEXT("LookUp"), 1.f), ETalmerBindingSlot::Primary).IsValid());
	// The refusal kept the capture open, so a sideways move can still answer it.
	MoveMouseBy(FVector2D(70.f, 0.f));
	EXPECT_FALSE(Screen->IsCapturingKey());
	EXPECT_EQ(KeyOf(Axis(TEXT("LookUp"), 1.f), ETalmerBindingSlot::Primary), EKeys::MouseX);
	// The primary slot of the positive direction was empty, so its new mapping joins at the end
	// and the other two stay in place.
	const std::vector<std::string> Expected = {"MouseY-", "Gamepad_RightY+", "MouseX+"};
	EXPECT_EQ(AxisMappings(TEXT("LookUp")), Expected);

	// Code that assigns directly is held to the same rule.
	const int32 Errors = CountHeard(ETalmerUISound::Error);
	// The policy passed here is Allow, which lets different bindings share a key. It still doesn't
	// let the two directions of one axis share an analog axis.
	Screen->AssignBinding(RowNamed(LookUp), ETalmerBindingSlot::Secondary, EKeys::MouseY, ETalmerConflictPolicy::Allow, 0);
	EXPECT_EQ(CountHeard(ETalmerUISound::Error), Errors + 1);
	EXPECT_FALSE(KeyOf(Axis(TEXT("LookUp"), 1.f), ETalmerBindingSlot::Secondary).IsValid());
	EXPECT_EQ(AxisMappings(TEXT("LookUp")), Expected);
}

// Shown again from the pool, the screen sets up the rows it last showed again, and they show the
// keys of now: one rebound while the screen was away, and the ones left as they were.
TEST_F(FTalmerKeyRebindTest, APooledScreenShowsAKeyReboundWhileItWasAway)
{
	Project()->bPoolScreens = true;
	UTalmerSettingsScreen* Shown = Screen;
	// A copy of the array, not a reference. Otherwise the comparison after reopening would set the
	// screen's rows against themselves.
	const TArray<UTalmerSettingRow*> Rows = Screen->Rows;
	// No capture is open, so Escape closes the screen. The longer wait lets it finish closing and
	// reach the pool.
	Tap(EKeys::Escape, 40);
	ASSERT_TRUE(Menu->GetPooledScreens().Contains(Shown));

	// Set through the settings and not through a row, so no row on the pooled screen had a part in
	// the change.
	Settings->SetBinding(Action(Jump), ETalmerBindingSlot::Primary, EKeys::J, 0);
	ASSERT_EQ(Open(), Shown);
	// The same row objects in the same order, which shows that they were reused. The icons below
	// then show that reuse doesn't leave old keys on them.
	EXPECT_EQ(Screen->Rows, Rows);
	EXPECT_EQ(SlotOf(Jump, ETalmerBindingSlot::Primary)->KeyIcon->Key, EKeys::J);
	EXPECT_EQ(SlotOf(Jump, ETalmerBindingSlot::Gamepad)->KeyIcon->Key, EKeys::Gamepad_FaceButton_Bottom);
	EXPECT_EQ(SlotOf(Crouch, ETalmerBindingSlot::Primary)->KeyIcon->Key, EKeys::C);
}
