// Clients log in to a listen server in one process: the URL they send, the game mode's steps, one
// controller and one player state each.
#include "NetPlayFixture.h"

#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameSession.h"
#include "Logging/LogMacros.h"

TEST_F(FNetPlayTest, TheServerSeesTheClientsLoginURLAndGivesEachOnePlayer)
{
	ASSERT_GT(ServerPort(), 0);
	EXPECT_EQ(ServerWorld()->GetNetMode(), NM_ListenServer);
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann?Password=hunter2"));
	UGameInstance* Bob = AddClient(TEXT("?Name=Bob"));
	ASSERT_NE(Ann, nullptr);
	ASSERT_NE(Bob, nullptr);

	const TArray<APlayerController*> Remote = RemoteControllers();
	ASSERT_EQ(Remote.Num(), 2);
	UNetConnection* AnnConnection = Remote[0]->GetNetConnection();
	ASSERT_NE(AnnConnection, nullptr);
	EXPECT_TRUE(AnnConnection->RequestURL.Contains(TEXT("?Name=Ann?Password=hunter2"))) << TCHAR_TO_UTF8(*AnnConnection->RequestURL);
	EXPECT_TRUE(AnnConnection->LowLevelGetRemoteAddress().Equals(TEXT("127.0.0.1")));
	EXPECT_EQ(Remote[0]->PlayerState->GetPlayerName(), FString(TEXT("Ann")));
	EXPECT_EQ(Remote[1]->PlayerState->GetPlayerName(), FString(TEXT("Bob")));
	// The server's own player and the two clients, each listed once.
	EXPECT_EQ(ActiveServerPlayers().Num(), 3);

	// Ids: one per game, the one each client's player logs in with.
	EXPECT_EQ(Remote[0]->PlayerState->GetUniqueId().ToString(), Ann->GetFirstGamePlayer()->GetPreferredUniqueNetId());
	EXPECT_EQ(Remote[1]->PlayerState->GetUniqueId().ToString(), Bob->GetFirstGamePlayer()->GetPreferredUniqueNetId());
	EXPECT_NE(Remote[0]->PlayerState->GetUniqueId(), Remote[1]->PlayerState->GetUniqueId());
	const APlayerController* Host = GetPlayerController();
	EXPECT_EQ(Host->PlayerState->GetUniqueId().ToString(), GetLocalPlayer()->GetPreferredUniqueNetId());
	EXPECT_NE(Host->PlayerState->GetUniqueId(), Remote[0]->PlayerState->GetUniqueId());

	// Authority is the server's; each client drives its own controller.
	EXPECT_EQ(WorldOf(Ann)->GetNetMode(), NM_Client);
	EXPECT_TRUE(Remote[0]->HasAuthority());
	EXPECT_EQ(Remote[0]->GetRemoteRole(), ROLE_AutonomousProxy);
	EXPECT_FALSE(Remote[0]->IsLocalController());
	APlayerController* AnnOwn = ControllerOf(Ann);
	EXPECT_FALSE(AnnOwn->HasAuthority());
	EXPECT_EQ(AnnOwn->GetLocalRole(), ROLE_AutonomousProxy);
	EXPECT_TRUE(AnnOwn->IsLocalController());
	EXPECT_TRUE(AnnOwn->IsA(ANetTestPlayerController::StaticClass()));
	EXPECT_EQ(WorldOf(Ann)->GetMapName(), FString(FNetPlayTestHelpers::LobbyMap));

	// The map's actors: the server has authority over all; a client over those only it has.
	struct FCase
	{
		UWorld* World;
		const TCHAR* Actor;
		ENetRole Role;
		ENetRole RemoteRole;
	};
	const FCase Cases[] = {
		{ServerWorld(), TEXT("Scoreboard"), ROLE_Authority, ROLE_SimulatedProxy},
		{ServerWorld(), TEXT("Decoration"), ROLE_Authority, ROLE_None},
		{WorldOf(Ann), TEXT("Scoreboard"), ROLE_SimulatedProxy, ROLE_Authority},
		{WorldOf(Ann), TEXT("Decoration"), ROLE_Authority, ROLE_None},
	};
	for (const FCase& Case : Cases)
	{
		AActor* Found = nullptr;
		for (TActorIterator<AActor> It(Case.World); It; ++It)
		{
			Found = It->GetName() == Case.Actor ? *It : Found;
		}
		ASSERT_NE(Found, nullptr) << TCHAR_TO_UTF8(Case.Actor);
		EXPECT_EQ(Found->GetLocalRole(), Case.Role) << TCHAR_TO_UTF8(Case.Actor) << (Case.World == ServerWorld() ? " on the server" : " on the client");
		EXPECT_EQ(Found->GetRemoteRole(), Case.RemoteRole) << TCHAR_TO_UTF8(Case.Actor) << (Case.World == ServerWorld() ? " on the server" : " on the client");
	}

	// Nothing of the password reaches the log, and joins that go well warn of nothing (two
	// worlds of one map in one process included).
	for (const FString& Line : FLogSink::GetCapturedLines())
	{
		EXPECT_FALSE(Line.Contains(TEXT("hunter2"))) << TCHAR_TO_UTF8(*Line);
		EXPECT_FALSE(Line.Contains(TEXT("Warning"))) << TCHAR_TO_UTF8(*Line);
	}
}

TEST_F(FNetPlayTest, LoginStepsRunInTheEnginesOrderAndAListenerMayRemoveThePlayer)
{
	FGameModeEvents::GameModePostLoginEvent.AddLambda([](AGameModeBase* GameMode, APlayerController* Controller)
													  {
			if (GameMode->GetNetMode() == NM_Standalone)
			{
				return;
			}
			const FString Name = Controller->PlayerState->GetPlayerName();
			FNetJournal::Add(TEXT("Event ") + Name);
			if (Name == TEXT("Eve"))
			{
				Controller->Destroy();
			} });
	ASSERT_NE(AddClient(TEXT("?Name=Ann")), nullptr);
	const TArray<FString> Expected = {TEXT("PreLogin Ann"), TEXT("Login Ann"), TEXT("PostLogin Ann"), TEXT("Event Ann")};
	EXPECT_EQ(FNetJournal::Get(), Expected);

	// Eve's controller goes inside the event: the server carries on and Bob still joins.
	UGameInstance* Eve = FNetPlayTestHelpers::CreateGameInstance(FNetPlayTestHelpers::MenuMap);
	FNetPlayTestHelpers::Join(Eve, ServerPort(), TEXT("?Name=Eve"));
	ASSERT_TRUE(TickUntil([]
						  { return FNetJournal::IndexOf(TEXT("Event Eve")) != INDEX_NONE; }));
	TickFrames(5);
	EXPECT_EQ(ServerControllerNamed(TEXT("Eve")), nullptr);
	EXPECT_NE(FNetJournal::IndexOf(TEXT("Logout Eve")), INDEX_NONE);
	// Her game is not left believing it plays: its connection went with the controller.
	ASSERT_TRUE(TickUntil([Eve]
						  { return WorldOf(Eve)->GetNetMode() == NM_Standalone; }));
	ASSERT_EQ(Failures.Num(), 1);
	EXPECT_EQ(Failures[0].Type, ENetworkFailure::ConnectionLost);
	ASSERT_NE(AddClient(TEXT("?Name=Bob")), nullptr);
	EXPECT_NE(ServerControllerNamed(TEXT("Bob")), nullptr);
}

namespace
{
	class FDedicatedServerTest : public FNetPlayTest
	{
	protected:
		void ConfigureGame(FGameTestOptions& InOutOptions) override
		{
			FNetPlayTest::ConfigureGame(InOutOptions);
			InOutOptions.NumLocalPlayers = 0;
			InOutOptions.bDedicatedServer = true;
		}
	};
}

TEST_F(FDedicatedServerTest, ADedicatedServerHasOnlyItsClientsAsPlayers)
{
	EXPECT_EQ(ServerWorld()->GetNetMode(), NM_DedicatedServer);
	EXPECT_TRUE(ServerWorld()->IsServer());
	EXPECT_EQ(ActiveServerPlayers().Num(), 0);
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann"));
	ASSERT_NE(Ann, nullptr);
	EXPECT_EQ(ActiveServerPlayers(), TArray<FString>{TEXT("Ann")});
	EXPECT_EQ(WorldOf(Ann)->GetNetMode(), NM_Client);
	EXPECT_FALSE(WorldOf(Ann)->IsServer());
}

TEST_F(FNetPlayTest, ARefusedLoginReachesTheClientAsAPendingConnectionFailure)
{
	UGameInstance* Mallory = FNetPlayTestHelpers::CreateGameInstance(FNetPlayTestHelpers::MenuMap);
	UWorld* MenuWorld = WorldOf(Mallory);
	FNetPlayTestHelpers::Join(Mallory, ServerPort(), TEXT("?Name=Mallory?Password=wrong"));
	ASSERT_TRUE(TickUntil([this]
						  { return Failures.Num() > 0; }));

	EXPECT_EQ(Failures[0].Type, ENetworkFailure::PendingConnectionFailure);
	EXPECT_EQ(Failures[0].World, nullptr);
	EXPECT_EQ(Failures[0].Error, FString(TEXT("Wrong password.")));
	EXPECT_EQ(FNetJournal::IndexOf(TEXT("Login Mallory")), INDEX_NONE);
	// The refused game stays where it was; the server has nobody new.
	TickFrames(5);
	EXPECT_EQ(WorldOf(Mallory), MenuWorld);
	EXPECT_EQ(RemoteControllers().Num(), 0);
	EXPECT_EQ(ActiveServerPlayers().Num(), 1);
}

TEST_F(FNetPlayTest, APlaceHeldForAPlayerStillLoadingIsNotGivenTwice)
{
	// The server's own player and one more; two clients ask in the same frame, so the second
	// login arrives while the first client loads the map and has no player yet.
	ServerWorld()->GetAuthGameMode()->GetGameSession()->MaxPlayers = 2;
	UGameInstance* Ann = FNetPlayTestHelpers::CreateGameInstance(FNetPlayTestHelpers::MenuMap);
	UGameInstance* Bob = FNetPlayTestHelpers::CreateGameInstance(FNetPlayTestHelpers::MenuMap);
	FNetPlayTestHelpers::Join(Ann, ServerPort(), TEXT("?Name=Ann"));
	FNetPlayTestHelpers::Join(Bob, ServerPort(), TEXT("?Name=Bob"));
	ASSERT_TRUE(TickUntil([&]
						  { return Failures.Num() > 0 && (FNetPlayTestHelpers::HasJoined(Ann) || FNetPlayTestHelpers::HasJoined(Bob)); }));
	TickFrames(10);

	EXPECT_NE(FNetPlayTestHelpers::HasJoined(Ann), FNetPlayTestHelpers::HasJoined(Bob));
	ASSERT_EQ(Failures.Num(), 1);
	EXPECT_EQ(Failures[0].Type, ENetworkFailure::PendingConnectionFailure);
	EXPECT_EQ(Failures[0].Error, FString(TEXT("Server full.")));
	EXPECT_EQ(ActiveServerPlayers().Num(), 2);
	EXPECT_EQ(ServerWorld()->GetNetDriver()->GetNumAdmittedConnections(), 0) << "the place is the player's now, not held twice";
}

TEST_F(FNetPlayTest, TheClientsClockFollowsTheServersAndPingsReachThePlayerStates)
{
	TickSeconds(2.0);
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann"));
	ASSERT_NE(Ann, nullptr);
	TickSeconds(1.0);
	AGameStateBase* ClientState = WorldOf(Ann)->GetGameState();
	ASSERT_NE(ClientState, nullptr);
	// The client's world began two seconds after the server's, yet it reads the server's clock.
	EXPECT_LT(WorldOf(Ann)->GetTimeSeconds() + 0.5, ServerWorld()->GetTimeSeconds());
	EXPECT_NEAR(ClientState->GetServerWorldTimeSeconds(), ServerWorld()->GetGameState()->GetServerWorldTimeSeconds(), 0.1);

	APlayerController* AnnOnServer = ServerControllerNamed(TEXT("Ann"));
	ASSERT_NE(AnnOnServer, nullptr);
	AnnOnServer->GetNetConnection()->SetSimulatedPing(121.f);
	TickSeconds(UNetDriver::ServerTimeInterval * 2);
	EXPECT_FLOAT_EQ(AnnOnServer->PlayerState->ExactPing, 121.f);
	EXPECT_EQ(AnnOnServer->PlayerState->GetCompressedPing(), 30);
	EXPECT_FLOAT_EQ(AnnOnServer->PlayerState->GetPingInMilliseconds(), 121.f);
}
