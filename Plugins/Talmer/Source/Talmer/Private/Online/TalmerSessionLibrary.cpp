/*
 * Offers the session features as single calls that need only a world context or plain data:
 * sorting and filtering found games, making default host settings, opening the multiplayer screens
 * and leaving for the main menu. The calls that open screens share GetFirstMenu and do nothing
 * when it finds no menu. Leaving joins three subsystems: the session is told to end, the screens
 * close and the loading subsystem opens the menu's level.
 */
#include "Online/TalmerSessionLibrary.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Online/TalmerHostScreen.h"
#include "Online/TalmerMultiplayerScreen.h"
#include "Online/TalmerSessionSubsystem.h"
#include "TalmerProjectSettings.h"

namespace
{
	// Walks from the context to its world, game instance and first local player controller. A
	// missing link passes null along, so callers test the menu they get.
	UTalmerMenuSubsystem* GetFirstMenu(const UObject* WorldContext)
	{
		const UWorld* World = (GEngine && WorldContext) ? GEngine->GetWorldFromContextObject(WorldContext, EGetWorldErrorMode::ReturnNull) : nullptr;
		const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
		return UTalmerMenuSubsystem::GetForPlayerController(GameInstance ? GameInstance->GetFirstLocalPlayerController(World) : nullptr);
	}
}

TArray<FTalmerSessionResult> UTalmerSessionLibrary::FilterSessions(const TArray<FTalmerSessionResult>& Sessions, const FTalmerSessionFilter& Filter)
{
	return TalmerSessions::FilterAndSort(Sessions, Filter);
}

TArray<FTalmerSessionResult> UTalmerSessionLibrary::SortSessions(const TArray<FTalmerSessionResult>& Sessions, ETalmerSessionSort By, bool bDescending)
{
	// The sort works in place, so it is given a copy and the caller's list keeps its order.
	TArray<FTalmerSessionResult> Sorted = Sessions;
	TalmerSessions::Sort(Sorted, By, bDescending);
	return Sorted;
}

// Default stands in only for a key that is absent; a key stored with an empty value returns that
// empty value.
FString UTalmerSessionLibrary::GetSessionCustomSetting(const FTalmerSessionResult& Session, FName Key, const FString& Default)
{
	const FString* Value = Session.CustomSettings.Find(Key);
	return Value ? *Value : Default;
}

void UTalmerSessionLibrary::GetSessionPlayers(const FTalmerSessionResult& Session, int32& Players, int32& MaxPlayers)
{
	Players = Session.Players;
	MaxPlayers = Session.MaxPlayers;
}

// Works without project settings or a session subsystem: the player limit then stays at the
// struct's own default and the server name is empty.
FTalmerSessionSettings UTalmerSessionLibrary::MakeDefaultSessionSettings(const UObject* WorldContext)
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(WorldContext);
	FTalmerSessionSettings Settings;
	Settings.MaxPlayers = Project ? Project->MaxPlayers : Settings.MaxPlayers;
	// A service that plays only on LAN decides this whatever the project prefers; otherwise the
	// project's default network does.
	Settings.bLAN = (Sessions && Sessions->IsLANOnly()) || (Project && Project->DefaultNetwork == ETalmerNetworkFilter::LAN);
	Settings.bAllowJoinInProgress = true;
	Settings.ServerName = Sessions ? Sessions->GetPlayerName() : FString();
	Settings.MapIndex = 0;
	Settings.ModeIndex = 0;
	Settings.Password.Empty();
	return Settings;
}

void UTalmerSessionLibrary::OpenHostGame(const UObject* WorldContext)
{
	if (UTalmerMenuSubsystem* Menu = GetFirstMenu(WorldContext))
	{
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		// Without project settings an empty path is passed, together with the host screen's native
		// class.
		Menu->PushScreen(UTalmerMenuSubsystem::ResolveScreenClass(Project ? Project->HostScreenClass.ToSoftObjectPath() : FSoftObjectPath(), UTalmerHostScreen::StaticClass()));
	}
}

void UTalmerSessionLibrary::OpenServerBrowser(const UObject* WorldContext)
{
	if (UTalmerMenuSubsystem* Menu = GetFirstMenu(WorldContext))
	{
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		Menu->PushScreen(UTalmerMenuSubsystem::ResolveScreenClass(Project ? Project->MultiplayerScreenClass.ToSoftObjectPath() : FSoftObjectPath(), UTalmerMultiplayerScreen::StaticClass()));
	}
}

void UTalmerSessionLibrary::OpenLobbyScreen(const UObject* WorldContext)
{
	if (UTalmerMenuSubsystem* Menu = GetFirstMenu(WorldContext))
	{
		Menu->OpenLobby();
	}
}

// Does not wait for the service to confirm the leave. The session subsystem belongs to the game
// instance, which lives on through a level change, so it can still take the answer while the menu
// loads.
void UTalmerSessionLibrary::LeaveToMainMenu(const UObject* WorldContext)
{
	if (UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(WorldContext))
	{
		Sessions->DestroyGameSession();
	}
	if (UTalmerMenuSubsystem* Menu = GetFirstMenu(WorldContext))
	{
		Menu->CloseAllScreens();
	}
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const UWorld* World = (GEngine && WorldContext) ? GEngine->GetWorldFromContextObject(WorldContext, EGetWorldErrorMode::ReturnNull) : nullptr;
	UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	UTalmerLoadingSubsystem* Loading = GameInstance ? GameInstance->GetSubsystem<UTalmerLoadingSubsystem>() : nullptr;
	// With no main menu map set, the session still ends and the screens still close, but the
	// current level stays.
	if (Project && !Project->MainMenuMap.IsNull() && Loading)
	{
		// The loader is given the package name without the object part: /Game/Maps/Menu.Menu
		// becomes /Game/Maps/Menu.
		Loading->OpenLevel(Project->MainMenuMap.ToSoftObjectPath().GetLongPackageName(), FString());
	}
}
