#pragma once

#include "Blueprint/WidgetTree.h"
#include "Components/PanelWidget.h"
#include "CoreMinimal.h"

namespace TalmerLobbyUI
{
	// Empties Panel for a rebuild that names its new widgets as the old ones were named. The old
	// widgets stay in the tree's outer until the next collection, so they give up their names
	// first: otherwise the new ones would get suffixed names and nothing could find them by name.
	inline void ClearForRebuild(UPanelWidget* Panel)
	{
		if (!Panel)
		{
			return;
		}
		auto GiveUpName = [](UWidget* Widget)
		{
			if (Widget)
			{
				Widget->Rename(TEXT("None"));
			}
		};
		UWidgetTree::ForWidgetAndChildren(Panel, GiveUpName);
		Panel->ClearChildren();
	}
}
