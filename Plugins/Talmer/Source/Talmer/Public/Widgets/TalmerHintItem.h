#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "InputCoreTypes.h"
#include "Types/TalmerInputDevice.h"
#include "Types/TalmerMenuAction.h"
#include "Widgets/TalmerHint.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerHintItem.generated.h"

class UHorizontalBox;
class UTextBlock;

DECLARE_DELEGATE_OneParam(FTalmerHintActionEvent, ETalmerMenuAction);

// One hint of a hint bar: the key icons of its action on the device in use, then its label. A
// left click on it stands for its action (except for the navigation hint, which only informs).
UCLASS()
class TALMER_API UTalmerHintItem : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	// Shows the hint for Device: a hint with its own mouse keys is hidden on the gamepad.
	void Setup(const FTalmerHint& Hint, ETalmerInputDevice Device);

	// Raised with the item's action on a left click.
	FTalmerHintActionEvent OnHintClicked;

	ETalmerMenuAction GetAction() const { return Action; }

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	FReply NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UHorizontalBox> Icons;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> LabelText;

private:
	void SetLabelColor(bool bHovered);

	ETalmerMenuAction Action = ETalmerMenuAction::Accept;
	FText Label;
	TArray<FKey> MouseKeys;
	bool bHorizontal = false;
};
