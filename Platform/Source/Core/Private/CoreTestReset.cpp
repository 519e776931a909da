/*
 * Puts the core's shared services back to a starting state, one after another, so that what one
 * test leaves behind does not reach the next.
 */
#include "Misc/CoreTestReset.h"

#include "Containers/Ticker.h"
#include "HAL/FileManager.h"
#include "HAL/IConsoleManager.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Interfaces/IPluginManager.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/Guid.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"

void ResetCoreServicesForTests()
{
	// Modules first: their shutdown may still use the services reset below.
	FModuleManager::Get().ResetForTests();
	FTSTicker::GetCoreTicker().Reset();
	// Variables return to their defaults but stay registered, so pointers to them remain valid.
	IConsoleManager::Get().ResetForTests();
	IPluginManager::Get().ResetForTests();
	FPlatformProcess::ResetForTests();
	FPlatformMisc::ResetForTests();
	FCommandLine::ResetForTests();
	FPaths::ResetForTests();
	IFileManager::InjectWriteFailures(0);
	FApp::ResetForTests();
	FPlatformTime::ResetForTests();
	FGuid::ClearRandomSeed();
}
