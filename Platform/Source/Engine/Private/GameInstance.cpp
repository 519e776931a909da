/*
 * Keeps what outlives a single map: the world context, the local players, the timer manager and
 * the game instance's subsystems. InitializeStandalone ties the instance to a context of the
 * engine, StartGameInstance enters the first map, and Shutdown takes everything down again. Local
 * players are made by CreateLocalPlayer, which checks the controller id and then relies on
 * AddLocalPlayer for the list and the events. RemoveLocalPlayer is the matching way out and is
 * also used for a failed spawn and for shutdown.
 */
#include "Engine/GameInstance.h"

#include "Engine/Engine.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "Misc/CommandLine.h"
#include "Misc/PackageName.h"
#include "Misc/Parse.h"

#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"

DEFINE_LOG_CATEGORY_STATIC(LogGameInstance, Log, All);

UGameInstance::UGameInstance()
{
	TimerManager = MakeUnique<FTimerManager>();
}

UEngine* UGameInstance::GetEngine() const
{
	return GEngine;
}

UWorld* UGameInstance::GetWorld() const
{
	return WorldContext ? WorldContext->World() : nullptr;
}

void UGameInstance::InitializeStandalone(FName InPackageName, UPackage* InWorldPackage)
{
	// An existing context is kept, so a repeated call does not leave a second one in the engine.
	if (WorldContext == nullptr && GEngine)
	{
		WorldContext = &GEngine->CreateNewWorldContext(EWorldType::Game);
		WorldContext->OwningGameInstance = this;
	}
	Init();
}

void UGameInstance::Init()
{
	SubsystemCollection.Initialize(this);
}

void UGameInstance::Shutdown()
{
	if (bShutDown)
	{
		// A second call finds the flag set and does nothing, so subsystems are not deinitialized
		// twice.
		return;
	}
	bShutDown = true;
	// Players go first (newest first), so their subsystems deinitialize before the game
	// instance's.
	for (int32 Index = LocalPlayers.Num() - 1; Index >= 0; --Index)
	{
		if (ULocalPlayer* Player = LocalPlayers[Index])
		{
			// RemoveLocalPlayer takes the entry out of LocalPlayers; going from the end keeps the
			// remaining indexes valid.
			RemoveLocalPlayer(Player);
		}
	}
	SubsystemCollection.Deinitialize();
	TimerManager->ClearAll();
}

void UGameInstance::StartGameInstance()
{
	if (GEngine == nullptr || WorldContext == nullptr)
	{
		return;
	}
	// A map named first on the command line wins over the default map.
	FString Map;
	const TCHAR* Cmd = FCommandLine::Get();
	FString Token = FParse::Token(Cmd, false);
	// The token may carry options, so only its map part is looked up: for "Arena?listen" the
	// package "Arena" must exist, and the whole token is then loaded. A switch such as "-log" is
	// passed over.
	if (!Token.IsEmpty() && !Token.StartsWith(TEXT("-")) && FPackageName::DoesPackageExist(FURL(Token).Map))
	{
		Map = Token;
	}
	if (Map.IsEmpty())
	{
		Map = UEngine::GetGameDefaultMap();
	}
	FString Error;
	if (!Map.IsEmpty() && !GEngine->LoadMap(*WorldContext, FURL(Map), Error))
	{
		UE_LOG(LogGameInstance, Warning, TEXT("Failed to enter %s: %s"), *Map, *Error);
	}
	// Runs even when the map failed to load, so a game can still react and show something.
	OnStart();
}

ULocalPlayer* UGameInstance::GetLocalPlayerByIndex(int32 Index) const
{
	return LocalPlayers.IsValidIndex(Index) ? LocalPlayers[Index].Get() : nullptr;
}

ULocalPlayer* UGameInstance::FindLocalPlayerFromControllerId(int32 ControllerId) const
{
	for (ULocalPlayer* Player : LocalPlayers)
	{
		if (Player && Player->GetControllerId() == ControllerId)
		{
			return Player;
		}
	}
	return nullptr;
}

// A negative ControllerId asks for the lowest free one: with 0, 1 and 3 taken it gives 2. An id
// that is already taken is an error. On failure the result is null and OutError holds the reason.
ULocalPlayer* UGameInstance::CreateLocalPlayer(int32 ControllerId, FString& OutError, bool bSpawnPlayerController)
{
	if (LocalPlayers.Num() >= MaxLocalPlayers)
	{
		OutError = FString::Printf(TEXT("Maximum number of players (%d) already created."), MaxLocalPlayers);
		return nullptr;
	}
	if (ControllerId < 0)
	{
		ControllerId = 0;
		while (FindLocalPlayerFromControllerId(ControllerId) != nullptr)
		{
			++ControllerId;
		}
	}
	else if (FindLocalPlayerFromControllerId(ControllerId) != nullptr)
	{
		OutError = FString::Printf(TEXT("A local player already exists for controller ID %d,"), ControllerId);
		return nullptr;
	}
	ULocalPlayer* NewPlayer = NewObject<ULocalPlayer>(this);
	if (AddLocalPlayer(NewPlayer, ControllerId) == INDEX_NONE)
	{
		OutError = TEXT("The player could not be added.");
		// The object is in no list at this point, so it is handed to the garbage collector here.
		NewPlayer->MarkAsGarbage();
		return nullptr;
	}
	UWorld* World = GetWorld();
	if (bSpawnPlayerController && World)
	{
		if (!NewPlayer->SpawnPlayActor(World->GetURL().ToString(), OutError, World))
		{
			// Undoes the add in full, including the removed event, so a failed spawn leaves no
			// player without a controller behind.
			RemoveLocalPlayer(NewPlayer);
			return nullptr;
		}
	}
	return NewPlayer;
}

// Returns the new index, or INDEX_NONE for null, a duplicate or a full list. The controller id is
// not compared with those in use; CreateLocalPlayer does that beforehand.
int32 UGameInstance::AddLocalPlayer(ULocalPlayer* NewPlayer, int32 ControllerId)
{
	if (NewPlayer == nullptr || LocalPlayers.Contains(NewPlayer) || LocalPlayers.Num() >= MaxLocalPlayers)
	{
		return INDEX_NONE;
	}
	const int32 Index = LocalPlayers.Add(NewPlayer);
	// The player is already in the list when it and the listeners are told, so they can look it
	// up.
	NewPlayer->PlayerAdded(ControllerId);
	OnLocalPlayerAddedEvent.Broadcast(NewPlayer);
	return Index;
}

bool UGameInstance::RemoveLocalPlayer(ULocalPlayer* ExistingPlayer)
{
	if (ExistingPlayer == nullptr || !LocalPlayers.Contains(ExistingPlayer))
	{
		return false;
	}
	if (APlayerController* Controller = ExistingPlayer->PlayerController)
	{
		if (AGameModeBase* GameMode = Controller->GetWorld() ? Controller->GetWorld()->GetAuthGameMode() : nullptr)
		{
			// The game mode hears of the logout while controller and pawn still exist; pawn and
			// controller are destroyed afterwards. On a client there is no game mode and this step
			// falls away.
			GameMode->Logout(Controller);
		}
		if (APawn* Pawn = Controller->GetPawn())
		{
			Pawn->Destroy();
		}
		Controller->Destroy();
	}
	ExistingPlayer->PlayerController = nullptr;
	// Subsystems deinitialize while the player is still in the list and whole.
	ExistingPlayer->PlayerRemoved();
	LocalPlayers.Remove(ExistingPlayer);
	OnLocalPlayerRemovedEvent.Broadcast(ExistingPlayer);
	// Marked last, because listeners of the removed event are still given the object.
	ExistingPlayer->MarkAsGarbage();
	return true;
}

APlayerController* UGameInstance::GetFirstLocalPlayerController(const UWorld* World) const
{
	// A null World means this instance's own world. Players whose controller is in another world
	// are passed over.
	const UWorld* TargetWorld = World ? World : GetWorld();
	for (ULocalPlayer* Player : LocalPlayers)
	{
		if (Player)
		{
			if (APlayerController* Controller = Player->GetPlayerController(TargetWorld))
			{
				return Controller;
			}
		}
	}
	return nullptr;
}

APlayerController* UGameInstance::GetPrimaryPlayerController(bool bRequiresValidUniqueId) const
{
	return GetFirstLocalPlayerController();
}

void UGameInstance::RegisterReferencedObject(UObject* ObjectToReference)
{
	if (ObjectToReference)
	{
		// Held once however often it is registered, so a single unregister removes it.
		// Registrations are not counted.
		ReferencedObjects.AddUnique(ObjectToReference);
	}
}

void UGameInstance::UnregisterReferencedObject(UObject* ObjectToReference)
{
	ReferencedObjects.Remove(ObjectToReference);
}

void UGameInstance::AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector)
{
	UGameInstance* This = static_cast<UGameInstance*>(InThis);
	// The collection is a plain member, so it reports its subsystems to the collector itself.
	This->SubsystemCollection.AddReferencedObjects(This, Collector);
	Super::AddReferencedObjects(InThis, Collector);
}
