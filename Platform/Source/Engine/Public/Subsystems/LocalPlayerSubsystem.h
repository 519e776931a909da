#pragma once

#include "CoreMinimal.h"
#include "Subsystems/Subsystem.h"
#include "Templates/Casts.h"

#include "LocalPlayerSubsystem.generated.h"

class ULocalPlayer;

// One per local player: created when the player is added to its game instance, deinitialized
// when it is removed (or the game instance shuts down).
UCLASS(Abstract)
class ENGINE_API ULocalPlayerSubsystem : public USubsystem
{
	GENERATED_BODY()

public:
	ULocalPlayer* GetLocalPlayer() const;
	template <typename T>
	T* GetLocalPlayer() const
	{
		return Cast<T>(GetLocalPlayer());
	}
	// USubsystem
	UWorld* GetWorld() const override;
};
