/*
 * Drives a text field through simulated keys, clicks and focus changes in a running game and
 * checks its text, its editing state and the events it reports. A test normally opens the prompt
 * screen with Open, sends input, lets frames pass with Settle and then reads the field and the
 * listener. The listener gathers reports for the whole test, so counts are cumulative unless a
 * test resets them. Sound and password behaviour are checked on the same screen.
 */
#include "Components/EditableText.h"
#include "HAL/PlatformApplicationMisc.h"
#include "Menu/TalmerMenu.h"
#include "Sound/SoundWave.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestStyle.h"
#include "UITestHelpers.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "Widgets/TalmerTextFieldTestTypes.h"
#include "Widgets/TalmerUIState.h"

#include <gtest/gtest.h>

class FTalmerTextFieldTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// The fixture is not a UObject, so its pointer does not keep the listener alive; the root
		// set does until TearDown.
		Listener = NewObject<UTalmerTextFieldListener>();
		Listener->AddToRoot();
	}

	void TearDown() override
	{
		// Released while the game still runs, before the base class tears it down.
		Listener->RemoveFromRoot();
		FTalmerUITestBase::TearDown();
	}

	UTalmerMenuSubsystem* Menu() const { return TalmerMenu::GetForPlayerController(GetPlayerController()); }

	// Opens the prompt, lets its transition end and listens to its field.
	UTalmerTextFieldTestScreen* Open()
	{
		UTalmerTextFieldTestScreen* Screen = Cast<UTalmerTextFieldTestScreen>(TalmerMenu::PushScreen(Menu(), UTalmerTextFieldTestScreen::StaticClass()));
		Settle();
		// A failed push still returns to the test, where ASSERT_TRUE reports it, instead of
		// crashing here.
		if (Screen && Screen->Field())
		{
			Screen->Field()->OnCommitted.AddDynamic(Listener, &UTalmerTextFieldListener::HandleCommitted);
			Screen->Field()->OnTextChanged.AddDynamic(Listener, &UTalmerTextFieldListener::HandleChanged);
		}
		return Screen;
	}

	void Settle()
	{
		// Ten ticks of 0.05 s advance the game by half a second.
		for (int32 i = 0; i < 10; ++i)
		{
			FGameTestEngine::Get().TickOnce(0.05);
		}
	}

	UTalmerTextFieldListener* Listener = nullptr;
};

TEST_F(FTalmerTextFieldTest, EnterBeginsEditingTypingFillsTheFieldAndEnterCommitsIt)
{
	UTalmerTextFieldTestScreen* Screen = Open();
	ASSERT_TRUE(Screen);
	UTalmerTextField* Field = Screen->Field();
	ASSERT_TRUE(Field);
	// The screen put focus on the field when it opened, yet editing waits for Enter.
	EXPECT_FALSE(Field->IsEditing()) << "focused is not editing";

	FUITestHelpers::TapKey(EKeys::Enter);
	Settle();
	ASSERT_TRUE(Field->IsEditing());
	EXPECT_EQ(UTalmerTextField::GetEditingField(), Field);

	// Letters reach the text although F, E, Q and R are menu keys outside a field.
	FUITestHelpers::TypeText(TEXT("Fred"));
	Settle();
	EXPECT_EQ(Field->GetText(), TEXT("Fred"));
	// One change report for each of the four letters typed, and no commit until Enter.
	EXPECT_EQ(Listener->Changed.Num(), 4);
	EXPECT_TRUE(Listener->Committed.IsEmpty());
	EXPECT_TRUE(TalmerMenu::GetTopScreen(Menu()) == Screen);

	FUITestHelpers::TapKey(EKeys::Enter);
	Settle();
	ASSERT_EQ(Listener->Committed.Num(), 1);
	EXPECT_EQ(Listener->Committed[0], TEXT("Fred"));
	EXPECT_FALSE(Field->IsEditing());
	EXPECT_EQ(UTalmerTextField::GetEditingField(), nullptr);
	EXPECT_TRUE(Field->HasUserFocus(GetPlayerController())) << "the field stays selected after a commit";
	EXPECT_EQ(Field->GetText(), TEXT("Fred"));
}

TEST_F(FTalmerTextFieldTest, CancelKeysWhileEditingRestoreTheTextAndLeaveTheScreenOpen)
{
	const FKey CancelKeys[] = {EKeys::Escape, EKeys::Gamepad_FaceButton_Right};
	UTalmerTextFieldTestScreen* Screen = Open();
	ASSERT_TRUE(Screen && Screen->Field());
	UTalmerTextField* Field = Screen->Field();
	// This is the text that a cancel must bring back. Each pass of the loop starts from it again,
	// so a failed restore in the first pass would also show in the second.
	Field->SetText(TEXT("Ann"));
	for (const FKey& Cancel : CancelKeys)
	{
		SCOPED_TRACE(Cancel.ToString());
		Field->BeginEditing();
		Settle();
		FUITestHelpers::TypeText(TEXT("xyz"));
		Settle();
		// Typing goes on after the existing text: Ann plus xyz.
		EXPECT_EQ(Field->GetText(), TEXT("Annxyz"));
		FUITestHelpers::TapKey(Cancel);
		Settle();
		EXPECT_EQ(Field->GetText(), TEXT("Ann"));
		EXPECT_FALSE(Field->IsEditing());
		// The listener is not reset between passes, so this covers the earlier cancel key as well.
		EXPECT_TRUE(Listener->Committed.IsEmpty());
		EXPECT_TRUE(TalmerMenu::GetTopScreen(Menu()) == Screen && !Screen->bClosing) << "the cancel key was the field's, not back";
	}
	// Once editing is over the same key is back again.
	FUITestHelpers::TapKey(EKeys::Escape);
	Settle();
	EXPECT_TRUE(TalmerMenu::GetScreens(Menu()).IsEmpty());
}

// Losing focus is a third way to end editing, beside commit and cancel: the new text stays in the
// field, but no commit is reported.
TEST_F(FTalmerTextFieldTest, ClickingElsewhereKeepsTheTypedTextWithoutACommit)
{
	UTalmerTextFieldTestScreen* Screen = Open();
	ASSERT_TRUE(Screen && Screen->Field() && Screen->Other());
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Screen->Field()));
	Settle();
	ASSERT_TRUE(Screen->Field()->IsEditing());
	FUITestHelpers::TypeText(TEXT("Bo"));
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Screen->Other()));
	// Focus is also moved explicitly, so the field loses it whether or not the click alone did
	// that.
	Screen->Other()->SetUserFocus(GetPlayerController());
	Settle();
	EXPECT_FALSE(Screen->Field()->IsEditing());
	EXPECT_EQ(Screen->Field()->GetText(), TEXT("Bo"));
	EXPECT_TRUE(Listener->Committed.IsEmpty());
}

TEST_F(FTalmerTextFieldTest, TheLengthLimitCutsSetTypedAndPastedText)
{
	UTalmerTextFieldTestScreen* Screen = Open();
	ASSERT_TRUE(Screen && Screen->Field());
	UTalmerTextField* Field = Screen->Field();
	// 26 letters, 10 digits and 4 capitals make 40 characters; the first 32 end at the digit 5.
	const FString Forty = TEXT("abcdefghijklmnopqrstuvwxyz0123456789ABCD");

	struct FCase
	{
		int32 MaxLength;
		FString Value;
		FString Expected;
	};
	const FCase Cases[] = {
		{32, Forty, Forty.Left(32)},
		{0, TEXT("abc"), TEXT("")},
		{-5, TEXT("abc"), TEXT("")},
		{5, TEXT("abc"), TEXT("abc")},
		// A face (two code units) across the limit is left out whole.
		{3, FString(TEXT("ab")) + FString(u"\U0001F600"), TEXT("ab")},
	};
	for (const FCase& Case : Cases)
	{
		// The limit has to be in place before SetText, which applies it to the incoming value.
		// Zero and negative limits leave nothing. In the last case "ab" plus the face is four code
		// units, so a limit of 3 would split the surrogate pair and only "ab" remains.
		Field->MaxLength = Case.MaxLength;
		Field->SetText(Case.Value);
		EXPECT_EQ(Field->GetText(), Case.Expected) << Case.MaxLength;
	}

	// Pasting 40 characters into a field of 32 keeps the first 32 and reports the change once.
	Field->MaxLength = 32;
	Field->SetText(TEXT(""));
	// Drops whatever the cases above reported, so that the count below belongs to the paste alone.
	Listener->Changed.Reset();
	FPlatformApplicationMisc::ClipboardCopy(*Forty);
	Field->BeginEditing();
	Settle();
	// Control must be held down while V is tapped for the pair to arrive as a paste.
	FUITestHelpers::PressKey(EKeys::LeftControl);
	FUITestHelpers::TapKey(EKeys::V);
	FUITestHelpers::ReleaseKey(EKeys::LeftControl);
	Settle();
	EXPECT_EQ(Field->GetText(), Forty.Left(32));
	ASSERT_EQ(Listener->Changed.Num(), 1);
	EXPECT_EQ(Listener->Changed[0], Forty.Left(32));

	// Typing on at the limit changes nothing that is kept.
	FUITestHelpers::TypeText(TEXT("Z"));
	Settle();
	EXPECT_EQ(Field->GetText(), Forty.Left(32));
}

TEST_F(FTalmerTextFieldTest, FocusArrivingByNavigationPlaysTheHoverSoundEachTime)
{
	USoundWave* Hover = NewObject<USoundWave>(GetTransientPackage(), USoundWave::StaticClass(), FName(TEXT("HoverWave")));
	TalmerTestStyle::SetUISound(const_cast<UTalmerStyle*>(TalmerUI::GetStyle()), ETalmerUISound::Hover, Hover);
	int32 Hovers = 0;
	// Counts hover sounds alone; sounds from other slots add nothing.
	TalmerUI::OnUISoundPlayed().AddLambda([&Hovers](ETalmerUISound Slot, USoundBase*)
										  { Hovers += Slot == ETalmerUISound::Hover ? 1 : 0; });
	UTalmerTextFieldTestScreen* Screen = Open();
	ASSERT_TRUE(Screen && Screen->Field() && Screen->Other());
	for (int32 Round = 0; Round < 2; ++Round)
	{
		// Each round starts from the other control. The half second lets the hover sound's minimum
		// interval run out, and the count is taken afterwards, so a sound caused by this move is
		// not mistaken for the one under test.
		Screen->Other()->SetUserFocus(GetPlayerController());
		FGameTestEngine::Get().TickOnce(0.5);
		const int32 Before = Hovers;
		// The field stands above the other control in the column, so Up leads to it. A second
		// round shows that the sound is not limited to the first visit.
		FUITestHelpers::TapKey(EKeys::Up);
		FGameTestEngine::Get().TickOnce(0.5);
		EXPECT_TRUE(Screen->Field()->HasUserFocus(GetPlayerController()));
		EXPECT_EQ(Hovers, Before + 1) << "round " << Round;
	}
}

TEST_F(FTalmerTextFieldTest, PasswordModeSetBeforeOrAfterConstructionMasksTheInput)
{
	UTalmerTextFieldTestScreen* Screen = Open();
	ASSERT_TRUE(Screen && Screen->Field());
	// The editable text lives in the field's own widget tree, not in the screen's.
	UEditableText* Input = Cast<UEditableText>(Screen->Field()->WidgetTree->FindWidget(TEXT("Input")));
	ASSERT_TRUE(Input);
	EXPECT_FALSE(Input->GetIsPassword());
	Screen->Field()->SetPasswordMode(true);
	EXPECT_TRUE(Input->GetIsPassword()) << "after construction: at once";

	// This field is created but not yet on the screen when password mode is set, so the setting
	// has to be remembered until AddToViewport constructs the widget.
	UTalmerTextField* Early = CreateWidget<UTalmerTextField>(GetPlayerController(), UTalmerTextField::StaticClass());
	ASSERT_TRUE(Early);
	Early->SetPasswordMode(true);
	Early->AddToViewport(200);
	Settle();
	UEditableText* EarlyInput = Cast<UEditableText>(Early->WidgetTree->FindWidget(TEXT("Input")));
	ASSERT_TRUE(EarlyInput);
	EXPECT_TRUE(EarlyInput->GetIsPassword()) << "before construction: at construction";
	EXPECT_EQ(Early->MaxLength, 32);
}
