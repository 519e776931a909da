#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineBaseTypes.h"
#include "Online/TalmerSessionTypes.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "Types/TalmerMatchSettings.h"

#include "TalmerSessionSubsystem.generated.h"

class APlayerController;
class AGameModeBase;
struct FUniqueNetIdRepl;
class UNetDriver;
class UWorld;
class FOnlineSessionSearch;
class FOnlineSessionSearchResult;
class FOnlineSessionSettings;
class IOnlineSession;
class IOnlineSubsystem;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTalmerSessionEvent, bool, bSuccess, ETalmerSessionFailure, Reason);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerSessionFailureEvent, ETalmerSessionFailure, Reason);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerSessionsFound, bool, bSuccess);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerSessionDone, bool, bSuccess);

// Hosting, finding and joining games for the game instance. The one object that talks to the
// online service; every request ends in exactly one failure code (None on success), sent to the
// event of its kind and to the caller's completion.
UCLASS()
class TALMER_API UTalmerSessionSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	typedef TFunction<void(ETalmerSessionFailure)> FDone;
	typedef TFunction<void(ETalmerSessionFailure, const TArray<FTalmerSessionResult>&)> FSearchDone;

	// How long a service may take over any request before it is given up as Timeout.
	static constexpr double RequestTimeoutSeconds = 30.0;
	static constexpr float TickSeconds = 0.25f;
	static constexpr int32 MaxServerNameLength = 40;
	static constexpr int32 MaxPlayerNameLength = 24;
	static constexpr int32 MaxPasswordLength = 64;
	static constexpr int32 MaxConnections = 64;

	// The session subsystem of the context's world's game instance; null outside a game.
	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static UTalmerSessionSubsystem* Get(const UObject* WorldContext);

	// USubsystem
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	// The message a player is shown for an outcome: empty for success, the generic connection
	// failure for a value this build does not know (a newer peer or a corrupt script value).
	UFUNCTION(BlueprintPure)
	static FText GetFailureText(ETalmerSessionFailure Reason);

	// The reason a host refuses or removes a player with: the text of Code in the host's
	// language, as every build has sent it, followed by "?TalmerFailure=" and the code's name
	// (for the codes a host refuses or removes with: full, wrong password, version, kicked).
	// The player's machine reads the code back and explains it in its own language, whatever
	// language the host runs; a build that does not know the suffix matches only the text.
	static FString MakeRefusalReason(ETalmerSessionFailure Code);
	// The code of a reason a host made with MakeRefusalReason; None for any other message and for
	// a code no host refuses or removes a player with.
	static ETalmerSessionFailure ReadRefusalReason(const FString& Message);

	// The name others see: the command line's TalmerPlayerName=, else the stored profile name,
	// else the first local player's nickname, else the computer's name.
	UFUNCTION(BlueprintPure)
	FString GetPlayerName() const;

	// Stores the trimmed, cut name as the profile name and saves the settings; an empty name lets
	// the nickname or computer name show again.
	UFUNCTION(BlueprintCallable)
	void SetPlayerName(const FString& Name);

	UFUNCTION(BlueprintPure)
	bool IsAvailable() const;
	UFUNCTION(BlueprintPure)
	bool IsInSession() const;
	UFUNCTION(BlueprintPure)
	bool IsHosting() const;
	UFUNCTION(BlueprintPure)
	bool IsJoining() const { return bJoining; }
	UFUNCTION(BlueprintPure)
	bool IsSearching() const { return bSearching; }
	// The service only knows the local network.
	UFUNCTION(BlueprintPure)
	bool IsLANOnly() const;
	UFUNCTION(BlueprintPure)
	FName GetOnlineServiceName() const;
	UFUNCTION(BlueprintPure)
	ETalmerSessionFailure GetLastFailure() const { return LastFailure; }
	UFUNCTION(BlueprintPure)
	FTalmerSessionSettings GetSessionSettings() const { return SessionSettings; }

	// Why the session was last lost, handed out once: the main menu explains it when it shows.
	bool ConsumeLostReason(ETalmerSessionFailure& OutReason);

	// Hosting

	// Hosts with the project's default settings and travels; false without a service or while a
	// create runs.
	UFUNCTION(BlueprintCallable)
	bool HostGame();
	// Leaves any current game first, then creates and advertises the game; with bTravel the host
	// goes on to the session level.
	void CreateGameSession(const FTalmerSessionSettings& Settings, bool bTravel, FDone Done);

	// Kept as other builds read it: the salt and hash are advertised in the clear, so anyone who
	// sees the game can test guesses offline. The password keeps casual players out, no more.
	static FString HashPassword(const FString& Salt, const FString& Password);
	// What the joining side puts into its URL and what the host compares against.
	static FString SanitizePassword(const FString& Password);
	UFUNCTION(BlueprintPure)
	static FString GetBuildKey();

	// The host's check of a player logging in with the URL's options ("?Password=..."): empty to
	// let the player in, else the message the player is refused with. The game mode's pre-login
	// calls it; a refused player is never let in, so there is no session object left to fail open.
	// Joining is the player already counted in the game state, left out of the count of players;
	// players let in who are still loading are counted. The message carries the refusal's code
	// beside its text (MakeRefusalReason), so a player's machine in another language still learns
	// why.
	FString CheckLogin(const FString& Options, bool bLocalPlayer, const APlayerController* Joining = nullptr) const;
	// Places taken in the hosted game: active players but Joining, and players let in who load.
	int32 CountHeldPlaces(const APlayerController* Joining) const;
	// Runs the login check on every player the game mode has let in; a refused player hears why
	// and is removed, or its connection is closed when the game mode has no game session.
	void HandlePostLogin(AGameModeBase* GameMode, APlayerController* NewPlayer);
	// Refuses a login to a full game before the player is given anything, counting the places
	// held for players who were let in and are still loading.
	void HandlePreLogin(AGameModeBase* GameMode, const FUniqueNetIdRepl& UniqueId, FString& ErrorMessage);

	// Advertises the live player count and lobby state when they changed; the clock calls it.
	void RefreshAdvertisedState();

	// Finding

	// Searches with the project's default network; false without a service or while a search runs,
	// else whether the search still runs on return.
	UFUNCTION(BlueprintCallable)
	bool FindGames();
	void SearchGames(const FTalmerSessionFilter& Filter, FSearchDone Done);
	// Ends a running search with Cancelled; the service's late answer is ignored.
	void CancelSearch();

	UFUNCTION(BlueprintPure)
	TArray<FTalmerSessionResult> GetSearchResults() const { return FoundGames; }
	UFUNCTION(BlueprintPure)
	TArray<FTalmerSessionResult> GetFilteredResults(const FTalmerSessionFilter& Filter) const;
	UFUNCTION(BlueprintPure)
	TArray<FTalmerSessionInfo> GetFoundGames() const { return FoundGameInfos; }

	// Reads what another machine advertised; every value is bounded on the way in.
	static FTalmerSessionResult ReadSearchResult(const FOnlineSessionSearchResult& Result);
	// Where a found game may be reached: only "a.b.c.d:port" with a port above 0.
	static bool IsConnectString(const FString& Address);

	// Joining

	// Joins the found game at Index without a password; false when there is no such game or a
	// join runs.
	UFUNCTION(BlueprintCallable)
	bool JoinGame(int32 Index);
	// Checks what can be checked here first (version, room, password), leaves any game, joins at
	// the service and travels to the host. The join counts as running until this game's world is
	// a client of the host, so a host that never answers ends in ConnectionFailed.
	void JoinFoundGame(const FTalmerSessionResult& Result, const FString& Password, FDone Done);

	// Leaving and updating

	UFUNCTION(BlueprintCallable)
	void LeaveSession();
	// One destroy for any number of callers; each continuation hears the same code.
	void DestroyGameSession(FDone Done = FDone());
	// Changes the hosted game's advertised settings; host only.
	void UpdateSession(const FTalmerSessionSettings& Settings, FDone Done);
	// Opens the lobby map (or the game's map) as a listen server.
	UFUNCTION(BlueprintCallable)
	void TravelToSessionLevel();
	// The options TravelToSessionLevel opens the level with.
	FString GetSessionLevelOptions() const;

	// Server-travels every player to the match's map; false on a client or for a map the project
	// does not have.
	UFUNCTION(BlueprintCallable)
	bool StartMatch(const FTalmerMatchSettings& Match);
	// The URL StartMatch travels to; empty when the match's map is not one of the project's.
	FString GetMatchURL(const FTalmerMatchSettings& Match) const;

	UPROPERTY(BlueprintAssignable)
	FTalmerSessionEvent OnSessionCreated;
	UPROPERTY(BlueprintAssignable)
	FTalmerSessionEvent OnSessionsSearched;
	UPROPERTY(BlueprintAssignable)
	FTalmerSessionEvent OnSessionJoined;
	UPROPERTY(BlueprintAssignable)
	FTalmerSessionEvent OnSessionDestroyed;
	UPROPERTY(BlueprintAssignable)
	FTalmerSessionEvent OnSessionUpdated;
	UPROPERTY(BlueprintAssignable)
	FTalmerSessionFailureEvent OnSessionLost;
	UPROPERTY(BlueprintAssignable)
	FTalmerSessionsFound OnGamesFound;
	UPROPERTY(BlueprintAssignable)
	FTalmerSessionDone OnHostResult;
	UPROPERTY(BlueprintAssignable)
	FTalmerSessionDone OnJoinResult;

	// Lost connections and kicks end here: the reason waits for the main menu and the game
	// session is left.
	void LoseSession(ETalmerSessionFailure Reason);
	// The host said it is removing this player: the connection loss that follows is a kick.
	void NotifyKicked();
	void HandleNetworkFailure(UWorld* World, UNetDriver* NetDriver, ENetworkFailure::Type FailureType, const FString& Message);
	void HandleTravelFailure(UWorld* World, ETravelFailure::Type FailureType, const FString& Message);

private:
	IOnlineSubsystem* GetService() const;
	TSharedPtr<IOnlineSession> GetSessionInterface() const;
	bool Tick(float DeltaSeconds);
	void CreateOnlineSession(const FTalmerSessionSettings& Settings, bool bTravel, FDone Done);
	void FinishCreate(bool bSuccess, const FTalmerSessionSettings& Cleaned, bool bTravel, const FDone& Done);
	void FinishSearch(bool bSuccess);
	void FinishDestroy(bool bSuccess);
	// Result is the service's EOnJoinSessionCompleteResult.
	void FinishJoin(int32 Result, const FString& Password, const FDone& Done);
	void FailJoin(ETalmerSessionFailure Code, const FDone& Done);
	bool IsOwnWorld(const UWorld* World) const;
	// Ends the join once the world is a client of the host.
	void WatchConnection();
	void FinishUpdate(bool bSuccess, const FTalmerSessionSettings& Copy, const FDone& Done);
	// The engine settings of a game from its host settings, with every advertised key but the
	// salt, owner, state and player count.
	FOnlineSessionSettings BuildOnlineSettings(const FTalmerSessionSettings& Settings, bool bDedicated) const;
	void ExpireRequests(double Now);
	// Empties what the lobby subsystem carries to a match level.
	void ClearLobbyCarry() const;

	TSharedPtr<FOnlineSessionSearch> SearchObject;
	FTalmerSessionFilter LastFilter;
	FSearchDone PendingSearchDone;
	double SearchStartTime = 0.0;
	// Requests the service has not answered yet, with when they began, so a silent service ends
	// in Timeout instead of leaving its flag set for ever.
	double CreateStartTime = 0.0;
	double DestroyStartTime = 0.0;
	double UpdateStartTime = 0.0;
	FDone PendingCreateDone;
	FDone PendingUpdateDone;
	double JoinStartTime = 0.0;
	FDone PendingJoinDone;
	// Counts joins, so the leave that one join waits for never goes on with a later one.
	int32 JoinSerial = 0;
	// The service has joined and the player travels; bJoining stays set until the world is a client.
	bool bConnecting = false;

	UPROPERTY()
	TArray<FTalmerSessionResult> FoundGames;
	UPROPERTY()
	TArray<FTalmerSessionInfo> FoundGameInfos;
	UPROPERTY()
	FTalmerSessionSettings SessionSettings;
	FString PasswordSalt;

	bool bHosting = false;
	bool bCreating = false;
	bool bSearching = false;
	bool bJoining = false;
	bool bDestroying = false;
	bool bUpdating = false;
	bool bKicked = false;
	ETalmerSessionFailure LastFailure = ETalmerSessionFailure::None;
	ETalmerSessionFailure PendingLostReason = ETalmerSessionFailure::None;
	TArray<FDone> PendingLeaveCallbacks;

	FDelegateHandle CreateCompleteHandle;
	FDelegateHandle FindCompleteHandle;
	FDelegateHandle JoinCompleteHandle;
	FDelegateHandle DestroyCompleteHandle;
	FDelegateHandle UpdateCompleteHandle;
	FDelegateHandle TickerHandle;
	FDelegateHandle NetworkFailureHandle;
	FDelegateHandle TravelFailureHandle;
	FDelegateHandle PostLoginHandle;
	FDelegateHandle PreLoginHandle;
	// The service the bindings were made on, so they can be cleared even after the setting changed.
	TWeakPtr<IOnlineSession> BoundInterface;

	float RefreshTimer = 0.0f;
	int32 LastAdvertisedPlayers = -1;
	FString LastAdvertisedState;
};
