#pragma once

#include "CoreMinimal.h"
#include "Modules/ModuleInterface.h"

class FSlateFrameBuffer;

// The UI module. It plugs into the engine's frame for each engine that runs (so the engine never
// includes it):
// - ProcessInput: the platform's pending input is delivered to Slate (pre-processors, widgets,
//   then the game viewport for what nobody handled);
// - TickWidgets: the engine's display gamma is handed to the renderer, then Slate ticks, lays out
//   and paints every widget (rendering pixels only when something looks at them: a window, a
//   screenshot, the test harness);
// - EndOfFrame: screenshots asked for in an earlier frame are taken;
// - PreExit: every widget leaves the screen before the game instances shut down.
// It also makes the Slate application if nobody has and the game viewport (GEngine->GameViewport).
class UMG_API FUMGModule : public IModuleInterface
{
public:
	// IModuleInterface
	void StartupModule() override;
	void ShutdownModule() override;

	// Hooks the UI into the running engine once (again for each new engine). Called by the
	// module start-up, CreateWidget and the test harness; does nothing without GEngine.
	static void EnsureEngineHooks();

	// Renders the last painted frame whole into the application's frame buffer and returns it (the
	// colour-vision and gamma passes applied).
	static const FSlateFrameBuffer* RenderCurrentFrame();
};
