/*
 * Ties a local player to its controller, game instance and world, and logs it in to a game mode.
 * The game instance is the player's outer, and both the world and the player index are derived
 * from it on demand. SpawnPlayActor is the main path: it adds the nickname to the URL options,
 * then runs PreLogin, Login and PostLogin in that order. PlayerAdded and PlayerRemoved start and
 * end the player's subsystems.
 */
#include "Engine/LocalPlayer.h"

#include "Engine/GameInstance.h"
#include "Engine/Player.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformProcess.h"
#include "Misc/Guid.h"

#include <atomic>

DEFINE_LOG_CATEGORY_STATIC(LogPlayerManagement, Log, All);

APlayerController* UPlayer::GetPlayerController(const UWorld* InWorld) const
{
	// A null InWorld skips the world test. Otherwise a controller that belongs to another world is
	// not returned.
	if (PlayerController == nullptr || !IsValid(PlayerController) || (InWorld && PlayerController->GetWorld() != InWorld))
	{
		return nullptr;
	}
	return PlayerController;
}

void UPlayer::SetPlayerController(APlayerController* InController)
{
	PlayerController = InController;
}

ULocalPlayer::ULocalPlayer()
{
}

UGameInstance* ULocalPlayer::GetGameInstance() const
{
	return Cast<UGameInstance>(GetOuter());
}

UWorld* ULocalPlayer::GetWorld() const
{
	UGameInstance* GameInstance = GetGameInstance();
	return GameInstance ? GameInstance->GetWorld() : nullptr;
}

void ULocalPlayer::PlayerAdded(int32 InControllerId)
{
	// Stored before the subsystems start, so they can already read it while initializing.
	ControllerId = InControllerId;
	SubsystemCollection.Initialize(this);
}

void ULocalPlayer::PlayerRemoved()
{
	SubsystemCollection.Deinitialize();
}

int32 ULocalPlayer::GetLocalPlayerIndex() const
{
	UGameInstance* GameInstance = GetGameInstance();
	if (GameInstance == nullptr)
	{
		return INDEX_NONE;
	}
	const TArray<TObjectPtr<ULocalPlayer>>& Players = GameInstance->GetLocalPlayers();
	for (int32 Index = 0; Index < Players.Num(); ++Index)
	{
		if (Players[Index] == this)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

bool ULocalPlayer::IsPrimaryPlayer() const
{
	// A player missing from the list has index INDEX_NONE, which is -1, and so is not primary.
	return GetLocalPlayerIndex() == 0;
}

FString ULocalPlayer::GetPreferredUniqueNetId() const
{
	// Made on first use and then kept, so repeated logins carry the same id.
	if (UniqueNetId.IsEmpty())
	{
		// Random per process, so two processes never share one; numbered per player, so the
		// game instances of one process (a server and clients in a test) do not either.
		static const FString ProcessToken = FGuid::NewGuid().ToString();
		static std::atomic<int32> NextSerial{0};
		// The atomic counter gives each player its own number, even across threads: the first id
		// ends in -0, the next in -1.
		UniqueNetId = FString::Printf(TEXT("%s-%d"), *ProcessToken, NextSerial++);
	}
	return UniqueNetId;
}

FString ULocalPlayer::GetNickname() const
{
	if (!Nickname.IsEmpty())
	{
		return Nickname;
	}
	const int32 Index = GetLocalPlayerIndex();
	// Covers index 0 and a player that is not listed; both use the system's user name. Index 1
	// becomes "Player 2".
	if (Index <= 0)
	{
		return FString(FPlatformProcess::UserName(false));
	}
	return FString::Printf(TEXT("Player %d"), Index + 1);
}

bool ULocalPlayer::SpawnPlayActor(const FString& URL, FString& OutError, UWorld* InWorld)
{
	if (InWorld == nullptr)
	{
		OutError = TEXT("No world to join");
		return false;
	}
	AGameModeBase* GameMode = InWorld->GetAuthGameMode();
	if (GameMode == nullptr)
	{
		OutError = TEXT("The world has no game mode to log in to");
		return false;
	}
	// The player's own name travels with the login, as the engine sends the player's nickname.
	FURL PlayerURL(URL);
	// A name already given in the URL takes precedence over the nickname.
	if (!PlayerURL.HasOption(TEXT("Name")))
	{
		const FString Name = GetNickname();
		if (!Name.IsEmpty())
		{
			PlayerURL.AddOption(*(FString(TEXT("Name=")) + Name));
		}
	}
	// Read only after the name was added, or the login would not see it.
	const FString Options = PlayerURL.OptionsString();
	const FString UniqueId = GetPreferredUniqueNetId();
	GameMode->PreLogin(Options, FString(), UniqueId, OutError);
	// A refusal by PreLogin is recognised only by the text it leaves in OutError.
	if (!OutError.IsEmpty())
	{
		return false;
	}
	APlayerController* Controller = GameMode->Login(this, ROLE_SimulatedProxy, PlayerURL.Portal, Options, UniqueId, OutError);
	if (Controller == nullptr)
	{
		if (OutError.IsEmpty())
		{
			OutError = TEXT("Login failed");
		}
		UE_LOG(LogPlayerManagement, Warning, TEXT("Login failed: %s"), *OutError);
		return false;
	}
	// Attached before PostLogin, so that the game mode finds a controller that already has its
	// player.
	Controller->SetPlayer(this);
	GameMode->PostLogin(Controller);
	return true;
}

void ULocalPlayer::AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector)
{
	ULocalPlayer* This = static_cast<ULocalPlayer*>(InThis);
	// Reports the subsystems to the garbage collector, which could otherwise destroy them while
	// they are in use.
	This->SubsystemCollection.AddReferencedObjects(This, Collector);
	Super::AddReferencedObjects(InThis, Collector);
}
