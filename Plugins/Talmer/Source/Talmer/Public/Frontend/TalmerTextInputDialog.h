#pragma once

#include "CoreMinimal.h"
#include "Frontend/TalmerCardScreen.h"
#include "Templates/Function.h"

#include "TalmerTextInputDialog.generated.h"

class UTalmerButton;
class UTalmerTextField;

// The text prompt screen: a card with a title, a message, a text field and Cancel and OK. It
// reports once whether the player confirmed, with the entered text (also when cancelled); its
// screen closed by anyone else counts as cancelled.
UCLASS()
class TALMER_API UTalmerTextInputDialog : public UTalmerCardScreen
{
	GENERATED_BODY()

public:
	UTalmerTextInputDialog();

	// The widgets named "InputField", "OkButton" and "CancelButton", below the card's title and
	// message.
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

	const FText& GetMessage() const { return Message; }
	bool IsPassword() const { return bPassword; }
	int32 GetMaxLength() const { return MaxLength; }

	// UTalmerScreen
	UWidget* GetDesiredFocusTarget() const override;
	void GetHints(TArray<FTalmerHint>& OutHints) const override;

protected:
	// UTalmerCardScreen
	void AnswerBack() override;
	void BuildCardMiddle(UWidgetTree* Tree, UVerticalBox* Column) override;
	void FillButtonRow(UWidgetTree* Tree, UHorizontalBox* Row) override;

	// UTalmerUserWidget
	void BindWidgets() override;

private:
	TUniqueFunction<void(bool, const FString&)> Callback;
	bool bPassword = false;
	int32 MaxLength = 1;
	bool bControlsBound = false;
};
