#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerTextInputDialog.generated.h"

// The text prompt screen: reports once whether the player confirmed, with the entered text.
UCLASS()
class TALMER_API UTalmerTextInputDialog : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerTextInputDialog();

	// Replaces any answer function the dialog held. A maximum length below 1 counts as 1.
	void Setup(FText InTitle, FText InMessage, const FString& DefaultText, bool bInPassword, int32 InMaxLength, TUniqueFunction<void(bool, FString)> InCallback);

	// Only the first call answers.
	UFUNCTION(BlueprintCallable)
	void Finish(bool bConfirmed);

	// The text as entered so far; starts as the default text.
	FString EnteredText;

	const FText& GetTitle() const { return Title; }
	const FText& GetMessage() const { return Message; }
	bool IsPassword() const { return bPassword; }
	int32 GetMaxLength() const { return MaxLength; }
	bool HasFinished() const { return bFinished; }

private:
	TUniqueFunction<void(bool, FString)> Callback;
	FText Title;
	FText Message;
	bool bPassword = false;
	int32 MaxLength = 1;
	bool bFinished = false;
};
