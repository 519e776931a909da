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

// A join runs through the leave of the game it comes from and then the service's join; the
// session may be lost in either, and the join's caller must still hear how it ended, once.
TEST_F(FTalmerSessionHarness, AJoinCutShortByALostSessionStillAnswersItsCaller)
{
	const FTalmerSessionResult Den = UTalmerSessionSubsystem::ReadSearchResult(Craft({{TEXT("TLR_NAME"), TEXT("Den")}, {TEXT("TLR_BUILD"), TEXT("Build-7")}}));
	TArray<ETalmerSessionFailure> Codes;
	auto Join = [this, &Den, &Codes]()
	{
		Sessions()->JoinFoundGame(Den, FString(), [&Codes](ETalmerSessionFailure Code)
								  { Codes.Add(Code); });
	};

	// Lost while the old game is being left: the join does not go on once the leave is done.
	ASSERT_EQ(Create(FTalmerSessionSettings()), ETalmerSessionFailure::None);
	Answer(TEXT("DestroySession"), EOnlineTestTiming::Later, true, 0.5);
	Service().ClearCallLog();
	Join();
	TickFrames(1);
	ASSERT_TRUE(Sessions()->IsJoining());
	Sessions()->LoseSession(ETalmerSessionFailure::ConnectionLost);
	EXPECT_EQ(Codes, TArray<ETalmerSessionFailure>{ETalmerSessionFailure::ConnectionLost});
	EXPECT_FALSE(Sessions()->IsJoining());
	TickSeconds(1.0);
	EXPECT_EQ(Codes.Num(), 1);
	EXPECT_FALSE(Service().GetCallLog().Contains(TEXT("JoinSession(GameSession)")));

	// Lost while the service joins: its late answer changes nothing.
	Codes.Empty();
	Answer(TEXT("JoinSession"), EOnlineTestTiming::Later, true, 0.5);
	Join();
	TickFrames(1);
	ASSERT_TRUE(Service().GetCallLog().Contains(TEXT("JoinSession(GameSession)")));
	Sessions()->LoseSession(ETalmerSessionFailure::Kicked);
	EXPECT_EQ(Codes, TArray<ETalmerSessionFailure>{ETalmerSessionFailure::Kicked});
	TickSeconds(1.0);
	EXPECT_EQ(Codes.Num(), 1);
	EXPECT_FALSE(Sessions()->IsJoining());

	// A join started right after a cut-short one is its own: the old one's leave does not carry it off.
	Answer(TEXT("DestroySession"), EOnlineTestTiming::Now, true);
	ASSERT_EQ(Create(FTalmerSessionSettings()), ETalmerSessionFailure::None);
	Answer(TEXT("DestroySession"), EOnlineTestTiming::Later, true, 0.5);
	Answer(TEXT("JoinSession"), EOnlineTestTiming::Now, true);
	Codes.Empty();
	Join();
	TickFrames(1);
	Sessions()->LoseSession(ETalmerSessionFailure::ConnectionLost);
	Service().ClearCallLog();
	Join();
	TickSeconds(1.0);
	EXPECT_EQ(Codes, (TArray<ETalmerSessionFailure>{ETalmerSessionFailure::ConnectionLost, ETalmerSessionFailure::None}));
	EXPECT_EQ(Service().GetCallLog().FilterByPredicate([](const FString& Call)
													   { return Call == TEXT("JoinSession(GameSession)"); })
				  .Num(),
			  1);
}
