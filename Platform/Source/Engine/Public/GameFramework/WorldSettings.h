#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Info.h"
#include "Templates/SubclassOf.h"

#include "WorldSettings.generated.h"

class AGameModeBase;
class APlayerState;

// Per-map settings: the map's game mode override, time dilation and who paused the game. A world
// is paused exactly while it has a pauser.
UCLASS(config = Game, notplaceable)
class ENGINE_API AWorldSettings : public AInfo
{
	GENERATED_BODY()

public:
	AWorldSettings();

	APlayerState* GetPauserPlayerState() const { return PauserPlayerState; }
	void SetPauserPlayerState(APlayerState* NewPauser);
	// Pausing without a player (a pause requested by code that has no controller at hand).
	bool IsPausedWithoutPauser() const { return bPausedWithoutPauser; }
	void SetPausedWithoutPauser(bool bPaused) { bPausedWithoutPauser = bPaused; }

	float GetEffectiveTimeDilation() const { return TimeDilation; }

	// The game mode this map asks for when the travel URL does not name one.
	UPROPERTY(EditAnywhere)
	TSubclassOf<AGameModeBase> DefaultGameMode;

	UPROPERTY(EditAnywhere)
	float TimeDilation = 1.f;

	UPROPERTY(EditAnywhere)
	float KillZ = -1048575.f;

private:
	UPROPERTY(Transient)
	TObjectPtr<APlayerState> PauserPlayerState;
	bool bPausedWithoutPauser = false;
};
