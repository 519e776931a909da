#pragma once

#include "Components/PanelSlot.h"
#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "Types/SlateEnums.h"
#include "BorderSlot.generated.h"

class SBorder;

// The content of a border. Its padding and alignment are the border's own: setting either side
// changes both.
UCLASS()
class UMG_API UBorderSlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	const FMargin& GetPadding() const { return Padding; }
	void SetPadding(const FMargin& InPadding);
	EHorizontalAlignment GetHorizontalAlignment() const { return HorizontalAlignment; }
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	EVerticalAlignment GetVerticalAlignment() const { return VerticalAlignment; }
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);

	// Called by the border when it builds its Slate widget.
	void BuildSlot(const TSharedRef<SBorder>& InBorder);

	// UPanelSlot
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	UPROPERTY(EditAnywhere)
	FMargin Padding = FMargin(4.f, 2.f);

	EHorizontalAlignment HorizontalAlignment = HAlign_Fill;
	EVerticalAlignment VerticalAlignment = VAlign_Fill;

private:
	TWeakPtr<SBorder> SlateBorder;
};
