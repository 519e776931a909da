#pragma once

#include "CoreMinimal.h"
#include "Settings/TalmerSettingsScreen.h"

#include "TalmerSetupScreen.generated.h"

// The first-launch setup: a settings screen whose tabs are the steps a new player walks through once.
UCLASS()
class TALMER_API UTalmerSetupScreen : public UTalmerSettingsScreen
{
	GENERATED_BODY()
};
