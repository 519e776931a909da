// What the menus do to the player's controller after every stack change, and the per-frame upkeep.
#include "Menu/TalmerMenuSubsystem.h"

#include "Camera/PlayerCameraManager.h"
#include "Components/AudioComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Menu/TalmerMenuHooks.h"
#include "Menu/TalmerMenuInput.h"
#include "Menu/TalmerMenuMusic.h"
#include "Menu/TalmerScreenStack.h"
#include "Menu/TalmerStartFlow.h"
#include "Menu/TalmerWidgetClassSetting.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Widgets/TalmerScreen.h"
#include "Widgets/TalmerSubtitleWidget.h"
#include "Widgets/TalmerToast.h"
#include "Widgets/TalmerUIState.h"

namespace
{
	// A long frame (a hitch or a load) must not skip the opening transition the delay waits for.
	constexpr float MaxCursorRevealStep = 0.05f;

	// Below every screen: menus cover the line while they are open.
	constexpr int32 SubtitleZOrder = 10;
}

void UTalmerMenuSubsystem::UpdateInputMode(bool bFocusTop)
{
	const TArray<UTalmerScreen*>& Stack = GetScreens();
	UpdateFocusRule(Stack.Num() > 0);
	APlayerController* PC = GetPlayerController();
	if (!PC)
	{
		return;
	}
	// Between closing the old screens and pushing a start screen nothing is given back.
	const bool bOpeningStartScreen = StartFlow->IsOpeningStartScreen();
	if (bOpeningStartScreen && Stack.Num() == 0)
	{
		return;
	}
	const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
	if (Stack.Num() > 0)
	{
		if (!bMenuInputActive)
		{
			bMenuInputActive = true;
			bSavedShowMouseCursor = PC->bShowMouseCursor;
		}
		UTalmerScreen* Top = GetTopScreen();
		const bool bCursorWanted = GetInputDevice() == ETalmerInputDevice::KeyboardMouse && (!Top || Top->bShowMouseCursor);
		if (Settings && Settings->MenuInputMode == ETalmerMenuInputMode::GameAndUI)
		{
			FInputModeGameAndUI Mode;
			Mode.SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock);
			Mode.SetHideCursorDuringCapture(false);
			PC->SetInputMode(Mode);
		}
		else
		{
			FInputModeUIOnly Mode;
			Mode.SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock);
			PC->SetInputMode(Mode);
		}
		if (!bCursorWanted)
		{
			CursorRevealDelay = 0.f;
			PC->bShowMouseCursor = false;
		}
		else if (PC->bShowMouseCursor)
		{
			CursorRevealDelay = 0.f;
		}
		else if (CursorRevealDelay <= 0.f)
		{
			const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
			if (bOpeningStartScreen && Style && Style->bAnimations && Style->TransitionTime > 0.f)
			{
				// The tick shows the cursor once the opening transition is over.
				CursorRevealDelay = Style->TransitionTime;
			}
			else
			{
				CursorRevealDelay = 0.f;
				PC->bShowMouseCursor = true;
			}
		}
		if (bFocusTop && Top)
		{
			Top->RestoreFocus();
		}
		return;
	}
	if (!bMenuInputActive)
	{
		return;
	}
	if (Settings && Settings->bRestoreGameInputAfterLoad)
	{
		ApplyGameInput();
		return;
	}
	bMenuInputActive = false;
	FInputModeGameOnly Mode;
	Mode.SetConsumeCaptureMouseDown(true);
	PC->SetInputMode(Mode);
	PC->bShowMouseCursor = bSavedShowMouseCursor;
}

void UTalmerMenuSubsystem::ReapplyMenuInputMode()
{
	if (!IsMenuOpen())
	{
		return;
	}
	// The cursor saved with the old controller's mode says nothing about the new one.
	bRestoreInputPending = false;
	bMenuInputActive = false;
	UpdateInputMode(true);
}

void UTalmerMenuSubsystem::ApplyGameInput()
{
	APlayerController* PC = GetPlayerController();
	if (!PC || !PC->IsLocalController())
	{
		return;
	}
	bMenuInputActive = false;
	bRestoreInputPending = false;
	CursorRevealDelay = 0.f;
	FInputModeGameOnly Mode;
	Mode.SetConsumeCaptureMouseDown(true);
	PC->SetInputMode(Mode);
	const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
	PC->bShowMouseCursor = Settings && Settings->bShowMouseCursorInGame;
	// Keys held when the menu closed would otherwise keep acting in the game.
	PC->FlushPressedKeys();
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().SetAllUserFocusToGameViewport(EFocusCause::SetDirectly);
	}
}

void UTalmerMenuSubsystem::UpdatePause()
{
	APlayerController* PC = GetPlayerController();
	UWorld* World = PC ? PC->GetWorld() : nullptr;
	if (!World)
	{
		return;
	}
	const bool bPausingScreen = GetScreens().ContainsByPredicate(
		[](const UTalmerScreen* Screen)
		{
			return Screen && Screen->bPauseGame;
		});
	if (bPausingScreen)
	{
		const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
		const bool bMayPause = World->GetNetMode() == NM_Standalone && Settings && Settings->bPauseInStandalone;
		// A game paused already belongs to whoever paused it: taking credit here would let the
		// stack lift that pause when the screen closes.
		if (bMayPause && !bPausedByMenu && !UGameplayStatics::IsGamePaused(PC))
		{
			bPausedByMenu = UGameplayStatics::SetGamePaused(PC, true);
		}
		return;
	}
	if (bPausedByMenu)
	{
		UGameplayStatics::SetGamePaused(PC, false);
		bPausedByMenu = false;
	}
}

void UTalmerMenuSubsystem::HandleSettingChanged(FName Id)
{
	if (Id.IsNone() || Id == FName(TEXT("Controls.ButtonPrompts")))
	{
		OnPromptsChanged.Broadcast();
	}
	if (Id.IsNone() || Id == FName(TEXT("Game.Language")))
	{
		// Two ticks: the language switch takes effect in between.
		TextRefreshCountdown = 2;
	}
}

bool UTalmerMenuSubsystem::Tick(float DeltaTime)
{
	MusicPlayer->DropFinishedFades();
	ScreenStack->Tick();

	const int32 ToastCount = Toasts.Num();
	Toasts.RemoveAll(
		[](UTalmerToast* Toast)
		{
			if (Toast && Toast->bFinished)
			{
				Toast->RemoveFromParent();
				return true;
			}
			return !Toast || !Toast->IsInViewport();
		});
	if (Toasts.Num() != ToastCount)
	{
		// The cards below a gone one move up into its place.
		for (int32 Index = 0; Index < Toasts.Num(); ++Index)
		{
			Toasts[Index]->SetStackIndex(Index);
		}
	}

	const FTalmerMenuHooks& Hooks = TalmerMenuHooks::Get();
	if (Scoreboard && Hooks.KeepScoreboard)
	{
		Hooks.KeepScoreboard(*this);
	}

	APlayerController* PC = GetPlayerController();
	UWorld* World = PC ? PC->GetWorld() : nullptr;
	if (!World)
	{
		return true;
	}
	UGameInstance* GameInstance = World->GetGameInstance();
	if (GameInstance && Hooks.ListenToSettings)
	{
		Hooks.ListenToSettings(*GameInstance, *this);
	}

	// A new camera manager (a new controller, a new level) gets its shake scaling once.
	if (PC->PlayerCameraManager && PC->PlayerCameraManager != KnownCameraManager.Get())
	{
		KnownCameraManager = PC->PlayerCameraManager;
		if (Hooks.PrepareCameraManager)
		{
			Hooks.PrepareCameraManager(*PC->PlayerCameraManager);
		}
	}

	if (CursorRevealDelay > 0.f)
	{
		CursorRevealDelay -= FMath::Min(DeltaTime, MaxCursorRevealStep);
		const UTalmerScreen* Top = GetTopScreen();
		if (CursorRevealDelay <= 0.f && Top && Top->bShowMouseCursor && GetInputDevice() == ETalmerInputDevice::KeyboardMouse)
		{
			PC->bShowMouseCursor = true;
			if (FSlateApplication::IsInitialized())
			{
				FSlateApplication::Get().QueryCursor();
			}
		}
	}

	const int32 StyleVersion = TalmerUI::GetStyleVersion();
	if (LastStyleVersion == 0)
	{
		LastStyleVersion = StyleVersion;
	}
	else if (StyleVersion != LastStyleVersion)
	{
		LastStyleVersion = StyleVersion;
		RebuildScreensForLook();
	}

	if (TextRefreshCountdown > 0 && --TextRefreshCountdown == 0)
	{
		// A copy: refreshing may not change the stack, but a handler of the prompts event may.
		const TArray<UTalmerScreen*> Open = GetScreens();
		for (UTalmerScreen* Screen : Open)
		{
			if (Screen)
			{
				TalmerUI::RefreshTexts(Screen);
				Screen->RefreshHints();
			}
		}
		OnPromptsChanged.Broadcast();
	}

	// A new pawn means a new piece of play: game input goes back to it unless a menu is up.
	APawn* Pawn = PC->GetPawn();
	if (Pawn != KnownPawn.Get())
	{
		KnownPawn = Pawn;
		if (IsValid(Pawn))
		{
			bRestoreInputPending = true;
		}
	}
	const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
	const bool bLoadInProgress = GameInstance && Hooks.IsLoadInProgress && Hooks.IsLoadInProgress(*GameInstance);
	if (bRestoreInputPending && !bLoadInProgress && PC->IsLocalController() && Settings && Settings->bRestoreGameInputAfterLoad)
	{
		if (!IsMenuOpen())
		{
			ApplyGameInput();
		}
		else
		{
			bRestoreInputPending = false;
		}
	}

	if (!Subtitles && Settings && Settings->bUseSubtitleWidget && PC->IsLocalController())
	{
		// A failed creation is tried again next frame.
		UClass* SubtitleClass = TalmerMenu::ResolveWidgetClass(Settings->SubtitleWidgetClass.ToSoftObjectPath(), UTalmerSubtitleWidget::StaticClass());
		if (UTalmerSubtitleWidget* Line = CreateWidget<UTalmerSubtitleWidget>(PC, SubtitleClass))
		{
			Subtitles = Line;
			Line->AddToPlayerScreen(SubtitleZOrder);
		}
	}
	return true;
}
