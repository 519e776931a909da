#pragma once

#include "Engine/GameInstance.h"
#include "Framework/Application/SlateApplication.h"
#include "GameTestEngine.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Modules/ModuleManager.h"
#include "TestEngine.h"
#include "UITestHelpers.h"

#include <benchmark/benchmark.h>

// Boots an engine with the plugin started and one player on the gameplay map at 1920 x 1080, as a
// game has it when a menu opens; shuts it down again at the end of the scope.
class FMenuBench
{
public:
	explicit FMenuBench(benchmark::State& State)
	{
		FTestEngineOptions Options;
		if (!FTestEngine::Get().Boot(Options))
		{
			State.SkipWithError("The core did not boot");
			return;
		}
		bBooted = true;
		FModuleManager::Get().LoadModule(TEXT("Talmer"));
		FGameTestOptions Game;
		Game.NumLocalPlayers = 1;
		Game.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
		if (!FGameTestEngine::Get().Start(Game))
		{
			State.SkipWithError("The engine did not start");
			return;
		}
		bStarted = true;
		FUITestHelpers::EnsureUI();
		if (FSlateApplication::IsInitialized())
		{
			FSlateApplication::Get().SetViewportSize(FVector2D(1920.f, 1080.f));
		}
		UGameInstance* GameInstance = FGameTestEngine::Get().GetGameInstance();
		Menu = GameInstance ? UTalmerMenuSubsystem::GetForPlayerController(GameInstance->GetFirstLocalPlayerController()) : nullptr;
		if (Menu == nullptr)
		{
			State.SkipWithError("No menu subsystem");
		}
	}

	~FMenuBench()
	{
		if (bStarted)
		{
			FGameTestEngine::Get().Stop();
		}
		if (bBooted)
		{
			FModuleManager::Get().UnloadModule(TEXT("Talmer"));
			FTestEngine::Get().Shutdown();
		}
	}

	// Lets transitions end, so a closed screen reaches the pool.
	void Settle()
	{
		FGameTestEngine::Get().TickFrames(30);
	}

	UTalmerMenuSubsystem* Menu = nullptr;

private:
	bool bBooted = false;
	bool bStarted = false;
};
