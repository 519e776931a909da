/*
 * Passes a release on to the content widget only when children are included.
 */
#include "Components/PanelSlot.h"

#include "Components/Widget.h"

void UPanelSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	if (bReleaseChildren && Content)
	{
		Content->ReleaseSlateResources(bReleaseChildren);
	}
}
