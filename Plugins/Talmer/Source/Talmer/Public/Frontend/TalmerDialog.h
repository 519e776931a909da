#pragma once

#include "CoreMinimal.h"
#include "Menu/TalmerDialogButton.h"
#include "Templates/Function.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerDialog.generated.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerDialogResult, FName, ButtonId);

// The modal message screen. With a countdown its message shows the whole seconds left as {0} and
// the time running out answers with the timeout result as if that button had been chosen.
UCLASS()
class TALMER_API UTalmerDialog : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerDialog();

	// Called once with the answer; moved in before Setup by whoever opens the dialog.
	TUniqueFunction<void(FName)> ResultCallback;

	// Raised with the answer (bound by name from scripts).
	FTalmerDialogResult OnResult;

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

	// Advances the countdown; the screen's own tick drives it while shown.
	void AdvanceCountdown(float DeltaSeconds);

protected:
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	void UpdateShownMessage();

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
