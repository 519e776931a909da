#pragma once

#include "Components/ActorComponent.h"
#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"

#include "NetTestTypes.generated.h"

// What the server's game mode and the clients' controllers were told, in order.
struct FNetJournal
{
	static TArray<FString>& Get();
	static void Add(const FString& Entry) { Get().Add(Entry); }
	static int32 IndexOf(const FString& Entry) { return Get().Find(Entry); }
	static void Reset() { Get().Empty(); }
};

UCLASS()
class ANetTestPlayerController : public APlayerController
{
	GENERATED_BODY()

public:
	void ClientWasKicked(const FText& KickReason) override;

	// Journals "<player>: Shout <text> <volume>" where it runs; a volume above 10 is refused.
	UFUNCTION(Server, Reliable, WithValidation)
	void ServerShout(const FString& Text, int32 Volume);

	// Journals "Notice <text>" where it runs.
	UFUNCTION(Client, Reliable)
	void ClientNotice(const FString& Text);
};

USTRUCT()
struct FNetTestRecord
{
	GENERATED_BODY()

	UPROPERTY()
	FString Name;

	UPROPERTY()
	int32 Score = 0;

	UPROPERTY()
	TArray<int32> Marks;
};

// Two properties sharing one notification, an array of records and a reference to another
// replicated actor; calls to the server from whoever owns it.
UCLASS()
class ANetTestBoard : public AActor
{
	GENERATED_BODY()

public:
	ANetTestBoard();

	UPROPERTY(ReplicatedUsing = OnRep_Round)
	int32 Round = 0;

	UPROPERTY(ReplicatedUsing = OnRep_Round)
	FString Title;

	UPROPERTY(Replicated)
	TArray<FNetTestRecord> Records;

	UPROPERTY(Replicated)
	TObjectPtr<APlayerState> Leader = nullptr;

	UFUNCTION()
	void OnRep_Round();

	// Journals "Claim <n>" where it runs.
	UFUNCTION(Server, Reliable)
	void ServerClaim(int32 Number);

	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	// "Round <round> <title>", once per notification.
	TArray<FString> Notified;
};

// Made at run time on a player's controller: only that player gets it.
UCLASS()
class UNetTestPurse : public UActorComponent
{
	GENERATED_BODY()

public:
	UPROPERTY(Replicated)
	int32 Coins = 0;

	// Journals "Purse <coins>" where it runs.
	UFUNCTION(Client, Reliable)
	void ClientCount(int32 Coins);

	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;
};

// Refuses a login whose Password option is "wrong"; journals the login steps.
UCLASS()
class ANetTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	ANetTestGameMode();

	void PreLogin(const FString& Options, const FString& Address, const FString& UniqueId, FString& ErrorMessage) override;
	APlayerController* Login(UPlayer* NewPlayer, ENetRole InRemoteRole, const FString& Portal, const FString& Options, const FString& UniqueId, FString& ErrorMessage) override;
	void PostLogin(APlayerController* NewPlayer) override;
	void Logout(AController* Exiting) override;

private:
	void JournalOnServer(const FString& Entry) const;
};
