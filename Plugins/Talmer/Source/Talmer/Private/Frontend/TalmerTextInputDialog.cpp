#include "Frontend/TalmerTextInputDialog.h"

#include "Math/UnrealMathUtility.h"

UTalmerTextInputDialog::UTalmerTextInputDialog()
{
	bModal = true;
}

void UTalmerTextInputDialog::Setup(FText InTitle, FText InMessage, const FString& DefaultText, bool bInPassword, int32 InMaxLength, TUniqueFunction<void(bool, FString)> InCallback)
{
	Title = InTitle;
	Message = InMessage;
	EnteredText = DefaultText;
	bPassword = bInPassword;
	MaxLength = FMath::Max(1, InMaxLength);
	Callback = MoveTemp(InCallback);
}

void UTalmerTextInputDialog::Finish(bool bConfirmed)
{
	if (bFinished)
	{
		return;
	}
	bFinished = true;
	CloseScreen();
	TUniqueFunction<void(bool, FString)> Answer = MoveTemp(Callback);
	Callback = nullptr;
	if (Answer)
	{
		Answer(bConfirmed, EnteredText);
	}
}
