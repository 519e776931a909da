#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "MediaSource.generated.h"

// Where a media player reads its media from.
UCLASS(Abstract, BlueprintType)
class MEDIAASSETS_API UMediaSource : public UObject
{
	GENERATED_BODY()

public:
	// The address a player opens; empty when the source names nothing.
	virtual FString GetUrl() const { return FString(); }
	// Whether a player can open it now.
	virtual bool Validate() const { return false; }
};
