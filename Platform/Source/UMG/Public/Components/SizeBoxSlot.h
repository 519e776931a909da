#pragma once

#include "Components/PanelSlot.h"
#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "Types/SlateEnums.h"
#include "SizeBoxSlot.generated.h"

class SBox;

// The content of a size box: padded and aligned inside the box's size.
UCLASS()
class UMG_API USizeBoxSlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	const FMargin& GetPadding() const { return Padding; }
	void SetPadding(const FMargin& InPadding);
	EHorizontalAlignment GetHorizontalAlignment() const { return HorizontalAlignment; }
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	EVerticalAlignment GetVerticalAlignment() const { return VerticalAlignment; }
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);

	// Called by the size box when it builds its Slate widget.
	void BuildSlot(const TSharedRef<SBox>& InBox);

	// UPanelSlot
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	UPROPERTY(EditAnywhere)
	FMargin Padding;

	EHorizontalAlignment HorizontalAlignment = HAlign_Fill;
	EVerticalAlignment VerticalAlignment = VAlign_Fill;

private:
	TWeakPtr<SBox> SlateBox;
};
