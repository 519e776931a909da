/*
 * Drives the main menu and the pause menu through the menu subsystem and checks what a player
 * would see, hear and be asked. A test usually edits the layout or the project settings first,
 * pushes a screen, lets its transition end, and then acts by key, by mouse or by a direct call.
 * Results are read back from the entry buttons, the top screen, a rooted event listener and a log
 * of interface sounds. The edited settings live in class default objects that every test in the
 * process shares, so values must be put back after use. The last tests compare a captured frame
 * with a stored picture.
 */
#include "Blueprint/WidgetTree.h"
#include "Components/TextBlock.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "Frontend/TalmerDialog.h"
#include "Frontend/TalmerEntryMenuTestTypes.h"
#include "Frontend/TalmerMainMenu.h"
#include "Frontend/TalmerMenuLayout.h"
#include "Frontend/TalmerPauseMenu.h"
#include "GameFramework/PlayerController.h"
#include "Internationalization/Internationalization.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Online/TalmerSessionSubsystem.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Save/TalmerSaveSubsystem.h"
#include "Save/TalmerSaveTestTypes.h"
#include "Settings/Rows/TalmerSettingsScreen.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "Support/TalmerTestStyle.h"
#include "Support/TalmerTextFit.h"
#include "TalmerProjectSettings.h"
#include "UITestHelpers.h"
#include "UObject/UObjectIterator.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerToast.h"
#include "Widgets/TalmerUIState.h"

#include <gtest/gtest.h>

namespace
{
	// FText has no operator==, so expectations compare the display string. That string follows the
	// current culture, and the English literals in these tests rely on English being active.
	FString Str(const FText& Text)
	{
		return Text.ToString();
	}

	// Only the id and the action are set and the other fields keep their defaults. With no label
	// given, the id is what the player reads: the entry "Ring" is described as "Ring:Ring", and
	// the confirmed "PhotoButton" entry has its id as the dialog title.
	FTalmerMenuEntry MakeEntry(const TCHAR* Id, ETalmerEntryAction Action)
	{
		FTalmerMenuEntry Entry;
		Entry.Id = FName(Id);
		Entry.Action = Action;
		return Entry;
	}
}

// A player in the gameplay level with no save, the built-in layout and sounds that can be heard.
class FTalmerEntryMenuScreenTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// A fatal assertion in the base set-up returns only from that function. Without this check
		// the lines below would go on to use a player and a menu subsystem that may not exist.
		if (HasFatalFailure())
		{
			return;
		}
		// The pointer test moves the mouse to fixed positions such as (1400, 500) and counts on
		// them being empty space, so the size must be known. The picture tests set a smaller one
		// themselves.
		FSlateApplication::Get().SetViewportSize(FVector2D(1920.f, 1080.f));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Error, TalmerTestSounds::MakeSound(TEXT("ErrorWave")));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Confirm, TalmerTestSounds::MakeSound(TEXT("ConfirmWave")));
		// Logs the kind of each sound in the order played, so a test can compare the exact
		// sequence. Clear the log just before the step to be measured, as Open() does after the
		// opening transition.
		TalmerUI::OnUISoundPlayed().AddLambda([this](ETalmerUISound Sound, USoundBase*)
											  { Heard.Add(Sound); });
		Menu()->SetPauseMenuEnabled(false);
		// GetMutableDefault hands out the one class default object, which outlives the test. The
		// original values are copied here, before anything is edited, and TearDown writes them
		// back.
		SavedMainLayout = GetMutableDefault<UTalmerMenuLayout>()->MainMenu;
		UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
		bSavedNewsBanner = Project->bNewsBanner;
		// The built-in lists, which a test may rewrite.
		SavedLayoutAsset = Project->MenuLayout;
		// With no layout asset named, the menus take their entries from the layout class's default
		// object, which is why assigning to its MainMenu list in a test changes the next menu
		// opened.
		Project->MenuLayout = nullptr;
		SavedVersion = Project->VersionText;
		TickFrames(2);
	}

	void TearDown() override
	{
		GetMutableDefault<UTalmerMenuLayout>()->MainMenu = SavedMainLayout;
		UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
		Project->bNewsBanner = bSavedNewsBanner;
		Project->MenuLayout = SavedLayoutAsset;
		Project->VersionText = SavedVersion;
		// Undoes the AddToRoot of Listen(). A listener left in the root set would never be garbage
		// collected.
		for (UObject* Listener : Listeners)
		{
			Listener->RemoveFromRoot();
		}
		FTalmerUITestBase::TearDown();
	}

	UTalmerMenuSubsystem* Menu() const { return UTalmerMenuSubsystem::GetForPlayerController(GetPlayerController()); }
	UTalmerSaveSubsystem* Saves() const { return UTalmerSaveSubsystem::Get(GetPlayerController()); }
	// Null when the top screen is something other than a dialog, so the same call finds a question
	// and proves that none was asked. It looks again each time, so a result must not be kept past
	// the dialog's closing.
	UTalmerDialog* Dialog() const { return Cast<UTalmerDialog>(Menu()->GetTopScreen()); }

	// Runs 0.6 seconds so that screen transitions and delayed reactions are over before the test
	// looks. The slowest reaction timed here, the report of a lost game, arrives within 0.4
	// seconds.
	void Settle()
	{
		TickSeconds(0.6);
	}

	// Dynamic delegates hold their objects weakly, so the listener is rooted to survive garbage
	// collection until TearDown. Continue is not bound here; the test that needs it adds that
	// handler itself.
	UTalmerEntryEventListener* Listen()
	{
		UTalmerEntryEventListener* Listener = NewObject<UTalmerEntryEventListener>();
		Listener->AddToRoot();
		Listeners.Add(Listener);
		Menu()->OnMenuEvent.AddDynamic(Listener, &UTalmerEntryEventListener::HandleEvent);
		Menu()->OnNewGame.AddDynamic(Listener, &UTalmerEntryEventListener::HandleNewGame);
		return Listener;
	}

	// Pushes a screen by class, waits for its transition and then clears the sound log, so that
	// only sounds made after opening count. The cast gives null if the pushed screen is missing or
	// of another class, so callers assert on the result before using it. A test that must look
	// during the first 0.6 seconds has to push the screen itself.
	template <typename T>
	T* Open()
	{
		T* Screen = Cast<T>(Menu()->PushScreen(T::StaticClass()));
		Settle();
		Heard.Reset();
		return Screen;
	}

	// What each entry's button shows: "Id:Label" when visible, "-" for no button, "Id:collapsed"
	// when collapsed, with " (disabled)" for a visible disabled one.
	static TArray<FString> Describe(const UTalmerEntryMenu* Screen)
	{
		TArray<FString> Result;
		// One line per entry in layout order, so positions match the layout: in the built-in main
		// menu index 0 is Continue and index 2 is Load Game.
		for (const FTalmerMenuEntry& Entry : Screen->GetEntries())
		{
			// The lookup is by id, so entries that share an id all describe the same button.
			const UTalmerButton* Button = Screen->GetEntryButton(Entry.Id);
			if (!Button)
			{
				Result.Add(TEXT("-"));
				continue;
			}
			FString Line = Entry.Id.ToString() + TEXT(":");
			Line += Button->GetVisibility() == ESlateVisibility::Collapsed ? FString(TEXT("collapsed")) : Button->Label.ToString();
			if (Button->GetVisibility() != ESlateVisibility::Collapsed && !Button->GetIsEnabled())
			{
				Line += TEXT(" (disabled)");
			}
			Result.Add(Line);
		}
		return Result;
	}

	FTalmerSaveSettingsGuard SettingsGuard;
	TArray<ETalmerUISound> Heard;
	TArray<UObject*> Listeners;
	TArray<FTalmerMenuEntry> SavedMainLayout;
	FString SavedVersion;
	TSoftObjectPtr<UTalmerMenuLayout> SavedLayoutAsset;
	bool bSavedNewsBanner = false;
};

TEST_F(FTalmerEntryMenuScreenTest, AFreshProjectsMainMenuOffersWhatItCanAndFocusesTheFirst)
{
	UTalmerMainMenu* Screen = Open<UTalmerMainMenu>();
	ASSERT_NE(Screen, nullptr);
	// No save yet, multiplayer off and no news: those entries fold away.
	EXPECT_EQ(Describe(Screen), TArray<FString>({TEXT("ContinueButton:collapsed"), TEXT("NewGameButton:New Game"), TEXT("LoadButton:collapsed"),
												 TEXT("MultiplayerButton:collapsed"), TEXT("NewsButton:collapsed"), TEXT("SettingsButton:Settings"),
												 TEXT("CreditsButton:Credits"), TEXT("QuitButton:Quit Game")}));
	// Continue comes first in the layout but is collapsed, so the focus passes over it to New
	// Game.
	EXPECT_EQ(Screen->GetDesiredFocusTarget(), Screen->GetEntryButton(TEXT("NewGameButton")));
	EXPECT_NE(FUITestHelpers::FindWidgetByName(TEXT("NewsBanner")), nullptr) << "the project shows the banner";

	// A save appears: Continue comes back and takes the focus when the menu shows again.
	ASSERT_TRUE(Saves()->SaveToSlot(GetPlayerController(), TEXT("")));
	// The save was made while the menu stood open. The menu is closed and pushed again because the
	// test is about what it offers when it is next shown.
	Menu()->CloseAllScreens();
	Settle();
	Screen = Open<UTalmerMainMenu>();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(Describe(Screen)[0], TEXT("ContinueButton:Continue"));
	EXPECT_EQ(Describe(Screen)[2], TEXT("LoadButton:Load Game"));
	EXPECT_EQ(Screen->GetDesiredFocusTarget(), Screen->GetEntryButton(TEXT("ContinueButton")));
}

// A player who points at an entry and then moves the mouse away still sees one highlighted entry,
// and the arrow keys go on from it rather than from where the keys left focus before.
TEST_F(FTalmerEntryMenuScreenTest, ThePointedEntryKeepsTheOneFocusTheKeysMoveFrom)
{
	GetMutableDefault<UTalmerProjectSettings>()->bNewsBanner = false;
	UTalmerMainMenu* Screen = Open<UTalmerMainMenu>();
	ASSERT_NE(Screen, nullptr);
	UTalmerButton* NewGame = Screen->GetEntryButton(TEXT("NewGameButton"));
	UTalmerButton* Settings = Screen->GetEntryButton(TEXT("SettingsButton"));
	UTalmerButton* Credits = Screen->GetEntryButton(TEXT("CreditsButton"));
	UTalmerButton* Quit = Screen->GetEntryButton(TEXT("QuitButton"));
	ASSERT_TRUE(NewGame && Settings && Credits && Quit);
	// Names the entries whose highlight is more than half on, in screen order. Comparing the whole
	// list catches two lit entries as well as none.
	const auto Lit = [&]()
	{
		TArray<FString> Names;
		for (const UTalmerButton* Button : {NewGame, Settings, Credits, Quit})
		{
			if (Button->GetHighlightAmount() > 0.5f)
			{
				Names.Add(Button->GetName());
			}
		}
		return Names;
	};
	// With no save, the visible entries are New Game, Settings, Credits and Quit. The focus starts
	// on New Game, so one press of Down reaches Settings.
	FUITestHelpers::TapKey(EKeys::Down);
	Settle();
	ASSERT_EQ(FUITestHelpers::GetFocusedWidget(), Settings);

	FVector2D Centre;
	ASSERT_TRUE(FUITestHelpers::GetWidgetCenter(Credits, Centre));
	// The first move stops 40 units below the centre and the second goes to it, so the pointer
	// arrives by a real movement rather than by a single jump.
	FUITestHelpers::MoveMouseTo(Centre + FVector2D(0.f, 40.f));
	FUITestHelpers::MoveMouseTo(Centre);
	Settle();
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Credits) << "pointing moves the focus";
	EXPECT_EQ(Lit(), TArray<FString>({Credits->GetName()}));

	// Off every entry, into the empty middle of the screen.
	FUITestHelpers::MoveMouseTo(FVector2D(1400.f, 500.f));
	FUITestHelpers::MoveMouseTo(FVector2D(1410.f, 510.f));
	Settle();
	EXPECT_EQ(Lit(), TArray<FString>({Credits->GetName()})) << "the entry last pointed at stays highlighted";

	// This press tells the two behaviours apart. From Settings, where the keys last left the
	// focus, Down would land on Credits; from Credits, the entry pointed at, it lands on Quit.
	FUITestHelpers::TapKey(EKeys::Down);
	Settle();
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Quit) << "the key moves on from the entry pointed at";
	EXPECT_EQ(Lit(), TArray<FString>({Quit->GetName()}));
}

// Resting on the Settings entry makes the settings screen ahead, once: the press that opens it
// shows that screen rather than building one in its own frame. Nothing is made in the frames of a
// transition.
TEST_F(FTalmerEntryMenuScreenTest, RestingOnTheSettingsEntryMakesItsScreenAheadForThePressToShow)
{
	GetMutableDefault<UTalmerProjectSettings>()->bNewsBanner = false;
	UTalmerMainMenu* Screen = Open<UTalmerMainMenu>();
	ASSERT_NE(Screen, nullptr);
	// Walks the live objects instead of the menu's screen stack, because a screen made ahead has
	// not been pushed yet and would not be found there. IsValid leaves out screens already marked
	// for destruction.
	const auto SettingsScreens = []()
	{
		TArray<UTalmerSettingsScreen*> Found;
		for (TObjectIterator<UTalmerSettingsScreen> It; It; ++It)
		{
			if (IsValid(*It))
			{
				Found.Add(*It);
			}
		}
		return Found;
	};
	EXPECT_EQ(SettingsScreens().Num(), 0) << "nothing is made before the player comes to the entry";
	// Down, Up, Down gives Settings the focus twice with New Game in between. A menu that made a
	// screen on every focus would show two below instead of one.
	for (const FKey& Key : {EKeys::Down, EKeys::Up, EKeys::Down})
	{
		FUITestHelpers::TapKey(Key);
		Settle();
	}
	ASSERT_EQ(FUITestHelpers::GetFocusedWidget(), Screen->GetEntryButton(TEXT("SettingsButton")));
	const TArray<UTalmerSettingsScreen*> Made = SettingsScreens();
	ASSERT_EQ(Made.Num(), 1) << "made once, however often the entry takes focus";
	FUITestHelpers::TapKey(EKeys::Enter);
	Settle();
	// Last() on an empty array is a failed check that would stop the whole run, so an empty stack
	// is caught as a test failure first.
	ASSERT_FALSE(Menu()->GetScreens().IsEmpty());
	// Compares pointers: the screen on top must be the very object made while the entry had focus,
	// not merely one of the same class.
	EXPECT_EQ(Menu()->GetScreens().Last(), Made[0]);
	EXPECT_EQ(SettingsScreens(), Made);
	// Focus comes back to the entry while the settings close: their frames have enough to do.
	FUITestHelpers::TapKey(EKeys::Escape);
	// Each frame is checked by itself, because a screen made during the closing and dropped again
	// would not show in a single look at the end.
	for (int32 Frame = 0; Frame < 40; ++Frame)
	{
		TickFrames(1);
		EXPECT_EQ(SettingsScreens(), Made) << "frame " << Frame;
	}
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Screen->GetEntryButton(TEXT("SettingsButton")));
}

TEST_F(FTalmerEntryMenuScreenTest, TheVersionLineAndTheBannerFollowTheProject)
{
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	Project->bNewsBanner = false;
	Project->VersionText = TEXT("");
	UTalmerMainMenu* Screen = Open<UTalmerMainMenu>();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(FUITestHelpers::FindWidgetByName(TEXT("NewsBanner")), nullptr);
	UTextBlock* Version = Cast<UTextBlock>(FUITestHelpers::FindWidgetByName(TEXT("VersionText")));
	ASSERT_NE(Version, nullptr);
	EXPECT_TRUE(Version->GetText().IsEmpty());
	// The menu is already open, so RefreshEntries is called to carry the new setting into its
	// version line. The menu adds the word itself: "1.4.2" is shown as "Version 1.4.2".
	Project->VersionText = TEXT("1.4.2");
	Screen->RefreshEntries();
	EXPECT_EQ(Str(Version->GetText()), TEXT("Version 1.4.2"));
}

TEST_F(FTalmerEntryMenuScreenTest, EntriesNamingAnotherWidgetOrARepeatedIdGetNoButton)
{
	// The list must be replaced before the menu opens. The first two ids collide with names the
	// menu's own widgets use, so they get no button. Of the three Ring entries only the first gets
	// one, and the last has a different action so that a click wrongly reaching it would show up
	// as a quit question.
	GetMutableDefault<UTalmerMenuLayout>()->MainMenu = {
		MakeEntry(TEXT("Content"), ETalmerEntryAction::Settings),
		MakeEntry(TEXT("TitleText"), ETalmerEntryAction::Credits),
		MakeEntry(TEXT("Ring"), ETalmerEntryAction::RunEvent),
		MakeEntry(TEXT("Ring"), ETalmerEntryAction::RunEvent),
		MakeEntry(TEXT("Ring"), ETalmerEntryAction::Quit),
	};
	UTalmerMainMenu* Screen = Open<UTalmerMainMenu>();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(Describe(Screen), TArray<FString>({TEXT("-"), TEXT("-"), TEXT("Ring:Ring"), TEXT("Ring:Ring"), TEXT("Ring:Ring")}))
		<< "GetEntryButton answers for the first Ring everywhere";
	// Had an entry's button taken over this name, the widget found would not be a text block and
	// the cast would give null.
	EXPECT_EQ(Cast<UTextBlock>(FUITestHelpers::FindWidgetByName(TEXT("TitleText"))) != nullptr, true) << "the title keeps its name";

	UTalmerEntryEventListener* Listener = Listen();
	FUITestHelpers::ClickWidget(Screen->GetEntryButton(TEXT("Ring")));
	Settle();
	EXPECT_EQ(Listener->Events.Num(), 1) << "one click runs one entry";
	EXPECT_EQ(Menu()->GetTopScreen(), Screen) << "the repeated quit entry did not ask";
}

TEST_F(FTalmerEntryMenuScreenTest, ALockedEntryShowsItsReasonAndAnswersAClickWithAToast)
{
	UTalmerMainMenu* Screen = Open<UTalmerMainMenu>();
	ASSERT_NE(Screen, nullptr);
	UTalmerButton* Credits = Screen->GetEntryButton(TEXT("CreditsButton"));
	ASSERT_NE(Credits, nullptr);

	struct FCase
	{
		const TCHAR* What;
		bool bLocked;
		const TCHAR* Reason;
		const TCHAR* Shown;
	};
	const FCase Cases[] = {
		{TEXT("a script's reason"), true, TEXT("Finish the story first"), TEXT("Finish the story first")},
		{TEXT("no reason anywhere"), true, TEXT(""), TEXT("Coming soon")},
		{TEXT("unlocked again"), false, TEXT(""), nullptr},
	};
	// The cases act on one button in turn and depend on their order: the last unlocks what the
	// earlier ones locked, and the click after the loop needs the entry left unlocked.
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.What));
		// The button is read straight after this call, with no tick and no reopening, so a lock
		// has to reach an open menu at once.
		Menu()->SetMenuEntryLocked(TEXT("CreditsButton"), Case.bLocked, FText::FromString(Case.Reason));
		EXPECT_EQ(Credits->IsLocked(), Case.bLocked);
		// A null Shown stands for no detail at all, and is turned into an empty string because
		// FString cannot be compared with null.
		EXPECT_EQ(Str(Credits->Detail), Case.Shown ? Case.Shown : TEXT(""));
		if (!Case.bLocked)
		{
			continue;
		}
		// Toasts of an earlier case may still be up, so the count is compared with the one just
		// before the click.
		const int32 ToastsBefore = Menu()->GetToastCount();
		Heard.Reset();
		FUITestHelpers::ClickWidget(Credits);
		EXPECT_EQ(Menu()->GetTopScreen(), Screen) << "a locked entry does not run";
		EXPECT_EQ(Heard, TArray<ETalmerUISound>({ETalmerUISound::Error}));
		ASSERT_EQ(Menu()->GetToastCount(), ToastsBefore + 1);
		const UTalmerToast* Toast = Menu()->GetToasts().Last();
		EXPECT_EQ(Str(Toast->TitleText->GetText()), TEXT("Credits"));
		EXPECT_EQ(Str(Toast->MessageText->GetText()), Case.Shown);
		// Error sounds are throttled. Without a pause the next case's click could come too soon
		// for its sound to be logged.
		Settle();
	}
	FUITestHelpers::ClickWidget(Credits);
	Settle();
	EXPECT_NE(Menu()->GetTopScreen(), Screen) << "unlocked, the credits open";
}

TEST_F(FTalmerEntryMenuScreenTest, QuitNewGameAndMainMenuAskWithTheirOwnWords)
{
	struct FCase
	{
		const TCHAR* What;
		bool bPause;
		ETalmerEntryAction Action;
		const TCHAR* Title;
		const TCHAR* Message;
		const TCHAR* Confirm;
		bool bDanger;
	};
	const FCase Cases[] = {
		{TEXT("quit from the main menu"), false, ETalmerEntryAction::Quit, TEXT("Quit the game?"), TEXT(""), TEXT("Quit Game"), true},
		{TEXT("quit from the pause menu"), true, ETalmerEntryAction::Quit, TEXT("Quit the game?"), TEXT("Any unsaved progress will be lost."), TEXT("Quit Game"), true},
		{TEXT("new game over a save"), false, ETalmerEntryAction::NewGame, TEXT("Start a new game?"), TEXT("Any unsaved progress will be lost."), TEXT("New Game"), false},
		{TEXT("back to the main menu"), true, ETalmerEntryAction::MainMenu, TEXT("Return to the main menu?"), TEXT("Any unsaved progress will be lost."), TEXT("Main Menu"),
		 false},
	};
	// New Game asks only when there is a save to lose. Without this one, the third case would
	// start a game instead of opening a dialog.
	ASSERT_TRUE(Saves()->SaveToSlot(GetPlayerController(), TEXT("")));
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.What));
		// Both branches of the conditional need a common type, so one is cast to the shared base
		// and the other converts by itself.
		UTalmerEntryMenu* Screen = Case.bPause ? static_cast<UTalmerEntryMenu*>(Open<UTalmerPauseMenu>()) : Open<UTalmerMainMenu>();
		ASSERT_NE(Screen, nullptr);
		Screen->RunAction(Case.Action);
		// The dialog is on top as soon as RunAction returns, so its words can be read without
		// ticking.
		UTalmerDialog* Question = Dialog();
		ASSERT_NE(Question, nullptr);
		EXPECT_EQ(Str(Question->GetTitle()), Case.Title);
		EXPECT_EQ(Str(Question->GetShownMessage()), Case.Message);
		ASSERT_EQ(Question->GetButtons().Num(), 2);
		// Of the two buttons, the one at index 1 carries out the action. Only the two quit cases
		// expect it to be marked as dangerous.
		EXPECT_EQ(Str(Question->GetButtons()[1].Label), Case.Confirm);
		EXPECT_EQ(Question->GetButtons()[1].bDanger, Case.bDanger);
		Question->Finish(TEXT("Cancel"));
		Settle();
		EXPECT_EQ(Menu()->GetTopScreen(), Screen) << "cancel leaves the menu as it was";
		// Each case starts with no menu open, so the next Open() does not stack its screen on this
		// one.
		Menu()->CloseAllScreens();
		Settle();
	}
}

TEST_F(FTalmerEntryMenuScreenTest, ANewGameWithoutASaveStartsAtOnceAndAQuitWithoutAnEntryStillAsks)
{
	GetMutableDefault<UTalmerMenuLayout>()->MainMenu = {MakeEntry(TEXT("NewGameButton"), ETalmerEntryAction::NewGame)};
	UTalmerMainMenu* Screen = Open<UTalmerMainMenu>();
	ASSERT_NE(Screen, nullptr);
	UTalmerEntryEventListener* Listener = Listen();
	// No save has been made, so the action goes through without a question: the event is heard
	// once and the loading has begun by the time the call returns.
	Screen->RunAction(ETalmerEntryAction::NewGame);
	EXPECT_EQ(Listener->NewGames, 1);
	EXPECT_TRUE(UTalmerLoadingSubsystem::Get(GetPlayerController())->IsLoading());
	// The layout holds no quit entry, so the question cannot borrow its words from one. It must
	// open all the same, even with a level loading.
	Screen->Quit();
	ASSERT_NE(Dialog(), nullptr);
	EXPECT_EQ(Str(Dialog()->GetTitle()), TEXT("Quit the game?"));
}

TEST_F(FTalmerEntryMenuScreenTest, ATravelTheLoadingWouldDropLeavesTheMenusStanding)
{
	FTalmerMenuEntry Arena = MakeEntry(TEXT("ArenaButton"), ETalmerEntryAction::OpenLevel);
	Arena.Level = FSoftObjectPath(TEXT("/Talmer/Examples/Maps/Talmer_Gameplay.Talmer_Gameplay"));
	GetMutableDefault<UTalmerMenuLayout>()->MainMenu = {Arena};
	// The pause menu is pushed first and stays on the stack beneath the main menu, so the test can
	// try to travel from both and then see whether both were left standing.
	UTalmerPauseMenu* Pause = Open<UTalmerPauseMenu>();
	UTalmerMainMenu* Screen = Open<UTalmerMainMenu>();
	ASSERT_NE(Pause, nullptr);
	ASSERT_NE(Screen, nullptr);
	UTalmerLoadingSubsystem* Loading = UTalmerLoadingSubsystem::Get(GetPlayerController());
	// Starts a load that holds the field. While it runs, another request to travel is dropped, and
	// the menus have to notice that instead of closing.
	Loading->OpenLevel(TEXT("/Talmer/Examples/Maps/Talmer_MainMenu"), TEXT(""));
	ASSERT_TRUE(Loading->IsLoading());
	Heard.Reset();

	Screen->RunEntry(Arena);
	EXPECT_EQ(Heard, TArray<ETalmerUISound>({ETalmerUISound::Error}));
	EXPECT_EQ(Menu()->GetTopScreen(), Screen);
	// The level being loaded is still the first one, so the entry's request to open the gameplay
	// map did not replace it.
	EXPECT_EQ(Loading->GetLoadingLevel(), TEXT("/Talmer/Examples/Maps/Talmer_MainMenu"));

	Pause->RunAction(ETalmerEntryAction::MainMenu);
	// Held weakly because time passes before the answer. If the dialog were destroyed meanwhile,
	// the check after the tick fails cleanly instead of reading a dead object.
	TWeakObjectPtr<UTalmerDialog> Question = Dialog();
	ASSERT_TRUE(Question.IsValid());
	// Past the throttle of the first error sound, well before the loading ends.
	TickSeconds(0.05);
	ASSERT_TRUE(Question.IsValid());
	ASSERT_TRUE(Loading->IsLoading());
	Heard.Reset();
	// The question could be asked during the load; it is the confirmed travel that is refused. The
	// error sound must therefore come from this answer, which is why the log was cleared just
	// before it.
	Question->Finish(TEXT("Confirm"));
	EXPECT_TRUE(Heard.Contains(ETalmerUISound::Error));
	EXPECT_TRUE(Menu()->IsPauseMenuOpen()) << "the confirmed main menu could not travel either";
}

TEST_F(FTalmerEntryMenuScreenTest, ConfirmedEventsWaitForTheAnswerWhileTheAfterHookDoesNot)
{
	FTalmerMenuEntry Event = MakeEntry(TEXT("PhotoButton"), ETalmerEntryAction::RunEvent);
	Event.bConfirm = true;
	GetMutableDefault<UTalmerMenuLayout>()->MainMenu = {Event};
	UTalmerMainMenu* Screen = Open<UTalmerMainMenu>();
	ASSERT_NE(Screen, nullptr);
	UTalmerEntryEventListener* Listener = Listen();
	// A reference, not a copy, so both expectations below read the listener's list as it is at
	// that moment: empty while the question is open, one event after the answer.
	const TArray<FName>& Events = Listener->Events;
	FUITestHelpers::ClickWidget(Screen->GetEntryButton(TEXT("PhotoButton")));
	ASSERT_NE(Dialog(), nullptr);
	EXPECT_EQ(Str(Dialog()->GetTitle()), TEXT("PhotoButton"));
	EXPECT_TRUE(Events.IsEmpty());
	Dialog()->Finish(TEXT("Confirm"));
	EXPECT_EQ(Events, TArray<FName>({FName(TEXT("PhotoButton"))}));
}

TEST_F(FTalmerEntryMenuScreenTest, ALostGameIsExplainedOnceByTheFirstMainMenuThatStays)
{
	UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(GetPlayerController());
	ASSERT_NE(Sessions, nullptr);

	// A menu gone within the delay says nothing, and the reason is spent all the same.
	Sessions->LoseSession(ETalmerSessionFailure::Kicked);
	// Pushed directly because Open() would wait 0.6 seconds, and this menu must be closed while
	// the report is still pending.
	UTalmerMainMenu* Early = Cast<UTalmerMainMenu>(Menu()->PushScreen(UTalmerMainMenu::StaticClass()));
	ASSERT_NE(Early, nullptr);
	TickSeconds(0.1);
	Menu()->CloseAllScreens();
	// Long enough for a report still waiting to appear. It would count as an open menu, so the
	// next check proves that none came.
	TickSeconds(0.6);
	EXPECT_FALSE(Menu()->IsMenuOpen());

	// The first reason was used up by the menu that closed early, so the session has to be lost
	// again for there to be anything to report.
	Sessions->LoseSession(ETalmerSessionFailure::Kicked);
	UTalmerMainMenu* Screen = Cast<UTalmerMainMenu>(Menu()->PushScreen(UTalmerMainMenu::StaticClass()));
	ASSERT_NE(Screen, nullptr);
	Heard.Reset();
	// The two ticks of 0.2 seconds bracket the delay: no dialog yet after the first, the dialog up
	// after the second.
	TickSeconds(0.2);
	EXPECT_EQ(Menu()->GetTopScreen(), Screen) << "the menu arrives first";
	TickSeconds(0.2);
	UTalmerDialog* Report = Dialog();
	ASSERT_NE(Report, nullptr);
	EXPECT_TRUE(Heard.Contains(ETalmerUISound::Error));
	EXPECT_EQ(Str(Report->GetTitle()), TEXT("Disconnected"));
	EXPECT_EQ(Str(Report->GetShownMessage()), Str(UTalmerSessionSubsystem::GetFailureText(ETalmerSessionFailure::Kicked)));
	ASSERT_EQ(Report->GetButtons().Num(), 1);
	EXPECT_EQ(Report->GetButtons()[0].Id, FName(TEXT("OK")));
	EXPECT_EQ(Str(Report->GetButtons()[0].Label), TEXT("Confirm"));
	// Buttons are answered by id, not by the words on them: this one reads "Confirm" but its id is
	// "OK".
	Report->Finish(TEXT("OK"));
	Menu()->CloseAllScreens();
	Settle();

	// No new loss comes before this menu, so a dialog here would mean that the old reason had been
	// kept.
	ASSERT_NE(Open<UTalmerMainMenu>(), nullptr);
	TickSeconds(0.6);
	EXPECT_EQ(Dialog(), nullptr) << "told once";
}

// Every arrangement sets the title over a moving scene or a picture, so it keeps its shadow in all.
TEST_F(FTalmerEntryMenuScreenTest, ABottomBarPutsTheEntriesSideBySideAndEveryLayoutShadowsTheTitle)
{
	UTalmerStyleLook* Style = TalmerTestStyle::EditableLook(TalmerUI::GetBaseStyle());
	const ETalmerMainMenuLayout Saved = Style->MainMenuLayout;
	struct FCase
	{
		ETalmerMainMenuLayout Layout;
		bool bHorizontal;
		ETalmerButtonStyle Look;
		float MinWidth;
	};
	// Only the bottom bar changes the navigation hint to horizontal, and with it the entries
	// change from the menu look to standard buttons at least 150 wide.
	const FCase Cases[] = {
		{ETalmerMainMenuLayout::LeftColumn, false, ETalmerButtonStyle::Menu, 0.f},
		{ETalmerMainMenuLayout::Centered, false, ETalmerButtonStyle::Menu, 0.f},
		{ETalmerMainMenuLayout::BottomBar, true, ETalmerButtonStyle::Standard, 150.f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(static_cast<int32>(Case.Layout));
		// Set while no menu is open, so the next Open() has to pick up the new arrangement, even
		// after a menu with another one has just closed.
		Style->MainMenuLayout = Case.Layout;
		UTalmerMainMenu* Screen = Open<UTalmerMainMenu>();
		ASSERT_NE(Screen, nullptr);
		TArray<FTalmerHint> Hints;
		Screen->GetHints(Hints);
		ASSERT_EQ(Hints.Num(), 2);
		EXPECT_EQ(Hints[0].Action, ETalmerMenuAction::Navigate);
		EXPECT_EQ(Hints[0].bHorizontal, Case.bHorizontal);
		const UTalmerButton* Button = Screen->GetEntryButton(TEXT("SettingsButton"));
		ASSERT_NE(Button, nullptr);
		EXPECT_EQ(Button->ButtonStyle, Case.Look);
		EXPECT_EQ(Button->MinWidth, Case.MinWidth);
		// Looked up in this screen's own widget tree rather than by name across all widgets, so
		// the title checked belongs to the menu just opened.
		const UTextBlock* Title = Screen->WidgetTree ? Cast<UTextBlock>(Screen->WidgetTree->FindWidget(TEXT("TitleText"))) : nullptr;
		ASSERT_NE(Title, nullptr);
		EXPECT_EQ(Title->ShadowOffset, FVector2D(0.f, 2.f));
		EXPECT_EQ(Title->ShadowColorAndOpacity, FLinearColor(0.f, 0.f, 0.f, 0.45f));
		Menu()->CloseAllScreens();
		Settle();
	}
	Style->MainMenuLayout = Saved;
}

TEST_F(FTalmerEntryMenuScreenTest, BackOnTheMainMenuAsksToQuitOnlyWhenQuitIsOffered)
{
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	// The fixture does not keep this setting, so the test saves it and puts it back itself.
	const bool bSavedShowQuit = Project->bShowQuit;
	for (const bool bShowQuit : {true, false})
	{
		SCOPED_TRACE(bShowQuit);
		Project->bShowQuit = bShowQuit;
		UTalmerMainMenu* Screen = Open<UTalmerMainMenu>();
		ASSERT_NE(Screen, nullptr);
		// The result tells whether the menu took the action. With Quit hidden, Back must be left
		// unhandled as well as open no dialog.
		EXPECT_EQ(Screen->TriggerAction(ETalmerMenuAction::Back), bShowQuit);
		EXPECT_EQ(Dialog() != nullptr, bShowQuit);
		Menu()->CloseAllScreens();
		Settle();
	}
	Project->bShowQuit = bSavedShowQuit;
}

TEST_F(FTalmerEntryMenuScreenTest, AVetoStopsAnEntryAndTheAfterHookHearsOfQuestionsAtOnce)
{
	UTalmerHookedMainMenu* Screen = Open<UTalmerHookedMainMenu>();
	ASSERT_NE(Screen, nullptr);
	// The vetoed run comes first, while the record of the after hook is still empty, so the check
	// can show that a refused entry neither opens the question nor reaches that hook.
	Screen->bVeto = true;
	Screen->RunAction(ETalmerEntryAction::Quit);
	EXPECT_EQ(Menu()->GetTopScreen(), Screen);
	EXPECT_TRUE(Screen->After.IsEmpty());

	Screen->bVeto = false;
	Screen->RunAction(ETalmerEntryAction::Quit);
	ASSERT_NE(Dialog(), nullptr);
	EXPECT_EQ(Screen->After, TArray<ETalmerEntryAction>({ETalmerEntryAction::Quit})) << "before the player answers";
}

TEST_F(FTalmerEntryMenuScreenTest, ContinueLoadsTheNewestSave)
{
	// Two numbered saves, two seconds apart.
	for (int32 Index = 0; Index < 2; ++Index)
	{
		ASSERT_TRUE(Saves()->SaveToSlot(GetPlayerController(), TEXT("")));
		// Keeps the two timestamps apart, since two saves made at the same moment would leave no
		// newest one to continue from.
		TickSeconds(2.0);
	}
	UTalmerEntryEventListener* Listener = Listen();
	Menu()->OnContinue.AddDynamic(Listener, &UTalmerEntryEventListener::HandleContinue);
	UTalmerMainMenu* Screen = Open<UTalmerMainMenu>();
	ASSERT_NE(Screen, nullptr);
	const TArray<FTalmerSaveSlot> Slots = Saves()->ListSaves(GetPlayerController());
	ASSERT_EQ(Slots.Num(), 2);
	// Establishes that the list runs from newest to oldest and without a tie, which is what lets
	// Slots[0] stand for the newest save below.
	ASSERT_GT(Slots[0].Timestamp, Slots[1].Timestamp);
	Screen->Continue();
	EXPECT_EQ(Listener->Continued, TArray<FString>({Slots[0].SlotId}));
}

// The same player in a listen-server game: the world keeps running behind the pause menu.
class FTalmerNetworkedPauseMenuTest : public FTalmerEntryMenuScreenTest
{
};

TEST_F(FTalmerNetworkedPauseMenuTest, APauseMenuOnAListenServerOffersNoSavesAndSaysTheGameGoesOn)
{
	// With a save present, Load Game shows in the standalone case. Its absence on the listen
	// server is then due to the net mode and not to having nothing to load.
	ASSERT_TRUE(Saves()->SaveToSlot(GetPlayerController(), TEXT("")));
	struct FCase
	{
		ENetMode Mode;
		TArray<FString> Shown;
		ESlateVisibility Note;
	};
	// The two lists differ only in Save and Load, which collapse on the listen server. The note
	// does the opposite: HitTestInvisible means it is drawn but takes no mouse input.
	const FCase Cases[] = {
		{NM_Standalone,
		 {TEXT("ResumeButton:Resume"), TEXT("SettingsButton:Settings"), TEXT("ControlsButton:Controls"), TEXT("SaveButton:Save Game"), TEXT("LoadButton:Load Game"),
		  TEXT("MainMenuButton:Main Menu"), TEXT("QuitButton:Quit Game")},
		 ESlateVisibility::Collapsed},
		{NM_ListenServer,
		 {TEXT("ResumeButton:Resume"), TEXT("SettingsButton:Settings"), TEXT("ControlsButton:Controls"), TEXT("SaveButton:collapsed"), TEXT("LoadButton:collapsed"),
		  TEXT("MainMenuButton:Main Menu"), TEXT("QuitButton:Quit Game")},
		 ESlateVisibility::HitTestInvisible},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(static_cast<int32>(Case.Mode));
		// The mode is set before the menu opens, because the entries and the note are checked as
		// they stand on opening.
		Game().SetNetMode(Case.Mode);
		UTalmerPauseMenu* Screen = Open<UTalmerPauseMenu>();
		ASSERT_NE(Screen, nullptr);
		EXPECT_EQ(Describe(Screen), Case.Shown);
		UWidget* Note = FUITestHelpers::FindWidgetByName(TEXT("NoteText"));
		ASSERT_NE(Note, nullptr);
		EXPECT_EQ(Note->GetVisibility(), Case.Note);
		TArray<FTalmerHint> Hints;
		Screen->GetHints(Hints);
		ASSERT_EQ(Hints.Num(), 3);
		EXPECT_EQ(Hints[2].Action, ETalmerMenuAction::Back);
		EXPECT_EQ(Str(Hints[2].Label), TEXT("Resume"));
		EXPECT_EQ(Screen->GetDesiredFocusTarget(), Screen->GetEntryButton(TEXT("ResumeButton")));
		// Closes the menu as well as testing Back, so the next case opens a pause menu of its own
		// under the new net mode.
		Screen->TriggerAction(ETalmerMenuAction::Back);
		Settle();
		EXPECT_FALSE(Menu()->IsPauseMenuOpen()) << "back resumes";
	}
	Game().SetNetMode(NM_Standalone);
}

// Each entry's label is fitted to the language shown: in English every pause entry stands at full
// size, though "Save Game" is wider than its room in French. A change of language while the menu
// is open, or while it waits in the pool, fits each label again.
TEST_F(FTalmerEntryMenuScreenTest, EntryLabelsFitTheLanguageShownAndFollowItsChanges)
{
	// Reads the pooling setting when it is constructed, so it must be declared before the line
	// that changes it. The destructor also runs when a failed assertion leaves the test early, so
	// neither French nor the forced pooling reaches later tests.
	struct FRestore
	{
		bool bPoolScreens = GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens;
		~FRestore()
		{
			FInternationalization::Get().SetCurrentCulture(TEXT("en"));
			GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = bPoolScreens;
		}
	} Restore;
	GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = true;
	const float Full = TalmerUI::GetFont(ETalmerFont::MenuButton).Size;
	// The entries set smaller than the full size, after complaining of any label that runs out of
	// its entry.
	const auto Smaller = [this, Full](const UTalmerEntryMenu* Screen)
	{
		TArray<FString> Result;
		for (const FTalmerMenuEntry& Entry : Screen->GetEntries())
		{
			const UTalmerButton* Button = Screen->GetEntryButton(Entry.Id);
			const UTextBlock* LabelText = Button ? Button->WidgetTree->FindWidget<UTextBlock>(TEXT("LabelText")) : nullptr;
			if (!LabelText || Button->GetVisibility() == ESlateVisibility::Collapsed)
			{
				continue;
			}
			EXPECT_EQ(TalmerTextFit::DescribeMisfit(LabelText), FString());
			if (LabelText->GetFont().Size < Full)
			{
				Result.Add(Entry.Id.ToString());
			}
		}
		return Result;
	};
	// Brings the Load Game entry into the menu, so its label is fitted and checked along with the
	// others.
	ASSERT_TRUE(Saves()->SaveToSlot(GetPlayerController(), TEXT("")));
	UTalmerPauseMenu* Screen = Open<UTalmerPauseMenu>();
	ASSERT_NE(Screen, nullptr);
	const TArray<FString> None;
	const TArray<FString> French = {TEXT("SaveButton")};
	EXPECT_EQ(Smaller(Screen), None);

	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("fr")));
	Settle();
	EXPECT_EQ(Smaller(Screen), French) << "under the open menu";
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en")));
	Settle();
	EXPECT_EQ(Smaller(Screen), None) << "under the open menu";

	// Back closes the pause menu and leaves it in the pool, so the change to French below happens
	// while the screen is hidden.
	Screen->TriggerAction(ETalmerMenuAction::Back);
	Settle();
	ASSERT_FALSE(Menu()->IsPauseMenuOpen());
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("fr")));
	// Getting the same object back matters: a newly built screen would fit its labels to French
	// anyway and prove nothing about one that missed the change while hidden.
	ASSERT_EQ(Open<UTalmerPauseMenu>(), Screen) << "shown again from the pool";
	EXPECT_EQ(Smaller(Screen), French) << "shown again";
}

TEST_F(FTalmerEntryMenuScreenTest, TheMainMenuLooksAsItsReference)
{
	// The reference picture belongs to this viewport size, so the two must be changed together.
	FSlateApplication::Get().SetViewportSize(FVector2D(960.f, 540.f));
	GetMutableDefault<UTalmerProjectSettings>()->bNewsBanner = false;
	ASSERT_NE(Open<UTalmerMainMenu>(), nullptr);
	// With the 0.6 seconds inside Open() the menu has been up for 1.6 seconds at the capture, so
	// its entrance is over and the picture does not depend on a frame in the middle of it.
	TickSeconds(1.0);
	FSlateFrameBuffer Frame;
	ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
	FString Message;
	EXPECT_TRUE(FUITestHelpers::MatchesReference(Frame, FString(TEXT(TALMER_TEST_REFERENCE_DIR)) + TEXT("/MainMenu.png"), 8, 0.005, Message)) << TCHAR_TO_UTF8(*Message);
}

// The banner takes its corner of the main menu without covering the entries or the hints.
TEST_F(FTalmerEntryMenuScreenTest, TheMainMenuWithItsNewsBannerLooksAsItsReference)
{
	FSlateApplication::Get().SetViewportSize(FVector2D(960.f, 540.f));
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	// These two settings are outside what the fixture keeps, so the test copies them here and
	// restores them at its end.
	const TArray<FTalmerNewsItem> SavedNews = Project->News;
	const FString SavedUrl = Project->NewsUrl;
	Project->bNewsBanner = true;
	Project->NewsUrl.Reset();
	// The capture comes about 1.6 seconds after the menu is pushed, well short of 7, so the banner
	// still shows its first item and the picture stays the same from run to run.
	Project->NewsRotateSeconds = 7.f;
	// The missing middle picture gives the list an item without an image between two that have
	// one.
	const TCHAR* const Pictures[] = {TEXT("/Talmer/Examples/News/T_News_Season.T_News_Season"), nullptr, TEXT("/Talmer/Examples/News/T_News_Patch.T_News_Patch")};
	Project->News.Reset();
	for (int32 Index = 0; Index < 3; ++Index)
	{
		// The reference points into the array's storage and would dangle once the array grows, so
		// it is used only within this pass.
		FTalmerNewsItem& Item = Project->News.AddDefaulted_GetRef();
		Item.Tag = FText::FromString(Index == 1 ? TEXT("EVENT") : TEXT("UPDATE"));
		Item.Title = FText::FromString(FString::Printf(TEXT("Season %d brings two new harbours"), Index + 1));
		if (Pictures[Index])
		{
			Item.Image = TSoftObjectPtr<UTexture2D>(FSoftObjectPath(Pictures[Index]));
		}
	}
	ASSERT_NE(Open<UTalmerMainMenu>(), nullptr);
	TickSeconds(1.0);

	// Gives the widget's box in absolute coordinates. Cached geometry is filled in by layout, so
	// this is meaningful only after the menu has been ticked. A widget that is not found gives a
	// box of no area.
	const auto RectOf = [](FName Name)
	{
		const UWidget* Widget = FUITestHelpers::FindWidgetByName(Name);
		const FGeometry Geometry = Widget ? Widget->GetCachedGeometry() : FGeometry();
		return FBox2D(Geometry.GetAbsolutePosition(), Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize());
	};
	const FBox2D Banner = RectOf(TEXT("NewsBanner"));
	// Catches a banner that is missing or has no size, which would otherwise pass the overlap
	// checks below without proving anything.
	ASSERT_GT(Banner.GetArea(), 0.f);
	EXPECT_TRUE(FBox2D(FVector2D(0.f, 0.f), FVector2D(960.f, 540.f)).IsInside(Banner)) << "the banner is whole on the screen";
	EXPECT_FALSE(Banner.Intersect(RectOf(TEXT("ButtonList")))) << "the entries stay clear";
	EXPECT_FALSE(Banner.Intersect(RectOf(TEXT("HintBar")))) << "the hints stay clear";

	FSlateFrameBuffer Frame;
	ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
	FString Message;
	EXPECT_TRUE(FUITestHelpers::MatchesReference(Frame, FString(TEXT(TALMER_TEST_REFERENCE_DIR)) + TEXT("/MainMenuNewsBanner.png"), 8, 0.005, Message))
		<< TCHAR_TO_UTF8(*Message);
	Project->News = SavedNews;
	Project->NewsUrl = SavedUrl;
}

TEST_F(FTalmerEntryMenuScreenTest, ThePauseMenuOverTheGameplayLevelLooksAsItsReference)
{
	// Size and waiting time match the other picture tests. No save is written here, so the
	// reference has to show the pause menu as it stands without one.
	FSlateApplication::Get().SetViewportSize(FVector2D(960.f, 540.f));
	ASSERT_NE(Open<UTalmerPauseMenu>(), nullptr);
	TickSeconds(1.0);
	FSlateFrameBuffer Frame;
	ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
	FString Message;
	EXPECT_TRUE(FUITestHelpers::MatchesReference(Frame, FString(TEXT(TALMER_TEST_REFERENCE_DIR)) + TEXT("/PauseMenu.png"), 8, 0.005, Message)) << TCHAR_TO_UTF8(*Message);
}
