// What the screen framework needs from the features it places but does not know: the classes it
// recognises or builds (the pause menu, the menu background) and the few answers and jobs of its
// upkeep that belong to a feature (a level load in progress, the settings' change event, the
// camera-shake scaling, the scoreboard). The features fill these in once, when the module starts
// (TalmerMenuFeatures.cpp); an empty hook means the feature is absent and the core does without.
#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

class APlayerCameraManager;
class UClass;
class UGameInstance;
class UTalmerMenuSubsystem;

struct FTalmerMenuHooks
{
	// Closing it alone plays the close sound; its own music ends with it.
	UClass* PauseMenuClass = nullptr;
	// The plugin's background widget, and the kind a project's replacement must be.
	UClass* MenuBackgroundClass = nullptr;

	// Whether a level load's screen is up: the menus under it take no input.
	TFunction<bool(const UGameInstance&)> IsLoadingScreenShown;
	// Whether a level load is in progress: game input goes back only after it.
	TFunction<bool(const UGameInstance&)> IsLoadInProgress;
	// Makes sure the menu hears the game instance's setting changes (bound once, however often asked).
	TFunction<void(UGameInstance&, UTalmerMenuSubsystem&)> ListenToSettings;
	// A camera manager the menu has not seen yet (a new controller, a new level).
	TFunction<void(APlayerCameraManager&)> PrepareCameraManager;
	// Every frame, before anything else needs a player: hides the scoreboard once a screen covers it.
	TFunction<void(UTalmerMenuSubsystem&)> KeepScoreboard;
};

namespace TalmerMenuHooks
{
	// One set for the process: the features are the same code for every player.
	FTalmerMenuHooks& Get();
}
