#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerCreditsScreen.generated.h"

class UOverlay;
class UScrollBox;
class UVerticalBox;

// The credits: a centred column built from the project's sections that scrolls up by itself,
// holds at the end, jumps back to the top and starts again until the player leaves. The player
// can take over with the up and down keys, the wheel or by dragging (a flick coasts on); the
// automatic scrolling comes back after a short pause without input.
UCLASS()
class TALMER_API UTalmerCreditsScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerCreditsScreen();

	// Automatic scrolling, units per second.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float ScrollSpeed;

	// Top speed while an up or down key is held, units per second.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float ManualScrollSpeed;

	// One wheel notch; six times this goes into the velocity.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float WheelStep;

	// Seconds without manual input before the automatic scrolling resumes.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float ResumeDelay;

	UPROPERTY(Transient)
	TObjectPtr<UScrollBox> CreditsScroll;

	UPROPERTY(Transient)
	TObjectPtr<UVerticalBox> CreditsList;

	UFUNCTION(BlueprintPure)
	float GetScrollPosition() const { return ScrollPosition; }

	// The end offset of the scrolled view; 0 without one.
	UFUNCTION(BlueprintPure)
	float GetScrollEnd() const;

	float GetScrollVelocity() const { return ScrollVelocity; }

	// UTalmerScreen
	void GetHints(TArray<FTalmerHint>& OutHints) const override;
	void OnShown() override;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	void NativeOnFocusLost(const FFocusEvent& InFocusEvent) override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	FReply NativeOnKeyUp(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	FReply NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	FReply NativeOnMouseMove(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	FReply NativeOnMouseWheel(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;

private:
	void BuildCreditsList();
	void AddBackdropLayers(UWidgetTree* Tree, UOverlay* Root, float Alpha);
	// Moves the column by the keys, the coasting velocity or the automatic scroll, in that order.
	void StepScroll(float DeltaTime, float End);

	float ScrollPosition = 0.f;
	float ScrollVelocity = 0.f;
	float DragVelocity = 0.f;
	float AppliedPosition = 0.f;
	float ResumeTimer = 0.f;
	float HoldTimer = 0.f;
	bool bDragging = false;
	bool bEndReached = false;
	TSet<FKey> UpKeysHeld;
	TSet<FKey> DownKeysHeld;
};
