// Word of a widget's children changing (a child attached, detached or given an owner), for
// whoever keeps something worked out from a tree's shape between walks of it: one listener, told
// of the widget whose children changed, to walk up from.

#pragma once

class SWidget;

namespace SlateChildrenChanges
{
	using FListener = void (*)(const SWidget& Owner);

	// Replaces the listener; none (the default) makes a change cost nothing more.
	void SetListener(FListener InListener);

	// Called by the children containers themselves.
	void Notify(const SWidget* Owner);
}
