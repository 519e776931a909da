#pragma once

#include "Components/PanelSlot.h"
#include "CoreMinimal.h"
#include "Types/SlateEnums.h"
#include "ScaleBoxSlot.generated.h"

class SScaleBox;

// The content of a scale box: where the scaled content sits in the box.
UCLASS()
class UMG_API UScaleBoxSlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	EHorizontalAlignment GetHorizontalAlignment() const { return HorizontalAlignment; }
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	EVerticalAlignment GetVerticalAlignment() const { return VerticalAlignment; }
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);

	// Called by the scale box when it builds its Slate widget.
	void BuildSlot(const TSharedRef<SScaleBox>& InScaleBox);

	// UPanelSlot
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	EHorizontalAlignment HorizontalAlignment = HAlign_Center;
	EVerticalAlignment VerticalAlignment = VAlign_Center;

private:
	TWeakPtr<SScaleBox> SlateScaleBox;
};
