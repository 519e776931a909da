#pragma once

#include "CoreMinimal.h"
#include "Frontend/TalmerEntryMenu.h"

#include "TalmerMainMenu.generated.h"

// The main menu screen.
UCLASS()
class TALMER_API UTalmerMainMenu : public UTalmerEntryMenu
{
	GENERATED_BODY()
};
