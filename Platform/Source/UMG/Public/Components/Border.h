/*
 * Wraps a single child in a Slate border and keeps its look and layout as fields on the UObject.
 * Those fields outlive the Slate widget, so they hold their values before it is built and after it
 * is released. Padding and alignment are held a second time by the child's UBorderSlot, and the
 * two copies have to agree.
 */
#pragma once

#include "Components/ContentWidget.h"
#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "Styling/SlateBrush.h"
#include "Types/SlateEnums.h"
#include "Border.generated.h"

class SBorder;
class UTexture2D;

// A brush drawn behind one padded, aligned child.
UCLASS()
class UMG_API UBorder : public UContentWidget
{
	GENERATED_BODY()

public:
	const FSlateBrush& GetBrush() const { return Background; }
	void SetBrush(const FSlateBrush& InBrush);
	void SetBrushFromTexture(UTexture2D* Texture);
	// Multiplies the brush's tint.
	const FLinearColor& GetBrushColor() const { return BrushColor; }
	void SetBrushColor(const FLinearColor& InBrushColor);
	// Tints the content.
	void SetContentColorAndOpacity(const FLinearColor& InContentColorAndOpacity);
	const FMargin& GetPadding() const { return Padding; }
	void SetPadding(const FMargin& InPadding);
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);
	void SetDesiredSizeScale(const FVector2D& InScale);

	// UWidget
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	// Not a UPROPERTY, so a change of its resource must reach BrushResource too, or the collector
	// may free a texture still in use.
	FSlateBrush Background;

	UPROPERTY(EditAnywhere)
	FLinearColor BrushColor = FLinearColor::White;

	UPROPERTY(EditAnywhere)
	FLinearColor ContentColorAndOpacity = FLinearColor::White;

	// 4 left and right, 2 top and bottom, which adds 8 across and 4 down around the child.
	// UBorderSlot starts from the same values.
	UPROPERTY(EditAnywhere)
	FMargin Padding = FMargin(4.f, 2.f);

	EHorizontalAlignment HorizontalAlignment = HAlign_Fill;
	EVerticalAlignment VerticalAlignment = VAlign_Fill;

	UPROPERTY(EditAnywhere)
	FVector2D DesiredSizeScale = FVector2D(1.f, 1.f);

protected:
	// UWidget
	TSharedRef<SWidget> RebuildWidget() override;
	// UPanelWidget
	UClass* GetSlotClass() const override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

private:
	// The brush's resource, seen by the collector (the brush itself is not).
	UPROPERTY(Transient)
	TObjectPtr<UObject> BrushResource;

	TSharedPtr<SBorder> MyBorder;
};
