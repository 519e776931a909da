#pragma once

#include "CoreMinimal.h"

// What the plugin keeps once per process rather than per game: the menus' list of live menus,
// their input pre-processor, the saved focus rule and the local-join hook; the TalmerUI caches
// (style, icons, UI sounds, pointer); the text field being edited; the layouts and the input
// mappings added in code. All of it is game-thread only.
namespace TalmerProcessState
{
	// Drops all of it, as before the plugin's first use. For a host that runs several games in one
	// process (the test harness between two boots), once the module has shut down.
	TALMER_API void Reset();
}
