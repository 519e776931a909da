/*
 * Plays one of two scripted roles in a network game by working the real menu screens: the host
 * fills in and submits the host form, and the guest finds that game in the browser and answers its
 * password prompt. Run picks the role, writes the network switches into the config, starts the
 * engine, then hands over to Host or Join. Both open the browser through OpenBrowser and move by
 * ticking the loop until a condition holds, sharing one absolute deadline, so time spent in an
 * early step is gone for the later ones. The two processes share no state but the game itself, and
 * each reports by printed lines and an exit code.
 */
#include "TalmerDemoHostJoinScript.h"

#include "Components/TextBlock.h"
#include "Engine/Engine.h"
#include "Engine/EngineLoop.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Frontend/TalmerTextInputDialog.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "LaunchEngineLoop.h"
#include "Menu/TalmerMenu.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/Parse.h"
#include "Online/TalmerHostScreen.h"
#include "Online/TalmerMaps.h"
#include "Online/TalmerMultiplayerScreen.h"
#include "Online/TalmerSessionRow.h"
#include "Online/TalmerSessionSubsystem.h"
#include "TalmerProjectSettings.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerTextField.h"

#include <cstdio>

namespace
{
	void Say(const FString& Line)
	{
		std::printf("%s\n", Line.ToUtf8().c_str());
		// The script that started this process waits for lines.
		std::fflush(stdout);
	}

	// Name includes the equals sign, as in "GameName=". Default is put in first and stays when the
	// switch is absent.
	FString Switch(const TCHAR* Name, const TCHAR* Default)
	{
		FString Value = Default;
		FParse::Value(FCommandLine::Get(), Name, Value);
		return Value;
	}
}

// Read by the LAN service and the net driver when they start, so set before the engine boots.
void TalmerDemoHostJoin::UseOwnNetwork()
{
	// GConfig is used unchecked, so the loop must be pre-initialised by now. A switch that is
	// absent writes nothing and leaves the project's own value in force.
	const TCHAR* Section = TEXT("OnlineSubsystemNull");
	int32 Number = 0;
	if (FParse::Value(FCommandLine::Get(), TEXT("LanBeaconPort="), Number))
	{
		GConfig->SetInt(Section, TEXT("LanBeaconPort"), Number, GEngineIni);
	}
	if (FParse::Value(FCommandLine::Get(), TEXT("LanBeaconPortCount="), Number))
	{
		GConfig->SetInt(Section, TEXT("LanBeaconPortCount"), Number, GEngineIni);
	}
	FString Key;
	if (FParse::Value(FCommandLine::Get(), TEXT("LanProductKey="), Key))
	{
		GConfig->SetString(Section, TEXT("LanProductKey"), *Key, GEngineIni);
	}
	float Seconds = 0.f;
	if (FParse::Value(FCommandLine::Get(), TEXT("LanQueryTimeout="), Seconds))
	{
		GConfig->SetFloat(Section, TEXT("LanQueryTimeout"), Seconds, GEngineIni);
	}
	// How long a silent peer keeps its place, as a project's ini would set it.
	if (FParse::Value(FCommandLine::Get(), TEXT("ConnectionTimeout="), Seconds))
	{
		GConfig->SetFloat(TEXT("/Script/OnlineSubsystemUtils.IpNetDriver"), TEXT("ConnectionTimeout"), Seconds, GEngineIni);
	}
}

namespace
{
	// Ticks until Done holds, the deadline passes or the loop ends; whether Done held. The other
	// process runs on the same processor, so each frame leaves it some time.
	bool TickUntil(FLaunchLoop& Loop, double Deadline, TFunctionRef<bool()> Done)
	{
		// Done is asked before the clock, so a condition that already holds succeeds without a
		// tick, even past the deadline.
		while (!Done())
		{
			if (FPlatformTime::Seconds() >= Deadline || !Loop.Tick())
			{
				// The last tick may have ended the loop and met the condition at once, so ask
				// again.
				return Done();
			}
			FPlatformProcess::Sleep(0.002f);
		}
		return true;
	}

	void TickFor(FLaunchLoop& Loop, double Seconds)
	{
		// The condition never holds, so only the time or the end of the loop stops this.
		TickUntil(Loop, FPlatformTime::Seconds() + Seconds, []
				  { return false; });
	}

	UGameInstance* Game()
	{
		return FEngineLoop::Get().GetGameInstance();
	}

	UTalmerMenuSubsystem* Menu()
	{
		UGameInstance* GameInstance = Game();
		// Looked up afresh on each call, because travelling to another map can replace the player
		// controller.
		return GameInstance ? TalmerMenu::GetForPlayerController(GameInstance->GetFirstLocalPlayerController()) : nullptr;
	}

	// Whether this game plays the lobby map in that role.
	bool IsOnLobbyMap(ENetMode Mode)
	{
		UGameInstance* GameInstance = Game();
		UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		const FString Lobby = Project ? TalmerMaps::GetAssetName(Project->LobbyMap.ToSoftObjectPath()) : FString();
		// Only the end of the map name is compared, so a prefix before the lobby's name does no
		// harm. The net mode tells hosting from having joined, and the local controller must exist
		// too, which on a client can come later than the world.
		return World && !Lobby.IsEmpty() && World->GetNetMode() == Mode && World->GetMapName().EndsWith(Lobby) && GameInstance->GetFirstLocalPlayerController(World) != nullptr;
	}

	// The browser, opened from the menu as the main menu's Multiplayer entry opens it.
	UTalmerMultiplayerScreen* OpenBrowser(FLaunchLoop& Loop, double Deadline)
	{
		if (!TickUntil(Loop, Deadline, []
					   { return Menu() != nullptr; }))
		{
			Say(TEXT("No menu for the first player"));
			return nullptr;
		}
		// The level's start screen comes first; a browser opened before it would be closed by it.
		// A build whose start gates open nothing is not waited for beyond a few seconds.
		TickUntil(Loop, FMath::Min(Deadline, FPlatformTime::Seconds() + 5.0), []
				  { return TalmerMenu::IsMenuOpen(Menu()); });
		TickFor(Loop, 0.5);
		TalmerMenu::CloseAllScreens(Menu());
		UTalmerMultiplayerScreen* Browser = Cast<UTalmerMultiplayerScreen>(TalmerMenu::OpenMultiplayer(Menu()));
		TickFor(Loop, 0.5);
		// The cast gives null for another kind of screen; the second test catches a browser that
		// opened but is covered or already closed.
		if (!Browser || TalmerMenu::GetTopScreen(Menu()) != Browser)
		{
			Say(TEXT("The server browser did not open"));
			return nullptr;
		}
		return Browser;
	}

	FString StatusOf(const UTalmerMultiplayerScreen* Browser)
	{
		return Browser && Browser->StatusText ? Browser->StatusText->GetText().ToString() : FString();
	}

	int32 Host(FLaunchLoop& Loop, const FString& GameName, const FString& Password, double Deadline)
	{
		TArray<FString> Joined;
		int32 Playing = 0;
		// Bound before the game is hosted, so the first guest's login cannot be missed.
		FGameModeEvents::GameModePostLoginEvent.AddLambda([&](AGameModeBase*, APlayerController* Controller)
														  {
			// The host's own player is local and is not counted. One guest coming and going takes
			// Playing from 0 to 1 and back to 0, while Joined keeps its one name.
			if (Controller && !Controller->IsLocalController())
			{
				++Playing;
				Joined.Add(Controller->PlayerState ? Controller->PlayerState->GetPlayerName() : FString(TEXT("?")));
				Say(FString::Printf(TEXT("Player joined: %s"), *Joined.Last()));
			} });
		FGameModeEvents::GameModeLogoutEvent.AddLambda([&](AGameModeBase*, AController* Controller)
													   {
			if (Controller && !Controller->IsLocalController())
			{
				--Playing;
				Say(FString::Printf(TEXT("Player left: %s"), Controller->PlayerState ? *Controller->PlayerState->GetPlayerName() : TEXT("?")));
			} });

		UTalmerMultiplayerScreen* Browser = OpenBrowser(Loop, Deadline);
		if (!Browser || !Browser->HostButton)
		{
			return 1;
		}
		Browser->HostButton->Click();
		TickFor(Loop, 0.5);
		UTalmerHostScreen* Form = Cast<UTalmerHostScreen>(Menu() ? TalmerMenu::GetTopScreen(Menu()) : nullptr);
		if (!Form || !Form->ServerNameField || !Form->PasswordField || !Form->HostButton)
		{
			Say(TEXT("The host screen did not open"));
			return 1;
		}
		// The guest looks for this exact name in its list, so both processes need the same
		// -GameName=.
		Form->ServerNameField->SetText(GameName);
		Form->PasswordField->SetText(Password);
		Form->HostButton->Click();
		if (!TickUntil(Loop, Deadline, []
					   { return IsOnLobbyMap(NM_ListenServer); }))
		{
			Say(FString::Printf(TEXT("Did not reach the lobby map as host (%s)"), Form->StatusText ? *Form->StatusText->GetText().ToString() : TEXT("")));
			return 1;
		}
		UWorld* World = Game()->GetWorld();
		Say(FString::Printf(TEXT("Hosting \"%s\" on port %d: map %s"), *GameName, World->URL.Port, *World->GetMapName()));
		if (!TickUntil(Loop, Deadline, [&Joined]
					   { return Joined.Num() > 0; }))
		{
			Say(TEXT("Nobody joined"));
			return 1;
		}
		// The guest leaves by itself; the host ends once it has gone.
		TickUntil(Loop, FMath::Min(Deadline, FPlatformTime::Seconds() + 20.0), [&Playing]
				  { return Playing <= 0; });
		// The wait above may also end by its limit of 20 seconds; the role still succeeds, since a
		// guest did join.
		Say(FString::Printf(TEXT("Host done: %d player(s) joined"), Joined.Num()));
		return 0;
	}

	int32 Join(FLaunchLoop& Loop, const FString& GameName, const FString& Password, double Deadline)
	{
		UTalmerMultiplayerScreen* Browser = OpenBrowser(Loop, Deadline);
		if (!Browser)
		{
			return 1;
		}
		// The host may still be starting: look again until its game is listed.
		UTalmerSessionRow* Found = nullptr;
		// Without a break, the last of several rows with the same name wins. Found points at one
		// of the browser's rows, so it is used before the loop ticks again.
		const auto FindRow = [&Found, Browser, &GameName]
		{
			for (UTalmerSessionRow* Row : Browser->Rows)
			{
				if (Row && Row->Session.ServerName == GameName)
				{
					Found = Row;
				}
			}
			return Found != nullptr;
		};
		while (!FindRow())
		{
			// An idle browser makes TickUntil return true even when time is up, so the deadline is
			// tested separately; without that the search could go on for ever.
			if (!TickUntil(Loop, Deadline, [Browser]
						   { return !Browser->IsBusy(); }) ||
				FPlatformTime::Seconds() >= Deadline)
			{
				Say(FString::Printf(TEXT("The game was not found (%s)"), *StatusOf(Browser)));
				return 1;
			}
			// The search that just ended may have listed the game; only a miss pauses and starts
			// another.
			if (!FindRow())
			{
				TickFor(Loop, 0.5);
				Browser->Refresh();
			}
		}
		Say(FString::Printf(TEXT("Found \"%s\": %s"), *GameName, Found->Session.bPasswordProtected ? TEXT("locked") : TEXT("open")));
		Browser->JoinSession(Found->Session);
		TickFor(Loop, 0.5);
		// The prompt is required: without a text dialog on top half a second after JoinSession,
		// the role fails, whatever the row said about a lock.
		UTalmerTextInputDialog* Prompt = Cast<UTalmerTextInputDialog>(Menu() ? TalmerMenu::GetTopScreen(Menu()) : nullptr);
		if (!Prompt || !Prompt->InputField || !Prompt->OkButton)
		{
			Say(FString::Printf(TEXT("No password prompt (%s)"), *StatusOf(Browser)));
			return 1;
		}
		Prompt->InputField->SetText(Password);
		Prompt->OkButton->Click();
		if (!TickUntil(Loop, Deadline, []
					   { return IsOnLobbyMap(NM_Client); }))
		{
			Say(FString::Printf(TEXT("Did not reach the host's lobby (%s)"), *StatusOf(Browser)));
			return 1;
		}
		Say(FString::Printf(TEXT("Joined \"%s\": map %s"), *GameName, *Game()->GetWorld()->GetMapName()));
		TickFor(Loop, 1.0);
		return 0;
	}
}

namespace TalmerDemoHostJoin
{
	bool GetRole(FString& OutRole)
	{
		// Any word counts as a role here; Run turns down the unknown ones with exit code 1.
		return FParse::Value(FCommandLine::Get(), TEXT("HostJoin="), OutRole) && !OutRole.IsEmpty();
	}

	int32 Run(FLaunchLoop& Loop, const FString& Role)
	{
		const bool bHost = Role.Equals(TEXT("host"), ESearchCase::IgnoreCase);
		if (!bHost && !Role.Equals(TEXT("join"), ESearchCase::IgnoreCase))
		{
			Say(FString::Printf(TEXT("Unknown role %s: host or join"), *Role));
			return 1;
		}
		UseOwnNetwork();
		if (!Loop.Init() || !Game() || !Game()->GetWorld())
		{
			Say(TEXT("The engine did not start"));
			return 1;
		}
		double Seconds = 60.0;
		FParse::Value(FCommandLine::Get(), TEXT("Seconds="), Seconds);
		// Counted from after the engine's start, so booting uses up none of it. -Seconds=0 gives 1
		// second and -Seconds=900 gives 600.
		const double Deadline = FPlatformTime::Seconds() + FMath::Clamp(Seconds, 1.0, 600.0);
		// Both roles fall back to the same name, so a pair started without -GameName= still looks
		// for the same game.
		const FString GameName = Switch(TEXT("GameName="), TEXT("Demo Game"));
		const FString Password = Switch(TEXT("GamePassword="), TEXT(""));
		return bHost ? Host(Loop, GameName, Password, Deadline) : Join(Loop, GameName, Password, Deadline);
	}
}
