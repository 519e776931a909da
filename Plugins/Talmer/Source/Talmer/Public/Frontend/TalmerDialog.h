#pragma once

#include "CoreMinimal.h"
#include "Frontend/TalmerCardScreen.h"
#include "Kismet/BlueprintAsyncActionBase.h"
#include "Templates/Function.h"
#include "Types/TalmerDialogButton.h"

#include "TalmerDialog.generated.h"

class UHorizontalBox;
class UProgressBar;
class UTalmerButton;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerDialogResult, FName, ButtonId);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerDialogPin, FName, ButtonId);

// The modal message screen: a card with a title, a message, a row of buttons and an optional
// countdown. With a countdown its message shows the whole seconds left as {0} and the time
// running out answers with the timeout result as if that button had been chosen.
//
// It answers exactly once per setup: a button, Back, the timeout, or its screen being closed by
// anyone else, which answers what Back would have (see GetBackAnswer).
UCLASS()
class TALMER_API UTalmerDialog : public UTalmerCardScreen
{
	GENERATED_BODY()

public:
	UTalmerDialog();

	// Called once with the answer; moved in before Setup by whoever opens the dialog.
	TUniqueFunction<void(FName)> ResultCallback;

	// Raised with the answer (bound by name from scripts).
	UPROPERTY(BlueprintAssignable)
	FTalmerDialogResult OnResult;

	// The widgets named "ButtonRow" and "CountdownBar", below the card's title and message.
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

	// The message as shown now: with a countdown, {0} is the whole seconds left, rounded up.
	const FText& GetShownMessage() const { return ShownMessage; }
	const TArray<FTalmerDialogButton>& GetButtons() const { return Buttons; }
	// The share of the countdown still to run, 1 to 0; 0 without a countdown.
	float GetCountdownShare() const;
	// What Back answers: the first button that is not primary, else the timeout result when there
	// is one, else the first button, else None.
	FName GetBackAnswer() const;

	// Advances the countdown; the screen's own tick drives it while shown.
	void AdvanceCountdown(float DeltaSeconds);

	// The buttons of a confirmation, "Cancel" then "Confirm" (primary, or danger); every opener of
	// one builds them here, so an empty label reads "Confirm" for all of them.
	static TArray<FTalmerDialogButton> MakeConfirmButtons(const FText& ConfirmLabel, bool bDanger);

	// UTalmerScreen
	UWidget* GetDefaultFocusTarget() const override;
	void GetHints(TArray<FTalmerHint>& OutHints) const override;

protected:
	// UTalmerCardScreen
	void AnswerBack() override;
	// The countdown bar; the buttons come with each setup.
	void BuildCardMiddle(UWidgetTree* Tree, UVerticalBox* Column) override;

	// UTalmerUserWidget
	void BindWidgets() override;

	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	void UpdateShownMessage();
	void RebuildButtons();

	FText ShownMessage;
	TArray<FTalmerDialogButton> Buttons;
	float CountdownTotal = 0.f;
	float CountdownLeft = 0.f;
	int32 ShownSeconds = 0;
	FName TimeoutAnswer;
};

// The confirmation for visual scripts: Cancel and a confirm button on the world's first player's
// menu, ending in exactly one of OnConfirmed or OnCancelled with the answer. Without a menu to
// ask on it cancels at once with no answer, so a script never waits for a question nobody saw.
UCLASS()
class TALMER_API UTalmerConfirmAction : public UBlueprintAsyncActionBase
{
	GENERATED_BODY()

public:
	UPROPERTY(BlueprintAssignable)
	FTalmerDialogPin OnConfirmed;

	UPROPERTY(BlueprintAssignable)
	FTalmerDialogPin OnCancelled;

	// An empty label shows "Confirm".
	UFUNCTION(BlueprintCallable, meta = (BlueprintInternalUseOnly = "true", WorldContext = "WorldContext"))
	static UTalmerConfirmAction* Confirm(UObject* WorldContext, FText Title, FText Message, FText ConfirmLabel, bool bDanger);

	// UBlueprintAsyncActionBase
	void Activate() override;

	bool IsFinished() const { return bFinished; }

private:
	void Answer(FName ButtonId);

	UPROPERTY()
	TObjectPtr<UObject> Context;

	FText Title;
	FText Message;
	FText ConfirmLabel;
	bool bDanger = false;
	bool bFinished = false;
};
