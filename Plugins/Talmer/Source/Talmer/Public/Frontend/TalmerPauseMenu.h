#pragma once

#include "CoreMinimal.h"
#include "Frontend/TalmerEntryMenu.h"

#include "TalmerPauseMenu.generated.h"

// The pause menu. The menu subsystem recognises an open pause menu by this class.
UCLASS()
class TALMER_API UTalmerPauseMenu : public UTalmerEntryMenu
{
	GENERATED_BODY()
};
