#pragma once

#include "Components/Widget.h"
#include "CoreMinimal.h"
#include "Styling/SlateTypes.h"
#include "Types/SlateEnums.h"
#include "ProgressBar.generated.h"

class SProgressBar;

// A bar filled to Percent (0..1) in the direction of its fill type; a marquee bar shows progress of
// unknown length instead.
UCLASS()
class UMG_API UProgressBar : public UWidget
{
	GENERATED_BODY()

public:
	float GetPercent() const { return Percent; }
	void SetPercent(float InPercent);
	bool IsMarquee() const { return bIsMarquee; }
	void SetIsMarquee(bool bInIsMarquee);
	const FLinearColor& GetFillColorAndOpacity() const { return FillColorAndOpacity; }
	void SetFillColorAndOpacity(const FLinearColor& InColor);
	void SetBarFillType(EProgressBarFillType InBarFillType);
	const FProgressBarStyle& GetWidgetStyle() const { return WidgetStyle; }
	void SetWidgetStyle(const FProgressBarStyle& InStyle);

	// UWidget
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	// Background, fill and marquee images.
	FProgressBarStyle WidgetStyle;

	UPROPERTY(EditAnywhere)
	float Percent = 0.f;

	UPROPERTY(EditAnywhere)
	bool bIsMarquee = false;

	UPROPERTY(EditAnywhere)
	FLinearColor FillColorAndOpacity = FLinearColor::White;

	// Space between the bar's edges and its fill.
	UPROPERTY(EditAnywhere)
	FVector2D BorderPadding = FVector2D::ZeroVector;

	EProgressBarFillType BarFillType = EProgressBarFillType::LeftToRight;

protected:
	// UWidget
	TSharedRef<SWidget> RebuildWidget() override;

private:
	void PushPercent();

	TSharedPtr<SProgressBar> MyProgressBar;
};
