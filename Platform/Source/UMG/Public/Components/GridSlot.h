#pragma once

#include "Components/PanelSlot.h"
#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "Types/SlateEnums.h"
#include "Widgets/Layout/SGridPanel.h"
#include "GridSlot.generated.h"

// A child of a grid panel: its cell, how many cells it spans, its layer (higher drawn above),
// a nudge offset, padding and alignment.
UCLASS()
class UMG_API UGridSlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	int32 GetRow() const { return Row; }
	// Negative rows and columns count as 0; spans are at least 1.
	void SetRow(int32 InRow);
	int32 GetColumn() const { return Column; }
	void SetColumn(int32 InColumn);
	int32 GetRowSpan() const { return RowSpan; }
	void SetRowSpan(int32 InRowSpan);
	int32 GetColumnSpan() const { return ColumnSpan; }
	void SetColumnSpan(int32 InColumnSpan);
	int32 GetLayer() const { return Layer; }
	void SetLayer(int32 InLayer);
	const FVector2D& GetNudge() const { return Nudge; }
	void SetNudge(const FVector2D& InNudge);
	const FMargin& GetPadding() const { return Padding; }
	void SetPadding(const FMargin& InPadding);
	EHorizontalAlignment GetHorizontalAlignment() const { return HorizontalAlignment; }
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	EVerticalAlignment GetVerticalAlignment() const { return VerticalAlignment; }
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);

	// Called by the grid when it builds its Slate slots.
	void BuildSlot(const TSharedRef<SGridPanel>& InGrid);

	// UPanelSlot
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	UPROPERTY(EditAnywhere)
	int32 Row = 0;
	UPROPERTY(EditAnywhere)
	int32 RowSpan = 1;
	UPROPERTY(EditAnywhere)
	int32 Column = 0;
	UPROPERTY(EditAnywhere)
	int32 ColumnSpan = 1;
	UPROPERTY(EditAnywhere)
	int32 Layer = 0;
	UPROPERTY(EditAnywhere)
	FVector2D Nudge = FVector2D::ZeroVector;
	UPROPERTY(EditAnywhere)
	FMargin Padding;

	EHorizontalAlignment HorizontalAlignment = HAlign_Fill;
	EVerticalAlignment VerticalAlignment = VAlign_Fill;

private:
	void PushCell();

	// Owned by the Slate grid; valid while it is built.
	SGridPanel::FSlot* SlateSlot = nullptr;
};
