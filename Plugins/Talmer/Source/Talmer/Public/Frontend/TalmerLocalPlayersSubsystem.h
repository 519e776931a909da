#pragma once

#include "CoreMinimal.h"
#include "Frontend/TalmerLocalSlot.h"
#include "Subsystems/GameInstanceSubsystem.h"

#include "TalmerLocalPlayersSubsystem.generated.h"

// The local players who joined on this game instance.
UCLASS()
class TALMER_API UTalmerLocalPlayersSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	// The subsystem of the context's world's game instance; null outside a game.
	static UTalmerLocalPlayersSubsystem* Get(const UObject* WorldContext);

	UPROPERTY(Transient, BlueprintReadOnly)
	TArray<FTalmerLocalSlot> Slots;
};
