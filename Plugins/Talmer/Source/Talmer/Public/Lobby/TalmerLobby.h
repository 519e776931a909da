#pragma once

#include "CoreMinimal.h"
#include "Delegates/DelegateCombinations.h"
#include "GameFramework/Info.h"
#include "Lobby/TalmerLobbyTypes.h"
#include "Types/TalmerLobbyPhase.h"
#include "UObject/WeakObjectPtr.h"

#include "TalmerLobby.generated.h"

class APlayerController;
class APlayerState;
class ITalmerLobbyServices;
class UGameInstance;

DECLARE_MULTICAST_DELEGATE(FTalmerLobbyChangedNative);
DECLARE_MULTICAST_DELEGATE_OneParam(FTalmerLobbyChatNative, const FTalmerChatMessage&);
DECLARE_MULTICAST_DELEGATE_OneParam(FTalmerLobbyPhaseNative, ETalmerLobbyPhase);

// The lobby functions over the project settings that the lobby, its screen and the scoreboard share.
namespace TalmerLobby
{
	constexpr int32 ChatCapacity = 40;
	constexpr int32 MaxTeams = 8;
	constexpr int32 MaxIcon = 63;
	constexpr int32 MaxProfileName = 24;
	// Flood guard: a player's chat lines within one window.
	constexpr int32 ChatBurstLines = 5;
	constexpr float ChatBurstSeconds = 5.f;

	TALMER_API FText GetTeamName(int32 Team);
	TALMER_API FLinearColor GetTeamColor(int32 Team);
	TALMER_API int32 GetModeTeams(int32 ModeIndex);
	TALMER_API float GetPingMs(const APlayerState* PlayerState);

	// A player's text as every other player sees it: cleaned as all outside text is (no line,
	// row or reordering can be forged), cut to MaxLength characters (negative counts as 0).
	TALMER_API FString CleanLine(const FString& Text, int32 MaxLength);

	// The game instance's lobby services; null when none were set.
	TALMER_API ITalmerLobbyServices* GetServices(const UObject* WorldContext);
	TALMER_API void SetServices(UGameInstance* GameInstance, TSharedPtr<ITalmerLobbyServices> Services);
}

// The replicated lobby and match state of a hosted game. Changes are made on the server only and
// replicate to every client; every machine announces them through the native events.
UCLASS(notplaceable)
class TALMER_API ATalmerLobby : public AInfo
{
	GENERATED_BODY()

public:
	ATalmerLobby();

	static ATalmerLobby* Find(const UObject* WorldContext);

	float GetServerTime() const;
	// -1 outside the match phase or without a time limit.
	float GetTimeRemaining() const;

	// Server only: the operations below return at once (false) without authority.
	void SyncPlayers();
	void PlayerSay(APlayerState* PlayerState, const FString& Text);
	void SetPlayerReady(APlayerState* PlayerState, bool bReady);
	void SetPlayerTeam(APlayerState* PlayerState, int32 Team);
	// Accepted once per player in this level: the name (cleaned) renames the player, the icon is
	// clamped; a pending "joined" line goes out at once with the new name.
	bool SetPlayerProfile(APlayerState* PlayerState, const FString& Name, int32 Icon);
	bool CheckCanStart(FText* OutReason = nullptr) const;
	bool TryStartCountdown(APlayerState* PlayerState);
	void CancelCountdown(APlayerState* PlayerState);
	bool SetMatch(APlayerState* PlayerState, const FTalmerMatchSettings& NewMatch);
	bool Kick(APlayerState* Sender, APlayerState* Target);
	void ChangeStat(APlayerState* PlayerState, FName Stat, int32 Value, bool bSet);
	void AddChatMessage(ETalmerChatKind Kind, const FString& Sender, const FString& Text, int32 Team);
	// The travel to the match failed after it had begun: the lobby may start again.
	void HandleMatchStartFailed();
	// Puts an actor the lobby subsystem spawned outside the lobby map into the match phase.
	void BeginMatchPhase(const FTalmerMatchSettings& InMatch);

	const FTalmerLobbyPlayer* FindPlayer(const APlayerState* PlayerState) const;
	bool IsStarting() const { return bStarting; }
	bool HasPendingKick() const;

	UFUNCTION()
	void OnRep_State();

	UFUNCTION()
	void OnRep_Chat();

	// AActor
	void BeginPlay() override;
	void Tick(float DeltaSeconds) override;
	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	FTalmerLobbyChangedNative OnLobbyChangedNative;
	FTalmerLobbyChatNative OnChatMessageNative;
	FTalmerLobbyPhaseNative OnPhaseChangedNative;
	FTalmerLobbyChangedNative OnTimeLimitReachedNative;

	// In order of arrival.
	UPROPERTY(ReplicatedUsing = OnRep_State, BlueprintReadOnly)
	TArray<FTalmerLobbyPlayer> Players;

	UPROPERTY(ReplicatedUsing = OnRep_State, BlueprintReadOnly)
	ETalmerLobbyPhase Phase = ETalmerLobbyPhase::Lobby;

	UPROPERTY(ReplicatedUsing = OnRep_State, BlueprintReadOnly)
	FTalmerMatchSettings Match;

	// Server time at which the countdown ends; 0 outside it.
	UPROPERTY(ReplicatedUsing = OnRep_State)
	float CountdownEnd = 0.f;

	// Server time at which the match phase began.
	UPROPERTY(ReplicatedUsing = OnRep_State)
	float MatchStart = 0.f;

	// The last ChatCapacity messages, oldest first: this machine's view of ChatRing, rebuilt
	// whenever it changes.
	UPROPERTY(BlueprintReadOnly)
	TArray<FTalmerChatMessage> Chat;

	// The chat as it travels: up to ChatCapacity messages that the server overwrites in place,
	// oldest slot first, so a new line is one changed element however full the chat is. The ids
	// give the order.
	UPROPERTY(ReplicatedUsing = OnRep_Chat)
	TArray<FTalmerChatMessage> ChatRing;

private:
	FTalmerLobbyPlayer* FindEntry(const APlayerState* PlayerState);
	void Publish();
	void SetPhase(ETalmerLobbyPhase NewPhase);
	void ReturnToLobby();
	void TickCountdown();
	bool BeginMatchTravel();
	void SendSessionUpdate();
	void AnnounceNewChat();
	void RebuildChat();
	bool AllowChatLine(const APlayerState* PlayerState);
	int32 GetTeamCount() const;
	int32 GetTeamCapacity(int32 NumTeams) const;
	// Entries of players still in the game (leavers wait for the next sync to be dropped).
	int32 CountPresent() const;

	struct FPendingKick
	{
		TWeakObjectPtr<APlayerController> Controller;
		float Due = 0.f;
	};

	TMap<TWeakObjectPtr<APlayerState>, float> PendingJoinNotices;
	TArray<TWeakObjectPtr<APlayerState>> KickedPlayers;
	TArray<FPendingKick> PendingKicks;
	// Players whose profile this level took already.
	TArray<TWeakObjectPtr<APlayerState>> ProfiledPlayers;
	// Times of each player's recent chat lines, oldest first.
	TMap<TWeakObjectPtr<APlayerState>, TArray<float>> ChatTimes;
	// Carried records already given to an arrival: each belongs to one player.
	TSet<FString> UsedCarriedKeys;
	TOptional<FTalmerMatchSettings> QueuedSessionMatch;
	int32 NextChatId = 1;
	// The slot of ChatRing the next message takes once the ring is full: the oldest one.
	int32 ChatWriteIndex = 0;
	int32 LastChatId = 0;
	ETalmerLobbyPhase LastPhase = ETalmerLobbyPhase::Lobby;
	bool bTimeLimitReached = false;
	bool bStarting = false;
	bool bSessionUpdateRunning = false;
	float SyncTimer = 0.f;
};
