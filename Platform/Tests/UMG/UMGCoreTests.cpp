/*
 * Runs user widgets inside a real game and checks what players would see: life cycle, ticking,
 * stacking, focus, keys, navigation, screenshots, fonts, garbage collection and map changes. A
 * fixture starts the game in a tiny map, and a case then makes recorder widgets, puts them on the
 * screen, advances frames with TickFrames and reads the results. Those come from counters on the
 * recorders, from the text log that the recorders share, or from pixels of a captured frame. The
 * order of show, tick, check matters, because a widget added to the viewport is expected to be
 * built and ticked by the next frame. Derived fixtures change the number of players or add a
 * screenshot listener.
 */
#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Engine/Engine.h"
#include "Engine/Font.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Fonts/FontMeasure.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "HAL/FileManager.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/Paths.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Rendering/SlateRenderer.h"
#include "UITestHelpers.h"
#include "UMGCoreTestWidgets.h"
#include "UnrealClient.h"
#include "Widgets/SViewport.h"

#include <cmath>

namespace
{
	// The map is a project file in text form. It names no default pawn class and has a single
	// player start, so the cases depend on little besides their own widgets.
	const TCHAR* const UITestMap = TEXT(
		"[GameMode]\n"
		"Class=/Script/Engine.GameModeBase\n"
		"DefaultPawnClass=None\n"
		"[Actor Start]\n"
		"Class=/Script/Engine.PlayerStart\n"
		"Location=(X=0,Y=0,Z=100)\n");

	// A game with its players in a map and the UI running on a small viewport.
	class FUMGCoreTest : public FTalmerUITestBase
	{
	protected:
		// Virtual so that a derived fixture changes one number and both the game's local players
		// and the controller check in SetUp follow it.
		virtual int32 GetNumPlayers() const { return 1; }

		// A file under Content is addressed as /Game without its extension, so this path and the
		// map name in ConfigureGame have to change together.
		void ConfigureOptions(FTestEngineOptions& Options) override { Options.ProjectFiles.Add(TEXT("Content/Maps/UITest.umap"), UITestMap); }
		void ConfigureGame(FGameTestOptions& Options) override
		{
			Options.Map = TEXT("/Game/Maps/UITest");
			Options.NumLocalPlayers = GetNumPlayers();
		}
		// Brings the game up first, then fixes the viewport and clears the log, so that each case
		// starts from the same screen and an empty record.
		void SetUp() override
		{
			FTalmerUITestBase::SetUp();
			// A fatal assertion in the base SetUp returns only from that function. Without this
			// check the steps below would go on with a game that failed to start.
			ASSERT_FALSE(HasFatalFailure());
			ASSERT_TRUE(FSlateApplication::IsInitialized());
			ASSERT_NE(UGameViewportClient::Get(), nullptr);
			// This size puts the screen centre at (160, 90), the pixel which several cases capture
			// or hit-test.
			FSlateApplication::Get().SetViewportSize(FVector2D(320.f, 180.f));
			// The cases place and read widgets by pixel.
			FUITestHelpers::LayOutOneUnitPerPixel();
			// The log is reached through static calls and outlives a case. Names such as Outer are
			// used again and again, so old entries would upset the order and alternation checks.
			FUMGTestLog::Reset();
			for (int32 Index = 0; Index < GetNumPlayers(); ++Index)
			{
				ASSERT_NE(GetPlayerController(Index), nullptr);
			}
		}

		// Creates a widget owned by the given player's controller. The object name matters beyond
		// lookup, since the log checks search for entries like "Construct Outer". The result is
		// passed on unchecked, so cases that need it assert on it.
		template <typename T>
		T* Make(const TCHAR* Name, int32 Player = 0)
		{
			return CreateWidget<T>(GetPlayerController(Player), T::StaticClass(), FName(Name));
		}

		// A recorder whose whole tree is one box of the colour.
		UUMGTestRecorder* MakeBoxWidget(const TCHAR* Name, const FLinearColor& Color, int32 Player = 0)
		{
			// The box is made by the widget's own tree and set as root before the widget is shown,
			// so the first build already contains it. A hit test on such a widget finds the box,
			// and the box's owning user widget is the recorder.
			UUMGTestRecorder* Widget = Make<UUMGTestRecorder>(Name, Player);
			UUMGTestColorBox* Box = Widget->WidgetTree->ConstructWidget<UUMGTestColorBox>(UUMGTestColorBox::StaticClass(), FName(TEXT("Box")));
			Box->Color = Color;
			Widget->WidgetTree->RootWidget = Box;
			return Widget;
		}
	};

	class FUMGSplitScreenTest : public FUMGCoreTest
	{
	protected:
		// The viewport of 180 rows is then shared, 90 rows for each player.
		int32 GetNumPlayers() const override { return 2; }
	};

	// Construct and destruct entries of one widget in the log alternate, starting with construct.
	void ExpectAlternatingLifeCycle(const FString& Name)
	{
		// One flag follows the widget through the log. Construct, Destruct, Construct passes, and
		// the sequence may end on the screen; Construct, Construct fails at the second entry. A
		// log with no entry for the name passes too, so callers check the counters as well.
		bool bOnScreen = false;
		for (const FString& Entry : FUMGTestLog::Get())
		{
			// The whole entry is compared, so the entries of other widgets and tick entries are
			// passed over.
			if (Entry == TEXT("Construct ") + Name)
			{
				EXPECT_FALSE(bOnScreen) << "constructed twice in a row: " << TCHAR_TO_UTF8(*Name);
				// Set even after a failure, so that one slip is reported once and the entries
				// after it are judged afresh.
				bOnScreen = true;
			}
			else if (Entry == TEXT("Destruct ") + Name)
			{
				EXPECT_TRUE(bOnScreen) << "destructed without construct: " << TCHAR_TO_UTF8(*Name);
				bOnScreen = false;
			}
		}
	}
}

// Follows an outer widget and the one nested in it through every way on and off the screen. Inner
// ends one construct and one destruct ahead of Outer, 3 against 2, because it also leaves its
// panel once on its own.
TEST_F(FUMGCoreTest, ConstructAndDestructPairWithEnteringAndLeavingTheScreen)
{
	UUMGTestNestingRecorder* Outer = Make<UUMGTestNestingRecorder>(TEXT("Outer"));
	ASSERT_NE(Outer, nullptr);
	UUMGTestRecorder* Inner = Outer->Inner;
	ASSERT_NE(Inner, nullptr);
	EXPECT_EQ(Outer->Constructed, 0) << "not on the screen yet";

	Outer->AddToViewport(0);
	TickFrames(1);
	EXPECT_TRUE(Outer->IsInViewport());
	EXPECT_EQ(Outer->Constructed, 1);
	EXPECT_EQ(Inner->Constructed, 1);
	// Children are built, and so constructed, before their parents.
	EXPECT_LT(FUMGTestLog::IndexOf(TEXT("Construct Inner")), FUMGTestLog::IndexOf(TEXT("Construct Outer")));

	Outer->RemoveFromParent();
	// No frame runs between the removal and these checks: leaving the screen destructs the widget
	// and its nested one within the call.
	EXPECT_FALSE(Outer->IsInViewport());
	EXPECT_EQ(Outer->Destructed, 1);
	EXPECT_EQ(Inner->Destructed, 1);

	Outer->AddToViewport(0);
	TickFrames(1);
	EXPECT_EQ(Outer->Constructed, 2);
	EXPECT_EQ(Inner->Constructed, 2);

	// A nested widget leaving its panel and coming back while its owner stays on the screen.
	Inner->RemoveFromParent();
	EXPECT_EQ(Inner->Destructed, 2);
	EXPECT_EQ(Outer->Destructed, 1);
	Outer->Root->AddChild(Inner);
	// Again without a tick. A panel that is on the screen constructs a child as it is added, while
	// its owner's count stays at 2.
	EXPECT_EQ(Inner->Constructed, 3);

	// Adding twice is refused and changes nothing.
	Outer->AddToViewport(5);
	EXPECT_EQ(Outer->Constructed, 2);
	// The refused call must not leave a second entry for the same widget in the viewport's list.
	EXPECT_EQ(UGameViewportClient::Get()->GetUserWidgets().Num(), 1);

	// The second removal finds the widget already off the screen and must not destruct it again,
	// so the count goes from 1 to 2 and not to 3.
	Outer->RemoveFromParent();
	Outer->RemoveFromParent();
	EXPECT_EQ(Outer->Destructed, 2);
	EXPECT_EQ(Inner->Destructed, 3);
	ExpectAlternatingLifeCycle(TEXT("Outer"));
	ExpectAlternatingLifeCycle(TEXT("Inner"));
}

// Separates the one-time hook from the repeated one: three rounds on the screen give three
// constructs, but still a single initialisation for the widget and for its nested widget.
TEST_F(FUMGCoreTest, NativeOnInitializedRunsOncePerObject)
{
	UUMGTestNestingRecorder* Outer = Make<UUMGTestNestingRecorder>(TEXT("Outer"));
	ASSERT_NE(Outer, nullptr);
	EXPECT_EQ(Outer->Initialized, 1) << "CreateWidget initialises";
	for (int32 Round = 0; Round < 3; ++Round)
	{
		Outer->AddToViewport();
		TickFrames(1);
		Outer->RemoveFromParent();
	}
	// Calling it by hand reports success although the work was done long ago, and the counter
	// below shows that the hook did not run a second time.
	EXPECT_TRUE(Outer->Initialize());
	EXPECT_EQ(Outer->Initialized, 1);
	EXPECT_EQ(Outer->Inner->Initialized, 1);
	EXPECT_EQ(Outer->Constructed, 3);
}

// A widget taken off the screen keeps its Slate tree and comes back without a new build,
// constructing in the order a build would; focus inside it ends as it leaves, so no key reaches
// a widget that is off the screen.
TEST_F(FUMGCoreTest, AWidgetShownAgainKeepsItsSlateTreeButNotItsFocus)
{
	APlayerController* Player = GetPlayerController(0);
	UUMGTestNestingRecorder* Outer = Make<UUMGTestNestingRecorder>(TEXT("Outer"));
	ASSERT_NE(Outer, nullptr);
	UUMGTestRecorder* Inner = Outer->Inner;
	ASSERT_NE(Inner, nullptr);
	Inner->bIsFocusable = true;
	// The recorder notes each key it receives in KeysDown; this list decides which of them it
	// reports as handled.
	Inner->HandledKeys.Add(EKeys::E);
	Outer->AddToViewport();
	TickFrames(1);
	// Strong references keep both Slate widgets alive for the whole case. A rebuilt widget
	// therefore cannot land at a freed address and pass for the old one in the comparisons below.
	const TSharedPtr<SWidget> OuterSlate = Outer->GetCachedWidget();
	const TSharedPtr<SWidget> InnerSlate = Inner->GetCachedWidget();
	ASSERT_TRUE(OuterSlate && InnerSlate);
	Inner->SetUserFocus(Player);
	ASSERT_TRUE(Inner->HasUserFocus(Player));

	Outer->RemoveFromParent();
	EXPECT_EQ(Outer->GetCachedWidget(), OuterSlate);
	EXPECT_FALSE(Inner->HasAnyUserFocus());
	// Sent before any frame runs, so focus has to end within RemoveFromParent and not at some
	// later tick.
	FUITestHelpers::TapKey(EKeys::E, 0);
	EXPECT_EQ(Inner->KeysDown.Num(), 0) << "a key while it is off the screen";
	TickFrames(1);
	// The single tick dates from the first showing; the frame just run added none.
	EXPECT_EQ(Inner->Ticks, 1) << "off the screen it does not tick";

	// Clears the entries of the first showing, so that the order check below speaks of the second
	// one only.
	FUMGTestLog::Reset();
	Outer->AddToViewport();
	TickFrames(1);
	EXPECT_EQ(Outer->GetCachedWidget(), OuterSlate);
	EXPECT_EQ(Inner->GetCachedWidget(), InnerSlate);
	EXPECT_EQ(Outer->Constructed, 2);
	EXPECT_EQ(Inner->Constructed, 2);
	EXPECT_LT(FUMGTestLog::IndexOf(TEXT("Construct Inner")), FUMGTestLog::IndexOf(TEXT("Construct Outer")));
	EXPECT_EQ(Inner->Ticks, 2);
	Inner->SetUserFocus(Player);
	FUITestHelpers::TapKey(EKeys::E, 0);
	EXPECT_EQ(Inner->KeysDown.Num(), 1) << "focused again, it takes keys again";

	Outer->RemoveFromParent();
	EXPECT_EQ(Outer->Destructed, 2);
	EXPECT_EQ(Inner->Destructed, 2);
}

// Showing a widget again and taking it off again construct and destruct the nested widgets its
// tree holds then, however deep, also where the tree changed while it was off the screen: one that
// left is not constructed, one that joined is destructed with the rest.
TEST_F(FUMGCoreTest, AWidgetShownAgainConstructsTheNestedWidgetsItsTreeHoldsThen)
{
	UUMGTestNestingRecorder* Outer = Make<UUMGTestNestingRecorder>(TEXT("Outer"));
	ASSERT_NE(Outer, nullptr);
	UUMGTestNestingRecorder* Middle = Outer->WidgetTree->ConstructWidget<UUMGTestNestingRecorder>(UUMGTestNestingRecorder::StaticClass(), FName(TEXT("Middle")));
	ASSERT_NE(Middle, nullptr);
	Outer->Root->AddChild(Middle);
	UUMGTestRecorder* Deep = Middle->Inner;
	// Each round shows and removes the whole tree once, so the counts of the widget two levels
	// down equal the round number.
	for (int32 Round = 1; Round <= 2; ++Round)
	{
		Outer->AddToViewport();
		TickFrames(1);
		Outer->RemoveFromParent();
		EXPECT_EQ(Deep->Constructed, Round);
		EXPECT_EQ(Deep->Destructed, Round);
		EXPECT_EQ(Outer->Inner->Destructed, Round);
	}

	UUMGTestRecorder* Left = Outer->Inner;
	// The widget is off the screen and has been destructed twice by now. Leaving the panel adds no
	// destruct, which is why its count is still 2 at the end.
	Left->RemoveFromParent();
	UUMGTestRecorder* Joined = Middle->WidgetTree->ConstructWidget<UUMGTestRecorder>(UUMGTestRecorder::StaticClass(), FName(TEXT("Joined")));
	ASSERT_NE(Joined, nullptr);
	Middle->Root->AddChild(Joined);
	// Whether joining a tree that is off the screen constructs at once is left open. A count of 0
	// here must become 1 after the showing and a count of 1 must stay 1, so a second construct in
	// a row fails.
	const int32 JoinedConstructed = Joined->Constructed;

	Outer->AddToViewport();
	TickFrames(1);
	EXPECT_EQ(Left->Constructed, 2) << "it left the tree while the widget was away";
	EXPECT_EQ(Deep->Constructed, 3);
	EXPECT_EQ(Joined->Constructed, FMath::Max(1, JoinedConstructed));
	Outer->RemoveFromParent();
	EXPECT_EQ(Joined->Destructed, 1) << "it joined the tree while the widget was away";
	EXPECT_EQ(Deep->Destructed, 3);
	EXPECT_EQ(Left->Destructed, 2);

	// A change deep inside while the widget is on the screen counts as well.
	Outer->AddToViewport();
	TickFrames(1);
	Joined->RemoveFromParent();
	// Taken out while on the screen, it is destructed straight away. The removal of Outer below
	// must then pass over it, or the alternation check at the end fails.
	EXPECT_EQ(Joined->Destructed, 2);
	Outer->RemoveFromParent();
	Outer->AddToViewport();
	TickFrames(1);
	EXPECT_EQ(Joined->Constructed, 2);
	// Three showings had been counted before this step and two more follow in it, which makes 5.
	// Joined took part in only the first of those two and stays at 2.
	EXPECT_EQ(Deep->Constructed, 5);
	Outer->RemoveFromParent();
	ExpectAlternatingLifeCycle(TEXT("Joined"));
	ExpectAlternatingLifeCycle(TEXT("Middle"));
}

// Ticking depends on being on the screen and on the visibility of the widget and its parents. The
// case first pins the order within one frame, then runs through pairs of visibilities, and last
// checks a removed widget and one that was never shown.
TEST_F(FUMGCoreTest, NativeTickRunsForShownWidgetsParentsFirst)
{
	UUMGTestNestingRecorder* Outer = Make<UUMGTestNestingRecorder>(TEXT("Outer"));
	UUMGTestNestingRecorder* NeverShown = Make<UUMGTestNestingRecorder>(TEXT("NeverShown"));
	Outer->AddToViewport();
	TickFrames(1);
	EXPECT_EQ(Outer->Ticks, 1);
	EXPECT_EQ(Outer->Inner->Ticks, 1);
	EXPECT_LT(FUMGTestLog::IndexOf(TEXT("Tick Outer")), FUMGTestLog::IndexOf(TEXT("Tick Inner")));

	struct FCase
	{
		ESlateVisibility Inner;
		ESlateVisibility Outer;
		int32 InnerTicks;
		int32 OuterTicks;
	};
	// Each row runs for two frames, so 2 means a tick in every frame and 0 means none. Hiding or
	// collapsing Inner stops Inner alone, doing so to Outer stops both, and being invisible to hit
	// tests stops nothing.
	const FCase Cases[] = {
		{ESlateVisibility::Collapsed, ESlateVisibility::Visible, 0, 2},
		{ESlateVisibility::Hidden, ESlateVisibility::Visible, 0, 2},
		{ESlateVisibility::HitTestInvisible, ESlateVisibility::Visible, 2, 2},
		{ESlateVisibility::Visible, ESlateVisibility::Hidden, 0, 0},
		{ESlateVisibility::Visible, ESlateVisibility::Collapsed, 0, 0},
	};
	for (const FCase& Case : Cases)
	{
		Outer->Inner->SetVisibility(Case.Inner);
		Outer->SetVisibility(Case.Outer);
		// Ticks add up over the whole case, so each row is judged by its difference from these two
		// values.
		const int32 InnerBefore = Outer->Inner->Ticks;
		const int32 OuterBefore = Outer->Ticks;
		TickFrames(2);
		EXPECT_EQ(Outer->Inner->Ticks - InnerBefore, Case.InnerTicks) << (int32)Case.Inner << " in " << (int32)Case.Outer;
		EXPECT_EQ(Outer->Ticks - OuterBefore, Case.OuterTicks) << (int32)Case.Inner << " in " << (int32)Case.Outer;
	}

	// The last row left Outer collapsed, which stops ticking by itself. Both are made visible
	// again so that the removal is the only reason left for the count to stand still.
	Outer->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	Outer->Inner->SetVisibility(ESlateVisibility::Visible);
	Outer->RemoveFromParent();
	const int32 AfterRemoval = Outer->Ticks;
	TickFrames(2);
	EXPECT_EQ(Outer->Ticks, AfterRemoval);
	EXPECT_EQ(NeverShown->Ticks, 0);
}

TEST_F(FUMGCoreTest, AStillUserWidgetIsDrawnFromWhatItKeptWhileSlateContentIsPaintedEveryFrame)
{
	// Slate content on the viewport may draw what changes without saying so; a user widget's
	// screen says so, and at rest is drawn again from what it kept, still ticking.
	UUMGTestRecorder* Widget = MakeBoxWidget(TEXT("Still"), FLinearColor::Green);
	Widget->AddToViewport(0);
	const TSharedRef<SUMGTestColorBox> Raw = SNew(SUMGTestColorBox);
	UGameViewportClient::Get()->AddViewportWidgetContent(Raw, 1);
	// Gives the first build and paint time to finish, so that the counts taken below start from a
	// screen at rest.
	TickFrames(2);
	UWidget* Box = Widget->WidgetTree->RootWidget;
	ASSERT_NE(Box, nullptr);
	// The cast is unchecked. It relies on MakeBoxWidget having made the root from the colour box
	// class, whose Slate widget has this type.
	const SUMGTestColorBox* Kept = static_cast<const SUMGTestColorBox*>(Box->GetCachedWidget().Get());
	ASSERT_NE(Kept, nullptr);
	// Unchecked, so that the counts say what was painted.
	const bool bChecking = SWidget::IsCheckingKeptPaint();
	// The setting is static and would carry over into later cases, so it is put back at the end.
	// Keep to EXPECT checks in between: a failing ASSERT would return before the old value is
	// restored.
	SWidget::SetCheckKeptPaint(false);
	const int32 KeptPaints = Kept->Paints;
	const int32 RawPaints = Raw->Paints;
	const int32 Ticks = Widget->Ticks;
	TickFrames(3);
	EXPECT_EQ(Kept->Paints, KeptPaints);
	EXPECT_EQ(Raw->Paints, RawPaints + 3);
	EXPECT_EQ(Widget->Ticks, Ticks + 3);
	// Opacity belongs to the user widget and not to the box, yet the box below it is painted once
	// more, since what was kept for the screen no longer holds.
	Widget->SetRenderOpacity(0.5f);
	TickFrames(1);
	EXPECT_EQ(Kept->Paints, KeptPaints + 1) << "a change to the screen paints it anew";
	SWidget::SetCheckKeptPaint(bChecking);
	UGameViewportClient::Get()->RemoveViewportWidgetContent(Raw);
}

// A name belongs to one widget in a tree. A request for it with another class gets null, and the
// existing widget stays as it was, neither replaced nor renamed.
TEST_F(FUMGCoreTest, WidgetTreeRefusesANameTakenByAnotherClass)
{
	UUMGTestNestingRecorder* Outer = Make<UUMGTestNestingRecorder>(TEXT("Outer"));
	UWidgetTree* Tree = Outer->WidgetTree;
	UWidget* Box = Tree->FindWidget(FName(TEXT("Box")));
	ASSERT_NE(Box, nullptr);

	EXPECT_EQ(Tree->ConstructWidget<UUMGTestOverlay>(UUMGTestOverlay::StaticClass(), FName(TEXT("Box"))), nullptr);
	EXPECT_EQ(Tree->ConstructWidget<UUMGTestRecorder>(UUMGTestRecorder::StaticClass(), FName(TEXT("Box"))), nullptr) << "a nested user widget too";
	EXPECT_EQ(Tree->FindWidget(FName(TEXT("Box"))), Box);
	// The typed lookup filters by class as well: the right type finds the box, while another type
	// gets null although the name exists.
	EXPECT_EQ(Tree->FindWidget<UUMGTestColorBox>(FName(TEXT("Box"))), Box);
	EXPECT_EQ(Tree->FindWidget<UUMGTestOverlay>(FName(TEXT("Box"))), nullptr);

	// Null, abstract and non-widget classes make nothing; free names work.
	EXPECT_EQ(Tree->ConstructWidgetOfClass(nullptr, FName(TEXT("A"))), nullptr);
	EXPECT_EQ(Tree->ConstructWidgetOfClass(UPanelWidget::StaticClass(), FName(TEXT("B"))), nullptr);
	EXPECT_EQ(Tree->ConstructWidgetOfClass(UWidgetTree::StaticClass(), FName(TEXT("C"))), nullptr);
	UUMGTestOverlay* Free = Tree->ConstructWidget<UUMGTestOverlay>(UUMGTestOverlay::StaticClass(), FName(TEXT("Free")));
	ASSERT_NE(Free, nullptr);
	// The tree is the object's outer from the moment it is made, even though the widget has not
	// been added to a panel.
	EXPECT_EQ(Free->GetOuter(), Tree);

	TArray<UWidget*> All;
	Tree->GetAllWidgets(All);
	EXPECT_EQ(All.Num(), 3) << "root, box and inner: a widget made but not added is not in the tree";
}

// Outer belongs to the second player on purpose. With the first one, a nested widget that wrongly
// fell back to the default player would go unnoticed.
TEST_F(FUMGSplitScreenTest, NestedUserWidgetsBelongToTheOwnersPlayer)
{
	APlayerController* Second = GetPlayerController(1);
	UUMGTestNestingRecorder* Outer = Make<UUMGTestNestingRecorder>(TEXT("Outer"), 1);
	ASSERT_NE(Outer, nullptr);
	EXPECT_EQ(Outer->GetOwningPlayer(), Second);
	EXPECT_EQ(Outer->GetOwningLocalPlayer(), GetLocalPlayer(1));
	EXPECT_EQ(Outer->Inner->GetOwningPlayer(), Second);
	EXPECT_EQ(Outer->Inner->GetOwningLocalPlayer(), GetLocalPlayer(1));
	EXPECT_EQ(Outer->WidgetTree->FindWidget(FName(TEXT("Box")))->GetOwningPlayer(), Second) << "plain widgets answer for their tree's player";

	// Two levels down, and widgets made for a widget rather than a player.
	UUMGTestNestingRecorder* Deeper = Outer->WidgetTree->ConstructWidget<UUMGTestNestingRecorder>(UUMGTestNestingRecorder::StaticClass(), FName(TEXT("Deeper")));
	ASSERT_NE(Deeper, nullptr);
	EXPECT_EQ(Deeper->Inner->GetOwningPlayer(), Second);
	// The owner passed here is itself a nested widget, so the player has to be found through the
	// chain of owners.
	UUMGTestRecorder* ForWidget = CreateWidget<UUMGTestRecorder>(Outer->Inner.Get(), UUMGTestRecorder::StaticClass(), FName(TEXT("ForWidget")));
	ASSERT_NE(ForWidget, nullptr);
	EXPECT_EQ(ForWidget->GetOwningPlayer(), Second);

	// A game instance owner means its first player; bad owners and classes make nothing.
	UUMGTestRecorder* ForGame = CreateWidget<UUMGTestRecorder>(GetGameInstance(), UUMGTestRecorder::StaticClass());
	ASSERT_NE(ForGame, nullptr);
	EXPECT_EQ(ForGame->GetOwningPlayer(), GetPlayerController(0));
	// The cast gives the null an owner type, which a bare nullptr would not carry into the
	// template.
	EXPECT_EQ(CreateWidget<UUMGTestRecorder>((APlayerController*)nullptr, UUMGTestRecorder::StaticClass()), nullptr);
	EXPECT_EQ(CreateWidget<UUserWidget>(GetPlayerController(0), UUserWidget::StaticClass()), nullptr) << "abstract";
	EXPECT_EQ(CreateWidget<UUserWidget>(GetPlayerController(0), TSubclassOf<UUserWidget>(nullptr)), nullptr);
}

TEST_F(FUMGCoreTest, ViewportAndPlayerScreenShareOneZOrderScale)
{
	UUMGTestRecorder* Low = MakeBoxWidget(TEXT("Low"), FLinearColor::Red);
	UUMGTestRecorder* Player = MakeBoxWidget(TEXT("Player"), FLinearColor::Green);
	UUMGTestRecorder* High = MakeBoxWidget(TEXT("High"), FLinearColor::Blue);
	// Added out of order: only the z-orders decide.
	High->AddToViewport(150);
	// The player screen is a separate layer from the viewport. With 150, 100 and 50 in use it has
	// to sort between two viewport widgets, which shows that both layers are ranked together.
	ASSERT_TRUE(Player->AddToPlayerScreen(100));
	Low->AddToViewport(50);
	TickFrames(1);

	const FVector2D Center(160.f, 90.f);
	// A hit test returns the innermost widget, here the coloured box, so the answer has to be
	// lifted to the recorder owning it. Null means that nothing was hit.
	auto TopOwner = [&]() -> UUserWidget*
	{
		UWidget* Hit = FUITestHelpers::GetWidgetAt(Center);
		return Hit ? Hit->GetOwningUserWidget() : nullptr;
	};
	// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. The
	// boxes have pure colours, whose channels are 0 or 1 and come out as exactly 0 or 255, so the
	// pixels can be compared without a tolerance.
	auto CenterPixel = [&]()
	{
		FSlateFrameBuffer Frame;
		EXPECT_TRUE(FUITestHelpers::CaptureFrame(Frame));
		return Frame.GetPixel(160, 90);
	};
	EXPECT_EQ(TopOwner(), High);
	EXPECT_EQ(CenterPixel(), FColor(0, 0, 255, 255));

	High->RemoveFromParent();
	TickFrames(1);
	EXPECT_EQ(TopOwner(), Player) << "the player screen at 100 is above the viewport at 50";
	EXPECT_EQ(CenterPixel(), FColor(0, 255, 0, 255));

	// Equal z-orders: the later one is on top, whichever layer it is in.
	UUMGTestRecorder* Tie = MakeBoxWidget(TEXT("Tie"), FLinearColor::White);
	// Player is still on its screen at the same 100, so only the later arrival can put Tie above
	// it.
	Tie->AddToViewport(100);
	TickFrames(1);
	EXPECT_EQ(TopOwner(), Tie);

	Tie->RemoveFromParent();
	Player->RemoveFromParent();
	TickFrames(1);
	EXPECT_EQ(TopOwner(), Low);
	EXPECT_EQ(CenterPixel(), FColor(255, 0, 0, 255));
}

// Two focusable widgets, one for each player, both handle the same key. Only the index of the user
// who presses it can decide which of them receives it.
TEST_F(FUMGSplitScreenTest, EachPlayersKeysGoToItsOwnFocusedWidget)
{
	APlayerController* First = GetPlayerController(0);
	APlayerController* Second = GetPlayerController(1);
	UUMGTestRecorder* Top = MakeBoxWidget(TEXT("Top"), FLinearColor::Red, 0);
	UUMGTestRecorder* Bottom = MakeBoxWidget(TEXT("Bottom"), FLinearColor::Blue, 1);
	Top->bIsFocusable = true;
	Bottom->bIsFocusable = true;
	Top->HandledKeys.Add(EKeys::E);
	Bottom->HandledKeys.Add(EKeys::E);
	ASSERT_TRUE(Top->AddToPlayerScreen());
	ASSERT_TRUE(Bottom->AddToPlayerScreen());
	TickFrames(1);

	// Two players split the screen into a top and a bottom half.
	EXPECT_EQ(Top->GetCachedGeometry().GetAbsolutePosition(), FVector2D(0.f, 0.f));
	// Half of the 180 rows at full width. The other player's widget therefore starts at row 90.
	EXPECT_EQ(Top->GetCachedGeometry().GetLocalSize(), FVector2D(320.f, 90.f));
	EXPECT_EQ(Bottom->GetCachedGeometry().GetAbsolutePosition(), FVector2D(0.f, 90.f));

	Top->SetUserFocus(First);
	Bottom->SetUserFocus(Second);
	EXPECT_TRUE(Top->HasUserFocus(First));
	EXPECT_FALSE(Top->HasUserFocus(Second));
	EXPECT_TRUE(Bottom->HasUserFocus(Second));
	EXPECT_FALSE(Bottom->HasUserFocus(First));
	EXPECT_TRUE(Top->HasAnyUserFocus());
	EXPECT_TRUE(Top->HasKeyboardFocus()) << "the first player is the keyboard user";
	EXPECT_FALSE(Bottom->HasKeyboardFocus());

	// True because the focused recorder has E among its handled keys. The counts below show that
	// the other player's widget did not see the press.
	EXPECT_TRUE(FUITestHelpers::TapKey(EKeys::E, 0));
	EXPECT_EQ(Top->KeysDown.Num(), 1);
	EXPECT_EQ(Bottom->KeysDown.Num(), 0);
	EXPECT_TRUE(FUITestHelpers::TapKey(EKeys::E, 1));
	EXPECT_EQ(Top->KeysDown.Num(), 1);
	ASSERT_EQ(Bottom->KeysDown.Num(), 1);
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(1), Bottom);

	// Moving one player's focus leaves the other's alone.
	FSlateApplication::Get().SetUserFocus(0, StaticCastSharedPtr<SWidget>(UGameViewportClient::Get()->GetGameViewportWidget()));
	EXPECT_FALSE(Top->HasAnyUserFocus());
	EXPECT_TRUE(Bottom->HasUserFocus(Second));
	FUITestHelpers::TapKey(EKeys::E, 0);
	EXPECT_EQ(Top->KeysDown.Num(), 1);
	EXPECT_EQ(Bottom->KeysDown.Num(), 1);
}

// Hit testing has to use the transformed shape and not the layout rectangle. Points are chosen
// that tell the two apart, then hovering, clicking and the centre helper are checked against the
// same shape.
TEST_F(FUMGCoreTest, HoverAndClickFollowTheRenderTransform)
{
	UUMGTestRecorder* Card = MakeBoxWidget(TEXT("Card"), FLinearColor::Green);
	Card->AddToViewport();
	// A 40 x 20 card at (100, 60), turned a quarter about its centre and moved 60 to the right:
	// it now covers x 170..190, y 50..90.
	Card->SetPositionInViewport(FVector2D(100.f, 60.f));
	// Laid out, the card covers x 100..140 and y 60..80 with its centre at (120, 70). The turn
	// swaps width and height about that centre, giving x 110..130 and y 50..90, and the move adds
	// 60 to x.
	Card->SetDesiredSizeInViewport(FVector2D(40.f, 20.f));
	Card->SetRenderTransformAngle(90.f);
	Card->SetRenderTranslation(FVector2D(60.f, 0.f));
	TickFrames(1);

	// Each point rules out one mistake. Row 85 lies on the card only if it was turned, since
	// unturned it ends at row 80. At x 195 it would be hit if only the move counted, which would
	// cover x 160..200.
	const FVector2D Inside(180.f, 85.f);
	const FVector2D WhereItWasLaidOut(105.f, 65.f);
	const FVector2D WhereOnlyTheMoveWouldPutIt(195.f, 65.f);
	EXPECT_EQ(FUITestHelpers::GetWidgetAt(Inside), Card->WidgetTree->RootWidget);
	EXPECT_EQ(FUITestHelpers::GetWidgetAt(WhereItWasLaidOut), nullptr);
	EXPECT_EQ(FUITestHelpers::GetWidgetAt(WhereOnlyTheMoveWouldPutIt), nullptr);

	FUITestHelpers::MoveMouseTo(Inside);
	TickFrames(1);
	EXPECT_EQ(Card->Enters, 1);
	EXPECT_TRUE(Card->IsHovered());
	// Besides missing the card, this click takes the pointer away from it, which is what the leave
	// after the next frame reports.
	FUITestHelpers::ClickAt(WhereItWasLaidOut);
	EXPECT_EQ(Card->Clicks, 0);
	TickFrames(1);
	EXPECT_EQ(Card->Leaves, 1);
	EXPECT_TRUE(FUITestHelpers::ClickAt(Inside));
	EXPECT_EQ(Card->Clicks, 1);

	// The helper finds the drawn centre too.
	FVector2D Center;
	ASSERT_TRUE(FUITestHelpers::GetWidgetCenter(Card, Center));
	// The layout centre (120, 70) moved by 60; the turn is about the centre and does not shift it.
	EXPECT_NEAR(Center.X, 180.f, 0.01f);
	EXPECT_NEAR(Center.Y, 70.f, 0.01f);
	EXPECT_TRUE(FUITestHelpers::ClickWidget(Card));
	EXPECT_EQ(Card->Clicks, 2);
}

// A key goes to the focused widget first and on to the player's input only if the widget does not
// handle it. One handled and one unhandled key are pressed together to show both paths.
TEST_F(FUMGCoreTest, KeysNoWidgetHandlesReachThePlayersGameInput)
{
	APlayerController* PC = GetPlayerController();
	UUMGTestRecorder* Menu = MakeBoxWidget(TEXT("Menu"), FLinearColor::Gray);
	Menu->bIsFocusable = true;
	Menu->HandledKeys.Add(EKeys::F);
	Menu->AddToViewport();
	TickFrames(1);
	Menu->SetUserFocus(PC);
	ASSERT_TRUE(Menu->HasUserFocus(PC));

	// Both presses count as taken: F by the widget, E by the game after the widget passed it on.
	EXPECT_TRUE(FUITestHelpers::PressKey(EKeys::E));
	EXPECT_TRUE(FUITestHelpers::PressKey(EKeys::F));
	// The controller's key state is read after a frame has run, here and after the release below.
	TickFrames(1);
	EXPECT_EQ(Menu->KeysDown.Num(), 2) << "the focused widget saw both";
	EXPECT_TRUE(PC->IsInputKeyDown(EKeys::E)) << "unhandled: on to the game";
	EXPECT_FALSE(PC->IsInputKeyDown(EKeys::F)) << "handled by the widget";
	FUITestHelpers::ReleaseKey(EKeys::E);
	TickFrames(1);
	EXPECT_FALSE(PC->IsInputKeyDown(EKeys::E));

	// With focus on the game viewport, keys and the mouse go straight to the game.
	UWidgetBlueprintLibrary::SetFocusToGameViewport();
	FUITestHelpers::PressKey(EKeys::F);
	TickFrames(1);
	EXPECT_EQ(Menu->KeysDown.Num(), 2);
	EXPECT_TRUE(PC->IsInputKeyDown(EKeys::F));

	// A user with no player reaches nobody.
	EXPECT_FALSE(FUITestHelpers::PressKey(EKeys::G, 3));
}

namespace
{
	// A screenshot of a small tree taken through the engine's request, as its listeners get it.
	struct FCapturedShot
	{
		int32 Width = 0;
		int32 Height = 0;
		TArray<FColor> Pixels;
		// Counts the deliveries, which is how a new picture is told from the one still held in
		// Pixels.
		int32 Count = 0;

		// Pixels are stored row by row. With a width of 160, (30, 25) is element 25 * 160 + 30 =
		// 4030. A shot must have been delivered before this is called.
		FColor At(int32 X, int32 Y) const { return Pixels[Y * Width + X]; }
	};

	class FUMGScreenshotTest : public FUMGCoreTest
	{
	protected:
		// Replaces the viewport size of the base fixture, registers the listener and puts a dark
		// background below the painter, so that each case starts with the same small scene.
		void SetUp() override
		{
			FUMGCoreTest::SetUp();
			ASSERT_FALSE(HasFatalFailure());
			FSlateApplication::Get().SetViewportSize(FVector2D(160.f, 90.f));
			// The delegate is static while the lambda holds this fixture's address, so the handle
			// has to be kept and removed in TearDown before the fixture is gone.
			Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda([this](int32 Width, int32 Height, const TArray<FColor>& Pixels)
																		   {
				Shot.Width = Width;
				Shot.Height = Height;
				// Copied, so the picture can still be read after the callback has returned.
				Shot.Pixels = Pixels;
				++Shot.Count; });
			UUMGTestRecorder* Background = MakeBoxWidget(TEXT("Background"), FLinearColor(0.02f, 0.03f, 0.1f, 1.f));
			Background->AddToViewport(0);
			Make<UUMGTestPainter>(TEXT("Painter"))->AddToViewport(1);
		}
		void TearDown() override
		{
			// Removed before the base tears the game down, so that nothing broadcast from then on
			// reaches this object.
			UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
			FUMGCoreTest::TearDown();
		}

		// Asks for a shot and ticks until it is delivered.
		bool TakeShot(bool bShowUI = true)
		{
			// Waits for at most three frames and stops at the first delivery. The result is false
			// if nothing arrived, and also if more than one did.
			const int32 Before = Shot.Count;
			FScreenshotRequest::RequestScreenshot(bShowUI, true);
			for (int32 Frame = 0; Frame < 3 && Shot.Count == Before; ++Frame)
			{
				TickFrames(1);
			}
			return Shot.Count == Before + 1;
		}

		FCapturedShot Shot;
		FDelegateHandle Handle;
	};

	FString ReferencePath(const TCHAR* Name)
	{
		// The directory comes from the build as a string literal, which TEXT needs in order to
		// widen it.
		return FString(TEXT(TALMER_UMG_REFERENCE_DIR)) + TEXT("/") + Name;
	}
}

// A request ends in one of two ways: a listener gets the pixels, or, with nobody listening, a file
// is written. The case runs both and then compares the file with the reference picture and with
// the delivered pixels.
TEST_F(FUMGScreenshotTest, ScreenshotOfASmallTreeMatchesTheReference)
{
	// Lets the widgets be built and painted once before the request, so the shot does not depend
	// on a first frame.
	TickFrames(1);
	FScreenshotRequest::RequestScreenshot(true, true);
	TickFrames(1);
	ASSERT_EQ(Shot.Count, 1) << "taken at the end of the first frame painted after the request";
	TickFrames(2);
	EXPECT_EQ(Shot.Count, 1) << "once per request";
	ASSERT_EQ(Shot.Width, 160);
	ASSERT_EQ(Shot.Height, 90);
	ASSERT_EQ(Shot.Pixels.Num(), 160 * 90);

	// The listener took the picture, so no file was written.
	EXPECT_TRUE(FScreenshotRequest::GetLastScreenshotFilename().IsEmpty());

	// Nobody listening: written under Saved/Screenshots with a name that does not overwrite the
	// last one.
	UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
	FScreenshotRequest::RequestScreenshot(true, true);
	TickFrames(1);
	const FString First = FScreenshotRequest::GetLastScreenshotFilename();
	EXPECT_TRUE(First.StartsWith(FPaths::ScreenShotDir())) << TCHAR_TO_UTF8(*First);
	EXPECT_TRUE(FPaths::FileExists(First));
	FScreenshotRequest::RequestScreenshot(true, true);
	TickFrames(1);
	EXPECT_NE(FScreenshotRequest::GetLastScreenshotFilename(), First);
	EXPECT_TRUE(FPaths::FileExists(FScreenshotRequest::GetLastScreenshotFilename()));
	// Only the second file goes. The first is still needed, as it is loaded and compared below.
	IFileManager::Get().Delete(*FScreenshotRequest::GetLastScreenshotFilename());
	// The new handle replaces the one removed above, so that TearDown takes off the listener which
	// is really registered.
	Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda([this](int32 Width, int32 Height, const TArray<FColor>& Pixels)
																   {
		Shot.Width = Width;
		Shot.Height = Height;
		Shot.Pixels = Pixels;
		++Shot.Count; });
	EXPECT_EQ(Shot.Count, 1) << "nobody listened to those two";

	FSlateFrameBuffer Frame;
	ASSERT_TRUE(Frame.LoadPng(First));
	FString Message;
	EXPECT_TRUE(FUITestHelpers::MatchesReference(Frame, ReferencePath(TEXT("UMGSmallTree.png")), 8, 0.01, Message)) << TCHAR_TO_UTF8(*Message);

	// The file and the delivered pixels are the same picture.
	EXPECT_EQ(Frame.GetPixel(30, 25), Shot.At(30, 25));
	EXPECT_EQ(Frame.GetPixel(80, 25), Shot.At(80, 25));

	// Without the UI the picture is the game's alone.
	ASSERT_TRUE(TakeShot(false));
	// With the background and the painter left out, nothing covers this pixel and it is plain
	// black.
	EXPECT_EQ(Shot.At(30, 25), FColor(0, 0, 0, 255));
}

// Watches three points of the painter's picture: a grey, a pure red and a white. Gamma has to move
// the grey but not the white, and the colour filter has to move the red but not the grey.
TEST_F(FUMGScreenshotTest, GammaAndColourVisionPassesChangeTheScreenshot)
{
	TickFrames(1);
	ASSERT_TRUE(TakeShot());
	const FColor Grey = Shot.At(30, 25);
	const FColor Red = Shot.At(80, 25);
	const FColor White = Shot.At(130, 25);
	// The grey has to be well away from both ends of the scale, where a change of gamma would
	// hardly show.
	ASSERT_GT(Grey.R, 150);
	ASSERT_LT(Grey.R, 220);
	ASSERT_EQ(Red, FColor(255, 0, 0, 255));

	// The engine's display gamma: each channel c becomes c ^ (2.2 / gamma).
	GEngine->DisplayGamma = 3.0f;
	ASSERT_TRUE(TakeShot());
	// A worked case: a grey of 188 is about 0.737, and raised to 2.2 / 3.0 it gives about 0.800,
	// so 204 is expected. The comparison allows 2 steps.
	const int32 Expected = (int32)std::lround(255.0 * std::pow(Grey.R / 255.0, 2.2 / 3.0));
	EXPECT_NEAR(Shot.At(30, 25).R, Expected, 2);
	EXPECT_GT(Shot.At(30, 25).R, Grey.R);
	EXPECT_EQ(Shot.At(130, 25), White) << "white stays white";
	// Below 2.2 the exponent is greater than 1, about 1.29 here, so the grey gets darker instead
	// of lighter.
	GEngine->DisplayGamma = 1.7f;
	ASSERT_TRUE(TakeShot());
	EXPECT_LT(Shot.At(30, 25).R, Grey.R);
	// Makes the exponent 1, so the first picture has to come back exactly. It also puts the
	// engine-wide value back for whatever runs next.
	GEngine->DisplayGamma = 2.2f;
	ASSERT_TRUE(TakeShot());
	EXPECT_EQ(Shot.At(30, 25), Grey);

	// The renderer's colour-vision filter, set the way the settings set it: correcting for a
	// deuteranope moves pure red, leaves greys alone; severity 0 is off.
	FSlateRenderer* Renderer = FSlateApplication::Get().GetRenderer();
	ASSERT_NE(Renderer, nullptr);
	Renderer->SetColorVisionDeficiencyType(EColorVisionDeficiency::Deuteranope, 10, true, false);
	ASSERT_TRUE(TakeShot());
	const FColor Corrected = Shot.At(80, 25);
	// Green and blue of the pure red are both 0, so the sum is simply how much of the two the
	// filter has added.
	EXPECT_GT(FMath::Abs((int32)Corrected.G - (int32)Red.G) + FMath::Abs((int32)Corrected.B - (int32)Red.B), 20);
	EXPECT_NEAR(Shot.At(30, 25).R, Grey.R, 2);
	EXPECT_NEAR(Shot.At(30, 25).G, Grey.G, 2);
	// Expects the exact red again, and leaves the shared renderer with its filter off.
	Renderer->SetColorVisionDeficiencyType(EColorVisionDeficiency::Deuteranope, 0, true, false);
	ASSERT_TRUE(TakeShot());
	EXPECT_EQ(Shot.At(80, 25), Red);
}

TEST_F(FUMGCoreTest, WidgetsOnTheScreenSurviveCollectionAndRemovedOnesGo)
{
	// Weak pointers, so that the case itself keeps neither widget alive and only the screen can.
	TWeakObjectPtr<UUMGTestNestingRecorder> Shown = Make<UUMGTestNestingRecorder>(TEXT("Shown"));
	TWeakObjectPtr<UUMGTestNestingRecorder> Dropped = Make<UUMGTestNestingRecorder>(TEXT("Dropped"));
	Shown->AddToViewport();
	TickFrames(1);
	CollectGarbage();
	ASSERT_TRUE(Shown.IsValid());
	ASSERT_TRUE(Shown->Inner != nullptr) << "the tree keeps its widgets";
	EXPECT_FALSE(Dropped.IsValid()) << "nothing refers to a widget never shown";
	TickFrames(1);
	// One tick before the collection and one after it: the widget still works and does not merely
	// exist.
	EXPECT_EQ(Shown->Ticks, 2);

	TArray<UUserWidget*> Found;
	// The last argument limits the search to top-level widgets. Both the shown widget and its
	// nested one match, because the nesting recorder is a kind of recorder.
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(GetWorld(), Found, UUMGTestRecorder::StaticClass(), false);
	EXPECT_EQ(Found.Num(), 2) << "the top-level widget and its nested one";
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(GetWorld(), Found, UUMGTestRecorder::StaticClass(), true);
	ASSERT_EQ(Found.Num(), 1);
	EXPECT_EQ(Found[0], Shown.Get());
	// Asking for the subclass leaves out the plain recorder inside, so 2 becomes 1. The array is
	// used again for each search and holds only the latest result.
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(GetWorld(), Found, UUMGTestNestingRecorder::StaticClass(), false);
	EXPECT_EQ(Found.Num(), 1) << "the class filter takes subclasses only";

	Shown->RemoveFromParent();
	CollectGarbage();
	EXPECT_FALSE(Shown.IsValid());
	// Runs a frame after the widget is gone, so that a reference left behind in the viewport would
	// be used here.
	TickFrames(1);
}

// Arrow keys that the focused widget does not handle turn into navigation. A stop rule has to keep
// the focus where it is, and an explicit rule has to send it to the named widget wherever that
// lies.
TEST_F(FUMGCoreTest, ExplicitAndStopNavigationRulesSteerArrowKeys)
{
	UUMGTestRecorder* Left = MakeBoxWidget(TEXT("Left"), FLinearColor::Red);
	UUMGTestRecorder* Right = MakeBoxWidget(TEXT("Right"), FLinearColor::Blue);
	for (UUMGTestRecorder* Widget : {Left, Right})
	{
		Widget->bIsFocusable = true;
		Widget->AddToViewport();
		Widget->SetDesiredSizeInViewport(FVector2D(60.f, 40.f));
	}
	Left->SetPositionInViewport(FVector2D(20.f, 20.f));
	Right->SetPositionInViewport(FVector2D(200.f, 100.f));
	// Only Right gets rules, one for each direction tried below. Left merely serves as the target.
	Right->SetNavigationRuleExplicit(EUINavigation::Up, Left);
	Right->SetNavigationRuleBase(EUINavigation::Right, EUINavigationRule::Stop);
	TickFrames(1);

	APlayerController* PC = GetPlayerController();
	Right->SetUserFocus(PC);
	ASSERT_TRUE(Right->HasUserFocus(PC));
	FUITestHelpers::TapKey(EKeys::Right);
	TickFrames(1);
	EXPECT_TRUE(Right->HasUserFocus(PC)) << "stop";
	FUITestHelpers::TapKey(EKeys::Up);
	TickFrames(1);
	EXPECT_TRUE(Left->HasUserFocus(PC)) << "explicit, though Left lies up and to the left";
	EXPECT_FALSE(PC->IsInputKeyDown(EKeys::Up)) << "a key that navigated is not game input";
}

TEST_F(FUMGCoreTest, FontAssetsResolveToTheirFilesAndTheEngineFontToRoboto)
{
	const TSharedRef<FSlateFontMeasure> Measure = FSlateApplication::Get().GetRenderer()->GetFontMeasureService();
	const FString Sample(TEXT("Resume the game"));
	// A font without a composite font falls back to the default one. Its measured size is the
	// yardstick for the rest of the case.
	const FVector2D Default = Measure->Measure(Sample, FSlateFontInfo(TSharedPtr<const FCompositeFont>(), 18.f, FName(TEXT("Regular"))));

	UFont* Engine = LoadObject<UFont>(nullptr, TEXT("/Engine/EngineFonts/Roboto.Roboto"));
	ASSERT_NE(Engine, nullptr);
	// Fonts are told apart by the measured size of one sample: the same size stands for the same
	// face, a different one for another.
	EXPECT_EQ(Measure->Measure(Sample, FSlateFontInfo(Engine, 18.f, FName(TEXT("Regular")))), Default);
	EXPECT_NE(Measure->Measure(Sample, FSlateFontInfo(Engine, 18.f, FName(TEXT("Bold")))), Default) << "the engine font's faces are Roboto's";

	// A font file under the content folder loads as a font asset drawing with that file.
	const FString Dest = FPaths::ProjectContentDir() + TEXT("Fonts/Wide.ttf");
	// Copied into the content folder so that the path /Game/Fonts/Wide.Wide resolves to it. The
	// source has to be installed on the machine, or the case stops here.
	ASSERT_EQ(IFileManager::Get().Copy(*Dest, TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")), (uint32)COPY_OK);
	UFont* Wide = LoadObject<UFont>(nullptr, TEXT("/Game/Fonts/Wide.Wide"));
	ASSERT_NE(Wide, nullptr);
	const FVector2D WideSize = Measure->Measure(Sample, FSlateFontInfo(Wide, 18.f, FName(TEXT("Regular"))));
	// The copied face is bold and wide, so a clear margin shows that its own file is used and not
	// the default font.
	EXPECT_GT(WideSize.X, Default.X + 10.f);
	EXPECT_EQ(LoadObject<UFont>(nullptr, TEXT("/Game/Fonts/Missing.Missing")), nullptr);
}

// Widgets of two worlds share one screen. Opening a level must take off those of the world being
// left, on both layers, and leave alone the widget of a world that goes on.
TEST_F(FUMGCoreTest, AMapChangeTakesOnlyThatWorldsWidgetsOffTheScreen)
{
	UUMGTestRecorder* OnPlayerScreen = MakeBoxWidget(TEXT("OnPlayerScreen"), FLinearColor::Red);
	UUMGTestRecorder* OnViewport = MakeBoxWidget(TEXT("OnViewport"), FLinearColor::Green);
	ASSERT_TRUE(OnPlayerScreen->AddToPlayerScreen(10));
	OnViewport->AddToViewport(20);
	// A world of its own, as a second game in the process would have, with a widget on the screen.
	UWorld* Elsewhere = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("Elsewhere")));
	ASSERT_NE(Elsewhere, nullptr);
	// Rooted because nothing else is sure to hold this world, and a collection during the map
	// change could otherwise take it.
	Elsewhere->AddToRoot();
	UUMGTestRecorder* OfElsewhere = CreateWidget<UUMGTestRecorder>(Elsewhere, UUMGTestRecorder::StaticClass(), FName(TEXT("OfElsewhere")));
	ASSERT_NE(OfElsewhere, nullptr);
	ASSERT_EQ(OfElsewhere->GetWorld(), Elsewhere);
	// The lowest z-order, and the widget has no box. The centre therefore shows the green viewport
	// widget at 20, which lies above the red one at 10.
	OfElsewhere->AddToViewport(0);
	TickFrames(1);
	auto CenterPixel = []()
	{
		FSlateFrameBuffer Frame;
		EXPECT_TRUE(FUITestHelpers::CaptureFrame(Frame));
		return Frame.GetPixel(160, 90);
	};
	ASSERT_EQ(CenterPixel(), FColor(0, 255, 0, 255));
	// The map change may free the old widgets, so from here on they are reached through weak
	// pointers only.
	const TWeakObjectPtr<UUMGTestRecorder> WeakPlayerScreen(OnPlayerScreen);
	const TWeakObjectPtr<UUMGTestRecorder> WeakViewport(OnViewport);

	// Opens the map that is already running. The world is replaced although the map's name and
	// content stay the same.
	UGameplayStatics::OpenLevel(GetWorld(), FName(TEXT("/Game/Maps/UITest")));
	ASSERT_TRUE(FGameTestEngine::Get().TickUntilMapIs(TEXT("/Game/Maps/UITest")));
	TickFrames(1);

	EXPECT_EQ(FUITestHelpers::GetScreenWidgets(), (TArray<UUserWidget*>{OfElsewhere}));
	const FColor Shown = CenterPixel();
	EXPECT_NE(Shown, FColor(0, 255, 0, 255)) << "the old viewport widget is still drawn";
	EXPECT_NE(Shown, FColor(255, 0, 0, 255)) << "the old player-screen widget is still drawn";
	EXPECT_TRUE(OfElsewhere->IsInViewport());
	// Climbs from the widget hit through its owners until there is none, so an old widget is found
	// even when only its inner box was hit. If an old widget has been collected, its weak pointer
	// gives null, which never equals Hit.
	for (UWidget* Hit = FUITestHelpers::GetWidgetAt(FVector2D(160.f, 90.f)); Hit; Hit = Hit->GetOwningUserWidget())
	{
		EXPECT_TRUE(Hit != WeakPlayerScreen.Get() && Hit != WeakViewport.Get()) << "an old map's widget takes the click";
	}
	for (const TWeakObjectPtr<UUMGTestRecorder>& Gone : {WeakPlayerScreen, WeakViewport})
	{
		// Being collected is as good as being taken off. Only a widget that is still alive has
		// counters to check.
		if (Gone.IsValid())
		{
			EXPECT_FALSE(Gone->IsInViewport());
			EXPECT_EQ(Gone->Destructed, 1) << "left the screen as RemoveFromParent would";
		}
	}
	for (const TCHAR* Name : {TEXT("OnPlayerScreen"), TEXT("OnViewport")})
	{
		// The log holds plain text, so this also proves the destruct of a widget that no longer
		// exists.
		EXPECT_TRUE(FUMGTestLog::Get().Contains(FString(TEXT("Destruct ")) + Name)) << TCHAR_TO_UTF8(Name);
		ExpectAlternatingLifeCycle(Name);
	}

	// The clean-up has to take the widget off before the world is destroyed. The root reference
	// goes last, so that the world stays alive through both steps.
	Elsewhere->CleanupWorld();
	EXPECT_FALSE(OfElsewhere->IsInViewport()) << "its own world's clean-up takes it off";
	EXPECT_TRUE(FUITestHelpers::GetScreenWidgets().IsEmpty());
	Elsewhere->DestroyWorld(false);
	Elsewhere->RemoveFromRoot();
}
