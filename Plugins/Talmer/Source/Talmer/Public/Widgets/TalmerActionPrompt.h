#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Types/TalmerInputDevice.h"
#include "Types/TalmerBindingTypes.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerActionPrompt.generated.h"

class UTalmerKeyIcon;
class UTextBlock;

// The key of one input binding followed by a label ("[Space] Jump"): the key the player has bound
// for the device in use now. It reads the binding again twice a second while it is drawn, so a
// rebinding or a device switch shows within half a second. A binding without a key for the device
// makes the prompt fully transparent while it keeps its place in the layout.
UCLASS()
class TALMER_API UTalmerActionPrompt : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	UTalmerActionPrompt();

	UPROPERTY(EditAnywhere)
	FTalmerBindingId Action;

	UPROPERTY(EditAnywhere)
	FText Label;

	UPROPERTY(EditAnywhere)
	float IconHeight;

	// Also redraws a binding that is shown already.
	UFUNCTION(BlueprintCallable)
	void SetAction(FTalmerBindingId InAction, FText InLabel);

	UFUNCTION(BlueprintCallable)
	void RefreshPrompt();

	UFUNCTION(BlueprintPure)
	FKey GetShownKey() const { return ShownKey; }

	// The key the binding has for the device: the gamepad slot for the gamepad, else the primary
	// keyboard and mouse slot, or the secondary one when the primary is empty. No key without
	// settings or a binding name.
	UFUNCTION(BlueprintPure)
	static FKey GetActionKey(const UObject* WorldContext, FTalmerBindingId InAction, ETalmerInputDevice Device);

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeConstruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTalmerKeyIcon> KeyIcon;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> LabelText;

private:
	FKey ReadKey() const;

	FKey ShownKey;
	float PollTime = 0.f;
};
