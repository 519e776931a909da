#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerMultiplayerScreen.generated.h"

// The server browser: finds games, filters and sorts them, and joins one.
UCLASS()
class TALMER_API UTalmerMultiplayerScreen : public UTalmerScreen
{
	GENERATED_BODY()
};
