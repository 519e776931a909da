/*
 * Carries a world from creation to teardown. CreateWorld builds the package, the persistent level
 * and its settings actor; SetGameMode picks and spawns the rules; BeginPlay starts the actors;
 * Tick then runs streaming, incoming network data, timers, tick groups and cameras in that order.
 * CleanupWorld ends play and DestroyWorld marks the objects as garbage. Levels own the actor
 * lists, while ControllerList holds weak references to player controllers. TickSerial and bInTick
 * tie tick function registration to the running frame, and bIsTearingDown stops spawning and
 * ticking.
 */
#include "Engine/World.h"

#include "CoreGlobals.h"
#include "Engine/LevelStreaming.h"

#include "Components/ActorComponent.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/Level.h"
#include "Engine/LocalPlayer.h"
#include "Engine/NetDriver.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/WorldSettings.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/PackageName.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"

#include <algorithm>

DEFINE_LOG_CATEGORY_STATIC(LogWorld, Log, All);

FWorldDelegates::FWorldEvent FWorldDelegates::OnPostWorldCreation;
FWorldDelegates::FWorldInitializationEvent FWorldDelegates::OnPreWorldInitialization;
FWorldDelegates::FWorldInitializationEvent FWorldDelegates::OnPostWorldInitialization;
FWorldDelegates::FWorldCleanupEvent FWorldDelegates::OnWorldCleanup;
FWorldDelegates::FWorldCleanupEvent FWorldDelegates::OnPostWorldCleanup;
FWorldDelegates::FWorldEvent FWorldDelegates::OnWorldBeginTearDown;
FWorldDelegates::FWorldEvent FWorldDelegates::OnPreWorldFinishDestroy;
FWorldDelegates::FWorldTickEvent FWorldDelegates::OnWorldTickStart;
FWorldDelegates::FWorldTickEvent FWorldDelegates::OnWorldPostActorTick;
FWorldDelegates::FOnSeamlessTravelStart FWorldDelegates::OnSeamlessTravelStart;
FWorldDelegates::FOnSeamlessTravelTransition FWorldDelegates::OnSeamlessTravelTransition;

// The delegates are static and outlive every world, so handlers stay until cleared; a delegate
// added above needs its line here too.
void FWorldDelegates::ResetForTests()
{
	OnPostWorldCreation.Clear();
	OnPreWorldInitialization.Clear();
	OnPostWorldInitialization.Clear();
	OnWorldCleanup.Clear();
	OnPostWorldCleanup.Clear();
	OnWorldBeginTearDown.Clear();
	OnPreWorldFinishDestroy.Clear();
	OnWorldTickStart.Clear();
	OnWorldPostActorTick.Clear();
	OnSeamlessTravelStart.Clear();
	OnSeamlessTravelTransition.Clear();
}

UWorld::UWorld()
{
	TimerManager = MakeUnique<FTimerManager>();
}

UWorld* UWorld::CreateWorld(EWorldType::Type InWorldType, bool bInformEngineOfWorld, FName WorldName, UPackage* InWorldPackage)
{
	UPackage* Package = InWorldPackage;
	if (Package == nullptr)
	{
		// No name gives /Temp/Untitled, a name starting with a slash is used as the package path,
		// and Arena becomes /Temp/Arena.
		const FString PackageName = WorldName.IsNone() ? FString(TEXT("/Temp/Untitled")) : (WorldName.ToString().StartsWith(TEXT("/")) ? WorldName.ToString() : FString(TEXT("/Temp/")) + WorldName.ToString());
		Package = CreatePackage(*PackageName);
	}
	const FString ShortName = FPackageName::GetShortName(Package->GetName());
	// Every game of the process that plays this map (a server and its clients) has a world of
	// its own in the map's package; the later ones are numbered.
	FName Name(*ShortName);
	// For a package ending in Arena the first world is Arena, the next Arena_1, then Arena_2.
	for (int32 Suffix = 1; StaticFindObjectFast(UObject::StaticClass(), Package, Name) != nullptr; ++Suffix)
	{
		Name = FName(*FString::Printf(TEXT("%s_%d"), *ShortName, Suffix));
	}
	UWorld* World = NewObject<UWorld>(Package, Name);
	if (World == nullptr)
	{
		return nullptr;
	}
	World->WorldType = InWorldType;
	// Taken from the package, so numbered worlds of one map report the same map name.
	World->MapName = Package->GetName();
	World->PersistentLevel = NewObject<ULevel>(World, FName(TEXT("PersistentLevel")));
	World->PersistentLevel->OwningWorld = World;
	World->PersistentLevel->bIsVisible = true;
	World->Levels.Add(World->PersistentLevel);

	FActorSpawnParameters Params;
	Params.Name = FName(TEXT("WorldSettings"));
	// Must follow the creation of the persistent level, because SpawnActor fails without a level
	// to put the actor in.
	AWorldSettings* Settings = World->SpawnActor<AWorldSettings>(Params);
	World->PersistentLevel->SetWorldSettings(Settings);

	FWorldDelegates::OnPostWorldCreation.Broadcast(World);
	if (bInformEngineOfWorld && GEngine)
	{
		FWorldContext& Context = GEngine->CreateNewWorldContext(InWorldType);
		Context.SetCurrentWorld(World);
	}
	return World;
}

void UWorld::InitWorld(const InitializationValues IVS)
{
	FWorldDelegates::OnPreWorldInitialization.Broadcast(this, IVS);
	// Set between the two broadcasts, so listeners of the first still see the former value on the
	// world and must read IVS.
	bAllowAudioPlayback = IVS.bAllowAudioPlayback;
	FWorldDelegates::OnPostWorldInitialization.Broadcast(this, IVS);
}

void UWorld::AddToWorld(ULevel* Level)
{
	if (Level && !Levels.Contains(Level))
	{
		Levels.Add(Level);
	}
}

void UWorld::RemoveFromWorld(ULevel* Level)
{
	// The persistent level cannot be removed; it leaves only with the world.
	if (Level && Level != PersistentLevel)
	{
		Levels.Remove(Level);
	}
}

void UWorld::AddStreamingLevel(ULevelStreaming* StreamingLevel)
{
	if (StreamingLevel && !StreamingLevels.Contains(StreamingLevel))
	{
		StreamingLevels.Add(StreamingLevel);
	}
}

void UWorld::UpdateLevelStreaming()
{
	// Load callbacks run from the engine's frame, not from here, so the list is stable.
	for (int32 Index = 0; Index < StreamingLevels.Num(); ++Index)
	{
		if (ULevelStreaming* StreamingLevel = StreamingLevels[Index])
		{
			StreamingLevel->UpdateStreamingState();
		}
	}
}

// Checks the target and records the request in the world's context; the switch itself happens
// later. False means nothing was started.
bool UWorld::SeamlessTravel(const FString& InURL, bool bAbsolute)
{
	FWorldContext* Context = GEngine ? GEngine->GetWorldContextFromWorld(this) : nullptr;
	// One travel at a time: refused while a map is loading, a transition is running or an ordinary
	// travel is waiting in TravelURL.
	if (Context == nullptr || GEngine->IsLoadingMap() || Context->SeamlessTravel.IsInTransition() || !Context->TravelURL.IsEmpty())
	{
		return false;
	}
	FURL NewURL(InURL);
	FString MapName = FPackageName::ObjectPathToPackageName(NewURL.Map);
	if (FPackageName::IsShortPackageName(MapName))
	{
		FString LongName;
		if (!FPackageName::SearchForPackageOnDisk(MapName, &LongName))
		{
			return false;
		}
		MapName = LongName;
	}
	FString Filename;
	// Existing as a package is not enough; the file must carry the map extension, so another kind
	// of asset is turned down here.
	if (!FPackageName::IsValidLongPackageName(MapName) || !FPackageName::DoesPackageExist(MapName, &Filename) || !Filename.EndsWith(FPackageName::GetMapPackageExtension()))
	{
		return false;
	}
	NewURL.Map = MapName;
	if (!bAbsolute)
	{
		// Relative travel keeps the options of the map being left unless the new URL sets them.
		for (const FString& Option : Context->LastURL.Op)
		{
			// Options are compared by the part before the equals sign: an old game=A is dropped if
			// the new URL has its own game option, while a bare word such as listen is compared
			// whole.
			const int32 Equals = Option.Find(TEXT("="));
			if (!NewURL.HasOption(*(Equals == INDEX_NONE ? Option : Option.Left(Equals))))
			{
				NewURL.Op.Add(Option);
			}
		}
	}
	// Asked for during a frame: the transition comes at the end of a later one; between frames, at
	// the end of the next.
	Context->SeamlessTravel.Start(NewURL, GEngine->IsInTick() ? GFrameCounter : ~(uint64)0);
	FWorldDelegates::OnSeamlessTravelStart.Broadcast(this, MapName);
	return true;
}

bool UWorld::IsInSeamlessTravel() const
{
	const FWorldContext* Context = GEngine ? GEngine->GetWorldContextFromWorld(this) : nullptr;
	return Context && Context->SeamlessTravel.IsInTransition();
}

AWorldSettings* UWorld::GetWorldSettings(bool bCheckStreamingPersistent, bool bChecked) const
{
	return PersistentLevel ? PersistentLevel->GetWorldSettings() : nullptr;
}

FString UWorld::GetMapName() const
{
	return MapName;
}

AGameModeBase* UWorld::GetAuthGameMode() const
{
	// Clients have no authority over the rules.
	return NetMode == NM_Client ? nullptr : AuthorityGameMode.Get();
}

namespace
{
	// Looks among known classes before loading by path. A name that is empty, unknown or not a
	// game mode gives null, so SetGameMode moves on to its next source.
	UClass* FindGameModeClass(const FString& Name)
	{
		if (Name.IsEmpty())
		{
			return nullptr;
		}
		UClass* Class = FindClassByPath(Name);
		if (Class == nullptr)
		{
			Class = StaticLoadClass(AGameModeBase::StaticClass(), nullptr, *Name);
		}
		return (Class && Class->IsChildOf(AGameModeBase::StaticClass())) ? Class : nullptr;
	}
}

// Takes the first usable class from the URL's game option, the map's world settings, the global
// default in the config, and last the base class. A world gets one game mode; a second call, or a
// call on a client, returns false.
bool UWorld::SetGameMode(const FURL& InURL)
{
	if (NetMode == NM_Client || AuthorityGameMode != nullptr)
	{
		return false;
	}
	UClass* GameModeClass = FindGameModeClass(InURL.GetOption(TEXT("game="), TEXT("")));
	AWorldSettings* Settings = GetWorldSettings();
	if (GameModeClass == nullptr && Settings && Settings->DefaultGameMode)
	{
		GameModeClass = Settings->DefaultGameMode;
	}
	if (GameModeClass == nullptr)
	{
		FString GlobalDefault;
		GConfig->GetString(TEXT("/Script/EngineSettings.GameMapsSettings"), TEXT("GlobalDefaultGameMode"), GlobalDefault, GEngineIni);
		GameModeClass = FindGameModeClass(GlobalDefault);
	}
	if (GameModeClass == nullptr)
	{
		GameModeClass = AGameModeBase::StaticClass();
	}

	FActorSpawnParameters Params;
	// Construction is held back so that the map's property lines are in place before
	// FinishSpawning completes the actor.
	Params.bDeferConstruction = true;
	AGameModeBase* GameMode = Cast<AGameModeBase>(SpawnActor(GameModeClass, (const FTransform*)nullptr, Params));
	if (GameMode == nullptr)
	{
		return false;
	}
	// The lines belong to that exact class, so a game mode of another class, even a derived one,
	// does not receive them.
	if (GameModeClass == MapGameModeClass)
	{
		extern void TalmerApplyPropertyLines(UObject * Object, const TArray<TPair<FName, TArray<FString>>>& Lines, const FString& Context);
		TalmerApplyPropertyLines(GameMode, MapGameModeProperties, MapName + TEXT(" [GameMode]"));
	}
	// Set before FinishSpawning and InitGame, so code they run can already reach the mode through
	// GetAuthGameMode.
	AuthorityGameMode = GameMode;
	GameMode->FinishSpawning(FTransform(), true);
	FString Error;
	GameMode->InitGame(FPackageName::GetShortName(MapName), InURL.OptionsString(), Error);
	// An error is only logged: the mode stays in place and the call still succeeds.
	if (!Error.IsEmpty())
	{
		UE_LOG(LogWorld, Warning, TEXT("InitGame: %s"), *Error);
	}
	return true;
}

void UWorld::InitializeActorsForPlay(const FURL& InURL, bool bResetTime)
{
	URL = InURL;
	if (bResetTime)
	{
		TimeSeconds = 0.0;
		UnpausedTimeSeconds = 0.0;
		RealTimeSeconds = 0.0;
		AudioTimeSeconds = 0.0;
	}
}

void UWorld::BeginPlay()
{
	if (bBegunPlay)
	{
		return;
	}
	AGameModeBase* GameMode = GetAuthGameMode();
	if (GameMode)
	{
		GameMode->StartPlay();
	}
	// The game mode's StartPlay normally begins play of every actor; a world without one (a
	// client) does it here.
	if (!bBegunPlay)
	{
		// Goes by index because a BeginPlay may spawn actors and grow the list during the walk.
		for (int32 Index = 0; PersistentLevel && Index < PersistentLevel->Actors.Num(); ++Index)
		{
			AActor* Actor = PersistentLevel->Actors[Index];
			if (IsValid(Actor))
			{
				Actor->DispatchBeginPlay();
			}
		}
		bBegunPlay = true;
	}
}

void UWorld::NotifyBeginPlay()
{
	if (bBegunPlay)
	{
		return;
	}
	// Actors spawned by others' BeginPlay are in the list by the time the loop reaches them.
	for (int32 Index = 0; PersistentLevel && Index < PersistentLevel->Actors.Num(); ++Index)
	{
		AActor* Actor = PersistentLevel->Actors[Index];
		if (IsValid(Actor))
		{
			Actor->DispatchBeginPlay();
		}
	}
	// Turned on after the loop, so code run by DispatchBeginPlay still finds it false.
	bBegunPlay = true;
}

AActor* UWorld::SpawnActor(UClass* Class, const FVector* Location, const FRotator* Rotation, const FActorSpawnParameters& SpawnParameters)
{
	// A null location or rotation leaves that part of the identity transform, so the actor lands
	// at the origin or unrotated.
	FTransform Transform;
	if (Location)
	{
		Transform.SetLocation(*Location);
	}
	if (Rotation)
	{
		Transform.SetRotation(Rotation->Quaternion());
	}
	return SpawnActor(Class, &Transform, SpawnParameters);
}

AActor* UWorld::SpawnActorAbsolute(UClass* Class, const FTransform& AbsoluteTransform, const FActorSpawnParameters& SpawnParameters)
{
	return SpawnActor(Class, &AbsoluteTransform, SpawnParameters);
}

// The other spawn overloads end here. A null result means that a check failed or that the actor
// was destroyed during its own initialization, so callers have to test it.
AActor* UWorld::SpawnActor(UClass* Class, const FTransform* Transform, const FActorSpawnParameters& SpawnParameters)
{
	if (Class == nullptr)
	{
		UE_LOG(LogWorld, Warning, TEXT("SpawnActor failed: no class"));
		return nullptr;
	}
	if (!Class->IsChildOf(AActor::StaticClass()))
	{
		UE_LOG(LogWorld, Warning, TEXT("SpawnActor failed: %s is not an actor class"), *Class->GetName());
		return nullptr;
	}
	if (Class->HasAnyClassFlags(CLASS_Abstract))
	{
		UE_LOG(LogWorld, Warning, TEXT("SpawnActor failed: %s is abstract"), *Class->GetName());
		return nullptr;
	}
	// CleanupWorld works from a list of actors taken once; an actor spawned later would miss its
	// EndPlay.
	if (bIsTearingDown)
	{
		UE_LOG(LogWorld, Warning, TEXT("SpawnActor failed: world %s is being torn down"), *GetName());
		return nullptr;
	}
	ULevel* Level = SpawnParameters.OverrideLevel ? SpawnParameters.OverrideLevel : PersistentLevel.Get();
	if (Level == nullptr)
	{
		return nullptr;
	}
	// A requested name that is taken fails the spawn instead of being numbered as CreateWorld
	// does. An unnamed spawn skips the check.
	if (!SpawnParameters.Name.IsNone() && StaticFindObjectFast(nullptr, Level, SpawnParameters.Name) != nullptr)
	{
		UE_LOG(LogWorld, Warning, TEXT("SpawnActor failed: an actor named %s already exists in %s"), *SpawnParameters.Name.ToString(), *GetMapName());
		return nullptr;
	}
	// The template supplies the starting property values, so it must be of the spawned class or
	// one derived from it.
	if (SpawnParameters.Template && !SpawnParameters.Template->IsA(Class))
	{
		UE_LOG(LogWorld, Warning, TEXT("SpawnActor failed: the template is not a %s"), *Class->GetName());
		return nullptr;
	}
	AActor* Actor = NewObject<AActor>(Level, Class, SpawnParameters.Name, RF_NoFlags, SpawnParameters.Template);
	if (Actor == nullptr)
	{
		return nullptr;
	}
	Actor->SetLevelInternal(Level);
	// Listed before initialization, so code run from PostSpawnInitialize can already find the
	// actor in its level.
	Level->Actors.Add(Actor);
	Actor->PostSpawnInitialize(Transform ? *Transform : FTransform(), SpawnParameters.Owner, SpawnParameters.Instigator, SpawnParameters.bDeferConstruction);
	// Initialization runs actor code that may destroy the actor; the caller then gets null, not a
	// dead object.
	if (!IsValid(Actor) || Actor->IsActorBeingDestroyed())
	{
		return nullptr;
	}
	return Actor;
}

// Ends play, unties the actor from children, parent and owned actors, takes it off the world's
// lists and marks it and its components as garbage. Returns true if the actor is gone or already
// going, false if it is not this world's or may not be destroyed.
bool UWorld::DestroyActor(AActor* Actor, bool bNetForce, bool bShouldModifyLevel)
{
	if (Actor == nullptr || Actor->GetWorld() != this)
	{
		return false;
	}
	if (Actor->IsActorBeingDestroyed())
	{
		return true;
	}
	if (GetWorldSettings() == Actor && !bIsTearingDown)
	{
		// The world settings live as long as the world.
		return false;
	}
	// Flagged before any callback, so a destroy request from EndPlay or Destroyed returns early
	// instead of starting over.
	Actor->SetActorBeingDestroyedInternal();
	Actor->RouteEndPlay(EEndPlayReason::Destroyed);
	Actor->Destroyed();

	// Actors attached to it stay where they are in the world.
	TArray<AActor*> Attached;
	Actor->GetAttachedActors(Attached);
	// Walks a separate array, which detaching cannot change under the loop.
	for (AActor* Child : Attached)
	{
		Child->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
	}
	Actor->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
	for (AActor* Other : PersistentLevel->Actors)
	{
		if (Other && Other->GetOwner() == Actor)
		{
			// Clears the owner so that these actors do not keep pointing at the destroyed one.
			Other->SetOwner(nullptr);
		}
	}
	// Comes after the callbacks above, which therefore still find the actor in its level's list.
	RemoveActorInternal(Actor);
	Actor->UnregisterAllComponents();
	for (UActorComponent* Component : Actor->GetComponents())
	{
		if (Component)
		{
			Component->MarkAsGarbage();
		}
	}
	Actor->MarkAsGarbage();
	return true;
}

// Drops the actor from the controller list, from any local player it controls for and from the
// levels. It is used by DestroyActor and does not itself end play.
void UWorld::RemoveActorInternal(AActor* Actor)
{
	for (int32 Index = ControllerList.Num() - 1; Index >= 0; --Index)
	{
		// Get(true) also returns an object already marked as garbage. Entries whose object is gone
		// are swept out in the same pass, backwards so that removal skips none.
		if (ControllerList[Index].Get(true) == Actor || !ControllerList[Index].IsValid())
		{
			ControllerList.RemoveAt(Index);
		}
	}
	if (OwningGameInstance)
	{
		for (ULocalPlayer* Player : OwningGameInstance->GetLocalPlayers())
		{
			if (Player && Player->PlayerController && Player->PlayerController == Actor)
			{
				Player->PlayerController = nullptr;
			}
		}
	}
	for (ULevel* Level : Levels)
	{
		if (Level)
		{
			Level->Actors.Remove(Actor);
		}
	}
}

// Replaces what OutActors held. Actors being destroyed are left out, and a null class takes actors
// of every class.
void UWorld::GetActors(TArray<AActor*>& OutActors, UClass* ActorClass) const
{
	OutActors.Reset();
	for (ULevel* Level : Levels)
	{
		if (Level == nullptr)
		{
			continue;
		}
		for (AActor* Actor : Level->Actors)
		{
			if (IsValid(Actor) && !Actor->IsActorBeingDestroyed() && (ActorClass == nullptr || Actor->IsA(ActorClass)))
			{
				OutActors.Add(Actor);
			}
		}
	}
}

// Counts raw list entries, including ones GetActors filters out, so it can be higher than the
// number of actors returned there.
int32 UWorld::GetActorCount() const
{
	int32 Count = 0;
	for (ULevel* Level : Levels)
	{
		Count += Level ? Level->Actors.Num() : 0;
	}
	return Count;
}

void UWorld::AddController(AController* Controller)
{
	AActor* Actor = Controller;
	// Only player controllers are tracked; any other controller is ignored without a message.
	if (Cast<APlayerController>(Actor) == nullptr)
	{
		return;
	}
	for (const TWeakObjectPtr<AActor>& Existing : ControllerList)
	{
		if (Existing.Get() == Actor)
		{
			return;
		}
	}
	ControllerList.Add(Actor);
}

void UWorld::RemoveController(AController* Controller)
{
	AActor* Actor = Controller;
	for (int32 Index = ControllerList.Num() - 1; Index >= 0; --Index)
	{
		// Get(true) lets a controller already marked as garbage be matched and removed.
		if (ControllerList[Index].Get(true) == Actor)
		{
			ControllerList.RemoveAt(Index);
		}
	}
}

TArray<APlayerController*> UWorld::GetPlayerControllers() const
{
	TArray<APlayerController*> Result;
	for (const TWeakObjectPtr<AActor>& Entry : ControllerList)
	{
		if (APlayerController* Controller = Cast<APlayerController>(Entry.Get()))
		{
			if (!Controller->IsActorBeingDestroyed())
			{
				Result.Add(Controller);
			}
		}
	}
	return Result;
}

int32 UWorld::GetNumPlayerControllers() const
{
	return GetPlayerControllers().Num();
}

// First means earliest added to ControllerList among those still alive, so a removal can change
// the answer.
APlayerController* UWorld::GetFirstPlayerController() const
{
	for (const TWeakObjectPtr<AActor>& Entry : ControllerList)
	{
		if (APlayerController* Controller = Cast<APlayerController>(Entry.Get()))
		{
			if (!Controller->IsActorBeingDestroyed())
			{
				return Controller;
			}
		}
	}
	return nullptr;
}

ULocalPlayer* UWorld::GetFirstLocalPlayerFromController() const
{
	if (OwningGameInstance == nullptr)
	{
		return nullptr;
	}
	for (ULocalPlayer* Player : OwningGameInstance->GetLocalPlayers())
	{
		if (Player && Player->GetPlayerController(this))
		{
			return Player;
		}
	}
	return nullptr;
}

bool UWorld::IsPaused() const
{
	const AWorldSettings* Settings = GetWorldSettings();
	return Settings && (Settings->GetPauserPlayerState() != nullptr || Settings->IsPausedWithoutPauser());
}

// Adds the function to this world's list with its interval count reset. Registering it again with
// the same world changes nothing, so a running interval is kept.
void UWorld::RegisterTickFunction(FTickFunction* Function)
{
	if (Function == nullptr || Function->RegisteredWorld == this)
	{
		return;
	}
	Function->RegisteredWorld = this;
	Function->AccumulatedTime = 0.f;
	// Marks functions registered during a frame with its serial, which RunTickGroup skips; 0 lets
	// one registered between frames run in the next.
	Function->RegisteredFrame = bInTick ? TickSerial : 0;
	TickFunctions.Add(Function);
}

void UWorld::UnregisterTickFunction(FTickFunction* Function)
{
	if (Function == nullptr || Function->RegisteredWorld != this)
	{
		return;
	}
	// Cleared even if the list search finds nothing, so the function can be registered again.
	Function->RegisteredWorld = nullptr;
	const int32 Index = TickFunctions.Find(Function);
	if (Index != INDEX_NONE)
	{
		if (bInTick)
		{
			// Removing would shift the list under the running loop; the slot is compacted later.
			TickFunctions[Index] = nullptr;
			bTickFunctionsDirty = true;
		}
		else
		{
			TickFunctions.RemoveAt(Index);
		}
	}
}

void UWorld::RunTickGroup(ETickingGroup Group, ELevelTick TickType, float DeltaSeconds, bool bPaused)
{
	const bool bDedicated = NetMode == NM_DedicatedServer;
	// Reads the count afresh on each step, as a tick may register functions at the end of the
	// list.
	for (int32 Index = 0; Index < TickFunctions.Num(); ++Index)
	{
		FTickFunction* Function = TickFunctions[Index];
		if (Function == nullptr || Function->TickGroup != Group || !Function->bTickEnabled || !Function->bCanEverTick)
		{
			continue;
		}
		// Functions registered during this frame start with the next one.
		if (Function->RegisteredFrame == TickSerial && TickSerial != 0)
		{
			continue;
		}
		// Tested before the interval code, so a function held by a pause gathers no time
		// meanwhile.
		if (bPaused && !Function->bTickEvenWhenPaused)
		{
			continue;
		}
		if (bDedicated && !Function->bAllowTickOnDedicatedServer)
		{
			continue;
		}
		float Delta = DeltaSeconds;
		if (Function->TickInterval > 0.f)
		{
			Function->AccumulatedTime += DeltaSeconds;
			// Runs once enough time has gathered, with a small tolerance for float rounding.
			// Interval 0.1 with steps of 0.04 gathers 0.04, 0.08, 0.12 and runs on the third.
			if (Function->AccumulatedTime + 1e-4f < Function->TickInterval)
			{
				continue;
			}
			// The function gets all the time gathered, 0.12 in that case, and counting restarts at
			// zero, so the extra 0.02 does not shorten the next interval.
			Delta = Function->AccumulatedTime;
			Function->AccumulatedTime = 0.f;
		}
		Function->ExecuteTick(Delta, TickType);
	}
}

// Advances the world by one frame. DeltaSeconds is real time; timers and unpaused tick groups get
// it scaled by the time dilation, while the network driver and the broadcasts get it unscaled.
void UWorld::Tick(ELevelTick TickType, float DeltaSeconds)
{
	if (bIsTearingDown)
	{
		return;
	}
	UpdateLevelStreaming();
	FWorldDelegates::OnWorldTickStart.Broadcast(this, TickType, DeltaSeconds);
	// Read once, after streaming and the start broadcast: a pause made there counts for this
	// frame, one made by a later tick only from the next.
	const bool bPaused = IsPaused();
	const AWorldSettings* Settings = GetWorldSettings();
	const float Dilation = Settings ? Settings->GetEffectiveTimeDilation() : 1.f;
	// With a step of 0.02 and dilation 0.5, game time moves by 0.01 and real time by 0.02.
	const float GameDelta = DeltaSeconds * Dilation;

	RealTimeSeconds += DeltaSeconds;
	if (!bPaused)
	{
		TimeSeconds += GameDelta;
		AudioTimeSeconds += GameDelta;
	}
	// Keeps running during a pause, but is dilated like game time, unlike RealTimeSeconds.
	UnpausedTimeSeconds += GameDelta;
	DeltaTimeSeconds = GameDelta;

	// Raised before network dispatch, so tick functions registered while incoming data is handled
	// also wait for the next frame.
	++TickSerial;
	bInTick = true;
	// What arrived since the last frame is handled before anything of this frame runs.
	if (NetDriver)
	{
		NetDriver->TickDispatch(DeltaSeconds);
	}
	if (!bPaused)
	{
		// Timers stand still during a pause and otherwise fire before the tick groups, which see
		// what the callbacks changed.
		TimerManager->Tick(GameDelta);
	}
	if (TickType != LEVELTICK_TimeOnly)
	{
		const ELevelTick EffectiveTick = bPaused ? LEVELTICK_PauseTick : TickType;
		// Functions that tick through a pause get the real step, so dilation does not slow them.
		const float GroupDelta = bPaused ? DeltaSeconds : GameDelta;
		// Groups run one after another in enum order; a function sees the finished work of the
		// groups before its own.
		for (int32 Group = TG_PrePhysics; Group <= TG_LastDemotable; ++Group)
		{
			RunTickGroup((ETickingGroup)Group, EffectiveTick, GroupDelta, bPaused);
		}
		// By index: a camera update may add a controller, which waits for the next frame.
		for (int32 Index = 0, Count = ControllerList.Num(); Index < Count && Index < ControllerList.Num(); ++Index)
		{
			APlayerController* Controller = Cast<APlayerController>(ControllerList[Index].Get());
			if (Controller && !Controller->IsActorBeingDestroyed() && Controller->IsLocalController())
			{
				Controller->UpdateCameraManager(GroupDelta);
			}
		}
	}
	bInTick = false;
	if (bTickFunctionsDirty)
	{
		// Removes the slots UnregisterTickFunction nulled during the frame, now that no loop holds
		// an index into the list.
		TickFunctions.Remove(nullptr);
		bTickFunctionsDirty = false;
	}
	FWorldDelegates::OnWorldPostActorTick.Broadcast(this, TickType, DeltaSeconds);
	if (NetDriver)
	{
		// Sent last, after actors, cameras and the post-tick listeners have run, so the flush
		// follows their changes.
		NetDriver->TickFlush(DeltaSeconds);
	}
}

bool UWorld::Listen(FURL& InURL)
{
	if (NetDriver)
	{
		UE_LOG(LogWorld, Warning, TEXT("Listen: the world already has a net driver"));
		if (GEngine)
		{
			GEngine->BroadcastNetworkFailure(this, NetDriver, ENetworkFailure::NetDriverAlreadyExists, TEXT("The world already has a net driver"));
		}
		return false;
	}
	UNetDriver* NewDriver = NewObject<UNetDriver>(this);
	FString Error;
	if (!NewDriver->InitListen(this, InURL, Error))
	{
		UE_LOG(LogWorld, Warning, TEXT("Listen failed: %s"), *Error);
		NewDriver->Shutdown();
		if (GEngine)
		{
			GEngine->BroadcastNetworkFailure(this, NewDriver, ENetworkFailure::NetDriverListenFailure, Error);
		}
		return false;
	}
	// Stored only after InitListen succeeds; a failed attempt leaves the world without a driver
	// and with its old net mode, so Listen may be tried again.
	NetDriver = NewDriver;
	const FWorldContext* Context = GEngine ? GEngine->GetWorldContextFromWorld(this) : nullptr;
	NetMode = Context && Context->RunAsDedicated ? NM_DedicatedServer : NM_ListenServer;
	// ServerTravel puts this port into the next map's URL.
	URL.Port = InURL.Port;
	return true;
}

// Checks the map and passes the travel on to the engine through SetClientTravel. It needs the game
// mode, so a client or a world without rules gets false and no failure broadcast.
bool UWorld::ServerTravel(const FString& InURL, bool bAbsolute, bool bShouldSkipGameNotify)
{
	if (NetMode == NM_Client || AuthorityGameMode == nullptr || GEngine == nullptr)
	{
		return false;
	}
	FURL NewURL(InURL);
	FString MapName = FPackageName::ObjectPathToPackageName(NewURL.Map);
	if (FPackageName::IsShortPackageName(MapName))
	{
		FString LongName;
		// A failed search keeps the short name, and the existence check below then decides.
		if (FPackageName::SearchForPackageOnDisk(MapName, &LongName))
		{
			MapName = LongName;
		}
	}
	// An address with a host is refused: a server travels only to a map it has itself.
	if (NewURL.HasHost() || MapName.IsEmpty() || !FPackageName::DoesPackageExist(MapName))
	{
		UE_LOG(LogWorld, Warning, TEXT("ServerTravel to %s: no such map"), *NewURL.ToStringForLog());
		GEngine->BroadcastTravelFailure(this, ETravelFailure::ServerTravelFailure, FString::Printf(TEXT("No map '%s'"), *NewURL.Map));
		return false;
	}
	if (NetDriver)
	{
		// Clients are told only after the map check has passed, so a bad URL does not disturb
		// them.
		NetDriver->NotifyServerTravel();
		// The clients come back to the port they know.
		NewURL.AddOption(*FString::Printf(TEXT("Port=%d"), URL.Port));
		if (!NewURL.HasOption(TEXT("listen")))
		{
			NewURL.AddOption(TEXT("listen"));
		}
	}
	GEngine->SetClientTravel(this, *NewURL.ToString(), bAbsolute ? TRAVEL_Absolute : TRAVEL_Relative);
	return true;
}

// Ends play and empties the world's working lists, but destroys nothing; DestroyWorld does that.
// Runs once per world.
void UWorld::CleanupWorld(bool bSessionEnded, bool bCleanupResources, UWorld* NewWorld)
{
	if (bCleanedUp)
	{
		return;
	}
	// Set before any callback, so a cleanup asked for by a listener or an EndPlay returns at once.
	bCleanedUp = true;
	if (NetDriver)
	{
		// The network goes first, so the driver is already gone when listeners and EndPlay code
		// run.
		NetDriver->Shutdown();
		NetDriver = nullptr;
	}
	if (!bIsTearingDown)
	{
		// From here SpawnActor and Tick refuse to work, and DestroyActor no longer protects the
		// world settings.
		bIsTearingDown = true;
		FWorldDelegates::OnWorldBeginTearDown.Broadcast(this);
	}
	const EEndPlayReason::Type Reason = bSessionEnded ? EEndPlayReason::Quit : EEndPlayReason::LevelTransition;
	// Newest first, so that what an actor spawned ends before it.
	TArray<AActor*> Actors;
	// A list taken once keeps the indices steady when an EndPlay removes other actors from their
	// level.
	GetActors(Actors);
	for (int32 Index = Actors.Num() - 1; Index >= 0; --Index)
	{
		Actors[Index]->RouteEndPlay(Reason);
	}
	FWorldDelegates::OnWorldCleanup.Broadcast(this, bSessionEnded, bCleanupResources);
	TimerManager->ClearAll();
	for (FTickFunction* Function : TickFunctions)
	{
		if (Function)
		{
			// Lets go of functions whose owners may outlive the list: a later
			// UnregisterTickFunction then returns early.
			Function->RegisteredWorld = nullptr;
		}
	}
	TickFunctions.Empty();
	ControllerList.Empty();
	FWorldDelegates::OnPostWorldCleanup.Broadcast(this, bSessionEnded, bCleanupResources);
}

// Marks components, actors, levels and the world as garbage, and the package too if no other world
// uses it.
void UWorld::DestroyWorld(bool bInformEngineOfWorld, UWorld* NewWorld)
{
	if (!bCleanedUp)
	{
		// This fallback reports the end of the session, so actors get Quit; a caller changing maps
		// has to call CleanupWorld itself first to have LevelTransition sent.
		CleanupWorld(true, true, NewWorld);
	}
	FWorldDelegates::OnPreWorldFinishDestroy.Broadcast(this);
	for (ULevel* Level : Levels)
	{
		if (Level == nullptr)
		{
			continue;
		}
		for (AActor* Actor : Level->Actors)
		{
			if (Actor)
			{
				for (UActorComponent* Component : Actor->GetComponents())
				{
					if (Component)
					{
						Component->MarkAsGarbage();
					}
				}
				Actor->MarkAsGarbage();
			}
		}
		Level->MarkAsGarbage();
	}
	if (bInformEngineOfWorld && GEngine)
	{
		// Done before the package check below, which looks through the contexts that remain.
		GEngine->DestroyWorldContext(this);
	}
	AuthorityGameMode = nullptr;
	GameState = nullptr;
	MarkAsGarbage();
	// Games of one process (a server and its clients) may play the same map: its package goes
	// only with the last world in it, or the others would be collected with it.
	UPackage* Package = GetPackage();
	bool bPackageShared = false;
	if (Package && GEngine)
	{
		for (const TUniquePtr<FWorldContext>& Context : GEngine->GetWorldContexts())
		{
			const UWorld* Other = Context->World();
			// The test against this world matters when bInformEngineOfWorld is false, as its own
			// context may then still be listed.
			bPackageShared |= Other && Other != this && IsValid(Other) && Other->GetPackage() == Package;
		}
	}
	if (Package && !bPackageShared)
	{
		Package->MarkAsGarbage();
	}
}

// Covers a world collected without CleanupWorld: tick functions must not keep a pointer to it.
// After a cleanup the list is already empty.
void UWorld::BeginDestroy()
{
	for (FTickFunction* Function : TickFunctions)
	{
		if (Function)
		{
			Function->RegisteredWorld = nullptr;
		}
	}
	TickFunctions.Empty();
	Super::BeginDestroy();
}
