#pragma once

#include "Engine/GameInstance.h"
#include "Loading/TalmerLoadingSettings.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "TalmerLoadingTestTypes.h"
#include "UITestHelpers.h"
#include "UObject/Package.h"

#include <gtest/gtest.h>

// A game in a small map without a pawn, with two more maps to travel to (one with a streamed
// level), and loading settings the test tunes before it starts a loading.
class FTalmerLoadingTestBase : public FTalmerUITestBase
{
protected:
	static constexpr const TCHAR* StartMap = TEXT("/Game/Maps/Start");
	static constexpr const TCHAR* NextMap = TEXT("/Game/Maps/Next");
	static constexpr const TCHAR* StreamedMap = TEXT("/Game/Maps/Streamed");

	void ConfigureOptions(FTestEngineOptions& InOutOptions) override
	{
		const FString Plain = TEXT("[GameMode]\nClass=/Script/Engine.GameModeBase\nDefaultPawnClass=None\n");
		InOutOptions.ProjectFiles.Add(TEXT("Content/Maps/Start.umap"), Plain);
		InOutOptions.ProjectFiles.Add(TEXT("Content/Maps/Next.umap"), Plain);
		InOutOptions.ProjectFiles.Add(TEXT("Content/Maps/Cellar.umap"), Plain);
		InOutOptions.ProjectFiles.Add(TEXT("Content/Maps/Streamed.umap"), Plain + TEXT("[StreamingLevel Cellar]\nPackageNameToLoad=/Game/Maps/Cellar\nbShouldBeLoaded=True\nbShouldBeVisible=True\n"));
	}
	void ConfigureGame(FGameTestOptions& InOutOptions) override
	{
		InOutOptions.Map = StartMap;
	}

	UTalmerLoadingSubsystem* Loading() const { return GetGameInstance()->GetSubsystem<UTalmerLoadingSubsystem>(); }

	// The settings every loading of this test reads. Without a pawn in these maps, and so that a
	// test states the waits it cares about, every wait starts off.
	UTalmerLoadingSettings& Tune()
	{
		UTalmerLoadingSettings& Settings = const_cast<UTalmerLoadingSettings&>(*UTalmerLoadingSettings::Get());
		if (!bTuned)
		{
			bTuned = true;
			Settings.bWaitForPawn = false;
			Settings.bWaitForStreamingLevels = false;
			Settings.bWaitForShaders = false;
			Settings.MinimumDisplayTime = 0.f;
		}
		return Settings;
	}

	UTalmerLoadingEventListener* Listen()
	{
		UTalmerLoadingEventListener* Listener = NewObject<UTalmerLoadingEventListener>(GetTransientPackage());
		Listener->AddToRoot();
		Loading()->OnLoadingStarted.AddDynamic(Listener, &UTalmerLoadingEventListener::HandleStarted);
		Loading()->OnLoadingFinished.AddDynamic(Listener, &UTalmerLoadingEventListener::HandleFinished);
		Loading()->OnLoadingProgress.AddDynamic(Listener, &UTalmerLoadingEventListener::HandleProgress);
		return Listener;
	}

	// Ticks until no loading runs; false when it still runs after MaxFrames.
	bool TickUntilLoaded(int32 MaxFrames = 600)
	{
		for (int32 Frame = 0; Frame < MaxFrames && Loading()->IsLoading(); ++Frame)
		{
			TickFrames(1);
		}
		return !Loading()->IsLoading();
	}

	bool bTuned = false;
};
