#include "Loading/TalmerLoadingSubsystem.h"

#include "Containers/Ticker.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/Level.h"
#include "Engine/LevelStreaming.h"
#include "Engine/LocalPlayer.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "HAL/PlatformTime.h"
#include "Kismet/GameplayStatics.h"
#include "Loading/STalmerLoadingScreen.h"
#include "Loading/TalmerLoadingScreen.h"
#include "Loading/TalmerLoadingSettings.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Misc/PackageName.h"
#include "MoviePlayer.h"
#include "ShaderCompiler.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UObject/Package.h"
#include "UObject/PackageLoading.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	constexpr int32 WidgetZOrder = 10000;
	// The preload counts as over only after a short stay, so the loading widget is seen.
	constexpr float MinimumPreloadSeconds = 0.05f;
	constexpr float PreloadShare = 0.7f;
	constexpr float PreloadedProgress = 0.7f;
	constexpr float BlockingLoadProgress = 0.72f;
	constexpr float MapLoadedProgress = 0.8f;
	constexpr float ReadinessShare = 0.19f;
	constexpr float SeamlessStartProgress = 0.3f;
	constexpr float SeamlessTransitionProgress = 0.6f;

	// "/Game/Maps/UEDPIE_0_Level" names the level "/Game/Maps/Level" in a play-in-editor session.
	FString RemovePlayInEditorPrefix(const FString& Name)
	{
		int32 Slash = INDEX_NONE;
		Name.FindLastChar(TEXT('/'), Slash);
		const int32 Start = Slash + 1;
		const FString Short = Name.Mid(Start);
		static const FString Prefix = TEXT("UEDPIE_");
		if (!Short.StartsWith(Prefix, ESearchCase::CaseSensitive))
		{
			return Name;
		}
		int32 Index = Prefix.Len();
		while (Index < Short.Len() && FChar::IsDigit(Short[Index]))
		{
			++Index;
		}
		if (Index == Prefix.Len() || Index >= Short.Len() || Short[Index] != TEXT('_'))
		{
			return Name;
		}
		return Name.Left(Start) + Short.Mid(Index + 1);
	}

	FString PackageNameOf(const FString& Level)
	{
		int32 Dot = INDEX_NONE;
		return Level.FindChar(TEXT('.'), Dot) ? Level.Left(Dot) : Level;
	}

	TArray<FText> BuiltInTips()
	{
		return {TalmerText::Get(TEXT("Tip.Remap")), TalmerText::Get(TEXT("Tip.Display")), TalmerText::Get(TEXT("Tip.Subtitles"))};
	}

	int32 RandomIndexBelow(int32 Count)
	{
		return Count > 0 ? FMath::Min((int32)(FMath::FRand() * (float)Count), Count - 1) : 0;
	}

	float StreamingReadiness(const UWorld& World, bool& bOutReady)
	{
		int32 Counted = 0;
		int32 Ready = 0;
		for (const ULevelStreaming* Streaming : World.GetStreamingLevels())
		{
			if (!Streaming || !(Streaming->ShouldBeLoaded() || Streaming->ShouldBeVisible()))
			{
				continue;
			}
			++Counted;
			const bool bPresent = Streaming->GetLoadedLevel() || Streaming->GetPendingUnloadLevel();
			if (bPresent && (!Streaming->ShouldBeVisible() || Streaming->IsLevelVisible()))
			{
				++Ready;
			}
		}
		bOutReady = Ready == Counted;
		return Counted > 0 ? (float)Ready / (float)Counted : 1.f;
	}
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

void UTalmerLoadingSubsystem::OpenLevel(FString Level, FString InOptions)
{
	const FString Name = PackageNameOf(Level);
	if (Name.IsEmpty() || IsLoading())
	{
		return;
	}
	StopMenuMusic();
	Options = InOptions;
	UGameInstance* GameInstance = GetGameInstance();
	UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	if (Project && !Project->bUseLoadingScreen)
	{
		if (World)
		{
			UGameplayStatics::OpenLevel(World, FName(*Name), true, Options);
		}
		return;
	}

	BeginLoading(Name, true);
	bPreloadDone = false;
	const int32 Tag = ++PreloadTag;
	if (World && RemovePlayInEditorPrefix(World->GetMapName()).Equals(Name, ESearchCase::IgnoreCase))
	{
		bPreloadDone = true;
		return;
	}
	const TWeakObjectPtr<UTalmerLoadingSubsystem> WeakThis(this);
	LoadPackageAsync(Name, FLoadPackageAsyncDelegate::CreateLambda([WeakThis, Tag](const FName&, UPackage* Package, EAsyncLoadingResult::Type Result)
																   {
																		if (UTalmerLoadingSubsystem* Self = WeakThis.Get())
																		{
																			Self->HandlePreloadCompleted(Tag, Result == EAsyncLoadingResult::Succeeded ? Package : nullptr);
																		} }));
}

void UTalmerLoadingSubsystem::HandlePreloadCompleted(int32 Tag, UPackage* Package)
{
	// A preload that outlived its loading would pin a package for a later travel to another
	// level, or hold a world after its map has arrived.
	if (Tag != PreloadTag || Phase != ETalmerLoadingPhase::Preloading)
	{
		return;
	}
	LoadedPackage = Package;
	LoadedWorld = Package ? FindObject<UWorld>(Package, *FPackageName::GetShortName(Package->GetName())) : nullptr;
	bPreloadDone = true;
}

void UTalmerLoadingSubsystem::BeginLoading(const FString& Level, bool bFromOpenLevel)
{
	LevelName = Level;
	Elapsed = 0.f;
	PhaseTime = 0.f;
	FadeTime = 0.f;
	Phase = bFromOpenLevel ? ETalmerLoadingPhase::Preloading : ETalmerLoadingPhase::Traveling;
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
	State->FirstTipIndex = RandomIndexBelow(State->Tips.Num());

	Background = nullptr;
	if (Info && !Info->Background.IsNull())
	{
		Background = Info->Background.LoadSynchronous();
	}
	if (!Background && Settings->Backgrounds.Num() > 0)
	{
		const int32 Index = Settings->bRandomBackground ? RandomIndexBelow(Settings->Backgrounds.Num()) : 0;
		Background = Settings->Backgrounds[Index].LoadSynchronous();
	}

	ShowLoadingWidget();
	OnLoadingStarted.Broadcast(LevelName);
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
			SetProgress(FMath::Clamp(FMath::Min(Fraction, 1.f) * PreloadShare, 0.f, 1.f));
			if (bPreloadDone && PhaseTime > MinimumPreloadSeconds)
			{
				SetProgress(PreloadedProgress);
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
			SetProgress(bReady ? 1.f : MapLoadedProgress + ReadinessShare * Readiness);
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

void UTalmerLoadingSubsystem::TravelToLevel()
{
	UGameInstance* GameInstance = GetGameInstance();
	UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	if (!World)
	{
		FinishLoading();
		return;
	}
	Phase = ETalmerLoadingPhase::Traveling;
	PhaseTime = 0.f;
	UGameplayStatics::OpenLevel(World, FName(*LevelName), true, Options);
}

float UTalmerLoadingSubsystem::GetWorldReadiness(UWorld* World, bool& bOutReady) const
{
	bOutReady = false;
	if (!World)
	{
		return 0.f;
	}
	const UTalmerLoadingSettings* Settings = UTalmerLoadingSettings::Get();
	int32 Checks = 0;
	float Sum = 0.f;
	bool bAllReady = true;
	auto Add = [&](float Value, bool bReady)
	{
		++Checks;
		Sum += Value;
		bAllReady &= bReady;
	};
	if (Settings->bWaitForStreamingLevels)
	{
		bool bReady = false;
		const float Value = StreamingReadiness(*World, bReady);
		Add(Value, bReady);
	}
	if (Settings->bWaitForPawn)
	{
		const UGameInstance* GameInstance = GetGameInstance();
		APlayerController* PC = GameInstance ? GameInstance->GetFirstLocalPlayerController() : nullptr;
		bool bReady = false;
		if (PC)
		{
			const APlayerState* PlayerState = PC->GetPlayerState<APlayerState>();
			const bool bSpectating = PlayerState && (PlayerState->IsSpectator() || PlayerState->IsOnlyASpectator());
			const ULocalPlayer* Player = GameInstance->GetFirstGamePlayer();
			const UTalmerMenuSubsystem* Menu = Player ? Player->GetSubsystem<UTalmerMenuSubsystem>() : nullptr;
			// A menu level has no pawn to wait for.
			bReady = PC->GetPawn() != nullptr || bSpectating || (Menu && Menu->IsMenuOpen());
		}
		bReady = bReady || PhaseTime > Settings->PawnTimeout;
		Add(bReady ? 1.f : 0.f, bReady);
	}
	if (Settings->bWaitForShaders)
	{
		const bool bReady = !GShaderCompilingManager || GShaderCompilingManager->GetNumRemainingJobs() == 0;
		Add(bReady ? 1.f : 0.f, bReady);
	}
	bOutReady = bAllReady;
	return Checks > 0 ? Sum / (float)Checks : 1.f;
}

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
			Mode.SetWidgetToFocus(Widget->TakeWidget().ToSharedPtr());
		}
		Mode.SetLockMouseToViewportBehavior(EMouseLockMode::LockAlways);
		PC->SetInputMode(Mode);
		PC->bShowMouseCursor = false;
	}
}

void UTalmerLoadingSubsystem::ShowMovieLoadingScreen()
{
	IGameMoviePlayer* MoviePlayer = GetMoviePlayer();
	if (!MoviePlayer || !MoviePlayer->IsMovieEnabled())
	{
		return;
	}
	FLoadingScreenAttributes Attributes;
	Attributes.WidgetLoadingScreen = SNew(STalmerLoadingScreen).State(State).Background(Background.Get());
	Attributes.MinimumLoadingScreenDisplayTime = 0.f;
	Attributes.bAutoCompleteWhenLoadingCompletes = true;
	Attributes.bMoviesAreSkippable = false;
	Attributes.bWaitForManualStop = false;
	Attributes.bAllowInEarlyStartup = false;
	Attributes.bAllowEngineTick = false;
	Attributes.PlaybackType = MT_Normal;
	MoviePlayer->SetupLoadingScreen(Attributes);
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

void UTalmerLoadingSubsystem::StopMenuMusic() const
{
	const UGameInstance* GameInstance = GetGameInstance();
	if (!GameInstance)
	{
		return;
	}
	for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
	{
		if (UTalmerMenuSubsystem* Menu = Player ? Player->GetSubsystem<UTalmerMenuSubsystem>() : nullptr)
		{
			// Negative: the style's fade-out time.
			Menu->StopMenuMusic(-1.f);
		}
	}
}

bool UTalmerLoadingSubsystem::IsOwnWorld(const UWorld* World) const
{
	return World && World->GetGameInstance() && World->GetGameInstance() == GetGameInstance();
}

void UTalmerLoadingSubsystem::HandlePreLoadMap(const FWorldContext& WorldContext, const FString& MapName)
{
	if (WorldContext.OwningGameInstance != GetGameInstance() || !bFirstMapLoaded)
	{
		return;
	}
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	if (Project && !Project->bUseLoadingScreen)
	{
		return;
	}
	if (Phase == ETalmerLoadingPhase::None)
	{
		if (!UTalmerLoadingSettings::Get()->bShowOnAnyTravel)
		{
			return;
		}
		BeginLoading(RemovePlayInEditorPrefix(MapName), false);
	}
	Phase = ETalmerLoadingPhase::Traveling;
	PhaseTime = 0.f;
	SetProgress(BlockingLoadProgress);
	ShowMovieLoadingScreen();
}

void UTalmerLoadingSubsystem::HandlePostLoadMap(UWorld* World)
{
	if (!IsOwnWorld(World))
	{
		return;
	}
	bFirstMapLoaded = true;
	LoadedPackage = nullptr;
	LoadedWorld = nullptr;
	if (Phase == ETalmerLoadingPhase::None)
	{
		return;
	}
	if (!bSeamless)
	{
		// It belonged to the old world; a new one is made for the new world.
		if (Widget && Widget->IsInViewport())
		{
			Widget->RemoveFromParent();
		}
		Widget = nullptr;
	}
	Phase = ETalmerLoadingPhase::WaitingForWorld;
	PhaseTime = 0.f;
	SetProgress(MapLoadedProgress);
	ShowLoadingWidget();
}

void UTalmerLoadingSubsystem::HandleSeamlessTravelStart(UWorld* World, const FString& InLevelName)
{
	if (!IsOwnWorld(World) || !bFirstMapLoaded)
	{
		return;
	}
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	if (Project && !Project->bUseLoadingScreen)
	{
		return;
	}
	if (Phase == ETalmerLoadingPhase::None)
	{
		if (!UTalmerLoadingSettings::Get()->bShowOnAnyTravel)
		{
			return;
		}
		BeginLoading(RemovePlayInEditorPrefix(InLevelName), false);
	}
	bSeamless = true;
	Phase = ETalmerLoadingPhase::Traveling;
	PhaseTime = 0.f;
	SetProgress(SeamlessStartProgress);
}

void UTalmerLoadingSubsystem::HandleSeamlessTravelTransition(UWorld* World)
{
	if (IsOwnWorld(World) && bSeamless && Phase == ETalmerLoadingPhase::Traveling)
	{
		SetProgress(SeamlessTransitionProgress);
	}
}
