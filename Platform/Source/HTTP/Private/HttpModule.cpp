#include "HttpModule.h"

#include "CurlHttp.h"
#include "HttpManager.h"
#include "Modules/ModuleManager.h"

FHttpModule& FHttpModule::Get()
{
	return FModuleManager::LoadModuleChecked<FHttpModule>(FName(TEXT("HTTP")));
}

// A module still loaded when the process ends is destroyed without being shut down.
FHttpModule::~FHttpModule()
{
	delete Manager;
}

void FHttpModule::StartupModule()
{
	if (Manager == nullptr)
	{
		Manager = new FHttpManager();
	}
}

void FHttpModule::ShutdownModule()
{
	// Requests still under way end without their completions: whoever bound them is going too.
	delete Manager;
	Manager = nullptr;
}

FHttpManager& FHttpModule::GetHttpManager()
{
	if (Manager == nullptr)
	{
		Manager = new FHttpManager();
	}
	return *Manager;
}

FHttpRequestRef FHttpModule::CreateRequest()
{
	return FHttpRequestRef(MakeShared<FCurlHttpRequest>());
}

IMPLEMENT_MODULE(FHttpModule, HTTP)
