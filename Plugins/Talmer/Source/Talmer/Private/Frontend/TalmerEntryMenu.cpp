#include "Frontend/TalmerEntryMenu.h"

#include "Menu/TalmerMenuSubsystem.h"
#include "Text/TalmerText.h"

void UTalmerEntryMenu::GetEntryLockState(const FTalmerMenuEntry& Entry, bool& bOutLocked, FText& OutReason) const
{
	bOutLocked = Entry.bLocked;
	OutReason = Entry.LockedReason;
	const UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::GetForPlayerController(GetOwningPlayer());
	bool bScriptLocked = false;
	FText ScriptReason;
	if (Menu && Menu->GetEntryLock(Entry.Id, bScriptLocked, ScriptReason))
	{
		bOutLocked = bScriptLocked;
		if (!ScriptReason.IsEmpty())
		{
			OutReason = ScriptReason;
		}
	}
	if (bOutLocked && OutReason.IsEmpty())
	{
		OutReason = TalmerText::Get(TEXT("Menu.ComingSoon"));
	}
}
