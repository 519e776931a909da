/*
 * Searches for games, joins the best match and, if allowed, hosts one when nothing fits. Activate
 * starts the search, HandleSearchDone chooses between joining, hosting and giving up, and the
 * completion from MakeStepCompletion leads to Finish. The bSearching flag marks the only phase
 * that Cancel can stop, and bFinished lets the first outcome win over later answers. NativeStatus
 * and NativeDone must be set before Activate, which can finish inside the call.
 */
#include "Online/TalmerQuickMatchAction.h"

#include "Text/TalmerText.h"

namespace
{
	bool IsCandidate(const FTalmerSessionResult& Game, const FTalmerSessionFilter& Filter, const FString& SearchText)
	{
		// A game that gives no player limit is never taken as full: 4 of 4 is full, 5 of 0 is not.
		const bool bFull = Game.MaxPlayers >= 1 && Game.Players >= Game.MaxPlayers;
		// These are refused whatever the filter says. The join is made with an empty password, so
		// a protected game could not be entered.
		if (bFull || Game.bPasswordProtected || !Game.bCompatible)
		{
			return false;
		}
		if (Filter.bHideInProgress && !Game.bInLobby)
		{
			return false;
		}
		if ((Filter.MapIndex >= 0 && Filter.MapIndex != Game.MapIndex) || (Filter.ModeIndex >= 0 && Filter.ModeIndex != Game.ModeIndex))
		{
			return false;
		}
		// A limit below 1 means no limit. With a limit of 80, a ping of 80 passes and 81 does not.
		if (Filter.MaxPing >= 1 && Game.PingMs > Filter.MaxPing)
		{
			return false;
		}
		return SearchText.IsEmpty() || Game.ServerName.Contains(SearchText, ESearchCase::IgnoreCase) || Game.MapName.ToString().Contains(SearchText, ESearchCase::IgnoreCase) ||
			   Game.ModeName.ToString().Contains(SearchText, ESearchCase::IgnoreCase);
	}

	// Compares in strict order: lobby first, then more players, then lower ping. A lobby with 1
	// player beats a running game with 7, whatever their pings. A full tie returns false, so
	// PickGame keeps the earlier game.
	bool IsBetter(const FTalmerSessionResult& Game, const FTalmerSessionResult& Best)
	{
		if (Game.bInLobby != Best.bInLobby)
		{
			return Game.bInLobby;
		}
		if (Game.Players != Best.Players)
		{
			return Game.Players > Best.Players;
		}
		return Game.PingMs < Best.PingMs;
	}
}

UTalmerQuickMatchAction* UTalmerQuickMatchAction::QuickMatch(UObject* WorldContext, const FTalmerSessionFilter& Filter, const FTalmerSessionSettings& HostSettings,
															 bool bHostIfNoneFound)
{
	UTalmerQuickMatchAction* Action = MakeAction<UTalmerQuickMatchAction>(WorldContext);
	Action->Filter = Filter;
	Action->HostSettings = HostSettings;
	Action->bHostIfNoneFound = bHostIfNoneFound;
	return Action;
}

int32 UTalmerQuickMatchAction::PickGame(const TArray<FTalmerSessionResult>& Games, const FTalmerSessionFilter& Filter)
{
	// Trimmed once for the whole loop; a search text of blanks alone counts as empty and excludes
	// nothing.
	const FString SearchText = Filter.SearchText.TrimStartAndEnd();
	int32 Best = INDEX_NONE;
	for (int32 Index = 0; Index < Games.Num(); ++Index)
	{
		if (IsCandidate(Games[Index], Filter, SearchText) && (Best == INDEX_NONE || IsBetter(Games[Index], Games[Best])))
		{
			Best = Index;
		}
	}
	return Best;
}

void UTalmerQuickMatchAction::Activate()
{
	if (!BeginActivation())
	{
		return;
	}
	UTalmerSessionSubsystem* Sessions = FindSessionSubsystem();
	if (!Sessions)
	{
		Finish(ETalmerSessionFailure::NoOnlineService, false);
		return;
	}
	ReportStatus(TEXT("MP.QuickSearching"));
	// Set first: a refused search answers inside the call.
	bSearching = true;
	TWeakObjectPtr<UTalmerQuickMatchAction> Weak(this);
	Sessions->SearchGames(Filter, [Weak](ETalmerSessionFailure Code, const TArray<FTalmerSessionResult>& Games)
						  {
		if (UTalmerQuickMatchAction* Action = Weak.Get())
		{
			Action->HandleSearchDone(Code, Games);
		} });
}

void UTalmerQuickMatchAction::HandleSearchDone(ETalmerSessionFailure Code, const TArray<FTalmerSessionResult>& Games)
{
	if (bFinished)
	{
		return;
	}
	bSearching = false;
	UTalmerSessionSubsystem* Sessions = FindSessionSubsystem();
	if (Code == ETalmerSessionFailure::Cancelled || !Sessions)
	{
		// Without the subsystem a successful search still can't go on, so None is turned into
		// Cancelled; passed on as it is, it would be reported as a joined game.
		Finish(Code == ETalmerSessionFailure::None ? ETalmerSessionFailure::Cancelled : Code, false);
		return;
	}
	// A search that never ran says nothing about the games out there: hosting now would start a
	// second game beside the request that is still running, or on no service at all.
	if (Code == ETalmerSessionFailure::Busy || Code == ETalmerSessionFailure::NoOnlineService)
	{
		Finish(Code, false);
		return;
	}
	// Any other search failure counts as nothing found, so it can still lead to hosting. If
	// hosting isn't allowed, its own code is reported at the end.
	const int32 Pick = Code == ETalmerSessionFailure::None ? PickGame(Games, Filter) : INDEX_NONE;
	if (Pick != INDEX_NONE)
	{
		ReportStatus(TEXT("MP.Joining"));
		Sessions->JoinFoundGame(Games[Pick], FString(), MakeStepCompletion(false));
		return;
	}
	if (bHostIfNoneFound)
	{
		ReportStatus(TEXT("MP.Starting"));
		Sessions->CreateGameSession(HostSettings, true, MakeStepCompletion(true));
		return;
	}
	Finish(Code == ETalmerSessionFailure::None ? ETalmerSessionFailure::NotFound : Code, false);
}

UTalmerSessionSubsystem::FDone UTalmerQuickMatchAction::MakeStepCompletion(bool bHosted)
{
	TWeakObjectPtr<UTalmerQuickMatchAction> Weak(this);
	return [Weak, bHosted](ETalmerSessionFailure Code)
	{
		if (UTalmerQuickMatchAction* Action = Weak.Get())
		{
			Action->Finish(Code, bHosted);
		}
	};
}

void UTalmerQuickMatchAction::Cancel()
{
	if (bFinished || !bSearching)
	{
		return;
	}
	if (UTalmerSessionSubsystem* Sessions = FindSessionSubsystem())
	{
		Sessions->CancelSearch();
	}
	// CancelSearch may answer inside the call and finish through HandleSearchDone, so the flag is
	// read again.
	if (!bFinished)
	{
		bSearching = false;
		Finish(ETalmerSessionFailure::Cancelled, false);
	}
}

void UTalmerQuickMatchAction::ReportStatus(const TCHAR* Key)
{
	const FText Status = TalmerText::Get(Key);
	OnStatus.Broadcast(Status);
	if (NativeStatus)
	{
		NativeStatus(Status);
	}
}

void UTalmerQuickMatchAction::Finish(ETalmerSessionFailure Code, bool bHosted)
{
	if (bFinished)
	{
		return;
	}
	bFinished = true;
	bSearching = false;
	if (Code == ETalmerSessionFailure::None)
	{
		(bHosted ? OnHosted : OnJoined).Broadcast(Code, FText::GetEmpty());
	}
	if (NativeDone)
	{
		NativeDone(Code, bHosted);
	}
	Complete(Code);
}
