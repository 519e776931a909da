// A server that changes map takes its clients along: they reconnect with their login and keep
// their ids; their games survive the change, and one that cannot get back in goes to its menu.
#include "NetControlMessage.h"
#include "NetPlayFixture.h"

#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameSession.h"
#include "UObject/WeakObjectPtr.h"

TEST_F(FNetPlayTest, ServerTravelTakesTheClientsAlongWithTheirIds)
{
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann?Password=open"));
	UGameInstance* Bob = AddClient(TEXT("?Name=Bob"));
	ASSERT_NE(Ann, nullptr);
	ASSERT_NE(Bob, nullptr);
	const int32 Port = ServerPort();
	const FUniqueNetIdRepl AnnId = ServerStateNamed(TEXT("Ann"))->GetUniqueId();
	const FUniqueNetIdRepl BobId = ServerStateNamed(TEXT("Bob"))->GetUniqueId();
	const TWeakObjectPtr<UWorld> OldAnnWorld(WorldOf(Ann));
	UGameInstance* ServerGame = GetGameInstance();
	FNetJournal::Reset();

	ASSERT_TRUE(ServerWorld()->ServerTravel(FNetPlayTestHelpers::ArenaMap));
	ASSERT_TRUE(TickUntil([&]
						  { return ServerWorld()->GetMapName() == FNetPlayTestHelpers::ArenaMap && RemoteControllers().Num() == 2 && FNetPlayTestHelpers::HasJoined(Ann) && FNetPlayTestHelpers::HasJoined(Bob); }));

	// Same games, new worlds on the new map, same port.
	EXPECT_EQ(GetGameInstance(), ServerGame);
	EXPECT_EQ(ServerPort(), Port);
	EXPECT_EQ(ServerWorld()->GetNetMode(), NM_ListenServer);
	EXPECT_FALSE(OldAnnWorld.IsValid() && OldAnnWorld.Get() == WorldOf(Ann));
	EXPECT_EQ(WorldOf(Ann)->GetMapName(), FString(FNetPlayTestHelpers::ArenaMap));
	// New player states with the ids and options of before.
	APlayerState* AnnState = ServerStateNamed(TEXT("Ann"));
	ASSERT_NE(AnnState, nullptr);
	EXPECT_EQ(AnnState->GetUniqueId(), AnnId);
	EXPECT_EQ(ServerStateNamed(TEXT("Bob"))->GetUniqueId(), BobId);
	EXPECT_TRUE(ServerControllerNamed(TEXT("Ann"))->GetNetConnection()->RequestURL.Contains(TEXT("Password=open")));
	EXPECT_EQ(ActiveServerPlayers().Num(), 3);
	EXPECT_NE(FNetJournal::IndexOf(TEXT("PostLogin Ann")), INDEX_NONE);
	// Travel is not a failure.
	EXPECT_EQ(Failures.Num(), 0);
}

TEST_F(FNetPlayTest, ServerTravelToAMissingMapFailsAndKeepsEverybody)
{
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann"));
	ASSERT_NE(Ann, nullptr);
	TArray<ETravelFailure::Type> TravelFailures;
	GEngine->OnTravelFailure().AddLambda([&TravelFailures](UWorld*, ETravelFailure::Type Type, const FString&)
										 { TravelFailures.Add(Type); });

	EXPECT_FALSE(ServerWorld()->ServerTravel(TEXT("/Game/Maps/Nowhere")));
	EXPECT_EQ(TravelFailures, TArray<ETravelFailure::Type>{ETravelFailure::ServerTravelFailure});
	TickFrames(10);
	EXPECT_TRUE(FNetPlayTestHelpers::HasJoined(Ann));
	EXPECT_EQ(WorldOf(Ann)->GetMapName(), FString(FNetPlayTestHelpers::LobbyMap));
	// A client cannot move the server.
	EXPECT_FALSE(WorldOf(Ann)->ServerTravel(FNetPlayTestHelpers::ArenaMap));
}

TEST_F(FNetPlayTest, AClientToldToTravelThatCannotLogInAgainGoesBackToItsMenu)
{
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann"));
	ASSERT_NE(Ann, nullptr);
	// The server fills up before Ann is back: her new login is refused.
	ServerWorld()->GetAuthGameMode()->GetGameSession()->MaxPlayers = 1;
	UNetDriver* AnnDriver = WorldOf(Ann)->GetNetDriver();
	const TArray<uint8> Travel = FNetControlMessage::Make(ENetControlMessageType::Travel).Write();
	AnnDriver->ReceivedPacket(AnnDriver->ServerConnection, ENetLane::Control, Travel.GetData(), Travel.Num());

	ASSERT_TRUE(TickUntil([this]
						  { return Failures.Num() > 0; }));
	EXPECT_EQ(Failures[0].Error, FString(TEXT("Server full.")));
	EXPECT_TRUE(TickUntil([Ann]
						  { return WorldOf(Ann)->GetMapName() == FNetPlayTestHelpers::MenuMap && WorldOf(Ann)->GetNetMode() == NM_Standalone; }))
		<< "left in the world of a server it no longer has";
}
