#pragma once

#include "CoreMinimal.h"
#include "Delegates/DelegateCombinations.h"
#include "Lobby/TalmerLobbyTypes.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Types/TalmerLobbyPhase.h"
#include "UObject/WeakObjectPtr.h"

#include "TalmerLobbySubsystem.generated.h"

class APlayerController;
class APlayerState;
class ATalmerLobby;
class UTalmerLobbyClient;
class UWorld;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FTalmerLobbySignal);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerLobbyChatEvent, FTalmerChatMessage, Message);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerLobbyPhaseEvent, ETalmerLobbyPhase, Phase);

// The game instance's way into the lobby. On a host it puts a lobby actor into every level of the
// hosted game and keeps a lobby's result across the travel to the match; on every machine it
// relays the actor's events, opens the lobby screen and sends the local profile, and its facade
// acts for the first local player (directly on the server, through the player's lobby client
// elsewhere).
UCLASS()
class TALMER_API UTalmerLobbySubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	// How long a client component waits after begin play before the profile goes out, so the
	// server has made its entry by then.
	static constexpr double ProfileDelaySeconds = 0.5;

	// Null without world or game instance.
	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static UTalmerLobbySubsystem* Get(const UObject* WorldContext);

	// USubsystem
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	UFUNCTION(BlueprintPure)
	ATalmerLobby* GetLobbyState() const;
	UFUNCTION(BlueprintPure)
	ETalmerLobbyPhase GetPhase() const;
	UFUNCTION(BlueprintPure)
	bool IsInLobby() const;
	UFUNCTION(BlueprintPure)
	TArray<FTalmerLobbyPlayer> GetPlayers() const;
	UFUNCTION(BlueprintPure)
	bool GetLocalPlayer(FTalmerLobbyPlayer& OutPlayer) const;
	UFUNCTION(BlueprintPure)
	bool IsLocalPlayerHost() const;
	UFUNCTION(BlueprintPure)
	int32 GetPlayerTeam(APlayerState* Player) const;
	UFUNCTION(BlueprintPure)
	int32 GetPlayerStat(APlayerState* Player, FName Stat) const;
	UFUNCTION(BlueprintPure)
	FTalmerMatchSettings GetMatchSettings() const;
	UFUNCTION(BlueprintPure)
	float GetCountdownSeconds() const;
	UFUNCTION(BlueprintPure)
	float GetMatchTimeRemaining() const;
	UFUNCTION(BlueprintPure)
	TArray<FTalmerChatMessage> GetChatMessages() const;
	// Only the lobby's host may start: everybody else is told to wait for the host, whatever
	// else holds the lobby back.
	UFUNCTION(BlueprintCallable)
	bool CanStartMatch(FText& Reason) const;

	UFUNCTION(BlueprintCallable)
	void StartMatch();
	UFUNCTION(BlueprintCallable)
	void CancelStart();
	UFUNCTION(BlueprintCallable)
	void SetReady(bool bReady);
	UFUNCTION(BlueprintCallable)
	void ToggleReady();
	UFUNCTION(BlueprintCallable)
	void SetTeam(int32 Team);
	UFUNCTION(BlueprintCallable)
	void CycleTeam();
	UFUNCTION(BlueprintCallable)
	void SetMatchSettings(const FTalmerMatchSettings& Match);
	UFUNCTION(BlueprintCallable)
	void KickPlayer(APlayerState* Player);
	UFUNCTION(BlueprintCallable)
	void SendChatMessage(const FString& Text);
	// Server only: nothing elsewhere, and scripts call it only where they have authority.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly)
	void SendSystemMessage(const FString& Text);
	// Server only: nothing elsewhere, and scripts call it only where they have authority.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly)
	void AddPlayerStat(APlayerState* Player, FName Stat, int32 Delta);
	// Server only: nothing elsewhere, and scripts call it only where they have authority.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly)
	void SetPlayerStat(APlayerState* Player, FName Stat, int32 Value);

	UFUNCTION(BlueprintPure)
	static FText FormatChatMessage(const FTalmerChatMessage& Message);

	// Sends the local profile through Client once it may go (local, begun play, delay passed,
	// not sent before); true when it went now.
	bool SendProfile(UTalmerLobbyClient* Client);

	// Empties the carried result, so the next hosted or joined game starts fresh.
	void ClearCarried();

	UPROPERTY(BlueprintAssignable)
	FTalmerLobbySignal OnLobbyChanged;
	UPROPERTY(BlueprintAssignable)
	FTalmerLobbyChatEvent OnChatMessage;
	UPROPERTY(BlueprintAssignable)
	FTalmerLobbyPhaseEvent OnPhaseChanged;
	UPROPERTY(BlueprintAssignable)
	FTalmerLobbySignal OnTimeLimitReached;

	// A lobby's result waiting for the match level: players by Key, the match, and whether the
	// two hold one. The lobby actor writes it through the lobby services.
	FTalmerLobbyCarry Carried;

private:
	bool Tick(float DeltaSeconds);
	void SpawnLobby(UWorld* World);
	void Bind(ATalmerLobby* Lobby);
	void OpenLobbyScreen(UWorld* World, APlayerController* Controller);
	void HandleTravelFailure(UWorld* World);
	APlayerController* GetLocalController() const;
	APlayerState* GetLocalPlayerState() const;
	UTalmerLobbyClient* GetLocalClient() const;
	// The lobby when it runs on this machine with authority.
	ATalmerLobby* GetAuthorityLobby() const;

	TWeakObjectPtr<ATalmerLobby> BoundLobby;
	TWeakObjectPtr<UWorld> ScreenWorld;
	FDelegateHandle TickerHandle;
	FDelegateHandle TravelFailureHandle;
};
