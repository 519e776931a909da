#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerCardScreen.generated.h"

class UHorizontalBox;
class UTextBlock;
class UVerticalBox;

// A modal card that asks the player one question and answers it exactly once per question: a
// choice of the player's, Back, or its screen being closed by anyone else, which answers what
// Back would have. The title and the message stand on top of every card; what lies between them
// and the answer is the subclass's.
UCLASS(Abstract)
class TALMER_API UTalmerCardScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerCardScreen();

	// The widgets named "TitleText" and "MessageText".
	UPROPERTY(Transient, BlueprintReadOnly)
	UTextBlock* TitleText = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UTextBlock* MessageText = nullptr;

	const FText& GetTitle() const { return Title; }
	bool HasFinished() const { return bFinished; }

	// UTalmerScreen
	bool HandleMenuAction(ETalmerMenuAction Action) override;
	void OnClosing() override;

protected:
	// A new question (a pooled card asks afresh): the title shown, the message's text hidden
	// while there is none, focus to be chosen again.
	void BeginQuestion(const FText& InTitle, const FText& InMessage);
	// True once for each question: the caller is the one to answer it.
	bool TakeAnswer();
	// What Back, and a close by anyone else, answer.
	virtual void AnswerBack() {}

	// The default tree is the shared card: its frame with the title and the message, then what
	// the kind of card puts between them and the button row, then the button row.
	virtual void BuildCardMiddle(UWidgetTree* Tree, UVerticalBox* Column) {}
	virtual void FillButtonRow(UWidgetTree* Tree, UHorizontalBox* Row) {}

	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	FText Title;
	FText Message;
	// Each kind of card sets its own in its constructor.
	float CardWidth = 620.f;

private:
	bool bFinished = false;
};
