#include "RendererConsoleVariables.h"

#include "HAL/IConsoleManager.h"

void RegisterRendererConsoleVariables()
{
	// Registering again keeps a variable's value, so a second engine start in the process finds
	// what the first one left.
	IConsoleManager& Manager = IConsoleManager::Get();
	Manager.RegisterConsoleVariable(TEXT("r.MotionBlurQuality"), 4, TEXT("Motion blur quality, 0 (off) to 4 (highest)."), ECVF_Scalability);
	Manager.RegisterConsoleVariable(TEXT("r.MotionBlur.Amount"), -1.0f, TEXT("Strength of motion blur; negative leaves the post-process settings in charge, 0 turns it off."), ECVF_Default);
	Manager.RegisterConsoleVariable(TEXT("r.DefaultFeature.AntiAliasing"), 2, TEXT("Anti-aliasing method: 0 off, 1 FXAA, 2 temporal, 3 MSAA."), ECVF_Default);
}
