#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerBrightnessScreen.generated.h"

class UTalmerButton;
class UTextBlock;
class UWidget;

// Brightness calibration against symbols that should be barely and clearly visible: a slider in
// fiftieths with the value in percent, and the preview of the dark tones. Every step is live (the
// display gamma follows at once); confirming keeps the value, backing out puts back the value the
// screen found when it was shown. The screen saves nothing: whoever owns the edit (the settings
// screen's apply, or a later save) does.
UCLASS()
class TALMER_API UTalmerBrightnessScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerBrightnessScreen();

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> ValueText;

	// Scaled along its width to the value; grows from its left edge.
	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UWidget> Bar;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTalmerButton> DoneButton;

	// Snaps the value to the nearest fiftieth and moves it by Direction fiftieths, within 0..1.
	// Nothing without settings.
	UFUNCTION(BlueprintCallable)
	void Step(int32 Direction);

	// Shows the current value on the value text and the bar.
	void UpdateDisplay();

	// The brightness when the screen was last shown; backing out returns to it.
	float GetInitialValue() const { return InitialValue; }

	// UTalmerScreen
	UWidget* GetDesiredFocusTarget() const override;
	void GetHints(TArray<FTalmerHint>& OutHints) const override;
	void OnShown() override;
	bool HandleMenuAction(ETalmerMenuAction Action) override;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	// Ahead of the focused button: it would take the arrows as navigation. Other keys go on to the
	// screen's own key handling.
	FReply NativeOnPreviewKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	FReply NativeOnMouseWheel(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;

private:
	float GetBrightness() const;

	float InitialValue = 0.5f;
};
