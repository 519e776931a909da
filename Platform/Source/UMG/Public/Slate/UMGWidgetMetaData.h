#pragma once

#include "CoreMinimal.h"
#include "Types/SlateMetaData.h"
#include "UObject/WeakObjectPtr.h"

class UWidget;
class SWidget;

// Attached to every Slate widget a UMG widget builds, so that what Slate finds (the widget under
// the pointer, the focused widget) can be traced back to the UMG widget.
class UMG_API FUMGWidgetMetaData : public ISlateMetaData
{
	SLATE_METADATA_TYPE(FUMGWidgetMetaData, ISlateMetaData)

public:
	explicit FUMGWidgetMetaData(UWidget* InWidget)
		: Widget(InWidget)
	{
	}

	TWeakObjectPtr<UWidget> Widget;

	// The UMG widget that built this Slate widget, null for plain Slate widgets.
	static UWidget* FindWidget(const SWidget* SlateWidget);
	// The nearest UMG widget at or above this Slate widget.
	static UWidget* FindWidgetOrAncestor(const SWidget* SlateWidget);
};
