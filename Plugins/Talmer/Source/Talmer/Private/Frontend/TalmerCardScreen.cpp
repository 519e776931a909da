/*
 * Holds the question state that the cards share: BeginQuestion stores the texts and opens the
 * question, and TakeAnswer closes it for the first answer that arrives. Back and closing both lead
 * to AnswerBack, which in UTalmerDialog reports through the same TakeAnswer check.
 */
#include "Frontend/TalmerCardScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/TextBlock.h"
#include "Frontend/TalmerDialogCard.h"
#include "Style/TalmerStyleTypes.h"

UTalmerCardScreen::UTalmerCardScreen()
{
	bModal = true;
	Transition = ETalmerTransition::Zoom;
}

void UTalmerCardScreen::BeginQuestion(const FText& InTitle, const FText& InMessage)
{
	Title = InTitle;
	Message = InMessage;
	bFinished = false;
	// The remembered button belongs to the previous question, and a reused card builds new ones.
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
}

bool UTalmerCardScreen::TakeAnswer()
{
	if (bFinished)
	{
		return false;
	}
	bFinished = true;
	return true;
}

bool UTalmerCardScreen::HandleMenuAction(ETalmerMenuAction Action)
{
	// A card is always left with an answer: Back is never the stack's plain close here.
	if (Action != ETalmerMenuAction::Back)
	{
		return false;
	}
	PlayMenuSound(ETalmerUISound::Back);
	AnswerBack();
	return true;
}

void UTalmerCardScreen::OnClosing()
{
	Super::OnClosing();
	// Closing after a button press finds the question already answered, so the Back answer is
	// reported just for a card closed from elsewhere.
	if (!bFinished)
	{
		AnswerBack();
	}
}

void UTalmerCardScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	if (UVerticalBox* Column = TalmerDialogCard::MakeHeadedFrame(Tree, CardWidth))
	{
		BuildCardMiddle(Tree, Column);
		FillButtonRow(Tree, TalmerDialogCard::AddButtonRow(Tree, Column));
	}
}

void UTalmerCardScreen::BindWidgets()
{
	Super::BindWidgets();
	if (!WidgetTree)
	{
		return;
	}
	FindNamedWidget(TitleText, TEXT("TitleText"));
	FindNamedWidget(MessageText, TEXT("MessageText"));
}
