// The loading subsystem's life and its phases: the engine's events it listens to, the progress it
// reports, and the tick that takes a loading from its preload through the travel and the wait for
// the world to the continue prompt, the fade and the end, which gives the players back their menu
// or game input. Starting and following travels, what the player sees while loading and when the
// new world is ready live in TalmerLoadingSubsystemTravel.cpp, TalmerLoadingSubsystemDisplay.cpp
// and TalmerLoadingSubsystemReadiness.cpp.
#include "Loading/TalmerLoadingSubsystem.h"

#include "Containers/Ticker.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Loading/TalmerLoadingScreen.h"
#include "Loading/TalmerLoadingSettings.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "TalmerLoadingStages.h"
#include "TalmerProjectSettings.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UObject/PackageLoading.h"

namespace
{
	// The preload counts as over only after a short stay, so the loading widget is seen.
	constexpr float MinimumPreloadSeconds = 0.05f;
}

UTalmerLoadingSubsystem::UTalmerLoadingSubsystem()
	: State(MakeShared<FTalmerLoadingScreenState>())
{
}

UTalmerLoadingSubsystem* UTalmerLoadingSubsystem::Get(const UObject* WorldContext)
{
	const UWorld* World = (GEngine && WorldContext) ? GEngine->GetWorldFromContextObject(WorldContext, EGetWorldErrorMode::ReturnNull) : nullptr;
	const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	return GameInstance ? GameInstance->GetSubsystem<UTalmerLoadingSubsystem>() : nullptr;
}

void UTalmerLoadingSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	TickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &UTalmerLoadingSubsystem::Tick));
	// The context form of the pre-load event says whose world is replaced.
	PreLoadMapHandle = FCoreUObjectDelegates::PreLoadMapWithContext.AddUObject(this, &UTalmerLoadingSubsystem::HandlePreLoadMap);
	PostLoadMapHandle = FCoreUObjectDelegates::PostLoadMapWithWorld.AddUObject(this, &UTalmerLoadingSubsystem::HandlePostLoadMap);
	SeamlessStartHandle = FWorldDelegates::OnSeamlessTravelStart.AddUObject(this, &UTalmerLoadingSubsystem::HandleSeamlessTravelStart);
	SeamlessTransitionHandle = FWorldDelegates::OnSeamlessTravelTransition.AddUObject(this, &UTalmerLoadingSubsystem::HandleSeamlessTravelTransition);
}

void UTalmerLoadingSubsystem::Deinitialize()
{
	FTSTicker::GetCoreTicker().RemoveTicker(TickerHandle);
	FCoreUObjectDelegates::PreLoadMapWithContext.Remove(PreLoadMapHandle);
	FCoreUObjectDelegates::PostLoadMapWithWorld.Remove(PostLoadMapHandle);
	FWorldDelegates::OnSeamlessTravelStart.Remove(SeamlessStartHandle);
	FWorldDelegates::OnSeamlessTravelTransition.Remove(SeamlessTransitionHandle);
	TickerHandle.Reset();
	PreLoadMapHandle.Reset();
	PostLoadMapHandle.Reset();
	SeamlessStartHandle.Reset();
	SeamlessTransitionHandle.Reset();
	// A completion still on its way must find nothing to fill in.
	++PreloadTag;
	Super::Deinitialize();
}

void UTalmerLoadingSubsystem::SetProgress(float Value)
{
	const float Clamped = FMath::Clamp(Value, 0.f, 1.f);
	if (Clamped <= State->GetProgress())
	{
		return;
	}
	State->ExchangeProgress(Clamped);
	OnLoadingProgress.Broadcast(Clamped);
}

bool UTalmerLoadingSubsystem::Tick(float DeltaTime)
{
	if (Phase == ETalmerLoadingPhase::None)
	{
		return true;
	}
	const UTalmerLoadingSettings* Settings = UTalmerLoadingSettings::Get();
	Elapsed += DeltaTime;
	PhaseTime += DeltaTime;
	switch (Phase)
	{
		case ETalmerLoadingPhase::Preloading:
		{
			const float Percent = GetAsyncLoadPercentage(FName(*LevelName));
			const float Fraction = Percent < 0.f ? 0.f : Percent / 100.f;
			SetProgress(FMath::Clamp(FMath::Min(Fraction, 1.f) * TalmerLoadingStages::PreloadShare, 0.f, 1.f));
			if (bPreloadDone && PhaseTime > MinimumPreloadSeconds)
			{
				SetProgress(TalmerLoadingStages::PreloadedProgress);
				TravelToLevel();
			}
			else if (PhaseTime > Settings->MaxWaitTime)
			{
				// Travel without the package; its late completion is ignored by its tag.
				TravelToLevel();
			}
			break;
		}
		case ETalmerLoadingPhase::Traveling:
			if (PhaseTime > Settings->MaxWaitTime)
			{
				FinishLoading();
			}
			else if (bSeamless && Widget && !Widget->IsInViewport())
			{
				ShowLoadingWidget();
			}
			break;
		case ETalmerLoadingPhase::WaitingForWorld:
		{
			bool bReady = false;
			UGameInstance* GameInstance = GetGameInstance();
			const float Readiness = GetWorldReadiness(GameInstance ? GameInstance->GetWorld() : nullptr, bReady);
			if (PhaseTime > Settings->MaxWaitTime)
			{
				bReady = true;
			}
			SetProgress(bReady ? 1.f : TalmerLoadingStages::MapLoadedProgress + TalmerLoadingStages::ReadinessShare * Readiness);
			if (!bReady || Elapsed < Settings->MinimumDisplayTime)
			{
				break;
			}
			if (Settings->bPressAnyKeyToContinue)
			{
				Phase = ETalmerLoadingPhase::WaitingForInput;
				if (Widget)
				{
					Widget->ShowContinuePrompt();
				}
			}
			else
			{
				Phase = ETalmerLoadingPhase::Finishing;
			}
			PhaseTime = 0.f;
			break;
		}
		case ETalmerLoadingPhase::WaitingForInput:
			break;
		case ETalmerLoadingPhase::Finishing:
			FadeTime += DeltaTime;
			if (Widget)
			{
				Widget->SetRenderOpacity(1.f - FMath::Clamp(FadeTime / FMath::Max(Settings->FadeOutTime, 0.01f), 0.f, 1.f));
			}
			if (FadeTime >= Settings->FadeOutTime)
			{
				FinishLoading();
			}
			break;
		default:
			break;
	}
	return true;
}

void UTalmerLoadingSubsystem::Continue()
{
	if (Phase != ETalmerLoadingPhase::WaitingForInput)
	{
		return;
	}
	Phase = ETalmerLoadingPhase::Finishing;
	PhaseTime = 0.f;
	FadeTime = 0.f;
}

void UTalmerLoadingSubsystem::FinishLoading()
{
	const FString FinishedLevel = LevelName;
	if (Widget)
	{
		Widget->RemoveFromParent();
		Widget = nullptr;
	}
	Phase = ETalmerLoadingPhase::None;
	bSeamless = false;
	Background = nullptr;
	LoadedPackage = nullptr;
	LoadedWorld = nullptr;
	LevelName.Reset();
	// Whatever preload is still on its way belongs to no loading now.
	++PreloadTag;

	UGameInstance* GameInstance = GetGameInstance();
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	if (GameInstance)
	{
		for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
		{
			UTalmerMenuSubsystem* Menu = Player ? Player->GetSubsystem<UTalmerMenuSubsystem>() : nullptr;
			if (!Menu)
			{
				continue;
			}
			if (Menu->IsMenuOpen())
			{
				Menu->ReapplyMenuInputMode();
			}
			else if (Project && Project->bRestoreGameInputAfterLoad)
			{
				Menu->ApplyGameInput();
			}
		}
	}
	OnLoadingFinished.Broadcast(FinishedLevel);
}
