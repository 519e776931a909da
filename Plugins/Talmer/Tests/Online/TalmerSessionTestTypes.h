/*
 * Turns session events and action pins into lines of text, so a test can compare what fired, and
 * in which order, with plain strings. Each log is bound through a Listen call, and its handlers
 * append to a public Lines array that the test reads. Both logs write failure reasons through the
 * same Name helper, so their lines use the same words.
 */
#pragma once

#include "CoreMinimal.h"
#include "Online/TalmerQuickMatchAction.h"
#include "Online/TalmerSessionActions.h"
#include "Online/TalmerSessionSubsystem.h"
#include "UObject/Object.h"

#include "TalmerSessionTestTypes.generated.h"

// Writes every session event it hears as one line ("Created false Busy"), in order.
UCLASS()
class UTalmerSessionEventLog : public UObject
{
	GENERATED_BODY()

public:
	// Call this once per subsystem, before the operation under test: earlier events are not
	// recorded, and AddDynamic complains when the same handler is bound twice. The binding is
	// weak, so the test has to keep the log alive itself.
	void Listen(UTalmerSessionSubsystem* Sessions)
	{
		Sessions->OnSessionCreated.AddDynamic(this, &UTalmerSessionEventLog::HandleCreated);
		Sessions->OnSessionsSearched.AddDynamic(this, &UTalmerSessionEventLog::HandleSearched);
		Sessions->OnSessionDestroyed.AddDynamic(this, &UTalmerSessionEventLog::HandleDestroyed);
		Sessions->OnSessionUpdated.AddDynamic(this, &UTalmerSessionEventLog::HandleUpdated);
		Sessions->OnSessionLost.AddDynamic(this, &UTalmerSessionEventLog::HandleLost);
		Sessions->OnGamesFound.AddDynamic(this, &UTalmerSessionEventLog::HandleFound);
		Sessions->OnHostResult.AddDynamic(this, &UTalmerSessionEventLog::HandleHostResult);
	}

	// The handlers must stay UFUNCTIONs, because dynamic delegates find their target by its
	// reflected name.
	UFUNCTION()
	void HandleCreated(bool bSuccess, ETalmerSessionFailure Reason) { Add(TEXT("Created"), bSuccess, Reason); }
	UFUNCTION()
	void HandleSearched(bool bSuccess, ETalmerSessionFailure Reason) { Add(TEXT("Searched"), bSuccess, Reason); }
	UFUNCTION()
	void HandleDestroyed(bool bSuccess, ETalmerSessionFailure Reason) { Add(TEXT("Destroyed"), bSuccess, Reason); }
	UFUNCTION()
	void HandleUpdated(bool bSuccess, ETalmerSessionFailure Reason) { Add(TEXT("Updated"), bSuccess, Reason); }
	// This event carries no success flag, so the line has two words, such as "Lost Kicked".
	UFUNCTION()
	void HandleLost(ETalmerSessionFailure Reason) { Lines.Add(FString::Printf(TEXT("Lost %s"), *Name(Reason))); }
	// This event and the host result carry no reason; their lines end after true or false.
	UFUNCTION()
	void HandleFound(bool bSuccess) { Lines.Add(FString::Printf(TEXT("Found %s"), bSuccess ? TEXT("true") : TEXT("false"))); }
	UFUNCTION()
	void HandleHostResult(bool bSuccess) { Lines.Add(FString::Printf(TEXT("HostResult %s"), bSuccess ? TEXT("true") : TEXT("false"))); }

	// Gives the short enumerator name, such as "Busy", without the enum's own name in front. The
	// number is used only if the enum has no reflection data.
	static FString Name(ETalmerSessionFailure Reason)
	{
		const UEnum* Enum = StaticEnum<ETalmerSessionFailure>();
		return Enum ? Enum->GetNameStringByValue(static_cast<int64>(Reason)) : FString::FromInt(static_cast<int32>(Reason));
	}

	TArray<FString> Lines;

private:
	void Add(const TCHAR* Event, bool bSuccess, ETalmerSessionFailure Reason)
	{
		Lines.Add(FString::Printf(TEXT("%s %s %s"), Event, bSuccess ? TEXT("true") : TEXT("false"), *Name(Reason)));
	}
};

// Writes what each action pin fires as one line ("Failure Busy Please wait..."), in order; a search
// pin adds the names of the games it carries.
UCLASS()
class UTalmerSessionPinLog : public UObject
{
	GENERATED_BODY()

public:
	// The overloads are chosen by the static type of the pointer, so pass an action as its own
	// class to have its extra pins logged.
	void Listen(UTalmerSessionAction* Action)
	{
		Action->OnSuccess.AddDynamic(this, &UTalmerSessionPinLog::HandleSuccess);
		Action->OnFailure.AddDynamic(this, &UTalmerSessionPinLog::HandleFailure);
	}
	// Its outcome pins, the success pin of its way in and every status, in the order fired.
	void Listen(UTalmerQuickMatchAction* Action)
	{
		// The cast selects the base overload; without it this function would call itself without
		// end.
		Listen(static_cast<UTalmerSessionAction*>(Action));
		Action->OnJoined.AddDynamic(this, &UTalmerSessionPinLog::HandleJoined);
		Action->OnHosted.AddDynamic(this, &UTalmerSessionPinLog::HandleHosted);
		Action->OnStatus.AddDynamic(this, &UTalmerSessionPinLog::HandleStatus);
	}
	// These pins also carry the list of games, so they need handlers with a different signature
	// from the ones above.
	void Listen(UTalmerFindSessionsAction* Action)
	{
		Action->OnSuccess.AddDynamic(this, &UTalmerSessionPinLog::HandleSearchSuccess);
		Action->OnFailure.AddDynamic(this, &UTalmerSessionPinLog::HandleSearchFailure);
	}

	UFUNCTION()
	void HandleSuccess(ETalmerSessionFailure Reason, const FText& Message) { Add(TEXT("Success"), Reason, Message); }
	UFUNCTION()
	void HandleFailure(ETalmerSessionFailure Reason, const FText& Message) { Add(TEXT("Failure"), Reason, Message); }
	UFUNCTION()
	void HandleJoined(ETalmerSessionFailure Reason, const FText& Message) { Add(TEXT("Joined"), Reason, Message); }
	UFUNCTION()
	void HandleHosted(ETalmerSessionFailure Reason, const FText& Message) { Add(TEXT("Hosted"), Reason, Message); }
	UFUNCTION()
	void HandleStatus(const FText& Status) { Lines.Add(TEXT("Status ") + Status.ToString()); }
	UFUNCTION()
	void HandleSearchSuccess(const TArray<FTalmerSessionResult>& Sessions, ETalmerSessionFailure Reason, const FText& Message) { AddSearch(TEXT("Success"), Sessions, Reason, Message); }
	UFUNCTION()
	void HandleSearchFailure(const TArray<FTalmerSessionResult>& Sessions, ETalmerSessionFailure Reason, const FText& Message) { AddSearch(TEXT("Failure"), Sessions, Reason, Message); }

	TArray<FString> Lines;

private:
	// An empty message adds nothing, not even a space, so a success without a message reads
	// "Success None".
	void Add(const TCHAR* Pin, ETalmerSessionFailure Reason, const FText& Message)
	{
		FString Line = FString::Printf(TEXT("%s %s"), Pin, *UTalmerSessionEventLog::Name(Reason));
		if (!Message.IsEmpty())
		{
			Line += TEXT(" ") + Message.ToString();
		}
		Lines.Add(Line);
	}
	// Add must run first, because the games are then appended to the line it has just written. The
	// brackets are always there: an empty search ends in "[]", and two games end in "[near,far]".
	void AddSearch(const TCHAR* Pin, const TArray<FTalmerSessionResult>& Sessions, ETalmerSessionFailure Reason, const FText& Message)
	{
		Add(Pin, Reason, Message);
		FString Games;
		for (const FTalmerSessionResult& Each : Sessions)
		{
			Games += (Games.IsEmpty() ? TEXT("") : TEXT(",")) + Each.ServerName;
		}
		Lines.Last() += TEXT(" [") + Games + TEXT("]");
	}
};
