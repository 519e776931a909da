#include "Frontend/TalmerTextInputDialog.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Math/UnrealMathUtility.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerTextField.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	constexpr float ButtonMinWidth = 160.f;
	constexpr int32 DefaultMaxLength = 32;
}

UTalmerTextInputDialog::UTalmerTextInputDialog()
{
	CardWidth = 620.f;
}

void UTalmerTextInputDialog::Setup(FText InTitle, FText InMessage, const FString& DefaultText, bool bInPassword, int32 InMaxLength,
								   TUniqueFunction<void(bool, const FString&)> InCallback)
{
	BeginQuestion(InTitle, InMessage);
	bPassword = bInPassword;
	MaxLength = FMath::Max(1, InMaxLength);
	Callback = MoveTemp(InCallback);
	if (InputField)
	{
		InputField->MaxLength = MaxLength;
		InputField->SetPasswordMode(bPassword);
		InputField->SetText(DefaultText);
	}
}

FString UTalmerTextInputDialog::GetEnteredText() const
{
	return InputField ? InputField->GetText() : FString();
}

void UTalmerTextInputDialog::Finish(bool bConfirmed)
{
	if (!TakeAnswer())
	{
		return;
	}
	TUniqueFunction<void(bool, const FString&)> Answer = MoveTemp(Callback);
	Callback = nullptr;
	const FString Text = GetEnteredText();
	if (!bClosing)
	{
		CloseScreen();
	}
	if (Answer)
	{
		Answer(bConfirmed, Text);
	}
}

UWidget* UTalmerTextInputDialog::GetDesiredFocusTarget() const
{
	if (UWidget* Target = Super::GetDesiredFocusTarget())
	{
		return Target;
	}
	return InputField;
}

void UTalmerTextInputDialog::GetHints(TArray<FTalmerHint>& OutHints) const
{
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Navigate, TalmerText::Get(TEXT("Hint.Navigate"))));

	OutHints.Add(FTalmerHint(ETalmerMenuAction::Accept, TalmerText::Get(TEXT("Action.Select"))));

	OutHints.Add(FTalmerHint(ETalmerMenuAction::Back, TalmerText::Get(TEXT("Action.Cancel"))));
}

void UTalmerTextInputDialog::AnswerBack()
{
	Finish(false);
}

void UTalmerTextInputDialog::BuildCardMiddle(UWidgetTree* Tree, UVerticalBox* Column)
{
	TalmerUI::AddChild(Column, TalmerUI::MakeTextField(Tree, TEXT("InputField"), FText::GetEmpty(), false, DefaultMaxLength, 0.f), HAlign_Fill, VAlign_Fill,
					   FMargin(0.f, 22.f, 0.f, 0.f));
}

void UTalmerTextInputDialog::FillButtonRow(UWidgetTree* Tree, UHorizontalBox* Row)
{
	TalmerUI::AddChild(Row, TalmerUI::MakeButton(Tree, TEXT("CancelButton"), TalmerText::Get(TEXT("Action.Cancel")), ETalmerButtonStyle::Standard, ButtonMinWidth),
					   HAlign_Right, VAlign_Center);
	TalmerUI::AddChild(Row, TalmerUI::MakeButton(Tree, TEXT("OkButton"), TalmerText::Get(TEXT("Action.Confirm")), ETalmerButtonStyle::Primary, ButtonMinWidth),
					   HAlign_Right, VAlign_Center, FMargin(12.f, 0.f, 0.f, 0.f));
}

void UTalmerTextInputDialog::BindWidgets()
{
	Super::BindWidgets();
	if (!WidgetTree)
	{
		return;
	}
	FindNamedWidget(InputField, TEXT("InputField"));
	FindNamedWidget(OkButton, TEXT("OkButton"));
	FindNamedWidget(CancelButton, TEXT("CancelButton"));
	// Binding runs again on every construction; the controls answer through one binding each.
	if (bControlsBound)
	{
		return;
	}
	bControlsBound = true;
	TWeakObjectPtr<UTalmerTextInputDialog> WeakThis(this);
	auto FinishWith = [WeakThis](bool bConfirmed)
	{
		if (UTalmerTextInputDialog* Dialog = WeakThis.Get())
		{
			Dialog->Finish(bConfirmed);
		}
	};
	if (OkButton)
	{
		OkButton->OnClickedNative.AddLambda([FinishWith]()
											{ FinishWith(true); });
	}
	if (CancelButton)
	{
		CancelButton->OnClickedNative.AddLambda([FinishWith]()
												{ FinishWith(false); });
	}
	if (InputField)
	{
		InputField->OnCommittedNative.AddLambda([FinishWith](const FString&)
												{ FinishWith(true); });
	}
}
