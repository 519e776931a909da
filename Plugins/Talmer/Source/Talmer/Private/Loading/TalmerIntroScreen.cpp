#include "Loading/TalmerIntroScreen.h"

#include "Loading/TalmerIntroSequence.h"
#include "Menu/TalmerMenuSubsystem.h"

UTalmerIntroScreen::UTalmerIntroScreen()
{
	bCloseOnBack = false;
	bShowMouseCursor = false;
	bAnyKeyContinues = true;
	Transition = ETalmerTransition::Fade;
}

void UTalmerIntroScreen::OnShown()
{
	Super::OnShown();
	bFinished = false;
}

void UTalmerIntroScreen::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	// Nothing to play ends the intro on its first frame, once the push that opened it is over.
	const UTalmerIntroSequence* Sequence = UTalmerIntroSequence::Get();
	if (!bFinished && !bClosing && (!Sequence || Sequence->Steps.Num() == 0))
	{
		SkipAll();
	}
}

void UTalmerIntroScreen::OnKeyPressed(const FKey& Key)
{
	// The steps are not played one by one yet: any key ends the whole intro.
	SkipAll();
}

bool UTalmerIntroScreen::HandleMenuAction(ETalmerMenuAction Action)
{
	if (Action == ETalmerMenuAction::Back)
	{
		SkipAll();
		return true;
	}
	return Super::HandleMenuAction(Action);
}

void UTalmerIntroScreen::SkipAll()
{
	if (bFinished)
	{
		return;
	}
	bFinished = true;
	if (UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::GetForPlayerController(GetOwningPlayer()))
	{
		Menu->FinishIntro();
	}
}
