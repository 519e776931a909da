#include "Loading/TalmerLoadingSubsystem.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Kismet/GameplayStatics.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Misc/PackageName.h"
#include "TalmerProjectSettings.h"
#include "UObject/CoreUObjectDelegates.h"

UTalmerLoadingSubsystem* UTalmerLoadingSubsystem::Get(const UObject* WorldContext)
{
	const UWorld* World = (GEngine && WorldContext) ? GEngine->GetWorldFromContextObject(WorldContext, EGetWorldErrorMode::ReturnNull) : nullptr;
	const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	return GameInstance ? GameInstance->GetSubsystem<UTalmerLoadingSubsystem>() : nullptr;
}

void UTalmerLoadingSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	PostLoadMapHandle = FCoreUObjectDelegates::PostLoadMapWithWorld.AddUObject(this, &UTalmerLoadingSubsystem::HandlePostLoadMap);
}

void UTalmerLoadingSubsystem::Deinitialize()
{
	FCoreUObjectDelegates::PostLoadMapWithWorld.Remove(PostLoadMapHandle);
	PostLoadMapHandle.Reset();
	Super::Deinitialize();
}

void UTalmerLoadingSubsystem::OpenLevel(FString Level, FString Options)
{
	UGameInstance* GameInstance = GetGameInstance();
	UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	if (bLoadInProgress || !World || Level.IsEmpty() || !FPackageName::DoesPackageExist(Level))
	{
		return;
	}
	LoadingLevel = Level;
	BeginLevelLoad();
	OnLoadingStarted.Broadcast(Level);
	UGameplayStatics::OpenLevel(World, FName(*Level), true, Options);
}

void UTalmerLoadingSubsystem::HandlePostLoadMap(UWorld* LoadedWorld)
{
	// Other game instances of the process load their own worlds.
	if (!bLoadInProgress || LoadingLevel.IsEmpty() || (LoadedWorld && LoadedWorld->GetGameInstance() != GetGameInstance()))
	{
		return;
	}
	const FString Level = LoadingLevel;
	LoadingLevel.Reset();
	EndLevelLoad();
	OnLoadingFinished.Broadcast(Level);
}

void UTalmerLoadingSubsystem::BeginLevelLoad()
{
	bLoadInProgress = true;
}

void UTalmerLoadingSubsystem::EndLevelLoad()
{
	bLoadInProgress = false;
	UGameInstance* GameInstance = GetGameInstance();
	if (!GameInstance)
	{
		return;
	}
	const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
	for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
	{
		UTalmerMenuSubsystem* Menu = Player ? Player->GetSubsystem<UTalmerMenuSubsystem>() : nullptr;
		if (!Menu)
		{
			continue;
		}
		if (Menu->IsMenuOpen())
		{
			// The new world's controller has none of the menu's input mode yet.
			Menu->bRestoreInputPending = false;
			Menu->bMenuInputActive = false;
			Menu->UpdateInputMode(true);
		}
		else if (Settings && Settings->bRestoreGameInputAfterLoad)
		{
			Menu->ApplyGameInput();
		}
	}
}
