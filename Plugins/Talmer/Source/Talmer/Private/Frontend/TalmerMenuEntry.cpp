/*
 * Works out the text for a menu entry, trying the entry's own label, then the text for its action,
 * then its Id.
 */
#include "Frontend/TalmerMenuEntry.h"

#include "Text/TalmerText.h"

namespace
{
	// Null for the actions whose entries are named by the project alone.
	const TCHAR* GetActionTextKey(ETalmerEntryAction Action)
	{
		switch (Action)
		{
			case ETalmerEntryAction::Continue:
				return TEXT("Menu.Continue");
			case ETalmerEntryAction::NewGame:
				return TEXT("Menu.NewGame");
			case ETalmerEntryAction::LoadGame:
				return TEXT("Menu.LoadGame");
			case ETalmerEntryAction::SaveGame:
				return TEXT("Menu.SaveGame");
			case ETalmerEntryAction::Multiplayer:
				return TEXT("Menu.Multiplayer");
			case ETalmerEntryAction::Settings:
				return TEXT("Menu.Settings");
			case ETalmerEntryAction::Credits:
				return TEXT("Menu.Credits");
			case ETalmerEntryAction::Resume:
				return TEXT("Menu.Resume");
			case ETalmerEntryAction::MainMenu:
				return TEXT("Menu.MainMenu");
			case ETalmerEntryAction::Quit:
				return TEXT("Menu.Quit");
			case ETalmerEntryAction::Profile:
				return TEXT("Menu.Profile");
			case ETalmerEntryAction::News:
				return TEXT("Menu.News");
			// The one key here that differs from the name of its action.
			case ETalmerEntryAction::InputGuide:
				return TEXT("Menu.Controls");
			case ETalmerEntryAction::LocalPlay:
				return TEXT("Menu.LocalPlay");
			default:
				return nullptr;
		}
	}
}

namespace TalmerUI
{
	// The first text that is not empty wins, so a label set on the entry overrides the text table.
	FText GetEntryLabel(const FTalmerMenuEntry& Entry)
	{
		if (!Entry.Label.IsEmpty())
		{
			return Entry.Label;
		}
		if (const TCHAR* Key = GetActionTextKey(Entry.Action))
		{
			// A project's own table may blank a text out; a button must still say something.
			FText Text = TalmerText::Get(Key);
			if (!Text.IsEmpty())
			{
				return Text;
			}
		}
		// Reached when the action has no key or its text is empty. An entry with the Id NewsButton
		// then reads "NewsButton", and one without an Id reads "None".
		return FText::FromName(Entry.Id);
	}
}
