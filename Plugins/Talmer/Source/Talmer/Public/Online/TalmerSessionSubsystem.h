#pragma once

#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"

#include "TalmerSessionSubsystem.generated.h"

// Hosting, finding and joining games for the game instance.
UCLASS()
class TALMER_API UTalmerSessionSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	// The session subsystem of the context's world's game instance; null outside a game.
	static UTalmerSessionSubsystem* Get(const UObject* WorldContext);

	// The name others see: the command line's TalmerPlayerName=, else the stored profile name,
	// else the first local player's nickname, else the computer's name.
	UFUNCTION(BlueprintPure)
	FString GetPlayerName() const;
};
