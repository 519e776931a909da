#pragma once

#include "CoreMinimal.h"
#include "Frontend/TalmerMenuEntry.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerEntryMenu.generated.h"

// The base of the main and pause menus: a screen of menu entries.
UCLASS(Abstract)
class TALMER_API UTalmerEntryMenu : public UTalmerScreen
{
	GENERATED_BODY()

public:
	// The entry's own label when it has one, else the built-in text of its action; actions with
	// no text of their own (open level, open screen, run event) show the entry's id.
	static FText GetEntryLabel(const FTalmerMenuEntry& Entry);
};
