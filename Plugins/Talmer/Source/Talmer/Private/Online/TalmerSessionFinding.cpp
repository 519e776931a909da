/*
 * Searches the online service for games and turns what the hosts advertise into results this game
 * can list, filter and join. SearchGames allows one search at a time, keeps its filter and
 * callback, and ends in FinishSearch through the service's delegate or at once when the service
 * refuses; CancelSearch ends it early. FinishSearch rebuilds FoundGames through ReadSearchResult,
 * which bounds and cleans what another machine sent, and then tells the listeners before the
 * caller. The callback and GetFilteredResults both work on that stored list, while IsConnectString
 * tests the address a join is about to travel to.
 */
#include "Online/TalmerSessionSubsystem.h"

#include "HAL/PlatformTime.h"
#include "Interfaces/OnlineSessionInterface.h"
#include "Misc/OutsideText.h"
#include "OnlineSessionSettings.h"
#include "TalmerProjectSettings.h"
#include "TalmerSessionKeys.h"

#include <limits>

using namespace TalmerSessionKeys;

namespace
{
	// Other machines' names are shown in rows and dialogs; nothing they send may outgrow them.
	constexpr int32 MaxAdvertisedTextLength = 64;
	// As long as a beacon string can be, so a game's own values come back whole.
	constexpr int32 MaxCustomSettingLength = 1024;
	constexpr int32 MaxSearchResults = 500;

	// An optional sign, digits and at most one "."; the whole part, held to the range of int32 so
	// a hostile "99999999999" cannot wrap into a small or negative index.
	bool ParseAdvertisedInt(const FString& Text, int32& OutValue)
	{
		if (Text.IsEmpty() || !Text.IsNumeric())
		{
			return false;
		}
		int32 Index = 0;
		bool bNegative = false;
		if (Text[0] == TEXT('+') || Text[0] == TEXT('-'))
		{
			bNegative = Text[0] == TEXT('-');
			++Index;
		}
		int64 Value = 0;
		for (; Index < Text.Len() && Text[Index] != TEXT('.'); ++Index)
		{
			// Capped at each digit, so the int64 cannot overflow however long the text is. The cap
			// is one above the int32 maximum because the negative range reaches one further:
			// "99999999999" stops at 2147483648 and is clamped to 2147483647 below, while the same
			// digits with a minus give exactly -2147483648.
			Value = FMath::Min<int64>(Value * 10 + (Text[Index] - TEXT('0')), int64(std::numeric_limits<int32>::max()) + 1);
		}
		Value = bNegative ? -Value : Value;
		OutValue = int32(FMath::Clamp<int64>(Value, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()));
		return true;
	}
}

bool UTalmerSessionSubsystem::FindGames()
{
	if (!IsAvailable() || bSearching)
	{
		return false;
	}
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	FTalmerSessionFilter Filter;
	Filter.Network = Project ? Project->DefaultNetwork : Filter.Network;
	SearchGames(Filter, FSearchDone());
	// SearchGames may already have finished when the service refuses at once, so the flag, and not
	// the call itself, tells whether an answer is still to come.
	return bSearching;
}

void UTalmerSessionSubsystem::SearchGames(const FTalmerSessionFilter& Filter, FSearchDone Done)
{
	TSharedPtr<IOnlineSession> Interface = GetSessionInterface();
	if (!Interface || bSearching)
	{
		const ETalmerSessionFailure Code = Interface ? ETalmerSessionFailure::Busy : ETalmerSessionFailure::NoOnlineService;
		LastFailure = Code;
		OnSessionsSearched.Broadcast(false, Code);
		if (Done)
		{
			Done(Code, TArray<FTalmerSessionResult>());
		}
		return;
	}
	// Kept for FinishSearch, which runs after this call's arguments are gone.
	LastFilter = Filter;
	PendingSearchDone = MoveTemp(Done);
	SearchObject = MakeShared<FOnlineSessionSearch>();
	SearchObject->bIsLanQuery = IsLANOnly() || Filter.Network == ETalmerNetworkFilter::LAN;
	// A request for 0 or fewer results still asks for one, and 2000 is cut to 500.
	SearchObject->MaxSearchResults = FMath::Clamp(Filter.MaxResults, 1, MaxSearchResults);
	SearchObject->PingBucketSize = 50;
	if (!SearchObject->bIsLanQuery)
	{
		SearchObject->QuerySettings.Set(KeyPresenceSearch, true, EOnlineComparisonOp::Equals);
	}
	bSearching = true;
	SearchStartTime = FPlatformTime::Seconds();

	// The handler of the previous search is taken off the interface it was bound to, which need
	// not be the current one; otherwise handlers would pile up with each search.
	if (TSharedPtr<IOnlineSession> Old = BoundInterface.Pin())
	{
		Old->ClearOnFindSessionsCompleteDelegate_Handle(FindCompleteHandle);
	}
	BoundInterface = Interface;
	TWeakObjectPtr<UTalmerSessionSubsystem> Weak(this);
	TWeakPtr<FOnlineSessionSearch> Asked = SearchObject;
	FindCompleteHandle = Interface->AddOnFindSessionsCompleteDelegate_Handle(IOnlineSession::FOnFindSessionsCompleteDelegate::CreateLambda(
		[Weak, Asked](bool bSuccess)
		{
			TSharedPtr<FOnlineSessionSearch> Search = Asked.Pin();
			// An answer while our search is still open belongs to an older search of the service.
			if (Weak.IsValid() && Search && Search == Weak->SearchObject && Search->SearchState != EOnlineAsyncTaskState::InProgress)
			{
				Weak->FinishSearch(bSuccess);
			}
		}));
	// The service may run the delegate inside this call. If that already finished the search,
	// bSearching is false and the failure must not be reported a second time.
	if (!Interface->FindSessions(0, SearchObject.ToSharedRef()) && bSearching)
	{
		FinishSearch(false);
	}
}

void UTalmerSessionSubsystem::FinishSearch(bool bSuccess)
{
	if (!bSearching)
	{
		return;
	}
	// Cleared before anything is broadcast, so a listener can start the next search from its
	// handler.
	bSearching = false;
	FoundGames.Empty();
	FoundGameInfos.Empty();
	if (SearchObject)
	{
		for (const FOnlineSessionSearchResult& Each : SearchObject->SearchResults)
		{
			if (Each.IsValid())
			{
				FoundGames.Add(ReadSearchResult(Each));
			}
		}
	}
	// Info.Index is the position in FoundGames, which JoinGame takes to pick the game. Both lists
	// are therefore filled in the same order, and FoundGames must not be sorted in place.
	for (int32 Index = 0; Index < FoundGames.Num(); ++Index)
	{
		FTalmerSessionInfo Info;
		Info.Index = Index;
		Info.ServerName = FText::FromString(FoundGames[Index].ServerName);
		Info.Players = FoundGames[Index].Players;
		Info.MaxPlayers = FoundGames[Index].MaxPlayers;
		Info.PingMs = FoundGames[Index].PingMs;
		FoundGameInfos.Add(Info);
	}
	ETalmerSessionFailure Code = ETalmerSessionFailure::None;
	if (!bSuccess)
	{
		// The service reports only failure; the time since SearchStartTime decides whether it is
		// called a time-out.
		Code = FPlatformTime::Seconds() - SearchStartTime >= RequestTimeoutSeconds ? ETalmerSessionFailure::Timeout : ETalmerSessionFailure::SearchFailed;
	}
	LastFailure = Code;
	// Callback and filter are taken out of the members before the broadcasts, because a listener
	// that starts a new search overwrites both. The weak pointer covers a listener that brings
	// this subsystem to its end, after which FoundGames could not be read.
	FSearchDone Done = MoveTemp(PendingSearchDone);
	PendingSearchDone = nullptr;
	const FTalmerSessionFilter Filter = LastFilter;
	TWeakObjectPtr<UTalmerSessionSubsystem> Weak(this);
	OnSessionsSearched.Broadcast(bSuccess, Code);
	OnGamesFound.Broadcast(bSuccess);
	if (Done && Weak.IsValid())
	{
		Done(Code, TalmerSessions::FilterAndSort(FoundGames, Filter));
	}
}

void UTalmerSessionSubsystem::CancelSearch()
{
	if (!bSearching)
	{
		return;
	}
	// Unbound before the cancel, so an answer the service gives while cancelling cannot reach
	// FinishSearch. FoundGames keeps the list of the last finished search.
	if (TSharedPtr<IOnlineSession> Interface = BoundInterface.Pin())
	{
		Interface->ClearOnFindSessionsCompleteDelegate_Handle(FindCompleteHandle);
		Interface->CancelFindSessions();
	}
	bSearching = false;
	LastFailure = ETalmerSessionFailure::Cancelled;
	FSearchDone Done = MoveTemp(PendingSearchDone);
	PendingSearchDone = nullptr;
	OnSessionsSearched.Broadcast(false, ETalmerSessionFailure::Cancelled);
	if (Done)
	{
		Done(ETalmerSessionFailure::Cancelled, TArray<FTalmerSessionResult>());
	}
}

TArray<FTalmerSessionResult> UTalmerSessionSubsystem::GetFilteredResults(const FTalmerSessionFilter& Filter) const
{
	return TalmerSessions::FilterAndSort(FoundGames, Filter);
}

FTalmerSessionResult UTalmerSessionSubsystem::ReadSearchResult(const FOnlineSessionSearchResult& Engine)
{
	FTalmerSessionResult Result;
	// The engine's own result travels along because JoinFoundGame hands it back to the service.
	Result.OnlineResult = MakeShared<FOnlineSessionSearchResult>(Engine);
	const FOnlineSessionSettings& Settings = Engine.Session.SessionSettings;
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();

	Result.BuildKey = ReadSetting(Settings, KeyBuild).Left(MaxAdvertisedTextLength);
	// A host that advertises no build key counts as incompatible; JoinFoundGame refuses such a
	// game.
	Result.bCompatible = !Result.BuildKey.IsEmpty() && Result.BuildKey.Equals(GetBuildKey(), ESearchCase::IgnoreCase);
	// Names and texts a host advertises are shown in rows of the browser: they are cleaned as
	// any other player's text is.
	Result.OwnerName = OutsideText::Clean(ReadSetting(Settings, KeyOwner), MaxPlayerNameLength);
	if (Result.OwnerName.IsEmpty())
	{
		Result.OwnerName = OutsideText::Clean(Engine.Session.OwningUserName, MaxPlayerNameLength);
	}
	Result.ServerName = OutsideText::Clean(ReadSetting(Settings, KeyName), MaxServerNameLength);
	if (Result.ServerName.IsEmpty())
	{
		Result.ServerName = Result.OwnerName;
	}

	if (!ParseAdvertisedInt(ReadSetting(Settings, KeyMap), Result.MapIndex))
	{
		Result.MapIndex = -1;
	}
	if (!ParseAdvertisedInt(ReadSetting(Settings, KeyMode), Result.ModeIndex))
	{
		Result.ModeIndex = -1;
	}
	const int32 NumMaps = Project ? Project->Maps.Num() : 0;
	const int32 NumModes = Project ? Project->Modes.Num() : 0;
	// An index means something only when both sides share the same map list, so an incompatible
	// host's map is shown by the name it sent. With an empty list the Max still lets index 0
	// through to the project's own name. Modes follow the same rule.
	if (Result.bCompatible && Project && Result.MapIndex >= 0 && Result.MapIndex < FMath::Max(NumMaps, 1))
	{
		Result.MapName = Project->GetMapDisplayName(Result.MapIndex);
	}
	else
	{
		Result.MapName = FText::FromString(OutsideText::Clean(ReadSetting(Settings, KeyMapName), MaxAdvertisedTextLength));
	}
	if (Result.bCompatible && Project && Result.ModeIndex >= 0 && Result.ModeIndex < FMath::Max(NumModes, 1))
	{
		Result.ModeName = Project->GetModeDisplayName(Result.ModeIndex);
	}
	else
	{
		Result.ModeName = FText::FromString(OutsideText::Clean(ReadSetting(Settings, KeyGameMode), MaxAdvertisedTextLength));
	}

	// Connection counts come off the wire as well: no sum may wrap, no count leave 0..64.
	const int64 Public = FMath::Clamp<int64>(Settings.NumPublicConnections, 0, MaxConnections);
	const int64 Private = FMath::Clamp<int64>(Settings.NumPrivateConnections, 0, MaxConnections);
	Result.MaxPlayers = int32(FMath::Min<int64>(Public + Private, MaxConnections));
	int32 Players = 0;
	if (!ParseAdvertisedInt(ReadSetting(Settings, KeyPlayers), Players))
	{
		// Without an advertised count the players are the places no longer open: 8 places with 5
		// open give 3. If more are open than exist, the result is 0, not a negative count.
		const int64 Open = FMath::Clamp<int64>(Engine.Session.NumOpenPublicConnections, 0, MaxConnections) + FMath::Clamp<int64>(Engine.Session.NumOpenPrivateConnections, 0, MaxConnections);
		Players = int32(FMath::Max<int64>(Result.MaxPlayers - Open, 0));
	}
	Result.Players = FMath::Clamp(Players, 0, Result.MaxPlayers);
	Result.PingMs = FMath::Clamp(Engine.PingInMs, 0, 9999);

	Result.PasswordHash = ReadSetting(Settings, KeyPasswordHash).Left(MaxAdvertisedTextLength);
	Result.PasswordSalt = ReadSetting(Settings, KeyPasswordSalt).Left(MaxAdvertisedTextLength);
	// HashPassword gives an empty hash for an empty password, so a hash that is present marks a
	// locked game.
	Result.bPasswordProtected = !Result.PasswordHash.IsEmpty();
	Result.bLAN = Settings.bIsLANMatch;
	Result.bDedicated = Settings.bIsDedicated || ReadSetting(Settings, KeyDedicated).Equals(TEXT("1"), ESearchCase::IgnoreCase);
	// Only the match state counts as being in a match; a missing or unknown state reads as lobby.
	Result.bInLobby = !ReadSetting(Settings, KeyState).Equals(StateMatch, ESearchCase::IgnoreCase);
	for (const TPair<FName, FOnlineSessionSetting>& Each : Settings.Settings)
	{
		const FString Key = Each.Key.ToString();
		// The plugin's own keys were read above or are internal; what remains are the game's own
		// values.
		if (Key.StartsWith(TEXT("TLR_"), ESearchCase::IgnoreCase) || Each.Key == KeyMapName || Each.Key == KeyGameMode)
		{
			continue;
		}
		Result.CustomSettings.Add(Each.Key, OutsideText::Clean(Each.Value.Data.ToString(), MaxCustomSettingLength));
	}
	return Result;
}

bool UTalmerSessionSubsystem::IsConnectString(const FString& Address)
{
	int32 Colon = INDEX_NONE;
	if (!Address.FindLastChar(TEXT(':'), Colon))
	{
		return false;
	}
	const FString Host = Address.Left(Colon);
	const FString Port = Address.Mid(Colon + 1);
	// Five digits at most keep PortValue at 99999 or below, so the sum cannot overflow before the
	// range check.
	if (Port.IsEmpty() || Port.Len() > 5)
	{
		return false;
	}
	int32 PortValue = 0;
	for (int32 Index = 0; Index < Port.Len(); ++Index)
	{
		const TCHAR C = Port[Index];
		if (C < TEXT('0') || C > TEXT('9'))
		{
			return false;
		}
		PortValue = PortValue * 10 + (C - TEXT('0'));
	}
	if (PortValue < 1 || PortValue > 65535)
	{
		return false;
	}
	TArray<FString> Parts;
	// Empty pieces are kept, so "1..2.3" yields an empty part that is refused below, and
	// "1.2.3.4." yields five parts.
	Host.ParseIntoArray(Parts, TEXT("."), false);
	if (Parts.Num() != 4)
	{
		return false;
	}
	for (const FString& Part : Parts)
	{
		if (Part.IsEmpty() || Part.Len() > 3)
		{
			return false;
		}
		int32 Value = 0;
		for (int32 Index = 0; Index < Part.Len(); ++Index)
		{
			const TCHAR C = Part[Index];
			if (C < TEXT('0') || C > TEXT('9'))
			{
				return false;
			}
			Value = Value * 10 + (C - TEXT('0'));
		}
		if (Value > 255)
		{
			return false;
		}
	}
	return true;
}
