/*
 * Records the menu's entry and event hooks in static members, which all instances share and which
 * keep their values from one menu to the next.
 */
#include "HarnessScreens.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Overlay.h"

int32 UHarnessMainMenu::EntriesAboutToRun = 0;
int32 UHarnessMainMenu::EntriesRun = 0;
FName UHarnessMainMenu::LastMenuEvent;
bool UHarnessMainMenu::bVetoEntries = false;

bool UHarnessMainMenu::OnBeforeEntry_Implementation(const FTalmerMenuEntry& Entry)
{
	// Counted before the veto is applied, so a refused entry still raises this number.
	++EntriesAboutToRun;
	return !bVetoEntries;
}

void UHarnessMainMenu::OnAfterEntry_Implementation(const FTalmerMenuEntry& Entry)
{
	++EntriesRun;
}

void UHarnessMainMenu::OnMenuEvent_Implementation(FName EventName)
{
	LastMenuEvent = EventName;
}

void UHarnessCustomScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	if (Tree)
	{
		Tree->RootWidget = Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("RootOverlay"));
	}
}
