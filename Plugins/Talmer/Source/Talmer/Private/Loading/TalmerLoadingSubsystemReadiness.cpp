// Whether the new world is ready to be shown, and how nearly: the streaming levels it should have
// loaded and shown, the player's pawn (or a spectator, or a menu level that has none) and the
// shaders still compiling, each as the loading settings ask for it.
#include "Loading/TalmerLoadingSubsystem.h"

#include "Engine/GameInstance.h"
#include "Engine/Level.h"
#include "Engine/LevelStreaming.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Loading/TalmerLoadingSettings.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "ShaderCompiler.h"

namespace
{

	float StreamingReadiness(const UWorld& World, bool& bOutReady)
	{
		int32 Counted = 0;
		int32 Ready = 0;
		for (const ULevelStreaming* Streaming : World.GetStreamingLevels())
		{
			if (!Streaming || !(Streaming->ShouldBeLoaded() || Streaming->ShouldBeVisible()))
			{
				continue;
			}
			++Counted;
			const bool bPresent = Streaming->GetLoadedLevel() || Streaming->GetPendingUnloadLevel();
			if (bPresent && (!Streaming->ShouldBeVisible() || Streaming->IsLevelVisible()))
			{
				++Ready;
			}
		}
		bOutReady = Ready == Counted;
		return Counted > 0 ? (float)Ready / (float)Counted : 1.f;
	}
}

float UTalmerLoadingSubsystem::GetWorldReadiness(UWorld* World, bool& bOutReady) const
{
	bOutReady = false;
	if (!World)
	{
		return 0.f;
	}
	const UTalmerLoadingSettings* Settings = UTalmerLoadingSettings::Get();
	int32 Checks = 0;
	float Sum = 0.f;
	bool bAllReady = true;
	auto Add = [&](float Value, bool bReady)
	{
		++Checks;
		Sum += Value;
		bAllReady &= bReady;
	};
	if (Settings->bWaitForStreamingLevels)
	{
		bool bReady = false;
		const float Value = StreamingReadiness(*World, bReady);
		Add(Value, bReady);
	}
	if (Settings->bWaitForPawn)
	{
		const UGameInstance* GameInstance = GetGameInstance();
		APlayerController* PC = GameInstance ? GameInstance->GetFirstLocalPlayerController() : nullptr;
		bool bReady = false;
		if (PC)
		{
			const APlayerState* PlayerState = PC->GetPlayerState<APlayerState>();
			const bool bSpectating = PlayerState && (PlayerState->IsSpectator() || PlayerState->IsOnlyASpectator());
			const ULocalPlayer* Player = GameInstance->GetFirstGamePlayer();
			const UTalmerMenuSubsystem* Menu = Player ? Player->GetSubsystem<UTalmerMenuSubsystem>() : nullptr;
			// A menu level has no pawn to wait for.
			bReady = PC->GetPawn() != nullptr || bSpectating || (Menu && Menu->IsMenuOpen());
		}
		bReady = bReady || PhaseTime > Settings->PawnTimeout;
		Add(bReady ? 1.f : 0.f, bReady);
	}
	if (Settings->bWaitForShaders)
	{
		const bool bReady = !GShaderCompilingManager || GShaderCompilingManager->GetNumRemainingJobs() == 0;
		Add(bReady ? 1.f : 0.f, bReady);
	}
	bOutReady = bAllReady;
	return Checks > 0 ? Sum / (float)Checks : 1.f;
}
