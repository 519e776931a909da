#include "Menu/TalmerMenuSubsystem.h"

#include "Components/AudioComponent.h"
#include "Containers/Ticker.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Frontend/TalmerMenuBackground.h"
#include "Frontend/TalmerPauseMenu.h"
#include "GameFramework/PlayerController.h"
#include "Menu/TalmerInputProcessor.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerLog.h"
#include "TalmerProjectSettings.h"
#include "UObject/SoftObjectPath.h"
#include "Widgets/TalmerScreen.h"
#include "Widgets/TalmerSubtitleWidget.h"
#include "Widgets/TalmerUIState.h"

namespace
{
	// Game thread only: the menus of every local player, in creation order.
	TArray<TWeakObjectPtr<UTalmerMenuSubsystem>>& LiveMenus()
	{
		static TArray<TWeakObjectPtr<UTalmerMenuSubsystem>> Menus;
		return Menus;
	}

	bool ArePoolsEnabled()
	{
		const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
		return Settings && Settings->bPoolScreens;
	}
}

UTalmerMenuSubsystem::UTalmerMenuSubsystem()
{
}

void UTalmerMenuSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	LiveMenus().Add(this);
	AcquireInputProcessor();
	TWeakObjectPtr<UTalmerMenuSubsystem> WeakThis(this);
	TickerHandle = FTicker::GetCoreTicker().AddTicker(TEXT("TalmerMenu"), 0.f,
													  [WeakThis](float DeltaTime)
													  {
														  UTalmerMenuSubsystem* Menu = WeakThis.Get();
														  return Menu ? Menu->Tick(DeltaTime) : false;
													  });
	WorldCleanupHandle = FWorldDelegates::OnWorldCleanup.AddUObject(this, &UTalmerMenuSubsystem::HandleWorldCleanup);
}

void UTalmerMenuSubsystem::Deinitialize()
{
	LiveMenus().RemoveAll(
		[this](const TWeakObjectPtr<UTalmerMenuSubsystem>& Entry)
		{
			return !Entry.IsValid() || Entry.Get() == this;
		});
	ReleaseInputProcessorIfUnused();
	if (TickerHandle.IsValid())
	{
		FTicker::GetCoreTicker().RemoveTicker(TickerHandle);
		TickerHandle.Reset();
	}
	FWorldDelegates::OnWorldCleanup.Remove(WorldCleanupHandle);
	WorldCleanupHandle.Reset();
	// A player leaving with its menus open must not leave the focus rectangle hidden for good.
	RestoreFocusRule();
	Super::Deinitialize();
}

UTalmerScreen* UTalmerMenuSubsystem::PushScreen(TSubclassOf<UTalmerScreen> ScreenClass)
{
	APlayerController* PC = GetPlayerController();
	UClass* Class = ScreenClass.Get();
	// A class of another kind arrives here as none: the conversion to a screen class drops it.
	if (!Class || !Class->IsChildOf(UTalmerScreen::StaticClass()))
	{
		UE_LOG(LogTalmer, Warning, TEXT("Screen not pushed: %s is not a screen class."), Class ? *Class->GetName() : TEXT("none"));
		return nullptr;
	}
	if (!PC)
	{
		UE_LOG(LogTalmer, Warning, TEXT("Screen %s not pushed: no player controller."), *Class->GetName());
		return nullptr;
	}
	const int32 StyleVersion = TalmerUI::GetStyleVersion();
	UTalmerScreen* Screen = nullptr;
	if (ArePoolsEnabled())
	{
		// Only a screen built with the current look may come back; older ones wait to be evicted.
		const int32 Found = Pool.IndexOfByPredicate(
			[Class, StyleVersion](const UTalmerScreen* Pooled)
			{
				return IsValid(Pooled) && Pooled->GetClass() == Class && !Pooled->IsInViewport() && Pooled->StyleVersion == StyleVersion;
			});
		if (Found != INDEX_NONE)
		{
			Screen = Pool[Found];
			Pool.RemoveAt(Found);
			Screen->OnReused();
		}
	}
	if (!Screen)
	{
		Screen = CreateWidget<UTalmerScreen>(PC, Class);
		if (!Screen)
		{
			UE_LOG(LogTalmer, Warning, TEXT("Screen %s not pushed: it could not be created."), *Class->GetName());
			return nullptr;
		}
	}
	PlaceOnTop(Screen);
	return Screen;
}

void UTalmerMenuSubsystem::PlaceOnTop(UTalmerScreen* Screen)
{
	Screen->StyleVersion = TalmerUI::GetStyleVersion();
	if (UTalmerScreen* Top = GetTopScreen())
	{
		Top->OnObscured(Screen->bModal);
	}
	Stack.Add(Screen);
	Screen->AddToPlayerScreen(ZOrderForStackIndex(Stack.Num() - 1));
	UpdateMenuBackground();
	Screen->OnShown();
	UpdateInputMode(true);
	UpdatePause();
	OnScreenOpened.Broadcast(Screen);
}

void UTalmerMenuSubsystem::PopScreen(UTalmerScreen* Screen)
{
	const int32 Index = Screen ? Stack.Find(Screen) : INDEX_NONE;
	if (Index == INDEX_NONE)
	{
		return;
	}
	// Detach the whole range before anyone hears of it: handlers of OnScreenClosed may push or
	// pop, which would shift the indexes under a walk over the live stack.
	TArray<UTalmerScreen*> Removed;
	for (int32 i = Stack.Num() - 1; i >= Index; --i)
	{
		Removed.Add(Stack[i]);
	}
	Stack.SetNum(Index);

	bool bPauseMenuRemoved = false;
	TWeakObjectPtr<UTalmerMenuSubsystem> WeakThis(this);
	for (UTalmerScreen* Closed : Removed)
	{
		if (!Closed)
		{
			continue;
		}
		const bool bIsPauseMenu = Closed->IsA(UTalmerPauseMenu::StaticClass());
		bPauseMenuRemoved |= bIsPauseMenu;
		Closing.Add(Closed);
		Closed->OnClosedCallback = [WeakThis](UTalmerScreen* Finished)
		{
			if (UTalmerMenuSubsystem* Menu = WeakThis.Get())
			{
				Menu->HandleClosingFinished(Finished);
			}
		};
		Closed->BeginClosing();
		if (bPauseMenuMusic && bIsPauseMenu)
		{
			// The pause menu's own track ends with it; the next menu starts its music again.
			const UTalmerStyle* Style = TalmerUI::GetStyle();
			FadeOutMusic(Style ? Style->MusicFadeOutSeconds : 0.f);
			bPauseMenuMusic = false;
		}
		OnScreenClosed.Broadcast(Closed);
	}

	UpdateMenuBackground();
	if (UTalmerScreen* Top = GetTopScreen())
	{
		Top->OnShownAgain();
	}
	else if (bPauseMenuRemoved && !bClosingAll)
	{
		TalmerUI::PlayUISound(GetPlayerController(), ETalmerUISound::MenuClose);
	}
	UpdateInputMode(true);
	UpdatePause();
}

void UTalmerMenuSubsystem::HandleClosingFinished(UTalmerScreen* Screen)
{
	Closing.Remove(Screen);
	if (ArePoolsEnabled() && Screen && Screen->bPoolable && !Pool.Contains(Screen))
	{
		Pool.Add(Screen);
		if (Pool.Num() > MaxPooledScreens)
		{
			Pool.RemoveAt(0);
		}
	}
}

void UTalmerMenuSubsystem::CloseAllScreens()
{
	if (Stack.Num() > 0)
	{
		const bool bWasClosingAll = bClosingAll;
		bClosingAll = true;
		PopScreen(Stack[0]);
		bClosingAll = bWasClosingAll;
	}
	EndKeyCapture();
}

const TArray<UTalmerScreen*>& UTalmerMenuSubsystem::GetScreens() const
{
	return Stack;
}

UTalmerScreen* UTalmerMenuSubsystem::GetTopScreen() const
{
	return Stack.Num() > 0 ? Stack.Last() : nullptr;
}

bool UTalmerMenuSubsystem::IsMenuOpen() const
{
	return Stack.Num() > 0;
}

void UTalmerMenuSubsystem::RebuildScreensForLook()
{
	APlayerController* PC = GetPlayerController();
	// Pooled screens were built with the old look.
	Pool.Reset();
	if (!PC)
	{
		return;
	}
	const int32 Version = TalmerUI::GetStyleVersion();
	for (int32 i = 0; i < Stack.Num(); ++i)
	{
		UTalmerScreen* Old = Stack[i];
		if (!Old || Old->bClosing || !Old->ShouldRebuildForLook() || Old->StyleVersion == Version)
		{
			continue;
		}
		UTalmerScreen* Fresh = CreateWidget<UTalmerScreen>(PC, Old->GetClass());
		if (!Fresh)
		{
			continue;
		}
		Old->CopyStateTo(Fresh);
		Fresh->StyleVersion = Version;
		Stack[i] = Fresh;
		Fresh->AddToPlayerScreen(ZOrderForStackIndex(i));
		Fresh->OnShown();
		if (i + 1 < Stack.Num())
		{
			const UTalmerScreen* Above = Stack[i + 1];
			Fresh->OnObscured(Above && Above->bModal);
		}
		Fresh->SnapTransition();
		Old->OnClosedCallback = nullptr;
		Old->RemoveFromParent();
	}
	UpdateMenuBackground();
	UpdateInputMode(true);
}

UTalmerMenuSubsystem* UTalmerMenuSubsystem::GetForPlayerController(const APlayerController* PlayerController)
{
	const ULocalPlayer* LocalPlayer = PlayerController ? PlayerController->GetLocalPlayer() : nullptr;
	return LocalPlayer ? LocalPlayer->GetSubsystem<UTalmerMenuSubsystem>() : nullptr;
}

APlayerController* UTalmerMenuSubsystem::GetPlayerController() const
{
	const ULocalPlayer* LocalPlayer = GetLocalPlayer();
	UWorld* World = LocalPlayer ? LocalPlayer->GetWorld() : nullptr;
	return World ? LocalPlayer->GetPlayerController(World) : nullptr;
}

UClass* UTalmerMenuSubsystem::ResolveScreenClass(const FSoftObjectPath& Setting, UClass* Fallback)
{
	if (!Setting.IsNull())
	{
		UObject* Loaded = Setting.TryLoad();
		UClass* Class = Cast<UClass>(Loaded);
		if (Class && Class->IsChildOf(UTalmerScreen::StaticClass()))
		{
			return Class;
		}
		// A missing asset is reported by the loader; one that is no screen is not.
		if (Class)
		{
			UE_LOG(LogTalmer, Warning, TEXT("%s is not a screen class; using %s."), *Setting.ToString(), Fallback ? *Fallback->GetName() : TEXT("none"));
		}
	}
	return Fallback;
}

const TArray<TWeakObjectPtr<UTalmerMenuSubsystem>>& UTalmerMenuSubsystem::GetLiveMenus()
{
	return LiveMenus();
}

void UTalmerMenuSubsystem::ResetProcessState()
{
	LiveMenus().Reset();
	ReleaseInputProcessorIfUnused();
	TalmerInput::LocalJoinKeyHook() = nullptr;
}

void UTalmerMenuSubsystem::HandleWorldCleanup(UWorld* World, bool bSessionEnded, bool bCleanupResources)
{
	const ULocalPlayer* LocalPlayer = GetLocalPlayer();
	if (!World || !LocalPlayer || LocalPlayer->GetWorld() != World)
	{
		return;
	}
	// The world's widgets go with it, without closing transitions. Pooled screens belong to the
	// old world's player controller too: reusing one in the next world would show a dead owner.
	// A closing screen that still finishes must not reach the pool either.
	for (UTalmerScreen* Screen : Closing)
	{
		if (Screen)
		{
			Screen->OnClosedCallback = nullptr;
		}
	}
	// Topmost first, as a pop would close them.
	TArray<UTalmerScreen*> DroppedScreens;
	for (int32 Index = Stack.Num() - 1; Index >= 0; --Index)
	{
		DroppedScreens.Add(Stack[Index]);
	}
	Stack.Reset();
	Closing.Reset();
	Pool.Reset();
	KeyCaptureCallback = nullptr;
	KeyReleaseCallback = nullptr;
	PauseMenuEnableCount = 0;
	bPausedByMenu = false;
	bMenuInputActive = false;
	bRestoreInputPending = true;
	KnownPawn.Reset();
	// Both belong to the old world's player; the tick makes a new subtitle line in the next one,
	// and a line left on the screen would go on showing the engine's subtitles twice.
	for (UUserWidget* Gone : {static_cast<UUserWidget*>(Subtitles), static_cast<UUserWidget*>(MenuBackground)})
	{
		if (Gone)
		{
			Gone->RemoveFromParent();
		}
	}
	Subtitles = nullptr;
	MenuBackground = nullptr;
	// Forgotten before it stops, so its finished event cannot loop it into the next world.
	if (UAudioComponent* Track = Music)
	{
		Music = nullptr;
		Track->Stop();
	}
	FadingMusic.Reset();
	MusicOverride = nullptr;
	bMusicOverridden = false;
	bPauseMenuMusic = false;
	// Questions still open on the dropped stack are answered last, once the menu is in its clean
	// state: a caller that reacts by opening something finds an empty stack, not half a clean-up.
	for (UTalmerScreen* Dropped : DroppedScreens)
	{
		if (IsValid(Dropped))
		{
			Dropped->OnClosing();
		}
	}
}
