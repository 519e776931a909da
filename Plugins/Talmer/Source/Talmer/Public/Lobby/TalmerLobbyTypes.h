#pragma once

#include "CoreMinimal.h"
#include "GameFramework/PlayerState.h"
#include "Types/TalmerChatKind.h"
#include "Types/TalmerMatchSettings.h"
#include "UObject/ObjectMacros.h"
#include "UObject/ObjectPtr.h"

#include "TalmerLobbyTypes.generated.h"

// One named statistic of a player (Score, Kills...); never stored under the empty name.
USTRUCT(BlueprintType)
struct FTalmerStat
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadOnly)
	FName Name;

	UPROPERTY(BlueprintReadOnly)
	int32 Value = 0;
};

// One player of the lobby, as every machine sees it.
USTRUCT(BlueprintType)
struct FTalmerLobbyPlayer
{
	GENERATED_BODY()

	// How the server matches the entry to its player; null in the copies carried to the match.
	UPROPERTY(BlueprintReadOnly)
	TObjectPtr<APlayerState> PlayerState = nullptr;

	UPROPERTY(BlueprintReadOnly)
	FString PlayerName;

	// Zero-based; 0 whenever the match has fewer than two teams.
	UPROPERTY(BlueprintReadOnly)
	int32 Team = 0;

	UPROPERTY(BlueprintReadOnly)
	bool bReady = false;

	// Leads the lobby: may start, cancel, kick and edit the match. One entry at most.
	UPROPERTY(BlueprintReadOnly)
	bool bHost = false;

	// Profile icon, 0 to 63.
	UPROPERTY(BlueprintReadOnly)
	int32 Icon = 0;

	// In the order in which each was first set.
	UPROPERTY(BlueprintReadOnly)
	TArray<FTalmerStat> Stats;

	// The identity that survives a level change: the net id's text when the id is valid, else
	// the player's name when the entry was made.
	UPROPERTY()
	FString Key;
};

// One line of the lobby chat.
USTRUCT(BlueprintType)
struct FTalmerChatMessage
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadOnly)
	ETalmerChatKind Kind = ETalmerChatKind::Player;

	// The writer, or the player the line is about; empty for a notice.
	UPROPERTY(BlueprintReadOnly)
	FString Sender;

	// The cleaned line, a notice, or a new team's index in decimal digits.
	UPROPERTY(BlueprintReadOnly)
	FString Text;

	UPROPERTY(BlueprintReadOnly)
	int32 Team = 0;

	// 1 for a lobby actor's first message, then growing: the list is always in id order.
	UPROPERTY(BlueprintReadOnly)
	int32 Id = 0;
};

// A lobby's result kept across the travel to the match level, by player Key.
struct FTalmerLobbyCarry
{
	TMap<FString, FTalmerLobbyPlayer> Players;
	FTalmerMatchSettings Match;
	bool bHasCarried = false;
};
