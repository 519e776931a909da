#pragma once

#include "CoreMinimal.h"
#include "Subsystems/Subsystem.h"

#include "GameInstanceSubsystem.generated.h"

class UGameInstance;

// One per game instance: created after the game instance's Init begins, deinitialized in its
// Shutdown.
UCLASS(Abstract)
class ENGINE_API UGameInstanceSubsystem : public USubsystem
{
	GENERATED_BODY()

public:
	UGameInstance* GetGameInstance() const;
	// USubsystem
	UWorld* GetWorld() const override;
};
