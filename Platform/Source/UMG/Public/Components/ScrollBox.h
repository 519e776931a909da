#pragma once

#include "Components/PanelWidget.h"
#include "Components/SlateWrapperTypes.h"
#include "CoreMinimal.h"
#include "Delegates/IDelegateInstance.h"
#include "Styling/SlateTypes.h"
#include "Types/SlateEnums.h"
#include "UObject/WeakObjectPtr.h"
#include "ScrollBox.generated.h"

class SScrollBox;

// Children stacked along one axis and seen through the box's area, scrolled by an offset (in
// layout units from the start of the content).
UCLASS()
class UMG_API UScrollBox : public UPanelWidget
{
	GENERATED_BODY()

public:
	UScrollBox();

	// The offset as drawn, kept within 0 and GetScrollOffsetOfEnd().
	float GetScrollOffset() const;
	// How far the content reaches past the view (0 when it all fits), as of the last layout.
	float GetScrollOffsetOfEnd() const;
	void SetScrollOffset(float NewScrollOffset);
	void ScrollToStart();
	void ScrollToEnd();
	// Scrolls so the widget (any descendant) is shown where Destination says, keeping Padding
	// around it. Asked before the box was laid out, it happens after the next layout.
	void ScrollWidgetIntoView(UWidget* WidgetToFind, bool bAnimateScroll = true, EDescendantScrollDestination ScrollDestination = EDescendantScrollDestination::IntoView,
							  float Padding = 0.f);

	const FScrollBoxStyle& GetWidgetStyle() const { return WidgetStyle; }
	void SetWidgetStyle(const FScrollBoxStyle& InStyle);
	const FScrollBarStyle& GetWidgetBarStyle() const { return WidgetBarStyle; }
	void SetWidgetBarStyle(const FScrollBarStyle& InBarStyle);
	EOrientation GetOrientation() const { return Orientation; }
	void SetOrientation(EOrientation InOrientation);
	void SetScrollBarVisibility(ESlateVisibility InVisibility);
	void SetScrollbarThickness(const FVector2D& InThickness);
	void SetAlwaysShowScrollbar(bool bInAlwaysShowScrollbar);
	void SetConsumeMouseWheel(bool bInConsumeMouseWheel);
	void SetScrollWhenFocusChanges(EScrollWhenFocusChanges InScrollWhenFocusChanges);
	void SetNavigationScrollPadding(float InPadding);

	// UWidget
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;
	// UObject
	void BeginDestroy() override;

	// The shadows drawn at an edge beyond which there is more content: by default a soft dark
	// gradient; brushes that draw nothing show none.
	FScrollBoxStyle WidgetStyle;
	FScrollBarStyle WidgetBarStyle;
	EOrientation Orientation = Orient_Vertical;

	UPROPERTY(EditAnywhere)
	ESlateVisibility ScrollBarVisibility = ESlateVisibility::Visible;

	UPROPERTY(EditAnywhere)
	FVector2D ScrollbarThickness = FVector2D(8.f, 8.f);

	UPROPERTY(EditAnywhere)
	bool AlwaysShowScrollbar = false;

	UPROPERTY(EditAnywhere)
	bool bConsumeMouseWheel = true;

	// Keeps this much room around a widget that focus or ScrollWidgetIntoView brings into view.
	UPROPERTY(EditAnywhere)
	float NavigationScrollPadding = 0.f;

	EScrollWhenFocusChanges ScrollWhenFocusChanges = EScrollWhenFocusChanges::NoScroll;

protected:
	// UWidget
	TSharedRef<SWidget> RebuildWidget() override;
	// UPanelWidget
	UClass* GetSlotClass() const override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

private:
	struct FPendingScrollIntoView
	{
		TWeakObjectPtr<UWidget> Widget;
		bool bAnimate = false;
		EDescendantScrollDestination Destination = EDescendantScrollDestination::IntoView;
		float Padding = 0.f;
	};

	void RebuildSlateSlots();
	void PushStyle();
	bool TryScrollIntoView(const FPendingScrollIntoView& Request);
	void HandlePostTick(float DeltaTime);
	void StopWaitingForLayout();

	TSharedPtr<SScrollBox> MyScrollBox;
	// The offset is kept here too, so that it survives the Slate widget being rebuilt.
	float DesiredScrollOffset = 0.f;
	// A scroll into view that waits for the box's first layout.
	TOptional<FPendingScrollIntoView> PendingScrollIntoView;
	FDelegateHandle PostTickHandle;
};
