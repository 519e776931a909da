#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerStartGateTestTypes.generated.h"

// A project's own notice that is no warning screen: it takes over the start from where it opens.
UCLASS()
class UTalmerGateNoticeScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerGateNoticeScreen()
	{
		bPoolable = false;
	}
};
