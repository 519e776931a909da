#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "SaveGame.generated.h"

// Base of the records a game keeps in save slots. Subclasses declare what they store as
// properties; every property that is not Transient goes into the slot (see
// Serialization/SaveGameArchive.h). Only subclasses of this class are ever made from slot data.
UCLASS(Abstract, Blueprintable, BlueprintType)
class ENGINE_API USaveGame : public UObject
{
	GENERATED_BODY()
};
