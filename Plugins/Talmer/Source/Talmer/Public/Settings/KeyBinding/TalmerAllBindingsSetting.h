#pragma once

#include "CoreMinimal.h"
#include "Settings/Rows/TalmerSetting.h"

#include "TalmerAllBindingsSetting.generated.h"

// Stands in a layout for every action and axis of the project's input settings: on the screen it is
// replaced by one key-binding row per action and per direction of each axis, so a project's new
// inputs show without a layout change.
UCLASS(BlueprintType, Blueprintable, EditInlineNew, DefaultToInstanced, CollapseCategories)
class TALMER_API UTalmerSetting_AllBindings : public UTalmerSetting
{
	GENERATED_BODY()

public:
	UTalmerSetting_AllBindings();

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	bool bActionMappings;

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	bool bAxisMappings;

	// Kept for layouts that set it; enhanced-input bindings carry no keys here, so they get no rows.
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	bool bEnhancedInput;

	// Action and axis names that get no row.
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	TArray<FName> Exclude;

	// UTalmerSetting
	// All actions in mapping order, then each axis: its positive, then its negative direction.
	void ExpandChildren(TArray<UTalmerSetting*>& OutChildren, UObject* Outer) override;
};
