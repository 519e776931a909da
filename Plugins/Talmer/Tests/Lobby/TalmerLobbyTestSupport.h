/*
 * Gives lobby tests a listen host whose session side the test itself plays. SetUp writes the
 * project settings the tests count on, makes the world a listen server and installs the fake
 * services on the game instance. From there a test spawns a lobby, logs remote players in and
 * ticks one sync before it looks at the lobby's players. What the lobby asks of its services
 * collects in the fake, and its chat messages in Announced.
 */
#pragma once

#include "CoreMinimal.h"
#include "Engine/GameInstance.h"
#include "Engine/Player.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "GameTestEngine.h"
#include "Lobby/TalmerLobby.h"
#include "Lobby/TalmerLobbyServices.h"
#include "TalmerProjectSettings.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

// The session and carry side of a lobby, played by the test.
class FFakeLobbyServices : public ITalmerLobbyServices
{
public:
	bool IsHosting() const override { return bHosting; }
	int32 GetMaxPlayers() const override { return MaxPlayers; }
	void UpdateSessionMatch(int32 MapIndex, int32 ModeIndex, TFunction<void()> Done) override
	{
		Updates.Add(FIntPoint(MapIndex, ModeIndex));
		// Kept instead of run, so the update stays pending until FinishUpdate. A second update
		// replaces the callback of the first, which then never runs.
		RunningUpdate = MoveTemp(Done);
	}
	bool StartMatch(const FTalmerMatchSettings& Match) override
	{
		// Recorded before the result is returned, so a refused start is in Starts too.
		Starts.Add(Match);
		return bStartSucceeds;
	}
	FTalmerLobbyCarry* GetCarry() override { return &Carry; }
	void NoteKicked() override { ++KickNotices; }

	// Ends the update the lobby is waiting for.
	void FinishUpdate()
	{
		// Moved out and cleared before the call: Done may start another update, and clearing
		// afterwards would wipe that one's callback.
		TFunction<void()> Done = MoveTemp(RunningUpdate);
		RunningUpdate = nullptr;
		if (Done)
		{
			Done();
		}
	}

	bool bHosting = false;
	int32 MaxPlayers = 8;
	bool bStartSucceeds = true;
	TArray<FIntPoint> Updates;
	TFunction<void()> RunningUpdate;
	TArray<FTalmerMatchSettings> Starts;
	FTalmerLobbyCarry Carry;
	int32 KickNotices = 0;
};

// A listen host's world: the local player, a lobby actor, and remote players the test logs in.
class FTalmerLobbyTest : public FTalmerGameTestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override { Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay"); }

	void SetUp() override
	{
		FTalmerGameTestBase::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		// This default object is shared by the whole process, so the values are written for each
		// test instead of taken as found.
		UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
		Project->MinPlayersToStart = 1;
		Project->bRequireAllReady = false;
		Project->StartCountdownSeconds = 3.f;
		Project->bEnableLobbyChat = true;
		Project->ChatMaxLength = 120;
		Project->bAllowTeamSwitch = true;
		Project->bHostEditsMatchSettings = true;
		Project->TeamNames.Reset();
		Project->TeamColors.Reset();
		Project->Maps.SetNum(3);
		Project->Modes.SetNum(3);
		Project->Modes[0].Teams = 0;
		Project->Modes[1].Teams = 2;
		Project->Modes[2].Teams = 4;
		Project->DefaultMatchSettings = FTalmerMatchSettings();
		Game().SetNetMode(NM_ListenServer);
		Services = MakeShared<FFakeLobbyServices>();
		TalmerLobby::SetServices(GetGameInstance(), Services);
	}

	void TearDown() override
	{
		TalmerLobby::SetServices(GetGameInstance(), nullptr);
		FTalmerGameTestBase::TearDown();
	}

	ATalmerLobby* SpawnLobby(int32 Teams = 0)
	{
		Lobby = GetWorld()->SpawnActor<ATalmerLobby>();
		if (Lobby)
		{
			// Teams is a count, not an index: 2 gives teams 0 and 1, and 0 a match without teams.
			Lobby->Match.Teams = Teams;
			Lobby->OnChatMessageNative.AddLambda([this](const FTalmerChatMessage& Message)
												 { Announced.Add(Message); });
		}
		return Lobby;
	}

	APlayerState* Host() const { return GetPlayerController()->PlayerState; }

	// A player connected from another machine: its controller has no local player.
	APlayerState* AddRemote(const FString& Name, const FString& NetId = FString())
	{
		FString Error;
		// The name travels as a URL option: "Ann" is passed as "?Name=Ann".
		APlayerController* Controller = GetWorld()->GetAuthGameMode()->Login(nullptr, ROLE_AutonomousProxy, FString(), FString::Printf(TEXT("?Name=%s"), *Name), NetId, Error);
		EXPECT_NE(Controller, nullptr) << Error;
		if (!Controller)
		{
			return nullptr;
		}
		// A plain UPlayer rather than a ULocalPlayer: the controller has a player, but not a local
		// one.
		Controller->Player = NewObject<UPlayer>(Controller);
		return Controller->PlayerState;
	}

	// One player sync.
	void Sync() { TickSeconds(0.25); }

	int32 TeamOf(const APlayerState* PlayerState) const
	{
		const FTalmerLobbyPlayer* Entry = Lobby->FindPlayer(PlayerState);
		// -1 stands for a player the lobby has no entry for. Lobby is used unchecked, so
		// SpawnLobby must have run.
		return Entry ? Entry->Team : -1;
	}

	// "Kind:Sender:Text" of every message announced on the server.
	TArray<FString> AnnouncedLines() const
	{
		TArray<FString> Lines;
		for (const FTalmerChatMessage& Message : Announced)
		{
			// The kind is written as its enum number, so a message of kind 1 reads like
			// "1:Ann:hi".
			Lines.Add(FString::Printf(TEXT("%d:%s:%s"), (int32)Message.Kind, *Message.Sender, *Message.Text));
		}
		return Lines;
	}

	TSharedPtr<FFakeLobbyServices> Services;
	ATalmerLobby* Lobby = nullptr;
	TArray<FTalmerChatMessage> Announced;
};
