#include "Frontend/TalmerEntryMenu.h"

#include "Menu/TalmerMenuSubsystem.h"
#include "Text/TalmerText.h"

FText UTalmerEntryMenu::GetEntryLabel(const FTalmerMenuEntry& Entry)
{
	if (!Entry.Label.IsEmpty())
	{
		return Entry.Label;
	}
	const TCHAR* Key = nullptr;
	switch (Entry.Action)
	{
		case ETalmerEntryAction::Continue:
			Key = TEXT("Menu.Continue");
			break;
		case ETalmerEntryAction::NewGame:
			Key = TEXT("Menu.NewGame");
			break;
		case ETalmerEntryAction::LoadGame:
			Key = TEXT("Menu.LoadGame");
			break;
		case ETalmerEntryAction::SaveGame:
			Key = TEXT("Menu.SaveGame");
			break;
		case ETalmerEntryAction::Multiplayer:
			Key = TEXT("Menu.Multiplayer");
			break;
		case ETalmerEntryAction::Settings:
			Key = TEXT("Menu.Settings");
			break;
		case ETalmerEntryAction::Credits:
			Key = TEXT("Menu.Credits");
			break;
		case ETalmerEntryAction::Resume:
			Key = TEXT("Menu.Resume");
			break;
		case ETalmerEntryAction::MainMenu:
			Key = TEXT("Menu.MainMenu");
			break;
		case ETalmerEntryAction::Quit:
			Key = TEXT("Menu.Quit");
			break;
		case ETalmerEntryAction::Profile:
			Key = TEXT("Menu.Profile");
			break;
		case ETalmerEntryAction::News:
			Key = TEXT("Menu.News");
			break;
		case ETalmerEntryAction::InputGuide:
			Key = TEXT("Menu.Controls");
			break;
		case ETalmerEntryAction::LocalPlay:
			Key = TEXT("Menu.LocalPlay");
			break;
		default:
			break;
	}
	return Key ? TalmerText::Get(Key) : FText::FromName(Entry.Id);
}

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
