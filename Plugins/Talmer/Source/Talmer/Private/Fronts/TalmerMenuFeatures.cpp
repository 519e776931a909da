// The features' side of the menu's hooks: which classes are the pause menu and the background,
// what a level load means for the menus, and the upkeep the settings, the camera-shake scaling and
// the scoreboard add to every frame. The framework calls these without knowing the features; only
// this file, the openers and the start flow name them.
#include "Fronts/TalmerMenuFeatures.h"

#include "Camera/PlayerCameraManager.h"
#include "Engine/GameInstance.h"
#include "Frontend/TalmerMenuBackground.h"
#include "Frontend/TalmerPauseMenu.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Lobby/TalmerScoreboard.h"
#include "Menu/TalmerMenuHooks.h"
#include "Menu/TalmerMenuInput.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Settings/Applier/TalmerCameraShakeScaleEnd.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"

void FTalmerMenuFeatures::Register()
{
	FTalmerMenuHooks& Hooks = TalmerMenuHooks::Get();
	Hooks.PauseMenuClass = UTalmerPauseMenu::StaticClass();
	Hooks.MenuBackgroundClass = UTalmerMenuBackground::StaticClass();

	Hooks.IsLoadingScreenShown = [](const UGameInstance& GameInstance)
	{
		const UTalmerLoadingSubsystem* Loading = GameInstance.GetSubsystem<UTalmerLoadingSubsystem>();
		return Loading && Loading->IsLoading();
	};
	Hooks.IsLoadInProgress = [](const UGameInstance& GameInstance)
	{
		const UTalmerLoadingSubsystem* Loading = GameInstance.GetSubsystem<UTalmerLoadingSubsystem>();
		return Loading && Loading->IsLoadInProgress();
	};

	Hooks.ListenToSettings = [](UGameInstance& GameInstance, UTalmerMenuSubsystem& Menu)
	{
		if (UTalmerSettingsSubsystem* Settings = GameInstance.GetSubsystem<UTalmerSettingsSubsystem>())
		{
			Settings->OnSettingChanged.AddUniqueDynamic(&Menu, &UTalmerMenuSubsystem::HandleSettingChanged);
		}
	};
	Hooks.PrepareCameraManager = [](APlayerCameraManager& Camera)
	{
		UTalmerCameraShakeScaleEnd::InstallOn(&Camera);
	};

	Hooks.KeepScoreboard = [](UTalmerMenuSubsystem& Menu)
	{
		UTalmerScoreboard* Board = Menu.Scoreboard;
		if (Board && (Menu.GetTopScreen() || !Board->IsInViewport()))
		{
			// The screen now owns the keys that were holding the scoreboard open.
			Menu.Input->ForgetScoreboardKeys();
			Board->RemoveFromParent();
			Menu.Scoreboard = nullptr;
		}
	};
}
