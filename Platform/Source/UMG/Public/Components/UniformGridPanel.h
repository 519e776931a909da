#pragma once

#include "Components/PanelWidget.h"
#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "UniformGridPanel.generated.h"

class SUniformGridPanel;
class UUniformGridSlot;

// A grid of equal cells, each as large as the largest child wants; children name their cells.
UCLASS()
class UMG_API UUniformGridPanel : public UPanelWidget
{
	GENERATED_BODY()

public:
	UUniformGridSlot* AddChildToUniformGrid(UWidget* Content, int32 InRow = 0, int32 InColumn = 0);

	const FMargin& GetSlotPadding() const { return SlotPadding; }
	void SetSlotPadding(const FMargin& InSlotPadding);
	void SetMinDesiredSlotWidth(float InMinDesiredSlotWidth);
	void SetMinDesiredSlotHeight(float InMinDesiredSlotHeight);

	// UWidget
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	// Around every child, inside its cell.
	UPROPERTY(EditAnywhere)
	FMargin SlotPadding;

	UPROPERTY(EditAnywhere)
	float MinDesiredSlotWidth = 0.f;

	UPROPERTY(EditAnywhere)
	float MinDesiredSlotHeight = 0.f;

protected:
	// UWidget
	TSharedRef<SWidget> RebuildWidget() override;
	// UPanelWidget
	UClass* GetSlotClass() const override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

private:
	void RebuildSlateSlots();

	TSharedPtr<SUniformGridPanel> MyUniformGridPanel;
};
