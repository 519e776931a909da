// What the player sees while a level loads: the title, description, tips and background chosen
// for the level, the loading widget over the viewport with the input given to it, and the movie
// player's screen that paints the same state while the game thread is blocked.
#include "Loading/TalmerLoadingSubsystem.h"

#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/Texture2D.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "Loading/STalmerLoadingScreen.h"
#include "Loading/TalmerLoadingScreen.h"
#include "Loading/TalmerLoadingSettings.h"
#include "MoviePlayer.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "UObject/SoftObjectPath.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	constexpr int32 WidgetZOrder = 10000;

	TArray<FText> BuiltInTips()
	{
		return {TalmerText::Get(TEXT("Tip.Remap")), TalmerText::Get(TEXT("Tip.Display")), TalmerText::Get(TEXT("Tip.Subtitles"))};
	}

	// Scales a random fraction to an index: with Count 3, 0.5 gives 1. The Min keeps a product
	// that reaches Count inside the list, and a Count of 0 gives 0, so callers must check for an
	// empty list before indexing.
	int32 RandomIndexBelow(int32 Count)
	{
		return Count > 0 ? FMath::Min((int32)(FMath::FRand() * (float)Count), Count - 1) : 0;
	}
}

// Resets the timers and fills the whole screen state before showing the widget, because the widget
// reads title, description and background once, when it is constructed. The flag picks the first
// phase: Preloading for a level opened through the subsystem, Traveling when a travel is already
// under way.
void UTalmerLoadingSubsystem::BeginLoading(const FString& Level, bool bFromOpenLevel)
{
	LevelName = Level;
	Elapsed = 0.f;
	PhaseTime = 0.f;
	FadeTime = 0.f;
	Phase = bFromOpenLevel ? ETalmerLoadingPhase::Preloading : ETalmerLoadingPhase::Traveling;
	// Written directly, since SetProgress refuses any value that is not above the current one and
	// could not return the bar to zero.
	State->ExchangeProgress(0.f);

	const UTalmerLoadingSettings* Settings = UTalmerLoadingSettings::Get();
	const FTalmerMapInfo* Info = Settings->FindMapInfo(LevelName);
	State->Title = Settings->bShowMapName && Info && !Info->DisplayName.IsEmpty() ? Info->DisplayName : TalmerUI::GetGameTitle();
	State->Description = Settings->bShowMapName && Info ? Info->Description : FText::GetEmpty();
	State->Tips.Reset();
	if (Settings->bShowTips)
	{
		State->Tips = Settings->Tips.Num() > 0 ? Settings->Tips : BuiltInTips();
	}
	State->TipInterval = Settings->TipInterval;
	State->StartTime = FPlatformTime::Seconds();
	// With 3 tips, a first index of 2 and an interval of 6 seconds, the tip 13 seconds in is two
	// steps on: (2 + 2) % 3 = 1.
	State->FirstTipIndex = RandomIndexBelow(State->Tips.Num());

	Background = nullptr;
	if (Info && !Info->Background.IsNull())
	{
		// Blocks until the picture is in memory, so it is there when the widget is constructed
		// just below.
		Background = Info->Background.LoadSynchronous();
	}
	// Also reached when the level names a picture that did not load, so the shared list serves as
	// the fallback.
	if (!Background && Settings->Backgrounds.Num() > 0)
	{
		const int32 Index = Settings->bRandomBackground ? RandomIndexBelow(Settings->Backgrounds.Num()) : 0;
		Background = Settings->Backgrounds[Index].LoadSynchronous();
	}

	ShowLoadingWidget();
	OnLoadingStarted.Broadcast(LevelName);
}

// Can be called repeatedly: it creates the widget, or puts an existing one back if it has left the
// viewport. Tick relies on this during seamless travel. The input mode is applied on every call
// that gets past the viewport check.
void UTalmerLoadingSubsystem::ShowLoadingWidget()
{
	UGameInstance* GameInstance = GetGameInstance();
	if (!GameInstance || !UGameViewportClient::Get())
	{
		return;
	}
	if (Widget)
	{
		if (!Widget->IsInViewport())
		{
			Widget->SetRenderOpacity(1.f);
			Widget->AddToViewport(WidgetZOrder);
		}
	}
	else
	{
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		UClass* WidgetClass = Project ? FSoftClassPath(Project->LoadingScreenClass.ToSoftObjectPath()).TryLoadClass(UTalmerLoadingScreen::StaticClass()) : nullptr;
		if (!WidgetClass || !WidgetClass->IsChildOf(UTalmerLoadingScreen::StaticClass()))
		{
			// A class that is unset, fails to load or has the wrong parent falls back to the
			// built-in screen.
			WidgetClass = UTalmerLoadingScreen::StaticClass();
		}
		Widget = CreateWidget<UTalmerLoadingScreen>(GameInstance, WidgetClass);
		if (Widget)
		{
			Widget->SetRenderOpacity(1.f);
			Widget->AddToViewport(WidgetZOrder);
		}
	}
	if (APlayerController* PC = GameInstance->GetFirstLocalPlayerController())
	{
		FInputModeUIOnly Mode;
		if (Widget)
		{
			// Focus on the widget lets it swallow key presses while loading; FinishLoading later
			// hands input back to the menu or the game.
			Mode.SetWidgetToFocus(Widget->TakeWidget().ToSharedPtr());
		}
		Mode.SetLockMouseToViewportBehavior(EMouseLockMode::LockAlways);
		PC->SetInputMode(Mode);
		PC->bShowMouseCursor = false;
	}
}

// Only registers the screen with the movie player, so it must run before the blocking load begins.
// It does nothing where movies are disabled.
void UTalmerLoadingSubsystem::ShowMovieLoadingScreen()
{
	IGameMoviePlayer* MoviePlayer = GetMoviePlayer();
	if (!MoviePlayer || !MoviePlayer->IsMovieEnabled())
	{
		return;
	}
	FLoadingScreenAttributes Attributes;
	// The Slate widget shares the State object instead of copying it, so progress written during
	// the load can reach it. It is Slate, not UMG, because the game thread is blocked then.
	Attributes.WidgetLoadingScreen = SNew(STalmerLoadingScreen).State(State).Background(Background.Get());
	Attributes.MinimumLoadingScreenDisplayTime = 0.f;
	// Closes by itself when the load ends and with no minimum time, as the viewport widget takes
	// over and the subsystem enforces the display time.
	Attributes.bAutoCompleteWhenLoadingCompletes = true;
	Attributes.bMoviesAreSkippable = false;
	Attributes.bWaitForManualStop = false;
	Attributes.bAllowInEarlyStartup = false;
	Attributes.bAllowEngineTick = false;
	Attributes.PlaybackType = MT_Normal;
	MoviePlayer->SetupLoadingScreen(Attributes);
}
