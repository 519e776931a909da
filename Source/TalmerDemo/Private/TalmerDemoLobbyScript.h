#pragma once

#include "CoreMinimal.h"

class FLaunchLoop;

// A scripted round of network play for the demo's smoke test, chosen with -LobbyScript=host or
// -LobbyScript=client: the host hosts a two-team game in the lobby map on -Port=N, the clients
// join it with -connect=127.0.0.1:N, chat and get ready, the host starts, and everybody reports
// the match map and the team it arrived with. Each role ends by itself within -Seconds=N.
// For rounds where players leave: the host's -Leavers=N clients go before the start, each client
// with -Leave=quit (quits once the lobby holds -Players=N) or -Leave=wait (stays until it is
// killed), and -LobbyScript=browser is a further player's server browser that watches the
// game's advertised player count fall to -Players=N. The LAN and time-out switches are those of
// TalmerDemoHostJoin::UseOwnNetwork.
namespace TalmerDemoLobbyScript
{
	// The role named on the command line; empty when the demo runs otherwise.
	FString GetRole();
	// Initialises the loop and plays the role; the process's exit code.
	int32 Run(FLaunchLoop& Loop, const FString& Role);
}
