#include "TestEngine.h"

#include "Containers/Ticker.h"
#include "CoreGlobals.h"
#include "Framework/Application/SlateApplication.h"
#include "Framework/Application/SlateUser.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/StringTableRegistry.h"
#include "Internationalization/TextLocalizationManager.h"
#include "Logging/LogMacros.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/CoreTestReset.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "UObject/Class.h"
#include "UObject/ObjectConfig.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef TALMER_SOURCE_DIR
#define TALMER_SOURCE_DIR "."
#endif

namespace
{
	TArray<FTestEngine::FBootStage>& GetBootStages()
	{
		static TArray<FTestEngine::FBootStage> Stages;
		return Stages;
	}

	// Default objects of native classes outlive the harness, as in a host that boots the engine
	// once, and a test that reboots keeps them as such a host would. A test of its own stands for
	// a process of its own though: at its first boot the config classes' defaults are put back to
	// what their constructors give and read that boot's config, so no test sees the config or the
	// changes of one that ran before it.
	TArray<UObject*> GetNativeConfigDefaults()
	{
		TArray<UObject*> Defaults;
		for (UClass* Class : GetAllClasses())
		{
			if (Class->IsNative() && Class->HasAnyClassFlags(CLASS_Config) && !Class->HasAnyClassFlags(CLASS_Abstract))
			{
				if (UObject* Default = Class->GetDefaultObject(false))
				{
					Defaults.Add(Default);
				}
			}
		}
		return Defaults;
	}

	void ResetConfigDefaultsToConstructorValues()
	{
		for (UObject* Default : GetNativeConfigDefaults())
		{
			UClass* Class = Default->GetClass();
			// Made from the base object's template, it takes nothing from the default it resets.
			UObject* Fresh = NewObject<UObject>(GetTransientPackage(), Class, NAME_None, RF_NoFlags, GetMutableDefault<UObject>());
			if (Fresh == nullptr)
			{
				continue;
			}
			for (TFieldIterator<FProperty> It(Class); It; ++It)
			{
				// A default subobject stays with the default it was made for.
				if (const FObjectPropertyBase* ObjectProperty = CastField<FObjectPropertyBase>(*It))
				{
					const UObject* Value = ObjectProperty->GetObjectPropertyValue_InContainer(Fresh);
					if (Value && Value->IsIn(Fresh))
					{
						continue;
					}
				}
				It->CopyCompleteValue_InContainer(Default, Fresh);
			}
			Fresh->MarkAsGarbage();
		}
		CollectGarbage(RF_NoFlags);
	}

	FString MakeTempProjectDir()
	{
		std::error_code Error;
		const std::filesystem::path Base = std::filesystem::temp_directory_path(Error);
		std::string Pattern = (Base / "talmer-test-XXXXXX").string();
		if (!mkdtemp(Pattern.data()))
		{
			return FString();
		}
		return FString(Pattern) + TEXT("/");
	}
}

FTestEngine& FTestEngine::Get()
{
	static FTestEngine Instance;
	return Instance;
}

void FTestEngine::RegisterBootStage(const FBootStage& Stage)
{
	TArray<FBootStage>& Stages = GetBootStages();
	Stages.Add(Stage);
	Stages.StableSort([](const FBootStage& A, const FBootStage& B)
					  { return A.Order < B.Order; });
}

bool FTestEngine::Boot(const FTestEngineOptions& InOptions)
{
	if (bBooted)
	{
		Shutdown();
	}
	Options = InOptions;

	static const ::testing::TestInfo* TestOfLastBoot = nullptr;
	const ::testing::TestInfo* const Test = ::testing::UnitTest::GetInstance()->current_test_info();
	const bool bFirstBootOfTest = Test == nullptr || Test != TestOfLastBoot;
	TestOfLastBoot = Test;
	if (bFirstBootOfTest)
	{
		// A test reads the lines logged since it began, never what an earlier test logged.
		FLogSink::ResetCaptured();
		ResetConfigDefaultsToConstructorValues();
		// The UI outlives the harness too: its users start as the first test's did, with no
		// pointer placed (the next move is no step from where an earlier test left it), no focus,
		// hover, capture or held button.
		if (FSlateApplication::IsInitialized())
		{
			FSlateApplication::Get().ForEachUser([](FSlateUser& User)
												 { User = FSlateUser(User.GetUserIndex(), User.IsVirtualUser()); });
		}
	}

	ResetCoreServicesForTests();

	ProjectDir = MakeTempProjectDir();
	if (ProjectDir.IsEmpty())
	{
		return false;
	}
	FPaths::SetProjectDir(ProjectDir);
	FApp::SetProjectName(*Options.ProjectName);
	FPlatformTime::SetVirtualClock(Options.bVirtualClock);
	FPlatformMisc::SetDefaultLocaleOverride(Options.SystemLanguage);
	FInternationalization::Get().ResetForTests();
	FTextLocalizationManager::Get().ResetForTests();
	FStringTableRegistry::Get().ResetForTests();
	FCommandLine::Set(*Options.CommandLine);
	// Nothing a test does may start a real program or open a browser.
	FPlatformProcess::SetLaunchRecording(true);

	if (!LayProjectFiles())
	{
		return false;
	}

	FConfigCacheIni::InitializeConfigSystem(FConfigCacheIni::MakeDirsForProject(ProjectDir));
	FInternationalization::Get().InitializeCultureFromConfig();
	InitCoreUObject();
	if (bFirstBootOfTest)
	{
		for (UObject* Default : GetNativeConfigDefaults())
		{
			FObjectConfig::LoadConfig(Default);
		}
	}

	for (const FBootStage& Stage : GetBootStages())
	{
		Stage.Startup();
	}
	bBooted = true;
	return true;
}

FString FTestEngine::GetDemoProjectDir()
{
	return FString(TALMER_SOURCE_DIR) + TEXT("/");
}

bool FTestEngine::LayProjectFiles()
{
	bool bAllWritten = true;
	if (!Options.ConfigFromProject.IsEmpty())
	{
		std::error_code Error;
		const std::filesystem::path From = std::filesystem::path(Options.ConfigFromProject.ToUtf8()) / "Config";
		const std::filesystem::path To = std::filesystem::path(ProjectDir.ToUtf8()) / "Config";
		std::filesystem::create_directories(To, Error);
		// A missing folder is a test set up wrongly, not a project without configuration.
		bAllWritten &= std::filesystem::is_directory(From, Error);
		for (const std::filesystem::directory_entry& Entry : std::filesystem::directory_iterator(From, Error))
		{
			if (Entry.is_regular_file(Error) && Entry.path().extension() == ".ini")
			{
				bAllWritten &= std::filesystem::copy_file(Entry.path(), To / Entry.path().filename(), std::filesystem::copy_options::overwrite_existing, Error);
			}
		}
	}
	for (const auto& Pair : Options.ProjectIni)
	{
		bAllWritten &= WriteProjectFile(FString(TEXT("Config/Default")) + Pair.Key + TEXT(".ini"), Pair.Value);
	}
	for (const auto& Pair : Options.UserIni)
	{
		bAllWritten &= WriteProjectFile(FString(TEXT("Saved/Config/Linux/")) + Pair.Key + TEXT(".ini"), Pair.Value);
	}
	for (const auto& Pair : Options.ProjectFiles)
	{
		bAllWritten &= WriteProjectFile(Pair.Key, Pair.Value);
	}
	return bAllWritten;
}

bool FTestEngine::WriteProjectFile(const FString& RelativePath, const FString& Contents) const
{
	if (ProjectDir.IsEmpty() || RelativePath.Contains(TEXT("..")))
	{
		return false;
	}
	return FFileHelper::SaveStringToFile(Contents, *(ProjectDir + RelativePath), FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM);
}

void FTestEngine::Shutdown()
{
	if (!bBooted && ProjectDir.IsEmpty())
	{
		return;
	}
	const TArray<FBootStage>& Stages = GetBootStages();
	for (int32 Index = Stages.Num() - 1; Index >= 0; --Index)
	{
		Stages[Index].Shutdown();
	}
	FTicker::GetCoreTicker().Reset();
	ResetObjectSystemForTests();
	FConfigCacheIni::TearDownConfigSystem();
	FConfigCacheIni::ClearIniOverrides();
	if (!ProjectDir.IsEmpty())
	{
		std::error_code Error;
		std::filesystem::remove_all(std::filesystem::path(ProjectDir.ToUtf8()), Error);
	}
	ProjectDir.Empty();
	bBooted = false;
}

void FTestEngine::TickOnce(double DeltaSeconds)
{
	if (DeltaSeconds < 0.0)
	{
		DeltaSeconds = 0.0;
	}
	if (FPlatformTime::IsVirtualClock())
	{
		FPlatformTime::AdvanceVirtualTime(DeltaSeconds);
	}
	FApp::UpdateLastTime();
	FApp::SetCurrentTime(FPlatformTime::Seconds());
	FApp::SetDeltaTime(DeltaSeconds);
	FTicker::GetCoreTicker().Tick((float)DeltaSeconds);
	++GFrameCounter;
}

void FTestEngine::TickFrames(int32 Frames)
{
	for (int32 Frame = 0; Frame < Frames; ++Frame)
	{
		TickOnce(Options.FixedStep);
	}
}

void FTestEngine::TickSeconds(double Seconds)
{
	if (Seconds <= 0.0)
	{
		return;
	}
	const int32 Frames = std::max(1, (int32)(Seconds / Options.FixedStep + 0.5));
	TickFrames(Frames);
}

void FTestEngine::CollectGarbage()
{
	::CollectGarbage();
	for (const FBootStage& Stage : GetBootStages())
	{
		if (Stage.CollectGarbage)
		{
			Stage.CollectGarbage();
		}
	}
}
