#include "Frontend/TalmerNewsScreen.h"

#include "Menu/TalmerMenuSubsystem.h"

void UTalmerNewsScreen::OnShown()
{
	// The request is used up, so the next news screen opens at the first item again.
	if (UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::GetForPlayerController(GetOwningPlayer()))
	{
		CurrentItem = Menu->TakePendingNewsItem();
	}
	Super::OnShown();
}
