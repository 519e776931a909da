#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Layout/ArrangedChildren.h"
#include "Templates/SharedPointer.h"

class SWidget;
class SWindow;
class FWeakWidgetPath;

// The chain of widgets from a window down to one widget, each with its geometry: what events are
// routed along (tunnelling root to leaf, bubbling leaf to root).
class FWidgetPath
{
public:
	FWidgetPath() = default;
	FWidgetPath(TSharedPtr<SWindow> InTopLevelWindow, const FArrangedChildren& InWidgets)
		: Widgets(InWidgets), TopLevelWindow(std::move(InTopLevelWindow))
	{
	}

	bool IsValid() const { return Widgets.Num() > 0; }
	const FArrangedWidget& GetLastWidgetGeometry() const { return Widgets.Last(); }
	TSharedRef<SWidget> GetLastWidget() const { return Widgets.Last().Widget; }
	TSharedPtr<SWindow> GetWindow() const { return TopLevelWindow; }
	bool ContainsWidget(const SWidget* Widget) const;
	// Index of the widget in the path, INDEX_NONE when it is not on it.
	int32 FindWidget(const SWidget* Widget) const;
	// The path from the root down to (and including) the widget at Index.
	FWidgetPath GetPathDownTo(int32 Index) const;
	FWeakWidgetPath ToWeak() const;

	FArrangedChildren Widgets{EVisibility::All};
	TSharedPtr<SWindow> TopLevelWindow;
};

// A widget path that does not keep its widgets alive; what the application remembers between
// events (focus, hover, mouse capture).
class FWeakWidgetPath
{
public:
	FWeakWidgetPath() = default;

	bool IsValid() const { return Widgets.Num() > 0; }
	TWeakPtr<SWidget> GetLastWidget() const { return Widgets.Num() > 0 ? Widgets.Last() : TWeakPtr<SWidget>(); }
	bool ContainsWidget(const SWidget* Widget) const;
	void Reset() { Widgets.Reset(); }

	TArray<TWeakPtr<SWidget>> Widgets;
};
