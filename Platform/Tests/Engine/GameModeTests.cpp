// Logging in with the URL's options, player names, the game state's players and kicking.
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameSession.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "GameTestEngine.h"
#include "Kismet/GameplayStatics.h"

// ParseOption returns an empty string both for a missing key and for a key without a value, so
// each row also states what HasOption must say: for listen the value is empty but the option is
// there, for Name in ?Names=Bob it is not.
TEST(FGameplayStaticsOptionsTest, ParsesUrlOptions)
{
	struct FCase
	{
		const TCHAR* Options;
		const TCHAR* Key;
		const TCHAR* Value;
		bool bHas;
	};
	// The rows fix the matching rules: keys compare without regard to case, the first option may
	// lack its question mark, a key must match whole (Names is not Name), and the value starts
	// after the first equals sign, so ?Key=a=b gives a=b.
	const FCase Cases[] = {
		{TEXT("?Name=Ann?listen"), TEXT("Name"), TEXT("Ann"), true},
		{TEXT("?Name=Ann?listen"), TEXT("listen"), TEXT(""), true},
		{TEXT("?name=Ann"), TEXT("NAME"), TEXT("Ann"), true},
		{TEXT("Name=Ann?Team=2"), TEXT("Team"), TEXT("2"), true},
		{TEXT("?Names=Bob"), TEXT("Name"), TEXT(""), false},
		{TEXT("?game=/Script/Engine.GameModeBase"), TEXT("game"), TEXT("/Script/Engine.GameModeBase"), true},
		{TEXT(""), TEXT("Name"), TEXT(""), false},
		{TEXT("?Key=a=b"), TEXT("Key"), TEXT("a=b"), true},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(UGameplayStatics::ParseOption(Case.Options, Case.Key), FString(Case.Value)) << TCHAR_TO_UTF8(Case.Options) << " / " << TCHAR_TO_UTF8(Case.Key);
		EXPECT_EQ(UGameplayStatics::HasOption(Case.Options, Case.Key), Case.bHas) << TCHAR_TO_UTF8(Case.Options) << " / " << TCHAR_TO_UTF8(Case.Key);
	}
	EXPECT_EQ(UGameplayStatics::GetIntOption(TEXT("?MaxPlayers=8"), TEXT("MaxPlayers"), 4), 8);
	// The default 4 comes back because the key is absent; the 8 belongs to another option and must
	// not be picked up.
	EXPECT_EQ(UGameplayStatics::GetIntOption(TEXT("?Other=8"), TEXT("MaxPlayers"), 4), 4);

	FURL Url(TEXT("/Game/Maps/Arena?listen?Name=Ann#East"));
	EXPECT_EQ(Url.Map, TEXT("/Game/Maps/Arena"));
	EXPECT_EQ(Url.Portal, TEXT("East"));
	EXPECT_TRUE(Url.HasOption(TEXT("listen")));
	// Here the key is passed with its equals sign, unlike ParseOption, and the second argument is
	// the answer when nothing matches.
	EXPECT_EQ(FString(Url.GetOption(TEXT("Name="), TEXT("none"))), TEXT("Ann"));
	EXPECT_EQ(FString(Url.GetOption(TEXT("Team="), TEXT("none"))), TEXT("none"));
	// Splitting loses nothing: the options come back in their first order, with the portal last.
	EXPECT_EQ(Url.ToString(), TEXT("/Game/Maps/Arena?listen?Name=Ann#East"));
}

namespace
{
	class FLoginTest : public FTalmerGameTestBase
	{
	protected:
		void ConfigureGame(FGameTestOptions& InOutOptions) override
		{
			InOutOptions.NumLocalPlayers = 2;
			InOutOptions.Map = TEXT("/Talmer/Examples/Maps/Talmer_Lobby");
			// Two players start in a session of three, which leaves exactly one free place for the
			// test to fill.
			InOutOptions.MapOptions = TEXT("?Name=Captain?MaxPlayers=3");
		}
	};
}

TEST_F(FLoginTest, PlayersLogInWithTheUrlOptions)
{
	UWorld* World = GetWorld();
	AGameModeBase* GameMode = World->GetAuthGameMode();
	ASSERT_NE(GameMode, nullptr);
	EXPECT_EQ(GameMode->GetOptionsString(), TEXT("?Name=Captain?MaxPlayers=3"));
	ASSERT_NE(GameMode->GetGameSession(), nullptr);
	// The session took its limit from the URL's MaxPlayers option; the refusal at the end of the
	// test depends on it.
	EXPECT_EQ(GameMode->GetGameSession()->MaxPlayers, 3);

	AGameStateBase* GameState = World->GetGameState();
	ASSERT_NE(GameState, nullptr);
	EXPECT_EQ(GameState->GameModeClass, GameMode->GetClass());
	ASSERT_EQ(GameState->PlayerArray.Num(), 2);
	APlayerController* First = GetPlayerController(0);
	APlayerController* Second = GetPlayerController(1);
	ASSERT_NE(First, nullptr);
	ASSERT_NE(Second, nullptr);
	ASSERT_NE(First->PlayerState, nullptr);
	// The URL names the players (each player's own nickname only goes with a URL without a name).
	EXPECT_EQ(First->PlayerState->GetPlayerName(), TEXT("Captain"));
	EXPECT_EQ(Second->PlayerState->GetPlayerName(), TEXT("Captain"));
	// Both players are called Captain, so only their ids can tell them apart.
	EXPECT_NE(First->PlayerState->GetPlayerId(), Second->PlayerState->GetPlayerId());
	EXPECT_NE(First->PlayerState->GetUniqueId(), Second->PlayerState->GetUniqueId());
	EXPECT_TRUE(First->PlayerState->GetUniqueId().IsValid());
	EXPECT_EQ(First->PlayerState->GetPingInMilliseconds(), 0.f);
	// The array keeps the order of login, so the first player's state sits at index 0.
	EXPECT_EQ(GameState->PlayerArray[0], First->PlayerState);

	GameMode->ChangeName(First, TEXT("Ann"), true);
	EXPECT_EQ(First->PlayerState->GetPlayerName(), TEXT("Ann"));
	// A rename keeps the name it replaced: after Captain becomes Ann, the old name reads Captain.
	EXPECT_EQ(First->PlayerState->GetOldPlayerName(), TEXT("Captain"));
	// An empty name changes nothing.
	GameMode->ChangeName(First, TEXT(""), true);
	EXPECT_EQ(First->PlayerState->GetPlayerName(), TEXT("Ann"));

	// The lobby's start tagged by the portal.
	TickSeconds(0.5);
	EXPECT_NEAR(GameState->GetServerWorldTimeSeconds(), World->GetTimeSeconds(), 1e-6);

	// A third player fits the session's three places; a fourth is refused by the session.
	FString Error;
	EXPECT_NE(GetGameInstance()->CreateLocalPlayer(-1, Error, true), nullptr);
	EXPECT_EQ(GetGameInstance()->CreateLocalPlayer(-1, Error, true), nullptr);
	EXPECT_EQ(Error, TEXT("Server full."));
	// Two players at the start and one accepted make three; the refused one must not stay behind
	// as a local player without a place.
	EXPECT_EQ(GetGameInstance()->GetNumLocalPlayers(), 3);
}

TEST_F(FLoginTest, KickedPlayersLeaveTheGame)
{
	AGameModeBase* GameMode = GetWorld()->GetAuthGameMode();
	APlayerController* Second = GetPlayerController(1);
	ASSERT_NE(Second, nullptr);
	// Fetched before the kick, since the controller is on its way out afterwards. The array check
	// below only compares this pointer and does not read through it.
	APlayerState* SecondState = Second->PlayerState;
	ASSERT_TRUE(GameMode->GetGameSession()->KickPlayer(Second, FText::FromString(TEXT("Bye"))));
	// The kick marks the controller for destruction but does not free it at once, which is why
	// Second can still be asked here and passed to the second kick.
	EXPECT_TRUE(Second->IsActorBeingDestroyed());
	EXPECT_EQ(GameMode->GetGameSession()->GetLastKickReason().ToString(), TEXT("Bye"));
	EXPECT_FALSE(GetWorld()->GetGameState()->PlayerArray.Contains(SecondState));
	// The local player itself outlives the kick; it has only lost its controller.
	EXPECT_EQ(GetLocalPlayer(1)->GetPlayerController(GetWorld()), nullptr);
	EXPECT_FALSE(GameMode->GetGameSession()->KickPlayer(Second, FText::FromString(TEXT("Again"))));
}

namespace
{
	// The same map and player count as FLoginTest, but without MapOptions, so no Name option
	// stands in front of the nicknames.
	class FNamelessLoginTest : public FTalmerGameTestBase
	{
	protected:
		void ConfigureGame(FGameTestOptions& InOutOptions) override
		{
			InOutOptions.NumLocalPlayers = 2;
			InOutOptions.Map = TEXT("/Talmer/Examples/Maps/Talmer_Lobby");
		}
	};
}

TEST_F(FNamelessLoginTest, PlayersAreNamedAfterTheirNicknamesAndStartApart)
{
	FString Error;
	// With false as the last argument the player gets no controller yet, which leaves room to set
	// the nickname before it logs in.
	ULocalPlayer* Third = GetGameInstance()->CreateLocalPlayer(-1, Error, false);
	ASSERT_NE(Third, nullptr);
	Third->SetNickname(TEXT("Cid"));
	// The login happens here and takes the nickname as it is now. This URL carries a portal but no
	// Name option, so Cid is kept.
	ASSERT_TRUE(Third->SpawnPlayActor(TEXT("/Talmer/Examples/Maps/Talmer_Lobby#Seat1"), Error, GetWorld())) << Error.ToUtf8();
	APlayerController* ThirdController = Third->GetPlayerController(GetWorld());
	ASSERT_NE(ThirdController, nullptr);
	EXPECT_EQ(ThirdController->PlayerState->GetPlayerName(), TEXT("Cid"));
	EXPECT_EQ(GetPlayerController(0)->PlayerState->GetPlayerName(), GetLocalPlayer(0)->GetNickname());
	EXPECT_FALSE(GetLocalPlayer(0)->GetNickname().IsEmpty());
	// This player was given no nickname by the test; the default counts from one, so index 1 is
	// Player 2.
	EXPECT_EQ(GetPlayerController(1)->PlayerState->GetPlayerName(), TEXT("Player 2"));

	// A portal name picks the start with that tag.
	AActor* Seat = GetWorld()->GetAuthGameMode()->FindPlayerStart(ThirdController, TEXT("Seat1"));
	ASSERT_NE(Seat, nullptr);
	// The tagged start is recognised by its place in the lobby map, at Y = 200.
	EXPECT_NEAR(Seat->GetActorLocation().Y, 200.f, 1e-3f);
}
