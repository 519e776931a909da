// Joining a game from the server browser: what the advertised game already tells (another build,
// full), the password asked for and checked against the advertised hash before the host hears of
// it, and the join's outcome shown in the status line.
#include "Online/TalmerMultiplayerScreen.h"

#include "Menu/TalmerMenu.h"
#include "Online/TalmerSessionSubsystem.h"
#include "Text/TalmerText.h"

namespace
{
	constexpr int32 PasswordPromptLength = 32;
}

void UTalmerMultiplayerScreen::JoinSession(const FTalmerSessionResult& Session)
{
	if (!UTalmerSessionSubsystem::Get(this) || bBusy)
	{
		return;
	}
	if (!Session.bCompatible)
	{
		ShowFailure(ETalmerSessionFailure::IncompatibleVersion);
		return;
	}
	if (Session.MaxPlayers > 0 && Session.Players >= Session.MaxPlayers)
	{
		ShowFailure(ETalmerSessionFailure::SessionFull);
		return;
	}
	if (!Session.bPasswordProtected)
	{
		JoinWithPassword(Session, FString());
		return;
	}
	UTalmerMenuSubsystem* Menu = GetMenu();
	if (!Menu)
	{
		return;
	}
	TWeakObjectPtr<UTalmerMultiplayerScreen> WeakThis(this);
	TalmerMenu::ShowTextInput(Menu, TalmerText::Get(TEXT("MP.PasswordTitle")), TalmerText::Format(TEXT("MP.PasswordBody"), FText::FromString(Session.ServerName)), FString(), true,
							  PasswordPromptLength, [WeakThis, Session](bool bConfirmed, const FString& Password)
							  {
		UTalmerMultiplayerScreen* Screen = WeakThis.Get();
		if (!bConfirmed || !Screen)
		{
			return;
		}
		// Checked here against the advertised hash, so a wrong guess never reaches the host.
		if (!Session.CheckPassword(Password))
		{
			Screen->ShowFailure(ETalmerSessionFailure::WrongPassword);
			return;
		}
		Screen->JoinWithPassword(Session, Password); });
}

void UTalmerMultiplayerScreen::JoinWithPassword(const FTalmerSessionResult& Session, const FString& Password)
{
	UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(this);
	if (!Sessions || bBusy)
	{
		return;
	}
	bBusy = true;
	SetStatus(TalmerText::Get(TEXT("MP.Joining")), true);
	TWeakObjectPtr<UTalmerMultiplayerScreen> WeakThis(this);
	Sessions->JoinFoundGame(Session, Password, [WeakThis](ETalmerSessionFailure Code)
							{
		if (UTalmerMultiplayerScreen* Screen = WeakThis.Get())
		{
			Screen->HandleJoinDone(Code);
		} });
}

void UTalmerMultiplayerScreen::HandleJoinDone(ETalmerSessionFailure Code)
{
	bBusy = false;
	if (Code == ETalmerSessionFailure::None)
	{
		return;
	}
	RebuildList();
	ShowFailure(Code);
}
