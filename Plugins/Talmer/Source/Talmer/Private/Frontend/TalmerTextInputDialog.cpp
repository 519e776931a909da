#include "Frontend/TalmerTextInputDialog.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Frontend/TalmerDialogCard.h"
#include "Math/UnrealMathUtility.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerTextField.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	constexpr float CardWidth = 620.f;
	constexpr float ButtonMinWidth = 160.f;
	constexpr int32 DefaultMaxLength = 32;
}

UTalmerTextInputDialog::UTalmerTextInputDialog()
{
	bModal = true;
	Transition = ETalmerTransition::Zoom;
}

void UTalmerTextInputDialog::Setup(FText InTitle, FText InMessage, const FString& DefaultText, bool bInPassword, int32 InMaxLength,
								   TUniqueFunction<void(bool, const FString&)> InCallback)
{
	Title = InTitle;
	Message = InMessage;
	bPassword = bInPassword;
	MaxLength = FMath::Max(1, InMaxLength);
	Callback = MoveTemp(InCallback);
	// A pooled prompt asks its new question afresh.
	bFinished = false;
	FocusTarget = nullptr;

	if (TitleText)
	{
		TitleText->SetText(Title);
	}
	if (MessageText)
	{
		MessageText->SetText(Message);
		MessageText->SetVisibility(Message.IsEmpty() ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);
	}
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
	if (bFinished)
	{
		return;
	}
	bFinished = true;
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

bool UTalmerTextInputDialog::HandleMenuAction(ETalmerMenuAction Action)
{
	if (Action != ETalmerMenuAction::Back)
	{
		return false;
	}
	PlayMenuSound(ETalmerUISound::Back);
	Finish(false);
	return true;
}

void UTalmerTextInputDialog::OnClosing()
{
	Super::OnClosing();
	if (!bFinished)
	{
		Finish(false);
	}
}

void UTalmerTextInputDialog::BuildDefaultTree(UWidgetTree* Tree)
{
	UVerticalBox* Column = TalmerDialogCard::MakeHeadedFrame(Tree, CardWidth);
	if (!Column)
	{
		return;
	}

	TalmerUI::AddChild(Column, TalmerUI::MakeTextField(Tree, TEXT("InputField"), FText::GetEmpty(), false, DefaultMaxLength, 0.f), HAlign_Fill, VAlign_Fill,
					   FMargin(0.f, 22.f, 0.f, 0.f));

	UHorizontalBox* Row = TalmerDialogCard::AddButtonRow(Tree, Column);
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
	FindNamedWidget(TitleText, TEXT("TitleText"));
	FindNamedWidget(MessageText, TEXT("MessageText"));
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
