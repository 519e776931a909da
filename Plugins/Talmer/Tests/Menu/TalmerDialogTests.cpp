/*
 * Drives the menu subsystem's questions, screen openers, entry locks and scoreboard through
 * simulated input and checks what their callers hear. Ask and Prompt open a question whose
 * callback writes to the fixture's Answers and PromptAnswers; a test then clicks, taps keys or
 * ticks time and compares those arrays. Many tests run a table of cases, so a case must leave the
 * menu closed and the arrays are emptied before the next. Settle lets transitions end before input
 * is sent. A derived fixture adds scoreboard keys, and another runs without a player controller.
 */
#include "Components/ProgressBar.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "Frontend/TalmerCreditsScreen.h"
#include "Frontend/TalmerDialog.h"
#include "Frontend/TalmerLocalJoinScreen.h"
#include "Frontend/TalmerNewsScreen.h"
#include "Frontend/TalmerTextInputDialog.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Lobby/TalmerLobbyScreen.h"
#include "Lobby/TalmerScoreboard.h"
#include "Menu/TalmerDialogTestTypes.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Menu/TalmerStackTestTypes.h"
#include "Online/TalmerHostScreen.h"
#include "Online/TalmerMultiplayerScreen.h"
#include "Online/TalmerQuickMatchScreen.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Save/TalmerSaveScreen.h"
#include "Settings/Rows/TalmerSettingsScreen.h"
#include "Settings/Screens/TalmerBrightnessScreen.h"
#include "Settings/Screens/TalmerInputGuideScreen.h"
#include "Settings/Screens/TalmerProfileScreen.h"
#include "Settings/Screens/TalmerSetupScreen.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "Support/TalmerTestStyle.h"
#include "TalmerProjectSettings.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerTextField.h"
#include "Widgets/TalmerToast.h"
#include "Widgets/TalmerUIState.h"

#include <gtest/gtest.h>

namespace
{
	const FName Cancel(TEXT("Cancel"));
	const FName Keep(TEXT("Keep"));
	const FName Revert(TEXT("Revert"));

	// The label is the id itself, so Button(Cancel) reads "Cancel" and a test can check either. A
	// button that is neither primary nor dangerous is called plain in the cases below.
	FTalmerDialogButton Button(FName Id, bool bPrimary = false, bool bDanger = false)
	{
		FTalmerDialogButton Result;
		Result.Id = Id;
		Result.Label = FText::FromName(Id);
		Result.bPrimary = bPrimary;
		Result.bDanger = bDanger;
		return Result;
	}

	FText Text(const TCHAR* Value)
	{
		return FText::FromString(Value);
	}
}

// A player in play with one local player; the questions' answers are kept by the fixture, so an
// answer given while the game shuts down still has somewhere to go.
class FTalmerDialogTest : public FTalmerUITestBase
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
		// Some tests switch pooling on in the shared default object, so the value found here is
		// put back in TearDown.
		bSavedPoolScreens = GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens;
	}

	void TearDown() override
	{
		GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = bSavedPoolScreens;
		for (TFunction<void()>& Restore : Restores)
		{
			Restore();
		}
		// Done before the base class shuts down, so that no listener stays rooted beyond its test.
		for (UObject* Rooted : RootedObjects)
		{
			Rooted->RemoveFromRoot();
		}
		FTalmerUITestBase::TearDown();
	}

	UTalmerMenuSubsystem* Menu() const
	{
		return UTalmerMenuSubsystem::GetForPlayerController(GetPlayerController());
	}

	// Lets every running transition end.
	void Settle()
	{
		// Eight ticks of 0.1 s, 0.8 s in all. This time also runs off a dialog's countdown, so
		// tests that settle during one give it far more than that.
		for (int32 i = 0; i < 8; ++i)
		{
			FGameTestEngine::Get().TickOnce(0.1);
		}
	}

	// The pointer rests off every control, so a key press does not first move focus to the
	// control the mouse left hovered.
	void MouseAway()
	{
		FUITestHelpers::MoveMouseTo(FVector2D(2.f, 2.f));
	}

	// Points a class setting of the project at Class for this test.
	template <typename T>
	void SetClass(TSoftClassPtr<T> UTalmerProjectSettings::*Member, UClass* Class)
	{
		UTalmerProjectSettings* Settings = GetMutableDefault<UTalmerProjectSettings>();
		const TSoftClassPtr<T> Saved = Settings->*Member;
		Restores.Add([Settings, Member, Saved]()
					 { Settings->*Member = Saved; });
		// The soft pointer takes a UClass of any kind, even one that is no T. The fallback tests
		// rely on this to put a wrong class in a setting.
		Settings->*Member = Class;
	}

	UTalmerDialog* Ask(TArray<FTalmerDialogButton> Buttons, float CountdownSeconds = 0.f, FName TimeoutResult = NAME_None)
	{
		// The message carries a {0} for the seconds left, which is filled in only when there is a
		// countdown. Null comes back if the menu shows nothing or something that is no
		// UTalmerDialog.
		return Cast<UTalmerDialog>(Menu()->ShowDialog(
			Text(TEXT("Keep these settings?")), Text(TEXT("Reverting in {0} seconds.")), MoveTemp(Buttons),
			[this](FName Answer)
			{ Answers.Add(Answer); },
			CountdownSeconds, TimeoutResult));
	}

	UTalmerTextInputDialog* Prompt(const TCHAR* DefaultText, int32 MaxLength = 16)
	{
		// An answer is kept as one string, "yes:" or "no:" and then the text, so a single
		// comparison covers both the outcome and what was typed.
		return Cast<UTalmerTextInputDialog>(
			Menu()->ShowTextInput(Text(TEXT("Name")), Text(TEXT("What should others call you?")), DefaultText, false, MaxLength,
								  [this](bool bConfirmed, const FString& Typed)
								  { PromptAnswers.Add(FString(bConfirmed ? TEXT("yes:") : TEXT("no:")) + Typed); }));
	}

	template <typename T>
	T* Root(T* Object)
	{
		// The test holds the object by a raw pointer, which does not keep it from garbage
		// collection while the test ticks. TearDown releases it.
		Object->AddToRoot();
		RootedObjects.Add(Object);
		return Object;
	}

	TArray<FName> Answers;
	TArray<FString> PromptAnswers;
	TArray<TFunction<void()>> Restores;
	TArray<UObject*> RootedObjects;
	bool bSavedPoolScreens = false;
};

TEST_F(FTalmerDialogTest, ButtonsKeysAndBackEachAnswerOnce)
{
	struct FCase
	{
		const TCHAR* What;
		TFunction<void(UTalmerDialog*)> Act;
		FName Expected;
	};
	// The buttons are Cancel at 0 and Keep at 1. Keep is primary and has the first focus, so the
	// confirm keys give Keep, while Back gives the plain Cancel.
	const FCase Cases[] = {
		{TEXT("a click on the primary button"), [](UTalmerDialog* Dialog)
		 { FUITestHelpers::ClickWidget(Dialog->ButtonWidgets[1]); },
		 Keep},
		{TEXT("a click on the other button"), [](UTalmerDialog* Dialog)
		 { FUITestHelpers::ClickWidget(Dialog->ButtonWidgets[0]); },
		 Cancel},
		{TEXT("Enter on the button focused first"), [](UTalmerDialog*)
		 { FUITestHelpers::TapKey(EKeys::Enter); },
		 Keep},
		{TEXT("the gamepad's confirm button"), [](UTalmerDialog*)
		 { FUITestHelpers::TapKey(EKeys::Gamepad_FaceButton_Bottom); },
		 Keep},
		{TEXT("Escape"), [](UTalmerDialog*)
		 { FUITestHelpers::TapKey(EKeys::Escape); },
		 Cancel},
		{TEXT("the gamepad's back button"), [](UTalmerDialog*)
		 { FUITestHelpers::TapKey(EKeys::Gamepad_FaceButton_Right); },
		 Cancel},
	};
	// Escape after each answer must reach nothing: the level's menu component would have it open
	// the pause menu.
	Menu()->SetPauseMenuEnabled(false);
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.What));
		Answers.Reset();
		UTalmerDialog* Dialog = Ask({Button(Cancel), Button(Keep, true)});
		ASSERT_NE(Dialog, nullptr);
		ASSERT_EQ(Dialog->ButtonWidgets.Num(), 2);
		EXPECT_EQ(Dialog->ButtonWidgets[0]->Label.ToString(), TEXT("Cancel")) << "buttons keep the order given";
		EXPECT_EQ(Dialog->ButtonWidgets[1]->ButtonStyle, ETalmerButtonStyle::Primary);
		Settle();
		EXPECT_TRUE(Answers.IsEmpty()) << "a dialog without a countdown waits";
		MouseAway();
		Case.Act(Dialog);
		Settle();
		EXPECT_EQ(Answers, TArray<FName>({Case.Expected}));
		EXPECT_FALSE(Menu()->IsMenuOpen());
		// Revert is not one of this dialog's buttons, so a second answer that got through would be
		// told apart at once from the first.
		Dialog->Finish(Revert);
		FUITestHelpers::TapKey(EKeys::Escape);
		EXPECT_EQ(Answers.Num(), 1) << "later answers are ignored";
	}

	// Scripts hear the same answer through the dialog's event.
	UTalmerDialogResultListener* Listener = Root(NewObject<UTalmerDialogResultListener>());
	UTalmerDialog* Scripted = Menu()->K2_ShowDialog(Text(TEXT("Quit?")), FText::GetEmpty(), {Button(Cancel), Button(Keep, true)});
	ASSERT_NE(Scripted, nullptr);
	// Bound after the dialog is already open, which is early enough: the answer comes only with
	// the click below.
	Scripted->OnResult.AddDynamic(Listener, &UTalmerDialogResultListener::HandleResult);
	Settle();
	FUITestHelpers::ClickWidget(Scripted->ButtonWidgets[1]);
	Settle();
	EXPECT_EQ(Listener->Results, TArray<FName>({Keep}));
}

// Back and the first focus are what a player hits without reading: neither lands on a
// dangerous answer while a harmless one is there.
TEST_F(FTalmerDialogTest, BackAndTheFirstFocusPreferAHarmlessButton)
{
	const FName Ok(TEXT("OK"));
	const FName Delete(TEXT("Delete"));
	struct FCase
	{
		const TCHAR* What;
		TArray<FTalmerDialogButton> Buttons;
		// Timeout is the answer handed over for a countdown that runs out, Expected is what Back
		// must give, and FocusedFirst is the index of the button that starts with focus.
		FName Timeout;
		FName Expected;
		int32 FocusedFirst;
	};
	// Back takes a harmless plain button first. Without one it gives the timeout's answer if there
	// is one, even though no button has that id, as with Revert in the second case. After that
	// comes the first harmless button, and a dangerous one only when it stands alone. Focus skips
	// dangerous buttons in the same way, hence index 1 in the two cases that start with Delete.
	const FCase Cases[] = {
		{TEXT("a plain button after a primary one"), {Button(Keep, true), Button(Cancel)}, Revert, Cancel, 0},
		{TEXT("only primary buttons and a timeout"), {Button(Ok, true), Button(Keep, true)}, Revert, Revert, 0},
		{TEXT("only primary buttons"), {Button(Ok, true), Button(Keep, true)}, NAME_None, Ok, 0},
		{TEXT("no buttons: the player still gets OK"), {}, NAME_None, Ok, 0},
		{TEXT("a dangerous plain button first"), {Button(Delete, false, true), Button(Keep)}, NAME_None, Keep, 1},
		{TEXT("a dangerous primary button first"), {Button(Delete, true, true), Button(Keep, true)}, NAME_None, Keep, 1},
		{TEXT("only a dangerous button"), {Button(Delete, false, true)}, NAME_None, Delete, 0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.What));
		Answers.Reset();
		// A countdown of 0 never runs out, so Revert can only come from Back here.
		UTalmerDialog* Dialog = Ask(Case.Buttons, 0.f, Case.Timeout);
		ASSERT_NE(Dialog, nullptr);
		Settle();
		// Makes sure the index below exists. It matters for the case without buttons, where the
		// dialog has to add one itself.
		ASSERT_GT(Dialog->ButtonWidgets.Num(), Case.FocusedFirst);
		EXPECT_EQ(Dialog->GetDesiredFocusTarget(), Dialog->ButtonWidgets[Case.FocusedFirst]);
		FUITestHelpers::TapKey(EKeys::Escape);
		// Read before Settle: the answer is given by the key press, not at the end of the closing
		// transition.
		EXPECT_EQ(Answers, TArray<FName>({Case.Expected}));
		EXPECT_FALSE(Menu()->IsMenuOpen());
		Settle();
	}

	UTalmerDialog* Empty = Ask({});
	ASSERT_NE(Empty, nullptr);
	// The button added to an empty question is a real one, with a label and the primary look.
	ASSERT_EQ(Empty->ButtonWidgets.Num(), 1);
	EXPECT_EQ(Empty->ButtonWidgets[0]->Label.ToString(), TEXT("OK"));
	EXPECT_EQ(Empty->ButtonWidgets[0]->ButtonStyle, ETalmerButtonStyle::Primary);
}

TEST_F(FTalmerDialogTest, ACountdownTicksShowsTheSecondsLeftAndAnswersWithTheTimeout)
{
	// The slot is given a sound of the test's own, so the ticks do not depend on which sounds the
	// style comes with.
	TalmerTestStyle::SetUISound(const_cast<UTalmerStyle*>(TalmerUI::GetBaseStyle()), ETalmerUISound::CountdownTick, TalmerTestSounds::MakeSound(TEXT("Tick")));
	int32 Ticks = 0;
	// All interface sounds come through this one event, so other slots are left out of the count.
	// The lambda refers to a local variable and has to be removed before the test returns.
	const FDelegateHandle Handle = TalmerUI::OnUISoundPlayed().AddLambda([&Ticks](ETalmerUISound Slot, USoundBase*)
																		 { Ticks += Slot == ETalmerUISound::CountdownTick ? 1 : 0; });

	UTalmerDialog* Dialog = Ask({Button(Keep, true), Button(Revert)}, 3.f, Revert);
	ASSERT_NE(Dialog, nullptr);
	ASSERT_NE(Dialog->CountdownBar, nullptr);
	// The bar is shown and hidden through its parent, so the parent's visibility is the one to
	// check.
	EXPECT_EQ(Dialog->CountdownBar->GetParent()->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(Dialog->GetShownMessage().ToString(), TEXT("Reverting in 3 seconds."));

	TickSeconds(1.5);
	// 1.5 s are left of 3, rounded up to 2. The single tick so far came when the number changed
	// from 3 to 2; opening at 3 makes no sound.
	EXPECT_EQ(Dialog->GetShownMessage().ToString(), TEXT("Reverting in 2 seconds."));
	EXPECT_NEAR(Dialog->CountdownBar->GetPercent(), 0.5f, 0.02f) << "the bar shows the share left";
	EXPECT_EQ(Ticks, 1);
	EXPECT_TRUE(Answers.IsEmpty());

	TickSeconds(1.0);
	// 2.5 s in, 0.5 s are left and still count as 1.
	EXPECT_EQ(Dialog->GetShownMessage().ToString(), TEXT("Reverting in 1 seconds."));
	EXPECT_EQ(Ticks, 2);
	// 3.5 s in, past the end: the timeout's answer arrives by itself.
	TickSeconds(1.0);
	EXPECT_EQ(Answers, TArray<FName>({Revert}));
	EXPECT_EQ(Ticks, 2) << "the last tick is the one for 1; the end is the answer";
	// Two more seconds would show a countdown that starts again or answers twice.
	TickSeconds(2.0);
	EXPECT_EQ(Answers.Num(), 1);

	// Back before the end answers with the plain button, not the timeout, and the count stops.
	Answers.Reset();
	Ticks = 0;
	// Here Back and the timeout have different answers, Cancel and Revert, so the result tells
	// which of them ended the question.
	ASSERT_NE(Ask({Button(Keep, true), Button(Cancel)}, 15.f, Revert), nullptr);
	TickSeconds(1.5);
	EXPECT_EQ(Ticks, 1);
	FUITestHelpers::TapKey(EKeys::Escape);
	// 17.5 s in all, beyond the 15 s countdown. If it still ran, more ticks and a Revert would be
	// seen.
	TickSeconds(16.0);
	EXPECT_EQ(Answers, TArray<FName>({Cancel}));
	EXPECT_EQ(Ticks, 1);
	TalmerUI::OnUISoundPlayed().Remove(Handle);

	UTalmerDialog* Waiting = Ask({Button(Keep, true)});
	ASSERT_NE(Waiting, nullptr);
	EXPECT_EQ(Waiting->CountdownBar->GetParent()->GetVisibility(), ESlateVisibility::Collapsed) << "no bar without a countdown";
	// Without a countdown the message is shown as given, with its placeholder unfilled.
	EXPECT_EQ(Waiting->GetShownMessage().ToString(), TEXT("Reverting in {0} seconds."));
}

TEST_F(FTalmerDialogTest, AConfirmationRunsItsFunctionOnlyForConfirm)
{
	struct FCase
	{
		const TCHAR* What;
		const TCHAR* Label;
		bool bDanger;
		TFunction<void(UTalmerDialog*)> Act;
		bool bConfirmed;
	};
	// Cancel is button 0 and the confirming one button 1. Enter takes the focused button, so the
	// same key confirms a plain question and cancels a dangerous one.
	const FCase Cases[] = {
		{TEXT("Enter on a plain confirmation"), TEXT("Delete"), false, [](UTalmerDialog*)
		 { FUITestHelpers::TapKey(EKeys::Enter); },
		 true},
		{TEXT("Enter on a dangerous one"), TEXT("Delete"), true, [](UTalmerDialog*)
		 { FUITestHelpers::TapKey(EKeys::Enter); },
		 false},
		{TEXT("a click on the dangerous confirm"), TEXT("Delete"), true, [](UTalmerDialog* Dialog)
		 { FUITestHelpers::ClickWidget(Dialog->ButtonWidgets[1]); },
		 true},
		{TEXT("a click on cancel"), TEXT("Delete"), false, [](UTalmerDialog* Dialog)
		 { FUITestHelpers::ClickWidget(Dialog->ButtonWidgets[0]); },
		 false},
		{TEXT("back"), TEXT("Delete"), false, [](UTalmerDialog*)
		 { FUITestHelpers::TapKey(EKeys::Escape); },
		 false},
		{TEXT("a click on a confirm given no label"), TEXT(""), false, [](UTalmerDialog* Dialog)
		 { FUITestHelpers::ClickWidget(Dialog->ButtonWidgets[1]); },
		 true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.What));
		int32 Confirmed = 0;
		// The function takes no answer, so a cancel is seen only by the count staying 0. It refers
		// to a local of this pass, which is why each case has to end with its question closed.
		Menu()->ShowConfirm(Text(TEXT("Delete save?")), Text(TEXT("This cannot be undone.")), Text(Case.Label), Case.bDanger, [&Confirmed]()
							{ ++Confirmed; });
		UTalmerDialog* Dialog = Cast<UTalmerDialog>(Menu()->GetTopScreen());
		ASSERT_NE(Dialog, nullptr);
		ASSERT_EQ(Dialog->ButtonWidgets.Num(), 2);
		EXPECT_EQ(Dialog->ButtonWidgets[0]->Label.ToString(), TEXT("Cancel"));
		// *Case.Label is the first character, which is zero for an empty label, so that case
		// expects "Confirm".
		EXPECT_EQ(Dialog->ButtonWidgets[1]->Label.ToString(), *Case.Label ? Case.Label : TEXT("Confirm")) << "the same default as the script's confirmation";
		EXPECT_EQ(Dialog->ButtonWidgets[1]->ButtonStyle, Case.bDanger ? ETalmerButtonStyle::Danger : ETalmerButtonStyle::Primary);
		Settle();
		EXPECT_EQ(Dialog->GetDesiredFocusTarget(), Dialog->ButtonWidgets[Case.bDanger ? 0 : 1]) << "a dangerous question starts on the way out";
		MouseAway();
		Case.Act(Dialog);
		Settle();
		EXPECT_EQ(Confirmed, Case.bConfirmed ? 1 : 0);
		EXPECT_FALSE(Menu()->IsMenuOpen());
	}
}

TEST_F(FTalmerDialogTest, APromptAnswersWithWhatWasTypedConfirmedOrNot)
{
	struct FCase
	{
		const TCHAR* What;
		const TCHAR* DefaultText;
		TFunction<void(UTalmerTextInputDialog*)> Act;
		const TCHAR* Expected;
	};
	// The field starts with the default text and typing adds to its end: "Bo" and "b" give "Bob".
	// Cancel by a click reports the edited text, while Back first restores the text the field was
	// opened with and so reports "Bo".
	const FCase Cases[] = {
		{TEXT("typed and entered"), TEXT(""),
		 [](UTalmerTextInputDialog*)
		 {
			 FUITestHelpers::TypeText(TEXT("Ann"));
			 FUITestHelpers::TapKey(EKeys::Enter);
		 },
		 TEXT("yes:Ann")},
		{TEXT("OK clicked"), TEXT("Bo"), [](UTalmerTextInputDialog* Dialog)
		 { FUITestHelpers::ClickWidget(Dialog->OkButton); },
		 TEXT("yes:Bo")},
		{TEXT("cancel clicked after typing"), TEXT("Bo"),
		 [](UTalmerTextInputDialog* Dialog)
		 {
			 FUITestHelpers::TypeText(TEXT("b"));
			 FUITestHelpers::ClickWidget(Dialog->CancelButton);
		 },
		 TEXT("no:Bob")},
		// The prompt opened the field for typing itself: one Escape backs out of the question.
		{TEXT("one back cancels"), TEXT("Bo"), [](UTalmerTextInputDialog*)
		 { FUITestHelpers::TapKey(EKeys::Escape); },
		 TEXT("no:Bo")},
		{TEXT("back while typing restores the text and cancels"), TEXT("Bo"),
		 [](UTalmerTextInputDialog*)
		 {
			 FUITestHelpers::TypeText(TEXT("b"));
			 FUITestHelpers::TapKey(EKeys::Escape);
		 },
		 TEXT("no:Bo")},
		{TEXT("back after clicking into the field again still cancels at once"), TEXT("Bo"),
		 [](UTalmerTextInputDialog* Dialog)
		 {
			 // The click on the title takes the player out of the field, and the next click opens
			 // it again by the player's own hand. With keyboard and mouse one Escape is still
			 // enough.
			 FUITestHelpers::ClickWidget(Dialog->TitleText);
			 FUITestHelpers::ClickWidget(Dialog->InputField);
			 FUITestHelpers::TypeText(TEXT("x"));
			 FUITestHelpers::TapKey(EKeys::Escape);
		 },
		 TEXT("no:Bo")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.What));
		PromptAnswers.Reset();
		UTalmerTextInputDialog* Dialog = Prompt(Case.DefaultText);
		ASSERT_NE(Dialog, nullptr);
		ASSERT_NE(Dialog->InputField, nullptr);
		// Moved before the dialog settles, so the pointer is off the controls by the time keys are
		// sent.
		MouseAway();
		Settle();
		EXPECT_EQ(Dialog->GetDesiredFocusTarget(), Dialog->InputField);
		EXPECT_TRUE(Dialog->InputField->IsEditing()) << "with keyboard and mouse typing starts at once";
		Case.Act(Dialog);
		EXPECT_EQ(PromptAnswers, TArray<FString>({Case.Expected})) << "answered by the key itself";
		Settle();
		// Checked again once the screen has gone, since closing the prompt must not report a
		// second time.
		EXPECT_EQ(PromptAnswers, TArray<FString>({Case.Expected}));
		EXPECT_FALSE(Menu()->IsMenuOpen());
	}

	// Both texts are empty and the length is 0, the smallest question a caller can ask for.
	UTalmerTextInputDialog* Short = Cast<UTalmerTextInputDialog>(
		Menu()->ShowTextInput(FText::GetEmpty(), FText::GetEmpty(), TEXT("Secret"), true, 0, [](bool, const FString&) {}));
	ASSERT_NE(Short, nullptr);
	EXPECT_EQ(Short->InputField->MaxLength, 1) << "a length below 1 counts as 1";
	EXPECT_TRUE(Short->InputField->bPassword);
	// The default text is cut to the length as well, not only what is typed later: "Secret"
	// becomes "S".
	EXPECT_EQ(Short->InputField->GetText(), TEXT("S"));
}

TEST_F(FTalmerDialogTest, AGamepadPlayerOpensThePromptsFieldBySelectingIt)
{
	// The prompt goes by the kind of input used last. This press makes it the gamepad before the
	// prompt opens, so the field gets focus but is not opened for typing.
	FUITestHelpers::TapKey(EKeys::Gamepad_DPad_Down);
	UTalmerTextInputDialog* Dialog = Prompt(TEXT("Bo"));
	ASSERT_NE(Dialog, nullptr);
	Settle();
	EXPECT_FALSE(Dialog->InputField->IsEditing());
	// The confirm button opens the focused field; it does not confirm the prompt.
	FUITestHelpers::TapKey(EKeys::Gamepad_FaceButton_Bottom);
	Settle();
	EXPECT_TRUE(Dialog->InputField->IsEditing());
	FUITestHelpers::TypeText(TEXT("b"));
	FUITestHelpers::TapKey(EKeys::Enter);
	Settle();
	EXPECT_EQ(PromptAnswers, TArray<FString>({TEXT("yes:Bob")}));

	// The player chose to type here, so backing out leaves the typing first and the prompt next.
	PromptAnswers.Reset();
	// Typing and Enter made the keyboard the last input used, so the gamepad has to be used again
	// before the next prompt.
	FUITestHelpers::TapKey(EKeys::Gamepad_DPad_Down);
	Dialog = Prompt(TEXT("Bo"));
	ASSERT_NE(Dialog, nullptr);
	Settle();
	FUITestHelpers::TapKey(EKeys::Gamepad_FaceButton_Bottom);
	Settle();
	ASSERT_TRUE(Dialog->InputField->IsEditing());
	// The first Back ends the typing and the second, below, cancels the prompt. This differs from
	// the keyboard case, where the prompt opened the field itself and one Back does both.
	FUITestHelpers::TapKey(EKeys::Gamepad_FaceButton_Right);
	Settle();
	EXPECT_FALSE(Dialog->InputField->IsEditing());
	EXPECT_TRUE(PromptAnswers.IsEmpty()) << "the prompt stays after leaving the typing";
	FUITestHelpers::TapKey(EKeys::Gamepad_FaceButton_Right);
	Settle();
	EXPECT_EQ(PromptAnswers, TArray<FString>({TEXT("no:Bo")}));
}

// A typed password leaves the prompt only to the caller that asked for it, and only when the
// player confirmed it; a pooled prompt must not show it to the next question either.
TEST_F(FTalmerDialogTest, APasswordIsHandedOnOnlyWhenConfirmedAndLeavesTheField)
{
	// With pooling a closed prompt is kept for reuse. Its field can therefore still be read after
	// closing, and anything left in it would reach the next question.
	GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = true;
	struct FCase
	{
		const TCHAR* What;
		bool bPassword;
		TFunction<void(UTalmerTextInputDialog*)> Answer;
		const TCHAR* Expected;
	};
	// A password is replaced by an empty text unless it was confirmed, whether the player cancels
	// or the whole stack is closed. A plain text is reported even when cancelled, as the last case
	// shows.
	const FCase Cases[] = {
		{TEXT("a password confirmed"), true, [](UTalmerTextInputDialog*)
		 { FUITestHelpers::TapKey(EKeys::Enter); },
		 TEXT("yes:hunter2")},
		{TEXT("a password cancelled"), true, [](UTalmerTextInputDialog* Dialog)
		 { FUITestHelpers::ClickWidget(Dialog->CancelButton); },
		 TEXT("no:")},
		{TEXT("a password closed by someone else"), true, [this](UTalmerTextInputDialog*)
		 { Menu()->CloseAllScreens(); },
		 TEXT("no:")},
		{TEXT("a plain text cancelled"), false, [](UTalmerTextInputDialog* Dialog)
		 { FUITestHelpers::ClickWidget(Dialog->CancelButton); },
		 TEXT("no:hunter2")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.What));
		PromptAnswers.Reset();
		// Asked directly because the fixture's Prompt always asks for plain text.
		UTalmerTextInputDialog* Dialog = Cast<UTalmerTextInputDialog>(
			Menu()->ShowTextInput(Text(TEXT("Password")), FText::GetEmpty(), TEXT(""), Case.bPassword, 32,
								  [this](bool bConfirmed, const FString& Typed)
								  { PromptAnswers.Add(FString(bConfirmed ? TEXT("yes:") : TEXT("no:")) + Typed); }));
		ASSERT_NE(Dialog, nullptr);
		MouseAway();
		Settle();
		FUITestHelpers::TypeText(TEXT("hunter2"));
		Case.Answer(Dialog);
		Settle();
		EXPECT_EQ(PromptAnswers, TArray<FString>({Case.Expected}));
		if (Case.bPassword)
		{
			// This holds for the confirmed case too: the caller has its copy and the field is
			// emptied all the same.
			EXPECT_EQ(Dialog->InputField->GetText(), TEXT("")) << "the closed prompt keeps no password";
		}
	}
}

TEST_F(FTalmerDialogTest, TheScriptPromptHoldsItsLengthAndEndsInOneOutputWithTheText)
{
	struct FCase
	{
		const TCHAR* What;
		int32 MaxLength;
		int32 Expected;
	};
	// The script node holds the length between 1 and 1000: 0 and -5 become 1, 16 stays and 5000
	// becomes 1000.
	const FCase Limits[] = {{TEXT("none"), 0, 1}, {TEXT("negative"), -5, 1}, {TEXT("usual"), 16, 16}, {TEXT("huge"), 5000, 1000}};
	for (const FCase& Case : Limits)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.What));
		UTalmerAskTextAction* Action = UTalmerAskTextAction::AskForText(GetPlayerController(), Text(TEXT("Name")), FText::GetEmpty(), TEXT("Bo"), false, Case.MaxLength);
		ASSERT_NE(Action, nullptr);
		// Creating the action shows nothing. The prompt opens on Activate and is found as the top
		// screen.
		Action->Activate();
		UTalmerTextInputDialog* Dialog = Cast<UTalmerTextInputDialog>(Menu()->GetTopScreen());
		ASSERT_NE(Dialog, nullptr);
		EXPECT_EQ(Dialog->InputField->MaxLength, Case.Expected);
		// Closes this prompt, so that the top screen of the next case is its own.
		Dialog->Finish(false);
		Settle();
	}

	struct FAnswer
	{
		const TCHAR* What;
		TFunction<void(UTalmerTextInputDialog*)> Act;
		const TCHAR* Expected;
	};
	const FAnswer Outcomes[] = {
		{TEXT("confirmed"), [](UTalmerTextInputDialog*)
		 { FUITestHelpers::TapKey(EKeys::Enter); },
		 TEXT("yes:Bob")},
		{TEXT("cancelled still reports what was typed"), [](UTalmerTextInputDialog* Dialog)
		 { FUITestHelpers::ClickWidget(Dialog->CancelButton); },
		 TEXT("no:Bob")},
	};
	for (const FAnswer& Case : Outcomes)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.What));
		// One listener for each case, so Heard holds the outputs of a single action.
		UTalmerTextPinListener* Listener = Root(NewObject<UTalmerTextPinListener>());
		UTalmerAskTextAction* Action = UTalmerAskTextAction::AskForText(GetPlayerController(), Text(TEXT("Name")), FText::GetEmpty(), TEXT("Bo"), false, 8);
		// Bound before Activate, because an action that cannot ask answers inside that call and a
		// later listener would miss it.
		Action->OnConfirmed.AddDynamic(Listener, &UTalmerTextPinListener::HandleConfirmed);
		Action->OnCancelled.AddDynamic(Listener, &UTalmerTextPinListener::HandleCancelled);
		Action->Activate();
		UTalmerTextInputDialog* Dialog = Cast<UTalmerTextInputDialog>(Menu()->GetTopScreen());
		ASSERT_NE(Dialog, nullptr);
		MouseAway();
		Settle();
		FUITestHelpers::TypeText(TEXT("b"));
		Case.Act(Dialog);
		Settle();
		// Both outputs write to the same array, so this also proves that the other one stayed
		// silent.
		EXPECT_EQ(Listener->Heard, TArray<FString>({Case.Expected}));
		EXPECT_TRUE(Action->IsFinished());
	}
}

// Whoever closes a question, its caller hears an answer, once: a dialog what Back would have
// answered, a prompt that it was cancelled with its text.
TEST_F(FTalmerDialogTest, AQuestionClosedBySomeoneElseAnswersOnce)
{
	struct FCloser
	{
		const TCHAR* What;
		TFunction<void(UTalmerMenuSubsystem*, UTalmerScreen* Below)> Close;
	};
	// The stack is the test screen, then the dialog, then the prompt. Popping the lowest takes the
	// two questions above it along.
	const FCloser Closers[] = {
		{TEXT("a pop of the screen below it"), [](UTalmerMenuSubsystem* Menu, UTalmerScreen* Below)
		 { Menu->PopScreen(Below); }},
		{TEXT("the whole stack closing"), [](UTalmerMenuSubsystem* Menu, UTalmerScreen*)
		 { Menu->CloseAllScreens(); }},
		{TEXT("its world ending"),
		 [this](UTalmerMenuSubsystem*, UTalmerScreen*)
		 {
			 UGameplayStatics::OpenLevel(GetPlayerController(), FName(TEXT("/Talmer/Examples/Maps/Talmer_MainMenu")));
			 // The level change happens over later ticks, so the closer waits until the new map is
			 // there.
			 EXPECT_TRUE(FGameTestEngine::Get().TickUntilMapIs(TEXT("/Talmer/Examples/Maps/Talmer_MainMenu")));
		 }},
	};
	for (const FCloser& Closer : Closers)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Closer.What));
		Answers.Reset();
		PromptAnswers.Reset();
		// Fetched before the closing, as one of the closers replaces the world.
		UTalmerMenuSubsystem* Subsystem = Menu();
		UTalmerScreen* Below = Subsystem->PushScreen(UTalmerStackTestScreen::StaticClass());
		ASSERT_NE(Below, nullptr);
		// The timeout is Revert and the plain button Cancel, so the expected Cancel shows that
		// Back's rule was used and not the countdown's. 30 s are far more than the test lets pass.
		UTalmerDialog* Dialog = Ask({Button(Keep, true), Button(Cancel)}, 30.f, Revert);
		UTalmerTextInputDialog* Question = Prompt(TEXT("Bo"));
		ASSERT_NE(Dialog, nullptr);
		ASSERT_NE(Question, nullptr);
		// Kept alive for the late answers below: once their map is gone nothing else holds them.
		Dialog->AddToRoot();
		Question->AddToRoot();
		Settle();

		Closer.Close(Subsystem, Below);
		// Read before Settle: both callers are answered while the questions are being closed.
		EXPECT_EQ(Answers, TArray<FName>({Cancel}));
		EXPECT_EQ(PromptAnswers, TArray<FString>({TEXT("no:Bo")}));
		Settle();
		// The late answers differ from the ones already given, Keep for Cancel and yes for no, so
		// a repeated report could not hide behind an equal value.
		Dialog->Finish(Keep);
		Question->Finish(true);
		Dialog->RemoveFromRoot();
		Question->RemoveFromRoot();
		EXPECT_EQ(Answers.Num(), 1);
		EXPECT_EQ(PromptAnswers.Num(), 1);
		EXPECT_FALSE(Menu()->IsMenuOpen());
	}
}

TEST_F(FTalmerDialogTest, AClassSettingOfAnotherKindFallsBackToThePluginsQuestion)
{
	struct FCase
	{
		const TCHAR* What;
		UClass* Setting;
		UClass* ExpectedDialog;
		UClass* ExpectedPrompt;
	};
	// A toast is a widget but no screen, and the stack test screen is a screen but no dialog. Both
	// must be turned down before anything is pushed.
	const FCase Cases[] = {
		{TEXT("no setting"), nullptr, UTalmerDialog::StaticClass(), UTalmerTextInputDialog::StaticClass()},
		{TEXT("a screen of another kind"), UTalmerStackTestScreen::StaticClass(), UTalmerDialog::StaticClass(), UTalmerTextInputDialog::StaticClass()},
		{TEXT("no screen at all"), UTalmerToast::StaticClass(), UTalmerDialog::StaticClass(), UTalmerTextInputDialog::StaticClass()},
		{TEXT("the project's own"), nullptr, UTalmerProjectDialog::StaticClass(), UTalmerProjectTextPrompt::StaticClass()},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.What));
		// The last case needs two different classes in the two settings, so it takes them from the
		// expected ones and leaves Setting unused.
		const bool bOwn = Case.ExpectedDialog == UTalmerProjectDialog::StaticClass();
		SetClass(&UTalmerProjectSettings::DialogClass, bOwn ? Case.ExpectedDialog : Case.Setting);
		SetClass(&UTalmerProjectSettings::TextInputDialogClass, bOwn ? Case.ExpectedPrompt : Case.Setting);
		Answers.Reset();
		PromptAnswers.Reset();

		UTalmerDialog* Dialog = Ask({Button(Cancel), Button(Keep, true)});
		ASSERT_NE(Dialog, nullptr);
		// The class is compared exactly, since a cast would also accept a subclass.
		EXPECT_EQ(Dialog->GetClass(), Case.ExpectedDialog);
		UTalmerTextInputDialog* Question = Prompt(TEXT("Bo"));
		ASSERT_NE(Question, nullptr);
		EXPECT_EQ(Question->GetClass(), Case.ExpectedPrompt);
		// The lowest screen comes first. A wrong class pushed and then given up would be an extra
		// entry here.
		EXPECT_EQ(Menu()->GetScreens(), TArray<UTalmerScreen*>({Dialog, Question})) << "no stray screen";
		// Turning a class down must not count as closing a question, which would send the caller
		// an answer.
		EXPECT_TRUE(Answers.IsEmpty());
		EXPECT_TRUE(PromptAnswers.IsEmpty()) << "the prompt is open, not cancelled";

		Settle();
		// The prompt is typing: Back cancels the prompt, then the dialog.
		FUITestHelpers::TapKey(EKeys::Escape);
		FUITestHelpers::TapKey(EKeys::Escape);
		EXPECT_EQ(PromptAnswers, TArray<FString>({TEXT("no:Bo")}));
		EXPECT_EQ(Answers, TArray<FName>({Cancel}));
		Settle();
	}
}

TEST_F(FTalmerDialogTest, EveryOpenerPushesItsScreenAndFallsBackFromAnotherKind)
{
	UTalmerMenuSubsystem* Subsystem = Menu();
	struct FOpener
	{
		const TCHAR* What;
		TFunction<void(UClass*)> Set;
		TFunction<UTalmerScreen*()> Open;
		UClass* Fallback;
	};
	// Each setting is a soft pointer to another screen class, so the member pointers differ in
	// type. The generic lambda wraps any of them in a function that takes just the class to set.
	auto Setting = [this](auto Member)
	{ return [this, Member](UClass* Class)
	  { SetClass(Member, Class); }; };
	// OpenQuickMatch returns its own screen type, so its lambda names the base class as its
	// result.
	const FOpener Openers[] = {
		{TEXT("settings"), Setting(&UTalmerProjectSettings::SettingsScreenClass), [Subsystem]
		 { return Subsystem->OpenSettings(); },
		 UTalmerSettingsScreen::StaticClass()},
		{TEXT("credits"), Setting(&UTalmerProjectSettings::CreditsScreenClass), [Subsystem]
		 { return Subsystem->OpenCredits(); },
		 UTalmerCreditsScreen::StaticClass()},
		{TEXT("multiplayer"), Setting(&UTalmerProjectSettings::MultiplayerScreenClass), [Subsystem]
		 { return Subsystem->OpenMultiplayer(); },
		 UTalmerMultiplayerScreen::StaticClass()},
		{TEXT("host"), Setting(&UTalmerProjectSettings::HostScreenClass), [Subsystem]
		 { return Subsystem->OpenHostGame(); },
		 UTalmerHostScreen::StaticClass()},
		{TEXT("quick match"), Setting(&UTalmerProjectSettings::QuickMatchScreenClass), [Subsystem]() -> UTalmerScreen*
		 { return Subsystem->OpenQuickMatch(); },
		 UTalmerQuickMatchScreen::StaticClass()},
		{TEXT("lobby"), Setting(&UTalmerProjectSettings::LobbyScreenClass), [Subsystem]
		 { return Subsystem->OpenLobby(); },
		 UTalmerLobbyScreen::StaticClass()},
		{TEXT("profile"), Setting(&UTalmerProjectSettings::ProfileScreenClass), [Subsystem]
		 { return Subsystem->OpenProfile(); },
		 UTalmerProfileScreen::StaticClass()},
		{TEXT("brightness"), Setting(&UTalmerProjectSettings::BrightnessScreenClass), [Subsystem]
		 { return Subsystem->OpenBrightnessCalibration(); },
		 UTalmerBrightnessScreen::StaticClass()},
		{TEXT("input guide"), Setting(&UTalmerProjectSettings::InputGuideScreenClass), [Subsystem]
		 { return Subsystem->OpenInputGuide(); },
		 UTalmerInputGuideScreen::StaticClass()},
		{TEXT("first-launch setup"), Setting(&UTalmerProjectSettings::SetupScreenClass), [Subsystem]
		 { return Subsystem->OpenFirstLaunchSetup(); },
		 UTalmerSetupScreen::StaticClass()},
		{TEXT("news"), Setting(&UTalmerProjectSettings::NewsScreenClass), [Subsystem]
		 { return Subsystem->OpenNews(0); },
		 UTalmerNewsScreen::StaticClass()},
		{TEXT("local join"), Setting(&UTalmerProjectSettings::LocalJoinScreenClass), [Subsystem]
		 { return Subsystem->OpenLocalJoin(); },
		 UTalmerLocalJoinScreen::StaticClass()},
		{TEXT("save"), Setting(&UTalmerProjectSettings::SaveScreenClass), [Subsystem]
		 { return Subsystem->OpenSaveScreen(true); },
		 UTalmerSaveScreen::StaticClass()},
	};
	// No setting, a screen of another kind and a widget that is no screen at all: the plugin's own
	// screen must open for all three.
	UClass* const WrongKinds[] = {nullptr, UTalmerStackTestScreen::StaticClass(), UTalmerToast::StaticClass()};
	for (const FOpener& Opener : Openers)
	{
		for (UClass* Wrong : WrongKinds)
		{
			SCOPED_TRACE(std::string(TCHAR_TO_UTF8(Opener.What)) + " with " + (Wrong ? TCHAR_TO_UTF8(*Wrong->GetName()) : "no setting"));
			Opener.Set(Wrong);
			UTalmerScreen* Screen = Opener.Open();
			ASSERT_NE(Screen, nullptr);
			EXPECT_EQ(Screen->GetClass(), Opener.Fallback);
			// One screen on the stack, so the wrong class was not pushed on the way to the
			// fallback.
			EXPECT_EQ(Subsystem->GetScreens(), TArray<UTalmerScreen*>({Screen}));
			// The next opener has to start from an empty stack for the check above to hold.
			Subsystem->CloseAllScreens();
			Settle();
		}
	}

	// The project's own screens of the right kind are used.
	SetClass(&UTalmerProjectSettings::CreditsScreenClass, UTalmerProjectCreditsScreen::StaticClass());
	EXPECT_EQ(Subsystem->OpenCredits()->GetClass(), UTalmerProjectCreditsScreen::StaticClass());
	SetClass(&UTalmerProjectSettings::SaveScreenClass, UTalmerProjectSaveScreen::StaticClass());
	UTalmerProjectSaveScreen* Save = Cast<UTalmerProjectSaveScreen>(Subsystem->OpenSaveScreen(true));
	ASSERT_NE(Save, nullptr);
	// OnShown stores 1 for saving and 0 for loading, and -1 means it never ran. A mode set after
	// showing would therefore not be seen as 1.
	EXPECT_EQ(Save->ShownInSaveMode, 1) << "the mode is set before the screen is shown";
	EXPECT_EQ(Subsystem->GetTopScreen(), Save);
}

TEST_F(FTalmerDialogTest, OpenersKeepWhatTheirScreensRelyOn)
{
	UTalmerMenuSubsystem* Subsystem = Menu();

	UTalmerNewsScreen* News = Cast<UTalmerNewsScreen>(Subsystem->OpenNews(3));
	ASSERT_NE(News, nullptr);
	EXPECT_EQ(News->GetCurrentItem(), 3);
	// The item asked for is used up by the screen it was meant for, which is why the next news
	// screen starts at 0.
	EXPECT_EQ(Subsystem->GetPendingNewsItem(), 0);
	UTalmerNewsScreen* Later = Cast<UTalmerNewsScreen>(Subsystem->PushScreen(UTalmerNewsScreen::StaticClass()));
	ASSERT_NE(Later, nullptr);
	EXPECT_EQ(Later->GetCurrentItem(), 0) << "a news screen opened by other means starts at the first item";
	Subsystem->CloseAllScreens();

	UTalmerScreen* Lobby = Subsystem->OpenLobby();
	ASSERT_NE(Lobby, nullptr);
	// Covers the lobby screen, so the second OpenLobby has to find it below the top instead of
	// just comparing the top screen.
	Subsystem->OpenCredits();
	EXPECT_EQ(Subsystem->OpenLobby(), Lobby);
	EXPECT_EQ(Subsystem->GetScreens().Num(), 2) << "one lobby screen, wherever it is on the stack";
	Subsystem->CloseAllScreens();

	UTalmerQuickMatchScreen* QuickMatch = Subsystem->OpenQuickMatch();
	ASSERT_NE(QuickMatch, nullptr);
	EXPECT_EQ(Subsystem->GetTopScreen(), QuickMatch);
	Subsystem->CloseAllScreens();
	Settle();

	// The save screen is made afresh every time, in the mode asked for, even with pooling.
	GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = true;
	UTalmerSaveScreen* Load = Cast<UTalmerSaveScreen>(Subsystem->OpenSaveScreen(false));
	ASSERT_NE(Load, nullptr);
	EXPECT_FALSE(Load->bSaveMode);
	Subsystem->CloseAllScreens();
	Settle();
	// The closed screen really is in the pool. Without this the check for a different object would
	// prove nothing about pooling.
	ASSERT_TRUE(Subsystem->GetPooledScreens().Contains(Load));
	UTalmerSaveScreen* Save = Cast<UTalmerSaveScreen>(Subsystem->OpenSaveScreen(true));
	ASSERT_NE(Save, nullptr);
	// The load screen is free for reuse and still not handed out, so its mode cannot leak into
	// this one.
	EXPECT_NE(Save, Load);
	EXPECT_TRUE(Save->bSaveMode);
}

TEST_F(FTalmerDialogTest, ScriptLocksWinOverTheEntriesOwnAndShowAtOnce)
{
	auto Entry = [](const TCHAR* Id, bool bLocked, const TCHAR* Reason)
	{
		FTalmerMenuEntry Result;
		Result.Id = FName(Id);
		Result.bLocked = bLocked;
		Result.LockedReason = Text(Reason);
		return Result;
	};
	UTalmerMenuSubsystem* Subsystem = Menu();
	// The probe menu draws no entries. It notes in Shown the lock state the menu works out for
	// each of them, anew on every refresh.
	UTalmerLockProbeMenu* MainMenu = Cast<UTalmerLockProbeMenu>(Subsystem->PushScreen(UTalmerLockProbeMenu::StaticClass()));
	ASSERT_NE(MainMenu, nullptr);
	// Set after the push, so the refresh on showing saw an empty list. The first script lock below
	// is what fills Shown.
	MainMenu->Entries = {
		Entry(TEXT("Open"), false, TEXT("")),
		Entry(TEXT("Unlocked"), true, TEXT("Own")),
		Entry(TEXT("Reasoned"), true, TEXT("Own")),
		Entry(TEXT("Silent"), true, TEXT("Own")),
		Entry(TEXT("Plain"), true, TEXT("")),
		Entry(TEXT("Free"), false, TEXT("")),
	};
	// Showing the menu refreshed it already; each lock refreshes it once more.
	const int32 ShownRefreshes = MainMenu->Refreshes;
	Subsystem->SetMenuEntryLocked(TEXT("Open"), true, FText::GetEmpty());
	EXPECT_EQ(MainMenu->Refreshes, ShownRefreshes + 1) << "the open menu shows a lock at once";
	Subsystem->SetMenuEntryLocked(TEXT("Unlocked"), false, Text(TEXT("Later")));
	Subsystem->SetMenuEntryLocked(TEXT("Reasoned"), true, Text(TEXT("Script")));
	Subsystem->SetMenuEntryLocked(TEXT("Silent"), true, FText::GetEmpty());
	// Four locks were set and four refreshes followed, one for each call.
	EXPECT_EQ(MainMenu->Refreshes, ShownRefreshes + 4);

	struct FExpected
	{
		bool bLocked;
		const TCHAR* Reason;
	};
	// In the order of the entries. A script's state beats the entry's own, so Unlocked is open
	// although its entry says locked. For the reason, the script's text comes first, then the
	// entry's, then "Coming soon": Reasoned shows "Script", Silent falls back to "Own", and Open
	// has neither. Plain and Free were not touched by a script.
	const FExpected Expected[] = {
		{true, TEXT("Coming soon")},
		{false, TEXT("Own")},
		{true, TEXT("Script")},
		{true, TEXT("Own")},
		{true, TEXT("Coming soon")},
		{false, TEXT("")},
	};
	ASSERT_EQ(MainMenu->Shown.Num(), 6);
	for (int32 Index = 0; Index < 6; ++Index)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(*MainMenu->Entries[Index].Id.ToString()));
		EXPECT_EQ(MainMenu->Shown[Index].bLocked, Expected[Index].bLocked);
		// The reason is compared only for a locked entry, so the "Own" expected for Unlocked is
		// not checked.
		if (Expected[Index].bLocked)
		{
			EXPECT_EQ(MainMenu->Shown[Index].Reason, Expected[Index].Reason);
		}
	}

	bool bLocked = false;
	FText Reason;
	// False means that no script state is stored, not that the entry is unlocked: Plain is locked
	// by its own setting.
	EXPECT_FALSE(Subsystem->GetEntryLockOverride(TEXT("Plain"), bLocked, Reason)) << "no script touched it";
	Subsystem->SetMenuEntryLocked(TEXT("Reasoned"), false, FText::GetEmpty());
	// The stored unlock is needed to beat the entry's own lock, which would come back if the
	// record were dropped.
	ASSERT_TRUE(Subsystem->GetEntryLockOverride(TEXT("Reasoned"), bLocked, Reason)) << "an unlock is stored, not removed";
	EXPECT_FALSE(bLocked);

	// Locks outlive the world.
	UGameplayStatics::OpenLevel(GetPlayerController(), FName(TEXT("/Talmer/Examples/Maps/Talmer_MainMenu")));
	ASSERT_TRUE(FGameTestEngine::Get().TickUntilMapIs(TEXT("/Talmer/Examples/Maps/Talmer_MainMenu")));
	// The subsystem belongs to the local player, not to the world, so the same object is still
	// there on the new map.
	ASSERT_EQ(Menu(), Subsystem);
	ASSERT_TRUE(Subsystem->GetEntryLockOverride(TEXT("Silent"), bLocked, Reason));
	EXPECT_TRUE(bLocked);
}

// The scoreboard keys in a networked game; what passes the menus is seen by a probe behind them.
class FTalmerScoreboardKeysTest : public FTalmerDialogTest
{
protected:
	class FPassThroughProbe : public IInputProcessor
	{
	public:
		// Counts key presses only; releases are not handled here. Returning false passes the press
		// on to whatever comes next.
		int32 Seen = 0;
		void Tick(const float DeltaTime, FSlateApplication& SlateApp, TSharedRef<ICursor> Cursor) override {}
		bool HandleKeyDownEvent(FSlateApplication& SlateApp, const FKeyEvent& InKeyEvent) override
		{
			++Seen;
			return false;
		}
	};

	void SetUp() override
	{
		FTalmerDialogTest::SetUp();
		UTalmerProjectSettings* Settings = GetMutableDefault<UTalmerProjectSettings>();
		// Both settings are copied here and put back by the base class, which runs Restores in its
		// TearDown.
		const bool bSavedEnabled = Settings->bEnableScoreboard;
		const TArray<FKey> SavedKeys = Settings->ScoreboardKeys;
		Restores.Add(
			[Settings, bSavedEnabled, SavedKeys]()
			{
				Settings->bEnableScoreboard = bSavedEnabled;
				Settings->ScoreboardKeys = SavedKeys;
			});
		Settings->bEnableScoreboard = true;
		Settings->ScoreboardKeys = {EKeys::Tab, EKeys::Gamepad_Special_Left};
		Probe = MakeShared<FPassThroughProbe>();
		// Registered after the menus have their own processor, so a press reaches the probe only
		// if the menus let it pass.
		FSlateApplication::Get().RegisterInputPreProcessor(Probe);
	}

	void TearDown() override
	{
		// Asking for the application is allowed only while it exists, so a Slate already shut down
		// is left alone.
		if (FSlateApplication::IsInitialized())
		{
			FSlateApplication::Get().UnregisterInputPreProcessor(Probe);
		}
		FTalmerDialogTest::TearDown();
	}

	// Whether the game behind the menus saw the press.
	bool PressPassesThrough(const FKey& Key)
	{
		const int32 Before = Probe->Seen;
		FUITestHelpers::PressKey(Key);
		// Exactly one more, so a press delivered twice counts as a failure as well.
		return Probe->Seen == Before + 1;
	}

	TSharedPtr<FPassThroughProbe> Probe;
};

TEST_F(FTalmerScoreboardKeysTest, HeldKeysShowTheScoreboardOnlyInANetworkedGameWithoutAScreen)
{
	UTalmerMenuSubsystem* Subsystem = Menu();
	EXPECT_TRUE(PressPassesThrough(EKeys::Tab));
	EXPECT_FALSE(Subsystem->IsScoreboardVisible()) << "a standalone game has no scoreboard";
	FUITestHelpers::ReleaseKey(EKeys::Tab);

	// The same key in the same world; only the net mode has changed since the first press.
	Game().SetNetMode(NM_ListenServer);
	EXPECT_TRUE(PressPassesThrough(EKeys::Tab)) << "the game hears the key too";
	ASSERT_TRUE(Subsystem->IsScoreboardVisible());
	UTalmerScoreboard* Shown = Subsystem->GetScoreboard();
	EXPECT_EQ(Shown->GetClass(), UTalmerScoreboard::StaticClass());
	EXPECT_TRUE(PressPassesThrough(EKeys::Gamepad_Special_Left));
	EXPECT_EQ(Subsystem->GetScoreboard(), Shown) << "one scoreboard however many keys hold it";
	// The key that opened the board goes first, so the board cannot be tied to that one key.
	FUITestHelpers::ReleaseKey(EKeys::Tab);
	EXPECT_TRUE(Subsystem->IsScoreboardVisible()) << "another key still holds it";
	FUITestHelpers::ReleaseKey(EKeys::Gamepad_Special_Left);
	EXPECT_FALSE(Subsystem->IsScoreboardVisible());
	// The board is taken out of the viewport, not just reported as hidden.
	EXPECT_FALSE(Shown->IsInViewport());

	// A screen owns the keys: none shows it, and one opening hides it.
	UTalmerScreen* Screen = Subsystem->PushScreen(UTalmerStackTestScreen::StaticClass());
	FUITestHelpers::PressKey(EKeys::Tab);
	// The key is pressed while a screen is already open, so the board never appears.
	EXPECT_FALSE(Subsystem->IsScoreboardVisible());
	FUITestHelpers::ReleaseKey(EKeys::Tab);
	Subsystem->PopScreen(Screen);
	// Lets the closed screen go before the key is tried again.
	Settle();
	FUITestHelpers::PressKey(EKeys::Tab);
	ASSERT_TRUE(Subsystem->IsScoreboardVisible());
	EXPECT_NE(Subsystem->GetScoreboard(), Shown) << "every showing makes a new scoreboard";
	Subsystem->PushScreen(UTalmerStackTestScreen::StaticClass());
	// The board that a new screen displaces is gone one frame later, with Tab still held.
	TickFrames(1);
	EXPECT_FALSE(Subsystem->IsScoreboardVisible());
	FUITestHelpers::ReleaseKey(EKeys::Tab);
	Subsystem->CloseAllScreens();
	Settle();

	// Keys that are not scoreboard keys, or the scoreboard switched off, show nothing.
	FUITestHelpers::PressKey(EKeys::Q);
	EXPECT_FALSE(Subsystem->IsScoreboardVisible());
	FUITestHelpers::ReleaseKey(EKeys::Q);
	// Tab is still in ScoreboardKeys and the game is still networked, so the switch alone makes
	// the difference.
	GetMutableDefault<UTalmerProjectSettings>()->bEnableScoreboard = false;
	FUITestHelpers::PressKey(EKeys::Tab);
	EXPECT_FALSE(Subsystem->IsScoreboardVisible());
	FUITestHelpers::ReleaseKey(EKeys::Tab);
}

TEST_F(FTalmerScoreboardKeysTest, TheScoreboardIsOverTheGameAndFallsBackFromAnotherKind)
{
	UTalmerMenuSubsystem* Subsystem = Menu();
	SetClass(&UTalmerProjectSettings::ScoreboardClass, UTalmerToast::StaticClass());
	// Hiding with nothing shown must do nothing.
	Subsystem->ShowScoreboard(false);
	// Called directly this works in a standalone game too: the rule about networked games belongs
	// to the keys.
	Subsystem->ShowScoreboard(true);
	ASSERT_TRUE(Subsystem->IsScoreboardVisible());
	UTalmerScoreboard* Shown = Subsystem->GetScoreboard();
	EXPECT_EQ(Shown->GetClass(), UTalmerScoreboard::StaticClass());
	Subsystem->ShowScoreboard(true);
	EXPECT_EQ(Subsystem->GetScoreboard(), Shown) << "showing it again keeps the one shown";
	EXPECT_TRUE(FUITestHelpers::GetScreenWidgets().Contains(Shown)) << "in the viewport, not on a screen stack";
	EXPECT_TRUE(Subsystem->GetScreens().IsEmpty());
	Subsystem->ShowScoreboard(false);
	// Hidden by one call although it was asked for twice: showing is a state and not a count.
	EXPECT_FALSE(Subsystem->IsScoreboardVisible());
	EXPECT_EQ(Subsystem->GetScoreboard(), nullptr);
}

// A player with no world: nothing can open, and only the prompt answers.
class FTalmerNoWorldDialogTest : public FTalmerUITestBase
{
};

TEST_F(FTalmerNoWorldDialogTest, WithoutAPlayerControllerOnlyThePromptAnswers)
{
	ULocalPlayer* Player = GetLocalPlayer(0);
	ASSERT_NE(Player, nullptr);
	// Taken from the local player, since the lookup the other tests use starts from a player
	// controller.
	UTalmerMenuSubsystem* Subsystem = Player->GetSubsystem<UTalmerMenuSubsystem>();
	ASSERT_NE(Subsystem, nullptr);
	// The condition the whole test rests on: without a controller there is nobody to make a screen
	// for.
	ASSERT_EQ(Subsystem->GetPlayerController(), nullptr);

	TArray<FString> Heard;
	EXPECT_EQ(Subsystem->ShowTextInput(FText::GetEmpty(), FText::GetEmpty(), TEXT("Bo"), false, 8,
									   [&Heard](bool bConfirmed, const FString& Typed)
									   { Heard.Add(FString(bConfirmed ? TEXT("yes:") : TEXT("no:")) + Typed); }),
			  nullptr);
	// Nothing has ticked since the call, so the answer came from inside it. It carries the default
	// text unchanged.
	EXPECT_EQ(Heard, TArray<FString>({TEXT("no:Bo")})) << "answered at once";

	int32 Calls = 0;
	// Dialogs and confirmations return without a call to their function. Their callers learn of
	// the failure from the null result or not at all, unlike the prompt's.
	EXPECT_EQ(Subsystem->ShowDialog(
				  FText::GetEmpty(), FText::GetEmpty(), {Button(Keep)}, [&Calls](FName)
				  { ++Calls; },
				  0.f, NAME_None),
			  nullptr);
	Subsystem->ShowConfirm(FText::GetEmpty(), FText::GetEmpty(), FText::GetEmpty(), false, [&Calls]()
						   { ++Calls; });
	EXPECT_EQ(Calls, 0);

	// Script nodes never wait for a question nobody can see.
	UTalmerConfirmPinListener* Confirm = NewObject<UTalmerConfirmPinListener>();
	// This fixture has no Root helper, so the listener is rooted and released by hand.
	Confirm->AddToRoot();
	// The local player serves as the context here, as there is no controller to pass.
	UTalmerConfirmAction* Asked = UTalmerConfirmAction::Confirm(Player, FText::GetEmpty(), FText::GetEmpty(), FText::GetEmpty(), true);
	Asked->OnConfirmed.AddDynamic(Confirm, &UTalmerConfirmPinListener::HandleConfirmed);
	Asked->OnCancelled.AddDynamic(Confirm, &UTalmerConfirmPinListener::HandleCancelled);
	Asked->Activate();
	// Cancelled within Activate. No button was taken, so the id is the empty name, which prints as
	// "None".
	EXPECT_EQ(Confirm->Heard, TArray<FString>({TEXT("no:None")}));
	Confirm->RemoveFromRoot();
	UTalmerTextPinListener* Typed = NewObject<UTalmerTextPinListener>();
	Typed->AddToRoot();
	UTalmerAskTextAction* Prompted = UTalmerAskTextAction::AskForText(Player, FText::GetEmpty(), FText::GetEmpty(), TEXT("Bo"), false, 8);
	Prompted->OnConfirmed.AddDynamic(Typed, &UTalmerTextPinListener::HandleConfirmed);
	Prompted->OnCancelled.AddDynamic(Typed, &UTalmerTextPinListener::HandleCancelled);
	Prompted->Activate();
	// The script prompt hands on what ShowTextInput answers, default text included.
	EXPECT_EQ(Typed->Heard, TArray<FString>({TEXT("no:Bo")}));
	Typed->RemoveFromRoot();

	EXPECT_EQ(Subsystem->OpenCredits(), nullptr);
	EXPECT_EQ(Subsystem->OpenSaveScreen(true), nullptr);
	// Even a direct call makes no scoreboard without a controller.
	Subsystem->ShowScoreboard(true);
	EXPECT_FALSE(Subsystem->IsScoreboardVisible());
}

TEST_F(FTalmerDialogTest, HoldToConfirmAppliesToTheAnswersOfAChoiceWhileTheSettingIsOn)
{
	UTalmerSettingsSubsystem* Settings = UTalmerSettingsSubsystem::Get(GetPlayerController());
	ASSERT_NE(Settings, nullptr);
	// Registered before the first change. It runs in TearDown before the base class, while the
	// settings subsystem is still there.
	Restores.Add([Settings]()
				 { Settings->SetValue(TalmerSettingIds::AccessibilityHoldToConfirm, 0.f); });
	const FName Delete(TEXT("Delete"));
	struct FCase
	{
		const TCHAR* What;
		bool bSetting;
		TArray<FTalmerDialogButton> Buttons;
		// One letter a button: H held, - not.
		FString Held;
	};
	// Of two or more buttons the primary and the dangerous ones have to be held, and the plain
	// one, the way out, takes a tap. A lone button offers no choice and is not held even when it
	// is primary.
	const FCase Cases[] = {
		{TEXT("a confirmation"), true, {Button(Cancel), Button(Keep, true)}, TEXT("-H")},
		{TEXT("a dangerous choice"), true, {Button(Delete, false, true), Button(Keep)}, TEXT("H-")},
		{TEXT("a lone button"), true, {Button(Keep, true)}, TEXT("-")},
		{TEXT("the setting off"), false, {Button(Cancel), Button(Keep, true)}, TEXT("--")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.What));
		// Set before the question is asked, so the dialog is built with it.
		Settings->SetValue(TalmerSettingIds::AccessibilityHoldToConfirm, Case.bSetting ? 1.f : 0.f);
		UTalmerDialog* Dialog = Ask(Case.Buttons);
		ASSERT_NE(Dialog, nullptr);
		// One letter stands for one button, so the length of the string is also the expected
		// count.
		ASSERT_EQ(Dialog->ButtonWidgets.Num(), Case.Held.Len());
		for (int32 Index = 0; Index < Case.Held.Len(); ++Index)
		{
			const bool bHeld = Case.Held[Index] == TEXT('H');
			EXPECT_EQ(Dialog->ButtonWidgets[Index]->bHoldToConfirm, bHeld) << Index;
			// A held button says so beside its label, and one that is not held must not carry the
			// hint.
			EXPECT_EQ(Dialog->ButtonWidgets[Index]->Detail.ToString(), bHeld ? TEXT("Hold") : TEXT("")) << Index;
		}
		Dialog->Finish(Cancel);
		Settle();
	}

	// A tap on the held answer does nothing; holding it for its time answers.
	Settings->SetValue(TalmerSettingIds::AccessibilityHoldToConfirm, 1.f);
	// The dialogs of the table above left their answers here.
	Answers.Reset();
	ASSERT_NE(Ask({Button(Cancel), Button(Keep, true)}), nullptr);
	Settle();
	MouseAway();
	// Keep is primary and has the focus, so this tap reaches the button that wants to be held.
	FUITestHelpers::TapKey(EKeys::Enter);
	Settle();
	EXPECT_TRUE(Answers.IsEmpty());
	FUITestHelpers::PressKey(EKeys::Enter);
	// Long enough for the hold to complete, and much longer than the tap before it.
	TickSeconds(1.2);
	FUITestHelpers::ReleaseKey(EKeys::Enter);
	EXPECT_EQ(Answers, TArray<FName>({Keep}));
}

// With pooling one dialog object asks many questions: nothing of the last one may reach the next.
TEST_F(FTalmerDialogTest, APooledDialogForgetsTheLastQuestionsListenersAndFocus)
{
	GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = true;
	UTalmerDialogResultListener* Listener = Root(NewObject<UTalmerDialogResultListener>());
	UTalmerDialog* First = Menu()->K2_ShowDialog(Text(TEXT("Quit?")), FText::GetEmpty(), {Button(Cancel), Button(Keep, true)});
	ASSERT_NE(First, nullptr);
	First->OnResult.AddDynamic(Listener, &UTalmerDialogResultListener::HandleResult);
	Settle();
	// The player moves to Cancel and takes it.
	MouseAway();
	// Focus starts on Keep at 1, so Left brings it to Cancel at 0. The next question has to forget
	// both this focus and the listener bound above.
	FUITestHelpers::TapKey(EKeys::Left);
	Settle();
	FUITestHelpers::TapKey(EKeys::Enter);
	Settle();
	// The listener is known to work at this point, so its silence later means that it was unbound.
	ASSERT_EQ(Listener->Results, TArray<FName>({Cancel}));

	UTalmerDialog* Second = Ask({Button(Revert), Button(Keep, true)});
	// If the pool gave out another object, the checks below would pass without testing anything.
	ASSERT_EQ(Second, First) << "the pool hands out the same dialog";
	Settle();
	// Index 1 is the new primary button. A focus remembered from the last question would be index
	// 0.
	EXPECT_EQ(Second->GetDesiredFocusTarget(), Second->ButtonWidgets[1]) << "focus starts afresh";
	FUITestHelpers::TapKey(EKeys::Enter);
	Settle();
	EXPECT_EQ(Answers, TArray<FName>({Keep}));
	EXPECT_EQ(Listener->Results, TArray<FName>({Cancel})) << "the first question's listener hears nothing of the second";
}

TEST_F(FTalmerDialogTest, TheScriptConfirmationEndsInOneOutputWithTheAnswer)
{
	struct FCase
	{
		const TCHAR* What;
		const TCHAR* Label;
		bool bDanger;
		TFunction<void(UTalmerDialog*)> Act;
		const TCHAR* Expected;
	};
	// The answer is the button's id, which stays "Confirm" whatever label it wears: the first case
	// is labelled "Delete" and still reports "yes:Confirm". A click on Cancel and Back give the
	// same id.
	const FCase Cases[] = {
		{TEXT("confirmed"), TEXT("Delete"), true, [](UTalmerDialog* Dialog)
		 { FUITestHelpers::ClickWidget(Dialog->ButtonWidgets[1]); },
		 TEXT("yes:Confirm")},
		{TEXT("cancelled by a click"), TEXT(""), false, [](UTalmerDialog* Dialog)
		 { FUITestHelpers::ClickWidget(Dialog->ButtonWidgets[0]); },
		 TEXT("no:Cancel")},
		{TEXT("cancelled by Back"), TEXT(""), false, [](UTalmerDialog*)
		 { FUITestHelpers::TapKey(EKeys::Escape); },
		 TEXT("no:Cancel")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.What));
		UTalmerConfirmPinListener* Listener = Root(NewObject<UTalmerConfirmPinListener>());
		UTalmerConfirmAction* Action = UTalmerConfirmAction::Confirm(GetPlayerController(), Text(TEXT("Delete save?")), FText::GetEmpty(), Text(Case.Label), Case.bDanger);
		ASSERT_NE(Action, nullptr);
		// Both outputs go to one listener, so the comparison with a single entry also rules out
		// that the two fire together.
		Action->OnConfirmed.AddDynamic(Listener, &UTalmerConfirmPinListener::HandleConfirmed);
		Action->OnCancelled.AddDynamic(Listener, &UTalmerConfirmPinListener::HandleCancelled);
		Action->Activate();
		UTalmerDialog* Dialog = Cast<UTalmerDialog>(Menu()->GetTopScreen());
		ASSERT_NE(Dialog, nullptr);
		ASSERT_EQ(Dialog->ButtonWidgets.Num(), 2);
		EXPECT_EQ(Dialog->ButtonWidgets[0]->Label.ToString(), TEXT("Cancel"));
		EXPECT_EQ(Dialog->ButtonWidgets[1]->Label.ToString(), *Case.Label ? Case.Label : TEXT("Confirm"));
		EXPECT_EQ(Dialog->ButtonWidgets[1]->ButtonStyle, Case.bDanger ? ETalmerButtonStyle::Danger : ETalmerButtonStyle::Primary);
		Settle();
		MouseAway();
		Case.Act(Dialog);
		Settle();
		EXPECT_EQ(Listener->Heard, TArray<FString>({Case.Expected}));
		// The action ends with its one answer, confirmed or not, so nothing can be reported after
		// it.
		EXPECT_TRUE(Action->IsFinished());
	}
}

// What the player sees of a counting dialog, against a picture checked in with the tests.
// Regenerate with TALMER_UPDATE_REFERENCES=1 (see the README).
TEST_F(FTalmerDialogTest, ACountingDialogLooksAsItsReference)
{
	// The picture was taken at this size, which is set before the dialog is laid out.
	FSlateApplication::Get().SetViewportSize(FVector2D(960.f, 540.f));
	UTalmerDialog* Dialog = Ask({Button(Revert), Button(Keep, true)}, 10.f, Revert);
	ASSERT_NE(Dialog, nullptr);
	// 2.5 s in: "8 seconds" and a bar three quarters full, every transition long over.
	TickSeconds(2.5);
	ASSERT_TRUE(Answers.IsEmpty());
	// 7.5 s of 10 are left, shown as 8. Checking the text first tells a wrong countdown from a
	// wrong picture.
	ASSERT_EQ(Dialog->GetShownMessage().ToString(), TEXT("Reverting in 8 seconds."));

	FSlateFrameBuffer Frame;
	ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
	// The captured frame must have the size of the viewport, or the comparison would be between
	// different layouts.
	EXPECT_EQ(Frame.GetWidth(), 960);
	EXPECT_EQ(Frame.GetHeight(), 540);
	FString Message;
	EXPECT_TRUE(FUITestHelpers::MatchesReference(Frame, FString(TEXT(TALMER_TEST_REFERENCE_DIR)) + TEXT("/DialogCountdown.png"), 8, 0.005, Message))
		<< TCHAR_TO_UTF8(*Message);
}

TEST_F(FTalmerDialogTest, ADangerousConfirmationLooksAsItsReference)
{
	FSlateApplication::Get().SetViewportSize(FVector2D(960.f, 540.f));
	// The question is never answered, so its function is empty. The picture is of the resting
	// dialog, with the focus on Cancel because the confirmation is dangerous.
	Menu()->ShowConfirm(Text(TEXT("Delete save?")), Text(TEXT("Slot 3 and its progress will be gone for good.")), Text(TEXT("Delete")), true, []() {});
	ASSERT_NE(Cast<UTalmerDialog>(Menu()->GetTopScreen()), nullptr);
	// A pointer left over a button would draw it hovered and change the picture.
	MouseAway();
	Settle();

	FSlateFrameBuffer Frame;
	ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
	FString Message;
	EXPECT_TRUE(FUITestHelpers::MatchesReference(Frame, FString(TEXT(TALMER_TEST_REFERENCE_DIR)) + TEXT("/DialogDangerConfirm.png"), 8, 0.005, Message))
		<< TCHAR_TO_UTF8(*Message);
}
