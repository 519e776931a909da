/*
 * Plays the dropdown, its option list and the choose-option action through simulated clicks and
 * keys in a running game, and checks what their listeners hear. The fixture fixes the viewport,
 * records UI sounds and roots a listener; a test then opens a list, over a host screen or alone,
 * lets it settle and acts on it. Answers arrive on two paths: bound events append text to the
 * listener, while callbacks from Record append numbers to a shared array. The central rule is that
 * a list gives one answer, the chosen index or -1. Geometry and focus are read after Settle, since
 * both depend on frames having run.
 */
#include "Components/OverlaySlot.h"
#include "Components/TextBlock.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Interfaces/IPluginManager.h"
#include "Kismet/GameplayStatics.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "Support/TalmerTestStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "UITestHelpers.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerChooseOptionAction.h"
#include "Widgets/TalmerDropdown.h"
#include "Widgets/TalmerDropdownPopup.h"
#include "Widgets/TalmerDropdownTestTypes.h"
#include "Widgets/TalmerUIState.h"

#include <gtest/gtest.h>

namespace
{
	// The texts come from plain strings, not from localisation keys, so comparing them with the
	// same literals holds in whichever language the test runs.
	TArray<FText> Texts(std::initializer_list<const TCHAR*> Items)
	{
		TArray<FText> Result;
		for (const TCHAR* Item : Items)
		{
			Result.Add(FText::FromString(Item));
		}
		return Result;
	}

	// Where the widget was drawn, in the viewport's layout units (its pixels over its scale), the
	// units the list's margins and widths are given in.
	FBox2D RectOf(const UWidget* Widget)
	{
		// This is the geometry kept from the last layout, so a caller that has just moved or
		// resized the widget must tick before asking.
		const FGeometry& Geometry = Widget->GetCachedGeometry();
		const float Scale = FUITestHelpers::GetViewportScale();
		// Both corners are divided, not only the size: at a scale of 0.5, a widget drawn from
		// pixel 30 to pixel 170 reads as 60 to 340.
		return FBox2D(Geometry.GetAbsolutePosition() / Scale, (Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize()) / Scale);
	}

	// The viewport in the same units.
	FVector2D ScreenSize()
	{
		return FSlateApplication::Get().GetViewportSize() / FUITestHelpers::GetViewportScale();
	}

	// How someone other than the player's choice ends an open list.
	enum class EEnding
	{
		BackKey,
		ChooseNone,
		// The first index past the end, so a list of two options is asked for option 2.
		ChooseBeyond,
		// Takes away the host while the list still lies on top of it, so the list has to go and
		// answer without being addressed itself.
		PopScreenBelow,
		CloseAll,
		WorldEnds,
	};

	// The name ends up in the failure trace. WorldEnds takes the default branch, so a new ending
	// needs its own case here to be told apart from it.
	const TCHAR* NameOf(EEnding Ending)
	{
		switch (Ending)
		{
			case EEnding::BackKey:
				return TEXT("back key");
			case EEnding::ChooseNone:
				return TEXT("Choose(-1)");
			case EEnding::ChooseBeyond:
				return TEXT("Choose past the options");
			case EEnding::PopScreenBelow:
				return TEXT("pop of the screen below");
			case EEnding::CloseAll:
				return TEXT("CloseAllScreens");
			default:
				return TEXT("world clean-up");
		}
	}

	// The loops run just the endings listed here, so a new enumerator needs an entry as well as a
	// case in NameOf and in End. WorldEnds stays last because it changes the map: the endings
	// before it then run on the map the fixture loaded.
	constexpr EEnding AllEndings[] = {EEnding::BackKey, EEnding::ChooseNone, EEnding::ChooseBeyond, EEnding::PopScreenBelow, EEnding::CloseAll, EEnding::WorldEnds};
}

// A host screen with a dropdown ("Picker") on a 1280 x 720 viewport, the style's confirm, hover
// and back sounds recorded, and the project's DropdownClass given back after the test.
class FTalmerDropdownTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// A failed ASSERT in the base SetUp only returns from that function, so it has to be asked
		// for here before the lines below use the game.
		if (HasFatalFailure())
		{
			return;
		}
		// The setting lives on the class default object, which outlasts a single test, so the
		// value found here is put back in TearDown.
		SavedDropdownClass = GetMutableDefault<UTalmerProjectSettings>()->DropdownClass;
		FSlateApplication::Get().SetViewportSize(FVector2D(1280.f, 720.f));
		UTalmerStyle* Style = const_cast<UTalmerStyle*>(TalmerUI::GetBaseStyle());
		TalmerTestStyle::SetUISound(Style, ETalmerUISound::Hover, TalmerTestSounds::MakeSound(TEXT("HoverWave")));
		TalmerTestStyle::SetUISound(Style, ETalmerUISound::Confirm, TalmerTestSounds::MakeSound(TEXT("ConfirmWave")));
		TalmerTestStyle::SetUISound(Style, ETalmerUISound::Back, TalmerTestSounds::MakeSound(TEXT("BackWave")));
		// The slot is recorded, not the wave, so tests compare which kinds of sound played and in
		// what order.
		TalmerUI::OnUISoundPlayed().AddLambda([this](ETalmerUISound Slot, USoundBase*)
											  { Heard.Add(Slot); });
		Listener = NewObject<UTalmerIndexListener>();
		// The fixture is no UObject, so the garbage collector does not see its pointer, and a
		// dynamic binding holds its target only weakly. Without the root, the tests that collect
		// garbage or change the map could lose the listener halfway.
		Listener->AddToRoot();
		// Parks the pointer at the bottom right, clear of the picker, which the host places at the
		// top left.
		FUITestHelpers::MoveMouseTo(FVector2D(1200.f, 700.f));
	}

	void TearDown() override
	{
		GetMutableDefault<UTalmerProjectSettings>()->DropdownClass = SavedDropdownClass;
		// TearDown also runs after a failed SetUp, which may have returned before the listener was
		// made.
		if (Listener)
		{
			Listener->RemoveFromRoot();
		}
		FTalmerUITestBase::TearDown();
	}

	// Looked up on each call instead of being kept, because the WorldEnds case travels to another
	// map and the player controller is a new one afterwards.
	UTalmerMenuSubsystem* Menu() const
	{
		return UTalmerMenuSubsystem::GetForPlayerController(GetPlayerController());
	}

	// Pushes the host with the picker's options set and lets it settle.
	UTalmerDropdown* ShowPicker(const TArray<FText>& Options, int32 Selected)
	{
		// Host is replaced on each call; End and several tests rely on it being the screen of the
		// latest one.
		Host = Cast<UTalmerDropdownHostScreen>(Menu()->PushScreen(UTalmerDropdownHostScreen::StaticClass()));
		// The picker is null when the push or the cast fails, and the caller's ASSERT_NE turns
		// that into a readable failure.
		UTalmerDropdown* Picker = Host ? Host->GetPicker() : nullptr;
		if (Picker)
		{
			Picker->SetOptions(Options, Selected);
			// Bound after the options are set, so what the listener hears comes from the steps of
			// the test itself.
			Picker->OnSelectionChanged.AddDynamic(Listener, &UTalmerIndexListener::HandleChanged);
		}
		Settle();
		return Picker;
	}

	// Lets every running transition and placement end.
	void Settle()
	{
		// Eight ticks of 0.1 make 0.8 seconds. Short steps instead of one long one also let work
		// finish that is spread over several frames.
		for (int32 i = 0; i < 8; ++i)
		{
			FGameTestEngine::Get().TickOnce(0.1);
		}
	}

	// Null both when the stack is empty and when another kind of screen, such as the host, is on
	// top, so the tests also use it to show that no list has opened.
	UTalmerDropdownPopup* OpenList() const
	{
		return Cast<UTalmerDropdownPopup>(Menu()->GetTopScreen());
	}

	// A choice callback that records every answer it is given.
	TUniqueFunction<void(int32)> Record()
	{
		// The lambda shares ownership of the array and does not point at the fixture, so an answer
		// that comes late still has a valid place to land.
		return [Answers = this->Answers](int32 Index)
		{ Answers->Add(Index); };
	}

	// Ends the open list the way the case says; the list sits on the host.
	void End(EEnding Ending, UTalmerDropdownPopup* List)
	{
		switch (Ending)
		{
			case EEnding::BackKey:
				FUITestHelpers::TapKey(EKeys::Escape);
				break;
			case EEnding::ChooseNone:
				List->Choose(INDEX_NONE);
				break;
			case EEnding::ChooseBeyond:
				// Valid indices end at Num() - 1, so Num() is the smallest index that is too
				// large.
				List->Choose(List->GetOptionButtons().Num());
				break;
			case EEnding::PopScreenBelow:
				// Works on the screen of the last ShowPicker call, so a test that runs this ending
				// has to show the host first.
				Menu()->PopScreen(Host);
				break;
			case EEnding::CloseAll:
				Menu()->CloseAllScreens();
				break;
			case EEnding::WorldEnds:
				UGameplayStatics::OpenLevel(GetWorld(), FName(TEXT("/Talmer/Examples/Maps/Talmer_Lobby")));
				// OpenLevel only requests the travel, which happens on a later tick, so the old
				// world is still there until this wait ends. A failure here leaves End alone; the
				// calling test goes on to its own checks.
				ASSERT_TRUE(Game().TickUntilMapIs(TEXT("/Talmer/Examples/Maps/Talmer_Lobby")));
				break;
		}
		Settle();
	}

	// Gives the full object path of a class, the form that FSoftObjectPath reads back when a case
	// writes it into the setting.
	static FString PathOf(UClass* Class)
	{
		return Class->GetPathName();
	}

	TSoftClassPtr<UTalmerDropdownPopup> SavedDropdownClass;
	UTalmerDropdownHostScreen* Host = nullptr;
	UTalmerIndexListener* Listener = nullptr;
	TArray<ETalmerUISound> Heard;
	TSharedPtr<TArray<int32>> Answers = MakeShared<TArray<int32>>();
};

// Plays two rounds through the mouse: the first changes the value from 1 to 2, the second picks 2
// again while it is already shown.
TEST_F(FTalmerDropdownTest, APlayerPicksAnOptionWithTheMouseAndTheDropdownShowsIt)
{
	UTalmerDropdown* Picker = ShowPicker(Texts({TEXT("Low"), TEXT("Medium"), TEXT("High")}), 1);
	ASSERT_NE(Picker, nullptr);
	EXPECT_EQ(Picker->GetSelectedOption().ToString(), TEXT("Medium"));
	// Drops what was heard while the host opened, so the Confirm found below belongs to the click.
	Heard.Reset();

	ASSERT_TRUE(FUITestHelpers::ClickWidget(Picker));
	UTalmerDropdownPopup* List = OpenList();
	ASSERT_NE(List, nullptr) << "a click opens the option list on the stack";
	EXPECT_TRUE(Heard.Contains(ETalmerUISound::Confirm));
	ASSERT_EQ(List->GetOptionButtons().Num(), 3);
	const TCHAR* Labels[] = {TEXT("Low"), TEXT("Medium"), TEXT("High")};
	for (int32 Index = 0; Index < 3; ++Index)
	{
		UTalmerButton* Button = List->GetOptionButtons()[Index];
		EXPECT_EQ(Button->Label.ToString(), Labels[Index]);
		EXPECT_EQ(Button->ButtonStyle, ETalmerButtonStyle::Ghost);
		EXPECT_EQ(Button->IsSelected(), Index == 1);
	}
	// Focus is read once the opening has ended; the labels and the selected mark above are checked
	// before that, straight after the click.
	Settle();
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), List->GetOptionButtons()[1]) << "focus starts on the shown option";
	EXPECT_TRUE(Host->IsInViewport()) << "the list is modal: the screen below stays drawn";

	ASSERT_TRUE(FUITestHelpers::ClickWidget(List->GetOptionButtons()[2]));
	EXPECT_EQ(Listener->Heard, (TArray<FString>{TEXT("changed:2")}));
	EXPECT_EQ(Picker->GetSelectedIndex(), 2);
	EXPECT_EQ(Picker->GetSelectedOption().ToString(), TEXT("High"));
	Settle();
	EXPECT_EQ(Menu()->GetTopScreen(), Host);
	EXPECT_FALSE(List->IsInViewport());

	// Picking the option already shown still tells the listeners.
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Picker));
	ASSERT_NE(OpenList(), nullptr);
	Settle();
	ASSERT_TRUE(FUITestHelpers::ClickWidget(OpenList()->GetOptionButtons()[2]));
	// The listener was not cleared between the rounds, so the second pick has to appear as a
	// second entry with the same index.
	EXPECT_EQ(Listener->Heard, (TArray<FString>{TEXT("changed:2"), TEXT("changed:2")}));
}

TEST_F(FTalmerDropdownTest, KeysOpenTheListMoveThroughItAndBackLeavesTheValue)
{
	UTalmerDropdown* Picker = ShowPicker(Texts({TEXT("Off"), TEXT("Low"), TEXT("High")}), 0);
	ASSERT_NE(Picker, nullptr);
	// Key presses go to the focused widget, so everything below needs the picker focused; the host
	// names it as its desired focus target.
	ASSERT_EQ(FUITestHelpers::GetFocusedWidget(), Picker);

	// A held key repeating does not open the list.
	FUITestHelpers::PressKey(EKeys::Enter, 0, true);
	EXPECT_EQ(OpenList(), nullptr);

	FUITestHelpers::TapKey(EKeys::Enter);
	UTalmerDropdownPopup* List = OpenList();
	ASSERT_NE(List, nullptr);
	Settle();
	ASSERT_EQ(FUITestHelpers::GetFocusedWidget(), List->GetOptionButtons()[0]);
	// Two steps down from option 0 put the focus on option 2, which Enter then chooses.
	FUITestHelpers::TapKey(EKeys::Down);
	FUITestHelpers::TapKey(EKeys::Down);
	Settle();
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), List->GetOptionButtons()[2]);
	FUITestHelpers::TapKey(EKeys::Enter);
	EXPECT_EQ(Listener->Heard, (TArray<FString>{TEXT("changed:2")}));
	Settle();

	// Back out of a list opened with the gamepad: nothing changes and nothing is raised.
	FUITestHelpers::TapKey(EKeys::Gamepad_FaceButton_Bottom);
	List = OpenList();
	ASSERT_NE(List, nullptr);
	Settle();
	// Moves the focus off the shown option, from 2 to 1. Backing out afterwards then proves that a
	// merely highlighted option is not taken over.
	FUITestHelpers::TapKey(EKeys::Gamepad_DPad_Up);
	Settle();
	// Clears the sounds of opening and moving, because the comparison below is exact and allows
	// the back sound alone.
	Heard.Reset();
	FUITestHelpers::TapKey(EKeys::Escape);
	Settle();
	EXPECT_EQ(Menu()->GetTopScreen(), Host);
	EXPECT_EQ(Heard, (TArray<ETalmerUISound>{ETalmerUISound::Back}));
	EXPECT_EQ(Picker->GetSelectedIndex(), 2);
	EXPECT_EQ(Listener->Heard, (TArray<FString>{TEXT("changed:2")}));
}

// Sets the selection through SetOptions and SetSelectedIndex, with indices inside and outside the
// range, while the listener is bound.
TEST_F(FTalmerDropdownTest, SelectionFromCodeIsClampedAndRaisesNothing)
{
	UTalmerDropdown* Picker = ShowPicker(Texts({TEXT("A"), TEXT("B"), TEXT("C")}), 0);
	ASSERT_NE(Picker, nullptr);
	struct FCase
	{
		int32 OptionCount;
		int32 Requested;
		int32 Stored;
		const TCHAR* Shown;
	};
	// With three options a request for 9 is stored as 2 and one for -4 as 0. With no options the
	// stored index is 0, although nothing stands there, and the shown text is empty.
	const FCase Cases[] = {
		{3, 1, 1, TEXT("B")},
		{3, 9, 2, TEXT("C")},
		{3, -4, 0, TEXT("A")},
		{0, 2, 0, TEXT("")},
	};
	const TArray<FText> All = Texts({TEXT("A"), TEXT("B"), TEXT("C")});
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Requested);
		TArray<FText> Options;
		for (int32 Index = 0; Index < Case.OptionCount; ++Index)
		{
			Options.Add(All[Index]);
		}
		Picker->SetOptions(Options, Case.Requested);
		EXPECT_EQ(Picker->GetSelectedIndex(), Case.Stored);
		EXPECT_EQ(Picker->GetSelectedOption().ToString(), Case.Shown);
		// The same request goes through the second way in, so both have to clamp alike.
		Picker->SetSelectedIndex(Case.Requested);
		EXPECT_EQ(Picker->GetSelectedIndex(), Case.Stored);
	}
	// One frame passes first, so that an event put off to the next tick would be caught as well.
	FGameTestEngine::Get().TickOnce(0.1);
	EXPECT_TRUE(Listener->Heard.IsEmpty());

	// Without options there is nothing to open, and no sound.
	Heard.Reset();
	Picker->Open();
	EXPECT_EQ(OpenList(), nullptr);
	EXPECT_TRUE(Heard.IsEmpty());
}

// Moves the picker around the screen and compares the card with a placement worked out here: 4
// below the source, left edges aligned, at least 16 from each screen edge and at least 320 wide.
TEST_F(FTalmerDropdownTest, TheListOpensUnderItsSourceAndStaysInsideTheScreen)
{
	UTalmerDropdown* Picker = ShowPicker(Texts({TEXT("One"), TEXT("Two"), TEXT("Three"), TEXT("Four")}), 0);
	ASSERT_NE(Picker, nullptr);
	// The picker sits directly in the host's root overlay, so its slot is where a case changes
	// alignment and padding.
	UOverlaySlot* Slot = Cast<UOverlaySlot>(Picker->Slot);
	ASSERT_NE(Slot, nullptr);
	const FVector2D Screen = ScreenSize();
	struct FCase
	{
		const TCHAR* Name;
		EHorizontalAlignment HAlign;
		EVerticalAlignment VAlign;
		FMargin Padding;
		float MinWidth;
	};
	const FCase Cases[] = {
		{TEXT("room below"), HAlign_Left, VAlign_Top, FMargin(60.f, 80.f, 0.f, 0.f), 280.f},
		{TEXT("at the right edge"), HAlign_Right, VAlign_Top, FMargin(0.f, 80.f, 0.f, 0.f), 280.f},
		{TEXT("at the bottom edge"), HAlign_Left, VAlign_Bottom, FMargin(200.f, 0.f, 0.f, 0.f), 280.f},
		{TEXT("in the bottom right corner"), HAlign_Right, VAlign_Bottom, FMargin(), 280.f},
		{TEXT("left of the margin"), HAlign_Left, VAlign_Top, FMargin(4.f, 80.f, 0.f, 0.f), 280.f},
		{TEXT("wider than the card"), HAlign_Left, VAlign_Top, FMargin(100.f, 300.f, 0.f, 0.f), 500.f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Name));
		Slot->SetHorizontalAlignment(Case.HAlign);
		Slot->SetVerticalAlignment(Case.VAlign);
		Slot->SetPadding(Case.Padding);
		Picker->MinWidth = Case.MinWidth;
		// Added again, the host constructs its widgets again and the picker takes its new width.
		Host->RemoveFromParent();
		// The host is the lowest screen on the stack, so it returns with the layer of index 0 and
		// the list still opens above it.
		Host->AddToPlayerScreen(UTalmerMenuSubsystem::ZOrderForStackIndex(0));
		Settle();
		const FBox2D Source = RectOf(Picker);
		// Makes sure the new width has taken effect, since the expected card width below is worked
		// out from the source.
		ASSERT_NEAR(Source.GetSize().X, Case.MinWidth, 0.5f);

		Picker->Open();
		UTalmerDropdownPopup* List = OpenList();
		ASSERT_NE(List, nullptr);
		Settle();
		ASSERT_TRUE(List->IsPositioned());
		const FBox2D Card = RectOf(List->Card);
		const FVector2D CardSize = Card.GetSize();

		EXPECT_GE(Card.Min.X, 16.f - 0.5f);
		EXPECT_GE(Card.Min.Y, 16.f - 0.5f);
		EXPECT_LE(Card.Max.X, Screen.X - 16.f + 0.5f);
		EXPECT_LE(Card.Max.Y, Screen.Y - 16.f + 0.5f);
		// A source of 280 leaves the card at 320, while the source of 500 widens it to 500.
		EXPECT_NEAR(CardSize.X, FMath::Max(Source.GetSize().X, 320.f), 0.5f) << "at least as wide as its source";
		// A source starting at 4 moves the card to 16. At the right edge, with a screen W wide,
		// the source starts at W - 280, but a card of 320 has to start at W - 336 to keep its
		// margin.
		const float ExpectedLeft = Source.Min.X < 16.f ? 16.f : FMath::Min(Source.Min.X, Screen.X - CardSize.X - 16.f);
		EXPECT_NEAR(Card.Min.X, ExpectedLeft, 0.5f);
		// A source that touches the bottom edge leaves no room, so the card is expected to end 16
		// above the screen's bottom, even where it then covers the source.
		const bool bRoomBelow = Source.Max.Y + 4.f + CardSize.Y <= Screen.Y - 16.f;
		EXPECT_NEAR(Card.Min.Y, bRoomBelow ? Source.Max.Y + 4.f : Screen.Y - 16.f - CardSize.Y, 0.5f);

		// Closes the list without a choice, so the next case starts with the host on top again.
		List->Choose(INDEX_NONE);
		Settle();
	}
}

TEST_F(FTalmerDropdownTest, AListOpenedWithoutASourceIsCentredAndShowsItsTitle)
{
	// There is no source to line up with, and the requested selection, 7, lies past the two
	// options, so it should come back as 1.
	UTalmerDropdownPopup* List = Cast<UTalmerDropdownPopup>(Menu()->ShowDropdown(FText::FromString(TEXT("Difficulty")), Texts({TEXT("Easy"), TEXT("Hard")}), 7, nullptr, Record()));
	ASSERT_NE(List, nullptr);
	Settle();
	EXPECT_TRUE(List->IsPositioned());
	EXPECT_EQ(List->GetSelectedIndex(), 1) << "a selection past the end shows the last option";
	EXPECT_EQ(List->TitleText->GetText().ToString(), TEXT("Difficulty"));
	EXPECT_TRUE(List->TitleText->IsVisible());
	const FVector2D Centre = RectOf(List->Card).GetCenter();
	EXPECT_NEAR(Centre.X, ScreenSize().X * 0.5f, 1.f);
	EXPECT_NEAR(Centre.Y, ScreenSize().Y * 0.5f, 1.f);

	TArray<FTalmerHint> Hints;
	List->GetHints(Hints);
	ASSERT_EQ(Hints.Num(), 3);
	EXPECT_EQ(Hints[2].Action, ETalmerMenuAction::Back);
	// Both sides go through the text lookup, so the check does not depend on the language in use.
	EXPECT_EQ(Hints[2].Label.ToString(), TalmerText::Get(TEXT("Action.Cancel")).ToString());
}

// Runs each way of ending a list without a valid choice and expects a single -1, then makes a late
// choice that must go unheard.
TEST_F(FTalmerDropdownTest, AListClosedWithoutAChoiceAnswersMinusOneExactlyOnce)
{
	for (EEnding Ending : AllEndings)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(NameOf(Ending)));
		// The callbacks of all rounds write to the same array, so it is emptied before each one.
		Answers->Reset();
		UTalmerDropdown* Picker = ShowPicker(Texts({TEXT("A"), TEXT("B")}), 0);
		ASSERT_NE(Picker, nullptr);
		// Opened through the menu and not through the picker, so that Record receives the raw
		// answer, including the -1 that the dropdown does not pass on to its listeners.
		UTalmerDropdownPopup* List = Cast<UTalmerDropdownPopup>(Menu()->ShowDropdown(FText::GetEmpty(), Picker->Options, 0, Picker, Record()));
		ASSERT_NE(List, nullptr);
		// Kept alive for the late choice below: once its map is gone nothing else holds the list.
		List->AddToRoot();
		Settle();

		End(Ending, List);
		EXPECT_EQ(*Answers, (TArray<int32>{-1}));
		EXPECT_FALSE(List->IsAwaitingAnswer());
		EXPECT_FALSE(Menu()->GetScreens().Contains(List));

		// Whatever happens to the list afterwards, the caller has had its one answer.
		List->Choose(0);
		List->RemoveFromRoot();
		// Some endings leave the host on the stack; this clears it before the next round pushes
		// another.
		Menu()->CloseAllScreens();
		Settle();
		EXPECT_EQ(*Answers, (TArray<int32>{-1}));
	}
}

// The closer runs inside the push, so the list is told to close before ShowDropdown has finished
// with it. The answer must survive that order.
TEST_F(FTalmerDropdownTest, AListClosedAsItOpensStillAnswersOnce)
{
	UTalmerCloseOnOpen* Closer = NewObject<UTalmerCloseOnOpen>();
	Closer->AddToRoot();
	Menu()->OnScreenOpened.AddDynamic(Closer, &UTalmerCloseOnOpen::HandleOpened);
	UTalmerScreen* List = Menu()->ShowDropdown(FText::GetEmpty(), Texts({TEXT("A"), TEXT("B")}), 0, nullptr, Record());
	// Unbound straight away, since the closer would shut any later screen too.
	Menu()->OnScreenOpened.RemoveDynamic(Closer, &UTalmerCloseOnOpen::HandleOpened);
	Closer->RemoveFromRoot();
	ASSERT_NE(List, nullptr);
	// Checked before a tick: the answer has to be there when ShowDropdown returns. The check after
	// Settle then rules out a second one from the end of the closing.
	EXPECT_EQ(*Answers, (TArray<int32>{-1}));
	Settle();
	EXPECT_FALSE(Menu()->IsMenuOpen());
	EXPECT_EQ(*Answers, (TArray<int32>{-1}));
}

TEST_F(FTalmerDropdownTest, AChoiceIsTheOnlyAnswerEvenWhenTheStackClosesRightAfter)
{
	UTalmerDropdown* Picker = ShowPicker(Texts({TEXT("A"), TEXT("B"), TEXT("C")}), 0);
	ASSERT_NE(Picker, nullptr);
	UTalmerDropdownPopup* List = Cast<UTalmerDropdownPopup>(Menu()->ShowDropdown(FText::GetEmpty(), Picker->Options, 0, Picker, Record()));
	ASSERT_NE(List, nullptr);
	Settle();

	// Two clicks in one frame: the second lands on a list that is closing already.
	ASSERT_TRUE(FUITestHelpers::ClickWidget(List->GetOptionButtons()[1]));
	// Clicks the button directly instead of through the pointer, so the second choice is made even
	// if the closing list no longer takes mouse input.
	List->GetOptionButtons()[2]->Click();
	EXPECT_TRUE(List->WasChosen());
	Menu()->CloseAllScreens();
	Settle();
	// Three events compete here: option 1, option 2 and a closing that would answer -1. Only the
	// first may count.
	EXPECT_EQ(*Answers, (TArray<int32>{1}));
}

TEST_F(FTalmerDropdownTest, TheChooseOptionActionEndsExactlyOnceAndIsThenCollectable)
{
	// A choice by click.
	{
		UTalmerChooseOptionAction* Action = UTalmerChooseOptionAction::ChooseFromList(GetWorld(), FText::FromString(TEXT("Team")), Texts({TEXT("Red"), TEXT("Blue")}), 0);
		ASSERT_NE(Action, nullptr);
		// The events are bound before Activate, because an action with nothing to show raises its
		// answer inside that call.
		Action->OnChosen.AddDynamic(Listener, &UTalmerIndexListener::HandleChosen);
		Action->OnCancelled.AddDynamic(Listener, &UTalmerIndexListener::HandleCancelled);
		TWeakObjectPtr<UTalmerChooseOptionAction> Weak(Action);
		EXPECT_EQ(OpenList(), nullptr) << "the list opens on activation";
		Action->Activate();
		UTalmerDropdownPopup* List = OpenList();
		ASSERT_NE(List, nullptr);
		// The test itself holds the action only through a raw and a weak pointer, neither of which
		// the collector counts, so surviving this pass depends on the action's own hold.
		CollectGarbage();
		ASSERT_TRUE(Weak.IsValid()) << "an open question keeps its action alive";
		Settle();

		ASSERT_TRUE(FUITestHelpers::ClickWidget(List->GetOptionButtons()[1]));
		Settle();
		// Closing the stack after the choice must not add a cancellation to the answer already
		// given.
		Menu()->CloseAllScreens();
		Settle();
		EXPECT_EQ(Listener->Heard, (TArray<FString>{TEXT("chosen:1")}));
		CollectGarbage();
		EXPECT_FALSE(Weak.IsValid()) << "a finished action lets itself go";
	}

	// Every way a list closes unanswered ends the action with OnCancelled once.
	for (EEnding Ending : AllEndings)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(NameOf(Ending)));
		Listener->Heard.Reset();
		// The action does not use this picker; its host is there so that PopScreenBelow has a
		// screen to pop.
		ASSERT_NE(ShowPicker(Texts({TEXT("A")}), 0), nullptr);
		UTalmerChooseOptionAction* Action = UTalmerChooseOptionAction::ChooseFromList(GetWorld(), FText::GetEmpty(), Texts({TEXT("Red"), TEXT("Blue")}), 1);
		Action->OnChosen.AddDynamic(Listener, &UTalmerIndexListener::HandleChosen);
		Action->OnCancelled.AddDynamic(Listener, &UTalmerIndexListener::HandleCancelled);
		// The end of the world collects the action with it, so it is held weakly.
		TWeakObjectPtr<UTalmerChooseOptionAction> Weak(Action);
		Action->Activate();
		UTalmerDropdownPopup* List = OpenList();
		ASSERT_NE(List, nullptr);
		Settle();

		End(Ending, List);
		Menu()->CloseAllScreens();
		Settle();
		EXPECT_EQ(Listener->Heard, (TArray<FString>{TEXT("cancelled:-1")}));
		// The left side is tested first, so IsFinished is asked only of an action that still
		// exists.
		EXPECT_TRUE(!Weak.IsValid() || Weak->IsFinished());
		CollectGarbage();
		EXPECT_FALSE(Weak.IsValid()) << "a cancelled action lets itself go";
	}
}

TEST_F(FTalmerDropdownTest, TheChooseOptionActionWithNothingToShowCancelsAtOnce)
{
	struct FCase
	{
		const TCHAR* Name;
		bool bWorld;
		int32 OptionCount;
	};
	const FCase Cases[] = {
		{TEXT("no options"), true, 0},
		{TEXT("no world context"), false, 2},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Name));
		Listener->Heard.Reset();
		TArray<FText> Options = Texts({TEXT("A"), TEXT("B")});
		// Cuts the two texts down to the count of the case, so each case lacks just one thing: the
		// options or the world.
		Options.SetNum(Case.OptionCount);
		UTalmerChooseOptionAction* Action = UTalmerChooseOptionAction::ChooseFromList(Case.bWorld ? GetWorld() : nullptr, FText::GetEmpty(), Options, 0);
		Action->OnChosen.AddDynamic(Listener, &UTalmerIndexListener::HandleChosen);
		Action->OnCancelled.AddDynamic(Listener, &UTalmerIndexListener::HandleCancelled);
		Action->Activate();
		// No tick runs after Activate, so the cancellation has to be raised within the call
		// itself.
		EXPECT_EQ(Listener->Heard, (TArray<FString>{TEXT("cancelled:-1")}));
		EXPECT_FALSE(Menu()->IsMenuOpen()) << "nothing is shown";
		Action->Activate();
		EXPECT_EQ(Listener->Heard.Num(), 1) << "an ended action does not start again";
	}
}

TEST_F(FTalmerDropdownTest, ADropdownClassOfAnotherKindFallsBackToThePluginsList)
{
	struct FCase
	{
		const TCHAR* Name;
		FString Setting;
		UClass* Expected;
	};
	// The first three settings yield no usable option list, each for a different reason, and
	// expect the plugin's own. The last names a proper subclass, which must be used as it is.
	const FCase Cases[] = {
		{TEXT("empty"), FString(), UTalmerDropdownPopup::StaticClass()},
		{TEXT("a screen of another kind"), PathOf(UTalmerNotAnOptionList::StaticClass()), UTalmerDropdownPopup::StaticClass()},
		{TEXT("a missing class"), TEXT("/Game/UI/WBP_Gone.WBP_Gone_C"), UTalmerDropdownPopup::StaticClass()},
		{TEXT("the project's own list"), PathOf(UTalmerProjectOptionList::StaticClass()), UTalmerProjectOptionList::StaticClass()},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Name));
		GetMutableDefault<UTalmerProjectSettings>()->DropdownClass = TSoftClassPtr<UTalmerDropdownPopup>(FSoftObjectPath(Case.Setting));
		Answers->Reset();
		UTalmerScreen* Shown = Menu()->ShowDropdown(FText::GetEmpty(), Texts({TEXT("A"), TEXT("B")}), 0, nullptr, Record());
		ASSERT_NE(Shown, nullptr);
		// Compares the exact class; a cast would also accept a subclass and hide a wrong choice.
		EXPECT_EQ(Shown->GetClass(), Case.Expected);
		EXPECT_EQ(Menu()->GetScreens(), (TArray<UTalmerScreen*>{Shown})) << "no stray screen on the stack";
		Settle();
		// Down moves from option 0 to 1 and Enter takes it, so the list shown is proved to work as
		// well as to have the right class.
		FUITestHelpers::TapKey(EKeys::Down);
		FUITestHelpers::TapKey(EKeys::Enter);
		EXPECT_EQ(*Answers, (TArray<int32>{1}));
		Settle();

		// The choose-option action gets a working list too, not an immediate cancel.
		Listener->Heard.Reset();
		UTalmerChooseOptionAction* Action = UTalmerChooseOptionAction::ChooseFromList(GetWorld(), FText::GetEmpty(), Texts({TEXT("A"), TEXT("B")}), 0);
		Action->OnChosen.AddDynamic(Listener, &UTalmerIndexListener::HandleChosen);
		Action->OnCancelled.AddDynamic(Listener, &UTalmerIndexListener::HandleCancelled);
		Action->Activate();
		EXPECT_TRUE(Listener->Heard.IsEmpty());
		ASSERT_NE(OpenList(), nullptr);
		OpenList()->Choose(0);
		EXPECT_EQ(Listener->Heard, (TArray<FString>{TEXT("chosen:0")}));
		Settle();
		// The next case relies on this too, as it expects its list to be the sole screen on the
		// stack.
		EXPECT_FALSE(Menu()->IsMenuOpen());
	}
}

TEST_F(FTalmerDropdownTest, ADropdownGoneWhileItsListIsOpenIsNotCalledBack)
{
	UTalmerDropdown* Picker = ShowPicker(Texts({TEXT("A"), TEXT("B")}), 0);
	ASSERT_NE(Picker, nullptr);
	Picker->Open();
	UTalmerDropdownPopup* List = OpenList();
	ASSERT_NE(List, nullptr);
	Settle();
	TWeakObjectPtr<UTalmerDropdown> Weak(Picker);
	Picker->RemoveFromParent();
	// Marks the picker as garbage so that remaining references, such as the host's widget tree, do
	// not keep it through the collection. The assertion below confirms it is gone before the
	// choice is made.
	Picker->MarkAsGarbage();
	CollectGarbage();
	ASSERT_FALSE(Weak.IsValid());
	List->Choose(1);
	Settle();
	EXPECT_TRUE(Listener->Heard.IsEmpty());
	EXPECT_EQ(Menu()->GetTopScreen(), Host);
}

TEST_F(FTalmerDropdownTest, TheOpenListLooksAsItsReferencePicture)
{
	UTalmerDropdown* Picker = ShowPicker(Texts({TEXT("Low"), TEXT("Medium"), TEXT("High"), TEXT("Epic")}), 1);
	ASSERT_NE(Picker, nullptr);
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Picker));
	ASSERT_NE(OpenList(), nullptr);
	// The pointer rests away from the list, so only focus highlights an option.
	FUITestHelpers::MoveMouseTo(FVector2D(1200.f, 700.f));
	Settle();
	// Two rounds make 1.6 seconds, so both the opening and whatever the pointer's move started
	// have ended before the picture is taken.
	Settle();

	FSlateFrameBuffer Frame;
	ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
	FString Message;
	// Regenerate with TALMER_UPDATE_REFERENCES=1 (see UITestHelpers.h) after a deliberate change of look.
	TSharedPtr<IPlugin> Plugin = IPluginManager::Get().FindPlugin(TEXT("Talmer"));
	ASSERT_TRUE(Plugin.IsValid());
	// Built from the plugin's own folder, so the picture is found whatever the working directory
	// is.
	const FString Reference = Plugin->GetBaseDir() / TEXT("Tests/References/DropdownPopup.png");
	EXPECT_TRUE(FUITestHelpers::MatchesReference(Frame, Reference, 8, 0.01, Message)) << TCHAR_TO_UTF8(*Message);
}
