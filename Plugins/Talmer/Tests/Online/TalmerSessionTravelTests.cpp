#include "Lobby/TalmerLobbySubsystem.h"
#include "TalmerSessionHarness.h"

using namespace TalmerSessionTesting;

namespace
{
	const TCHAR* GameplayMap = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay.Talmer_Gameplay");
	const TCHAR* LobbyMap = TEXT("/Talmer/Examples/Maps/Talmer_Lobby.Talmer_Lobby");
}

// What a lobby carried to its match belongs to that game: the next game this one hosts or joins
// must start without it, while the match the lobby starts keeps it.
TEST_F(FTalmerSessionHarness, EnteringAnotherGameDropsWhatTheLastLobbyCarried)
{
	UTalmerLobbySubsystem* Lobbies = GetGameInstance()->GetSubsystem<UTalmerLobbySubsystem>();
	ASSERT_NE(Lobbies, nullptr);
	auto Carry = [Lobbies]()
	{
		FTalmerLobbyPlayer Ann;
		Ann.PlayerName = TEXT("Ann");
		Ann.Key = TEXT("Ann");
		Ann.Team = 1;
		Lobbies->Carried.Players.Add(Ann.Key, Ann);
		Lobbies->Carried.bHasCarried = true;
	};
	auto IsCarried = [Lobbies]()
	{
		return Lobbies->Carried.bHasCarried || Lobbies->Carried.Players.Num() > 0;
	};
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	FTalmerMapOption Gameplay;
	Gameplay.Map = TSoftObjectPtr<UWorld>(FSoftObjectPath(GameplayMap));
	Project->Maps = {Gameplay};

	Carry();
	ASSERT_TRUE(Sessions()->StartMatch(FTalmerMatchSettings()));
	EXPECT_TRUE(IsCarried()) << "the lobby carries its players into the match it starts";

	Project->LobbyMap = TSoftObjectPtr<UWorld>(FSoftObjectPath(LobbyMap));
	Sessions()->TravelToSessionLevel();
	EXPECT_FALSE(IsCarried()) << "a newly hosted game starts fresh";

	// A join turned down before it reaches the service leaves everything as it was.
	Carry();
	const FTalmerSessionResult Other = UTalmerSessionSubsystem::ReadSearchResult(Craft({{TEXT("TLR_BUILD"), TEXT("Build-6")}}));
	ETalmerSessionFailure Code = ETalmerSessionFailure::None;
	Sessions()->JoinFoundGame(Other, FString(), [&Code](ETalmerSessionFailure Result)
							  { Code = Result; });
	ASSERT_EQ(Code, ETalmerSessionFailure::IncompatibleVersion);
	EXPECT_TRUE(IsCarried());

	const FTalmerSessionResult Open = UTalmerSessionSubsystem::ReadSearchResult(Craft({{TEXT("TLR_BUILD"), TEXT("Build-7")}}));
	Code = ETalmerSessionFailure::NotFound;
	Sessions()->JoinFoundGame(Open, FString(), [&Code](ETalmerSessionFailure Result)
							  { Code = Result; });
	ASSERT_EQ(Code, ETalmerSessionFailure::None);
	EXPECT_FALSE(IsCarried()) << "a joined game starts fresh";
}
