#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerLobbyScreen.generated.h"

// The lobby of a match being set up; at most one is open per player.
UCLASS()
class TALMER_API UTalmerLobbyScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerLobbyScreen();
};
