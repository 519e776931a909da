#pragma once

#include "Components/PanelWidget.h"
#include "CoreMinimal.h"
#include "GridPanel.generated.h"

class SGridPanel;
class UGridSlot;

// A grid whose columns and rows take the size of their largest child, or, with a fill
// coefficient, a share of the space left.
UCLASS()
class UMG_API UGridPanel : public UPanelWidget
{
	GENERATED_BODY()

public:
	UGridSlot* AddChildToGrid(UWidget* Content, int32 InRow = 0, int32 InColumn = 0);

	// 0 sizes the column (row) to its content.
	void SetColumnFill(int32 ColumnIndex, float Coefficient);
	void SetRowFill(int32 RowIndex, float Coefficient);

	// UWidget
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	UPROPERTY(EditAnywhere)
	TArray<float> ColumnFill;

	UPROPERTY(EditAnywhere)
	TArray<float> RowFill;

protected:
	// UWidget
	TSharedRef<SWidget> RebuildWidget() override;
	// UPanelWidget
	UClass* GetSlotClass() const override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

private:
	void RebuildSlateSlots();
	void PushFill();

	TSharedPtr<SGridPanel> MyGridPanel;
};
