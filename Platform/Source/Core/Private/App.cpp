/*
 * Keeps the project name in a function-local static, into which GetProjectName's pointer points
 * until the name changes, and resets the application's clock values and flags for tests.
 */
#include "Misc/App.h"

namespace
{
	FString& ProjectNameStorage()
	{
		static FString Name;
		return Name;
	}
}

const TCHAR* FApp::GetProjectName()
{
	return *ProjectNameStorage();
}

void FApp::SetProjectName(const TCHAR* InProjectName)
{
	ProjectNameStorage() = FString(InProjectName);
}

void FApp::ResetForTests()
{
	DeltaTime = 1.0 / 30.0;
	CurrentTime = 0.0;
	LastTime = 0.0;
	IdleTime = 0.0;
	bIsGame = true;
	bCanEverRender = false;
	bUnattended = false;
	bHasFocus = true;
	bUseThreadingForPerformance = true;
	ProjectNameStorage().Empty();
	GFrameCounter = 0;
}
