#pragma once

#include "CoreMinimal.h"
#include "Internationalization/Text.h"
#include "UObject/ObjectMacros.h"

#include "TalmerSettingsCategory.generated.h"

class UTalmerSetting;

// One tab of the settings screen and its rows, in order. The rows are templates owned by the
// layout; the screen works on copies and never changes them.
USTRUCT(BlueprintType)
struct FTalmerSettingsCategory
{
	GENERATED_BODY()

	// The screen can select a tab by it.
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	FName Id;

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	FText DisplayName;

	// Left out while the pause menu is open, i.e. in a running game.
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	bool bMainMenuOnly = false;

	// Changes on this tab take effect without the screen's Apply.
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	bool bApplyInstantly = false;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Instanced)
	TArray<UTalmerSetting*> Settings;
};
