#include "TalmerDemo.h"

#include "Modules/ModuleManager.h"

DEFINE_LOG_CATEGORY_STATIC(LogTalmerDemo, Log, All);

void FTalmerDemoModule::StartupModule()
{
	UE_LOG(LogTalmerDemo, Display, TEXT("TalmerDemo module started"));
}

void FTalmerDemoModule::ShutdownModule()
{
	UE_LOG(LogTalmerDemo, Display, TEXT("TalmerDemo module shut down"));
}

IMPLEMENT_PRIMARY_GAME_MODULE(FTalmerDemoModule, TalmerDemo, "TalmerDemo");
