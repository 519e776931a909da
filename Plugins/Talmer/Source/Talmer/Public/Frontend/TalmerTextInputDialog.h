#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerTextInputDialog.generated.h"

class UTalmerButton;
class UTalmerTextField;
class UTextBlock;

// The text prompt screen: a card with a title, a message, a text field and Cancel and OK. It
// reports once whether the player confirmed, with the entered text (also when cancelled); its
// screen closed by anyone else counts as cancelled.
UCLASS()
class TALMER_API UTalmerTextInputDialog : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerTextInputDialog();

	// The widgets named "TitleText", "MessageText", "InputField", "OkButton" and "CancelButton".
	UPROPERTY(Transient, BlueprintReadOnly)
	UTextBlock* TitleText = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UTextBlock* MessageText = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UTalmerTextField* InputField = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UTalmerButton* OkButton = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UTalmerButton* CancelButton = nullptr;

	// Replaces any answer function the dialog held. A maximum length below 1 counts as 1.
	void Setup(FText InTitle, FText InMessage, const FString& DefaultText, bool bInPassword, int32 InMaxLength, TUniqueFunction<void(bool, const FString&)> InCallback);

	// Only the first call answers.
	UFUNCTION(BlueprintCallable)
	void Finish(bool bConfirmed);

	// The field's text now; empty in a tree without a field.
	FString GetEnteredText() const;

	const FText& GetTitle() const { return Title; }
	const FText& GetMessage() const { return Message; }
	bool IsPassword() const { return bPassword; }
	int32 GetMaxLength() const { return MaxLength; }
	bool HasFinished() const { return bFinished; }

	// UTalmerScreen
	UWidget* GetDesiredFocusTarget() const override;
	void GetHints(TArray<FTalmerHint>& OutHints) const override;
	bool HandleMenuAction(ETalmerMenuAction Action) override;
	void OnClosing() override;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

private:
	TUniqueFunction<void(bool, const FString&)> Callback;
	FText Title;
	FText Message;
	bool bPassword = false;
	int32 MaxLength = 1;
	bool bFinished = false;
	bool bControlsBound = false;
};
