/*
 * Searches a chain of widgets by address, cuts it short, and turns it into weak references that do
 * not keep its widgets alive.
 */
#include "Layout/WidgetPath.h"

#include "Widgets/SWidget.h"

bool FWidgetPath::ContainsWidget(const SWidget* Widget) const
{
	return FindWidget(Widget) != INDEX_NONE;
}

int32 FWidgetPath::FindWidget(const SWidget* Widget) const
{
	for (int32 Index = 0; Index < Widgets.Num(); ++Index)
	{
		if (&Widgets[Index].Widget.Get() == Widget)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

FWidgetPath FWidgetPath::GetPathDownTo(int32 Index) const
{
	FWidgetPath Result;
	Result.TopLevelWindow = TopLevelWindow;
	// Index itself is included. One past the end copies the whole path, and INDEX_NONE gives a
	// path with the window but no widgets.
	for (int32 I = 0; I <= Index && I < Widgets.Num(); ++I)
	{
		Result.Widgets.AddWidget(Widgets[I]);
	}
	return Result;
}

FWeakWidgetPath FWidgetPath::ToWeak() const
{
	FWeakWidgetPath Result;
	for (const FArrangedWidget& Arranged : Widgets)
	{
		Result.Widgets.Add(TWeakPtr<SWidget>(Arranged.Widget));
	}
	return Result;
}

bool FWeakWidgetPath::ContainsWidget(const SWidget* Widget) const
{
	for (const TWeakPtr<SWidget>& Weak : Widgets)
	{
		if (Weak.HasSameObject(Widget))
		{
			return true;
		}
	}
	return false;
}
