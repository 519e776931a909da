/*
 * Hosts a LAN session from one game world and finds it from another in the same process, to show
 * that each world has its own service instance. The first world comes from the fixture and uses
 * the default instance; the second is created by hand and its instance is named after its world
 * context. The searcher must learn of the session through a LAN query, not through shared state.
 * Results are read only after ticking past the query timeout.
 */
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameTestEngine.h"
#include "Modules/ModuleManager.h"
#include "OnlineSubsystemUtils.h"
#include "OnlineTestHelpers.h"

TALMER_LINK_MODULE(OnlineSubsystem)
TALMER_LINK_MODULE(OnlineSubsystemNull)

namespace
{
	class FOnlineWorldTest : public FTalmerGameTestBase
	{
	protected:
		void ConfigureOptions(FTestEngineOptions& InOutOptions) override
		{
			// Same settings as FOnlineTestBase, repeated because this fixture derives from the
			// game test base instead.
			InOutOptions.ProjectIni.Add(TEXT("Engine"), FString::Printf(TEXT("[OnlineSubsystemNull]\nLanBeaconPort=%d\nLanBeaconPortCount=8\nLanQueryTimeout=2.0\nLanProductKey=%s\n"), GetTestBeaconPort(), *GetTestProductKey()));
		}
		void ConfigureGame(FGameTestOptions& InOutOptions) override { InOutOptions.Map = TEXT("/Talmer/Examples/Maps/Talmer_Lobby"); }
	};
}

// Two game worlds of one process each get their own service instance, and find each other on
// the LAN as two processes would.
TEST_F(FOnlineWorldTest, EachGameWorldHasItsOwnInstanceAndTheyFindEachOther)
{
	UWorld* First = GetWorld();
	ASSERT_NE(First, nullptr);
	UWorld* Second = UWorld::CreateWorld(EWorldType::Game, true);
	ASSERT_NE(Second, nullptr);
	const FWorldContext* SecondContext = GEngine->GetWorldContextFromWorld(Second);
	ASSERT_NE(SecondContext, nullptr);

	EXPECT_EQ(Online::GetSubsystem(First), IOnlineSubsystem::Get());
	EXPECT_EQ(Online::GetInstanceSubsystemName(Second).ToString(), TEXT("NULL:") + SecondContext->ContextHandle.ToString());
	IOnlineSessionPtr Host = Online::GetSessionInterface(Second);
	IOnlineSessionPtr Searcher = Online::GetSessionInterface(First);
	ASSERT_TRUE(Host && Searcher);
	ASSERT_NE(Host, Searcher);
	EXPECT_EQ(Online::GetSubsystem(nullptr), IOnlineSubsystem::Get()) << "no world: the default instance";

	FOnlineSessionSettings Settings;
	Settings.NumPublicConnections = 2;
	Settings.bIsLANMatch = true;
	Settings.bShouldAdvertise = true;
	Settings.Set(FName(TEXT("MAPNAME")), FString(TEXT("Lobby")), EOnlineDataAdvertisementType::ViaOnlineServiceAndPing);
	ASSERT_TRUE(Host->CreateSession(0, NAME_GameSession, Settings));
	// Checked before the search: hosting in one instance must not register the session in the
	// other.
	EXPECT_EQ(Searcher->GetNamedSession(NAME_GameSession), nullptr);

	TSharedRef<FOnlineSessionSearch> Query = MakeShared<FOnlineSessionSearch>();
	Query->bIsLanQuery = true;
	Query->MaxSearchResults = 5;
	ASSERT_TRUE(Searcher->FindSessions(0, Query));
	// 2.5 s outlasts the LanQueryTimeout of 2.0 s set in the fixture; raising that timeout means
	// raising this too.
	TickSeconds(2.5);
	ASSERT_EQ(Query->SearchState, EOnlineAsyncTaskState::Done);
	// Exactly one, though up to five are allowed, so a host listed twice would fail.
	ASSERT_EQ(Query->SearchResults.Num(), 1);
	FString Map;
	EXPECT_TRUE(Query->SearchResults[0].Session.SessionSettings.Get(FName(TEXT("MAPNAME")), Map));
	EXPECT_EQ(Map, TEXT("Lobby"));
	FString Connect;
	EXPECT_TRUE(Searcher->GetResolvedConnectString(Query->SearchResults[0], NAME_GamePort, Connect));
	// Only the loopback address is checked, leaving the port open.
	EXPECT_TRUE(Connect.StartsWith(TEXT("127.0.0.1:")));

	GEngine->DestroyWorldContext(Second);
}
