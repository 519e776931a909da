/*
 * Names the settings that describe an advertised game and gives the small helpers that write and
 * read them. Advertise and ReadSetting meet in the Settings map of FOnlineSessionSettings, where
 * values travel as strings under these keys. FindMode turns a mode index into its entry in the
 * project settings.
 */
#pragma once

#include "CoreMinimal.h"
#include "OnlineSessionSettings.h"
#include "TalmerProjectSettings.h"

// The keys a hosted game is advertised under. Other builds read them back, so they never change.
namespace TalmerSessionKeys
{
	inline const FName KeyName(TEXT("TLR_NAME"));
	inline const FName KeyBuild(TEXT("TLR_BUILD"));
	inline const FName KeyMap(TEXT("TLR_MAP"));
	inline const FName KeyMode(TEXT("TLR_MODE"));
	inline const FName KeyDedicated(TEXT("TLR_DED"));
	inline const FName KeyPasswordSalt(TEXT("TLR_PWSALT"));
	inline const FName KeyPasswordHash(TEXT("TLR_PWHASH"));
	inline const FName KeyOwner(TEXT("TLR_OWNER"));
	inline const FName KeyState(TEXT("TLR_STATE"));
	inline const FName KeyPlayers(TEXT("TLR_PLAYERS"));
	inline const FName KeyMapName(TEXT("MAPNAME"));
	inline const FName KeyGameMode(TEXT("GAMEMODE"));
	inline const FName KeyPresenceSearch(TEXT("PRESENCESEARCH"));
	inline const TCHAR* const StateLobby = TEXT("lobby");
	inline const TCHAR* const StateMatch = TEXT("match");

	inline void Advertise(FOnlineSessionSettings& Settings, FName Key, const FString& Value)
	{
		// This advertisement type puts the value both in the service's listing and in the answer
		// to a ping.
		Settings.Set(Key, Value, EOnlineDataAdvertisementType::ViaOnlineServiceAndPing);
	}

	// A key that was not set reads as an empty string, so the two cases look the same to the
	// caller.
	inline FString ReadSetting(const FOnlineSessionSettings& Settings, FName Key)
	{
		const FOnlineSessionSetting* Setting = Settings.Settings.Find(Key);
		return Setting ? Setting->Data.ToString() : FString();
	}

	// The pointer aims into the project's own Modes array, so it must not be kept across a change
	// to that array. With two modes, 0 and 1 find an entry, while -1 and 2 give null.
	inline const FTalmerModeOption* FindMode(int32 Index)
	{
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		return Project && Project->Modes.IsValidIndex(Index) ? &Project->Modes[Index] : nullptr;
	}
}
