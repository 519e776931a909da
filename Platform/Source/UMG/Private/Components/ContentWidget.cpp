/*
 * Limits a panel to one child, kept in slot 0: new content replaces the old, and null content just
 * empties the panel.
 */
#include "Components/ContentWidget.h"

UContentWidget::UContentWidget()
{
	bCanHaveMultipleChildren = false;
}

UWidget* UContentWidget::GetContent() const
{
	return GetChildAt(0);
}

UPanelSlot* UContentWidget::GetContentSlot() const
{
	return Slots.Num() > 0 ? Slots[0].Get() : nullptr;
}

UPanelSlot* UContentWidget::SetContent(UWidget* Content)
{
	ClearChildren();
	return Content ? AddChild(Content) : nullptr;
}
