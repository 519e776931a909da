#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameSession.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Internationalization/Internationalization.h"
#include "Lobby/TalmerLobbyTypes.h"
#include "Logging/LogMacros.h"
#include "NetPlayTestHelpers.h"
#include "Online/TalmerSessionSubsystem.h"
#include "TalmerProjectSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
	const TCHAR* ArenaPath = TEXT("/Game/Maps/NetArena.NetArena");

	UTalmerSessionSubsystem* SessionsOf(const UGameInstance* Game)
	{
		return Game ? Game->GetSubsystem<UTalmerSessionSubsystem>() : nullptr;
	}
}

// A listen server that hosts a game on the LAN service, and clients in the same process that find
// and join it over loopback.
class FTalmerSessionJoinTest : public FTalmerNetPlayTestBase
{
protected:
	// Test programs run side by side on this machine's loopback LAN: each process searches its own
	// beacon ports under its own product key, so no other program's game turns up in its results.
	void ConfigureOptions(FTestEngineOptions& InOutOptions) override
	{
		FTalmerNetPlayTestBase::ConfigureOptions(InOutOptions);
		const int32 Pid = (int32)getpid();
		InOutOptions.ProjectIni.FindOrAdd(TEXT("Engine")) += FString::Printf(TEXT("\n[OnlineSubsystemNull]\nLanBeaconPort=%d\nLanBeaconPortCount=8\nLanProductKey=TalmerJoinTests-%d\n"), 20000 + (Pid % 1500) * 8, Pid);
	}

	void SetUp() override
	{
		FTalmerNetPlayTestBase::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
		Project->OnlineSubsystem = FName(TEXT("NULL"));
		Project->SessionBuildKey = TEXT("Join-1");
		Project->LobbyMap.Reset();
		FTalmerMapOption Arena;
		Arena.Map = TSoftObjectPtr<UWorld>(FSoftObjectPath(ArenaPath));
		Project->Maps = {Arena};
		Project->Modes.Empty();
		ASSERT_NE(Host(), nullptr);
		ASSERT_TRUE(Host()->IsLANOnly());
	}

	// Other test programs on this machine advertise on the same LAN; the port tells ours apart.
	FString OwnName() const { return FString::Printf(TEXT("Den %d"), ServerPort()); }
	UTalmerSessionSubsystem* Host() const { return SessionsOf(ServerWorld()->GetGameInstance()); }

	void HostGame(const FString& Password, int32 MaxPlayers = 8)
	{
		FTalmerSessionSettings Settings;
		Settings.ServerName = OwnName();
		Settings.Password = Password;
		Settings.MaxPlayers = MaxPlayers;
		ETalmerSessionFailure Code = ETalmerSessionFailure::NotFound;
		Host()->CreateGameSession(Settings, false, [&Code](ETalmerSessionFailure Result)
								  { Code = Result; });
		ASSERT_TRUE(TickUntil([&Code]
							  { return Code != ETalmerSessionFailure::NotFound; }));
		ASSERT_EQ(Code, ETalmerSessionFailure::None);
	}

	// A new game on the menu map that has found the hosted game on the LAN.
	UGameInstance* FindingClient(FTalmerSessionResult& OutFound)
	{
		UGameInstance* Game = FNetPlayTestHelpers::CreateGameInstance(FNetPlayTestHelpers::MenuMap);
		UTalmerSessionSubsystem* Sessions = SessionsOf(Game);
		if (!Sessions)
		{
			ADD_FAILURE() << "no session subsystem";
			return nullptr;
		}
		bool bDone = false;
		Sessions->SearchGames(FTalmerSessionFilter(), [&bDone](ETalmerSessionFailure, const TArray<FTalmerSessionResult>&)
							  { bDone = true; });
		TickUntil([&bDone]
				  { return bDone; });
		for (const FTalmerSessionResult& Each : Sessions->GetSearchResults())
		{
			if (Each.ServerName == OwnName())
			{
				OutFound = Each;
				return Game;
			}
		}
		ADD_FAILURE() << "the hosted game was not found";
		return nullptr;
	}

	// Joins and steps until the join is over; the completion's code, or the lost reason when the
	// connection failed after the service's join.
	ETalmerSessionFailure Join(UGameInstance* Game, const FTalmerSessionResult& Found, const FString& Password, int32 MaxFrames = 2000)
	{
		UTalmerSessionSubsystem* Sessions = SessionsOf(Game);
		ETalmerSessionFailure Code = ETalmerSessionFailure::NotFound;
		bool bDone = false;
		Sessions->JoinFoundGame(Found, Password, [&Code, &bDone](ETalmerSessionFailure Result)
								{
				Code = Result;
				bDone = true; });
		TickUntil([&bDone, Sessions]
				  { return bDone && !Sessions->IsJoining(); },
				  MaxFrames);
		EXPECT_FALSE(Sessions->IsJoining());
		ETalmerSessionFailure Lost = ETalmerSessionFailure::None;
		if (Code == ETalmerSessionFailure::None && Sessions->ConsumeLostReason(Lost))
		{
			return Lost;
		}
		return Code;
	}
};

TEST_F(FTalmerSessionJoinTest, OnlyTheRightPasswordGetsInAndNoneIsEverLogged)
{
	HostGame(TEXT("Open Sesame"));
	FTalmerSessionResult Found;
	UGameInstance* Ann = FindingClient(Found);
	ASSERT_NE(Ann, nullptr);
	ASSERT_TRUE(Found.bPasswordProtected);

	// Refused here, before anything is sent: the client stays on its menu.
	const struct
	{
		const TCHAR* Password;
		ETalmerSessionFailure Expected;
	} Refused[] = {
		{TEXT(""), ETalmerSessionFailure::WrongPassword},
		{TEXT("open sesame!"), ETalmerSessionFailure::WrongPassword},
	};
	for (const auto& Case : Refused)
	{
		EXPECT_EQ(Join(Ann, Found, Case.Password, 5), Case.Expected) << FString(Case.Password);
		EXPECT_EQ(WorldOf(Ann)->GetNetMode(), NM_Standalone);
	}
	EXPECT_FALSE(SessionsOf(Ann)->JoinGame(1)) << "no such found game";

	// The host changed its password after the search: the client's check passes, the host's
	// does not, and the player hears why instead of a lost connection.
	FTalmerSessionSettings Changed = Host()->GetSessionSettings();
	Changed.Password = TEXT("Closed Sesame");
	Host()->UpdateSession(Changed, nullptr);
	TickFrames(2);
	ASSERT_EQ(Host()->GetSessionSettings().Password, TEXT("Closed Sesame"));
	FLogSink::ResetCaptured();
	EXPECT_EQ(Join(Ann, Found, TEXT("Open Sesame")), ETalmerSessionFailure::WrongPassword);
	EXPECT_TRUE(TickUntil([Ann]
						  { return WorldOf(Ann)->GetMapName() == FNetPlayTestHelpers::MenuMap; }));
	EXPECT_TRUE(RemoteControllers().IsEmpty());
	ASSERT_FALSE(FLogSink::GetCapturedLines().IsEmpty());
	for (const FString& Line : FLogSink::GetCapturedLines())
	{
		EXPECT_FALSE(Line.Contains(TEXT("Sesame"), ESearchCase::IgnoreCase)) << TCHAR_TO_UTF8(*Line);
	}

	// With the host's password a fresh search lets the player in, as a client of the host.
	FTalmerSessionResult Again;
	UGameInstance* Bob = FindingClient(Again);
	ASSERT_NE(Bob, nullptr);
	EXPECT_EQ(Join(Bob, Again, TEXT("Closed Sesame")), ETalmerSessionFailure::None);
	EXPECT_TRUE(FNetPlayTestHelpers::HasJoined(Bob));
	EXPECT_EQ(RemoteControllers().Num(), 1);
}

TEST_F(FTalmerSessionJoinTest, TheHostRefusesAPlayerBeyondItsCount)
{
	// The host's own player and one more.
	HostGame(FString(), 2);
	FTalmerSessionResult ForAnn;
	FTalmerSessionResult ForBob;
	UGameInstance* Ann = FindingClient(ForAnn);
	UGameInstance* Bob = FindingClient(ForBob);
	ASSERT_NE(Ann, nullptr);
	ASSERT_NE(Bob, nullptr);
	EXPECT_EQ(Join(Ann, ForAnn, FString()), ETalmerSessionFailure::None);
	// Bob's search saw a free place; only the host knows it is gone.
	EXPECT_EQ(Join(Bob, ForBob, FString()), ETalmerSessionFailure::SessionFull);
	EXPECT_EQ(RemoteControllers().Num(), 1);
	EXPECT_TRUE(FNetPlayTestHelpers::HasJoined(Ann));

	// A full game as the search reports it is refused before the service is asked.
	ForBob.Players = ForBob.MaxPlayers;
	EXPECT_EQ(Join(Bob, ForBob, FString(), 5), ETalmerSessionFailure::SessionFull);
	ForBob.MaxPlayers = 0;
	ForBob.bCompatible = false;
	EXPECT_EQ(Join(Bob, ForBob, FString(), 5), ETalmerSessionFailure::IncompatibleVersion);
}

namespace
{
	// Each game runs in a language of its own, as the machines of different players do: the
	// culture switches to a game's own as its world begins to tick. Games not named run in English.
	class FCulturePerGame
	{
	public:
		FCulturePerGame() { Handle = FWorldDelegates::OnWorldTickStart.AddRaw(this, &FCulturePerGame::HandleTickStart); }
		~FCulturePerGame()
		{
			FWorldDelegates::OnWorldTickStart.Remove(Handle);
			Switch(TEXT("en"));
		}
		void Set(const UGameInstance* Game, const TCHAR* Culture) { Cultures.Add(Game, Culture); }

	private:
		void HandleTickStart(UWorld* World, ELevelTick, float)
		{
			const FString* Culture = World ? Cultures.Find(World->GetGameInstance()) : nullptr;
			Switch(Culture ? **Culture : TEXT("en"));
		}
		static void Switch(const TCHAR* Culture)
		{
			if (FInternationalization::Get().GetCurrentCulture()->GetName() != Culture)
			{
				FInternationalization::Get().SetCurrentCulture(Culture);
			}
		}

		TMap<const UGameInstance*, FString> Cultures;
		FDelegateHandle Handle;
	};
}

TEST_F(FTalmerSessionJoinTest, APlayerInGermanLearnsWhyAnEnglishHostRefusedOrRemovedIt)
{
	FCulturePerGame Languages;
	// The host's own player and one more.
	HostGame(FString(), 2);
	FTalmerSessionResult ForAnn;
	FTalmerSessionResult ForBob;
	UGameInstance* Ann = FindingClient(ForAnn);
	UGameInstance* Bob = FindingClient(ForBob);
	ASSERT_NE(Ann, nullptr);
	ASSERT_NE(Bob, nullptr);
	Languages.Set(Ann, TEXT("de"));
	Languages.Set(Bob, TEXT("de"));
	ASSERT_EQ(Join(Ann, ForAnn, FString()), ETalmerSessionFailure::None);

	// Bob's search saw a free place. The host, in English, refuses him as full; then it makes room
	// but locks the game, and Bob, who found it open, has no password to give.
	const auto ExpectRefusal = [&](ETalmerSessionFailure Expected, const char* GermanText, const TCHAR* HostsText)
	{
		FLogSink::ResetCaptured();
		EXPECT_EQ(Join(Bob, ForBob, FString()), Expected);
		EXPECT_EQ(SessionsOf(Bob)->GetLastFailure(), Expected);
		EXPECT_TRUE(TickUntil([Bob]
							  { return WorldOf(Bob)->GetMapName() == FNetPlayTestHelpers::MenuMap; }));
		const FString HostSaid = FString::Printf(TEXT("Refused a player at login: %s"), HostsText);
		EXPECT_TRUE(FLogSink::GetCapturedLines().ContainsByPredicate([&HostSaid](const FString& Line)
																	 { return Line.Contains(HostSaid); }))
			<< "the host gave its reason in English";
		ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("de")));
		EXPECT_EQ(UTalmerSessionSubsystem::GetFailureText(SessionsOf(Bob)->GetLastFailure()).ToString().ToUtf8(), GermanText);
		ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en")));
	};
	ExpectRefusal(ETalmerSessionFailure::SessionFull, "Dieses Spiel ist voll.", TEXT("That game is full."));
	FTalmerSessionSettings Locked = Host()->GetSessionSettings();
	Locked.MaxPlayers = 4;
	Locked.Password = TEXT("Closed Sesame");
	Host()->UpdateSession(Locked, nullptr);
	TickFrames(2);
	ASSERT_EQ(Host()->GetSessionSettings().Password, TEXT("Closed Sesame"));
	ExpectRefusal(ETalmerSessionFailure::WrongPassword, "Falsches Passwort.", TEXT("Wrong password."));
	EXPECT_EQ(RemoteControllers().Num(), 1);

	// Removed by the host without the lobby's notice reaching it first, a player still knows it
	// was removed rather than cut off.
	APlayerController* AnnOnHost = RemoteControllers()[0];
	ASSERT_TRUE(ServerWorld()->GetAuthGameMode()->GetGameSession()->KickPlayer(AnnOnHost, FText::FromString(UTalmerSessionSubsystem::MakeRefusalReason(ETalmerSessionFailure::Kicked))));
	ASSERT_TRUE(TickUntil([Ann]
						  { return !SessionsOf(Ann)->IsInSession(); }));
	ETalmerSessionFailure Lost = ETalmerSessionFailure::None;
	EXPECT_TRUE(SessionsOf(Ann)->ConsumeLostReason(Lost));
	EXPECT_EQ(Lost, ETalmerSessionFailure::Kicked);
}

TEST_F(FTalmerSessionJoinTest, AHostThatCannotBeReachedIsAFailedConnectionAndALostOneIsLost)
{
	HostGame(FString());
	FTalmerSessionResult Found;
	UGameInstance* Ann = FindingClient(Found);
	UGameInstance* Bob = FindingClient(Found);
	ASSERT_NE(Ann, nullptr);
	ASSERT_NE(Bob, nullptr);
	ASSERT_EQ(Join(Ann, Found, FString()), ETalmerSessionFailure::None);
	ASSERT_TRUE(FNetPlayTestHelpers::HasJoined(Ann));

	// Removed after joining: the session is lost, and the reason waits for one reader.
	APlayerController* AnnOnHost = RemoteControllers()[0];
	ASSERT_TRUE(ServerWorld()->GetAuthGameMode()->GetGameSession()->KickPlayer(AnnOnHost, FText::FromString(TEXT("Bye."))));
	ASSERT_TRUE(TickUntil([Ann]
						  { return !SessionsOf(Ann)->IsInSession(); }));
	ETalmerSessionFailure Reason = ETalmerSessionFailure::None;
	EXPECT_TRUE(SessionsOf(Ann)->ConsumeLostReason(Reason));
	EXPECT_EQ(Reason, ETalmerSessionFailure::ConnectionLost);
	EXPECT_FALSE(SessionsOf(Ann)->ConsumeLostReason(Reason));
	EXPECT_TRUE(Host()->IsHosting()) << "a client's loss is not the host's";
	EXPECT_FALSE(Host()->ConsumeLostReason(Reason));

	// Told of the kick first, a player loses the game as kicked.
	UGameInstance* Cat = FindingClient(Found);
	ASSERT_NE(Cat, nullptr);
	ASSERT_EQ(Join(Cat, Found, FString()), ETalmerSessionFailure::None);
	SessionsOf(Cat)->NotifyKicked();
	ASSERT_TRUE(ServerWorld()->GetAuthGameMode()->GetGameSession()->KickPlayer(RemoteControllers()[0], FText::FromString(TEXT("Bye."))));
	ASSERT_TRUE(TickUntil([Cat]
						  { return !SessionsOf(Cat)->IsInSession(); }));
	EXPECT_TRUE(SessionsOf(Cat)->ConsumeLostReason(Reason));
	EXPECT_EQ(Reason, ETalmerSessionFailure::Kicked);

	// The game is still advertised where Bob found it, but nobody listens there any more.
	GEngine->SetClientTravel(ServerWorld(), FNetPlayTestHelpers::MenuMap, TRAVEL_Absolute);
	ASSERT_TRUE(TickUntil([this]
						  { return ServerWorld()->GetMapName() == FNetPlayTestHelpers::MenuMap; }));
	ASSERT_EQ(ServerWorld()->GetNetDriver(), nullptr);
	ASSERT_TRUE(Host()->IsInSession());
	EXPECT_EQ(Join(Bob, Found, FString()), ETalmerSessionFailure::ConnectionFailed);
	EXPECT_FALSE(SessionsOf(Bob)->IsInSession()) << "the half-joined session is left";
}

TEST_F(FTalmerSessionJoinTest, AMatchTravelsEveryPlayerWithItsSettings)
{
	HostGame(FString());
	FTalmerSessionResult Found;
	UGameInstance* Ann = FindingClient(Found);
	ASSERT_NE(Ann, nullptr);
	ASSERT_EQ(Join(Ann, Found, FString()), ETalmerSessionFailure::None);

	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	FTalmerModeOption Mode;
	Mode.Id = TEXT("ctf");
	Mode.Options = TEXT("?Flags=2");
	Project->Modes = {Mode};
	FTalmerMatchSettings Match;
	Match.ModeIndex = 0;
	EXPECT_EQ(Host()->GetMatchURL(Match), TEXT("/Game/Maps/NetArena?listen?Mode=ctf?Flags=2?TimeLimit=10?ScoreLimit=0?Teams=0"));
	Match.ModeIndex = 3;
	Match.ScoreLimit = 25;
	Match.Teams = 2;
	EXPECT_EQ(Host()->GetMatchURL(Match), TEXT("/Game/Maps/NetArena?listen?TimeLimit=10?ScoreLimit=25?Teams=2"));
	EXPECT_FALSE(SessionsOf(Ann)->StartMatch(Match)) << "clients do not start matches";

	ASSERT_TRUE(Host()->StartMatch(Match));
	ASSERT_TRUE(TickUntil([this, Ann]
						  { return ServerWorld()->GetMapName() == FNetPlayTestHelpers::ArenaMap && FNetPlayTestHelpers::HasJoined(Ann) && WorldOf(Ann)->GetMapName() == FNetPlayTestHelpers::ArenaMap; },
						  2000));
	EXPECT_EQ(Host()->GetSessionSettings().ModeIndex, 3);
	EXPECT_TRUE(Host()->IsHosting());

	// Without any map to play there is nothing to start.
	Project->Maps.Empty();
	Project->MultiplayerMap.Reset();
	Project->NewGameMap.Reset();
	EXPECT_EQ(Host()->GetMatchURL(Match), FString());
	EXPECT_FALSE(Host()->StartMatch(Match));
}

TEST_F(FTalmerSessionJoinTest, WithoutASessionObjectARefusedPlayerIsDisconnectedAllTheSame)
{
	HostGame(TEXT("first"));
	FTalmerSessionResult Found;
	UGameInstance* Ann = FindingClient(Found);
	ASSERT_NE(Ann, nullptr);
	FTalmerSessionSettings Changed = Host()->GetSessionSettings();
	Changed.Password = TEXT("second");
	Host()->UpdateSession(Changed, nullptr);
	TickFrames(2);
	AGameModeBase* Mode = ServerWorld()->GetAuthGameMode();
	AGameSession* Kept = Mode->GameSession;
	Mode->GameSession = nullptr;

	EXPECT_NE(Join(Ann, Found, TEXT("first")), ETalmerSessionFailure::None);
	EXPECT_TRUE(TickUntil([Ann]
						  { return WorldOf(Ann)->GetMapName() == FNetPlayTestHelpers::MenuMap; }));
	EXPECT_TRUE(RemoteControllers().IsEmpty());
	Mode->GameSession = Kept;
}

TEST_F(FTalmerSessionJoinTest, TwoPlayersRacingForTheLastPlaceOfALockedGameLetInOnlyOne)
{
	HostGame(TEXT("Open Sesame"), 2);
	FTalmerSessionResult ForAnn;
	FTalmerSessionResult ForBob;
	UGameInstance* Ann = FindingClient(ForAnn);
	UGameInstance* Bob = FindingClient(ForBob);
	ASSERT_NE(Ann, nullptr);
	ASSERT_NE(Bob, nullptr);
	// Every player the host's game mode lets in, with the active players at that moment.
	TArray<int32> ActiveAtPostLogin;
	const FDelegateHandle Watch = FGameModeEvents::GameModePostLoginEvent.AddLambda([&](AGameModeBase* GameMode, APlayerController* Controller)
																					{
		if (GameMode->GetWorld() == ServerWorld() && !Controller->IsLocalController())
		{
			int32 Active = 0;
			for (const APlayerState* State : ServerWorld()->GetGameState()->PlayerArray)
			{
				Active += State && !State->IsInactive() ? 1 : 0;
			}
			ActiveAtPostLogin.Add(Active);
		} });

	// Both saw one free place and ask for it in the same frame: while the first one loads the
	// map, the second one's login arrives.
	TMap<UGameInstance*, ETalmerSessionFailure> Codes;
	for (UGameInstance* Game : {Ann, Bob})
	{
		SessionsOf(Game)->JoinFoundGame(Game == Ann ? ForAnn : ForBob, TEXT("Open Sesame"), [&Codes, Game](ETalmerSessionFailure Code)
										{ Codes.Add(Game, Code); });
	}
	// Settled: joined, or back out with the reason it was refused.
	auto Settled = [&](UGameInstance* Game)
	{
		return Codes.Contains(Game) && !SessionsOf(Game)->IsJoining() && (FNetPlayTestHelpers::HasJoined(Game) || SessionsOf(Game)->GetLastFailure() != ETalmerSessionFailure::None);
	};
	ASSERT_TRUE(TickUntil([&]
						  { return Settled(Ann) && Settled(Bob); },
						  2000));
	TickFrames(30);
	FGameModeEvents::GameModePostLoginEvent.Remove(Watch);

	// One got the place; the other was refused before it was given a player, and hears why.
	const bool bAnnIn = FNetPlayTestHelpers::HasJoined(Ann);
	EXPECT_NE(bAnnIn, FNetPlayTestHelpers::HasJoined(Bob));
	UGameInstance* Refused = bAnnIn ? Bob : Ann;
	ETalmerSessionFailure Lost = ETalmerSessionFailure::None;
	EXPECT_TRUE(SessionsOf(Refused)->ConsumeLostReason(Lost));
	EXPECT_EQ(Lost, ETalmerSessionFailure::SessionFull);
	EXPECT_EQ(ActiveAtPostLogin, TArray<int32>{2}) << "only one remote player was ever let in";
	EXPECT_EQ(RemoteControllers().Num(), 1);
}
