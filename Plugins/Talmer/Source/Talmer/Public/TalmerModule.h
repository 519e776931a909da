#pragma once

#include "CoreMinimal.h"
#include "Modules/ModuleInterface.h"

// The plugin's engine module. Starting it makes the built-in interface texts available before any
// screen exists; it keeps no state of its own.
class TALMER_API FTalmerModule : public IModuleInterface
{
public:
	// IModuleInterface
	void StartupModule() override;
	void ShutdownModule() override;
};
