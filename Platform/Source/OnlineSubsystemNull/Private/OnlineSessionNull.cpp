/*
 * Keeps this game's named sessions in memory and lets LAN games find each other through small UDP
 * packets on the loopback address. A host binds one port out of a configured range and a searcher
 * asks each port of that range, so both sides need matching port settings and product keys. Tick
 * drives the traffic: it answers waiting queries, gathers answers into the running search and ends
 * that search once its time is up. The other calls finish at once and fire their completion
 * delegates before they return, so listeners run inside the call.
 */
#include "OnlineSessionNull.h"

#include "HAL/PlatformTime.h"
#include "Logging/LogMacros.h"
#include "Misc/App.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/Guid.h"
#include "OnlineSubsystemNull.h"

DEFINE_LOG_CATEGORY_STATIC(LogOnlineNull, Log, All);

namespace
{
	// The highest byte comes first, so the address is expected in host byte order: 0x7F000001
	// gives 127.0.0.1.
	FString AddressToString(uint32 Address)
	{
		return FString::Printf(TEXT("%u.%u.%u.%u"), (Address >> 24) & 0xFF, (Address >> 16) & 0xFF, (Address >> 8) & 0xFF, Address & 0xFF);
	}

	// Decides which custom settings leave the machine's memory in an answer; settings with another
	// advertisement type stay with the host.
	bool IsAdvertisedOverPing(EOnlineDataAdvertisementType::Type Type)
	{
		return Type == EOnlineDataAdvertisementType::ViaPingOnly || Type == EOnlineDataAdvertisementType::ViaOnlineServiceAndPing;
	}

	// Must stay the mirror image of UnpackFlags: a flag handled in only one of the two is lost
	// between host and searcher.
	uint32 PackFlags(const FOnlineSessionSettings& Settings)
	{
		uint32 Flags = 0;
		Flags |= Settings.bShouldAdvertise ? LanBeacon::FlagShouldAdvertise : 0;
		Flags |= Settings.bAllowJoinInProgress ? LanBeacon::FlagAllowJoinInProgress : 0;
		Flags |= Settings.bIsLANMatch ? LanBeacon::FlagIsLANMatch : 0;
		Flags |= Settings.bIsDedicated ? LanBeacon::FlagIsDedicated : 0;
		Flags |= Settings.bUsesStats ? LanBeacon::FlagUsesStats : 0;
		Flags |= Settings.bAllowInvites ? LanBeacon::FlagAllowInvites : 0;
		Flags |= Settings.bUsesPresence ? LanBeacon::FlagUsesPresence : 0;
		Flags |= Settings.bAllowJoinViaPresence ? LanBeacon::FlagAllowJoinViaPresence : 0;
		Flags |= Settings.bAllowJoinViaPresenceFriendsOnly ? LanBeacon::FlagAllowJoinViaPresenceFriendsOnly : 0;
		Flags |= Settings.bAntiCheatProtected ? LanBeacon::FlagAntiCheatProtected : 0;
		Flags |= Settings.bUseLobbiesIfAvailable ? LanBeacon::FlagUseLobbiesIfAvailable : 0;
		Flags |= Settings.bUseLobbiesVoiceChatIfAvailable ? LanBeacon::FlagUseLobbiesVoiceChatIfAvailable : 0;
		return Flags;
	}

	// Writes both outcomes, so a cleared bit turns a setting off even where the default of
	// FOnlineSessionSettings is on.
	void UnpackFlags(uint32 Flags, FOnlineSessionSettings& Settings)
	{
		Settings.bShouldAdvertise = (Flags & LanBeacon::FlagShouldAdvertise) != 0;
		Settings.bAllowJoinInProgress = (Flags & LanBeacon::FlagAllowJoinInProgress) != 0;
		Settings.bIsLANMatch = (Flags & LanBeacon::FlagIsLANMatch) != 0;
		Settings.bIsDedicated = (Flags & LanBeacon::FlagIsDedicated) != 0;
		Settings.bUsesStats = (Flags & LanBeacon::FlagUsesStats) != 0;
		Settings.bAllowInvites = (Flags & LanBeacon::FlagAllowInvites) != 0;
		Settings.bUsesPresence = (Flags & LanBeacon::FlagUsesPresence) != 0;
		Settings.bAllowJoinViaPresence = (Flags & LanBeacon::FlagAllowJoinViaPresence) != 0;
		Settings.bAllowJoinViaPresenceFriendsOnly = (Flags & LanBeacon::FlagAllowJoinViaPresenceFriendsOnly) != 0;
		Settings.bAntiCheatProtected = (Flags & LanBeacon::FlagAntiCheatProtected) != 0;
		Settings.bUseLobbiesIfAvailable = (Flags & LanBeacon::FlagUseLobbiesIfAvailable) != 0;
		Settings.bUseLobbiesVoiceChatIfAvailable = (Flags & LanBeacon::FlagUseLobbiesVoiceChatIfAvailable) != 0;
	}

	// Folds the 128 bits of a fresh GUID into 64. The shifted parts overlap and are joined with
	// XOR, so each part of the GUID still influences the result.
	uint64 NewNonce()
	{
		const FGuid Guid = FGuid::NewGuid();
		return ((uint64)Guid.A << 32) ^ ((uint64)Guid.B << 16) ^ ((uint64)Guid.C << 8) ^ (uint64)Guid.D;
	}
}

FLanSettings FLanSettings::FromConfig()
{
	FLanSettings Settings;
	Settings.ProductKey = FString(FApp::GetProjectName());
	// Without a config the built-in port range and timeout stay, with the project name as product
	// key. The same values survive below wherever an entry is absent or out of range.
	if (!GConfig)
	{
		return Settings;
	}
	const TCHAR* Section = TEXT("OnlineSubsystemNull");
	int32 Port = 0;
	if (GConfig->GetInt(Section, TEXT("LanBeaconPort"), Port, GEngineIni) && Port > 0 && Port < 65536)
	{
		Settings.FirstPort = (uint16)Port;
	}
	int32 Count = 0;
	if (GConfig->GetInt(Section, TEXT("LanBeaconPortCount"), Count, GEngineIni))
	{
		// Held between 1 and 64, because a search sends one packet per port and a host may try to
		// bind each of them: 0 becomes 1, and 100 becomes 64.
		Settings.PortCount = Count < 1 ? 1 : Count > 64 ? 64
														: Count;
	}
	// Keeps the last port at 65535 or below, since later code casts FirstPort + Offset to uint16
	// and would wrap round to low ports. With a first port of 65530 and a count of 8 the sum is
	// 65538, so the count drops to 6 and the range ends at 65535.
	if (Settings.FirstPort + Settings.PortCount > 65536)
	{
		Settings.PortCount = 65536 - Settings.FirstPort;
	}
	float Timeout = 0.0f;
	if (GConfig->GetFloat(Section, TEXT("LanQueryTimeout"), Timeout, GEngineIni) && Timeout > 0.0f)
	{
		Settings.QueryTimeout = Timeout;
	}
	FString Key;
	if (GConfig->GetString(Section, TEXT("LanProductKey"), Key, GEngineIni) && !Key.IsEmpty())
	{
		Settings.ProductKey = Key;
	}
	return Settings;
}

FOnlineSessionNull::FOnlineSessionNull(FOnlineSubsystemNull& InSubsystem)
	: Subsystem(InSubsystem), Lan(FLanSettings::FromConfig())
{
}

FOnlineSessionNull::~FOnlineSessionNull()
{
	Shutdown();
}

// Fires no delegates: a running search is only marked Failed for whoever still holds it. A second
// run, such as the destructor's after an explicit call, finds nothing left to do.
void FOnlineSessionNull::Shutdown()
{
	HostSocket.Close();
	SearchSocket.Close();
	if (CurrentSearch)
	{
		CurrentSearch->SearchState = EOnlineAsyncTaskState::Failed;
		CurrentSearch.Reset();
	}
	Sessions.Empty();
}

// The pointer leads to the shared session object and not into the array's storage, so it survives
// growth of Sessions but not the removal of that session.
const FNamedOnlineSession* FOnlineSessionNull::FindSession(FName SessionName) const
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

FNamedOnlineSession* FOnlineSessionNull::GetNamedSession(FName SessionName)
{
	return const_cast<FNamedOnlineSession*>(FindSession(SessionName));
}

void FOnlineSessionNull::RemoveNamedSession(FName SessionName)
{
	Sessions.RemoveAll([SessionName](const TSharedRef<FNamedOnlineSession>& Session)
					   { return Session->SessionName == SessionName; });
	// Has to follow the removal, or the session just taken out would still count as a reason to
	// keep the port.
	CloseHostSocketIfUnused();
}

EOnlineSessionState::Type FOnlineSessionNull::GetSessionState(FName SessionName) const
{
	const FNamedOnlineSession* Session = FindSession(SessionName);
	return Session ? Session->SessionState : EOnlineSessionState::NoSession;
}

FOnlineSessionSettings* FOnlineSessionNull::GetSessionSettings(FName SessionName)
{
	FNamedOnlineSession* Session = GetNamedSession(SessionName);
	return Session ? &Session->SessionSettings : nullptr;
}

// The refusals come before anything is stored, so a failed call leaves Sessions as it was. Names
// are unique here, which is what lets the other methods look a session up by name alone.
bool FOnlineSessionNull::CreateSession(int32 HostingPlayerNum, FName SessionName, const FOnlineSessionSettings& NewSessionSettings)
{
	if (FindSession(SessionName))
	{
		UE_LOG(LogOnlineNull, Warning, TEXT("Cannot create session %s: it already exists"), *SessionName.ToString());
		TriggerOnCreateSessionCompleteDelegates(SessionName, false);
		return false;
	}
	if (!NewSessionSettings.bIsLANMatch)
	{
		UE_LOG(LogOnlineNull, Warning, TEXT("Cannot create session %s: this service only hosts LAN games"), *SessionName.ToString());
		TriggerOnCreateSessionCompleteDelegates(SessionName, false);
		return false;
	}
	// The port is secured before the session exists, so an advertised session is not created when
	// no searcher could reach it. A session that isn't advertised needs no port and skips this.
	if (NewSessionSettings.bShouldAdvertise && !OpenHostSocket())
	{
		UE_LOG(LogOnlineNull, Warning, TEXT("Cannot create session %s: every LAN beacon port from %d is taken"), *SessionName.ToString(), (int32)Lan.FirstPort);
		TriggerOnCreateSessionCompleteDelegates(SessionName, false);
		return false;
	}

	TSharedRef<FNamedOnlineSession> Session = MakeShared<FNamedOnlineSession>(SessionName, NewSessionSettings);
	Session->HostingPlayerNum = HostingPlayerNum;
	Session->bHosting = true;
	Session->OwningUserId = Subsystem.GetLocalUserId().AsShared();
	Session->LocalOwnerId = Session->OwningUserId;
	Session->OwningUserName = Subsystem.GetLocalUserName();
	Session->NumOpenPublicConnections = NewSessionSettings.NumPublicConnections;
	Session->NumOpenPrivateConnections = NewSessionSettings.NumPrivateConnections;
	// The fresh GUID is the session's identity on the LAN; CollectAnswers uses it to tell a
	// repeated answer from a new session.
	Session->SessionInfo = MakeShared<FOnlineSessionInfoNull>(FLoopbackUdpSocket::LoopbackAddress, (uint16)0, FGuid::NewGuid().ToString());
	Session->SessionState = EOnlineSessionState::Pending;
	// Added before the delegate fires, so a listener can already look the session up or start it.
	Sessions.Add(Session);
	TriggerOnCreateSessionCompleteDelegates(SessionName, true);
	return true;
}

bool FOnlineSessionNull::CreateSession(const FUniqueNetId& HostingPlayerId, FName SessionName, const FOnlineSessionSettings& NewSessionSettings)
{
	// The id is not consulted: the subsystem's local user becomes the owner either way, recorded
	// as player 0.
	return CreateSession(0, SessionName, NewSessionSettings);
}

bool FOnlineSessionNull::StartSession(FName SessionName)
{
	FNamedOnlineSession* Session = GetNamedSession(SessionName);
	// A session may be started again after it has ended, but not while it is in progress.
	if (!Session || (Session->SessionState != EOnlineSessionState::Pending && Session->SessionState != EOnlineSessionState::Ended))
	{
		TriggerOnStartSessionCompleteDelegates(SessionName, false);
		return false;
	}
	// From here on ShouldAnswer goes by bAllowJoinInProgress, so a session that forbids late
	// joining vanishes from new searches until it ends.
	Session->SessionState = EOnlineSessionState::InProgress;
	TriggerOnStartSessionCompleteDelegates(SessionName, true);
	return true;
}

bool FOnlineSessionNull::EndSession(FName SessionName)
{
	FNamedOnlineSession* Session = GetNamedSession(SessionName);
	if (!Session || Session->SessionState != EOnlineSessionState::InProgress)
	{
		TriggerOnEndSessionCompleteDelegates(SessionName, false);
		return false;
	}
	Session->SessionState = EOnlineSessionState::Ended;
	TriggerOnEndSessionCompleteDelegates(SessionName, true);
	return true;
}

bool FOnlineSessionNull::UpdateSession(FName SessionName, FOnlineSessionSettings& UpdatedSessionSettings, bool bShouldRefreshOnlineData)
{
	FNamedOnlineSession* Session = GetNamedSession(SessionName);
	if (!Session)
	{
		TriggerOnUpdateSessionCompleteDelegates(SessionName, false);
		return false;
	}
	// Players already in keep their places when the capacity changes.
	const int32 UsedPublic = Session->SessionSettings.NumPublicConnections - Session->NumOpenPublicConnections;
	const int32 UsedPrivate = Session->SessionSettings.NumPrivateConnections - Session->NumOpenPrivateConnections;
	// The used places are worked out above from the old capacity, so the settings may only be
	// replaced after that. With 8 public places and 5 open, 3 are used; a new capacity of 4 leaves
	// 1 open, and a capacity of 2 gives 0 rather than -1.
	Session->SessionSettings = UpdatedSessionSettings;
	Session->NumOpenPublicConnections = FMath::Max(0, UpdatedSessionSettings.NumPublicConnections - UsedPublic);
	Session->NumOpenPrivateConnections = FMath::Max(0, UpdatedSessionSettings.NumPrivateConnections - UsedPrivate);
	TriggerOnUpdateSessionCompleteDelegates(SessionName, true);
	return true;
}

bool FOnlineSessionNull::DestroySession(FName SessionName, const FOnDestroySessionCompleteDelegate& CompletionDelegate)
{
	if (!FindSession(SessionName))
	{
		CompletionDelegate.ExecuteIfBound(SessionName, false);
		TriggerOnDestroySessionCompleteDelegates(SessionName, false);
		return false;
	}
	// The session is gone before either delegate runs, so a listener can create a new one under
	// the same name. The caller's own delegate comes before the shared ones.
	RemoveNamedSession(SessionName);
	CompletionDelegate.ExecuteIfBound(SessionName, true);
	TriggerOnDestroySessionCompleteDelegates(SessionName, true);
	return true;
}

bool FOnlineSessionNull::RegisterPlayer(FName SessionName, const FUniqueNetId& PlayerId, bool bWasInvited)
{
	FNamedOnlineSession* Session = GetNamedSession(SessionName);
	TArray<FUniqueNetIdRef> Players;
	// The delegates take a list of shared ids, so the single player is copied into one, for the
	// failure report too.
	Players.Add(MakeShared<FUniqueNetId>(PlayerId));
	if (!Session || !PlayerId.IsValid())
	{
		TriggerOnRegisterPlayersCompleteDelegates(SessionName, Players, false);
		return false;
	}
	const bool bKnown = Session->RegisteredPlayers.ContainsByPredicate([&PlayerId](const FUniqueNetIdRef& Each)
																	   { return *Each == PlayerId; });
	// Registering a player twice reports success but takes no second place.
	if (!bKnown)
	{
		Session->RegisteredPlayers.Add(MakeShared<FUniqueNetId>(PlayerId));
		// An invited player uses a private place while one is open and otherwise falls back to a
		// public one. When no counter can go down the player is still registered, and the counters
		// stay at zero.
		if (bWasInvited && Session->NumOpenPrivateConnections > 0)
		{
			--Session->NumOpenPrivateConnections;
		}
		else if (Session->NumOpenPublicConnections > 0)
		{
			--Session->NumOpenPublicConnections;
		}
	}
	TriggerOnRegisterPlayersCompleteDelegates(SessionName, Players, true);
	return true;
}

bool FOnlineSessionNull::UnregisterPlayer(FName SessionName, const FUniqueNetId& PlayerId)
{
	FNamedOnlineSession* Session = GetNamedSession(SessionName);
	TArray<FUniqueNetIdRef> Players;
	Players.Add(MakeShared<FUniqueNetId>(PlayerId));
	if (!Session)
	{
		TriggerOnUnregisterPlayersCompleteDelegates(SessionName, Players, false);
		return false;
	}
	const int32 Removed = Session->RegisteredPlayers.RemoveAll([&PlayerId](const FUniqueNetIdRef& Each)
															   { return *Each == PlayerId; });
	// Only a real removal frees a place, so unregistering an unknown player succeeds without
	// changing the counts.
	if (Removed > 0)
	{
		// Each counter is checked against its capacity so that it can't rise above it. With 4 of 4
		// public places open and 1 of 2 private ones, the freed place goes to the private side.
		if (Session->NumOpenPublicConnections < Session->SessionSettings.NumPublicConnections)
		{
			++Session->NumOpenPublicConnections;
		}
		else if (Session->NumOpenPrivateConnections < Session->SessionSettings.NumPrivateConnections)
		{
			++Session->NumOpenPrivateConnections;
		}
	}
	TriggerOnUnregisterPlayersCompleteDelegates(SessionName, Players, true);
	return true;
}

// Only sends the query and returns; results arrive through later ticks. SearchSettings is shared
// with the caller and filled in place, so the caller can watch its state and results while the
// search runs.
bool FOnlineSessionNull::FindSessions(int32 SearchingPlayerNum, const TSharedRef<FOnlineSessionSearch>& SearchSettings)
{
	if (CurrentSearch)
	{
		// The running search keeps going; its owner hears nothing of this refusal.
		UE_LOG(LogOnlineNull, Warning, TEXT("A LAN search is already running"));
		return false;
	}
	SearchSettings->SearchResults.Empty();
	if (!SearchSettings->bIsLanQuery)
	{
		UE_LOG(LogOnlineNull, Warning, TEXT("This service only searches the LAN"));
		SearchSettings->SearchState = EOnlineAsyncTaskState::Failed;
		TriggerOnFindSessionsCompleteDelegates(false);
		return false;
	}
	// Port 0 lets the system pick a free port, so searching doesn't use up one of the ports that
	// hosts need.
	if (!SearchSocket.Open(0))
	{
		SearchSettings->SearchState = EOnlineAsyncTaskState::Failed;
		TriggerOnFindSessionsCompleteDelegates(false);
		return false;
	}
	SearchNonce = NewNonce();
	LanBeacon::FQuery Query;
	Query.ProductKey = Lan.ProductKey;
	Query.Nonce = SearchNonce;
	const TArray<uint8> Packet = LanBeacon::WriteQuery(Query);
	// Taken once before the first send, on the same clock as the arrival stamps, because
	// CollectAnswers subtracts the two. The timeout below runs on FPlatformTime instead, and the
	// two clocks must not be mixed.
	QuerySentMicroseconds = FLoopbackUdpSocket::NowMicroseconds();
	// Several games on one machine each hold a different port, so the whole range is asked. Send
	// results are ignored: a port without a host simply yields no answer.
	for (int32 Offset = 0; Offset < Lan.PortCount; ++Offset)
	{
		SearchSocket.SendTo((uint16)(Lan.FirstPort + Offset), Packet);
	}
	CurrentSearch = SearchSettings;
	SearchSettings->SearchState = EOnlineAsyncTaskState::InProgress;
	SearchStartTime = FPlatformTime::Seconds();
	// The caller can shorten the configured timeout but not extend it: with 3 seconds configured,
	// a request for 1 gives 1, a request for 10 gives 3, and 0 or less gives 3.
	SearchTimeout = SearchSettings->TimeoutInSeconds > 0.0f ? FMath::Min((double)SearchSettings->TimeoutInSeconds, Lan.QueryTimeout) : Lan.QueryTimeout;
	return true;
}

bool FOnlineSessionNull::FindSessions(const FUniqueNetId& SearchingPlayerId, const TSharedRef<FOnlineSessionSearch>& SearchSettings)
{
	return FindSessions(0, SearchSettings);
}

bool FOnlineSessionNull::CancelFindSessions()
{
	if (!CurrentSearch)
	{
		TriggerOnCancelFindSessionsCompleteDelegates(false);
		return false;
	}
	// The state is written while CurrentSearch still points at the search, and everything is
	// released before the delegate fires, so a listener may begin another search at once.
	CurrentSearch->SearchState = EOnlineAsyncTaskState::Failed;
	CurrentSearch.Reset();
	SearchSocket.Close();
	TriggerOnCancelFindSessionsCompleteDelegates(true);
	return true;
}

// Sends nothing to the host: it only records the session locally as Pending. The caller gets the
// address to travel to from GetResolvedConnectString.
bool FOnlineSessionNull::JoinSession(int32 LocalUserNum, FName SessionName, const FOnlineSessionSearchResult& DesiredSession)
{
	if (FindSession(SessionName))
	{
		TriggerOnJoinSessionCompleteDelegates(SessionName, EOnJoinSessionCompleteResult::AlreadyInSession);
		return false;
	}
	if (!DesiredSession.IsValid())
	{
		TriggerOnJoinSessionCompleteDelegates(SessionName, EOnJoinSessionCompleteResult::SessionDoesNotExist);
		return false;
	}
	if (!DesiredSession.Session.SessionSettings.bIsLANMatch)
	{
		TriggerOnJoinSessionCompleteDelegates(SessionName, EOnJoinSessionCompleteResult::UnknownError);
		return false;
	}
	TSharedRef<FNamedOnlineSession> Session = MakeShared<FNamedOnlineSession>(SessionName, DesiredSession.Session);
	Session->HostingPlayerNum = LocalUserNum;
	// Makes ConnectStringOf use the port the host announced, and keeps this copy from being
	// advertised again by ShouldAnswer.
	Session->bHosting = false;
	Session->LocalOwnerId = Subsystem.GetLocalUserId().AsShared();
	Session->SessionState = EOnlineSessionState::Pending;
	Sessions.Add(Session);
	TriggerOnJoinSessionCompleteDelegates(SessionName, EOnJoinSessionCompleteResult::Success);
	return true;
}

bool FOnlineSessionNull::JoinSession(const FUniqueNetId& LocalUserId, FName SessionName, const FOnlineSessionSearchResult& DesiredSession)
{
	return JoinSession(0, SessionName, DesiredSession);
}

bool FOnlineSessionNull::ConnectStringOf(const FOnlineSession& Session, bool bHosting, FName PortType, FString& OutInfo) const
{
	// The cast is unchecked, so SessionInfo has to be null or a FOnlineSessionInfoNull, the type
	// CreateSession and CollectAnswers put there.
	const FOnlineSessionInfoNull* Info = static_cast<const FOnlineSessionInfoNull*>(Session.SessionInfo.Get());
	if (!Info || !Info->IsValid())
	{
		return false;
	}
	int32 Port = 0;
	if (PortType == NAME_GamePort)
	{
		// A hosted session stores 0 as its port, so the current game port is asked of the
		// subsystem; a found or joined one carries the port from the host's answer.
		Port = bHosting ? Subsystem.GetGamePort() : Info->HostPort;
	}
	else if (PortType == NAME_BeaconPort && bHosting)
	{
		Port = HostSocket.GetPort();
	}
	// Catches an unsupported port type, a beacon port asked of a session hosted elsewhere, and a
	// port not yet known. OutInfo is left untouched on failure.
	if (Port <= 0)
	{
		return false;
	}
	OutInfo = FString::Printf(TEXT("%s:%d"), *AddressToString(Info->HostAddress), Port);
	return true;
}

bool FOnlineSessionNull::GetResolvedConnectString(FName SessionName, FString& ConnectInfo, FName PortType)
{
	const FNamedOnlineSession* Session = FindSession(SessionName);
	return Session && ConnectStringOf(*Session, Session->bHosting, PortType, ConnectInfo);
}

bool FOnlineSessionNull::GetResolvedConnectString(const FOnlineSessionSearchResult& SearchResult, FName PortType, FString& ConnectInfo)
{
	return SearchResult.IsValid() && ConnectStringOf(SearchResult.Session, false, PortType, ConnectInfo);
}

bool FOnlineSessionNull::ShouldAnswer(const FNamedOnlineSession& Session) const
{
	if (!Session.bHosting || !Session.SessionSettings.bShouldAdvertise || !Session.SessionSettings.bIsLANMatch)
	{
		return false;
	}
	// Only InProgress counts as running, so a session that is Pending or Ended is offered even
	// when joining in progress is off.
	const bool bRunning = Session.SessionState == EOnlineSessionState::InProgress;
	return !bRunning || Session.SessionSettings.bAllowJoinInProgress;
}

bool FOnlineSessionNull::OpenHostSocket()
{
	// One socket serves all advertised sessions of this game, so a second session takes no further
	// port.
	if (HostSocket.IsOpen())
	{
		return true;
	}
	// The first port that can be bound wins: if another game holds 14001, this one moves on to
	// 14002.
	for (int32 Offset = 0; Offset < Lan.PortCount; ++Offset)
	{
		if (HostSocket.Open((uint16)(Lan.FirstPort + Offset)))
		{
			return true;
		}
	}
	return false;
}

void FOnlineSessionNull::CloseHostSocketIfUnused()
{
	// Joined sessions are left out, since their settings are copied from a host and may well say
	// advertised.
	const bool bAdvertises = Sessions.ContainsByPredicate([](const TSharedRef<FNamedOnlineSession>& Session)
														  { return Session->bHosting && Session->SessionSettings.bShouldAdvertise; });
	if (!bAdvertises)
	{
		HostSocket.Close();
	}
}

LanBeacon::FAnswer FOnlineSessionNull::MakeAnswer(const FNamedOnlineSession& Session, uint64 Nonce) const
{
	const FOnlineSessionInfoNull* Info = static_cast<const FOnlineSessionInfoNull*>(Session.SessionInfo.Get());
	LanBeacon::FAnswer Answer;
	Answer.Nonce = Nonce;
	Answer.HostAddress = Info ? Info->HostAddress : 0;
	// The port is read afresh for each answer, as the stored one is 0 for hosted sessions, and
	// clamped so that the cast to uint16 can't wrap.
	Answer.HostPort = (uint16)FMath::Clamp(Subsystem.GetGamePort(), 0, 65535);
	Answer.SessionId = Info ? Info->SessionId.ToString() : FString();
	Answer.OwnerId = Session.OwningUserId ? Session.OwningUserId->ToString() : FString();
	Answer.OwnerName = Session.OwningUserName;
	Answer.NumPublicConnections = Session.SessionSettings.NumPublicConnections;
	Answer.NumPrivateConnections = Session.SessionSettings.NumPrivateConnections;
	Answer.NumOpenPublicConnections = Session.NumOpenPublicConnections;
	Answer.NumOpenPrivateConnections = Session.NumOpenPrivateConnections;
	Answer.BuildUniqueId = Session.SessionSettings.BuildUniqueId;
	Answer.Flags = PackFlags(Session.SessionSettings);
	for (const auto& Pair : Session.SessionSettings.Settings)
	{
		if (IsAdvertisedOverPing(Pair.Value.AdvertisementType))
		{
			Answer.Settings.Add(TPair<FName, FVariantData>(Pair.Key, Pair.Value.Data));
		}
	}
	return Answer;
}

// Counts queries let through, not packets sent: one allowed query is answered by each session that
// qualifies. The windows are fixed, not sliding; a new one begins with the first query after the
// old one has run out.
bool FOnlineSessionNull::AllowAnswer(uint16 FromPort, double Now)
{
	// The second test covers a clock that moved backwards, which would otherwise keep the old
	// window, and its used-up counts, in force for too long.
	if (Now - AnswerWindowStart >= AnswerWindowSeconds || Now < AnswerWindowStart)
	{
		AnswerWindowStart = Now;
		AnswersInWindow = 0;
		AnswersByPort.Reset();
	}
	int32& FromThisPort = AnswersByPort.FindOrAdd(FromPort);
	// With limits of 4 and 64, the fifth query from one port within a window is refused, and 16
	// ports asking 4 times each use up the total for everyone. Refused queries raise neither
	// count.
	if (FromThisPort >= MaxAnswersPerAddress || AnswersInWindow >= MaxAnswersPerWindow)
	{
		// One line for a flood, not one per query.
		if (Now - LastRefusalLogTime >= RefusalLogSeconds || Now < LastRefusalLogTime)
		{
			LastRefusalLogTime = Now;
			UE_LOG(LogOnlineNull, Warning, TEXT("LAN queries arrive faster than this game answers them (from port %d); the rest go unanswered for now"), (int32)FromPort);
		}
		return false;
	}
	++FromThisPort;
	++AnswersInWindow;
	return true;
}

void FOnlineSessionNull::AnswerQueries()
{
	TArray<uint8> Bytes;
	uint16 FromPort = 0;
	// Read once, so all queries drained in this call are judged against the same moment.
	const double Now = FPlatformTime::Seconds();
	while (HostSocket.Receive(Bytes, FromPort))
	{
		LanBeacon::FQuery Query;
		// Games of other products may share the port range, so a query with a different key gets
		// no reply and doesn't count against the limits. The comparison is case-sensitive.
		if (!LanBeacon::ReadQuery(Bytes.GetData(), Bytes.Num(), Query) || !Query.ProductKey.Equals(Lan.ProductKey, ESearchCase::CaseSensitive))
		{
			continue;
		}
		// Answers are larger than queries: unlimited, the host would multiply whatever a sender
		// aims at a port it names as its own.
		if (!AllowAnswer(FromPort, Now))
		{
			continue;
		}
		for (const TSharedRef<FNamedOnlineSession>& Session : Sessions)
		{
			if (!ShouldAnswer(*Session))
			{
				continue;
			}
			LanBeacon::FAnswer Answer = MakeAnswer(*Session, Query.Nonce);
			// Measured as late as possible and separately per session, so the time spent on
			// earlier sessions' packets is included. The clamp keeps a clock step backwards from
			// becoming a huge unsigned value.
			Answer.HeldMicroseconds = (uint32)FMath::Clamp<int64>(FLoopbackUdpSocket::NowMicroseconds() - HostSocket.GetLastArrivalMicroseconds(), 0, (int64)0xFFFFFFFFu);
			const TArray<uint8> Packet = LanBeacon::WriteAnswer(Answer);
			// An empty packet means the answer did not fit; only this session is skipped, and the
			// others still reply.
			if (Packet.Num() == 0)
			{
				UE_LOG(LogOnlineNull, Warning, TEXT("Session %s advertises more than a LAN answer holds"), *Session->SessionName.ToString());
				continue;
			}
			HostSocket.SendTo(FromPort, Packet);
		}
	}
}

void FOnlineSessionNull::CollectAnswers()
{
	TArray<uint8> Bytes;
	uint16 FromPort = 0;
	while (CurrentSearch && SearchSocket.Receive(Bytes, FromPort))
	{
		LanBeacon::FAnswer Answer;
		TArray<FOnlineSessionSearchResult>& Results = CurrentSearch->SearchResults;
		// A full list doesn't end the loop, so further answers are still drained and thrown away.
		// The caller's limit is held between 1 and 500: 0 allows one result, 1000 allows 500.
		if (Results.Num() >= FMath::Clamp(CurrentSearch->MaxSearchResults, 1, MaxSearchResults) || !LanBeacon::ReadAnswer(Bytes.GetData(), Bytes.Num(), Answer, SearchNonce))
		{
			continue;
		}
		// A host with several sessions sends one answer for each, so duplicates are judged by
		// session id and not by the sender's port. The first answer is kept.
		const bool bSeen = Results.ContainsByPredicate([&Answer](const FOnlineSessionSearchResult& Each)
													   { return Each.GetSessionIdStr().Equals(Answer.SessionId, ESearchCase::CaseSensitive); });
		if (bSeen)
		{
			continue;
		}
		FOnlineSessionSearchResult& Result = Results.AddDefaulted_GetRef();
		// From the query's sending to the answer's arrival, less what the host held the query:
		// neither end's wait for its next frame belongs to the ping.
		const int64 RoundTrip = SearchSocket.GetLastArrivalMicroseconds() - QuerySentMicroseconds - (int64)Answer.HeldMicroseconds;
		// Adding 500 rounds to the nearest millisecond. An answer arriving 16900 microseconds
		// after the query, of which the host held it 15200, leaves 1700; 2200 / 1000 gives a ping
		// of 2. A negative remainder is shown as 0.
		Result.PingInMs = (int32)FMath::Clamp<int64>((RoundTrip + 500) / 1000, 0, 9999);
		FOnlineSession& Session = Result.Session;
		Session.OwningUserId = MakeShared<FUniqueNetId>(Answer.OwnerId, FOnlineSubsystemNull::ServiceName);
		Session.OwningUserName = Answer.OwnerName;
		Session.NumOpenPublicConnections = Answer.NumOpenPublicConnections;
		Session.NumOpenPrivateConnections = Answer.NumOpenPrivateConnections;
		Session.SessionSettings.NumPublicConnections = Answer.NumPublicConnections;
		Session.SessionSettings.NumPrivateConnections = Answer.NumPrivateConnections;
		Session.SessionSettings.BuildUniqueId = Answer.BuildUniqueId;
		UnpackFlags(Answer.Flags, Session.SessionSettings);
		for (const TPair<FName, FVariantData>& Setting : Answer.Settings)
		{
			// The answer carries only key and value, so the advertisement type is filled in here
			// with one that IsAdvertisedOverPing accepts.
			Session.SessionSettings.Settings.Add(Setting.Key, FOnlineSessionSetting(Setting.Value, EOnlineDataAdvertisementType::ViaOnlineServiceAndPing));
		}
		Session.SessionInfo = MakeShared<FOnlineSessionInfoNull>(Answer.HostAddress, Answer.HostPort, Answer.SessionId);
	}
}

void FOnlineSessionNull::FinishSearch(bool bTimedOut)
{
	// The local reference keeps the search alive while the member is cleared. Clearing and closing
	// come before the delegate, so a listener can call FindSessions from inside it without being
	// refused as already searching.
	TSharedPtr<FOnlineSessionSearch> Finished = CurrentSearch;
	CurrentSearch.Reset();
	SearchSocket.Close();
	if (Finished)
	{
		Finished->SearchState = EOnlineAsyncTaskState::Done;
		TriggerOnFindSessionsCompleteDelegates(true);
	}
}

void FOnlineSessionNull::Tick(float DeltaSeconds)
{
	// Hosting comes first, so a query this game sent to its own port can be answered and collected
	// within the same tick.
	if (HostSocket.IsOpen())
	{
		AnswerQueries();
	}
	if (CurrentSearch)
	{
		// Runs before the timeout check, so answers already waiting at the deadline are still
		// counted. A search lasts its full time even when the result list is full, unless it is
		// cancelled or shut down.
		CollectAnswers();
		if (FPlatformTime::Seconds() - SearchStartTime >= SearchTimeout)
		{
			FinishSearch(true);
		}
	}
}
