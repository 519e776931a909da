/*
 * Offers static helpers that let any object with a world reach players, game state, time, actors,
 * level travel and URL-style option strings. Each world-based call first resolves its context
 * object to a world, and a failed lookup ends in null, zero, false, an empty result or no action
 * instead of an error. The helpers hold no state of their own. Option strings of the form
 * "?Key=Value?Key" are read by cutting off one option at a time, and the parsing functions at the
 * end all rest on that one step.
 */
#include "Kismet/GameplayStatics.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Misc/PackageName.h"

namespace
{
	// Asks the engine when there is one, in the mode that returns null for an unknown context, and
	// otherwise the object itself. A null context gives a null world, so callers need to check
	// only the result.
	UWorld* WorldOf(const UObject* WorldContextObject)
	{
		return (GEngine && WorldContextObject) ? GEngine->GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::ReturnNull) : (WorldContextObject ? WorldContextObject->GetWorld() : nullptr);
	}
}

UGameInstance* UGameplayStatics::GetGameInstance(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetGameInstance() : nullptr;
}

// Builds a fresh ordered list on each call and indexes into it. With local controllers A and B and
// a world list of B, C, A, the order is A, B, C, so index 2 gives C.
APlayerController* UGameplayStatics::GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (World == nullptr || PlayerIndex < 0)
	{
		return nullptr;
	}
	// Local players' controllers in player order first, then any other controller.
	TArray<APlayerController*> Ordered;
	if (UGameInstance* GameInstance = World->GetGameInstance())
	{
		for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
		{
			// A local player without a controller in this world takes no slot, so the indices
			// after it move down by one. An index is therefore not a lasting identity for a
			// player.
			if (APlayerController* Controller = Player ? Player->GetPlayerController(World) : nullptr)
			{
				Ordered.Add(Controller);
			}
		}
	}
	for (APlayerController* Controller : World->GetPlayerControllers())
	{
		// AddUnique skips the local controllers already listed, which would otherwise take a
		// second index.
		Ordered.AddUnique(Controller);
	}
	return Ordered.IsValidIndex(PlayerIndex) ? Ordered[PlayerIndex] : nullptr;
}

// Looks up by controller ID, which is independent of the index GetPlayerController takes.
APlayerController* UGameplayStatics::GetPlayerControllerFromID(const UObject* WorldContextObject, int32 ControllerID)
{
	UWorld* World = WorldOf(WorldContextObject);
	UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	ULocalPlayer* Player = GameInstance ? GameInstance->FindLocalPlayerFromControllerId(ControllerID) : nullptr;
	return Player ? Player->GetPlayerController(World) : nullptr;
}

int32 UGameplayStatics::GetPlayerControllerID(APlayerController* Player)
{
	if (Player)
	{
		if (ULocalPlayer* LocalPlayer = Cast<ULocalPlayer>(Player->Player))
		{
			return LocalPlayer->GetControllerId();
		}
	}
	// Reached for a null controller and for one whose player is not a local player.
	return INDEX_NONE;
}

APawn* UGameplayStatics::GetPlayerPawn(const UObject* WorldContextObject, int32 PlayerIndex)
{
	APlayerController* Controller = GetPlayerController(WorldContextObject, PlayerIndex);
	return Controller ? Controller->GetPawn() : nullptr;
}

// The index is a position in the game state's PlayerArray. It need not match the index of the same
// player in GetPlayerController.
APlayerState* UGameplayStatics::GetPlayerState(const UObject* WorldContextObject, int32 PlayerStateIndex)
{
	AGameStateBase* GameState = GetGameState(WorldContextObject);
	return (GameState && GameState->PlayerArray.IsValidIndex(PlayerStateIndex)) ? GameState->PlayerArray[PlayerStateIndex].Get() : nullptr;
}

// Clients have no game mode, so null is a normal result there and callers must handle it.
AGameModeBase* UGameplayStatics::GetGameMode(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetAuthGameMode() : nullptr;
}

AGameStateBase* UGameplayStatics::GetGameState(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetGameState() : nullptr;
}

int32 UGameplayStatics::GetNumPlayerStates(const UObject* WorldContextObject)
{
	AGameStateBase* GameState = GetGameState(WorldContextObject);
	return GameState ? GameState->PlayerArray.Num() : 0;
}

int32 UGameplayStatics::GetNumPlayerControllers(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetNumPlayerControllers() : 0;
}

// Counts only local players that have a controller in this world, so the result can be lower than
// the number of local players.
int32 UGameplayStatics::GetNumLocalPlayerControllers(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	int32 Count = 0;
	if (GameInstance)
	{
		for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
		{
			Count += (Player && Player->GetPlayerController(World)) ? 1 : 0;
		}
	}
	return Count;
}

// Null does not prove that no player was created: a new player without a controller in this world,
// possible when bSpawnPlayerController is false, also gives null. The error text is not passed on.
APlayerController* UGameplayStatics::CreatePlayer(const UObject* WorldContextObject, int32 ControllerId, bool bSpawnPlayerController)
{
	UWorld* World = WorldOf(WorldContextObject);
	UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	if (GameInstance == nullptr)
	{
		return nullptr;
	}
	FString Error;
	ULocalPlayer* Player = GameInstance->CreateLocalPlayer(ControllerId, Error, bSpawnPlayerController);
	return Player ? Player->GetPlayerController(World) : nullptr;
}

// Acts only on a controller that belongs to a local player; for any other it returns without a
// change.
void UGameplayStatics::RemovePlayer(APlayerController* Player, bool bDestroyPawn)
{
	if (Player == nullptr)
	{
		return;
	}
	ULocalPlayer* LocalPlayer = Cast<ULocalPlayer>(Player->Player);
	UGameInstance* GameInstance = LocalPlayer ? LocalPlayer->GetGameInstance() : nullptr;
	if (GameInstance == nullptr || GameInstance->GetNumLocalPlayers() <= 1)
	{
		// The last local player stays: a game always has one.
		return;
	}
	if (!bDestroyPawn)
	{
		if (Player->GetPawn() != nullptr)
		{
			// The pawn must be released before the player is removed, so that it no longer belongs
			// to the controller that goes away.
			Player->UnPossess();
		}
	}
	GameInstance->RemoveLocalPlayer(LocalPlayer);
}

// Returns true only when the game mode accepted a change. Asking for the state the game is already
// in returns false, so false does not mean that the game is running; use IsGamePaused for that.
bool UGameplayStatics::SetGamePaused(const UObject* WorldContextObject, bool bPaused)
{
	UWorld* World = WorldOf(WorldContextObject);
	// Pausing is decided by the game mode, which a client does not have.
	if (World == nullptr || World->GetNetMode() == NM_Client)
	{
		return false;
	}
	UGameInstance* GameInstance = World->GetGameInstance();
	APlayerController* Controller = GameInstance ? GameInstance->GetFirstLocalPlayerController(World) : nullptr;
	AGameModeBase* GameMode = World->GetAuthGameMode();
	if (Controller == nullptr || GameMode == nullptr)
	{
		return false;
	}
	const bool bCurrentlyPaused = World->IsPaused();
	if (bPaused && !bCurrentlyPaused)
	{
		return GameMode->SetPause(Controller);
	}
	if (!bPaused && bCurrentlyPaused)
	{
		return GameMode->ClearPause();
	}
	return false;
}

bool UGameplayStatics::IsGamePaused(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World && World->IsPaused();
}

float UGameplayStatics::GetTimeSeconds(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetTimeSeconds() : 0.f;
}

float UGameplayStatics::GetUnpausedTimeSeconds(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetUnpausedTimeSeconds() : 0.f;
}

float UGameplayStatics::GetRealTimeSeconds(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetRealTimeSeconds() : 0.f;
}

float UGameplayStatics::GetWorldDeltaSeconds(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetDeltaSeconds() : 0.f;
}

void UGameplayStatics::GetAllActorsOfClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass, TArray<AActor*>& OutActors)
{
	// Cleared before any check, so a missing world or class leaves an empty array and not the
	// caller's old contents.
	OutActors.Reset();
	UWorld* World = WorldOf(WorldContextObject);
	if (World && ActorClass)
	{
		World->GetActors(OutActors, ActorClass);
	}
}

void UGameplayStatics::GetAllActorsWithTag(const UObject* WorldContextObject, FName Tag, TArray<AActor*>& OutActors)
{
	OutActors.Reset();
	UWorld* World = WorldOf(WorldContextObject);
	// An empty tag matches nothing, so the walk over the world's actors is skipped.
	if (World == nullptr || Tag.IsNone())
	{
		return;
	}
	TArray<AActor*> All;
	World->GetActors(All);
	for (AActor* Actor : All)
	{
		if (Actor->ActorHasTag(Tag))
		{
			OutActors.Add(Actor);
		}
	}
}

// Gathers all matching actors just to return the first, so it costs as much as the full search.
// Which actor comes first depends on the world's order.
AActor* UGameplayStatics::GetActorOfClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass)
{
	TArray<AActor*> Actors;
	GetAllActorsOfClass(WorldContextObject, ActorClass, Actors);
	return Actors.Num() > 0 ? Actors[0] : nullptr;
}

// First half of a two-step spawn. The caller sets up the returned actor and must then pass it to
// FinishSpawningActor to complete it.
AActor* UGameplayStatics::BeginDeferredActorSpawnFromClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass, const FTransform& SpawnTransform, ESpawnActorCollisionHandlingMethod CollisionHandlingOverride, AActor* Owner)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->SpawnActorDeferred<AActor>(ActorClass, SpawnTransform, Owner, nullptr, CollisionHandlingOverride) : nullptr;
}

AActor* UGameplayStatics::FinishSpawningActor(AActor* Actor, const FTransform& SpawnTransform)
{
	if (Actor)
	{
		Actor->FinishSpawning(SpawnTransform);
	}
	// Hands the same pointer back, null included, so the call can be chained.
	return Actor;
}

void UGameplayStatics::OpenLevel(const UObject* WorldContextObject, FName LevelName, bool bAbsolute, FString Options)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (World == nullptr || GEngine == nullptr || LevelName.IsNone())
	{
		return;
	}
	FString Command = LevelName.ToString();
	if (!Options.IsEmpty())
	{
		// Adds the separator only when it is missing: level "Arena" with "listen" or with
		// "?listen" gives "Arena?listen" both times.
		Command += Options.StartsWith(TEXT("?")) ? Options : FString(TEXT("?")) + Options;
	}
	GEngine->SetClientTravel(World, *Command, bAbsolute ? TRAVEL_Absolute : TRAVEL_Relative);
}

// Needs only the path of the soft pointer, so the level does not have to be loaded. An empty path
// starts no travel.
void UGameplayStatics::OpenLevelBySoftObjectPtr(const UObject* WorldContextObject, const TSoftObjectPtr<UWorld>& Level, bool bAbsolute, FString Options)
{
	const FString PackageName = Level.ToSoftObjectPath().GetLongPackageName();
	if (!PackageName.IsEmpty())
	{
		OpenLevel(WorldContextObject, FName(*PackageName), bAbsolute, Options);
	}
}

FString UGameplayStatics::GetCurrentLevelName(const UObject* WorldContextObject, bool bRemovePrefixString)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? FPackageName::GetShortName(World->GetMapName()) : FString();
}

// Splits at the first "=", so "a=b=c" gives key "a" and value "b=c". Without one the whole text is
// the key and the value is emptied, which clears anything left from an earlier call.
void UGameplayStatics::GetKeyValue(const FString& Pair, FString& Key, FString& Value)
{
	const int32 Equals = Pair.Find(TEXT("="));
	if (Equals == INDEX_NONE)
	{
		Key = Pair;
		Value.Empty();
	}
	else
	{
		Key = Pair.Left(Equals);
		Value = Pair.Mid(Equals + 1);
	}
}

// Cuts the first option off the front. "?a=1?b=2" yields "a=1" and leaves "?b=2", keeping the "?"
// that the next call needs. Text that does not start with "?" returns false and leaves both
// strings untouched, which is how a loop over the options ends.
bool UGameplayStatics::GrabOption(FString& Options, FString& ResultString)
{
	FString QuestionMark(TEXT("?"));
	if (Options.Left(1).Equals(QuestionMark))
	{
		ResultString = Options.Mid(1);
		const int32 Next = ResultString.Find(QuestionMark);
		if (Next == INDEX_NONE)
		{
			Options.Empty();
		}
		else
		{
			// The rest must be copied out before the next line shortens ResultString, as it would
			// be lost afterwards.
			Options = ResultString.Mid(Next);
			ResultString = ResultString.Left(Next);
		}
		return true;
	}
	return false;
}

namespace
{
	// The first "?Key" or "?Key=Value" of an option string (the leading "?" may be left out);
	// keys compare without case.
	bool FindOption(FString Options, const FString& Key, FString& OutValue)
	{
		if (!Options.IsEmpty() && !Options.StartsWith(TEXT("?")))
		{
			// GrabOption stops at once without a leading "?". In "Arena?listen" the level name
			// then simply counts as a first key without a value.
			Options = FString(TEXT("?")) + Options;
		}
		FString Pair;
		while (UGameplayStatics::GrabOption(Options, Pair))
		{
			FString PairKey;
			UGameplayStatics::GetKeyValue(Pair, PairKey, OutValue);
			if (PairKey.Equals(Key, ESearchCase::IgnoreCase))
			{
				return true;
			}
		}
		// The loop writes the value of each option it passes, so without this a failed search
		// would return the last option's value.
		OutValue.Empty();
		return false;
	}
}

// Gives an empty text both for a missing key and for a key without a value; HasOption tells the
// two apart.
FString UGameplayStatics::ParseOption(FString Options, const FString& Key)
{
	FString Value;
	FindOption(MoveTemp(Options), Key, Value);
	return Value;
}

bool UGameplayStatics::HasOption(FString Options, const FString& InKey)
{
	FString Value;
	return FindOption(MoveTemp(Options), InKey, Value);
}

// The default covers a missing key and an empty value. Text that is not a number goes to Atoi and
// gives 0, not the default: "?n=abc" with a default of 5 returns 0.
int32 UGameplayStatics::GetIntOption(const FString& Options, const FString& Key, int32 DefaultValue)
{
	const FString Value = ParseOption(Options, Key);
	return Value.IsEmpty() ? DefaultValue : FCString::Atoi(*Value);
}
