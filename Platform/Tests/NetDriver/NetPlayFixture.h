/*
 * Gives tests a listen server with one player of its own, and a view of its players and of the
 * network failures in the process. SetUp starts the base first, then clears the shared journal and
 * begins collecting failures. The look-ups read the server's world afresh on each call, so they
 * follow joins and leaves.
 */
#pragma once

#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "NetPlayTestHelpers.h"
#include "NetTestTypes.h"

// A listen server playing the test game mode, with its own local player, that clients join.
class FNetPlayTest : public FTalmerNetPlayTestBase
{
protected:
	struct FFailure
	{
		// Null when the failure ends a connection still pending, such as a refused login.
		UWorld* World = nullptr;
		ENetworkFailure::Type Type = ENetworkFailure::ConnectionLost;
		FString Error;
	};

	void ConfigureOptions(FTestEngineOptions& InOutOptions) override
	{
		// One actor replicates and the other does not, so tests can compare their roles on server
		// and client.
		FNetPlayTestHelpers::AddMaps(InOutOptions, TEXT("/Script/NetDriverTests.NetTestGameMode"),
									 TEXT("[Actor Scoreboard]\nClass=/Script/Engine.Actor\nbReplicates=True\n[Actor Decoration]\nClass=/Script/Engine.Actor\n"));
	}
	void SetUp() override
	{
		FTalmerNetPlayTestBase::SetUp();
		// The server's own player has logged in by now; the journal starts after it.
		FNetJournal::Reset();
		// A fatal assertion leaves only the function it is in, so a failed base set-up still gets
		// here.
		if (!HasFatalFailure())
		{
			GEngine->OnNetworkFailure().AddLambda([this](UWorld* World, UNetDriver*, ENetworkFailure::Type Type, const FString& Error)
												  {
					Failures.Add({World, Type, Error});
					FNetJournal::Add(FString(TEXT("NetworkFailure ")) + ENetworkFailure::ToString(Type)); });
		}
	}

	// Active player states of the server, by name.
	TArray<FString> ActiveServerPlayers() const
	{
		TArray<FString> Names;
		for (APlayerState* State : ServerWorld()->GetGameState()->PlayerArray)
		{
			if (State && !State->IsInactive())
			{
				Names.Add(State->GetPlayerName());
			}
		}
		return Names;
	}
	// Inactive states match too, so a player who left can still be found.
	APlayerState* ServerStateNamed(const FString& Name) const
	{
		for (APlayerState* State : ServerWorld()->GetGameState()->PlayerArray)
		{
			if (State && State->GetPlayerName() == Name)
			{
				return State;
			}
		}
		return nullptr;
	}
	APlayerController* ServerControllerNamed(const FString& Name) const
	{
		for (APlayerController* Controller : RemoteControllers())
		{
			if (Controller->PlayerState && Controller->PlayerState->GetPlayerName() == Name)
			{
				return Controller;
			}
		}
		return nullptr;
	}

	TArray<FFailure> Failures;
};
