/*
 * Sets up a game world on a scripted online service, so that session tests decide what the service
 * answers and when. Crafted search results go into the service, a search carries them through the
 * subsystem, and the names that come out are joined into one string to compare. SetUp points the
 * project settings at the scripted service before it first asks for the subsystem, then attaches
 * the event log that records events in order. The create and search helpers tick two frames only,
 * so tests with slower answers call the subsystem directly and tick seconds.
 */
#pragma once

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameTestEngine.h"
#include "Online/TalmerSessionSubsystem.h"
#include "OnlineSessionSettings.h"
#include "OnlineSubsystemTest.h"
#include "TalmerProjectSettings.h"
#include "TalmerSessionTestTypes.h"
#include "UObject/Package.h"

#include <gtest/gtest.h>

namespace TalmerSessionTesting
{
	class FCraftedSessionInfo : public FOnlineSessionInfo
	{
	public:
		bool IsValid() const override { return true; }
		FString ToString() const override { return TEXT("crafted"); }
		const FUniqueNetId& GetSessionId() const override { return Id; }

	private:
		FUniqueNetId Id{TEXT("crafted")};
	};

	// A game as another machine advertises it: the keys given, a valid owner and address.
	inline FOnlineSessionSearchResult Craft(const TMap<FString, FString>& Keys, int32 Public = 8, int32 OpenPublic = 8, int32 Ping = 20)
	{
		FOnlineSessionSearchResult Result;
		Result.Session.OwningUserId = MakeShared<FUniqueNetId>(TEXT("Host"));
		Result.Session.OwningUserName = TEXT("EngineOwner");
		Result.Session.SessionInfo = MakeShared<FCraftedSessionInfo>();
		Result.Session.SessionSettings.NumPublicConnections = Public;
		Result.Session.NumOpenPublicConnections = OpenPublic;
		Result.PingInMs = Ping;
		for (const TPair<FString, FString>& Key : Keys)
		{
			// Values are strings even for numbers and flags, so a test can advertise text that is
			// no number at all.
			Result.Session.SessionSettings.Set(FName(*Key.Key), Key.Value, EOnlineDataAdvertisementType::ViaOnlineServiceAndPing);
		}
		return Result;
	}

	inline FTalmerSessionResult Found(const TCHAR* Name, int32 Players, int32 MaxPlayers, int32 Ping)
	{
		FTalmerSessionResult Result;
		Result.ServerName = Name;
		Result.Players = Players;
		Result.MaxPlayers = MaxPlayers;
		Result.PingMs = Ping;
		// The default filter rejects incompatible games, so a result built by hand must be marked
		// compatible to pass it.
		Result.bCompatible = true;
		return Result;
	}

	// Keeps the order of the list and adds no spaces, so two games read as "fast,slow" and an
	// empty list as an empty string.
	inline FString Names(const TArray<FTalmerSessionResult>& Results)
	{
		FString Out;
		for (const FTalmerSessionResult& Each : Results)
		{
			Out += (Out.IsEmpty() ? TEXT("") : TEXT(",")) + Each.ServerName;
		}
		return Out;
	}

	inline FString Advertised(const FOnlineSessionSettings& Settings, const TCHAR* Key)
	{
		// Starts empty, so a key that is not there reads the same as one with an empty value.
		FString Value;
		Settings.Get(FName(Key), Value);
		return Value;
	}
}

// A game on the scripted online service, with a log of the subsystem's events.
class FTalmerSessionHarness : public FTalmerGameTestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}
	void SetUp() override
	{
		FTalmerGameTestBase::SetUp();
		// A fatal failure in the base only returns from the base, so it has to be asked for here
		// before the world is used.
		if (HasFatalFailure())
		{
			return;
		}
		UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
		Project->OnlineSubsystem = FOnlineSubsystemTest::ServiceName;
		Project->SessionBuildKey = TEXT("Build-7");
		Project->LobbyMap.Reset();
		Log = NewObject<UTalmerSessionEventLog>(GetTransientPackage());
		// The fixture is no UObject and its plain pointer keeps nothing alive, so the log is
		// rooted against garbage collection until TearDown.
		Log->AddToRoot();
		ASSERT_NE(Sessions(), nullptr);
		Log->Listen(Sessions());
		ASSERT_EQ(Sessions()->GetOnlineServiceName(), FOnlineSubsystemTest::ServiceName);
	}
	void TearDown() override
	{
		// Still null when SetUp returned early.
		if (Log)
		{
			Log->RemoveFromRoot();
		}
		FTalmerGameTestBase::TearDown();
	}

	UTalmerSessionSubsystem* Sessions() const { return UTalmerSessionSubsystem::Get(GetWorld()); }
	FOnlineSessionTest& Service() const { return FOnlineSubsystemTest::Get()->GetTestSession(); }
	void Answer(const TCHAR* Function, EOnlineTestTiming Timing, bool bSuccess = true, double Delay = 0.5)
	{
		// The join result is always Success here; tests that need another one call SetAnswer
		// themselves.
		Service().SetAnswer(FName(Function), {Timing, bSuccess, EOnJoinSessionCompleteResult::Success, Delay});
	}
	FOnlineSessionSettings* Live() const { return Service().GetSessionSettings(NAME_GameSession); }

	// Creates without travelling and returns the code the completion got.
	ETalmerSessionFailure Create(const FTalmerSessionSettings& Settings)
	{
		// Starts as a failure, so a completion that never ran cannot pass for None.
		ETalmerSessionFailure Code = ETalmerSessionFailure::NotFound;
		int32 Calls = 0;
		Sessions()->CreateGameSession(Settings, false, [&Code, &Calls](ETalmerSessionFailure Result)
									  {
				Code = Result;
				++Calls; });
		TickFrames(2);
		EXPECT_EQ(Calls, 1);
		return Code;
	}

	// Runs a search for crafted games to its end and returns what the completion got.
	TArray<FTalmerSessionResult> Search(const TArray<FOnlineSessionSearchResult>& Games, const FTalmerSessionFilter& Filter = FTalmerSessionFilter())
	{
		Service().ScriptedResults = Games;
		// The completion writes to this local by reference, so the answer has to arrive within the
		// two frames ticked below.
		TArray<FTalmerSessionResult> Got;
		Sessions()->SearchGames(Filter, [&Got](ETalmerSessionFailure, const TArray<FTalmerSessionResult>& Results)
								{ Got = Results; });
		TickFrames(2);
		return Got;
	}

	UTalmerSessionEventLog* Log = nullptr;
};
