#include "Frontend/TalmerTitleScreen.h"

#include "Menu/TalmerMenuSubsystem.h"

UTalmerTitleScreen::UTalmerTitleScreen()
{
	bAnyKeyContinues = true;
	bCloseOnBack = false;
}

void UTalmerTitleScreen::OnContinue()
{
	if (bClosing)
	{
		return;
	}
	if (UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::GetForPlayerController(GetOwningPlayer()))
	{
		Menu->ShowMainMenu();
	}
}
