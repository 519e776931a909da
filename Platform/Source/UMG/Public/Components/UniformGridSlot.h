#pragma once

#include "Components/PanelSlot.h"
#include "CoreMinimal.h"
#include "Types/SlateEnums.h"
#include "Widgets/Layout/SUniformGridPanel.h"
#include "UniformGridSlot.generated.h"

// A child of a uniform grid: its cell and where it sits in it.
UCLASS()
class UMG_API UUniformGridSlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	int32 GetRow() const { return Row; }
	// Negative rows and columns count as 0.
	void SetRow(int32 InRow);
	int32 GetColumn() const { return Column; }
	void SetColumn(int32 InColumn);
	EHorizontalAlignment GetHorizontalAlignment() const { return HorizontalAlignment; }
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	EVerticalAlignment GetVerticalAlignment() const { return VerticalAlignment; }
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);

	// Called by the grid when it builds its Slate slots.
	void BuildSlot(const TSharedRef<SUniformGridPanel>& InGrid);

	// UPanelSlot
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	UPROPERTY(EditAnywhere)
	int32 Row = 0;

	UPROPERTY(EditAnywhere)
	int32 Column = 0;

	EHorizontalAlignment HorizontalAlignment = HAlign_Left;
	EVerticalAlignment VerticalAlignment = VAlign_Top;

private:
	// Owned by the Slate grid; valid while it is built.
	SUniformGridPanel::FSlot* SlateSlot = nullptr;
};
