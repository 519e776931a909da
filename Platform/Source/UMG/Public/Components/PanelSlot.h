#pragma once

#include "Components/Visual.h"
#include "CoreMinimal.h"
#include "PanelSlot.generated.h"

class UPanelWidget;
class UWidget;

// Where a child sits in its panel: the panel, the child, and the layout properties of that
// panel type (padding, alignment, row, ...) declared by subclasses. A panel type makes its own
// slot class; the slot builds the Slate slot (usually a BuildSlot(TSharedRef<SPanelType>)
// function of the subclass, called by the panel) and pushes its properties into it in
// SynchronizeProperties.
UCLASS()
class UMG_API UPanelSlot : public UVisual
{
	GENERATED_BODY()

public:
	UPROPERTY(Transient)
	TObjectPtr<UPanelWidget> Parent;

	UPROPERTY(Transient)
	TObjectPtr<UWidget> Content;

	// Pushes the slot's properties into the Slate slot when it exists.
	virtual void SynchronizeProperties() {}

	// UVisual: also releases the content's Slate widgets when asked for the children.
	void ReleaseSlateResources(bool bReleaseChildren) override;
};
