/*
 * Builds the URLs a host travels by and sends its world there. The first level of a session is the
 * project's lobby map or, without one, the map picked in SessionSettings, opened through the
 * loading subsystem with listen options. StartMatch turns match settings into a URL, keeps the
 * chosen map and mode in SessionSettings, updates the advertised session if there is one, and
 * travels last.
 */
#include "Online/TalmerSessionSubsystem.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Interfaces/OnlineSessionInterface.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Lobby/TalmerLobbySubsystem.h"
#include "Online/TalmerMaps.h"
#include "OnlineSessionSettings.h"
#include "TalmerProjectSettings.h"
#include "TalmerSessionKeys.h"

using namespace TalmerSessionKeys;

namespace
{
	// "?Mode=...?game=...<options>" of a valid mode, empty otherwise.
	FString GetModeOptions(int32 ModeIndex)
	{
		const FTalmerModeOption* Mode = FindMode(ModeIndex);
		if (!Mode)
		{
			return FString();
		}
		FString Options = FString::Printf(TEXT("?Mode=%s"), *Mode->Id.ToString());
		if (!Mode->GameMode.IsNull())
		{
			Options += TEXT("?game=") + Mode->GameMode.ToSoftObjectPath().ToString();
		}
		// Mode->Options is appended as it stands, so it has to bring its own leading "?".
		return Options + Mode->Options;
	}

	// Cuts the object name off a soft path: "/Game/Maps/Arena.Arena" becomes "/Game/Maps/Arena". A
	// path without a dot comes back whole.
	FString PackageOf(const TSoftObjectPtr<UWorld>& Map)
	{
		FString Path = Map.ToSoftObjectPath().ToString();
		int32 Dot = INDEX_NONE;
		if (Path.FindChar(TEXT('.'), Dot))
		{
			Path.LeftInline(Dot);
		}
		return Path;
	}
}

FString UTalmerSessionSubsystem::GetSessionLevelOptions() const
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	FString Options = TEXT("listen");
	// With a lobby map the mode is left out here, since GetMatchURL adds it when the match starts.
	// Without one this level is the match itself and needs the mode now, as in "listen?Mode=Duel".
	if (Project && Project->LobbyMap.IsNull())
	{
		Options += GetModeOptions(SessionSettings.ModeIndex);
	}
	return Options;
}

void UTalmerSessionSubsystem::TravelToSessionLevel()
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	if (!Project)
	{
		return;
	}
	const TSoftObjectPtr<UWorld> Level = !Project->LobbyMap.IsNull() ? Project->LobbyMap : Project->GetSessionMap(SessionSettings.MapIndex);
	if (Level.IsNull())
	{
		return;
	}
	// Has to come before OpenLevel, and after the checks above, so that a travel given up early
	// leaves the carried data alone.
	ClearLobbyCarry();
	UGameInstance* GameInstance = GetGameInstance();
	if (UTalmerLoadingSubsystem* Loading = GameInstance ? GameInstance->GetSubsystem<UTalmerLoadingSubsystem>() : nullptr)
	{
		Loading->OpenLevel(PackageOf(Level), GetSessionLevelOptions());
	}
}

void UTalmerSessionSubsystem::ClearLobbyCarry() const
{
	// Players and a match carried from an earlier game must never reach the one being entered.
	UGameInstance* GameInstance = GetGameInstance();
	if (UTalmerLobbySubsystem* Lobbies = GameInstance ? GameInstance->GetSubsystem<UTalmerLobbySubsystem>() : nullptr)
	{
		Lobbies->ClearCarried();
	}
}

// Returns an empty string when there are no project settings or no map for the index; StartMatch
// takes that as a refusal.
FString UTalmerSessionSubsystem::GetMatchURL(const FTalmerMatchSettings& Match) const
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const TSoftObjectPtr<UWorld> Map = Project ? Project->GetSessionMap(Match.MapIndex) : TSoftObjectPtr<UWorld>();
	if (Map.IsNull())
	{
		return FString();
	}
	const UGameInstance* GameInstance = GetGameInstance();
	const UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	FString URL = PackageOf(Map);
	if (World && World->IsNetMode(NM_ListenServer))
	{
		URL += TEXT("?listen");
	}
	URL += GetModeOptions(Match.ModeIndex);
	// Ten minutes, 25 points and two teams give "?TimeLimit=10?ScoreLimit=25?Teams=2". The numbers
	// are written as given, with no clamping here.
	return URL + FString::Printf(TEXT("?TimeLimit=%d?ScoreLimit=%d?Teams=%d"), Match.TimeLimitMinutes, Match.ScoreLimit, Match.Teams);
}

bool UTalmerSessionSubsystem::StartMatch(const FTalmerMatchSettings& Match)
{
	UGameInstance* GameInstance = GetGameInstance();
	UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	if (!World || World->IsNetMode(NM_Client))
	{
		return false;
	}
	const FString URL = GetMatchURL(Match);
	// Tested before anything is changed, so a refused start leaves SessionSettings and the
	// advertised session as they were.
	if (URL.IsEmpty())
	{
		return false;
	}
	SessionSettings.MapIndex = Match.MapIndex;
	SessionSettings.ModeIndex = Match.ModeIndex;
	TSharedPtr<IOnlineSession> Interface = GetSessionInterface();
	if (Interface && Interface->GetNamedSession(NAME_GameSession))
	{
		if (FOnlineSessionSettings* Live = Interface->GetSessionSettings(NAME_GameSession))
		{
			const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
			FOnlineSessionSettings Copy = *Live;
			Advertise(Copy, KeyState, StateMatch);
			Advertise(Copy, KeyMap, FString::FromInt(Match.MapIndex));
			Advertise(Copy, KeyMode, FString::FromInt(Match.ModeIndex));
			// Project needs no null check: GetMatchURL gives a URL only when the project settings
			// exist.
			Advertise(Copy, KeyMapName, TalmerMaps::GetAssetName(Project->GetSessionMap(Match.MapIndex).ToSoftObjectPath()));
			Interface->UpdateSession(NAME_GameSession, Copy, true);
			LastAdvertisedState = StateMatch;
		}
		Interface->StartSession(NAME_GameSession);
	}
	// Reached without a named session too, so a match can also start offline. Returning true means
	// the travel was asked for, not that it has finished.
	World->ServerTravel(URL, false, false);
	return true;
}
