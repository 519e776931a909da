#pragma once

#include "CoreMinimal.h"
#include "Types/TalmerDialogButton.h"
#include "Templates/Function.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerDialog.generated.h"

class UHorizontalBox;
class UProgressBar;
class UTalmerButton;
class UTextBlock;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerDialogResult, FName, ButtonId);

// The modal message screen: a card with a title, a message, a row of buttons and an optional
// countdown. With a countdown its message shows the whole seconds left as {0} and the time
// running out answers with the timeout result as if that button had been chosen.
//
// It answers exactly once per setup: a button, Back, the timeout, or its screen being closed by
// anyone else, which answers what Back would have (see GetBackAnswer).
UCLASS()
class TALMER_API UTalmerDialog : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerDialog();

	// Called once with the answer; moved in before Setup by whoever opens the dialog.
	TUniqueFunction<void(FName)> ResultCallback;

	// Raised with the answer (bound by name from scripts).
	UPROPERTY(BlueprintAssignable)
	FTalmerDialogResult OnResult;

	// The widgets named "TitleText", "MessageText", "ButtonRow" and "CountdownBar".
	UPROPERTY(Transient, BlueprintReadOnly)
	UTextBlock* TitleText = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UTextBlock* MessageText = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UHorizontalBox* ButtonRow = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UProgressBar* CountdownBar = nullptr;

	// One per button of the current setup, in the order given.
	UPROPERTY(Transient, BlueprintReadOnly)
	TArray<UTalmerButton*> ButtonWidgets;

	UFUNCTION(BlueprintCallable)
	void Setup(FText InTitle, FText InMessage, const TArray<FTalmerDialogButton>& InButtons, float CountdownSeconds, FName TimeoutResult);

	// Pops the dialog and reports ButtonId; only the first answer counts.
	UFUNCTION(BlueprintCallable)
	void Finish(FName ButtonId);

	const FText& GetTitle() const { return Title; }
	// The message as shown now: with a countdown, {0} is the whole seconds left, rounded up.
	const FText& GetShownMessage() const { return ShownMessage; }
	const TArray<FTalmerDialogButton>& GetButtons() const { return Buttons; }
	// The share of the countdown still to run, 1 to 0; 0 without a countdown.
	float GetCountdownShare() const;
	bool HasFinished() const { return bFinished; }
	// What Back answers: the first button that is not primary, else the timeout result when there
	// is one, else the first button, else None.
	FName GetBackAnswer() const;

	// Advances the countdown; the screen's own tick drives it while shown.
	void AdvanceCountdown(float DeltaSeconds);

	// UTalmerScreen
	UWidget* GetDesiredFocusTarget() const override;
	void GetHints(TArray<FTalmerHint>& OutHints) const override;
	bool HandleMenuAction(ETalmerMenuAction Action) override;
	void OnClosing() override;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	void UpdateShownMessage();
	void RebuildButtons();

	FText Title;
	FText Message;
	FText ShownMessage;
	TArray<FTalmerDialogButton> Buttons;
	float CountdownTotal = 0.f;
	float CountdownLeft = 0.f;
	int32 ShownSeconds = 0;
	FName TimeoutAnswer;
	bool bFinished = false;
};
