#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

// Every boot of the test harness in the plugin's test program starts the Talmer module, as the
// engine does when it loads the plugin: after the config and object system are up and before a
// game instance exists (so FTalmerTestBase and FTalmerGameTestBase tests see the plugin started).
// The module shuts down again with the harness, after the game is gone.
namespace TalmerTestBoot
{
	// Runs Callback at the next boot only, right before the module starts: for what a project has
	// in place before the plugin loads (its own string tables, for instance). Call it from
	// ConfigureOptions.
	void RunBeforeNextModuleStartup(TFunction<void()> Callback);

	// Every shutdown resets the plugin's process-wide state, so the next boot starts as the first
	// did. This leaves it in place at the next shutdown only, as a host that never resets it would:
	// for tests of that state living on while the object system goes and comes back under it.
	void KeepProcessStateAtNextShutdown();
}
