/*
 * Plain record of a join, stored by value in the local-players subsystem's Slots array.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "TalmerLocalSlot.generated.h"

// One joined local player.
USTRUCT(BlueprintType)
struct FTalmerLocalSlot
{
	GENERATED_BODY()

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
	int32 ControllerId = 0;

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
	int32 ColorIndex = 0;

	// Starts false; local play waits until every joined player is ready.
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
	bool bReady = false;
};
