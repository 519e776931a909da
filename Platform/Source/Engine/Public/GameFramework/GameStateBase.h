#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Info.h"
#include "Templates/SubclassOf.h"

#include "GameStateBase.generated.h"

class AGameModeBase;
class APlayerState;

// The state of the game everybody may know: the players (PlayerArray, in join order), the game
// mode's class and the server's clock.
UCLASS(notplaceable)
class ENGINE_API AGameStateBase : public AInfo
{
	GENERATED_BODY()

public:
	AGameStateBase();

	virtual void AddPlayerState(APlayerState* PlayerState);
	virtual void RemovePlayerState(APlayerState* PlayerState);
	// Game time of the server's world: on one machine, the world's time.
	virtual double GetServerWorldTimeSeconds() const;
	virtual void HandleBeginPlay();
	bool HasBegunPlay() const;
	bool HasMatchStarted() const { return HasBegunPlay(); }
	const AGameModeBase* GetDefaultGameMode() const;
	APlayerState* GetPlayerStateFromUniqueNetId(const FString& UniqueId) const;

	// AActor
	void PostInitializeComponents() override;

	UPROPERTY(Transient)
	TArray<TObjectPtr<APlayerState>> PlayerArray;

	UPROPERTY(Transient)
	TSubclassOf<AGameModeBase> GameModeClass;

	UPROPERTY(Transient)
	TObjectPtr<AGameModeBase> AuthorityGameMode;

	// On a client: how far the server's clock is ahead of this world's, from its last notice.
	double ServerWorldTimeSecondsDelta = 0.0;

private:
	bool bReplicatedHasBegunPlay = false;
};
