// The demo's program: boots the engine headless on the demo project and reports what it loaded.
#include "CoreMinimal.h"
#include "CoreGlobals.h"
#include "HAL/PlatformTime.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"

#include <cstdio>

TALMER_LINK_MODULE(TalmerDemo)

namespace
{
	void PrintLine(const FString& Line)
	{
		std::printf("%s\n", Line.ToUtf8().c_str());
	}

	void PrintBranch(const FString& Filename)
	{
		TArray<FString> Sections;
		GConfig->GetSectionNames(Filename, Sections);
		PrintLine(FString::Printf(TEXT("  %s: %d section(s)"), *FConfigCacheIni::GetBranchName(Filename), Sections.Num()));
		for (const FString& Section : Sections)
		{
			TArray<FString> Lines;
			GConfig->GetSection(*Section, Lines, Filename);
			PrintLine(FString::Printf(TEXT("    [%s] %d key(s)"), *Section, Lines.Num()));
		}
	}
}

int main(int ArgC, char** ArgV)
{
	FCommandLine::Set(*FCommandLine::BuildFromArgV(nullptr, ArgC, ArgV, nullptr));
	FPaths::SetProjectDir(FString(TALMER_PROJECT_DIR) + TEXT("/"));
	FApp::SetProjectName(TEXT("TalmerDemo"));

	FConfigCacheIni::InitializeConfigSystem(FConfigCacheIni::MakeDirsForProject(FPaths::ProjectDir()));
	FModuleManager::Get().LoadModule(FName(TEXT("TalmerDemo")));
	PrintLine(FString::Printf(TEXT("Module started: %s"), FModuleManager::Get().IsModuleLoaded(FName(TEXT("TalmerDemo"))) ? TEXT("TalmerDemo") : TEXT("(none)")));

	PrintLine(FString::Printf(TEXT("Project: %s"), *FPaths::ProjectDir()));
	PrintLine(TEXT("Config read:"));
	for (const FString* Filename : {&GEngineIni, &GGameIni, &GInputIni, &GGameUserSettingsIni})
	{
		PrintBranch(*Filename);
	}

	FModuleManager::Get().ShutdownAll();
	FConfigCacheIni::TearDownConfigSystem();
	return 0;
}
