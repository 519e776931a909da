#pragma once

#include "CoreMinimal.h"
#include "Settings/Rows/TalmerSetting.h"

#include "TalmerResetBindingsSetting.generated.h"

// An action row that puts every key binding back to the project's at once, without asking.
UCLASS(BlueprintType, Blueprintable, EditInlineNew, DefaultToInstanced, CollapseCategories)
class TALMER_API UTalmerSetting_ResetBindings : public UTalmerSetting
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
