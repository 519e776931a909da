#pragma once

#include "CoreMinimal.h"
#include "Settings/Rows/TalmerSetting.h"

#include "TalmerResetAllSetting.generated.h"

// An action row that resets every setting: on a settings screen through the screen's own reset,
// which asks first; elsewhere through the settings subsystem at once.
UCLASS(BlueprintType, Blueprintable, EditInlineNew, DefaultToInstanced, CollapseCategories)
class TALMER_API UTalmerSetting_ResetAll : public UTalmerSetting
{
	GENERATED_BODY()

public:
	// UTalmerSetting
	ETalmerSettingType GetSettingType_Implementation() const override;
	FText GetActionLabel_Implementation() const override;
	void Execute_Implementation() override;
	FText DefaultLabel() const override;
	FText DefaultDescription() const override;
};
