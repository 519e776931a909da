#pragma once

#include "CoreMinimal.h"
#include "Modules/ModuleInterface.h"

// The demo game's module: what the engine starts when it loads the game.
class FTalmerDemoModule : public IModuleInterface
{
public:
	// IModuleInterface
	void StartupModule() override;
	void ShutdownModule() override;
};
