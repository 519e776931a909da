#pragma once

#include "CoreMinimal.h"
#include "Frontend/TalmerCardScreen.h"
#include "Kismet/BlueprintAsyncActionBase.h"
#include "Templates/Function.h"

#include "TalmerTextInputDialog.generated.h"

class UTalmerButton;
class UTalmerTextField;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerTextPin, const FString&, Text);

// The text prompt screen: a card with a title, a message, a text field and Cancel and OK. It
// reports once whether the player confirmed, with the entered text (also when cancelled, except
// for a password, which never leaves the prompt unless confirmed); its screen closed by anyone
// else counts as cancelled.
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
	UWidget* GetDefaultFocusTarget() const override;
	void GetHints(TArray<FTalmerHint>& OutHints) const override;
	void OnShown() override;
	void OnClosing() override;

protected:
	// UTalmerCardScreen
	void AnswerBack() override;
	void BuildCardMiddle(UWidgetTree* Tree, UVerticalBox* Column) override;
	void FillButtonRow(UWidgetTree* Tree, UHorizontalBox* Row) override;

	// UTalmerUserWidget
	void BindWidgets() override;

	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	TUniqueFunction<void(bool, const FString&)> Callback;
	bool bPassword = false;
	int32 MaxLength = 1;
	bool bControlsBound = false;
	// Typing starts once the dialog holds focus; a gamepad player opens the field by selecting it.
	bool bStartEditingWhenFocused = false;
	// The dialog opened the field for typing itself, so backing out of the typing backs out of
	// the question: one Escape cancels, as it does in any other dialog.
	bool bEditingStartedByDialog = false;
};

// The text prompt for visual scripts: asks on the world's first player's menu and ends in exactly
// one of OnConfirmed or OnCancelled with the text; without a menu it cancels at once with the
// default text.
UCLASS()
class TALMER_API UTalmerAskTextAction : public UBlueprintAsyncActionBase
{
	GENERATED_BODY()

public:
	UPROPERTY(BlueprintAssignable)
	FTalmerTextPin OnConfirmed;

	UPROPERTY(BlueprintAssignable)
	FTalmerTextPin OnCancelled;

	// MaxLength is held to 1 to 1000.
	UFUNCTION(BlueprintCallable, meta = (BlueprintInternalUseOnly = "true", WorldContext = "WorldContext"))
	static UTalmerAskTextAction* AskForText(UObject* WorldContext, FText Title, FText Message, const FString& DefaultText, bool bPassword, int32 MaxLength);

	// UBlueprintAsyncActionBase
	void Activate() override;

	int32 GetMaxLength() const { return MaxLength; }
	bool IsFinished() const { return bFinished; }

private:
	void Answer(bool bConfirmed, const FString& Text);

	UPROPERTY()
	TObjectPtr<UObject> Context;

	FText Title;
	FText Message;
	FString DefaultText;
	bool bPassword = false;
	int32 MaxLength = 32;
	bool bFinished = false;
};
