#pragma once

#include "CoreMinimal.h"
#include "Menu/TalmerStartScreen.h"

class UTalmerMenuSubsystem;
class UTalmerScreen;

// The way into the menus: before the title screen or the main menu, three gates run, each at
// most once in the menu's life (the intro, the warning and the first-launch setup). A gate that
// shows a screen interrupts the chain; the intro's end or the gate screen's continuation resumes
// it. Also counts who wants the pause keys to open the pause menu.
class FTalmerStartFlow
{
public:
	explicit FTalmerStartFlow(UTalmerMenuSubsystem& InMenu);

	UTalmerScreen* ShowStartScreen(ETalmerStartScreen Screen);
	// The title screen (Target TitleScreen) or the main menu after the gates still due.
	UTalmerScreen* OpenStartScreen(ETalmerStartScreen Target);
	UTalmerScreen* PlayIntro();
	UTalmerScreen* FinishIntro();

	// While true the stack is being replaced by a start screen: nothing is given back to the game
	// and the background stays.
	bool IsOpeningStartScreen() const { return bOpeningStartScreen; }

	void SetPauseMenuEnabled(bool bEnabled);
	int32 GetPauseMenuEnableCount() const { return PauseMenuEnableCount; }
	// The components that raised the count belong to the world that ended.
	void ForgetPauseMenuEnables() { PauseMenuEnableCount = 0; }

private:
	UTalmerScreen* RunIntroGate(ETalmerStartScreen Target);
	UTalmerScreen* RunWarningAndSetupGates(ETalmerStartScreen Target);

	UTalmerMenuSubsystem& Menu;
	int32 PauseMenuEnableCount = 0;
	// The start screen the intro leads to; None while no intro was asked for.
	ETalmerStartScreen IntroTarget = ETalmerStartScreen::None;
	bool bOpeningStartScreen = false;
	bool bTitleScreenShown = false;
	bool bIntroGateDone = false;
	bool bWarningGateDone = false;
	bool bSetupGateDone = false;
};
