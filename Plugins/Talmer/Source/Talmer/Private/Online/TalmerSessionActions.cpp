/*
 * Wraps the session subsystem's calls to create, join, leave, update and search in asynchronous
 * actions for scripts. A static function makes the action and stores its arguments, and nothing
 * runs until Activate. Activate hands the request to the subsystem with a completion that leads to
 * Complete, which broadcasts either success or failure and releases the action. The search action
 * follows the same path with its own Complete, because its events also carry the games found.
 */
#include "Online/TalmerSessionActions.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "UObject/Package.h"

namespace
{
	// Goes from context to world to game instance to subsystem; a null at any step comes out as a
	// null result, which callers report as NoOnlineService.
	UTalmerSessionSubsystem* FindSessionSubsystemOf(const UObject* Context)
	{
		// Scripts pass whatever they hold; a context without a world is an answer, not an error.
		const UWorld* World = (Context && GEngine) ? GEngine->GetWorldFromContextObject(Context, EGetWorldErrorMode::ReturnNull) : nullptr;
		const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
		return GameInstance ? GameInstance->GetSubsystem<UTalmerSessionSubsystem>() : nullptr;
	}
}

UTalmerSessionSubsystem* UTalmerSessionAction::FindSessionSubsystem() const
{
	return FindSessionSubsystemOf(Context);
}

// True for the first call only, so an action activated twice sends one request.
bool UTalmerSessionAction::BeginActivation()
{
	if (bActivated)
	{
		return false;
	}
	bActivated = true;
	return true;
}

// Null has two meanings: the action was already activated, which stays silent, or there is no
// subsystem, which has been reported through Complete. In both cases the caller has nothing left
// to do.
UTalmerSessionSubsystem* UTalmerSessionAction::BeginWithSessions()
{
	if (!BeginActivation())
	{
		return nullptr;
	}
	UTalmerSessionSubsystem* Sessions = FindSessionSubsystem();
	if (!Sessions)
	{
		Complete(ETalmerSessionFailure::NoOnlineService);
	}
	return Sessions;
}

// Holds the action weakly, so an answer that arrives after the action is gone is dropped.
UTalmerSessionSubsystem::FDone UTalmerSessionAction::MakeCompletion()
{
	TWeakObjectPtr<UTalmerSessionAction> Weak(this);
	return [Weak](ETalmerSessionFailure Code)
	{
		if (UTalmerSessionAction* Action = Weak.Get())
		{
			Action->Complete(Code);
		}
	};
}

void UTalmerSessionAction::Complete(ETalmerSessionFailure Code)
{
	if (bFinished)
	{
		return;
	}
	// Set before the broadcast, so a handler that leads back here can't report a second outcome.
	bFinished = true;
	const FText Message = UTalmerSessionSubsystem::GetFailureText(Code);
	if (Code == ETalmerSessionFailure::None)
	{
		OnSuccess.Broadcast(Code, Message);
	}
	else
	{
		OnFailure.Broadcast(Code, Message);
	}
	// Comes last because it ends the registration that keeps the action alive; the handlers have
	// run by then.
	SetReadyToDestroy();
}

UTalmerCreateSessionAction* UTalmerCreateSessionAction::CreateSession(UObject* WorldContext, const FTalmerSessionSettings& Settings, bool bTravel)
{
	UTalmerCreateSessionAction* Action = MakeAction<UTalmerCreateSessionAction>(WorldContext);
	Action->Settings = Settings;
	Action->bTravel = bTravel;
	return Action;
}

void UTalmerCreateSessionAction::Activate()
{
	if (UTalmerSessionSubsystem* Sessions = BeginWithSessions())
	{
		Sessions->CreateGameSession(Settings, bTravel, MakeCompletion());
	}
}

UTalmerJoinSessionAction* UTalmerJoinSessionAction::JoinSession(UObject* WorldContext, const FTalmerSessionResult& Session, const FString& Password)
{
	UTalmerJoinSessionAction* Action = MakeAction<UTalmerJoinSessionAction>(WorldContext);
	Action->Session = Session;
	Action->Password = Password;
	return Action;
}

void UTalmerJoinSessionAction::Activate()
{
	if (UTalmerSessionSubsystem* Sessions = BeginWithSessions())
	{
		// The password is passed on as given, and a wrong one comes back as a failure code through
		// the completion.
		Sessions->JoinFoundGame(Session, Password, MakeCompletion());
	}
}

UTalmerDestroySessionAction* UTalmerDestroySessionAction::LeaveSession(UObject* WorldContext)
{
	return MakeAction<UTalmerDestroySessionAction>(WorldContext);
}

void UTalmerDestroySessionAction::Activate()
{
	if (UTalmerSessionSubsystem* Sessions = BeginWithSessions())
	{
		Sessions->DestroyGameSession(MakeCompletion());
	}
}

UTalmerUpdateSessionAction* UTalmerUpdateSessionAction::UpdateSession(UObject* WorldContext, const FTalmerSessionSettings& Settings)
{
	UTalmerUpdateSessionAction* Action = MakeAction<UTalmerUpdateSessionAction>(WorldContext);
	Action->Settings = Settings;
	return Action;
}

void UTalmerUpdateSessionAction::Activate()
{
	if (UTalmerSessionSubsystem* Sessions = BeginWithSessions())
	{
		Sessions->UpdateSession(Settings, MakeCompletion());
	}
}

UTalmerFindSessionsAction* UTalmerFindSessionsAction::FindSessions(UObject* WorldContext, const FTalmerSessionFilter& Filter)
{
	// Built step by step here, without MakeAction. Registering with the game instance keeps the
	// object from being garbage collected while the search runs, since nothing else need hold it.
	UTalmerFindSessionsAction* Action = NewObject<UTalmerFindSessionsAction>(GetTransientPackage());
	Action->Context = WorldContext;
	Action->Filter = Filter;
	Action->RegisterWithGameInstance(WorldContext);
	return Action;
}

void UTalmerFindSessionsAction::Activate()
{
	if (bActivated)
	{
		return;
	}
	bActivated = true;
	UTalmerSessionSubsystem* Sessions = FindSessionSubsystemOf(Context);
	if (!Sessions)
	{
		// Listeners of the failure event receive a list as well, here an empty one.
		Complete(ETalmerSessionFailure::NoOnlineService, TArray<FTalmerSessionResult>());
		return;
	}
	TWeakObjectPtr<UTalmerFindSessionsAction> Weak(this);
	Sessions->SearchGames(Filter, [Weak](ETalmerSessionFailure Code, const TArray<FTalmerSessionResult>& Found)
						  {
		if (UTalmerFindSessionsAction* Action = Weak.Get())
		{
			Action->Complete(Code, Found);
		} });
}

void UTalmerFindSessionsAction::Complete(ETalmerSessionFailure Code, const TArray<FTalmerSessionResult>& Sessions)
{
	// Only the first outcome is broadcast; a second answer from the same search would end here.
	if (bFinished)
	{
		return;
	}
	bFinished = true;
	const FText Message = UTalmerSessionSubsystem::GetFailureText(Code);
	if (Code == ETalmerSessionFailure::None)
	{
		OnSuccess.Broadcast(Sessions, Code, Message);
	}
	else
	{
		// The games are passed along on failure too, so a handler must go by the code and not by
		// the list.
		OnFailure.Broadcast(Sessions, Code, Message);
	}
	SetReadyToDestroy();
}
