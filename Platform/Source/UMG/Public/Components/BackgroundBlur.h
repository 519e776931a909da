#pragma once

#include "Components/ContentWidget.h"
#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "Types/SlateEnums.h"
#include "BackgroundBlur.generated.h"

class SBackgroundBlur;

// Blurs what is drawn beneath its area, then draws its one child on top.
UCLASS()
class UMG_API UBackgroundBlur : public UContentWidget
{
	GENERATED_BODY()

public:
	float GetBlurStrength() const { return BlurStrength; }
	// The blur's standard deviation in layout units; 0 draws what is beneath unchanged.
	void SetBlurStrength(float InStrength);
	// With it, the widget's opacity is the blur's: it shows partly over what lies beneath.
	void SetApplyAlphaToBlur(bool bInApplyAlphaToBlur);
	const FMargin& GetPadding() const { return Padding; }
	void SetPadding(const FMargin& InPadding);
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);

	// UWidget
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	UPROPERTY(EditAnywhere)
	float BlurStrength = 0.f;

	UPROPERTY(EditAnywhere)
	bool bApplyAlphaToBlur = true;

	UPROPERTY(EditAnywhere)
	FMargin Padding;

	EHorizontalAlignment HorizontalAlignment = HAlign_Fill;
	EVerticalAlignment VerticalAlignment = VAlign_Fill;

protected:
	// UWidget
	TSharedRef<SWidget> RebuildWidget() override;
	// UPanelWidget
	UClass* GetSlotClass() const override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

private:
	TSharedPtr<SBackgroundBlur> MyBackgroundBlur;
};
