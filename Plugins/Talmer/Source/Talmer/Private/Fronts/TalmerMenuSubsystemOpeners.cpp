// One opener per built-in screen. Each pushes the project's class for that screen when it is of
// that screen's kind (a subclass of the plugin's class), else the plugin's own class: a screen of
// another kind would miss what its opener and its callers rely on (the save mode, the pending
// news item, the one lobby, the quick-match type). Also the other members that name a feature's
// screen: this file and the start flow are the only parts of the menu that know them.
#include "Menu/TalmerMenuSubsystem.h"

#include "Blueprint/UserWidget.h"
#include "Components/AudioComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Frontend/TalmerCreditsScreen.h"
#include "Frontend/TalmerLocalJoinScreen.h"
#include "Frontend/TalmerMenuBackground.h"
#include "Frontend/TalmerNewsScreen.h"
#include "Frontend/TalmerPauseMenu.h"
#include "GameFramework/PlayerController.h"
#include "Loading/TalmerIntroScreen.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Lobby/TalmerLobbyScreen.h"
#include "Menu/TalmerMenuBackdrop.h"
#include "Menu/TalmerMenuMusic.h"
#include "Menu/TalmerScreenStack.h"
#include "Menu/TalmerWidgetClassSetting.h"
#include "Online/TalmerHostScreen.h"
#include "Online/TalmerMultiplayerScreen.h"
#include "Online/TalmerQuickMatchScreen.h"
#include "Save/TalmerSaveScreen.h"
#include "Save/TalmerSaveSubsystem.h"
#include "Settings/Rows/TalmerSettingsScreen.h"
#include "Settings/Screens/TalmerBrightnessScreen.h"
#include "Settings/Screens/TalmerInputGuideScreen.h"
#include "Settings/Screens/TalmerProfileScreen.h"
#include "Settings/Screens/TalmerSetupScreen.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Widgets/TalmerUIState.h"

namespace
{
	template <typename T>
	UClass* ResolveOpenerClass(TSoftClassPtr<T> UTalmerProjectSettings::*Setting)
	{
		const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
		return TalmerMenu::ResolveWidgetClass(Settings ? (Settings->*Setting).ToSoftObjectPath() : FSoftObjectPath(), T::StaticClass());
	}
}

UTalmerScreen* UTalmerMenuSubsystem::OpenSettings()
{
	return PushScreen(ResolveOpenerClass(&UTalmerProjectSettings::SettingsScreenClass));
}

void UTalmerMenuSubsystem::PrepareSettings()
{
	PrepareScreen(ResolveOpenerClass(&UTalmerProjectSettings::SettingsScreenClass));
}

UTalmerScreen* UTalmerMenuSubsystem::OpenCredits()
{
	return PushScreen(ResolveOpenerClass(&UTalmerProjectSettings::CreditsScreenClass));
}

UTalmerScreen* UTalmerMenuSubsystem::OpenMultiplayer()
{
	return PushScreen(ResolveOpenerClass(&UTalmerProjectSettings::MultiplayerScreenClass));
}

UTalmerScreen* UTalmerMenuSubsystem::OpenHostGame()
{
	return PushScreen(ResolveOpenerClass(&UTalmerProjectSettings::HostScreenClass));
}

UTalmerQuickMatchScreen* UTalmerMenuSubsystem::OpenQuickMatch()
{
	return Cast<UTalmerQuickMatchScreen>(PushScreen(ResolveOpenerClass(&UTalmerProjectSettings::QuickMatchScreenClass)));
}

UTalmerScreen* UTalmerMenuSubsystem::OpenLobby()
{
	if (UTalmerScreen* Open = ScreenStack->FindOpen(UTalmerLobbyScreen::StaticClass()))
	{
		return Open;
	}
	return PushScreen(ResolveOpenerClass(&UTalmerProjectSettings::LobbyScreenClass));
}

UTalmerScreen* UTalmerMenuSubsystem::OpenProfile()
{
	return PushScreen(ResolveOpenerClass(&UTalmerProjectSettings::ProfileScreenClass));
}

UTalmerScreen* UTalmerMenuSubsystem::OpenBrightnessCalibration()
{
	return PushScreen(ResolveOpenerClass(&UTalmerProjectSettings::BrightnessScreenClass));
}

UTalmerScreen* UTalmerMenuSubsystem::OpenInputGuide()
{
	return PushScreen(ResolveOpenerClass(&UTalmerProjectSettings::InputGuideScreenClass));
}

UTalmerScreen* UTalmerMenuSubsystem::OpenFirstLaunchSetup()
{
	return PushScreen(ResolveOpenerClass(&UTalmerProjectSettings::SetupScreenClass));
}

UTalmerScreen* UTalmerMenuSubsystem::OpenNews(int32 Item)
{
	// The news screen takes the item when it is shown and leaves 0 for the next one.
	PendingNewsItem = Item;
	return PushScreen(ResolveOpenerClass(&UTalmerProjectSettings::NewsScreenClass));
}

UTalmerScreen* UTalmerMenuSubsystem::OpenLocalJoin()
{
	// The join screen keeps only the first local player, so another player's stack cannot own it.
	const ULocalPlayer* Player = GetLocalPlayer();
	const UGameInstance* GameInstance = Player ? Player->GetGameInstance() : nullptr;
	if (!GameInstance || GameInstance->GetFirstGamePlayer() != Player)
	{
		return nullptr;
	}
	return PushScreen(ResolveOpenerClass(&UTalmerProjectSettings::LocalJoinScreenClass));
}

UTalmerScreen* UTalmerMenuSubsystem::OpenSaveScreen(bool bSaveMode)
{
	// Never from the pool: a pooled save screen would show its last mode and slots for a frame.
	APlayerController* PC = GetPlayerController();
	if (!PC)
	{
		return nullptr;
	}
	UTalmerSaveScreen* Screen = CreateWidget<UTalmerSaveScreen>(PC, ResolveOpenerClass(&UTalmerProjectSettings::SaveScreenClass));
	if (!Screen)
	{
		return nullptr;
	}
	Screen->bSaveMode = bSaveMode;
	ScreenStack->PlaceOnTop(Screen);
	return Screen;
}

UTalmerScreen* UTalmerMenuSubsystem::OpenPauseMenu()
{
	// Under a loading screen the pause menu would take the focus the loading's key prompt needs.
	const UGameInstance* GameInstance = GetLocalPlayer() ? GetLocalPlayer()->GetGameInstance() : nullptr;
	const UTalmerLoadingSubsystem* Loading = GameInstance ? GameInstance->GetSubsystem<UTalmerLoadingSubsystem>() : nullptr;
	if (IsPauseMenuOpen() || (Loading && Loading->IsLoading()))
	{
		return nullptr;
	}
	// Taken before the menu covers the game, so a save made from the pause menu shows the game.
	APlayerController* PC = GetPlayerController();
	if (UTalmerSaveSubsystem* Save = PC ? UTalmerSaveSubsystem::Get(PC) : nullptr)
	{
		Save->CaptureThumbnail();
	}
	UTalmerScreen* Screen = PushScreen(ResolveOpenerClass(&UTalmerProjectSettings::PauseMenuClass));
	if (!Screen)
	{
		return nullptr;
	}
	TalmerUI::PlayUISound(PC, ETalmerUISound::MenuOpen);

	const UTalmerStyle* Style = TalmerUI::GetStyle();
	USoundBase* Track = nullptr;
	if (Style && Style->PauseMenuMusic)
	{
		Track = Style->PauseMenuMusic;
	}
	else if (Style && Style->bKeepMusicInPauseMenu)
	{
		Track = GetMenuMusic();
	}
	// A track already playing goes on after the pause menu too; only one started for it ends
	// with it.
	if (Track && !MusicPlayer->IsPlaying(Track))
	{
		StartPauseMenuTrack(Track, Style->MusicFadeInSeconds);
	}
	return Screen;
}

bool UTalmerMenuSubsystem::IsIntroPlaying() const
{
	return ScreenStack->FindOpen(UTalmerIntroScreen::StaticClass(), true) != nullptr;
}

bool UTalmerMenuSubsystem::IsPauseMenuOpen() const
{
	return ScreenStack->FindOpen(UTalmerPauseMenu::StaticClass()) != nullptr;
}

void UTalmerMenuSubsystem::ClosePauseMenu()
{
	if (UTalmerScreen* PauseMenu = ScreenStack->FindOpen(UTalmerPauseMenu::StaticClass()))
	{
		PopScreen(PauseMenu);
	}
}

void UTalmerMenuSubsystem::TogglePauseMenu()
{
	if (IsPauseMenuOpen())
	{
		ClosePauseMenu();
	}
	else
	{
		OpenPauseMenu();
	}
}

UTalmerMenuBackground* UTalmerMenuSubsystem::GetMenuBackgroundWidget() const
{
	return Cast<UTalmerMenuBackground>(Backdrop->GetWidget());
}
