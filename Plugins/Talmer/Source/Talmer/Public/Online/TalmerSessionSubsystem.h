#pragma once

#include "CoreMinimal.h"
#include "Online/TalmerSessionTypes.h"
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

	// The message a player is shown for an outcome: empty for success, the generic connection
	// failure for a value this build does not know (a newer peer or a corrupt script value).
	UFUNCTION(BlueprintPure)
	static FText GetFailureText(ETalmerSessionFailure Reason);

	// The name others see: the command line's TalmerPlayerName=, else the stored profile name,
	// else the first local player's nickname, else the computer's name.
	UFUNCTION(BlueprintPure)
	FString GetPlayerName() const;
};
