#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Info.h"
#include "Math/Color.h"
#include "Templates/SubclassOf.h"

#include "WorldSettings.generated.h"

class AGameModeBase;
class APlayerState;

// Per-map settings: the map's game mode override, time dilation, who paused the game (a world is
// paused exactly while it has a pauser), and the look of the space around what the level places:
// the sky seen where nothing is drawn and the fog that fades things with distance. The defaults (a
// black sky, no fog) leave a level without meshes as black as before it had any.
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

	// The sky straight up and at the horizon (linear colours); in between it is blended by the
	// height of the view ray, below the horizon it stays the horizon's. It also lights the sides
	// of things the sun does not reach.
	UPROPERTY(EditAnywhere)
	FLinearColor SkyZenithColor = FLinearColor(0.f, 0.f, 0.f, 1.f);
	UPROPERTY(EditAnywhere)
	FLinearColor SkyHorizonColor = FLinearColor(0.f, 0.f, 0.f, 1.f);

	// Distance fog: beyond FogStartDistance a surface keeps e^(-FogDensity * metres) of its colour
	// and takes the rest from FogInscatteringColor, up to FogMaxOpacity. 0 density is no fog.
	UPROPERTY(EditAnywhere)
	float FogDensity = 0.f;
	UPROPERTY(EditAnywhere)
	float FogStartDistance = 0.f;
	UPROPERTY(EditAnywhere)
	float FogMaxOpacity = 1.f;
	UPROPERTY(EditAnywhere)
	FLinearColor FogInscatteringColor = FLinearColor(0.f, 0.f, 0.f, 1.f);

private:
	UPROPERTY(Transient)
	TObjectPtr<APlayerState> PauserPlayerState;
	bool bPausedWithoutPauser = false;
};
