#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "OnlineSubsystemTypes.h"

// One advertised (or private) key of a session.
struct FOnlineSessionSetting
{
	FOnlineSessionSetting() = default;
	FOnlineSessionSetting(const FVariantData& InData, EOnlineDataAdvertisementType::Type InAdvertisementType)
		: Data(InData), AdvertisementType(InAdvertisementType)
	{
	}

	FVariantData Data;
	EOnlineDataAdvertisementType::Type AdvertisementType = EOnlineDataAdvertisementType::DontAdvertise;
	int32 ID = -1;
};

typedef TMap<FName, FOnlineSessionSetting> FSessionSettings;

// What a host sets up and every searcher reads back.
class FOnlineSessionSettings
{
public:
	virtual ~FOnlineSessionSettings() = default;

	template <typename ValueType>
	void Set(FName Key, const ValueType& Value, EOnlineDataAdvertisementType::Type InType = EOnlineDataAdvertisementType::DontAdvertise)
	{
		FOnlineSessionSetting& Setting = Settings.FindOrAdd(Key);
		Setting.Data = FVariantData(Value);
		Setting.AdvertisementType = InType;
	}
	void Set(FName Key, const FOnlineSessionSetting& Setting) { Settings.Add(Key, Setting); }

	// False (output untouched) when the key is missing; a key of another type leaves it untouched too.
	template <typename ValueType>
	bool Get(FName Key, ValueType& OutValue) const
	{
		const FOnlineSessionSetting* Setting = Settings.Find(Key);
		if (!Setting)
		{
			return false;
		}
		Setting->Data.GetValue(OutValue);
		return true;
	}
	bool Remove(FName Key) { return Settings.Remove(Key) > 0; }
	EOnlineDataAdvertisementType::Type GetAdvertisementType(FName Key) const
	{
		const FOnlineSessionSetting* Setting = Settings.Find(Key);
		return Setting ? Setting->AdvertisementType : EOnlineDataAdvertisementType::DontAdvertise;
	}

	int32 NumPublicConnections = 0;
	int32 NumPrivateConnections = 0;
	bool bShouldAdvertise = false;
	bool bAllowJoinInProgress = false;
	bool bIsLANMatch = false;
	bool bIsDedicated = false;
	bool bUsesStats = false;
	bool bAllowInvites = false;
	bool bUsesPresence = false;
	bool bAllowJoinViaPresence = false;
	bool bAllowJoinViaPresenceFriendsOnly = false;
	bool bAntiCheatProtected = false;
	bool bUseLobbiesIfAvailable = false;
	bool bUseLobbiesVoiceChatIfAvailable = false;
	int32 BuildUniqueId = 0;
	FSessionSettings Settings;
};

// A session as a searcher sees it.
class FOnlineSession
{
public:
	virtual ~FOnlineSession() = default;

	FUniqueNetIdPtr OwningUserId;
	FString OwningUserName;
	FOnlineSessionSettings SessionSettings;
	TSharedPtr<FOnlineSessionInfo> SessionInfo;
	int32 NumOpenPrivateConnections = 0;
	int32 NumOpenPublicConnections = 0;

	FString GetSessionIdStr() const { return SessionInfo.IsValid() ? SessionInfo->GetSessionId().ToString() : FString(); }
};

// A session this game takes part in, hosted or joined, under its local name.
class FNamedOnlineSession : public FOnlineSession
{
public:
	FNamedOnlineSession(FName InSessionName, const FOnlineSessionSettings& InSettings)
		: SessionName(InSessionName)
	{
		SessionSettings = InSettings;
	}
	FNamedOnlineSession(FName InSessionName, const FOnlineSession& InSession)
		: FOnlineSession(InSession), SessionName(InSessionName)
	{
	}

	const FName SessionName;
	int32 HostingPlayerNum = -1;
	bool bHosting = false;
	FUniqueNetIdPtr LocalOwnerId;
	TArray<FUniqueNetIdRef> RegisteredPlayers;
	EOnlineSessionState::Type SessionState = EOnlineSessionState::NoSession;
};

// One game found by a search.
class FOnlineSessionSearchResult
{
public:
	// Valid when it names its owner and carries somewhere to connect to.
	bool IsValid() const { return Session.OwningUserId.IsValid() && Session.SessionInfo.IsValid() && Session.SessionInfo->IsValid(); }
	FString GetSessionIdStr() const { return Session.GetSessionIdStr(); }

	FOnlineSession Session;
	int32 PingInMs = 0;
};

struct FOnlineSessionSearchParam
{
	FOnlineSessionSearchParam() = default;
	FOnlineSessionSearchParam(const FVariantData& InData, EOnlineComparisonOp::Type InOp)
		: Data(InData), ComparisonOp(InOp)
	{
	}

	FVariantData Data;
	EOnlineComparisonOp::Type ComparisonOp = EOnlineComparisonOp::Equals;
	int32 ID = -1;
};

typedef TMap<FName, FOnlineSessionSearchParam> FSearchParams;

class FOnlineSearchSettings
{
public:
	template <typename ValueType>
	void Set(FName Key, const ValueType& Value, EOnlineComparisonOp::Type InType)
	{
		SearchParams.Add(Key, FOnlineSessionSearchParam(FVariantData(Value), InType));
	}
	template <typename ValueType>
	bool Get(FName Key, ValueType& OutValue) const
	{
		const FOnlineSessionSearchParam* Param = SearchParams.Find(Key);
		if (!Param)
		{
			return false;
		}
		Param->Data.GetValue(OutValue);
		return true;
	}
	EOnlineComparisonOp::Type GetComparisonOp(FName Key) const
	{
		const FOnlineSessionSearchParam* Param = SearchParams.Find(Key);
		return Param ? Param->ComparisonOp : EOnlineComparisonOp::Equals;
	}

	FSearchParams SearchParams;
};

// A search in flight or finished: what it asks for, and what the service filled in.
class FOnlineSessionSearch
{
public:
	virtual ~FOnlineSessionSearch() = default;

	TArray<FOnlineSessionSearchResult> SearchResults;
	EOnlineAsyncTaskState::Type SearchState = EOnlineAsyncTaskState::NotStarted;
	int32 MaxSearchResults = 1;
	FOnlineSearchSettings QuerySettings;
	bool bIsLanQuery = false;
	int32 PingBucketSize = 0;
	int32 PlatformHash = 0;
	// Seconds the service waits for answers; 0 lets the service choose.
	float TimeoutInSeconds = 0.0f;
};
