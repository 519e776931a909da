/*
 * Ends the game session and changes the settings of a hosted one, both by requests that the online
 * service may answer later. A request raises its busy flag, notes its start time, moves its
 * completion delegate to the current interface and only then calls the service. The answer comes
 * back through a lambda to FinishDestroy or FinishUpdate, which lower the flag, broadcast the
 * result and run the waiting callbacks. The start times let ExpireRequests end a request that gets
 * no answer.
 */
#include "Online/TalmerSessionSubsystem.h"

#include "HAL/PlatformTime.h"
#include "Interfaces/OnlineSessionInterface.h"
#include "OnlineSessionSettings.h"
#include "TalmerSessionKeys.h"

using namespace TalmerSessionKeys;

void UTalmerSessionSubsystem::LeaveSession()
{
	DestroyGameSession();
}

// Leaving with no session counts as success and is reported at once. Calls made while a destroy is
// running share its single answer: each adds its callback to the queue and starts nothing new.
void UTalmerSessionSubsystem::DestroyGameSession(FDone Done)
{
	TSharedPtr<IOnlineSession> Interface = GetSessionInterface();
	if (!Interface || !Interface->GetNamedSession(NAME_GameSession))
	{
		bHosting = false;
		OnSessionDestroyed.Broadcast(true, ETalmerSessionFailure::None);
		if (Done)
		{
			Done(ETalmerSessionFailure::None);
		}
		return;
	}
	if (Done)
	{
		PendingLeaveCallbacks.Add(MoveTemp(Done));
	}
	if (bDestroying)
	{
		return;
	}
	// Raised before DestroySession is called, because the service may answer inside that call and
	// the lambda ignores an answer that comes while the flag is down.
	bDestroying = true;
	DestroyStartTime = FPlatformTime::Seconds();
	if (TSharedPtr<IOnlineSession> Old = BoundInterface.Pin())
	{
		Old->ClearOnDestroySessionCompleteDelegate_Handle(DestroyCompleteHandle);
	}
	BoundInterface = Interface;
	// The delegate is held by the service, which can outlive this subsystem, so the lambda keeps
	// only a weak pointer.
	TWeakObjectPtr<UTalmerSessionSubsystem> Weak(this);
	DestroyCompleteHandle = Interface->AddOnDestroySessionCompleteDelegate_Handle(IOnlineSession::FOnDestroySessionCompleteDelegate::CreateLambda(
		[Weak](FName SessionName, bool bSuccess)
		{
			if (Weak.IsValid() && SessionName == NAME_GameSession && Weak->bDestroying)
			{
				Weak->FinishDestroy(bSuccess);
			}
		}));
	// The flag is tested again because the delegate may already have fired inside the call.
	// FinishDestroy has then emptied the queue, and this branch must not report a second time.
	if (!Interface->DestroySession(NAME_GameSession) && bDestroying)
	{
		Interface->ClearOnDestroySessionCompleteDelegate_Handle(DestroyCompleteHandle);
		bDestroying = false;
		// Moved to a local array first, so that a callback which asks to leave again can add to
		// the member queue without changing the array being walked.
		TArray<FDone> Waiting = MoveTemp(PendingLeaveCallbacks);
		PendingLeaveCallbacks.Empty();
		for (FDone& Each : Waiting)
		{
			Each(ETalmerSessionFailure::DestroyFailed);
		}
	}
}

void UTalmerSessionSubsystem::FinishDestroy(bool bSuccess)
{
	bDestroying = false;
	bHosting = false;
	const ETalmerSessionFailure Code = bSuccess ? ETalmerSessionFailure::None : ETalmerSessionFailure::DestroyFailed;
	OnSessionDestroyed.Broadcast(bSuccess, Code);
	TArray<FDone> Waiting = MoveTemp(PendingLeaveCallbacks);
	PendingLeaveCallbacks.Empty();
	for (FDone& Each : Waiting)
	{
		Each(Code);
	}
}

// Only the host of a live session may update it, one update at a time. The checks run from the
// missing service down to the busy flag, so the caller hears the most basic reason first.
void UTalmerSessionSubsystem::UpdateSession(const FTalmerSessionSettings& Settings, FDone Done)
{
	TSharedPtr<IOnlineSession> Interface = GetSessionInterface();
	FOnlineSessionSettings* Live = Interface ? Interface->GetSessionSettings(NAME_GameSession) : nullptr;
	ETalmerSessionFailure Refusal = ETalmerSessionFailure::None;
	if (!Interface)
	{
		Refusal = ETalmerSessionFailure::NoOnlineService;
	}
	else if (!Live)
	{
		Refusal = ETalmerSessionFailure::NotInSession;
	}
	else if (!bHosting)
	{
		Refusal = ETalmerSessionFailure::NotHost;
	}
	else if (bUpdating)
	{
		Refusal = ETalmerSessionFailure::Busy;
	}
	if (Refusal != ETalmerSessionFailure::None)
	{
		LastFailure = Refusal;
		OnSessionUpdated.Broadcast(false, Refusal);
		if (Done)
		{
			Done(Refusal);
		}
		return;
	}
	FTalmerSessionSettings Copy = Settings;
	// The LAN and dedicated choices come from the live session, so an update cannot switch them,
	// whatever the caller passed.
	Copy.bLAN = Live->bIsLANMatch;
	// A name of nothing but spaces keeps the one already in use.
	if (Copy.ServerName.TrimStartAndEnd().IsEmpty())
	{
		Copy.ServerName = SessionSettings.ServerName;
	}
	const FOnlineSessionSettings Built = BuildOnlineSettings(Copy, Live->bIsDedicated);
	// Starts from the live settings, so keys that Built does not hold survive the update. Adding a
	// key that is already there replaces its value.
	FOnlineSessionSettings Merged = *Live;
	Merged.NumPublicConnections = Built.NumPublicConnections;
	Merged.bAllowJoinInProgress = Built.bAllowJoinInProgress;
	for (const TPair<FName, FOnlineSessionSetting>& Each : Built.Settings)
	{
		Merged.Settings.Add(Each.Key, Each.Value);
	}
	// Hashed with the salt held for this session and written after the merge, so it replaces a
	// hash that came over from Built.
	Advertise(Merged, KeyPasswordHash, HashPassword(PasswordSalt, Copy.Password));

	bUpdating = true;
	UpdateStartTime = FPlatformTime::Seconds();
	if (TSharedPtr<IOnlineSession> Old = BoundInterface.Pin())
	{
		Old->ClearOnUpdateSessionCompleteDelegate_Handle(UpdateCompleteHandle);
	}
	BoundInterface = Interface;
	TWeakObjectPtr<UTalmerSessionSubsystem> Weak(this);
	// Copy is captured by value, as the answer can arrive long after this call has returned.
	UpdateCompleteHandle = Interface->AddOnUpdateSessionCompleteDelegate_Handle(IOnlineSession::FOnUpdateSessionCompleteDelegate::CreateLambda(
		[Weak, Copy](FName SessionName, bool bSuccess)
		{
			if (Weak.IsValid() && SessionName == NAME_GameSession && Weak->bUpdating)
			{
				// Taken out before FinishUpdate runs, so a listener that starts another update can
				// store its own callback without losing this one.
				FDone Pending = MoveTemp(Weak->PendingUpdateDone);
				Weak->PendingUpdateDone = nullptr;
				Weak->FinishUpdate(bSuccess, Copy, Pending);
			}
		}));
	PendingUpdateDone = MoveTemp(Done);
	if (!Interface->UpdateSession(NAME_GameSession, Merged, true) && bUpdating)
	{
		Interface->ClearOnUpdateSessionCompleteDelegate_Handle(UpdateCompleteHandle);
		bUpdating = false;
		LastFailure = ETalmerSessionFailure::UpdateFailed;
		FDone Pending = MoveTemp(PendingUpdateDone);
		PendingUpdateDone = nullptr;
		OnSessionUpdated.Broadcast(false, ETalmerSessionFailure::UpdateFailed);
		if (Pending)
		{
			Pending(ETalmerSessionFailure::UpdateFailed);
		}
	}
}

// The stored settings change only once the service has accepted the update; after a failure they
// still describe the game as it was.
void UTalmerSessionSubsystem::FinishUpdate(bool bSuccess, const FTalmerSessionSettings& Copy, const FDone& Done)
{
	bUpdating = false;
	const ETalmerSessionFailure Code = bSuccess ? ETalmerSessionFailure::None : ETalmerSessionFailure::UpdateFailed;
	LastFailure = Code;
	if (bSuccess)
	{
		SessionSettings = Copy;
	}
	OnSessionUpdated.Broadcast(bSuccess, Code);
	if (Done)
	{
		Done(Code);
	}
}
