/*
 * Defines the replicated data of the lobby benchmark: an actor owns an array of player records,
 * and each record owns an array of named stats, so a changed stat sits two arrays deep.
 */
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"

#include "BenchNetTypes.generated.h"

USTRUCT()
struct FBenchNetStat
{
	GENERATED_BODY()

	UPROPERTY()
	FName Name;

	UPROPERTY()
	int32 Value = 0;
};

USTRUCT()
struct FBenchNetPlayer
{
	GENERATED_BODY()

	UPROPERTY()
	FString PlayerName;

	UPROPERTY()
	int32 Team = 0;

	UPROPERTY()
	bool bReady = false;

	UPROPERTY()
	float Score = 0.0f;

	UPROPERTY()
	TArray<FBenchNetStat> Stats;
};

// A lobby's worth of player records on one actor every client gets.
UCLASS()
class ABenchNetLobby : public AActor
{
	GENERATED_BODY()

public:
	ABenchNetLobby();

	UPROPERTY(ReplicatedUsing = OnRep_Players)
	TArray<FBenchNetPlayer> Players;

	// Empty, but ReplicatedUsing has to name an existing UFUNCTION.
	UFUNCTION()
	void OnRep_Players() {}

	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;
};
