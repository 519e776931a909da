#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Visual.generated.h"

// The base of widgets and slots: whatever may hold Slate resources that must be let go of when
// the widget leaves the screen.
UCLASS(Abstract)
class UMG_API UVisual : public UObject
{
	GENERATED_BODY()

public:
	// Drops the Slate widgets this object built; with bReleaseChildren, those of its children too.
	virtual void ReleaseSlateResources(bool bReleaseChildren) {}

	// UObject
	void BeginDestroy() override;
};
