/*
 * Plays one role of a scripted network round, host, client or browser, and turns the outcome into
 * an exit code: 0 for success, or 1 after a printed FAIL line. Run starts the engine, fixes one
 * deadline and passes it to the role, which asks the session or lobby subsystem for something and
 * then ticks the loop until the game's state shows the result. The roles are separate processes
 * that meet only over the network. Their condition waits share the one deadline, so a slow early
 * step leaves less time for later ones.
 */
#include "TalmerDemoLobbyScript.h"
#include "TalmerDemoHostJoinScript.h"

#include "Engine/Engine.h"
#include "Engine/EngineLoop.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "LaunchEngineLoop.h"
#include "Lobby/TalmerLobby.h"
#include "Lobby/TalmerLobbySubsystem.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/Parse.h"
#include "Online/TalmerSessionSubsystem.h"
#include "TalmerProjectSettings.h"

#include <cmath>
#include <cstdio>

namespace
{
	const TCHAR* LobbyMapPath = TEXT("/Talmer/Examples/Maps/Talmer_Lobby");

	void Say(const FString& Line)
	{
		std::printf("%s\n", Line.ToUtf8().c_str());
		// The test that runs the roles reads the lines as they come.
		std::fflush(stdout);
	}

	// Ticks until Condition holds or the run's time is up; whether it held.
	bool TickUntil(FLaunchLoop& Loop, double End, TFunctionRef<bool()> Condition)
	{
		while (!Condition())
		{
			if (FPlatformTime::Seconds() >= End || !Loop.Tick())
			{
				// Asked once more, since the tick that ended the loop may itself have made the
				// condition true.
				return Condition();
			}
			FPlatformProcess::Sleep(0.002f);
		}
		return true;
	}

	// Waits on a condition that never holds, so the full time passes unless the loop stops. The
	// end is computed here and not capped by the run's deadline, which a role can therefore
	// overrun by Seconds.
	void TickFor(FLaunchLoop& Loop, double Seconds)
	{
		const double End = FPlatformTime::Seconds() + Seconds;
		TickUntil(Loop, End, []
				  { return false; });
	}

	UWorld* WorldOf(UGameInstance* Game)
	{
		return Game ? Game->GetWorld() : nullptr;
	}

	// Looked up again on each use: travel replaces the world, so a lobby pointer kept across it
	// could belong to the old one. Null while there is no lobby.
	ATalmerLobby* LobbyOf(UGameInstance* Game)
	{
		return ATalmerLobby::Find(WorldOf(Game));
	}

	// The full package name of session map 0, which the roles compare with the world's GetMapName
	// to tell that the match was reached. Empty without project settings.
	FString MatchMapName()
	{
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		return Project ? Project->GetSessionMap(0).ToSoftObjectPath().GetLongPackageName() : FString();
	}

	void SayPlayers(const ATalmerLobby& Lobby, const TCHAR* Prefix)
	{
		for (const FTalmerLobbyPlayer& Player : Lobby.Players)
		{
			Say(FString::Printf(TEXT("%s: %s team %d%s"), Prefix, *Player.PlayerName, Player.Team, Player.bHost ? TEXT(" (host)") : TEXT("")));
		}
	}

	// The ping each player's scoreboard row shows, as this game knows it.
	void SayPings(UGameInstance* Game, const TCHAR* Who)
	{
		const UWorld* World = WorldOf(Game);
		const AGameStateBase* GameState = World ? World->GetGameState() : nullptr;
		if (!GameState)
		{
			return;
		}
		for (const APlayerState* Player : GameState->PlayerArray)
		{
			if (Player)
			{
				// Rounded to the nearest whole millisecond: 12.6 is printed as 13.
				Say(FString::Printf(TEXT("%s sees the ping of %s: %d ms"), Who, *Player->GetPlayerName(), (int32)std::lround(TalmerLobby::GetPingMs(Player))));
			}
		}
	}

	// Uses the subsystem unchecked; RunHost has made sure that it exists before it calls this.
	void SayChat(UGameInstance* Game)
	{
		UTalmerLobbySubsystem* Lobbies = Game->GetSubsystem<UTalmerLobbySubsystem>();
		for (const FTalmerChatMessage& Message : Lobbies->GetChatMessages())
		{
			Say(FString::Printf(TEXT("Chat: %s"), *UTalmerLobbySubsystem::FormatChatMessage(Message).ToString()));
		}
	}

	double RunSeconds()
	{
		double Seconds = 60.0;
		FParse::Value(FCommandLine::Get(), TEXT("Seconds="), Seconds);
		// Without the switch a run gets 60 seconds; -Seconds=2 is raised to 5 and -Seconds=3600
		// cut to 600.
		return FMath::Clamp(Seconds, 5.0, 600.0);
	}

	int32 RunHost(FLaunchLoop& Loop, UGameInstance* Game, double End)
	{
		int32 Port = 0;
		int32 Clients = 2;
		int32 Leavers = 0;
		FParse::Value(FCommandLine::Get(), TEXT("Port="), Port);
		FParse::Value(FCommandLine::Get(), TEXT("Clients="), Clients);
		FParse::Value(FCommandLine::Get(), TEXT("Leavers="), Leavers);
		// With -Clients=3 and -Leavers=1 the lobby fills to 4, the host included, and then has to
		// fall to 3 stayers.
		Leavers = FMath::Clamp(Leavers, 0, Clients);
		// Everybody who stays plays: the host and the clients who do not leave.
		const int32 Stayers = Clients + 1 - Leavers;
		if (Port <= 0)
		{
			Say(TEXT("FAIL: the host needs -Port=N"));
			return 1;
		}
		UTalmerSessionSubsystem* Sessions = Game->GetSubsystem<UTalmerSessionSubsystem>();
		UTalmerLobbySubsystem* Lobbies = Game->GetSubsystem<UTalmerLobbySubsystem>();
		if (!Sessions || !Lobbies)
		{
			Say(TEXT("FAIL: no session or lobby subsystem"));
			return 1;
		}
		FTalmerSessionSettings Settings;
		Settings.ServerName = TEXT("Demo Lobby");
		FParse::Value(FCommandLine::Get(), TEXT("GameName="), Settings.ServerName);
		Settings.MaxPlayers = Clients + 1;
		bool bCreated = false;
		bool bDone = false;
		// The answer may come during a later tick, so the callback only sets flags: bDone says
		// that there was an answer, bCreated that it was a good one.
		Sessions->CreateGameSession(Settings, false, [&](ETalmerSessionFailure Result)
									{
			bDone = true;
			bCreated = Result == ETalmerSessionFailure::None; });
		if (!TickUntil(Loop, End, [&]
					   { return bDone; }) ||
			!bCreated)
		{
			Say(TEXT("FAIL: the game could not be hosted"));
			return 1;
		}
		// The host's own port, so test runs beside each other never meet.
		GEngine->SetClientTravel(WorldOf(Game), *FString::Printf(TEXT("%s?listen?Port=%d"), LobbyMapPath, Port), TRAVEL_Absolute);
		// The one entry awaited is the host's own.
		if (!TickUntil(Loop, End, [&]
					   { return LobbyOf(Game) && LobbyOf(Game)->Players.Num() == 1; }))
		{
			Say(TEXT("FAIL: no lobby in the lobby map"));
			return 1;
		}
		// Changes a copy of the current settings so that the others keep their values. RunClient
		// takes two teams as the sign that the host's settings have arrived, so this number and
		// the one there must stay equal.
		FTalmerMatchSettings Match = Lobbies->GetMatchSettings();
		Match.Teams = 2;
		Lobbies->SetMatchSettings(Match);
		Say(FString::Printf(TEXT("Lobby hosted on port %d"), WorldOf(Game)->URL.Port));

		// The full lobby has to be seen first, because the stayers' count alone is ambiguous: with
		// 3 clients and 1 leaver, 3 entries occur both before the last client arrives and after
		// the leaver has gone.
		if (Leavers > 0)
		{
			if (!TickUntil(Loop, End, [&]
						   { return LobbyOf(Game) && LobbyOf(Game)->Players.Num() == Clients + 1; }))
			{
				Say(TEXT("FAIL: not everybody got into the lobby"));
				return 1;
			}
			Say(FString::Printf(TEXT("Lobby full with %d players"), Clients + 1));
			// The time printed below runs from the full lobby, so it covers the leavers' own delay
			// as well as the time the host takes to drop them.
			const double Full = FPlatformTime::Seconds();
			if (!TickUntil(Loop, End, [&]
						   { return LobbyOf(Game) && LobbyOf(Game)->Players.Num() == Stayers; }))
			{
				Say(TEXT("FAIL: the leavers stayed in the lobby"));
				return 1;
			}
			Say(FString::Printf(TEXT("Lobby down to %d players after %.1f s"), Stayers, FPlatformTime::Seconds() - Full));
			SayPlayers(*LobbyOf(Game), TEXT("Stayed"));
		}

		FText Reason;
		// CanStartMatch is asked only while the number of players is right, so Reason stays empty
		// in the FAIL line if that number was never reached.
		if (!TickUntil(Loop, End, [&]
					   { return LobbyOf(Game) && LobbyOf(Game)->Players.Num() == Stayers && Lobbies->CanStartMatch(Reason); }))
		{
			Say(FString::Printf(TEXT("FAIL: the lobby never could start: %s"), *Reason.ToString()));
			return 1;
		}
		SayPlayers(*LobbyOf(Game), TEXT("In the lobby"));
		SayChat(Game);
		Lobbies->StartMatch();
		Say(TEXT("Starting the match"));
		const FString MatchMap = MatchMapName();
		// The map's name alone would not do: the host can be in the match map while clients are
		// still travelling, so the phase and the number of players have to fit too.
		if (!TickUntil(Loop, End, [&]
					   { return WorldOf(Game)->GetMapName() == MatchMap && LobbyOf(Game) && LobbyOf(Game)->Phase == ETalmerLobbyPhase::Match && LobbyOf(Game)->Players.Num() == Stayers; }))
		{
			const ATalmerLobby* Lobby = LobbyOf(Game);
			// A phase of -1 means that there was no lobby at all when the time ran out.
			Say(FString::Printf(TEXT("FAIL: the match did not gather everybody (map %s, port %d, phase %d, %d player(s))"), *WorldOf(Game)->GetMapName(), WorldOf(Game)->URL.Port,
								Lobby ? (int32)Lobby->Phase : -1, Lobby ? Lobby->Players.Num() : 0));
			return 1;
		}
		SayPlayers(*LobbyOf(Game), TEXT("In the match"));
		Say(FString::Printf(TEXT("Host reached the match map %s"), *MatchMap));
		// A few of the transport's round trips in, the pings are what the scoreboard settles on.
		TickFor(Loop, 1.5);
		SayPings(Game, TEXT("Host"));
		// The clients report and leave; the host stays a while for them.
		TickUntil(Loop, FMath::Min(End, FPlatformTime::Seconds() + 5.0), [&]
				  { return LobbyOf(Game) && LobbyOf(Game)->Players.Num() == 1; });
		// How the last wait ended is ignored: the round has already succeeded, and a client that
		// lingers past the 5 seconds does not make the host fail.
		Say(TEXT("Host done"));
		return 0;
	}

	// A client who does not play: with "quit" it waits until the lobby holds -Players=N and quits
	// the game; with "wait" it stays until the test that started it kills it.
	int32 RunLeaver(FLaunchLoop& Loop, UGameInstance* Game, double End, const FString& Name, const FString& Leave)
	{
		// Without -Players=N this stays 0, and the first lobby found is enough.
		int32 Crowd = 0;
		FParse::Value(FCommandLine::Get(), TEXT("Players="), Crowd);
		if (!TickUntil(Loop, End, [&]
					   { return LobbyOf(Game) && LobbyOf(Game)->Players.Num() >= Crowd; }))
		{
			Say(FString::Printf(TEXT("FAIL: %s never saw %d players"), *Name, Crowd));
			return 1;
		}
		if (Leave == TEXT("quit"))
		{
			Say(FString::Printf(TEXT("%s quits"), *Name));
			// Quitting ends the game; its world and connection close on the way out.
			return 0;
		}
		// Reached with any value other than "quit". Coming to the deadline counts as a failure,
		// because the process should have been killed before it.
		Say(FString::Printf(TEXT("%s waits"), *Name));
		TickUntil(Loop, End, []
				  { return false; });
		Say(FString::Printf(TEXT("FAIL: %s was not stopped"), *Name));
		return 1;
	}

	// A fourth player's server browser: searches the LAN again and again and reports the hosted
	// game's advertised player count each time it changes, until it reads -Players=N.
	int32 RunBrowser(FLaunchLoop& Loop, UGameInstance* Game, double End)
	{
		FString GameName = TEXT("Demo Lobby");
		int32 Wanted = 0;
		FParse::Value(FCommandLine::Get(), TEXT("GameName="), GameName);
		FParse::Value(FCommandLine::Get(), TEXT("Players="), Wanted);
		UTalmerSessionSubsystem* Sessions = Game->GetSubsystem<UTalmerSessionSubsystem>();
		if (!Sessions)
		{
			Say(TEXT("FAIL: no session subsystem"));
			return 1;
		}
		// -1 stands for a game that is not among the results. Starting from it keeps the browser
		// silent until the game first appears, while a later disappearance is printed as a change.
		int32 Shown = -1;
		bool bSeenMore = false;
		while (FPlatformTime::Seconds() < End)
		{
			bool bDone = false;
			int32 Players = -1;
			// One search at a time: the next pass begins only after this callback has run. If
			// several games share the name, the last one in the results counts.
			Sessions->SearchGames(FTalmerSessionFilter(), [&](ETalmerSessionFailure, const TArray<FTalmerSessionResult>& Results)
								  {
				bDone = true;
				for (const FTalmerSessionResult& Result : Results)
				{
					Players = Result.ServerName == GameName ? Result.Players : Players;
				} });
			if (!TickUntil(Loop, End, [&]
						   { return bDone; }))
			{
				break;
			}
			if (Players != Shown)
			{
				Shown = Players;
				Say(FString::Printf(TEXT("Browser shows %s with %d players"), *GameName, Players));
			}
			// With -Players=3, the counts 2, 3, 4, 3 end the run at the second 3; the first is
			// passed over because nothing above 3 had been seen yet.
			bSeenMore = bSeenMore || Players > Wanted;
			// The count has to come down to it, not merely start there.
			if (bSeenMore && Players == Wanted)
			{
				Say(FString::Printf(TEXT("Browser saw the count fall to %d"), Wanted));
				return 0;
			}
		}
		Say(FString::Printf(TEXT("FAIL: the browser never saw %d players"), Wanted));
		return 1;
	}

	int32 RunClient(FLaunchLoop& Loop, UGameInstance* Game, double End)
	{
		FString Address;
		FParse::Value(FCommandLine::Get(), TEXT("connect="), Address);
		FString Name = TEXT("DemoClient");
		FParse::Value(FCommandLine::Get(), TEXT("TalmerPlayerName="), Name);
		UTalmerLobbySubsystem* Lobbies = Game->GetSubsystem<UTalmerLobbySubsystem>();
		if (Address.IsEmpty() || !Lobbies)
		{
			Say(TEXT("FAIL: a client needs -connect=address"));
			return 1;
		}
		GEngine->SetClientTravel(WorldOf(Game), *FString::Printf(TEXT("%s?Name=%s"), *Address, *Name), TRAVEL_Absolute);
		// GetLocalPlayer fills this in during the waits below, so after each successful wait it
		// holds the entry from the last check.
		FTalmerLobbyPlayer Mine;
		// In, with the profile taken (it renames the entry) and the host's two teams in place.
		if (!TickUntil(Loop, End, [&]
					   { return WorldOf(Game)->GetNetMode() == NM_Client && Lobbies->GetLocalPlayer(Mine) && Mine.PlayerName == Name && Lobbies->GetMatchSettings().Teams == 2; }))
		{
			Say(FString::Printf(TEXT("FAIL: %s did not get into the lobby at %s"), *Name, *Address));
			return 1;
		}
		Say(FString::Printf(TEXT("%s joined the lobby in team %d"), *Name, Mine.Team));
		FString Leave;
		FParse::Value(FCommandLine::Get(), TEXT("Leave="), Leave);
		// A leaver turns off here, before the greeting and SetReady, and so takes no part in the
		// start.
		if (!Leave.IsEmpty())
		{
			return RunLeaver(Loop, Game, End, Name, Leave);
		}
		// Sent before getting ready, because the host prints the chat as soon as the match can
		// start, and a later greeting could miss that report.
		Lobbies->SendChatMessage(FString::Printf(TEXT("hello from %s"), *Name));
		Lobbies->SetReady(true);
		const FString MatchMap = MatchMapName();
		// Asking for the local player again refreshes Mine, so the team printed next is the one
		// held in the match, not the one from the lobby.
		if (!TickUntil(Loop, End, [&]
					   { return WorldOf(Game)->GetMapName() == MatchMap && Lobbies->GetPhase() == ETalmerLobbyPhase::Match && Lobbies->GetLocalPlayer(Mine); }))
		{
			Say(FString::Printf(TEXT("FAIL: %s did not reach the match"), *Name));
			return 1;
		}
		Say(FString::Printf(TEXT("%s reached the match map %s in team %d"), *Name, *MatchMap, Mine.Team));
		// The host reads its pings 1.5 s after everybody has gathered; staying 2 s keeps this
		// client in its player list until then.
		TickFor(Loop, 2.0);
		SayPings(Game, *Name);
		return 0;
	}
}

FString TalmerDemoLobbyScript::GetRole()
{
	FString Role;
	FParse::Value(FCommandLine::Get(), TEXT("LobbyScript="), Role);
	return Role;
}

int32 TalmerDemoLobbyScript::Run(FLaunchLoop& Loop, const FString& Role)
{
	// Comes before Init so that the network switches are in place when the engine starts.
	TalmerDemoHostJoin::UseOwnNetwork();
	if (!Loop.Init())
	{
		Say(TEXT("FAIL: the engine did not start"));
		return 1;
	}
	UGameInstance* Game = FEngineLoop::Get().GetGameInstance();
	if (!WorldOf(Game))
	{
		Say(TEXT("FAIL: no world"));
		return 1;
	}
	// Taken after Init, so the time the engine needs to start does not count against the run.
	const double End = FPlatformTime::Seconds() + RunSeconds();
	if (Role == TEXT("host"))
	{
		return RunHost(Loop, Game, End);
	}
	if (Role == TEXT("client"))
	{
		return RunClient(Loop, Game, End);
	}
	if (Role == TEXT("browser"))
	{
		return RunBrowser(Loop, Game, End);
	}
	Say(FString::Printf(TEXT("FAIL: no lobby role %s"), *Role));
	return 1;
}
