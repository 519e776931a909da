#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerScoreboard.generated.h"

// The scores of the match in play, shown over the game (never on the screen stack).
UCLASS()
class TALMER_API UTalmerScoreboard : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	UTalmerScoreboard();
};
