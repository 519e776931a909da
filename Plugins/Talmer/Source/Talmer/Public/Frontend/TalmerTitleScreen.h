#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerTitleScreen.generated.h"

// The title screen ("press any key"); any key or button continues to the main menu.
UCLASS()
class TALMER_API UTalmerTitleScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerTitleScreen();

	// UTalmerScreen
	void OnContinue() override;
};
