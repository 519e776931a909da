/*
 * Finds the UWidget behind a Slate widget through the metadata attached to it, either on that
 * widget alone or on the nearest ancestor that yields one.
 */
#include "Slate/UMGWidgetMetaData.h"

#include "Components/Widget.h"
#include "Widgets/SWidget.h"

UWidget* FUMGWidgetMetaData::FindWidget(const SWidget* SlateWidget)
{
	if (!SlateWidget)
	{
		return nullptr;
	}
	const TSharedPtr<FUMGWidgetMetaData> MetaData = SlateWidget->GetMetaData<FUMGWidgetMetaData>();
	return MetaData.IsValid() ? MetaData->Widget.Get() : nullptr;
}

UWidget* FUMGWidgetMetaData::FindWidgetOrAncestor(const SWidget* SlateWidget)
{
	for (const SWidget* Current = SlateWidget; Current; Current = Current->GetParentWidgetPtr())
	{
		// Metadata that yields no UWidget is passed over like missing metadata.
		if (UWidget* Found = FindWidget(Current))
		{
			return Found;
		}
	}
	return nullptr;
}
