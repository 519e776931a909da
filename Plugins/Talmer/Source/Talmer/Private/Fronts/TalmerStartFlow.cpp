#include "Menu/TalmerStartFlow.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Frontend/TalmerMainMenu.h"
#include "Frontend/TalmerTitleScreen.h"
#include "GameFramework/PlayerController.h"
#include "Loading/TalmerIntroScreen.h"
#include "Loading/TalmerIntroSequence.h"
#include "Loading/TalmerWarningScreen.h"
#include "Menu/TalmerMenuMusic.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Menu/TalmerScreenStack.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Settings/Screens/TalmerSetupScreen.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "TalmerAssetSetting.h"
#include "TalmerProjectSettings.h"
#include "Templates/UnrealTemplate.h"
#include "Widgets/TalmerScreen.h"

namespace
{
	const FName IntroSeen(TEXT("Talmer.IntroSeen"));

	bool HasSwitch(const TCHAR* Switch)
	{
		return FParse::Param(FCommandLine::Get(), Switch);
	}

	UTalmerSettingsSubsystem* FindSettings(const APlayerController* PC)
	{
		const UWorld* World = PC ? PC->GetWorld() : nullptr;
		const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
		return GameInstance ? GameInstance->GetSubsystem<UTalmerSettingsSubsystem>() : nullptr;
	}

	// What a gate screen calls when it is done: the chain goes on where it stopped. Held weakly,
	// so a screen that outlives its player's menu does nothing.
	auto ContinueToStartScreen(UTalmerMenuSubsystem* Menu, ETalmerStartScreen Target)
	{
		TWeakObjectPtr<UTalmerMenuSubsystem> WeakMenu(Menu);
		return [WeakMenu, Target]()
		{
			if (UTalmerMenuSubsystem* Live = WeakMenu.Get())
			{
				if (Target == ETalmerStartScreen::TitleScreen)
				{
					Live->ShowTitleScreen();
				}
				else
				{
					Live->ShowMainMenu();
				}
			}
		};
	}

	// The project's intro; one it names that cannot play is said, or the game would start at the
	// menu and nobody would know why the intro was skipped.
	const UTalmerIntroSequence* FindIntroSequence()
	{
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		FSoftObjectPath Warned;
		return Project ? TalmerAsset::LoadOrWarn(Project->IntroSequence, TEXT("Intro sequence"), TEXT("no intro plays"), Warned) : nullptr;
	}
}

FTalmerStartFlow::FTalmerStartFlow(UTalmerMenuSubsystem& InMenu)
	: Menu(InMenu)
{
}

UTalmerScreen* FTalmerStartFlow::ShowStartScreen(ETalmerStartScreen Screen)
{
	switch (Screen)
	{
		case ETalmerStartScreen::TitleScreen:
		{
			const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
			if (bTitleScreenShown && Project && Project->bShowTitleScreenOnce)
			{
				return OpenStartScreen(ETalmerStartScreen::MainMenu);
			}
			return OpenStartScreen(ETalmerStartScreen::TitleScreen);
		}
		case ETalmerStartScreen::MainMenu:
			return OpenStartScreen(ETalmerStartScreen::MainMenu);
		default:
			return nullptr;
	}
}

UTalmerScreen* FTalmerStartFlow::OpenStartScreen(ETalmerStartScreen Target)
{
	// Nothing is given back to the game between closing the old screens and opening the new one.
	TGuardValue<bool> Opening(bOpeningStartScreen, true);
	Menu.ScreenStack->CloseAll();
	if (UTalmerScreen* Intro = RunIntroGate(Target))
	{
		return Intro;
	}
	if (UTalmerScreen* Gate = RunWarningAndSetupGates(Target))
	{
		return Gate;
	}
	const bool bTitle = Target == ETalmerStartScreen::TitleScreen;
	if (bTitle)
	{
		bTitleScreenShown = true;
	}
	Menu.PlayMenuMusic();
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	UClass* Class = nullptr;
	if (bTitle)
	{
		Class = UTalmerMenuSubsystem::ResolveScreenClass(Project ? Project->TitleScreenClass.ToSoftObjectPath() : FSoftObjectPath(), UTalmerTitleScreen::StaticClass());
	}
	else
	{
		Class = UTalmerMenuSubsystem::ResolveScreenClass(Project ? Project->MainMenuClass.ToSoftObjectPath() : FSoftObjectPath(), UTalmerMainMenu::StaticClass());
	}
	return Menu.PushScreen(Class);
}

UTalmerScreen* FTalmerStartFlow::RunIntroGate(ETalmerStartScreen Target)
{
	if (bIntroGateDone)
	{
		return nullptr;
	}
	// Spent even when it skips: the intro is a start-of-session thing.
	bIntroGateDone = true;
	const UTalmerIntroSequence* Sequence = FindIntroSequence();
	if (!Sequence || Sequence->Steps.Num() == 0 || HasSwitch(TEXT("TalmerSkipIntro")))
	{
		return nullptr;
	}
	const UTalmerSettingsSubsystem* Settings = FindSettings(Menu.GetPlayerController());
	if (Sequence->bPlayOnlyOnce && Settings && Settings->GetValue(IntroSeen, 0.f) > 0.f)
	{
		return nullptr;
	}
	IntroTarget = Target;
	return PlayIntro();
}

UTalmerScreen* FTalmerStartFlow::RunWarningAndSetupGates(ETalmerStartScreen Target)
{
	UTalmerSettingsSubsystem* Settings = FindSettings(Menu.GetPlayerController());
	if (!Settings)
	{
		// Without the remembered flags the gates could not tell a first start; they wait.
		return nullptr;
	}
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	if (!bWarningGateDone)
	{
		bWarningGateDone = true;
		const bool bWanted = Project && Project->bShowWarning &&
							 (Project->bWarningEveryStart || Settings->GetValue(TalmerSettingIds::WarningSeen, 0.f) < 0.5f) && !HasSwitch(TEXT("TalmerSkipWarning"));
		if (bWanted)
		{
			UTalmerScreen* Screen =
				Menu.PushScreen(UTalmerMenuSubsystem::ResolveScreenClass(Project->WarningScreenClass.ToSoftObjectPath(), UTalmerWarningScreen::StaticClass()));
			if (UTalmerWarningScreen* Warning = Cast<UTalmerWarningScreen>(Screen))
			{
				Warning->OnComplete = ContinueToStartScreen(&Menu, Target);
				return Warning;
			}
			// A screen of the project's own kind takes the player from here; nothing may be
			// opened over it. Only a failed push lets the chain go on.
			if (Screen)
			{
				return Screen;
			}
		}
	}
	if (!bSetupGateDone)
	{
		bSetupGateDone = true;
		const bool bAsked = Project && (Project->bFirstLaunchSetup || HasSwitch(TEXT("TalmerForceSetup")));
		if (bAsked && Settings->GetValue(TalmerSettingIds::SetupDone, 0.f) < 0.5f && !HasSwitch(TEXT("TalmerSkipSetup")))
		{
			UTalmerScreen* Screen = Menu.OpenFirstLaunchSetup();
			if (UTalmerSetupScreen* Setup = Cast<UTalmerSetupScreen>(Screen))
			{
				Setup->OnComplete = ContinueToStartScreen(&Menu, Target);
			}
			// As with the warning: whatever opened ends the chain here; nothing opened goes on.
			return Screen;
		}
	}
	return nullptr;
}

UTalmerScreen* FTalmerStartFlow::PlayIntro()
{
	bIntroGateDone = true;
	if (IntroTarget == ETalmerStartScreen::None)
	{
		// An intro played on request ends where a start screen of its own would: the main menu.
		IntroTarget = ETalmerStartScreen::MainMenu;
	}
	TGuardValue<bool> Opening(bOpeningStartScreen, true);
	Menu.ScreenStack->CloseAll();
	Menu.MusicPlayer->Stop(0.f);
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	return Menu.PushScreen(
		UTalmerMenuSubsystem::ResolveScreenClass(Project ? Project->IntroScreenClass.ToSoftObjectPath() : FSoftObjectPath(), UTalmerIntroScreen::StaticClass()));
}

UTalmerScreen* FTalmerStartFlow::FinishIntro()
{
	if (UTalmerSettingsSubsystem* Settings = FindSettings(Menu.GetPlayerController()))
	{
		if (Settings->GetValue(IntroSeen, 0.f) <= 0.f)
		{
			Settings->SetValue(IntroSeen, 1.f);
			Settings->SaveSettings();
		}
	}
	const ETalmerStartScreen Target = IntroTarget;
	IntroTarget = ETalmerStartScreen::None;
	Menu.OnIntroFinished.Broadcast();
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const bool bTitleAfterIntro = Project && Project->bTitleScreenAfterIntro;
	if (Target != ETalmerStartScreen::TitleScreen && !bTitleAfterIntro)
	{
		return Menu.ShowMainMenu();
	}
	return Menu.ShowTitleScreen();
}

void FTalmerStartFlow::SetPauseMenuEnabled(bool bEnabled)
{
	PauseMenuEnableCount = FMath::Max(0, PauseMenuEnableCount + (bEnabled ? 1 : -1));
}
