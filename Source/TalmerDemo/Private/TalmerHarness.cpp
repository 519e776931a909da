/*
 * Plays a scripted tour through the running demo and writes a pass/fail report. A command-line
 * switch starts it; a core ticker then drives Tick, which waits out the delay of the current step
 * and runs its action, in the order BuildSteps laid down. Steps send input through Slate or the
 * player controller, or call menus directly, and record results with Check. Some leave values in
 * fields, such as CreditsOffset, WalkStart or TourSlot, for a later step to read, so their order
 * matters. Finish writes the report and quits the game.
 */
#include "TalmerHarness.h"

#include "Blueprint/WidgetTree.h"
#include "Components/AudioComponent.h"
#include "Components/SceneComponent.h"
#include "Components/TextBlock.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "Frontend/TalmerCreditsScreen.h"
#include "Frontend/TalmerDialog.h"
#include "Frontend/TalmerEntryMenu.h"
#include "Frontend/TalmerMainMenu.h"
#include "Frontend/TalmerPauseMenu.h"
#include "Frontend/TalmerTitleScreen.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformMisc.h"
#include "Kismet/KismetSystemLibrary.h"
#include "Loading/TalmerIntroScreen.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Loading/TalmerWarningScreen.h"
#include "MediaPlayer.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "MySaveDataComponent.h"
#include "Save/TalmerSaveSubsystem.h"
#include "Settings/KeyBinding/TalmerKeySlot.h"
#include "Settings/Rows/TalmerSetting.h"
#include "Settings/Rows/TalmerSettingRow.h"
#include "Settings/Rows/TalmerSettingsScreen.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Sound/SoundBase.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "UnrealClient.h"
#include "Widgets/SViewport.h"
#include "Widgets/SWidget.h"
#include "Widgets/TalmerScreen.h"
#include "Widgets/TalmerUIState.h"

void UTalmerHarness::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	// Without the switch neither the ticker nor the sound listener is registered here, and the
	// game runs as usual.
	if (FParse::Param(FCommandLine::Get(), TEXT("TalmerTour")))
	{
		StartTour();
	}
}

void UTalmerHarness::Deinitialize()
{
	// If no tour was started the handle is unset and this removes nothing.
	TalmerUI::OnUISoundPlayed().Remove(SoundHandle);
	SoundHandle.Reset();
	// A tour that ended by itself has already lost its registration, because Tick returned false;
	// this covers a game that closes in the middle of one.
	if (TickerHandle.IsValid())
	{
		FTSTicker::GetCoreTicker().RemoveTicker(TickerHandle);
		TickerHandle.Reset();
	}
	Super::Deinitialize();
}

void UTalmerHarness::StartTour()
{
	// One tour per instance: a second call, during the tour or after it, would otherwise rebuild
	// the steps and register a second ticker and sound listener.
	if (bRunning || bFinished)
	{
		return;
	}
	SoundHandle = TalmerUI::OnUISoundPlayed().AddWeakLambda(this, [this](ETalmerUISound Sound, USoundBase* Asset)
															{ HandleUISound(Sound, Asset); });
	// The steps and bRunning are set before the ticker is added, so the first tick finds a
	// complete tour.
	BuildSteps();
	bRunning = true;
	// The core ticker runs also while the game is paused, which the pause step needs.
	TickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateWeakLambda(this, [this](float DeltaSeconds)
																						  { return Tick(DeltaSeconds); }),
														0.f);
}

// The name is fixed, so each run overwrites the report of the run before.
FString UTalmerHarness::GetReportPath()
{
	return FPaths::ProjectSavedDir() / ReportFileName;
}

// Runs at most one step per tick and returns whether the core ticker should keep calling. Step
// delays count from the action of the step before.
bool UTalmerHarness::Tick(float DeltaSeconds)
{
	if (!bRunning)
	{
		// Finished: the registration is dropped; never started: nothing to do yet.
		return !bFinished;
	}
	// Elapsed takes the full frame time, even while there is no player, so a level change that
	// never ends still runs into the time limit.
	Elapsed += DeltaSeconds;
	if (Elapsed > TimeLimitSeconds)
	{
		// The failure is recorded before Finish, which writes the report and so has to come last.
		Check(false, TEXT("Harness timed out"));
		Finish();
		return false;
	}
	// Sampled before the player test, since loading has to be watched also while a level change
	// leaves no player controller.
	ObserveLoading();
	// Step time stands still without a player, so no delay runs out and no step is spent during
	// that gap.
	if (!GetPlayer())
	{
		return true;
	}
	// One long frame counts for no more than MaxStepDelta, so a hitch does not use up a delay that
	// is meant to give the game several frames.
	StepTimer += FMath::Min(DeltaSeconds, MaxStepDelta);
	if (StepIndex < Steps.Num())
	{
		if (StepTimer < Steps[StepIndex].Delay)
		{
			return true;
		}
		// Time beyond the delay is dropped, not carried over, so the next step gets its whole
		// delay.
		StepTimer = 0.f;
		// The index moves on before the action runs, so a step is never run twice.
		const int32 Index = StepIndex++;
		if (Steps[Index].Action)
		{
			Steps[Index].Action();
		}
		// The action may have called Finish, which clears bRunning; returning false then drops the
		// ticker.
		return bRunning;
	}
	// Reached only when the list runs out without a step having ended the tour.
	Finish();
	return false;
}

// Adds one line to the report, for example "FAIL Credits open", and counts it. A failure does not
// stop the tour, so later steps that depend on the failed one may fail in turn.
void UTalmerHarness::Check(bool bPassed, const FString& Text)
{
	++Checks;
	if (!bPassed)
	{
		++Failures;
	}
	Report += FString::Printf(TEXT("%s %s\n"), bPassed ? TEXT("PASS") : TEXT("FAIL"), *Text);
}

void UTalmerHarness::Finish()
{
	// The report is written and the quit requested only once.
	if (!bRunning)
	{
		return;
	}
	bRunning = false;
	bFinished = true;
	// The closing line shows that the tour reached its end: 40 checks with 2 failures give "DONE
	// checks=40 failures=2".
	Report += FString::Printf(TEXT("DONE checks=%d failures=%d\n"), Checks, Failures);
	// The engine's automatic encoding: one byte a character while the report is plain ASCII.
	FFileHelper::SaveStringToFile(Report, *GetReportPath());
	// QuitGame works through a player controller; without one the process itself is asked to exit,
	// unforced, so that it still shuts down in order.
	if (APlayerController* Player = GetPlayer())
	{
		UKismetSystemLibrary::QuitGame(Player, Player, EQuitPreference::Quit, false);
	}
	else
	{
		FPlatformMisc::RequestExit(false, TEXT("TalmerTour"));
	}
}

// Gathers facts about a loading screen frame by frame, because it is gone by the time CheckLoading
// judges it.
void UTalmerHarness::ObserveLoading()
{
	UGameInstance* GameInstance = GetGameInstance();
	UTalmerLoadingSubsystem* LoadingSubsystem = GameInstance ? GameInstance->GetSubsystem<UTalmerLoadingSubsystem>() : nullptr;
	if (!LoadingSubsystem || LoadingSubsystem->GetPhase() == ETalmerLoadingPhase::None)
	{
		return;
	}
	const float Progress = LoadingSubsystem->GetProgress();
	++Loading.LoadingFrames;
	Loading.LowestProgress = FMath::Min(Loading.LowestProgress, Progress);
	// A negative LastProgress means there is no earlier value to compare with. The margin absorbs
	// rounding: going from 0.5 to 0.49995 is no drop, going from 0.5 to 0.49 is one.
	if (Loading.LastProgress >= 0.f && Loading.LastProgress > Progress + 0.0001f)
	{
		++Loading.ProgressDrops;
	}
	// Readiness is judged once, on the first frame that shows 100%. A level that becomes ready
	// later cannot turn the result good.
	if (Progress >= 1.f && !Loading.bCompleteSeen)
	{
		Loading.bCompleteSeen = true;
		const ETalmerLoadingPhase Phase = LoadingSubsystem->GetPhase();
		const bool bLatePhase = Phase == ETalmerLoadingPhase::WaitingForWorld || Phase == ETalmerLoadingPhase::WaitingForInput || Phase == ETalmerLoadingPhase::Finishing;
		const APlayerController* Player = GetPlayer();
		const APawn* Pawn = Player ? Player->GetPawn() : nullptr;
		// A pawn still belonging to the world being left does not count as the new level being
		// ready.
		const bool bPawnInWorld = Pawn && Pawn->GetWorld() == GameInstance->GetWorld();
		const UTalmerMenuSubsystem* Menu = GetMenu();
		// A level without a pawn counts as ready when a menu is open in it.
		Loading.bReadyAtComplete = bLatePhase && (bPawnInWorld || (Menu && Menu->IsMenuOpen()));
	}
	Loading.LastProgress = Progress;
}

APlayerController* UTalmerHarness::GetPlayer() const
{
	UGameInstance* GameInstance = GetGameInstance();
	return GameInstance ? GameInstance->GetFirstLocalPlayerController() : nullptr;
}

UTalmerMenuSubsystem* UTalmerHarness::GetMenu() const
{
	return UTalmerMenuSubsystem::GetForPlayerController(GetPlayer());
}

UTalmerScreen* UTalmerHarness::GetTop() const
{
	const UTalmerMenuSubsystem* Menu = GetMenu();
	return Menu ? Menu->GetTopScreen() : nullptr;
}

// This is not the plain opposite of IsCursorShown: without a player both return false, so a check
// on either one fails instead of passing by accident.
bool UTalmerHarness::IsCursorHidden() const
{
	const APlayerController* Player = GetPlayer();
	return Player && !Player->ShouldShowMouseCursor();
}

bool UTalmerHarness::IsCursorShown() const
{
	const APlayerController* Player = GetPlayer();
	return Player && Player->ShouldShowMouseCursor();
}

void UTalmerHarness::Shoot(const TCHAR* Name)
{
	// No unique suffix: every run replaces the pictures of the last.
	FScreenshotRequest::RequestScreenshot(FString(Name), true, false);
}

// Slate handles both events before this returns, so a step can test the effect on its next line.
void UTalmerHarness::PressKey(const FKey& Key)
{
	KeyDown(Key);
	KeyUp(Key);
}

void UTalmerHarness::KeyDown(const FKey& Key)
{
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication& Slate = FSlateApplication::Get();
		// The event names only the key: user 0, no repeat, and zero character and key codes.
		Slate.ProcessKeyDownEvent(FKeyEvent(Key, Slate.GetModifierKeys(), 0, false, 0, 0));
	}
}

void UTalmerHarness::KeyUp(const FKey& Key)
{
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication& Slate = FSlateApplication::Get();
		Slate.ProcessKeyUpEvent(FKeyEvent(Key, Slate.GetModifierKeys(), 0, false, 0, 0));
	}
}

void UTalmerHarness::MouseButton(const FVector2D& Position, bool bDown)
{
	if (!FSlateApplication::IsInitialized())
	{
		return;
	}
	FSlateApplication& Slate = FSlateApplication::Get();
	// The event should list the buttons held after the change, so the left button is added for a
	// press and taken out for a release, while others stay as Slate has them.
	TSet<FKey> Pressed = Slate.GetPressedMouseButtons();
	if (bDown)
	{
		Pressed.Add(EKeys::LeftMouseButton);
	}
	else
	{
		Pressed.Remove(EKeys::LeftMouseButton);
	}
	// The same point is given as current and last position, so the click carries no movement.
	const FPointerEvent Event(0, 0, Position, Position, Pressed, EKeys::LeftMouseButton, 0.f, Slate.GetModifierKeys());
	if (bDown)
	{
		Slate.ProcessMouseButtonDownEvent(Event);
	}
	else
	{
		Slate.ProcessMouseButtonUpEvent(Event);
	}
}

void UTalmerHarness::MouseMove(const FVector2D& From, const FVector2D& To)
{
	if (!FSlateApplication::IsInitialized())
	{
		return;
	}
	FSlateApplication& Slate = FSlateApplication::Get();
	TSet<FKey> Pressed = Slate.GetPressedMouseButtons();
	// The left button is listed as held whatever Slate reports, which makes the move a drag. The
	// effecting button is Invalid because a move changes no button.
	Pressed.Add(EKeys::LeftMouseButton);
	const FPointerEvent Event(0, 0, To, From, Pressed, EKeys::Invalid, 0.f, Slate.GetModifierKeys());
	Slate.ProcessMouseMoveEvent(Event);
}

// Goes straight to the player controller, past Slate and its focus, unlike KeyDown. Each press
// needs its release, or the controller goes on treating the key as held.
void UTalmerHarness::GameKey(const FKey& Key, bool bPressed)
{
	if (APlayerController* Player = GetPlayer())
	{
		Player->InputKey(Key, bPressed ? IE_Pressed : IE_Released, bPressed ? 1.f : 0.f, false);
	}
}

// Without a pawn this gives the world origin, so callers have to test for the pawn before they
// trust a distance.
FVector UTalmerHarness::GetPawnLocation() const
{
	const APlayerController* Player = GetPlayer();
	const APawn* Pawn = Player ? Player->GetPawn() : nullptr;
	const USceneComponent* Root = Pawn ? Pawn->GetRootComponent() : nullptr;
	return Root ? Root->GetComponentLocation() : FVector::ZeroVector;
}

// Looked up afresh on each call, because loading a save brings a new world and a new pawn.
UMySaveDataComponent* UTalmerHarness::GetSaveData() const
{
	const APlayerController* Player = GetPlayer();
	const APawn* Pawn = Player ? Player->GetPawn() : nullptr;
	return Pawn ? Pawn->FindComponentByClass<UMySaveDataComponent>() : nullptr;
}

// Turns the focus into text, so that CheckNavigation can compare it before and after a key and
// print both.
FString UTalmerHarness::DescribeFocus() const
{
	UTalmerScreen* Top = GetTop();
	if (!Top || !Top->WidgetTree)
	{
		return TEXT("<no screen>");
	}
	FString Description = TEXT("<none>");
	// This visits the widgets of the screen's own tree, not those inside nested user widgets,
	// which is why setting rows are searched separately below. If several widgets match, the last
	// one wins.
	Top->WidgetTree->ForEachWidget([&Description](UWidget* Widget)
								   {
		if (Widget && Widget->HasAnyUserFocus())
		{
			Description = Widget->GetName();
		} });
	if (const UTalmerSettingsScreen* Settings = Cast<UTalmerSettingsScreen>(Top))
	{
		for (const UTalmerSettingRow* Row : Settings->Rows)
		{
			if (!Row)
			{
				continue;
			}
			const FString Label = Row->Setting ? Row->Setting->GetLabel().ToString() : FString();
			// A focused key slot is named by its row and index: the second slot of a row labelled
			// Jump reads "Jump/Slot1".
			for (int32 Slot = 0; Slot < 3; ++Slot)
			{
				const UTalmerKeySlot* KeySlot = Row->GetKeySlot((ETalmerBindingSlot)Slot);
				if (KeySlot && KeySlot->HasAnyUserFocus())
				{
					Description = FString::Printf(TEXT("%s/Slot%d"), *Label, Slot);
				}
			}
			// Focus on the row itself replaces the slot text with the plain label.
			if (Row->HasAnyUserFocus())
			{
				Description = Label;
			}
		}
	}
	return Description;
}

void UTalmerHarness::CheckLoading(const FString& Label)
{
	// A bar that flashes by or starts almost full fails here. With 40 frames and a lowest value of
	// 0.1 the check passes and prints "40 frames, from 10%".
	Check(Loading.LoadingFrames > 3 && Loading.LowestProgress < 0.75f,
		  FString::Printf(TEXT("%s: the loading screen showed real progress (%d frames, from %.0f%%)"), *Label, Loading.LoadingFrames, Loading.LowestProgress * 100.f));
	Check(Loading.ProgressDrops == 0, FString::Printf(TEXT("%s: loading progress never went back (%d drops)"), *Label, Loading.ProgressDrops));
	// A load whose 100% was never sampled fails as well, not only one that showed it too early.
	Check(Loading.bCompleteSeen && Loading.bReadyAtComplete, FString::Printf(TEXT("%s: 100%% only once the new level was ready"), *Label));
	UGameInstance* GameInstance = GetGameInstance();
	const UTalmerLoadingSubsystem* LoadingSubsystem = GameInstance ? GameInstance->GetSubsystem<UTalmerLoadingSubsystem>() : nullptr;
	// Asks for the phase now, so loading must have ended by the time the calling step runs.
	Check(LoadingSubsystem && LoadingSubsystem->GetPhase() == ETalmerLoadingPhase::None, FString::Printf(TEXT("%s: the loading screen closed"), *Label));
}

void UTalmerHarness::CheckInput(const FString& Label)
{
	Check(IsCursorHidden(), FString::Printf(TEXT("%s: mouse cursor hidden"), *Label));

	// The platform's viewport has no capture mode of its own: game-only input is what sets the
	// permanent capture, so that is what is asked of the player's applied mode.
	const APlayerController* Player = GetPlayer();
	UGameViewportClient* Viewport = GEngine ? GEngine->GameViewport : nullptr;
	const bool bGameOnly = Viewport && Player && Player->GetAppliedInputMode().Kind == EInputModeKind::GameOnly;
	Check(bGameOnly, FString::Printf(TEXT("%s: Game Only input mode"), *Label));

	TSharedPtr<SWidget> Focused = FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetKeyboardFocusedWidget() : nullptr;
	// Focused is tested first, so that no focus and no viewport widget do not compare equal as two
	// nulls.
	const bool bOnViewport = Focused && Viewport && Focused.Get() == static_cast<SWidget*>(Viewport->GetGameViewportWidget().Get());
	Check(bOnViewport, FString::Printf(TEXT("%s: keyboard focus on the game viewport (%s)"), *Label, Focused ? *Focused->ToString() : TEXT("none")));
}

// Presses at the centre of the top screen, drags straight down and compares the credits' scroll
// position before and after.
void UTalmerHarness::CheckDrag()
{
	UTalmerScreen* Top = GetTop();
	DragStart = FVector2D::ZeroVector;
	float Scale = 1.f;
	if (Top)
	{
		const FGeometry& Geometry = Top->GetCachedGeometry();
		DragStart = Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5f);
		Scale = Geometry.Scale;
	}
	UTalmerCreditsScreen* Credits = Cast<UTalmerCreditsScreen>(Top);
	CreditsOffset = Credits ? Credits->GetScrollPosition() : 0.f;
	// The mouse travels 90 absolute pixels, while the scroll position is in the screen's local
	// units. At scale 1.5 that is 90 / 1.5 = 60 units, and dragging down scrolls back: from 400
	// the expected position is 340, within 2 either way.
	const FVector2D DragEnd = DragStart + FVector2D(0.f, 90.f);
	MouseButton(DragStart, true);
	MouseMove(DragStart, DragEnd);
	// Fetched again because the press may have closed the credits or put another screen on top.
	Credits = GetTopAs<UTalmerCreditsScreen>();
	const bool bFollowed = Credits && FMath::Abs(CreditsOffset - Credits->GetScrollPosition() - 90.f / (Scale > 0.f ? Scale : 1.f)) <= 2.f;
	Check(bFollowed, TEXT("Dragging with the left mouse button moves the credits 1:1"));
	// Released whatever the result, so the button is not left held for the steps that follow.
	MouseButton(DragEnd, false);
}

void UTalmerHarness::CheckNavigation(const FString& Label)
{
	const FString Before = DescribeFocus();
	PressKey(EKeys::Down);
	// On the last entry of a list Down may have nowhere to go, so Up gets a try. The check fails
	// only if the description is the same after both.
	if (DescribeFocus() == Before)
	{
		PressKey(EKeys::Up);
	}
	const FString After = DescribeFocus();
	Check(After != Before, FString::Printf(TEXT("%s: Navigate moves the focus (%s -> %s)"), *Label, *Before, *After));
}

void UTalmerHarness::HandleUISound(ETalmerUISound Sound, USoundBase* Asset)
{
	SoundsHeard.Add(Sound);
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	// A sound without an asset is still noted as heard, but only an actual asset can count as
	// outside the UI sound class.
	if (Asset && Project && Asset->SoundClassObject != Project->UiSoundClass.Get())
	{
		++SoundsOutsideUIClass;
	}
}

// Like the other handlers below, this only stores what it was told. Each call overwrites the value
// of the one before.
void UTalmerHarness::OnAskNode(FString Text)
{
	LastAskText = Text;
}

void UTalmerHarness::OnChooseNode(int32 Index)
{
	LastChoice = Index;
}

void UTalmerHarness::OnConfirmNode(FName ButtonId)
{
	LastConfirm = ButtonId;
}

void UTalmerHarness::OnEnvelope(const TArray<float>& Envelope)
{
	// Starting from zero means an empty envelope, or one with only negative values, gives 0.
	float Largest = 0.f;
	for (const float Value : Envelope)
	{
		Largest = FMath::Max(Largest, Value);
	}
	LargestEnvelope = Largest;
}

void UTalmerHarness::OnHarnessMenuEvent(FName EventName)
{
	LastMenuEvent = EventName;
}

void UTalmerHarness::OnNewGameFired()
{
	bNewGameFired = true;
}

void UTalmerHarness::OnSaved(FString SlotId, bool bSuccess)
{
	LastSavedSlot = SlotId;
	bLastSaveSucceeded = bSuccess;
	// Failed saves are counted too; bLastSaveSucceeded holds only the latest result.
	++SaveCalls;
}

// Lists the tour without running it: the lambdas execute later from Tick, one at a time. Anything
// they need from here is captured by value, because the locals are gone by then.
void UTalmerHarness::BuildSteps()
{
	Steps.Reset();
	auto Add = [this](const TCHAR* Name, float Delay, TFunction<void()> Action)
	{
		FHarnessStep Step;
		Step.Name = Name;
		Step.Delay = Delay;
		Step.Action = MoveTemp(Action);
		Steps.Add(MoveTemp(Step));
	};

	Add(TEXT("intro"), 3.f, [this]()
		{
		UTalmerIntroScreen* Intro = GetTopAs<UTalmerIntroScreen>();
		Check(Intro != nullptr, TEXT("The demo starts with the intro"));
		Check(Intro && Intro->MediaPlayer && Intro->MediaPlayer->IsPlaying(), TEXT("The intro movie plays"));
		Check(IsCursorHidden(), TEXT("No cursor during the intro"));
		Shoot(TEXT("tour_01_intro")); });
	Add(TEXT("skip intro"), 0.4f, [this]()
		{
		PressKey(EKeys::Escape);
		// Escape has already been handled at this point, so the top screen shows which of the two
		// openings this run has. The next step relies on the answer.
		bStartWarning = GetTopAs<UTalmerWarningScreen>() != nullptr;
		if (!bStartWarning)
		{
			Check(GetTopAs<UTalmerTitleScreen>() != nullptr, TEXT("Escape skips the intro to the title screen"));
			// A second Escape follows at once, as from an impatient player; the title step checks
			// two seconds later that the title survived it.
			PressKey(EKeys::Escape);
		} });
	// A start with the warning (the first, or every one where the project asks for it): the warning
	// takes a key once it has been up long enough to be read, as a player would pass it; the title
	// follows.
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	// With a WarningMinSeconds of 3 this waits 3.2 seconds. A run without the warning waits just
	// as long and then does nothing.
	Add(TEXT("start warning"), (Project ? Project->WarningMinSeconds : 0.f) + 0.2f, [this]()
		{
		if (bStartWarning)
		{
			PressKey(EKeys::Enter);
			Check(GetTopAs<UTalmerTitleScreen>() != nullptr, TEXT("Escape skips the intro, and a key the warning, to the title screen"));
			PressKey(EKeys::Escape);
		} });
	Add(TEXT("title"), 2.f, [this]()
		{
		Check(GetTopAs<UTalmerTitleScreen>() != nullptr, TEXT("The second press of the skip key does not dismiss the title"));
		const UTalmerMenuSubsystem* Menu = GetMenu();
		Check(Menu && Menu->IsMenuMusicPlaying(), TEXT("The title screen plays the menu music"));
		Check(IsCursorHidden(), TEXT("No cursor on the title screen"));
		Shoot(TEXT("tour_02_title")); });
	Add(TEXT("any key"), 2.f, [this]()
		{
		Check(GetTopAs<UTalmerTitleScreen>() != nullptr, TEXT("The title screen waits for a key"));
		const UTalmerMenuSubsystem* Menu = GetMenu();
		// Remembered before the key press, so the main menu can be shown to play the very same
		// track and not a newly started one.
		TitleMusic = Menu ? Menu->GetMusicTrack() : nullptr;
		PressKey(EKeys::SpaceBar);
		Check(GetTopAs<UTalmerMainMenu>() != nullptr, TEXT("Any key on the title opens the main menu"));
		// The cursor is expected to come a little later; the main menu step looks for it 1.6
		// seconds on.
		Check(IsCursorHidden(), TEXT("The cursor is not shown the moment the title closes"));
		Menu = GetMenu();
		Check(Menu && Menu->GetMusicTrack() == TitleMusic.Get(), TEXT("The music carries on from the title to the main menu")); });
	Add(TEXT("main menu"), 1.6f, [this]()
		{
		Check(GetTopAs<UTalmerMainMenu>() != nullptr, TEXT("The main menu stays open"));
		const UTalmerMenuSubsystem* Menu = GetMenu();
		Check(Menu && Menu->IsMenuMusicPlaying(), TEXT("The main menu plays its music"));
		Check(IsCursorShown(), TEXT("The cursor appears with the main menu"));
		Shoot(TEXT("tour_03_main_menu")); });
	Add(TEXT("credits"), 0.3f, [this]()
		{
		if (UTalmerMenuSubsystem* Menu = GetMenu())
		{
			Menu->OpenCredits();
		} });
	Add(TEXT("credits keys"), 1.f, [this]()
		{
		const UTalmerCreditsScreen* Credits = GetTopAs<UTalmerCreditsScreen>();
		Check(Credits != nullptr, TEXT("Credits open"));
		CreditsOffset = Credits ? Credits->GetScrollPosition() : 0.f;
		// Only pressed here: the key stays held for the half second until the next step releases
		// it.
		KeyDown(EKeys::Down); });
	Add(TEXT("credits down"), 0.5f, [this]()
		{
		KeyUp(EKeys::Down);
		const UTalmerCreditsScreen* Credits = GetTopAs<UTalmerCreditsScreen>();
		Check(Credits && Credits->GetScrollPosition() > CreditsOffset + 100.f, TEXT("Down scrolls the credits by hand")); });
	Add(TEXT("credits drag"), 0.8f, [this]()
		{ CheckDrag(); });
	Add(TEXT("credits shot"), 0.5f, [this]()
		{
		Check(IsCursorShown(), TEXT("The cursor stays visible on the credits"));
		Shoot(TEXT("tour_04_credits")); });
	Add(TEXT("credits back"), 0.3f, [this]()
		{ PressKey(EKeys::Escape); });
	Add(TEXT("credits closed"), 0.7f, [this]()
		{ Check(GetTopAs<UTalmerMainMenu>() != nullptr, TEXT("Escape closes the credits")); });
	Add(TEXT("new game"), 0.4f, [this]()
		{
		// Clears what was observed during startup, so CheckLoading judges this load alone.
		Loading = FLoadingObservation();
		if (UTalmerMainMenu* MainMenu = GetTopAs<UTalmerMainMenu>())
		{
			MainMenu->RunAction(ETalmerEntryAction::NewGame);
		} });
	Add(TEXT("confirm"), 0.6f, [this]()
		{
		// The step does nothing when no dialog is on top.
		if (UTalmerDialog* Dialog = GetTopAs<UTalmerDialog>())
		{
			Dialog->Finish(TEXT("Confirm"));
		} });
	// The long delay leaves room for the level to load and the loading screen to close before both
	// are checked.
	Add(TEXT("gameplay"), 7.f, [this]()
		{
		const APlayerController* Player = GetPlayer();
		Check(Player && Player->GetPawn(), TEXT("New Game opens the gameplay level"));
		CheckLoading(TEXT("New Game"));
		CheckInput(TEXT("Gameplay"));
		Shoot(TEXT("tour_05_gameplay")); });
	// Each key takes two steps, a press and a release 0.7 seconds later, with the distance walked
	// in between as the result.
	for (const FKey& Key : {EKeys::W, EKeys::A, EKeys::S, EKeys::D})
	{
		Add(TEXT("walk key down"), 0.5f, [this, Key]()
			{
			WalkStart = GetPawnLocation();
			GameKey(Key, true); });
		Steps.Last().Key = Key;
		Steps.Last().Label = TEXT("Gameplay");
		Add(TEXT("walk key up"), 0.7f, [this, Key]()
			{
			const APlayerController* Player = GetPlayer();
			// Dist2D leaves out height, so falling does not pass for walking: a move of 30 by 40
			// cm counts as 50. Without a pawn the distance is 0 and the check fails.
			const float Distance = (Player && Player->GetPawn()) ? FVector::Dist2D(WalkStart, GetPawnLocation()) : 0.f;
			GameKey(Key, false);
			Check(Distance > 30.f, FString::Printf(TEXT("%s: InputKey %s moves the pawn (%.0f cm)"), TEXT("Gameplay"), *Key.GetFName().ToString(), Distance)); });
		Steps.Last().Key = Key;
		Steps.Last().Label = TEXT("Gameplay");
	}
	// The game's own data rides in every save: what the character holds is saved, play changes it,
	// and loading the save brings it back in a new world of the level.
	Add(TEXT("save"), 0.3f, [this]()
		{
		UMySaveDataComponent* Data = GetSaveData();
		Check(Data != nullptr, TEXT("The demo character carries the game's coins and items"));
		UTalmerSaveSubsystem* Saves = UTalmerSaveSubsystem::Get(GetPlayer());
		// This text remains if the component, the save subsystem or the save itself is missing,
		// and then shows up in the failed check.
		FString Details = TEXT("not saved");
		TourSlot.Reset();
		if (Data && Saves)
		{
			Data->Coins = 1234;
			Data->Inventory = {FName(TEXT("Sword")), FName(TEXT("Lantern"))};
			// Saving returns no slot id, so the new slot is found by comparison: with A listed
			// before and A and B after, TourSlot becomes B. No new slot means a failed check.
			const TArray<FTalmerSaveSlot> Before = Saves->ListSaves(GetPlayer());
			if (Saves->SaveToSlot(GetPlayer(), FString()))
			{
				for (const FTalmerSaveSlot& Slot : Saves->ListSaves(GetPlayer()))
				{
					if (!Before.ContainsByPredicate([&Slot](const FTalmerSaveSlot& Old) { return Old.SlotId == Slot.SlotId; }))
					{
						TourSlot = Slot.SlotId;
						Details = Slot.Details.ToString();
					}
				}
			}
			// Emptied after saving, so the values the loaded step looks for can only come from the
			// save.
			Data->Coins = 0;
			Data->Inventory.Reset();
		}
		Check(Details == TEXT("1,234 coins"), FString::Printf(TEXT("A save stores the character's coins and items (%s)"), *Details)); });
	Add(TEXT("load"), 0.5f, [this]()
		{
		if (UTalmerSaveSubsystem* Saves = UTalmerSaveSubsystem::Get(GetPlayer()); Saves && !TourSlot.IsEmpty())
		{
			Saves->LoadFromSlot(GetPlayer(), TourSlot);
		} });
	Add(TEXT("loaded"), 7.f, [this]()
		{
		const UMySaveDataComponent* Data = GetSaveData();
		// The array comparison also requires the items in their saved order.
		const bool bBack = Data && Data->Coins == 1234 && Data->Inventory == TArray<FName>({FName(TEXT("Sword")), FName(TEXT("Lantern"))});
		Check(bBack, FString::Printf(TEXT("Loading the save brings the character's coins and items back (%d coins, %d items)"), Data ? Data->Coins : 0, Data ? Data->Inventory.Num() : 0));
		if (UTalmerSaveSubsystem* Saves = UTalmerSaveSubsystem::Get(GetPlayer()); Saves && !TourSlot.IsEmpty())
		{
			// Deleted even when the check failed, so the tour leaves no save of its own behind.
			Saves->DeleteSlot(GetPlayer(), TourSlot);
		} });
	Add(TEXT("pause"), 0.4f, [this]()
		{ PressKey(EKeys::Escape); });
	Add(TEXT("pause shot"), 1.2f, [this]()
		{
		const UTalmerMenuSubsystem* Menu = GetMenu();
		const APlayerController* Player = GetPlayer();
		const UWorld* World = Player ? Player->GetWorld() : nullptr;
		Check(Menu && Menu->IsPauseMenuOpen() && World && World->IsPaused(), TEXT("Escape opens the pause menu and pauses the game"));
		Shoot(TEXT("tour_06_pause")); });
	Add(TEXT("pause navigate"), 0.3f, [this]()
		{ CheckNavigation(TEXT("Pause menu")); });
	Add(TEXT("settings"), 0.3f, [this]()
		{
		if (UTalmerMenuSubsystem* Menu = GetMenu())
		{
			Menu->OpenSettings();
		} });

	// The first settings screen on the stack, wherever it is.
	auto FindSettings = [this]() -> UTalmerSettingsScreen*
	{
		// The whole stack is searched, not just the top, so the screen is found even when
		// something lies over it.
		const UTalmerMenuSubsystem* Menu = GetMenu();
		if (!Menu)
		{
			return nullptr;
		}
		for (UTalmerScreen* Screen : Menu->GetScreens())
		{
			if (UTalmerSettingsScreen* Settings = Cast<UTalmerSettingsScreen>(Screen))
			{
				return Settings;
			}
		}
		return nullptr;
	};
	Add(TEXT("game tab"), 0.8f, [FindSettings]()
		{
		if (UTalmerSettingsScreen* Settings = FindSettings())
		{
			Settings->SelectTab(5);
		} });
	Add(TEXT("language"), 0.4f, [this, FindSettings]()
		{
		if (UTalmerSettingsScreen* Settings = FindSettings())
		{
			// Rows are matched by their translated label, so the search has to come before the
			// language changes below.
			const FString Wanted = TalmerText::Get(TEXT("Set.Language")).ToString();
			for (UTalmerSettingRow* Row : Settings->Rows)
			{
				if (Row && Row->Setting && Row->Setting->GetLabel().ToString().Equals(Wanted, ESearchCase::IgnoreCase))
				{
					if (UWidget* Focus = Row->GetFocusWidget())
					{
						Focus->SetUserFocus(GetPlayer());
					}
					break;
				}
			}
		}
		if (UTalmerSettingsSubsystem* SettingsSubsystem = UTalmerSettingsSubsystem::Get(GetGameInstance()))
		{
			// Set through the subsystem while the screen is open, so the next step can see whether
			// open widgets follow the change.
			SettingsSubsystem->SetString(TEXT("Game.Language"), TEXT("de"));
		} });
	Add(TEXT("german"), 1.4f, [this, FindSettings]()
		{
		const FString Current = TalmerText::Get(TEXT("Menu.Settings")).ToString();
		Check(Current.Equals(TEXT("Einstellungen"), ESearchCase::IgnoreCase), FString::Printf(TEXT("The language switches at once (%s)"), *Current));
		// The text table and the open screen are checked separately: the table may already answer
		// in German while a title built earlier still shows the old text.
		FString Title = TEXT("no title");
		if (UTalmerSettingsScreen* Settings = FindSettings(); Settings && Settings->WidgetTree)
		{
			if (const UTextBlock* Text = Cast<UTextBlock>(Settings->WidgetTree->FindWidget(TEXT("TitleText"))))
			{
				Title = Text->GetText().ToString();
			}
		}
		Check(Title.Equals(TEXT("Einstellungen"), ESearchCase::IgnoreCase), FString::Printf(TEXT("The open settings screen shows German (%s)"), *Title));
		Shoot(TEXT("tour_07_settings_language")); });
	Add(TEXT("english"), 0.3f, [this]()
		{
		if (UTalmerSettingsSubsystem* SettingsSubsystem = UTalmerSettingsSubsystem::Get(GetGameInstance()))
		{
			// English is set again before the tour leaves the settings.
			SettingsSubsystem->SetString(TEXT("Game.Language"), TEXT("en"));
		} });
	Add(TEXT("back"), 0.6f, [this]()
		{ PressKey(EKeys::Escape); });
	Add(TEXT("discard"), 0.8f, [this]()
		{
		// Escape may have closed the settings directly or asked first; only a dialog on top is
		// answered.
		if (UTalmerDialog* Dialog = GetTopAs<UTalmerDialog>())
		{
			Dialog->Finish(TEXT("Discard"));
		} });
	Add(TEXT("quit"), 0.8f, [this]()
		{
		// If the settings are still on top, nothing is run here and the next step's check for the
		// dialog fails.
		if (UTalmerPauseMenu* Pause = GetTopAs<UTalmerPauseMenu>())
		{
			Pause->RunAction(ETalmerEntryAction::Quit);
		} });
	Add(TEXT("quit shot"), 1.f, [this]()
		{
		Check(GetTopAs<UTalmerDialog>() != nullptr, TEXT("Quit asks first"));
		Shoot(TEXT("tour_08_quit")); });
	// The quit question stays open: the tour ends the game itself.
	Add(TEXT("quit for real"), 1.f, [this]()
		{
		// Added before Finish, which writes the report to disk; a line added afterwards would be
		// lost.
		Report += TEXT("Quit confirmed\n");
		Finish(); });
}
