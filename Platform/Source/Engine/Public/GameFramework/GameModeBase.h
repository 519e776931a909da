#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "GameFramework/Info.h"
#include "Templates/Casts.h"
#include "Templates/SubclassOf.h"

#include "GameModeBase.generated.h"

class AController;
class AGameModeBase;
class AGameSession;
class AGameStateBase;
class AHUD;
class APawn;
class APlayerController;
class APlayerState;
class APlayerStart;
class UPlayer;
struct FUniqueNetIdRepl;

DECLARE_DELEGATE_RetVal(bool, FCanUnpause);

// Every game mode's logins and logouts, for code that is not the game mode.
class ENGINE_API FGameModeEvents
{
public:
	DECLARE_MULTICAST_DELEGATE_ThreeParams(FGameModePreLoginEvent, AGameModeBase*, const FUniqueNetIdRepl&, FString&);
	DECLARE_MULTICAST_DELEGATE_TwoParams(FGameModePostLoginEvent, AGameModeBase*, APlayerController*);
	DECLARE_MULTICAST_DELEGATE_TwoParams(FGameModeLogoutEvent, AGameModeBase*, AController*);

	// Inside PreLogin once the game session approved: a listener refuses by setting the message.
	static FGameModePreLoginEvent GameModePreLoginEvent;
	// Inside PostLogin, before the player's pawn is made. A listener may destroy the controller.
	static FGameModePostLoginEvent GameModePostLoginEvent;
	static FGameModeLogoutEvent GameModeLogoutEvent;

	static void ResetForTests();
};

// The rules of the game, on the server only. It makes the game state and session, logs players
// in (PreLogin, Login, PostLogin, with the travel URL's options), gives each a player state and
// a pawn at a player start, and decides about pausing.
UCLASS(config = Game, notplaceable)
class ENGINE_API AGameModeBase : public AInfo
{
	GENERATED_BODY()

public:
	AGameModeBase();

	// Runs when the game mode is spawned: reads the URL options and makes the session.
	virtual void InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage);
	virtual void InitGameState();
	virtual void StartPlay();
	virtual bool HasMatchStarted() const;

	// Login: PreLogin may refuse (ErrorMessage set), Login spawns the controller and player state
	// (InitNewPlayer applies the options: Name=), PostLogin runs once the player holds it and
	// spawns its pawn.
	virtual void PreLogin(const FString& Options, const FString& Address, const FString& UniqueId, FString& ErrorMessage);
	virtual APlayerController* Login(UPlayer* NewPlayer, ENetRole InRemoteRole, const FString& Portal, const FString& Options, const FString& UniqueId, FString& ErrorMessage);
	virtual void PostLogin(APlayerController* NewPlayer);
	virtual void Logout(AController* Exiting);
	virtual FString InitNewPlayer(APlayerController* NewPlayerController, const FString& UniqueId, const FString& Options, const FString& Portal = TEXT(""));
	virtual APlayerController* SpawnPlayerController(ENetRole InRemoteRole, const FString& Options);
	virtual void GenericPlayerInitialization(AController* C);
	virtual void HandleStartingNewPlayer(APlayerController* NewPlayer);
	int32 GetNumPlayers();
	int32 GetNumSpectators() { return 0; }

	// Names
	virtual void ChangeName(AController* Controller, const FString& NewName, bool bNameChange);
	virtual FString GetDefaultPlayerName() const { return DefaultPlayerName.ToString(); }

	// Pawns and player starts
	virtual bool PlayerCanRestart(APlayerController* Player);
	virtual void RestartPlayer(AController* NewPlayer);
	virtual void RestartPlayerAtPlayerStart(AController* NewPlayer, AActor* StartSpot);
	virtual APawn* SpawnDefaultPawnFor(AController* NewPlayer, AActor* StartSpot);
	virtual UClass* GetDefaultPawnClassForController(AController* InController);
	// A player start with a matching tag when IncomingName is set, else the first free one, else
	// the first; null when the map has none.
	virtual AActor* FindPlayerStart(AController* Player, const FString& IncomingName = TEXT(""));
	virtual AActor* ChoosePlayerStart(AController* Player);
	virtual bool ShouldSpawnAtStartSpot(AController* Player) { return true; }

	// Pause
	virtual bool AllowPausing(APlayerController* PC = nullptr);
	// Pauses with PC's player state as the pauser. False when pausing is not allowed.
	virtual bool SetPause(APlayerController* PC, FCanUnpause CanUnpauseDelegate = FCanUnpause());
	// Lifts every pause the unpause delegates allow to lift; true when the game is no longer paused.
	virtual bool ClearPause();
	virtual bool IsPaused() const;

	// The URL options this game mode was started with ("?listen?Name=Ann").
	const FString& GetOptionsString() const { return OptionsString; }
	AGameStateBase* GetGameState() const { return GameState; }
	template <class T>
	T* GetGameState() const
	{
		return Cast<T>(GameState);
	}
	AGameSession* GetGameSession() const { return GameSession; }

	// AActor: the game state is made here, before the game mode's own initialisation.
	void PreInitializeComponents() override;

	// Class defaults: the controller, pawn and state classes made for players.
	UPROPERTY(EditAnywhere)
	TSubclassOf<AGameSession> GameSessionClass;
	UPROPERTY(EditAnywhere)
	TSubclassOf<AGameStateBase> GameStateClass;
	UPROPERTY(EditAnywhere)
	TSubclassOf<APlayerController> PlayerControllerClass;
	UPROPERTY(EditAnywhere)
	TSubclassOf<APlayerState> PlayerStateClass;
	// The HUD is drawn by the UI; no HUD actor is spawned.
	UPROPERTY(EditAnywhere)
	TSubclassOf<AActor> HUDClass;
	UPROPERTY(EditAnywhere)
	TSubclassOf<APawn> DefaultPawnClass;

	UPROPERTY(Config)
	FText DefaultPlayerName;

	UPROPERTY(EditAnywhere)
	bool bPauseable = true;

	// Player states of players whose connection went that stay listed (inactive); beyond it the
	// oldest go, so that players coming and going do not fill the list.
	UPROPERTY(Config)
	int32 MaxInactivePlayers = 16;

	UPROPERTY(EditAnywhere)
	bool bStartPlayersAsSpectators = false;

	// Whether a player without a pawn gets one after login.
	UPROPERTY(EditAnywhere)
	bool bDelayedStart = false;

	UPROPERTY(Transient)
	TObjectPtr<AGameSession> GameSession;

	UPROPERTY(Transient)
	TObjectPtr<AGameStateBase> GameState;

protected:
	UPROPERTY(Transient)
	FString OptionsString;

private:
	TArray<FCanUnpause> Pausers;
	int32 NextPlayerId = 256;
};
