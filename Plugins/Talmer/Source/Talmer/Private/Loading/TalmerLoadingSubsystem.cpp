#include "Loading/TalmerLoadingSubsystem.h"

#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "TalmerProjectSettings.h"

void UTalmerLoadingSubsystem::BeginLevelLoad()
{
	bLoadInProgress = true;
}

void UTalmerLoadingSubsystem::EndLevelLoad()
{
	bLoadInProgress = false;
	UGameInstance* GameInstance = GetGameInstance();
	if (!GameInstance)
	{
		return;
	}
	const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
	for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
	{
		UTalmerMenuSubsystem* Menu = Player ? Player->GetSubsystem<UTalmerMenuSubsystem>() : nullptr;
		if (!Menu)
		{
			continue;
		}
		if (Menu->IsMenuOpen())
		{
			// The new world's controller has none of the menu's input mode yet.
			Menu->bRestoreInputPending = false;
			Menu->bMenuInputActive = false;
			Menu->UpdateInputMode(true);
		}
		else if (Settings && Settings->bRestoreGameInputAfterLoad)
		{
			Menu->ApplyGameInput();
		}
	}
}
