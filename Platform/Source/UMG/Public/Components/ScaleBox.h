#pragma once

#include "Components/ContentWidget.h"
#include "CoreMinimal.h"
#include "Types/SlateEnums.h"
#include "ScaleBox.generated.h"

class SScaleBox;

// Scales its one child to the space it is given (to fit, to fill, one axis, or by a fixed scale),
// optionally only down or only up. The child is laid out at its desired size and drawn scaled.
UCLASS()
class UMG_API UScaleBox : public UContentWidget
{
	GENERATED_BODY()

public:
	void SetStretch(EStretch::Type InStretch);
	void SetStretchDirection(EStretchDirection::Type InStretchDirection);
	void SetUserSpecifiedScale(float InUserSpecifiedScale);

	// UWidget
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	EStretch::Type Stretch = EStretch::ScaleToFit;
	EStretchDirection::Type StretchDirection = EStretchDirection::Both;

	// The scale with EStretch::UserSpecified.
	UPROPERTY(EditAnywhere)
	float UserSpecifiedScale = 1.f;

protected:
	// UWidget
	TSharedRef<SWidget> RebuildWidget() override;
	// UPanelWidget
	UClass* GetSlotClass() const override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

private:
	TSharedPtr<SScaleBox> MyScaleBox;
};
