#pragma once

#include "CoreMinimal.h"
#include "Settings/Rows/TalmerSetting.h"
#include "Types/TalmerBindingTypes.h"

#include "TalmerKeyBindingSetting.generated.h"

// One rebindable input binding; the settings screen edits its key slots. Shown only while the
// project's input settings map its action or axis.
UCLASS(BlueprintType, Blueprintable, EditInlineNew, DefaultToInstanced, CollapseCategories)
class TALMER_API UTalmerSetting_KeyBinding : public UTalmerSetting
{
	GENERATED_BODY()

public:
	UTalmerSetting_KeyBinding();

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	FTalmerBindingId Binding;

	// Bindings only conflict with bindings of the same group.
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	FName ConflictGroup;

	// False leaves out the row's gamepad slot.
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	bool bGamepadSlot;

	// UTalmerSetting
	ETalmerSettingType GetSettingType_Implementation() const override;
	bool IsAvailable_Implementation() const override;
	// Puts every slot of this binding back to the project's keys; other bindings, and the other
	// direction of an axis, keep theirs.
	void ResetToDefault_Implementation() override;
	bool GetBinding(FTalmerBindingId& OutBinding, FName& OutConflictGroup) const override;
	FText DefaultLabel() const override;
	FText DefaultDescription() const override;
};
