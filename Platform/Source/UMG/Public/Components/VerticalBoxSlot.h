#pragma once

#include "Components/PanelSlot.h"
#include "Components/SlateWrapperTypes.h"
#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "Types/SlateEnums.h"
#include "Widgets/SBoxPanel.h"
#include "VerticalBoxSlot.generated.h"

// A child of a vertical box: its share of the box's height (automatic: what it wants; fill: a share
// of what is left, by weight), its padding and its alignment.
UCLASS()
class UMG_API UVerticalBoxSlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	UVerticalBoxSlot();

	const FSlateChildSize& GetSize() const { return Size; }
	void SetSize(const FSlateChildSize& InSize);
	const FMargin& GetPadding() const { return Padding; }
	void SetPadding(const FMargin& InPadding);
	EHorizontalAlignment GetHorizontalAlignment() const { return HorizontalAlignment; }
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	EVerticalAlignment GetVerticalAlignment() const { return VerticalAlignment; }
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);

	// Called by the box when it builds its Slate slots.
	void BuildSlot(const TSharedRef<SVerticalBox>& InBox);

	// UPanelSlot
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	UPROPERTY(EditAnywhere)
	FSlateChildSize Size;

	UPROPERTY(EditAnywhere)
	FMargin Padding;

	EHorizontalAlignment HorizontalAlignment = HAlign_Fill;
	EVerticalAlignment VerticalAlignment = VAlign_Fill;

private:
	// Owned by the Slate box; valid while it is built.
	SBoxPanel::FSlot* SlateSlot = nullptr;
};
