// The demo's program: boots the engine headless on the demo project and reports what it loaded.
#include "Components/ActorComponent.h"
#include "CoreGlobals.h"
#include "CoreMinimal.h"
#include "Engine/Engine.h"
#include "Engine/EngineLoop.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "HAL/PlatformProcess.h"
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

namespace
{
	void PrintWorld(UWorld* World)
	{
		PrintLine(FString::Printf(TEXT("World: %s (net mode %d, %s)"), *World->GetMapName(), (int32)World->GetNetMode(), World->HasBegunPlay() ? TEXT("playing") : TEXT("not playing")));
		TArray<AActor*> Actors;
		World->GetActors(Actors);
		PrintLine(FString::Printf(TEXT("Actors: %d"), Actors.Num()));
		for (AActor* Actor : Actors)
		{
			const FVector Location = Actor->GetActorLocation();
			FString Components;
			for (UActorComponent* Component : Actor->GetComponents())
			{
				Components += FString::Printf(TEXT(" %s(%s)"), *Component->GetName(), *Component->GetClass()->GetName());
			}
			PrintLine(FString::Printf(TEXT("  %s [%s] at (%.0f, %.0f, %.0f)%s"), *Actor->GetName(), *Actor->GetClass()->GetPathName(), Location.X, Location.Y, Location.Z, *Components));
		}
	}

	void PrintPlayers(UGameInstance* GameInstance, UWorld* World)
	{
		PrintLine(FString::Printf(TEXT("Local players: %d"), GameInstance->GetNumLocalPlayers()));
		for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
		{
			APlayerController* Controller = Player->GetPlayerController(World);
			const FString ControllerName = Controller ? Controller->GetClass()->GetName() : FString(TEXT("none"));
			const FString PlayerName = (Controller && Controller->PlayerState) ? Controller->PlayerState->GetPlayerName() : FString();
			const FString PawnName = (Controller && Controller->GetPawn()) ? Controller->GetPawn()->GetClass()->GetName() : FString(TEXT("none"));
			PrintLine(FString::Printf(TEXT("  player %d \"%s\": controller %s, player name \"%s\", pawn %s"), Player->GetControllerId(), *Player->GetNickname(), *ControllerName, *PlayerName, *PawnName));
		}
	}

	// Boots the engine into the default map, runs it for a couple of seconds of real time and
	// reports what is there.
	bool RunEngine()
	{
		FEngineLoopParams Params;
		Params.NumLocalPlayers = 1;
		Params.bFixedStep = false;
		if (!FEngineLoop::Get().Init(Params))
		{
			PrintLine(TEXT("The engine did not start"));
			return false;
		}
		UGameInstance* GameInstance = FEngineLoop::Get().GetGameInstance();
		UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
		if (World == nullptr)
		{
			PrintLine(FString::Printf(TEXT("No world: GameDefaultMap %s did not load"), *UEngine::GetGameDefaultMap()));
			FEngineLoop::Get().Exit();
			return false;
		}
		const double RunSeconds = 2.0;
		const double Start = FPlatformTime::Seconds();
		const uint64 FirstFrame = GFrameCounter;
		while (FPlatformTime::Seconds() - Start < RunSeconds && FEngineLoop::Get().Tick())
		{
			FPlatformProcess::Sleep(1.f / 60.f);
		}
		World = GameInstance->GetWorld();
		PrintLine(FString::Printf(TEXT("Ran %llu frames in %.2f s (game time %.2f s)"), (unsigned long long)(GFrameCounter - FirstFrame), FPlatformTime::Seconds() - Start, World ? World->GetTimeSeconds() : 0.f));
		if (World)
		{
			PrintWorld(World);
			PrintPlayers(GameInstance, World);
		}
		FEngineLoop::Get().Exit();
		return World != nullptr;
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

	const bool bEngineUp = RunEngine();

	FModuleManager::Get().ShutdownAll();
	FConfigCacheIni::TearDownConfigSystem();
	return bEngineUp ? 0 : 1;
}
