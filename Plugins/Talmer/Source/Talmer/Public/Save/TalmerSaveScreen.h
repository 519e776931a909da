#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerSaveScreen.generated.h"

// The save and load screen with its slot cards; one class for both ways.
UCLASS()
class TALMER_API UTalmerSaveScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	// Saving when true, loading when false; set before the screen is shown.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bSaveMode = false;
};
