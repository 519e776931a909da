#pragma once

#include "Components/PanelSlot.h"
#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "Types/SlateEnums.h"
#include "Widgets/SOverlay.h"
#include "OverlaySlot.generated.h"

// A child of an overlay: where it sits in the overlay's whole area.
UCLASS()
class UMG_API UOverlaySlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	const FMargin& GetPadding() const { return Padding; }
	void SetPadding(const FMargin& InPadding);
	EHorizontalAlignment GetHorizontalAlignment() const { return HorizontalAlignment; }
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	EVerticalAlignment GetVerticalAlignment() const { return VerticalAlignment; }
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);

	// Called by the overlay when it builds its Slate slots.
	void BuildSlot(const TSharedRef<SOverlay>& InOverlay);

	// UPanelSlot
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	UPROPERTY(EditAnywhere)
	FMargin Padding;

	EHorizontalAlignment HorizontalAlignment = HAlign_Left;
	EVerticalAlignment VerticalAlignment = VAlign_Top;

private:
	// Owned by the Slate overlay; valid while it is built.
	SOverlay::FOverlaySlot* SlateSlot = nullptr;
};
