// The travels a loading covers: the one the subsystem starts (a preload of the level, then the
// travel to it) and those the engine reports, a blocking map load or a seamless travel, which
// show the loading screen when the project asks for it on any travel. Only this game instance's
// own worlds count.
#include "Loading/TalmerLoadingSubsystem.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Kismet/GameplayStatics.h"
#include "Loading/TalmerLoadingScreen.h"
#include "Loading/TalmerLoadingSettings.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Misc/PackageName.h"
#include "TalmerLoadingStages.h"
#include "TalmerProjectSettings.h"
#include "UObject/Package.h"
#include "UObject/PackageLoading.h"
#include "UObject/WeakObjectPtr.h"

namespace
{
	// "/Game/Maps/UEDPIE_0_Level" names the level "/Game/Maps/Level" in a play-in-editor session.
	FString RemovePlayInEditorPrefix(const FString& Name)
	{
		int32 Slash = INDEX_NONE;
		Name.FindLastChar(TEXT('/'), Slash);
		// With no slash in the name, FindLastChar leaves Slash at -1, so Start is 0 and the whole
		// name is taken as the short one.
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
		// At least one digit and then an underscore must follow the prefix. "UEDPIE_Level" and
		// "UEDPIE_0" both come back unchanged.
		if (Index == Prefix.Len() || Index >= Short.Len() || Short[Index] != TEXT('_'))
		{
			return Name;
		}
		// For "/Game/Maps/UEDPIE_0_Level", Start is 11 and Index stops at 8, the underscore after
		// the digit, so "/Game/Maps/" is joined to "Level".
		return Name.Left(Start) + Short.Mid(Index + 1);
	}

	// Cuts an object path at its first dot: "/Game/Maps/Level.Level" gives "/Game/Maps/Level". A
	// name without a dot is returned whole.
	FString PackageNameOf(const FString& Level)
	{
		int32 Dot = INDEX_NONE;
		return Level.FindChar(TEXT('.'), Dot) ? Level.Left(Dot) : Level;
	}
}

void UTalmerLoadingSubsystem::OpenLevel(FString Level, FString InOptions)
{
	const FString Name = PackageNameOf(Level);
	// A request made during a loading is dropped here, before it can overwrite the Options that
	// TravelToLevel still has to pass on.
	if (Name.IsEmpty() || IsLoading())
	{
		return;
	}
	StopMenuMusic();
	Options = InOptions;
	UGameInstance* GameInstance = GetGameInstance();
	UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	// With the loading screen turned off, the travel starts at once, with no preload and no change
	// of phase.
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
	// The new tag makes the callback of an earlier preload stale, and HandlePreloadCompleted then
	// ignores it.
	const int32 Tag = ++PreloadTag;
	if (World && RemovePlayInEditorPrefix(World->GetMapName()).Equals(Name, ESearchCase::IgnoreCase))
	{
		bPreloadDone = true;
		return;
	}
	// The load may end after this subsystem is gone, so the callback holds it weakly and keeps its
	// own copy of the tag.
	const TWeakObjectPtr<UTalmerLoadingSubsystem> WeakThis(this);
	LoadPackageAsync(Name, FLoadPackageAsyncDelegate::CreateLambda([WeakThis, Tag](const FName&, UPackage* Package, EAsyncLoadingResult::Type Result)
																   {
																		if (UTalmerLoadingSubsystem* Self = WeakThis.Get())
																		{
																			// Any result other than success arrives as a null
																			// package, so a failed preload is still reported.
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
	// A map's world carries the short name of its package: "/Game/Maps/Level" holds a world called
	// "Level".
	LoadedWorld = Package ? FindObject<UWorld>(Package, *FPackageName::GetShortName(Package->GetName())) : nullptr;
	// Set after a failed load too, with both pointers null: the flag says that the preload has
	// ended, not that it succeeded.
	bPreloadDone = true;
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
	// The phase is set before the travel is asked for, so HandlePreLoadMap finds a loading under
	// way and does not begin a second one.
	Phase = ETalmerLoadingPhase::Traveling;
	PhaseTime = 0.f;
	UGameplayStatics::OpenLevel(World, FName(*LevelName), true, Options);
}

void UTalmerLoadingSubsystem::StopMenuMusic() const
{
	const UGameInstance* GameInstance = GetGameInstance();
	if (!GameInstance)
	{
		return;
	}
	// The menu subsystem belongs to a local player, not to the game instance, so each player's
	// music is stopped separately.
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
	// The middle test keeps a world without a game instance from matching when GetGameInstance()
	// is null as well.
	return World && World->GetGameInstance() && World->GetGameInstance() == GetGameInstance();
}

void UTalmerLoadingSubsystem::HandlePreLoadMap(const FWorldContext& WorldContext, const FString& MapName)
{
	// The game's first map is left out: bFirstMapLoaded turns true only in HandlePostLoadMap.
	if (WorldContext.OwningGameInstance != GetGameInstance() || !bFirstMapLoaded)
	{
		return;
	}
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	if (Project && !Project->bUseLoadingScreen)
	{
		return;
	}
	// A travel begun by TravelToLevel already has a phase and goes straight on. Only a travel from
	// elsewhere depends on bShowOnAnyTravel.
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
	SetProgress(TalmerLoadingStages::BlockingLoadProgress);
	// A blocking load holds up the game thread, so an ordinary widget could not be updated until
	// it ends.
	ShowMovieLoadingScreen();
}

void UTalmerLoadingSubsystem::HandlePostLoadMap(UWorld* World)
{
	if (!IsOwnWorld(World))
	{
		return;
	}
	// Set before the phase is checked, because the first map usually arrives with no loading under
	// way and must still open the way for later travels.
	bFirstMapLoaded = true;
	// The map has arrived and the engine holds its world now, so the preload's references are let
	// go.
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
	SetProgress(TalmerLoadingStages::MapLoadedProgress);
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
	// Set for a loading that was already running as well as for a new one. HandlePostLoadMap reads
	// it to decide whether the widget is kept.
	bSeamless = true;
	Phase = ETalmerLoadingPhase::Traveling;
	PhaseTime = 0.f;
	SetProgress(TalmerLoadingStages::SeamlessStartProgress);
}

void UTalmerLoadingSubsystem::HandleSeamlessTravelTransition(UWorld* World)
{
	// A travel that HandleSeamlessTravelStart passed over with no loading under way leaves the
	// phase at None, so its transition moves no progress.
	if (IsOwnWorld(World) && bSeamless && Phase == ETalmerLoadingPhase::Traveling)
	{
		SetProgress(TalmerLoadingStages::SeamlessTransitionProgress);
	}
}
