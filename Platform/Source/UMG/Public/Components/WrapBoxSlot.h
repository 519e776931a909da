#pragma once

#include "Components/PanelSlot.h"
#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "Types/SlateEnums.h"
#include "Widgets/Layout/SWrapBox.h"
#include "WrapBoxSlot.generated.h"

// A child of a wrap box.
UCLASS()
class UMG_API UWrapBoxSlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	const FMargin& GetPadding() const { return Padding; }
	void SetPadding(const FMargin& InPadding);
	EHorizontalAlignment GetHorizontalAlignment() const { return HorizontalAlignment; }
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	EVerticalAlignment GetVerticalAlignment() const { return VerticalAlignment; }
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);
	// Stretch to the end of the line this child ends.
	void SetFillEmptySpace(bool bInFillEmptySpace);
	// Start a new line with this child.
	void SetNewLine(bool bInForceNewLine);

	// Called by the wrap box when it builds its Slate slots.
	void BuildSlot(const TSharedRef<SWrapBox>& InWrapBox);

	// UPanelSlot
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	UPROPERTY(EditAnywhere)
	FMargin Padding;

	UPROPERTY(EditAnywhere)
	bool bFillEmptySpace = false;

	UPROPERTY(EditAnywhere)
	bool bForceNewLine = false;

	EHorizontalAlignment HorizontalAlignment = HAlign_Left;
	EVerticalAlignment VerticalAlignment = VAlign_Top;

private:
	// Owned by the Slate wrap box; valid while it is built.
	SWrapBox::FSlot* SlateSlot = nullptr;
};
