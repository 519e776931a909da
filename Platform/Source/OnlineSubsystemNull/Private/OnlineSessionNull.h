#pragma once

#include "Containers/Map.h"
#include "Interfaces/OnlineSessionInterface.h"
#include "LanBeaconPacket.h"
#include "LoopbackUdpSocket.h"

class FOnlineSubsystemNull;

// Where a LAN game can be reached: its host's address and game port, and the session's id.
class FOnlineSessionInfoNull : public FOnlineSessionInfo
{
public:
	FOnlineSessionInfoNull(uint32 InHostAddress, uint16 InHostPort, const FString& InSessionId)
		: HostAddress(InHostAddress), HostPort(InHostPort), SessionId(InSessionId)
	{
	}

	bool IsValid() const override { return HostAddress != 0 && SessionId.IsValid(); }
	FString ToString() const override { return SessionId.ToString(); }
	const FUniqueNetId& GetSessionId() const override { return SessionId; }

	uint32 HostAddress;
	// 0 for a session this game hosts: its port is the world's, read when it is needed.
	uint16 HostPort;
	FUniqueNetId SessionId;
};

struct FLanSettings
{
	uint16 FirstPort = 14001;
	int32 PortCount = 8;
	double QueryTimeout = 3.0;
	FString ProductKey;

	static FLanSettings FromConfig();
};

class FOnlineSessionNull : public IOnlineSession
{
public:
	explicit FOnlineSessionNull(FOnlineSubsystemNull& InSubsystem);
	~FOnlineSessionNull() override;

	void Tick(float DeltaSeconds);
	void Shutdown();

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

	// The beacon port this game answers on; 0 when it advertises nothing.
	uint16 GetBeaconPort() const { return HostSocket.GetPort(); }

private:
	const FNamedOnlineSession* FindSession(FName SessionName) const;
	bool ShouldAnswer(const FNamedOnlineSession& Session) const;
	bool OpenHostSocket();
	void CloseHostSocketIfUnused();
	// False once the sender, or all senders together, had their share of answers this window.
	bool AllowAnswer(uint16 FromPort, double Now);
	void AnswerQueries();
	void CollectAnswers();
	void FinishSearch(bool bTimedOut);
	LanBeacon::FAnswer MakeAnswer(const FNamedOnlineSession& Session, uint64 Nonce) const;
	bool ConnectStringOf(const FOnlineSession& Session, bool bHosting, FName PortType, FString& OutInfo) const;

	FOnlineSubsystemNull& Subsystem;
	FLanSettings Lan;
	TArray<TSharedRef<FNamedOnlineSession>> Sessions;

	FLoopbackUdpSocket HostSocket;
	// A searcher asks each port once per search, so a few answers a second per sender is plenty
	// for a player pressing refresh; the total bounds what many senders together get out.
	static constexpr double AnswerWindowSeconds = 1.0;
	static constexpr int32 MaxAnswersPerAddress = 4;
	static constexpr int32 MaxAnswersPerWindow = 64;
	static constexpr double RefusalLogSeconds = 30.0;
	double AnswerWindowStart = -1.0e9;
	int32 AnswersInWindow = 0;
	TMap<uint16, int32> AnswersByPort;
	double LastRefusalLogTime = -1.0e9;

	// However many results a caller asks for, a search holds no more than this.
	static constexpr int32 MaxSearchResults = 500;

	TSharedPtr<FOnlineSessionSearch> CurrentSearch;
	FLoopbackUdpSocket SearchSocket;
	uint64 SearchNonce = 0;
	double SearchStartTime = 0.0;
	// When the search's query left, on the clock of the sockets' arrival stamps.
	int64 QuerySentMicroseconds = 0;
	double SearchTimeout = 0.0;
};
