/*
 * Constrains the size of a single child through six numbers, each paired with a flag that decides
 * whether the number counts. Values live in this object first, so they can be set before any Slate
 * box exists. RebuildWidget makes the box, SynchronizeProperties then carries the stored values
 * into it, and ReleaseSlateResources lets it go while the values stay.
 */
#pragma once

#include "Components/ContentWidget.h"
#include "CoreMinimal.h"
#include "SizeBox.generated.h"

class SBox;

// One child whose desired size is replaced (width and height overrides) or bounded (minimum and
// maximum desired sizes). Each value applies only while its bOverride_ flag is set.
UCLASS()
class UMG_API USizeBox : public UContentWidget
{
	GENERATED_BODY()

public:
	void SetWidthOverride(float InWidthOverride);
	void ClearWidthOverride();
	void SetHeightOverride(float InHeightOverride);
	void ClearHeightOverride();
	void SetMinDesiredWidth(float InMinDesiredWidth);
	void ClearMinDesiredWidth();
	void SetMinDesiredHeight(float InMinDesiredHeight);
	void ClearMinDesiredHeight();
	void SetMaxDesiredWidth(float InMaxDesiredWidth);
	void ClearMaxDesiredWidth();
	void SetMaxDesiredHeight(float InMaxDesiredHeight);
	void ClearMaxDesiredHeight();

	// Returns the stored number without looking at bOverride_WidthOverride, so a caller that needs
	// to know whether it applies must read the flag too. The five getters below work the same way.
	float GetWidthOverride() const { return WidthOverride; }
	float GetHeightOverride() const { return HeightOverride; }
	float GetMinDesiredWidth() const { return MinDesiredWidth; }
	float GetMinDesiredHeight() const { return MinDesiredHeight; }
	float GetMaxDesiredWidth() const { return MaxDesiredWidth; }
	float GetMaxDesiredHeight() const { return MaxDesiredHeight; }

	// UWidget
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	// A stored 200 with the flag off leaves the child at its own desired width.
	UPROPERTY(EditAnywhere)
	float WidthOverride = 0.f;
	UPROPERTY(EditAnywhere)
	float HeightOverride = 0.f;
	UPROPERTY(EditAnywhere)
	float MinDesiredWidth = 0.f;
	UPROPERTY(EditAnywhere)
	float MinDesiredHeight = 0.f;
	UPROPERTY(EditAnywhere)
	float MaxDesiredWidth = 0.f;
	UPROPERTY(EditAnywhere)
	float MaxDesiredHeight = 0.f;

	UPROPERTY(EditAnywhere)
	bool bOverride_WidthOverride = false;
	UPROPERTY(EditAnywhere)
	bool bOverride_HeightOverride = false;
	UPROPERTY(EditAnywhere)
	bool bOverride_MinDesiredWidth = false;
	UPROPERTY(EditAnywhere)
	bool bOverride_MinDesiredHeight = false;
	UPROPERTY(EditAnywhere)
	bool bOverride_MaxDesiredWidth = false;
	UPROPERTY(EditAnywhere)
	bool bOverride_MaxDesiredHeight = false;

protected:
	// UWidget
	TSharedRef<SWidget> RebuildWidget() override;
	// UPanelWidget
	UClass* GetSlotClass() const override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

private:
	// A second shared reference beside UWidget's MyWidget; left set on release, it would keep the
	// Slate box alive.
	TSharedPtr<SBox> MySizeBox;
};
