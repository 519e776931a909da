#pragma once

#include "Containers/Map.h"
#include "Containers/Ticker.h"
#include "OnlineSubsystem.h"

// How the scripted service answers one kind of request.
enum class EOnlineTestTiming : uint8
{
	// The completion runs inside the call.
	Now,
	// The completion runs from the core ticker once DelaySeconds have passed (or CompletePending).
	Later,
	// The call is accepted and nothing ever follows.
	Never,
	// The call returns false after its completion reported failure, as a service does when it
	// turns a request down at once.
	Refuse,
};

struct FOnlineTestAnswer
{
	EOnlineTestTiming Timing = EOnlineTestTiming::Now;
	bool bSuccess = true;
	// What a join reports; a failing join with Success here reports UnknownError.
	EOnJoinSessionCompleteResult::Type JoinResult = EOnJoinSessionCompleteResult::Success;
	double DelaySeconds = 0.5;
};

// Session interface whose every answer a test scripts, with a log of what was asked. Requests
// are keyed by function name ("CreateSession", "FindSessions", "JoinSession", ...); a request
// without a script answers Now with success.
class FOnlineSessionTest : public IOnlineSession
{
public:
	void SetAnswer(FName Function, const FOnlineTestAnswer& Answer) { Answers.Add(Function, Answer); }
	// Every call in order, as "Function(SessionName)" ("FindSessions()" for a search).
	const TArray<FString>& GetCallLog() const { return CallLog; }
	void ClearCallLog() { CallLog.Empty(); }
	// What the next successful search finds.
	TArray<FOnlineSessionSearchResult> ScriptedResults;
	// The search object of the last FindSessions, kept after it finished, so a test can read what
	// was asked (result limit, LAN flag, query settings).
	TSharedPtr<FOnlineSessionSearch> GetLastSearch() const { return LastSearch; }
	// What connect strings resolve to; empty resolves nothing.
	FString ScriptedConnectString = TEXT("127.0.0.1:7777");

	// Runs every Later answer now, in the order asked; returns how many ran.
	int32 CompletePending();
	int32 GetNumPending() const { return Pending.Num(); }
	void Tick();

	// IOnlineSession
	bool CreateSession(int32 HostingPlayerNum, FName SessionName, const FOnlineSessionSettings& NewSessionSettings) override;
	bool CreateSession(const FUniqueNetId& HostingPlayerId, FName SessionName, const FOnlineSessionSettings& NewSessionSettings) override;
	bool StartSession(FName SessionName) override;
	bool UpdateSession(FName SessionName, FOnlineSessionSettings& UpdatedSessionSettings, bool bShouldRefreshOnlineData = true) override;
	bool EndSession(FName SessionName) override;
	bool DestroySession(FName SessionName, const FOnDestroySessionCompleteDelegate& CompletionDelegate = FOnDestroySessionCompleteDelegate()) override;
	bool FindSessions(int32 SearchingPlayerNum, const TSharedRef<FOnlineSessionSearch>& SearchSettings) override;
	bool FindSessions(const FUniqueNetId& SearchingPlayerId, const TSharedRef<FOnlineSessionSearch>& SearchSettings) override;
	bool CancelFindSessions() override;
	bool JoinSession(int32 LocalUserNum, FName SessionName, const FOnlineSessionSearchResult& DesiredSession) override;
	bool JoinSession(const FUniqueNetId& LocalUserId, FName SessionName, const FOnlineSessionSearchResult& DesiredSession) override;
	bool RegisterPlayer(FName SessionName, const FUniqueNetId& PlayerId, bool bWasInvited) override;
	bool UnregisterPlayer(FName SessionName, const FUniqueNetId& PlayerId) override;
	FNamedOnlineSession* GetNamedSession(FName SessionName) override;
	void RemoveNamedSession(FName SessionName) override;
	EOnlineSessionState::Type GetSessionState(FName SessionName) const override;
	FOnlineSessionSettings* GetSessionSettings(FName SessionName) override;
	bool GetResolvedConnectString(FName SessionName, FString& ConnectInfo, FName PortType = NAME_GamePort) override;
	bool GetResolvedConnectString(const FOnlineSessionSearchResult& SearchResult, FName PortType, FString& ConnectInfo) override;
	int32 GetNumSessions() override { return Sessions.Num(); }

private:
	struct FPending
	{
		double DueTime = 0.0;
		bool bSuccess = false;
		TFunction<void(bool)> Complete;
	};

	// Logs the call and answers it by its script; the result is what the call returns.
	bool Respond(const TCHAR* Function, FName SessionName, TFunction<void(bool)> Complete);
	void Run(FPending& Item);

	TMap<FName, FOnlineTestAnswer> Answers;
	TArray<FString> CallLog;
	TArray<FPending> Pending;
	TArray<TSharedRef<FNamedOnlineSession>> Sessions;
	TSharedPtr<FOnlineSessionSearch> CurrentSearch;
	TSharedPtr<FOnlineSessionSearch> LastSearch;
};

class FOnlineSubsystemTest : public IOnlineSubsystem
{
public:
	explicit FOnlineSubsystemTest(FName InInstanceName)
		: InstanceName(InInstanceName)
	{
	}
	~FOnlineSubsystemTest() override { Shutdown(); }

	static const FName ServiceName;
	// The default instance of the scripted service (made on first use).
	static FOnlineSubsystemTest* Get();

	bool Init() override;
	bool Shutdown() override;
	IOnlineSessionPtr GetSessionInterface() const override { return Session; }
	FName GetSubsystemName() const override { return ServiceName; }
	FName GetInstanceName() const override { return InstanceName; }

	FOnlineSessionTest& GetTestSession() const { return *Session; }

private:
	FName InstanceName;
	TSharedPtr<FOnlineSessionTest> Session;
	FDelegateHandle TickHandle;
};
