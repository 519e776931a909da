#pragma once

#include "CoreMinimal.h"

class FLaunchLoop;

// A scripted round of network play for the demo's smoke test, chosen with -LobbyScript=host or
// -LobbyScript=client: the host hosts a two-team game in the lobby map on -Port=N, the clients
// join it with -connect=127.0.0.1:N, chat and get ready, the host starts, and everybody reports
// the match map and the team it arrived with. Each role ends by itself within -Seconds=N.
namespace TalmerDemoLobbyScript
{
	// The role named on the command line; empty when the demo runs otherwise.
	FString GetRole();
	// Initialises the loop and plays the role; the process's exit code.
	int32 Run(FLaunchLoop& Loop, const FString& Role);
}
