#pragma once

#include "CoreMinimal.h"

class FLaunchLoop;

// Two demo processes meet the way two players would: one hosts a locked game from the host
// screen, the other finds it in the server browser and joins it with the password, and both end
// on the lobby map. Selected by -HostJoin=host or -HostJoin=join; the game is named by -GameName=
// and locked with -GamePassword=. -LanBeaconPort=, -LanBeaconPortCount= and -LanProductKey= keep
// one pair of processes apart from any other game on this machine's network, and the host
// listens on -Port=.
namespace TalmerDemoHostJoin
{
	// The role the command line asks for; false when it asks for none.
	bool GetRole(FString& OutRole);
	// Runs the role on a loop that has been pre-initialised; the process's exit code.
	int32 Run(FLaunchLoop& Loop, const FString& Role);
	// Takes the LAN switches above, -LanQueryTimeout= and -ConnectionTimeout= (seconds a silent
	// peer keeps its place) into the Engine config; call before the loop initialises.
	void UseOwnNetwork();
}
