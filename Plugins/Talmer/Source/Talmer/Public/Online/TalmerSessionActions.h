#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintAsyncActionBase.h"
#include "Online/TalmerSessionSubsystem.h"
#include "Online/TalmerSessionTypes.h"
#include "UObject/Package.h"

#include "TalmerSessionActions.generated.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTalmerSessionPin, ETalmerSessionFailure, Reason, const FText&, Message);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FTalmerSearchPin, const TArray<FTalmerSessionResult>&, Sessions, ETalmerSessionFailure, Reason, const FText&, Message);

// The script nodes of the session operations. Each node copies its inputs when it is made, starts
// its one operation on the session subsystem when activated and ends in exactly one of OnSuccess
// (None, empty message) or OnFailure (the code and its message). Until then the game instance
// keeps the action alive; the subsystem's answer holds it weakly.
UCLASS(Abstract)
class TALMER_API UTalmerSessionAction : public UBlueprintAsyncActionBase
{
	GENERATED_BODY()

public:
	UPROPERTY(BlueprintAssignable)
	FTalmerSessionPin OnSuccess;

	UPROPERTY(BlueprintAssignable)
	FTalmerSessionPin OnFailure;

	bool IsFinished() const { return bFinished; }

protected:
	// Makes the action of the class with its context, kept alive by the context's game instance.
	template <typename ActionType>
	static ActionType* MakeAction(UObject* WorldContext);

	// The session subsystem of the context's game instance; null when the context has no world,
	// the world no game instance or the game instance no session subsystem.
	UTalmerSessionSubsystem* FindSessionSubsystem() const;
	// True once: the first activation runs the operation, a repeated one would run it twice.
	bool BeginActivation();
	// The session subsystem on the first activation. Null on a repeated one, and null when there is
	// no subsystem, which the action has then already answered with NoOnlineService.
	UTalmerSessionSubsystem* BeginWithSessions();
	// What the subsystem calls back; it does nothing once the action has gone.
	UTalmerSessionSubsystem::FDone MakeCompletion();
	// Fires the pin of the code (only the first time) and lets the action go.
	void Complete(ETalmerSessionFailure Code);

	UPROPERTY()
	TObjectPtr<UObject> Context;

private:
	bool bActivated = false;
	bool bFinished = false;
};

template <typename ActionType>
ActionType* UTalmerSessionAction::MakeAction(UObject* WorldContext)
{
	ActionType* Action = NewObject<ActionType>(GetTransientPackage());
	Action->Context = WorldContext;
	Action->RegisterWithGameInstance(WorldContext);
	return Action;
}

// Hosts a game: creates the game session and, with bTravel, opens the session level.
UCLASS()
class TALMER_API UTalmerCreateSessionAction : public UTalmerSessionAction
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable, meta = (BlueprintInternalUseOnly = "true", WorldContext = "WorldContext"))
	static UTalmerCreateSessionAction* CreateSession(UObject* WorldContext, const FTalmerSessionSettings& Settings, bool bTravel);

	// UBlueprintAsyncActionBase
	void Activate() override;

private:
	FTalmerSessionSettings Settings;
	bool bTravel = true;
};

// Joins a found game with a password (empty for an open game).
UCLASS()
class TALMER_API UTalmerJoinSessionAction : public UTalmerSessionAction
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable, meta = (BlueprintInternalUseOnly = "true", WorldContext = "WorldContext"))
	static UTalmerJoinSessionAction* JoinSession(UObject* WorldContext, const FTalmerSessionResult& Session, const FString& Password);

	// UBlueprintAsyncActionBase
	void Activate() override;

private:
	// The whole record, the service's own result, salt and hash included.
	FTalmerSessionResult Session;
	FString Password;
};

// Leaves the game session; succeeds at once when there is none.
UCLASS()
class TALMER_API UTalmerDestroySessionAction : public UTalmerSessionAction
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable, meta = (BlueprintInternalUseOnly = "true", WorldContext = "WorldContext"))
	static UTalmerDestroySessionAction* LeaveSession(UObject* WorldContext);

	// UBlueprintAsyncActionBase
	void Activate() override;
};

// Changes the settings of the game this player hosts.
UCLASS()
class TALMER_API UTalmerUpdateSessionAction : public UTalmerSessionAction
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable, meta = (BlueprintInternalUseOnly = "true", WorldContext = "WorldContext"))
	static UTalmerUpdateSessionAction* UpdateSession(UObject* WorldContext, const FTalmerSessionSettings& Settings);

	// UBlueprintAsyncActionBase
	void Activate() override;

private:
	FTalmerSessionSettings Settings;
};

// Searches for games; both pins carry the found games that pass the filter, sorted by it (none on
// a refusal or a cancel).
UCLASS()
class TALMER_API UTalmerFindSessionsAction : public UBlueprintAsyncActionBase
{
	GENERATED_BODY()

public:
	UPROPERTY(BlueprintAssignable)
	FTalmerSearchPin OnSuccess;

	UPROPERTY(BlueprintAssignable)
	FTalmerSearchPin OnFailure;

	UFUNCTION(BlueprintCallable, meta = (BlueprintInternalUseOnly = "true", WorldContext = "WorldContext"))
	static UTalmerFindSessionsAction* FindSessions(UObject* WorldContext, const FTalmerSessionFilter& Filter);

	// UBlueprintAsyncActionBase
	void Activate() override;

	bool IsFinished() const { return bFinished; }

private:
	void Complete(ETalmerSessionFailure Code, const TArray<FTalmerSessionResult>& Sessions);

	UPROPERTY()
	TObjectPtr<UObject> Context;

	FTalmerSessionFilter Filter;
	bool bActivated = false;
	bool bFinished = false;
};
