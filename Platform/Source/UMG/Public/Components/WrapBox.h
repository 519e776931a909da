#pragma once

#include "Components/PanelWidget.h"
#include "CoreMinimal.h"
#include "WrapBox.generated.h"

class SWrapBox;
class UWrapBoxSlot;

// Children in a line that wraps onto the next line where it would pass the wrap size: WrapSize
// when bExplicitWrapSize is set, else the width the box is given.
UCLASS()
class UMG_API UWrapBox : public UPanelWidget
{
	GENERATED_BODY()

public:
	// Space between neighbouring children and between lines.
	void SetInnerSlotPadding(const FVector2D& InPadding);
	void SetWrapSize(float InWrapSize);
	void SetExplicitWrapSize(bool bInExplicitWrapSize);
	void SetOrientation(EOrientation InOrientation);

	// UWidget
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	UPROPERTY(EditAnywhere)
	FVector2D InnerSlotPadding = FVector2D::ZeroVector;

	UPROPERTY(EditAnywhere)
	float WrapSize = 500.f;

	UPROPERTY(EditAnywhere)
	bool bExplicitWrapSize = false;

	EOrientation Orientation = Orient_Horizontal;

protected:
	// UWidget
	TSharedRef<SWidget> RebuildWidget() override;
	// UPanelWidget
	UClass* GetSlotClass() const override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

private:
	void RebuildSlateSlots();

	TSharedPtr<SWrapBox> MyWrapBox;
};
