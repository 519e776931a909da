#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Info.h"

#include "PlayerState.generated.h"

class APawn;
class AController;
class APlayerController;

// A player's unique id: the one its local player logs in with (ULocalPlayer::
// GetPreferredUniqueNetId), the same on the server and in every reconnect.
struct ENGINE_API FUniqueNetIdRepl
{
	FUniqueNetIdRepl() = default;
	explicit FUniqueNetIdRepl(const FString& InId)
		: Id(InId) {}

	bool IsValid() const { return !Id.IsEmpty(); }
	FString ToString() const { return Id; }
	bool operator==(const FUniqueNetIdRepl& Other) const { return Id == Other.Id; }
	bool operator!=(const FUniqueNetIdRepl& Other) const { return !(*this == Other); }

	FString Id;
};

// What everybody may know about a player: name, score, ping, id. Made by the game mode for each
// controller at login and listed in the game state's PlayerArray.
UCLASS(notplaceable)
class ENGINE_API APlayerState : public AInfo
{
	GENERATED_BODY()

public:
	APlayerState();

	virtual FString GetPlayerName() const { return PlayerNamePrivate; }
	virtual void SetPlayerName(const FString& S);
	virtual FString GetOldPlayerName() const { return OldNamePrivate; }
	UFUNCTION()
	virtual void OnRep_PlayerName() {}

	float GetScore() const { return Score; }
	void SetScore(float NewScore) { Score = NewScore; }
	// Ping in milliseconds; zero on one machine. The exact value where it is known (the server),
	// else what the byte holds.
	float GetPingInMilliseconds() const { return ExactPing > 0.f ? ExactPing : (float)CompressedPing * 4.f; }
	uint8 GetCompressedPing() const { return CompressedPing; }
	void SetCompressedPing(uint8 NewPing) { CompressedPing = NewPing; }
	// Sets the exact ping and the byte (a quarter of the milliseconds, at most 255).
	void SetPingInMilliseconds(float Milliseconds);
	// A player whose connection went: kept in the player list, no longer playing.
	bool IsInactive() const { return bIsInactive; }
	void SetIsInactive(bool bInactive) { bIsInactive = bInactive; }
	int32 GetPlayerId() const { return PlayerId; }
	void SetPlayerId(int32 NewId) { PlayerId = NewId; }
	const FUniqueNetIdRepl& GetUniqueId() const { return UniqueId; }
	void SetUniqueId(const FUniqueNetIdRepl& NewUniqueId) { UniqueId = NewUniqueId; }
	bool IsABot() const { return bIsABot; }
	bool IsSpectator() const { return bIsSpectator; }
	void SetIsSpectator(bool bNewSpectator) { bIsSpectator = bNewSpectator; }
	bool IsOnlyASpectator() const { return bOnlyASpectator; }

	// The controller owning this state (its owner actor), and its pawn.
	AController* GetOwningController() const;
	APlayerController* GetPlayerController() const;
	APawn* GetPawn() const { return PawnPrivate; }
	void SetPawnPrivate(APawn* InPawn) { PawnPrivate = InPawn; }

	// AActor
	void PostInitializeComponents() override;
	void Destroyed() override;
	// UObject
	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	UPROPERTY(Replicated, Transient)
	float Score = 0.f;

	UPROPERTY(Replicated, Transient)
	bool bIsABot = false;

	UPROPERTY(Replicated, Transient)
	bool bIsSpectator = false;

	UPROPERTY(Replicated, Transient)
	bool bOnlyASpectator = false;

	UPROPERTY(Replicated, Transient)
	bool bIsInactive = false;

	UPROPERTY(Transient)
	float ExactPing = 0.f;

private:
	UPROPERTY(ReplicatedUsing = OnRep_PlayerName, Transient)
	FString PlayerNamePrivate;
	UPROPERTY(Transient)
	FString OldNamePrivate;
	UPROPERTY(Replicated, Transient)
	uint8 CompressedPing = 0;
	UPROPERTY(Replicated, Transient)
	int32 PlayerId = 0;
	FUniqueNetIdRepl UniqueId;
	APawn* PawnPrivate = nullptr;
};
