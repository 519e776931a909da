/*
 * Provides an online service whose answers are scripted per function name, so tests can exercise
 * success, failure, delay and silence without a network. Session requests hand Respond a
 * completion, which holds the state change and the delegate broadcast; Respond logs the call and
 * decides whether that completion runs now, later or not at all. Delayed completions wait in
 * Pending until the core ticker or CompletePending runs them. Sessions, scripts and the log are
 * plain members without locking, so everything is expected to happen on the ticker's thread.
 */
#include "OnlineSubsystemTest.h"

#include "HAL/PlatformTime.h"
#include "Misc/Guid.h"
#include "Modules/ModuleManager.h"

const FName FOnlineSubsystemTest::ServiceName(TEXT("TEST"));

namespace
{
	class FTestSessionInfo : public FOnlineSessionInfo
	{
	public:
		// A new GUID for each object keeps the ids of separately created sessions distinct.
		FTestSessionInfo()
			: Id(FGuid::NewGuid().ToString())
		{
		}
		bool IsValid() const override { return true; }
		FString ToString() const override { return Id.ToString(); }
		const FUniqueNetId& GetSessionId() const override { return Id; }

	private:
		FUniqueNetId Id;
	};

	class FOnlineFactoryTest : public IOnlineFactory
	{
	public:
		IOnlineSubsystemPtr CreateSubsystem(FName InstanceName) override
		{
			TSharedPtr<FOnlineSubsystemTest> Subsystem = MakeShared<FOnlineSubsystemTest>(InstanceName);
			Subsystem->Init();
			return Subsystem;
		}
	};

	class FOnlineSubsystemTestModule : public IModuleInterface
	{
	public:
		void StartupModule() override { FOnlineSubsystemModule::Get().RegisterPlatformService(FOnlineSubsystemTest::ServiceName, &Factory); }
		void ShutdownModule() override
		{
			if (FOnlineSubsystemModule* Online = FModuleManager::GetModulePtr<FOnlineSubsystemModule>(FName(TEXT("OnlineSubsystem"))))
			{
				Online->UnregisterPlatformService(FOnlineSubsystemTest::ServiceName);
			}
		}

	private:
		FOnlineFactoryTest Factory;
	};
}

// The cast relies on this module's factory being the one registered under ServiceName. A null
// result passes through it unchanged.
FOnlineSubsystemTest* FOnlineSubsystemTest::Get()
{
	return static_cast<FOnlineSubsystemTest*>(IOnlineSubsystem::Get(ServiceName));
}

bool FOnlineSubsystemTest::Init()
{
	Session = MakeShared<FOnlineSessionTest>();
	// The lambda captures this, so Shutdown must remove the ticker before the object dies. The
	// local Held keeps the session object alive through its tick even if a completion shuts the
	// subsystem down and resets the member.
	TickHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("OnlineSubsystemTest"), 0.0f, [this](float)
													  {
														  TSharedPtr<FOnlineSessionTest> Held = Session;
														  if (Held)
														  {
															  Held->Tick();
														  }
														  return true; });
	return true;
}

// Safe to repeat, which matters because the destructor calls it too. Completions still in Pending
// are not run here.
bool FOnlineSubsystemTest::Shutdown()
{
	if (TickHandle.IsValid())
	{
		FTSTicker::GetCoreTicker().RemoveTicker(TickHandle);
		TickHandle.Reset();
	}
	Session.Reset();
	return true;
}

// Complete receives the scripted success flag and does all the visible work, so state changes
// happen when the answer arrives and not when the request is made. The return value only says
// whether the request was accepted: a scripted failure with timing Now still returns true, and
// only Refuse returns false.
bool FOnlineSessionTest::Respond(const TCHAR* Function, FName SessionName, TFunction<void(bool)> Complete)
{
	CallLog.Add(FString::Printf(TEXT("%s(%s)"), Function, SessionName.IsNone() ? TEXT("") : *SessionName.ToString()));
	const FOnlineTestAnswer* Scripted = Answers.Find(FName(Function));
	// Taken by value, so a completion that rescripts Answers cannot disturb the answer in use.
	// Without a script the struct's defaults apply.
	const FOnlineTestAnswer Answer = Scripted ? *Scripted : FOnlineTestAnswer();
	switch (Answer.Timing)
	{
		case EOnlineTestTiming::Now:
			Complete(Answer.bSuccess);
			return true;
		case EOnlineTestTiming::Later:
			// The due time is absolute: asked at 100.0 s with a delay of 0.5, the answer is ready
			// from 100.5 s on. The success flag is fixed now, so a later SetAnswer does not alter
			// it.
			Pending.Add(FPending{FPlatformTime::Seconds() + Answer.DelaySeconds, Answer.bSuccess, MoveTemp(Complete)});
			return true;
		case EOnlineTestTiming::Never:
			return true;
		case EOnlineTestTiming::Refuse:
			Complete(false);
			return false;
	}
	return false;
}

// Callers take the item out of Pending first, so the completion is free to queue further requests
// or run others.
void FOnlineSessionTest::Run(FPending& Item)
{
	TFunction<void(bool)> Complete = MoveTemp(Item.Complete);
	if (Complete)
	{
		Complete(Item.bSuccess);
	}
}

// Runs the answers that are due and leaves the rest in order. With due times 1, 5 and 2 at time 3,
// the first runs, the second slides to index 0 and is stepped over, and the third runs from index
// 1.
void FOnlineSessionTest::Tick()
{
	// Read once, so a request made by a completion with a positive delay is not due within this
	// same pass.
	const double Now = FPlatformTime::Seconds();
	// Num is read again on each turn, because completions can lengthen or shorten Pending.
	for (int32 Index = 0; Index < Pending.Num();)
	{
		if (Pending[Index].DueTime <= Now)
		{
			FPending Item = MoveTemp(Pending[Index]);
			Pending.RemoveAt(Index);
			Run(Item);
		}
		else
		{
			++Index;
		}
	}
}

// Ignores due times. Answers that the completions themselves queue are also run and counted, since
// the loop goes on until Pending is empty.
int32 FOnlineSessionTest::CompletePending()
{
	int32 Ran = 0;
	while (Pending.Num() > 0)
	{
		FPending Item = MoveTemp(Pending[0]);
		Pending.RemoveAt(0);
		Run(Item);
		++Ran;
	}
	return Ran;
}

bool FOnlineSessionTest::CreateSession(int32 HostingPlayerNum, FName SessionName, const FOnlineSessionSettings& NewSessionSettings)
{
	// The settings are captured by value because the caller's object may be gone when a delayed
	// answer runs.
	return Respond(TEXT("CreateSession"), SessionName, [this, SessionName, NewSessionSettings, HostingPlayerNum](bool bSuccess)
				   {
					   // A session already held under this name is kept untouched, while the
					   // delegate below still reports the scripted result.
					   if (bSuccess && !GetNamedSession(SessionName))
					   {
						   TSharedRef<FNamedOnlineSession> Session = MakeShared<FNamedOnlineSession>(SessionName, NewSessionSettings);
						   Session->bHosting = true;
						   Session->HostingPlayerNum = HostingPlayerNum;
						   Session->OwningUserId = MakeShared<FUniqueNetId>(TEXT("TestHost"), FOnlineSubsystemTest::ServiceName);
						   Session->OwningUserName = TEXT("TestHost");
						   Session->NumOpenPublicConnections = NewSessionSettings.NumPublicConnections;
						   Session->NumOpenPrivateConnections = NewSessionSettings.NumPrivateConnections;
						   Session->SessionInfo = MakeShared<FTestSessionInfo>();
						   Session->SessionState = EOnlineSessionState::Pending;
						   Sessions.Add(Session);
					   }
					   TriggerOnCreateSessionCompleteDelegates(SessionName, bSuccess); });
}

// The player id is not used; the call is logged and answered as the overload for player 0.
bool FOnlineSessionTest::CreateSession(const FUniqueNetId& HostingPlayerId, FName SessionName, const FOnlineSessionSettings& NewSessionSettings)
{
	return CreateSession(0, SessionName, NewSessionSettings);
}

bool FOnlineSessionTest::StartSession(FName SessionName)
{
	return Respond(TEXT("StartSession"), SessionName, [this, SessionName](bool bSuccess)
				   {
					   // The session is looked up when the answer arrives, as it may have been
					   // destroyed in the meantime. If it is missing nothing changes, yet the
					   // delegate reports the scripted result.
					   if (FNamedOnlineSession* Session = GetNamedSession(SessionName); Session && bSuccess)
					   {
						   Session->SessionState = EOnlineSessionState::InProgress;
					   }
					   TriggerOnStartSessionCompleteDelegates(SessionName, bSuccess); });
}

bool FOnlineSessionTest::UpdateSession(FName SessionName, FOnlineSessionSettings& UpdatedSessionSettings, bool bShouldRefreshOnlineData)
{
	// Copied at the time of the call, so edits the caller makes before a delayed answer do not
	// reach the session.
	const FOnlineSessionSettings Copy = UpdatedSessionSettings;
	return Respond(TEXT("UpdateSession"), SessionName, [this, SessionName, Copy](bool bSuccess)
				   {
					   if (FNamedOnlineSession* Session = GetNamedSession(SessionName); Session && bSuccess)
					   {
						   Session->SessionSettings = Copy;
					   }
					   TriggerOnUpdateSessionCompleteDelegates(SessionName, bSuccess); });
}

bool FOnlineSessionTest::EndSession(FName SessionName)
{
	return Respond(TEXT("EndSession"), SessionName, [this, SessionName](bool bSuccess)
				   {
					   if (FNamedOnlineSession* Session = GetNamedSession(SessionName); Session && bSuccess)
					   {
						   Session->SessionState = EOnlineSessionState::Ended;
					   }
					   TriggerOnEndSessionCompleteDelegates(SessionName, bSuccess); });
}

// The session is removed before either delegate fires, so a listener can create a new one under
// the same name. The caller's own delegate runs ahead of the shared ones.
bool FOnlineSessionTest::DestroySession(FName SessionName, const FOnDestroySessionCompleteDelegate& CompletionDelegate)
{
	return Respond(TEXT("DestroySession"), SessionName, [this, SessionName, CompletionDelegate](bool bSuccess)
				   {
					   if (bSuccess)
					   {
						   RemoveNamedSession(SessionName);
					   }
					   CompletionDelegate.ExecuteIfBound(SessionName, bSuccess);
					   TriggerOnDestroySessionCompleteDelegates(SessionName, bSuccess); });
}

bool FOnlineSessionTest::FindSessions(int32 SearchingPlayerNum, const TSharedRef<FOnlineSessionSearch>& SearchSettings)
{
	// These must be set before Respond: with timing Now the completion runs inside it, compares
	// against CurrentSearch and writes the final state. A newer search replaces CurrentSearch, so
	// the older one's answer is dropped without a broadcast.
	CurrentSearch = SearchSettings;
	LastSearch = SearchSettings;
	SearchSettings->SearchState = EOnlineAsyncTaskState::InProgress;
	TWeakPtr<FOnlineSessionSearch> Weak = SearchSettings.ToSharedPtr();
	return Respond(TEXT("FindSessions"), NAME_None, [this, Weak](bool bSuccess)
				   {
					   TSharedPtr<FOnlineSessionSearch> Search = Weak.Pin();
					   // A cancelled search has been let go; its late answer is dropped.
					   if (!Search || Search != CurrentSearch)
					   {
						   return;
					   }
					   // Cleared before the broadcast, so a listener can start another search
					   // without having it wiped here.
					   CurrentSearch.Reset();
					   Search->SearchResults = bSuccess ? ScriptedResults : TArray<FOnlineSessionSearchResult>();
					   Search->SearchState = bSuccess ? EOnlineAsyncTaskState::Done : EOnlineAsyncTaskState::Failed;
					   TriggerOnFindSessionsCompleteDelegates(bSuccess); });
}

bool FOnlineSessionTest::FindSessions(const FUniqueNetId& SearchingPlayerId, const TSharedRef<FOnlineSessionSearch>& SearchSettings)
{
	return FindSessions(0, SearchSettings);
}

// On success the search is marked failed and let go, which makes its own pending answer a no-op.
// If the cancel is scripted to fail, the search stays current and can still finish.
bool FOnlineSessionTest::CancelFindSessions()
{
	return Respond(TEXT("CancelFindSessions"), NAME_None, [this](bool bSuccess)
				   {
					   if (bSuccess && CurrentSearch)
					   {
						   CurrentSearch->SearchState = EOnlineAsyncTaskState::Failed;
						   CurrentSearch.Reset();
					   }
					   TriggerOnCancelFindSessionsCompleteDelegates(bSuccess); });
}

bool FOnlineSessionTest::JoinSession(int32 LocalUserNum, FName SessionName, const FOnlineSessionSearchResult& DesiredSession)
{
	const FOnlineTestAnswer* Scripted = Answers.Find(FName(TEXT("JoinSession")));
	// Read when the join is requested, so rescripting before a delayed answer does not change its
	// result.
	const EOnJoinSessionCompleteResult::Type Scripts = Scripted ? Scripted->JoinResult : EOnJoinSessionCompleteResult::Success;
	return Respond(TEXT("JoinSession"), SessionName, [this, SessionName, DesiredSession, Scripts](bool bSuccess)
				   {
					   EOnJoinSessionCompleteResult::Type Result = Scripts;
					   if (!bSuccess && Result == EOnJoinSessionCompleteResult::Success)
					   {
						   Result = EOnJoinSessionCompleteResult::UnknownError;
					   }
					   // Both the flag and the result must say success before a session is added.
					   // A script with bSuccess true but another JoinResult reports that result
					   // and adds nothing.
					   if (bSuccess && Result == EOnJoinSessionCompleteResult::Success && !GetNamedSession(SessionName))
					   {
						   TSharedRef<FNamedOnlineSession> Session = MakeShared<FNamedOnlineSession>(SessionName, DesiredSession.Session);
						   Session->SessionState = EOnlineSessionState::Pending;
						   Sessions.Add(Session);
					   }
					   TriggerOnJoinSessionCompleteDelegates(SessionName, Result); });
}

bool FOnlineSessionTest::JoinSession(const FUniqueNetId& LocalUserId, FName SessionName, const FOnlineSessionSearchResult& DesiredSession)
{
	return JoinSession(0, SessionName, DesiredSession);
}

// The id is copied into a shared reference that the delayed completion can own. Registering the
// same player twice leaves two entries.
bool FOnlineSessionTest::RegisterPlayer(FName SessionName, const FUniqueNetId& PlayerId, bool bWasInvited)
{
	TArray<FUniqueNetIdRef> Players;
	Players.Add(MakeShared<FUniqueNetId>(PlayerId));
	return Respond(TEXT("RegisterPlayer"), SessionName, [this, SessionName, Players](bool bSuccess)
				   {
					   if (FNamedOnlineSession* Session = GetNamedSession(SessionName); Session && bSuccess)
					   {
						   Session->RegisteredPlayers.Append(Players);
					   }
					   TriggerOnRegisterPlayersCompleteDelegates(SessionName, Players, bSuccess); });
}

bool FOnlineSessionTest::UnregisterPlayer(FName SessionName, const FUniqueNetId& PlayerId)
{
	TArray<FUniqueNetIdRef> Players;
	Players.Add(MakeShared<FUniqueNetId>(PlayerId));
	return Respond(TEXT("UnregisterPlayer"), SessionName, [this, SessionName, Players](bool bSuccess)
				   {
					   if (FNamedOnlineSession* Session = GetNamedSession(SessionName); Session && bSuccess)
					   {
						   // Compares ids by value, since each call makes its own copy, and
						   // removes every match: A, B, A without A leaves B.
						   Session->RegisteredPlayers.RemoveAll([&Players](const FUniqueNetIdRef& Each)
																{ return *Each == *Players[0]; });
					   }
					   TriggerOnUnregisterPlayersCompleteDelegates(SessionName, Players, bSuccess); });
}

// The pointer is to the live object and stays good while the session remains in Sessions; growing
// the array moves only the shared references.
FNamedOnlineSession* FOnlineSessionTest::GetNamedSession(FName SessionName)
{
	for (const TSharedRef<FNamedOnlineSession>& Session : Sessions)
	{
		if (Session->SessionName == SessionName)
		{
			return &Session.Get();
		}
	}
	return nullptr;
}

void FOnlineSessionTest::RemoveNamedSession(FName SessionName)
{
	Sessions.RemoveAll([SessionName](const TSharedRef<FNamedOnlineSession>& Session)
					   { return Session->SessionName == SessionName; });
}

EOnlineSessionState::Type FOnlineSessionTest::GetSessionState(FName SessionName) const
{
	for (const TSharedRef<FNamedOnlineSession>& Session : Sessions)
	{
		if (Session->SessionName == SessionName)
		{
			return Session->SessionState;
		}
	}
	return EOnlineSessionState::NoSession;
}

// Hands out the live settings, so edits apply at once, without a script or log entry.
FOnlineSessionSettings* FOnlineSessionTest::GetSessionSettings(FName SessionName)
{
	FNamedOnlineSession* Session = GetNamedSession(SessionName);
	return Session ? &Session->SessionSettings : nullptr;
}

// Answers directly from ScriptedConnectString instead of going through Respond. On failure
// ConnectInfo is left untouched.
bool FOnlineSessionTest::GetResolvedConnectString(FName SessionName, FString& ConnectInfo, FName PortType)
{
	CallLog.Add(FString::Printf(TEXT("GetResolvedConnectString(%s)"), *SessionName.ToString()));
	if (!GetNamedSession(SessionName) || ScriptedConnectString.IsEmpty())
	{
		return false;
	}
	ConnectInfo = ScriptedConnectString;
	return true;
}

bool FOnlineSessionTest::GetResolvedConnectString(const FOnlineSessionSearchResult& SearchResult, FName PortType, FString& ConnectInfo)
{
	if (!SearchResult.IsValid() || ScriptedConnectString.IsEmpty())
	{
		return false;
	}
	ConnectInfo = ScriptedConnectString;
	return true;
}

IMPLEMENT_MODULE(FOnlineSubsystemTestModule, OnlineSubsystemTest)
