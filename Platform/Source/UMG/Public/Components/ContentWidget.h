#pragma once

#include "Components/PanelWidget.h"
#include "CoreMinimal.h"
#include "ContentWidget.generated.h"

// A panel of at most one child (borders, size boxes, scale boxes, ...).
UCLASS(Abstract)
class UMG_API UContentWidget : public UPanelWidget
{
	GENERATED_BODY()

public:
	UContentWidget();

	UWidget* GetContent() const;
	// Replaces the child (null clears it); returns the new child's slot.
	UPanelSlot* SetContent(UWidget* Content);
	UPanelSlot* GetContentSlot() const;
};
