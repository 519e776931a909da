#pragma once

#include "CoreMinimal.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "Templates/SharedPointer.h"
#include "Types/TalmerSessionFailure.h"
#include "Types/TalmerSessionOptions.h"
#include "UObject/ObjectMacros.h"
#include "UObject/SoftObjectPtr.h"

#include "TalmerSessionTypes.generated.h"

class FOnlineSessionSearchResult;

// What the browser sorts found games by.
UENUM(BlueprintType)
enum class ETalmerSessionSort : uint8
{
	Name = 0,
	Map = 1,
	Mode = 2,
	Players = 3,
	Ping = 4,
};

// What a host chooses for a new game.
USTRUCT(BlueprintType)
struct FTalmerSessionSettings
{
	GENERATED_BODY()

	// Trimmed and cut when the game is created; a blank name becomes the player's name.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FString ServerName;

	// Into the project's Maps.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 MapIndex = 0;

	// Into the project's Modes.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 ModeIndex = 0;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 MaxPlayers = 4;

	// Empty: anyone can join.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FString Password;

	// Forced on when the online service only knows the local network.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bLAN = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bAllowJoinInProgress = true;

	// Advertised with the game; every browser reads them back.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TMap<FName, FString> CustomSettings;
};

// Which found games a list keeps, and in what order.
USTRUCT(BlueprintType)
struct FTalmerSessionFilter
{
	GENERATED_BODY()

	// Trimmed; matched without regard to case against the server, map and mode names.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FString SearchText;

	// Only games with a positive player limit count as full.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bHideFull = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bHidePrivate = false;

	// On by default: a game of another build cannot be joined.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bHideIncompatible = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bHideInProgress = false;

	// Read when a search starts; filtering a list ignores it.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerNetworkFilter Network = ETalmerNetworkFilter::LAN;

	// Negative: any map.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 MapIndex = -1;

	// Negative: any mode.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 ModeIndex = -1;

	// Below 1: no limit.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 MaxPing = 0;

	// What a search asks for, kept to 1..500 when it starts.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 MaxResults = 100;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerSessionSort SortBy = ETalmerSessionSort::Ping;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bSortDescending = false;
};

// One found game as the browser shows it. Everything in it was advertised by another machine.
USTRUCT(BlueprintType)
struct FTalmerSessionResult
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FString ServerName;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText MapName;

	// -1 when the game advertised none, or nothing that reads as a number.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 MapIndex = -1;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText ModeName;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 ModeIndex = -1;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 Players = 0;

	// Public and private connections together.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 MaxPlayers = 0;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 PingMs = 0;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bPasswordProtected = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bLAN = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bDedicated = false;

	// A game counts as gathering unless it says a match runs.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bInLobby = true;

	// Its build key is ours.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bCompatible = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FString BuildKey;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FString OwnerName;

	// Every advertised key the browser does not read itself.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TMap<FName, FString> CustomSettings;

	// What joining hands back to the online service. Shared, so a copy in a script variable or a
	// screen row can still be joined; a result made by hand has none and cannot.
	TSharedPtr<FOnlineSessionSearchResult> OnlineResult;

	// The password check the joining side makes before it connects.
	FString PasswordSalt;
	FString PasswordHash;

	bool PassesFilter(const FTalmerSessionFilter& Filter) const;
	// True for an open game; for a locked one, whether the password hashes to the advertised hash.
	bool CheckPassword(const FString& Password) const;
};

namespace TalmerSessions
{
	// Whether A goes before B: by the key, reversed when descending, then by server name
	// ascending whatever the direction, so ties never depend on the service's order.
	TALMER_API bool IsBefore(const FTalmerSessionResult& A, const FTalmerSessionResult& B, ETalmerSessionSort By, bool bDescending);
	// Stable: results equal under the order keep their places.
	TALMER_API void Sort(TArray<FTalmerSessionResult>& Sessions, ETalmerSessionSort By, bool bDescending);
	// The results that pass the filter, sorted by it.
	TALMER_API TArray<FTalmerSessionResult> FilterAndSort(const TArray<FTalmerSessionResult>& Sessions, const FTalmerSessionFilter& Filter);
}

// The short form of a found game.
USTRUCT(BlueprintType)
struct FTalmerSessionInfo
{
	GENERATED_BODY()

	// Position in the session subsystem's list of found games.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 Index = 0;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText ServerName;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 Players = 0;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 MaxPlayers = 0;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 PingMs = 0;
};
