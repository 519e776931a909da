/*
 * Sets the contract through which a game asks its online service for session work and hears the
 * outcome. Requests are pure virtual calls, and their results arrive on the multicast lists that
 * the macro adds to the interface. Bind before making the request, because a refused one completes
 * before the call returns, and clear the handle afterwards or the binding also hears later
 * completions. Trigger broadcasts from a copy of the list, so a binding may add or clear bindings
 * while it runs, and such changes count from the next broadcast.
 */
#pragma once

#include "Delegates/Delegate.h"
#include "OnlineSessionSettings.h"

// Each completion is a multicast list: Add...Delegate_Handle binds and returns the handle,
// Clear...Delegate_Handle unbinds by handle (and resets it), Trigger... calls every binding.
#define DEFINE_ONLINE_DELEGATE(DelegateName, Signature, ...)                               \
public:                                                                                    \
	typedef TMulticastDelegate<void Signature> F##DelegateName;                            \
	typedef F##DelegateName::FDelegate F##DelegateName##Delegate;                          \
	FDelegateHandle Add##DelegateName##Delegate_Handle(const F##DelegateName##Delegate& D) \
	{                                                                                      \
		return DelegateName##Delegates.Add(D);                                             \
	}                                                                                      \
	void Clear##DelegateName##Delegate_Handle(FDelegateHandle& Handle)                     \
	{                                                                                      \
		DelegateName##Delegates.Remove(Handle);                                            \
		Handle.Reset();                                                                    \
	}                                                                                      \
	void Clear##DelegateName##Delegates(const void* Object)                                \
	{                                                                                      \
		DelegateName##Delegates.RemoveAll(Object);                                         \
	}                                                                                      \
	template <typename... ArgTypes>                                                        \
	void Trigger##DelegateName##Delegates(ArgTypes&&... Args)                              \
	{                                                                                      \
		const F##DelegateName Copy = DelegateName##Delegates;                              \
		Copy.Broadcast(std::forward<ArgTypes>(Args)...);                                   \
	}                                                                                      \
	F##DelegateName DelegateName##Delegates;

// Belongs to one DestroySession call, whereas OnDestroySessionComplete is shared by all listeners;
// both carry the session name and a success flag. It may be unbound, so an implementation has to
// run it with ExecuteIfBound.
DECLARE_DELEGATE_TwoParams(FOnDestroySessionCompleteDelegate, FName, bool);

// A game's view of its online service's sessions. Every request returns whether it was accepted;
// a refused request has already called its completion with failure when it returns. Ids passed
// in are copied, so a caller may hand one that lives on its stack.
class IOnlineSession
{
public:
	virtual ~IOnlineSession() = default;

	// The two overloads differ only in how the host is named, by local player number or by id. The
	// completion carries just the session name and a success flag, so the session itself is
	// fetched with GetNamedSession.
	virtual bool CreateSession(int32 HostingPlayerNum, FName SessionName, const FOnlineSessionSettings& NewSessionSettings) = 0;
	virtual bool CreateSession(const FUniqueNetId& HostingPlayerId, FName SessionName, const FOnlineSessionSettings& NewSessionSettings) = 0;
	virtual bool StartSession(FName SessionName) = 0;
	// The settings come in by non-const reference, so the caller needs a named object and an
	// implementation may write to it.
	virtual bool UpdateSession(FName SessionName, FOnlineSessionSettings& UpdatedSessionSettings, bool bShouldRefreshOnlineData = true) = 0;
	virtual bool EndSession(FName SessionName) = 0;
	// Leaving out the delegate passes an unbound one. A default argument on a virtual method is
	// taken from the static type of the pointer, so an override that declares its own should keep
	// the same default.
	virtual bool DestroySession(FName SessionName, const FOnDestroySessionCompleteDelegate& CompletionDelegate = FOnDestroySessionCompleteDelegate()) = 0;
	// The search object is shared with the caller and is where results are delivered.
	// OnFindSessionsComplete carries only a bool, so the caller keeps its own reference in order
	// to read SearchResults.
	virtual bool FindSessions(int32 SearchingPlayerNum, const TSharedRef<FOnlineSessionSearch>& SearchSettings) = 0;
	virtual bool FindSessions(const FUniqueNetId& SearchingPlayerId, const TSharedRef<FOnlineSessionSearch>& SearchSettings) = 0;
	// Takes no search object, so the caller cannot say which search is meant. The outcome has its
	// own list, OnCancelFindSessionsComplete.
	virtual bool CancelFindSessions() = 0;
	// Completes with a result code instead of a bool, which lets the caller tell a full session
	// from one that no longer exists.
	virtual bool JoinSession(int32 LocalUserNum, FName SessionName, const FOnlineSessionSearchResult& DesiredSession) = 0;
	virtual bool JoinSession(const FUniqueNetId& LocalUserId, FName SessionName, const FOnlineSessionSearchResult& DesiredSession) = 0;
	// Takes one player, yet the completion hands over an array of ids, so a listener should go
	// through the array and not expect a single entry.
	virtual bool RegisterPlayer(FName SessionName, const FUniqueNetId& PlayerId, bool bWasInvited) = 0;
	virtual bool UnregisterPlayer(FName SessionName, const FUniqueNetId& PlayerId) = 0;

	// The raw pointer gives no share in ownership, so look the session up again rather than hold
	// the pointer across a RemoveNamedSession of the same name.
	virtual FNamedOnlineSession* GetNamedSession(FName SessionName) = 0;
	virtual void RemoveNamedSession(FName SessionName) = 0;
	virtual EOnlineSessionState::Type GetSessionState(FName SessionName) const = 0;
	// Has a body, unlike its neighbours, so a service without presence need not override it.
	virtual bool HasPresenceSession() { return false; }
	// The live settings of a session this game is in; null when there is none.
	virtual FOnlineSessionSettings* GetSessionSettings(FName SessionName) = 0;
	// "host:port" of the session for the port kind (NAME_GamePort: where the game's server listens).
	virtual bool GetResolvedConnectString(FName SessionName, FString& ConnectInfo, FName PortType = NAME_GamePort) = 0;
	// Works from a search result, so no local session name is needed. The argument order differs
	// from the overload above: the port kind comes before the output and has no default.
	virtual bool GetResolvedConnectString(const FOnlineSessionSearchResult& SearchResult, FName PortType, FString& ConnectInfo) = 0;
	virtual int32 GetNumSessions() = 0;

	// The parameter list is wrapped in parentheses so that its commas do not split the macro
	// arguments; "void Signature" then becomes "void (FName, bool)". This line yields
	// AddOnCreateSessionCompleteDelegate_Handle, TriggerOnCreateSessionCompleteDelegates and the
	// rest. The expansion starts with "public:", so whatever follows it in the class is public
	// too.
	DEFINE_ONLINE_DELEGATE(OnCreateSessionComplete, (FName, bool))
	DEFINE_ONLINE_DELEGATE(OnStartSessionComplete, (FName, bool))
	DEFINE_ONLINE_DELEGATE(OnUpdateSessionComplete, (FName, bool))
	DEFINE_ONLINE_DELEGATE(OnEndSessionComplete, (FName, bool))
	DEFINE_ONLINE_DELEGATE(OnDestroySessionComplete, (FName, bool))
	DEFINE_ONLINE_DELEGATE(OnFindSessionsComplete, (bool))
	DEFINE_ONLINE_DELEGATE(OnCancelFindSessionsComplete, (bool))
	DEFINE_ONLINE_DELEGATE(OnJoinSessionComplete, (FName, EOnJoinSessionCompleteResult::Type))
	DEFINE_ONLINE_DELEGATE(OnRegisterPlayersComplete, (FName, const TArray<FUniqueNetIdRef>&, bool))
	DEFINE_ONLINE_DELEGATE(OnUnregisterPlayersComplete, (FName, const TArray<FUniqueNetIdRef>&, bool))
};

typedef TSharedPtr<IOnlineSession> IOnlineSessionPtr;
