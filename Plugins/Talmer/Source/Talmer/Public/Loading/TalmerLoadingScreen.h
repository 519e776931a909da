#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerLoadingScreen.generated.h"

class UImage;
class UProgressBar;
class UTextBlock;

// The widget that covers the viewport while a loading runs on the game thread: before the travel
// and after it, through the press-any-key step and the fade. It reads the loading's shared state
// and calls Continue; it swallows every key and click so nothing reaches the game under it.
UCLASS()
class TALMER_API UTalmerLoadingScreen : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	UTalmerLoadingScreen();

	// The loading waits for a key: shows the prompt in place of the loading label and spinner and
	// takes the owning player's focus.
	virtual void ShowContinuePrompt();

	float GetDisplayedProgress() const { return DisplayedProgress; }
	float GetSpinnerAngle() const { return SpinnerAngle; }
	bool IsWaitingForContinue() const { return bWaitingForContinue; }

	UPROPERTY(BlueprintReadOnly)
	TObjectPtr<UImage> BackgroundImage;

	UPROPERTY(BlueprintReadOnly)
	TObjectPtr<UTextBlock> TitleText;

	UPROPERTY(BlueprintReadOnly)
	TObjectPtr<UTextBlock> DescriptionText;

	UPROPERTY(BlueprintReadOnly)
	TObjectPtr<UTextBlock> TipLabel;

	UPROPERTY(BlueprintReadOnly)
	TObjectPtr<UTextBlock> TipText;

	UPROPERTY(BlueprintReadOnly)
	TObjectPtr<UImage> Spinner;

	UPROPERTY(BlueprintReadOnly)
	TObjectPtr<UTextBlock> PercentText;

	UPROPERTY(BlueprintReadOnly)
	TObjectPtr<UProgressBar> ProgressBar;

	UPROPERTY(BlueprintReadOnly)
	TObjectPtr<UTextBlock> ContinueText;

protected:
	// Every frame, with the progress as shown.
	UFUNCTION(BlueprintImplementableEvent)
	void K2_OnProgress(float Progress);

	UFUNCTION(BlueprintImplementableEvent)
	void K2_OnContinuePrompt();

	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeConstruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;

private:
	void ContinueLoading() const;

	float SpinnerAngle = 0.f;
	float DisplayedProgress = 0.f;
	float Time = 0.f;
	bool bWaitingForContinue = false;
};
