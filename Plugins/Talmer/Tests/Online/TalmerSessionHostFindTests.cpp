/*
 * Drives the session subsystem through hosting, updating, searching, joining and leaving, against
 * a service whose answers each test scripts. A test sets the answer, makes the request, ticks the
 * game and then compares three records: the codes given to the completion, the lines in the event
 * log and the calls the service received. Several tests clear the log or the call list midway, so
 * later comparisons cover only what came after. Time limits are checked by ticking to just before
 * and just after them. Filter, sort, hash and address rules are checked directly on values,
 * without a request.
 */
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/GameStateBase.h"
#include "GameTestEngine.h"
#include "Internationalization/Internationalization.h"
#include "Lobby/TalmerLobby.h"
#include "Modules/ModuleManager.h"
#include "Online/TalmerSessionSubsystem.h"
#include "OnlineSubsystemTest.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "TalmerProjectSettings.h"
#include "TalmerSessionHarness.h"
#include "TalmerSessionTestTypes.h"
#include "UObject/Package.h"

#include <gtest/gtest.h>

TALMER_LINK_MODULE(OnlineSubsystemTest)

using namespace TalmerSessionTesting;

// The expected hashes are fixed text because a host and a joining player may run different builds
// and must still agree on them. If the hash changes, a right password is refused between builds.
TEST_F(FTalmerSessionHarness, PasswordsHashAsOtherBuildsHashThem)
{
	const struct
	{
		const TCHAR* Salt;
		FString Password;
		const TCHAR* Hash;
	} Cases[] = {
		{TEXT("ABCDEF012345"), TEXT(""), TEXT("")},
		{TEXT("ABCDEF012345"), TEXT("secret"), TEXT("c91742475f4abbe50c82bdea95fe36a6")},
		{TEXT("000000000000"), TEXT("secret"), TEXT("dc7733a397bc71ecbd6b4840a5a20159")},
		// Every character above 127 counts as one "?", and a character outside the basic plane
		// is two of them, as the engine narrows its text.
		{TEXT("ABCDEF012345"), FString(u"p\u00e4ssw\u00f6rd"), TEXT("d4a03dc6ab9d560f3d587d5d52098408")},
		{TEXT("ABCDEF012345"), FString(u"key\U0001F511"), TEXT("c3fb53dc4bc350aab59fa86ad9bc06c0")},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(UTalmerSessionSubsystem::HashPassword(Case.Salt, Case.Password), Case.Hash) << Case.Password;
	}

	FTalmerSessionResult Locked;
	Locked.PasswordSalt = TEXT("ABCDEF012345");
	// The same hash as the second case above but in upper case, which shows that the case of the
	// hash is ignored. The case of the password is not: "Secret" fails where "secret" passes.
	Locked.PasswordHash = TEXT("C93B6FE49F8D9782BF5045C55B04537A");
	EXPECT_TRUE(Locked.CheckPassword(TEXT("secret")));
	EXPECT_FALSE(Locked.CheckPassword(TEXT("Secret")));
	EXPECT_FALSE(Locked.CheckPassword(TEXT("")));
	// A default result carries no hash, so there is nothing to compare and whatever is typed
	// passes.
	EXPECT_TRUE(FTalmerSessionResult().CheckPassword(TEXT("anything")));
}

TEST_F(FTalmerSessionHarness, ACreateAdvertisesEveryKeyAndCleansTheSettings)
{
	// The inputs are chosen to need cleaning: the name has blanks at both ends and 100 players is
	// above the limit of 64.
	FTalmerSessionSettings Settings;
	Settings.ServerName = TEXT("  Friday Night  ");
	Settings.MaxPlayers = 100;
	Settings.ModeIndex = 7;
	Settings.Password = TEXT("secret");
	Settings.bLAN = false;
	Settings.CustomSettings.Add(TEXT("Region"), TEXT("EU"));
	ASSERT_EQ(Create(Settings), ETalmerSessionFailure::None);
	// Creating starts by leaving any earlier session, so a successful Destroyed event comes first
	// even though nothing was hosted yet. Created and then HostResult follow.
	EXPECT_EQ(Log->Lines, (TArray<FString>{TEXT("Destroyed true None"), TEXT("Created true None"), TEXT("HostResult true")}));
	EXPECT_TRUE(Sessions()->IsHosting());

	const FOnlineSessionSettings* Game = Live();
	ASSERT_NE(Game, nullptr);
	EXPECT_EQ(Game->NumPublicConnections, 64);
	EXPECT_EQ(Game->NumPrivateConnections, 0);
	EXPECT_TRUE(Game->bShouldAdvertise);
	EXPECT_TRUE(Game->bAllowInvites);
	EXPECT_TRUE(Game->bUsesPresence);
	EXPECT_TRUE(Game->bUseLobbiesIfAvailable);
	EXPECT_FALSE(Game->bIsDedicated);
	EXPECT_EQ(Game->BuildUniqueId, 0);

	// The salt differs from one session to the next, so only its form can be checked: twelve
	// characters without lower case. The expected hash is then worked out from the salt that was
	// really advertised.
	const FString Salt = Advertised(*Game, TEXT("TLR_PWSALT"));
	EXPECT_EQ(Salt.Len(), 12);
	EXPECT_EQ(Salt, Salt.ToUpper());
	EXPECT_EQ(Advertised(*Game, TEXT("TLR_PWHASH")), UTalmerSessionSubsystem::HashPassword(Salt, TEXT("secret")));
	// Each key is advertised as text, so mode index 7 is expected as "7" and a false flag as "0".
	// The custom setting "Region" is advertised under its own name, without the TLR_ prefix.
	const struct
	{
		const TCHAR* Key;
		FString Value;
	} Keys[] = {
		{TEXT("TLR_NAME"), TEXT("Friday Night")},
		{TEXT("TLR_BUILD"), TEXT("Build-7")},
		{TEXT("TLR_MAP"), TEXT("0")},
		{TEXT("TLR_MODE"), TEXT("7")},
		{TEXT("TLR_DED"), TEXT("0")},
		{TEXT("GAMEMODE"), TEXT("Default")},
		{TEXT("TLR_OWNER"), Sessions()->GetPlayerName()},
		{TEXT("TLR_STATE"), TEXT("match")},
		{TEXT("Region"), TEXT("EU")},
	};
	for (const auto& Key : Keys)
	{
		EXPECT_EQ(Advertised(*Game, Key.Key), Key.Value) << FString(Key.Key);
		EXPECT_EQ(Game->GetAdvertisementType(FName(Key.Key)), EOnlineDataAdvertisementType::ViaOnlineServiceAndPing) << FString(Key.Key);
	}
	EXPECT_EQ(Sessions()->GetSessionSettings().ServerName, TEXT("Friday Night"));
	EXPECT_FALSE(Sessions()->GetSessionSettings().bLAN) << "the scripted service reaches beyond the local network";

	// The next game is a new session with a salt of its own, so equal passwords hash apart.
	Log->Lines.Empty();
	Service().ClearCallLog();
	ASSERT_EQ(Create(Settings), ETalmerSessionFailure::None);
	// A create over a running session destroys the old one at the service before it asks for the
	// new one.
	EXPECT_EQ(Service().GetCallLog(), (TArray<FString>{TEXT("DestroySession(GameSession)"), TEXT("CreateSession(GameSession)")}));
	ASSERT_NE(Live(), nullptr);
	EXPECT_NE(Advertised(*Live(), TEXT("TLR_PWSALT")), Salt);
	// The old salt with the same password must no longer give the advertised hash, or a hash read
	// from the earlier game would match this one.
	EXPECT_NE(Advertised(*Live(), TEXT("TLR_PWHASH")), UTalmerSessionSubsystem::HashPassword(Salt, TEXT("secret")));
}

// Each case replaces the session of the case before. A name of three blanks is trimmed to nothing
// and gives way to the player's name, cut to 40 characters, and 50 letters are cut to 40 too.
// Player counts are held between 1 and 64: 0 and -3 become 1, 65 becomes 64, and 4 stays.
TEST_F(FTalmerSessionHarness, NamesAndPlayerCountsAreKeptToTheirLimits)
{
	const FString PlayerName = Sessions()->GetPlayerName();
	const struct
	{
		FString Name;
		int32 MaxPlayers;
		bool bOpen;
		FString Advertised;
		int32 Connections;
	} Cases[] = {
		{TEXT("   "), 0, true, PlayerName.Left(40), 1},
		{FString::ChrN(50, TEXT('n')), -3, false, FString::ChrN(40, TEXT('n')), 1},
		{TEXT("Four"), 4, true, TEXT("Four"), 4},
		{TEXT("Many"), 65, true, TEXT("Many"), 64},
	};
	for (const auto& Case : Cases)
	{
		FTalmerSessionSettings Settings;
		Settings.ServerName = Case.Name;
		Settings.MaxPlayers = Case.MaxPlayers;
		Settings.Password = Case.bOpen ? FString() : FString(TEXT("pw"));
		ASSERT_EQ(Create(Settings), ETalmerSessionFailure::None) << Case.Name;
		ASSERT_NE(Live(), nullptr);
		EXPECT_EQ(Advertised(*Live(), TEXT("TLR_NAME")), Case.Advertised);
		EXPECT_EQ(Live()->NumPublicConnections, Case.Connections) << Case.Name;
		// An empty hash is what tells a searching game that no password is needed, so it has to be
		// empty exactly when the password is.
		EXPECT_EQ(Advertised(*Live(), TEXT("TLR_PWHASH")).IsEmpty(), Case.bOpen) << Case.Name;
		EXPECT_FALSE(Advertised(*Live(), TEXT("TLR_PWSALT")).IsEmpty()) << "an open game has a salt all the same";
	}
}

TEST_F(FTalmerSessionHarness, ASilentOrRefusingServiceEndsEachRequestOnce)
{
	// Refused at once: the create fails and the subsystem can host again.
	Answer(TEXT("CreateSession"), EOnlineTestTiming::Refuse);
	EXPECT_EQ(Create(FTalmerSessionSettings()), ETalmerSessionFailure::CreateFailed);
	// The refusal comes after the old session was left, so Destroyed still reports success while
	// Created and HostResult report the failure.
	EXPECT_EQ(Log->Lines, (TArray<FString>{TEXT("Destroyed true None"), TEXT("Created false CreateFailed"), TEXT("HostResult false")}));
	EXPECT_FALSE(Sessions()->IsHosting());

	// Never answered: a second create is Busy until the first has timed out.
	Log->Lines.Empty();
	Answer(TEXT("CreateSession"), EOnlineTestTiming::Never);
	TArray<ETalmerSessionFailure> Codes;
	Sessions()->CreateGameSession(FTalmerSessionSettings(), false, [&Codes](ETalmerSessionFailure Code)
								  { Codes.Add(Code); });
	// This one is turned away inside the call, so its Busy is recorded before the first request
	// has any outcome.
	Sessions()->CreateGameSession(FTalmerSessionSettings(), false, [&Codes](ETalmerSessionFailure Code)
								  { Codes.Add(Code); });
	EXPECT_EQ(Codes, (TArray<ETalmerSessionFailure>{ETalmerSessionFailure::Busy}));
	EXPECT_FALSE(Sessions()->HostGame()) << "no host while a create runs";
	// Together with the next tick this brackets the time limit: nothing has ended after 29.5
	// seconds, and the first create has timed out by 30.5.
	TickSeconds(29.5);
	EXPECT_EQ(Codes.Num(), 1);
	TickSeconds(1.0);
	EXPECT_EQ(Codes, (TArray<ETalmerSessionFailure>{ETalmerSessionFailure::Busy, ETalmerSessionFailure::Timeout}));
	EXPECT_EQ(Sessions()->GetLastFailure(), ETalmerSessionFailure::Timeout);
	// A long wait after the timeout would show a second completion if the request had been left
	// pending.
	TickSeconds(60.0);
	EXPECT_EQ(Codes.Num(), 2) << "exactly one outcome per request";

	// A timed-out create must not leave the subsystem busy, so the next one goes through once the
	// service answers again.
	Answer(TEXT("CreateSession"), EOnlineTestTiming::Now);
	EXPECT_EQ(Create(FTalmerSessionSettings()), ETalmerSessionFailure::None);
}

TEST_F(FTalmerSessionHarness, OneDestroyServesEveryLeaveThatWaits)
{
	ASSERT_EQ(Create(FTalmerSessionSettings()), ETalmerSessionFailure::None);
	Service().ClearCallLog();
	Log->Lines.Empty();
	// The answer takes a second, so the three requests below pile up on one destroy: two with a
	// completion and one LeaveSession without.
	Answer(TEXT("DestroySession"), EOnlineTestTiming::Later, true, 1.0);
	TArray<FString> Heard;
	Sessions()->DestroyGameSession([&Heard](ETalmerSessionFailure Code)
								   { Heard.Add(FString(TEXT("first ")) + UTalmerSessionEventLog::Name(Code)); });
	Sessions()->DestroyGameSession([&Heard](ETalmerSessionFailure Code)
								   { Heard.Add(FString(TEXT("second ")) + UTalmerSessionEventLog::Name(Code)); });
	Sessions()->LeaveSession();
	EXPECT_TRUE(Heard.IsEmpty());
	TickSeconds(1.5);
	// Counts only the destroy calls, so other calls to the service do not disturb the result.
	auto Destroys = [this]()
	{
		int32 Count = 0;
		for (const FString& Call : Service().GetCallLog())
		{
			Count += Call == TEXT("DestroySession(GameSession)") ? 1 : 0;
		}
		return Count;
	};
	EXPECT_EQ(Destroys(), 1);
	EXPECT_EQ(Heard, (TArray<FString>{TEXT("first None"), TEXT("second None")}));
	// Three requests raise a single Destroyed event, while each completion is still called once,
	// in the order the requests were made.
	EXPECT_EQ(Log->Lines, (TArray<FString>{TEXT("Destroyed true None")}));
	EXPECT_FALSE(Sessions()->IsHosting());

	// With nothing left to leave the answer comes at once, without asking the service.
	Sessions()->DestroyGameSession([&Heard](ETalmerSessionFailure Code)
								   { Heard.Add(FString(TEXT("again ")) + UTalmerSessionEventLog::Name(Code)); });
	EXPECT_EQ(Heard.Last(), TEXT("again None"));
	EXPECT_EQ(Destroys(), 1);

	// A destroy the service never answers gives up with Timeout.
	ASSERT_EQ(Create(FTalmerSessionSettings()), ETalmerSessionFailure::None);
	Answer(TEXT("DestroySession"), EOnlineTestTiming::Never);
	Sessions()->DestroyGameSession([&Heard](ETalmerSessionFailure Code)
								   { Heard.Add(FString(TEXT("silent ")) + UTalmerSessionEventLog::Name(Code)); });
	// Longer than the time limit, which lies between 29.5 and 30.5 seconds for a create.
	TickSeconds(31.0);
	EXPECT_EQ(Heard.Last(), TEXT("silent Timeout"));
}

TEST_F(FTalmerSessionHarness, UpdatesAreRefusedUnlessThisGameHostsAndIsIdle)
{
	TArray<ETalmerSessionFailure> Codes;
	// Appends to one shared list, so the order of the codes checked further down is the order in
	// which the updates ended, not the order in which they were asked for.
	auto Update = [this, &Codes](const FTalmerSessionSettings& Settings)
	{
		Sessions()->UpdateSession(Settings, [&Codes](ETalmerSessionFailure Code)
								  { Codes.Add(Code); });
	};
	FTalmerSessionSettings Changed;
	Changed.Password = TEXT("new");

	// No session exists yet, which is recorded as NotInSession.
	Update(Changed);
	// A session someone else made on this service is not ours to change.
	Service().CreateSession(0, NAME_GameSession, FOnlineSessionSettings());
	// Now the service has a session under the game's name, but the subsystem did not create it, so
	// the answer is NotHost rather than NotInSession.
	Update(Changed);
	// Takes the foreign session away again before the subsystem creates its own under the same
	// name.
	Service().RemoveNamedSession(NAME_GameSession);

	FTalmerSessionSettings Hosted;
	Hosted.ServerName = TEXT("Mine");
	Hosted.Password = TEXT("old");
	ASSERT_EQ(Create(Hosted), ETalmerSessionFailure::None);
	Answer(TEXT("UpdateSession"), EOnlineTestTiming::Refuse);
	Update(Changed);
	// The kept settings may change only once the service has accepted the update; otherwise they
	// would differ from what is advertised.
	EXPECT_EQ(Sessions()->GetSessionSettings().Password, TEXT("old")) << "a refused update changes nothing";

	Answer(TEXT("UpdateSession"), EOnlineTestTiming::Never);
	Update(Changed);
	// Refused with Busy while the update before it still waits. That is why Busy stands ahead of
	// Timeout in the list below, although the update that times out was asked for first.
	Update(Changed);
	TickSeconds(31.0);
	EXPECT_EQ(Codes, (TArray<ETalmerSessionFailure>{ETalmerSessionFailure::NotInSession, ETalmerSessionFailure::NotHost,
													ETalmerSessionFailure::UpdateFailed, ETalmerSessionFailure::Busy, ETalmerSessionFailure::Timeout}));

	Answer(TEXT("UpdateSession"), EOnlineTestTiming::Now);
	// The changed settings hold no server name, so this update also shows which fields fall back
	// to the hosted ones.
	Update(Changed);
	EXPECT_EQ(Codes.Last(), ETalmerSessionFailure::None);
	EXPECT_EQ(Sessions()->GetSessionSettings().ServerName, TEXT("Mine")) << "a blank name keeps the hosted one";
	EXPECT_EQ(Sessions()->GetSessionSettings().Password, TEXT("new"));
	// The salt is read back from the live session, so this check holds whether or not an update
	// draws a new salt.
	EXPECT_EQ(Advertised(*Live(), TEXT("TLR_PWHASH")), UTalmerSessionSubsystem::HashPassword(Advertised(*Live(), TEXT("TLR_PWSALT")), TEXT("new")));
}

TEST_F(FTalmerSessionHarness, TheHostLetsInOnlyTheRightPasswordAndNoMoreThanTheGameHolds)
{
	// CheckLogin answers with the reason for a refusal, and an empty string means the player may
	// enter.
	EXPECT_EQ(Sessions()->CheckLogin(TEXT("?Password=wrong"), false), FString()) << "nothing to check while not hosting";
	FTalmerSessionSettings Settings;
	// Holds a blank and a slash, which cannot travel in a connect URL as they are. A joining game
	// sends the form with underscores, "Open_Sesame_1", and the host compares with that form.
	Settings.Password = TEXT("Open Sesame/1");
	Settings.MaxPlayers = 8;
	ASSERT_EQ(Create(Settings), ETalmerSessionFailure::None);
	const FString Wrong = UTalmerSessionSubsystem::MakeRefusalReason(ETalmerSessionFailure::WrongPassword);
	// At login the case of the password is ignored, unlike in CheckPassword. The raw text with its
	// blank and slash is refused, because only the cleaned form is compared. Without a leading
	// question mark "Password=" is not read as an option, so even the right password fails there.
	// A local player needs none.
	const struct
	{
		const TCHAR* Options;
		bool bLocal;
		bool bAdmitted;
	} Cases[] = {
		{TEXT("?Name=Ann?Password=Open_Sesame_1"), false, true},
		{TEXT("?Password=OPEN_SESAME_1"), false, true},
		{TEXT("?Password=Open Sesame/1"), false, false},
		{TEXT("?Password=wrong"), false, false},
		{TEXT("?Name=Ann"), false, false},
		{TEXT("Password=Open_Sesame_1"), false, false},
		{TEXT(""), false, false},
		{TEXT(""), true, true},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(Sessions()->CheckLogin(Case.Options, Case.bLocal), Case.bAdmitted ? FString() : Wrong) << FString(Case.Options);
	}
	EXPECT_EQ(UTalmerSessionSubsystem::SanitizePassword(TEXT("a?b=c#d e/f\\g")), TEXT("a_b_c_d_e_f_g"));
	EXPECT_EQ(UTalmerSessionSubsystem::SanitizePassword(FString::ChrN(70, TEXT('x'))).Len(), 64);

	Settings.Password.Empty();
	// The host's own player already fills the single place, so the next login is refused as full.
	// The password is emptied first, or the refusal would be WrongPassword instead.
	Settings.MaxPlayers = 1;
	ASSERT_EQ(Create(Settings), ETalmerSessionFailure::None);
	ASSERT_NE(GetWorld()->GetGameState(), nullptr);
	ASSERT_GE(GetWorld()->GetGameState()->PlayerArray.Num(), 1);
	EXPECT_EQ(Sessions()->CheckLogin(TEXT("?Name=Bo"), false), UTalmerSessionSubsystem::MakeRefusalReason(ETalmerSessionFailure::SessionFull));
}

// What a search finds was written by other machines, so each number and text is held to a range
// before it is shown. The cases are crafted into one search, and each check then looks at the
// result with the same index.
TEST_F(FTalmerSessionHarness, AdvertisedValuesAreReadWithinBounds)
{
	// Written in lower case although the project's key is "Build-7", so cases that use it also
	// show that case is ignored.
	const FString Build = TEXT("build-7");
	const FString Long = FString::ChrN(100, TEXT('L'));
	struct FCase
	{
		const char* Name;
		FOnlineSessionSearchResult Game;
		TFunction<void(const FTalmerSessionResult&)> Check;
	};
	TArray<FCase> Cases = {
		{"saturated count", Craft({{TEXT("TLR_BUILD"), Build}, {TEXT("TLR_PLAYERS"), TEXT("99999999999999")}, {TEXT("TLR_MAP"), TEXT("-99999999999")}}),
		 [](const FTalmerSessionResult& R)
		 {
			 // The advertised count is far beyond 32 bits; it ends at the capacity of 8 instead of
			 // wrapping round to some other number.
			 EXPECT_EQ(R.Players, 8);
			 EXPECT_EQ(R.MapIndex, std::numeric_limits<int32>::min());
			 EXPECT_TRUE(R.bCompatible) << "the build key matches whatever its case";
		 }},
		{"negative count, decimal index", Craft({{TEXT("TLR_PLAYERS"), TEXT("-5")}, {TEXT("TLR_MAP"), TEXT("2.7")}, {TEXT("TLR_MODE"), TEXT("two")}}),
		 [](const FTalmerSessionResult& R)
		 {
			 // A negative count becomes 0, "2.7" is cut to 2, and "two" is no number and gives -1,
			 // which stands for no index.
			 EXPECT_EQ(R.Players, 0);
			 EXPECT_EQ(R.MapIndex, 2);
			 EXPECT_EQ(R.ModeIndex, -1);
			 EXPECT_FALSE(R.bCompatible) << "no build key, never compatible";
		 }},
		{"players from open connections", Craft({}, 6, 2, 20), [](const FTalmerSessionResult& R)
		 {
			 // No player count is advertised, so it is worked out from the connections: 6 public
			 // less 2 open makes 4. The name is missing as well and falls back to the owner's
			 // name.
			 EXPECT_EQ(R.Players, 4);
			 EXPECT_EQ(R.MaxPlayers, 6);
			 EXPECT_EQ(R.ServerName, TEXT("EngineOwner"));
		 }},
		{"hostile connection counts", Craft({}, std::numeric_limits<int32>::max(), -5, 20000), [](const FTalmerSessionResult& R)
		 {
			 // Plain 32-bit arithmetic would overflow here, since the largest int32 less -5 does
			 // not fit. Capacity and players must both come out as 64, and the ping of 20000 as
			 // 9999.
			 EXPECT_EQ(R.MaxPlayers, 64);
			 EXPECT_EQ(R.Players, 64);
			 EXPECT_EQ(R.PingMs, 9999);
		 }},
		{"long names", Craft({{TEXT("TLR_NAME"), Long}, {TEXT("TLR_OWNER"), Long}, {TEXT("MAPNAME"), Long}, {TEXT("GAMEMODE"), Long}}), [](const FTalmerSessionResult& R)
		 {
			 // The same 100 letters are cut to a different length for each use: 40 for the server
			 // name, 24 for the owner, and 64 for map and mode.
			 EXPECT_EQ(R.ServerName.Len(), 40);
			 EXPECT_EQ(R.OwnerName.Len(), 24);
			 EXPECT_EQ(R.MapName.ToString().Len(), 64);
			 EXPECT_EQ(R.ModeName.ToString().Len(), 64);
		 }},
		{"state, password, flags and custom keys", Craft({{TEXT("TLR_STATE"), TEXT("MATCH")}, {TEXT("TLR_PWHASH"), TEXT("abc")}, {TEXT("TLR_PWSALT"), TEXT("S")}, {TEXT("TLR_DED"), TEXT("1")}, {TEXT("tlr_secret"), TEXT("x")}, {TEXT("Region"), TEXT("EU")}, {TEXT("MAPNAME"), TEXT("Arena")}}), [](const FTalmerSessionResult& R)
		 {
			 EXPECT_FALSE(R.bInLobby);
			 EXPECT_TRUE(R.bPasswordProtected);
			 EXPECT_TRUE(R.bDedicated);
			 // Only "Region" is left as a custom setting. Keys with the TLR_ prefix are held back
			 // whatever their case, which is why "tlr_secret" is among them, and so is the map
			 // name.
			 EXPECT_EQ(R.CustomSettings.Num(), 1);
			 EXPECT_EQ(R.CustomSettings.FindRef(TEXT("Region")), TEXT("EU"));
			 EXPECT_EQ(R.MapName.ToString(), TEXT("Arena")) << "an incompatible game shows its advertised map name";
			 EXPECT_TRUE(R.OnlineResult.IsValid());
		 }},
	};
	Cases.Add({"a compatible game names its map and mode in our words",
			   Craft({{TEXT("TLR_BUILD"), Build}, {TEXT("TLR_MAP"), TEXT("0")}, {TEXT("TLR_MODE"), TEXT("0")}, {TEXT("MAPNAME"), TEXT("Remote")}, {TEXT("GAMEMODE"), TEXT("Far")}}),
			   [](const FTalmerSessionResult& R)
			   {
				   // Index 0 is looked up in this game's own settings, so the advertised "Remote"
				   // and "Far" must not show.
				   EXPECT_EQ(R.MapName.ToString(), UTalmerProjectSettings::Get()->GetMapDisplayName(0).ToString());
				   EXPECT_EQ(R.ModeName.ToString(), UTalmerProjectSettings::Get()->GetModeDisplayName(0).ToString());
			   }});
	TArray<FOnlineSessionSearchResult> Games;
	for (const FCase& Case : Cases)
	{
		Games.Add(Case.Game);
	}
	// Has a matching build but no session information, so it could not be joined. It is added last
	// so that skipping it leaves the other indexes in step with the cases.
	FOnlineSessionSearchResult Unreachable = Craft({{TEXT("TLR_BUILD"), Build}});
	Unreachable.Session.SessionInfo.Reset();
	Games.Add(Unreachable);

	FTalmerSessionFilter Everything;
	// Most of the crafted games carry no build key and would be hidden by the default filter.
	Everything.bHideIncompatible = false;
	Search(Games, Everything);
	// Read from the subsystem rather than from the search's completion, because that list is
	// filtered and sorted, while this one keeps the order in which the service gave the games.
	const TArray<FTalmerSessionResult> Read = Sessions()->GetSearchResults();
	ASSERT_EQ(Read.Num(), Cases.Num()) << "a game without session information is skipped";
	for (int32 Index = 0; Index < Cases.Num(); ++Index)
	{
		SCOPED_TRACE(Cases[Index].Name);
		Cases[Index].Check(Read[Index]);
	}
	ASSERT_EQ(Sessions()->GetFoundGames().Num(), Cases.Num());
	// The third case is the one with 6 public and 2 open connections, hence the 4 players below.
	EXPECT_EQ(Sessions()->GetFoundGames()[2].Index, 2);
	EXPECT_EQ(Sessions()->GetFoundGames()[2].Players, 4);

	// Only four numbers from 0 to 255 and a port from 1 to 65535 are accepted. Port 0, port 65536
	// and 256 as a first number fall just outside. Host names, IPv6 addresses and text with
	// options after the port are refused, so a service's answer cannot add options to the URL.
	const struct
	{
		const TCHAR* Address;
		bool bValid;
	} Addresses[] = {
		{TEXT("127.0.0.1:7777"), true},
		{TEXT("10.0.0.255:1"), true},
		{TEXT("127.0.0.1"), false},
		{TEXT("127.0.0.1:0"), false},
		{TEXT("127.0.0.1:65536"), false},
		{TEXT("256.0.0.1:7777"), false},
		{TEXT("1.2.3:7777"), false},
		{TEXT("host.example:7777"), false},
		{TEXT("127.0.0.1:77?Password=x"), false},
		{TEXT("[::1]:7777"), false},
		{TEXT(""), false},
	};
	for (const auto& Each : Addresses)
	{
		EXPECT_EQ(UTalmerSessionSubsystem::IsConnectString(Each.Address), Each.bValid) << FString(Each.Address);
	}
}

TEST_F(FTalmerSessionHarness, TheFilterRejectsByEachRule)
{
	// Passes the default filter as it stands, so a case that fails does so because of the one
	// thing it changes.
	FTalmerSessionResult Base = Found(TEXT("Friday Arena"), 2, 8, 40);
	Base.MapName = FText::FromString(TEXT("Docks"));
	Base.ModeName = FText::FromString(TEXT("Capture"));
	Base.MapIndex = 1;
	Base.ModeIndex = 2;
	struct FCase
	{
		const char* Name;
		TFunction<void(FTalmerSessionResult&, FTalmerSessionFilter&)> Change;
		bool bPasses;
	};
	// The limits lie where a wrong comparison would show: the ping is 40, so a limit of 40 passes
	// and 39 does not. A capacity of 0 means it is unknown, and 3 players of 0 must not count as
	// full. Search text is trimmed and compared without case against the name, the map and the
	// mode, so " friday " finds "Friday Arena" and blanks alone filter nothing.
	const TArray<FCase> Cases = {
		{"default", [](FTalmerSessionResult&, FTalmerSessionFilter&) {}, true},
		{"full hidden", [](FTalmerSessionResult& R, FTalmerSessionFilter& F)
		 { R.Players = 8; F.bHideFull = true; },
		 false},
		{"no capacity is never full", [](FTalmerSessionResult& R, FTalmerSessionFilter& F)
		 { R.Players = 3; R.MaxPlayers = 0; F.bHideFull = true; },
		 true},
		{"private hidden", [](FTalmerSessionResult& R, FTalmerSessionFilter& F)
		 { R.bPasswordProtected = true; F.bHidePrivate = true; },
		 false},
		{"incompatible", [](FTalmerSessionResult& R, FTalmerSessionFilter&)
		 { R.bCompatible = false; },
		 false},
		{"in progress hidden", [](FTalmerSessionResult& R, FTalmerSessionFilter& F)
		 { R.bInLobby = false; F.bHideInProgress = true; },
		 false},
		{"other map", [](FTalmerSessionResult&, FTalmerSessionFilter& F)
		 { F.MapIndex = 0; },
		 false},
		{"same map and mode", [](FTalmerSessionResult&, FTalmerSessionFilter& F)
		 { F.MapIndex = 1; F.ModeIndex = 2; },
		 true},
		{"other mode", [](FTalmerSessionResult&, FTalmerSessionFilter& F)
		 { F.ModeIndex = 0; },
		 false},
		{"ping over limit", [](FTalmerSessionResult&, FTalmerSessionFilter& F)
		 { F.MaxPing = 39; },
		 false},
		{"ping at limit", [](FTalmerSessionResult&, FTalmerSessionFilter& F)
		 { F.MaxPing = 40; },
		 true},
		{"blank text", [](FTalmerSessionResult&, FTalmerSessionFilter& F)
		 { F.SearchText = TEXT("   "); },
		 true},
		{"text in the name, other case", [](FTalmerSessionResult&, FTalmerSessionFilter& F)
		 { F.SearchText = TEXT(" friday "); },
		 true},
		{"text in the map", [](FTalmerSessionResult&, FTalmerSessionFilter& F)
		 { F.SearchText = TEXT("DOCK"); },
		 true},
		{"text in the mode", [](FTalmerSessionResult&, FTalmerSessionFilter& F)
		 { F.SearchText = TEXT("capt"); },
		 true},
		{"text nowhere", [](FTalmerSessionResult&, FTalmerSessionFilter& F)
		 { F.SearchText = TEXT("zzz"); },
		 false},
	};
	for (const FCase& Case : Cases)
	{
		// Each case works on its own copy, so the changes of one do not reach the next.
		FTalmerSessionResult Result = Base;
		FTalmerSessionFilter Filter;
		Case.Change(Result, Filter);
		EXPECT_EQ(Result.PassesFilter(Filter), Case.bPasses) << Case.Name;
	}
}

TEST_F(FTalmerSessionHarness, SortsBreakTiesByNameAndKeepEqualGamesInPlace)
{
	// "alpha" and "ALPHA" are equal in each sort key and in name without case, so only a stable
	// sort keeps them in this order.
	const TArray<FTalmerSessionResult> Games = {
		Found(TEXT("delta"), 2, 2, 30),
		Found(TEXT("Bravo"), 4, 6, 10),
		Found(TEXT("alpha"), 4, 8, 10),
		Found(TEXT("charlie"), 4, 6, 30),
		Found(TEXT("ALPHA"), 4, 8, 10),
	};
	// Equal player counts are told apart by capacity, which follows the direction, and then by
	// name, which does not. With 4 players each, descending puts alpha (8 places) before Bravo and
	// charlie (6 places), and ascending puts it after them. Ping ties go straight to the name:
	// descending gives charlie before delta at 30, then alpha before Bravo at 10.
	const struct
	{
		ETalmerSessionSort By;
		bool bDescending;
		const TCHAR* Order;
	} Cases[] = {
		{ETalmerSessionSort::Players, true, TEXT("alpha,ALPHA,Bravo,charlie,delta")},
		{ETalmerSessionSort::Players, false, TEXT("delta,Bravo,charlie,alpha,ALPHA")},
		{ETalmerSessionSort::Ping, true, TEXT("charlie,delta,alpha,ALPHA,Bravo")},
		{ETalmerSessionSort::Ping, false, TEXT("alpha,ALPHA,Bravo,charlie,delta")},
		{ETalmerSessionSort::Name, false, TEXT("alpha,ALPHA,Bravo,charlie,delta")},
		{ETalmerSessionSort::Name, true, TEXT("delta,charlie,Bravo,alpha,ALPHA")},
	};
	for (const auto& Case : Cases)
	{
		TArray<FTalmerSessionResult> Sorted = Games;
		TalmerSessions::Sort(Sorted, Case.By, Case.bDescending);
		EXPECT_EQ(Names(Sorted), Case.Order) << static_cast<int32>(Case.By) << (Case.bDescending ? " descending" : " ascending");
	}

	// The subsystem's own list sorts the same way, after its filter.
	TArray<FOnlineSessionSearchResult> Crafted;
	for (const TCHAR* Name : {TEXT("slow"), TEXT("fast"), TEXT("old build")})
	{
		const bool bOld = FString(Name) == TEXT("old build");
		// The slow game has a ping of 90 and the other two 15. "old build" carries a different
		// build key, so the default filter hides it.
		Crafted.Add(Craft({{TEXT("TLR_NAME"), Name}, {TEXT("TLR_BUILD"), bOld ? TEXT("Build-6") : TEXT("Build-7")}}, 8, 8, FString(Name) == TEXT("slow") ? 90 : 15));
	}
	// The default sort is by ping with the lowest first, so 15 comes before 90.
	EXPECT_EQ(Names(Search(Crafted)), TEXT("fast,slow"));
	FTalmerSessionFilter ByName;
	ByName.SortBy = ETalmerSessionSort::Name;
	ByName.bHideIncompatible = false;
	EXPECT_EQ(Names(Sessions()->GetFilteredResults(ByName)), TEXT("fast,old build,slow"));
	// Filtering and sorting work on a copy; the kept results stay in the order in which the
	// service listed them.
	EXPECT_EQ(Names(Sessions()->GetSearchResults()), TEXT("slow,fast,old build"));
}

TEST_F(FTalmerSessionHarness, MapAndModeNamesSortAsThePlayersLanguageDoes)
{
	// Map names in the first column, mode names in the second; each game is named after its map.
	const TCHAR* const Shown[][2] = {
		{TEXT("Zeche"), TEXT("Übung")},
		{TEXT("Ärger"), TEXT("Team")},
		{TEXT("bahnhof"), TEXT("Ueberfall")},
		{TEXT("Abend"), TEXT("Zweikampf")},
		{TEXT("Arger"), TEXT("Ubung")},
	};
	TArray<FTalmerSessionResult> Games;
	// Inside this loop the name Names means the pair of texts and hides the function; after the
	// loop it is the function again.
	for (const auto& Names : Shown)
	{
		// The reference is good only until the next Add, so the map and mode are filled in within
		// the same pass.
		FTalmerSessionResult& Game = Games.Add_GetRef(Found(Names[0], 1, 4, 10));
		Game.MapName = FText::FromString(Names[0]);
		Game.ModeName = FText::FromString(Names[1]);
	}
	// The orders list server names, which here are the map names, even when sorting by mode. By
	// mode the German order is Team, Ubung, Übung, Ueberfall, Zweikampf, which reads as Ärger,
	// Arger, Zeche, bahnhof, Abend. Comparing plain character codes would put Ä and Ü after Z, and
	// "bahnhof" after "Zeche".
	const struct
	{
		const TCHAR* Culture;
		ETalmerSessionSort By;
		bool bDescending;
		const TCHAR* Order;
	} Cases[] = {
		// Umlauts go with their base letter and only after it when the rest is equal; case is
		// no difference.
		{TEXT("de"), ETalmerSessionSort::Map, false, TEXT("Abend,Arger,Ärger,bahnhof,Zeche")},
		{TEXT("de"), ETalmerSessionSort::Map, true, TEXT("Zeche,bahnhof,Ärger,Arger,Abend")},
		{TEXT("de"), ETalmerSessionSort::Mode, false, TEXT("Ärger,Arger,Zeche,bahnhof,Abend")},
		{TEXT("en"), ETalmerSessionSort::Map, false, TEXT("Abend,Arger,Ärger,bahnhof,Zeche")},
	};
	for (const auto& Case : Cases)
	{
		// The sort compares by the current culture, so it has to be set before sorting.
		ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(Case.Culture));
		TArray<FTalmerSessionResult> Sorted = Games;
		TalmerSessions::Sort(Sorted, Case.By, Case.bDescending);
		EXPECT_EQ(Names(Sorted), Case.Order) << FString(Case.Culture) << " " << static_cast<int32>(Case.By);
	}
	// The culture belongs to the whole process, so it is put back for the tests that run
	// afterwards.
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en")));
}

TEST_F(FTalmerSessionHarness, ASearchAsksWithinItsLimitsOnTheChosenNetwork)
{
	// The number of results asked for is held between 1 and 500: 0 and -4 become 1, 1000 becomes
	// 500, and 100 stays.
	const struct
	{
		int32 MaxResults;
		ETalmerNetworkFilter Network;
		int32 Asked;
		bool bLAN;
	} Cases[] = {
		{0, ETalmerNetworkFilter::LAN, 1, true},
		{1000, ETalmerNetworkFilter::Online, 500, false},
		{-4, ETalmerNetworkFilter::Online, 1, false},
		{100, ETalmerNetworkFilter::LAN, 100, true},
	};
	for (const auto& Case : Cases)
	{
		FTalmerSessionFilter Filter;
		Filter.MaxResults = Case.MaxResults;
		Filter.Network = Case.Network;
		Search({}, Filter);
		TSharedPtr<FOnlineSessionSearch> Asked = Service().GetLastSearch();
		ASSERT_TRUE(Asked.IsValid());
		EXPECT_EQ(Asked->MaxSearchResults, Case.Asked) << Case.MaxResults;
		EXPECT_EQ(Asked->bIsLanQuery, Case.bLAN) << Case.MaxResults;
		bool bPresence = false;
		// Get returns whether the key is there and fills the value only then. An online query must
		// have the key set to true, and a LAN query must not have it at all, which leaves the
		// value false.
		EXPECT_EQ(Asked->QuerySettings.Get(FName(TEXT("PRESENCESEARCH")), bPresence), !Case.bLAN);
		EXPECT_EQ(bPresence, !Case.bLAN);
	}
	// Four searches with two events each. An empty result still counts as a success, so Found
	// reports true.
	EXPECT_EQ(Log->Lines.Num(), 8) << "each search raises its two events";
	EXPECT_EQ(Log->Lines[0], TEXT("Searched true None"));
	EXPECT_EQ(Log->Lines[1], TEXT("Found true"));
}

TEST_F(FTalmerSessionHarness, ATimedOutSearchIsStoppedAndItsLateAnswerFinishesNothing)
{
	Service().ScriptedResults = {Craft({{TEXT("TLR_BUILD"), TEXT("Build-7")}})};
	// The answer comes after 35 seconds, later than the subsystem is willing to wait.
	Answer(TEXT("FindSessions"), EOnlineTestTiming::Later, true, 35.0);
	TArray<FString> Heard;
	Sessions()->SearchGames(FTalmerSessionFilter(), [&Heard](ETalmerSessionFailure Code, const TArray<FTalmerSessionResult>& Results)
							{ Heard.Add(FString::Printf(TEXT("first %s %d"), *UTalmerSessionEventLog::Name(Code), Results.Num())); });
	Sessions()->SearchGames(FTalmerSessionFilter(), [&Heard](ETalmerSessionFailure Code, const TArray<FTalmerSessionResult>& Results)
							{ Heard.Add(FString::Printf(TEXT("busy %s %d"), *UTalmerSessionEventLog::Name(Code), Results.Num())); });
	// Only the refusal has been heard so far; the first search is still waiting for the service.
	EXPECT_EQ(Heard, (TArray<FString>{TEXT("busy Busy 0")}));
	EXPECT_FALSE(Sessions()->FindGames());
	TickSeconds(30.0);
	EXPECT_TRUE(Sessions()->IsSearching());
	TickSeconds(0.5);
	EXPECT_FALSE(Sessions()->IsSearching()) << "ended by the clock within a quarter second";
	EXPECT_EQ(Heard.Last(), TEXT("first Timeout 0"));
	// Giving up also tells the service to stop, rather than only ending the wait on this side.
	EXPECT_TRUE(Service().GetCallLog().Contains(TEXT("CancelFindSessions()")));

	// The next search must not be ended by the first one's answer.
	Answer(TEXT("FindSessions"), EOnlineTestTiming::Later, true, 10.0);
	Sessions()->SearchGames(FTalmerSessionFilter(), [&Heard](ETalmerSessionFailure Code, const TArray<FTalmerSessionResult>& Results)
							{ Heard.Add(FString::Printf(TEXT("second %s %d"), *UTalmerSessionEventLog::Name(Code), Results.Num())); });
	// The second search starts 30.5 seconds in, and the first one's answer is due at 35, which is
	// 4.5 seconds later. After 6 seconds it has come and gone, and the second search must still be
	// running.
	TickSeconds(6.0);
	EXPECT_TRUE(Sessions()->IsSearching());
	EXPECT_EQ(Heard.Num(), 2);
	// Eleven seconds in all, past the second search's own answer at 10, so the third line heard is
	// its real result with one game.
	TickSeconds(5.0);
	EXPECT_EQ(Heard.Last(), TEXT("second None 1"));
	EXPECT_EQ(Heard.Num(), 3);
}

TEST_F(FTalmerSessionHarness, ACancelledSearchAnswersOnceAndKeepsTheLastGames)
{
	Search({Craft({{TEXT("TLR_NAME"), TEXT("kept")}, {TEXT("TLR_BUILD"), TEXT("Build-7")}})});
	ASSERT_EQ(Names(Sessions()->GetSearchResults()), TEXT("kept"));
	Log->Lines.Empty();

	// The late answer would bring no games, so the kept list would be emptied if that answer were
	// still taken.
	Service().ScriptedResults = {};
	Answer(TEXT("FindSessions"), EOnlineTestTiming::Later, true, 2.0);
	TArray<ETalmerSessionFailure> Codes;
	Sessions()->SearchGames(FTalmerSessionFilter(), [&Codes](ETalmerSessionFailure Code, const TArray<FTalmerSessionResult>&)
							{ Codes.Add(Code); });
	Sessions()->CancelSearch();
	// The search has already ended here, so a second cancel must not call the completion again.
	Sessions()->CancelSearch();
	TickSeconds(3.0);
	EXPECT_EQ(Codes, (TArray<ETalmerSessionFailure>{ETalmerSessionFailure::Cancelled}));
	// A cancelled search raises Searched but not Found, while a refused one raises both, as the
	// end of this test shows.
	EXPECT_EQ(Log->Lines, (TArray<FString>{TEXT("Searched false Cancelled")}));
	EXPECT_EQ(Names(Sessions()->GetSearchResults()), TEXT("kept"));
	EXPECT_EQ(Sessions()->GetLastFailure(), ETalmerSessionFailure::Cancelled);

	// Refused at once: the normal end, with both events.
	Log->Lines.Empty();
	Answer(TEXT("FindSessions"), EOnlineTestTiming::Refuse);
	EXPECT_FALSE(Sessions()->FindGames());
	EXPECT_EQ(Log->Lines, (TArray<FString>{TEXT("Searched false SearchFailed"), TEXT("Found false")}));
}

TEST_F(FTalmerSessionHarness, TheLostReasonWaitsForOneReader)
{
	ETalmerSessionFailure Reason = ETalmerSessionFailure::None;
	EXPECT_FALSE(Sessions()->ConsumeLostReason(Reason));
	ASSERT_EQ(Create(FTalmerSessionSettings()), ETalmerSessionFailure::None);
	Log->Lines.Empty();
	Sessions()->LoseSession(ETalmerSessionFailure::Kicked);
	// The loss is announced before the session is destroyed, so a listener hears the reason first.
	EXPECT_EQ(Log->Lines, (TArray<FString>{TEXT("Lost Kicked"), TEXT("Destroyed true None")}));
	EXPECT_TRUE(Sessions()->ConsumeLostReason(Reason));
	EXPECT_EQ(Reason, ETalmerSessionFailure::Kicked);
	// The first read took the reason away. A read that finds none also sets the caller's variable
	// back to None, so an old value cannot be mistaken for a new loss.
	EXPECT_FALSE(Sessions()->ConsumeLostReason(Reason));
	EXPECT_EQ(Reason, ETalmerSessionFailure::None);
}

TEST_F(FTalmerSessionHarness, QueriesAnswerEmptyWithoutAService)
{
	// Changed after SetUp has already used the subsystem, so this also shows that the service name
	// is not fixed at the start.
	GetMutableDefault<UTalmerProjectSettings>()->OnlineSubsystem = FName(TEXT("NoSuchService"));
	EXPECT_FALSE(Sessions()->IsAvailable());
	EXPECT_FALSE(Sessions()->IsInSession());
	EXPECT_FALSE(Sessions()->IsLANOnly());
	EXPECT_EQ(Sessions()->GetOnlineServiceName(), NAME_None);
	EXPECT_FALSE(Sessions()->HostGame());
	EXPECT_FALSE(Sessions()->FindGames());
	EXPECT_EQ(Create(FTalmerSessionSettings()), ETalmerSessionFailure::NoOnlineService);
	// The single line shows that HostGame and FindGames raised no event without a service, and
	// that the create failed before it tried to leave a session.
	EXPECT_EQ(Log->Lines, (TArray<FString>{TEXT("Created false NoOnlineService")}));
}

TEST_F(FTalmerSessionHarness, TheHostAdvertisesItsPlayerCountOncePerChange)
{
	ASSERT_EQ(Create(FTalmerSessionSettings()), ETalmerSessionFailure::None);
	ASSERT_NE(GetWorld()->GetGameState(), nullptr);
	const int32 Players = GetWorld()->GetGameState()->PlayerArray.Num();
	Service().ClearCallLog();
	// Long enough for the subsystem's periodic refresh to run once and advertise the number of
	// players.
	TickSeconds(1.1);
	ASSERT_NE(Live(), nullptr);
	EXPECT_EQ(Advertised(*Live(), TEXT("TLR_PLAYERS")), FString::FromInt(Players));
	EXPECT_EQ(Advertised(*Live(), TEXT("TLR_STATE")), TEXT("match"));
	TickSeconds(3.0);
	// One update in about four seconds, since a refresh sends only when the count or the state
	// differs from what was last advertised.
	EXPECT_EQ(Service().GetCallLog(), (TArray<FString>{TEXT("UpdateSession(GameSession)")})) << "nothing changed, nothing sent again";

	// A host's own update in flight is not overwritten by the refresh.
	ASSERT_EQ(Create(FTalmerSessionSettings()), ETalmerSessionFailure::None);
	Answer(TEXT("UpdateSession"), EOnlineTestTiming::Never);
	// A request without a completion is allowed. With the service silent, this update stays in
	// flight through the ticks below.
	Sessions()->UpdateSession(FTalmerSessionSettings(), nullptr);
	// Cleared after the host's own update, so an entry found later could only come from the
	// refresh.
	Service().ClearCallLog();
	TickSeconds(2.0);
	EXPECT_TRUE(Service().GetCallLog().IsEmpty());
	// The new session never got a player count, because the refresh that would add it was held
	// back.
	EXPECT_EQ(Advertised(*Live(), TEXT("TLR_PLAYERS")), FString());
}

TEST_F(FTalmerSessionHarness, TheAdvertisedStateIsTheLobbysPhaseWheneverThereIsALobby)
{
	ASSERT_EQ(Create(FTalmerSessionSettings()), ETalmerSessionFailure::None);
	ATalmerLobby* Lobby = ATalmerLobby::Find(GetWorld());
	// The map may or may not have brought a lobby; a second one is not wanted if it did.
	if (!Lobby)
	{
		Lobby = GetWorld()->SpawnActor<ATalmerLobby>();
	}
	ASSERT_NE(Lobby, nullptr);
	// Whatever was advertised last (a match start says "match"), the lobby knows better.
	const struct
	{
		ETalmerLobbyPhase Phase;
		const TCHAR* State;
	} Cases[] = {
		{ETalmerLobbyPhase::Lobby, TEXT("lobby")},
		{ETalmerLobbyPhase::Match, TEXT("match")},
		{ETalmerLobbyPhase::Lobby, TEXT("lobby")},
	};
	for (const auto& Case : Cases)
	{
		// The phase is set directly, with no notice to the subsystem, so the new state can only be
		// advertised by the next refresh. Going back to the lobby at the end shows that "match" is
		// not final.
		Lobby->Phase = Case.Phase;
		TickSeconds(1.1);
		ASSERT_NE(Live(), nullptr);
		EXPECT_EQ(Advertised(*Live(), TEXT("TLR_STATE")), Case.State) << (int32)Case.Phase;
	}
}

TEST_F(FTalmerSessionHarness, HostingTravelsToTheLobbyAsAListenServer)
{
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	FTalmerModeOption Mode;
	Mode.Id = TEXT("ctf");
	Mode.Options = TEXT("?Flags=2");
	Project->Modes = {Mode};
	// Made of three parts: "listen", then the mode's Id as "?Mode=ctf", then the mode's own
	// options "?Flags=2" as they stand.
	EXPECT_EQ(Sessions()->GetSessionLevelOptions(), TEXT("listen?Mode=ctf?Flags=2")) << "no lobby: the match map opens with its mode";

	Project->LobbyMap = TSoftObjectPtr<UWorld>(FSoftObjectPath(TEXT("/Talmer/Examples/Maps/Talmer_Lobby.Talmer_Lobby")));
	EXPECT_EQ(Sessions()->GetSessionLevelOptions(), TEXT("listen")) << "the lobby picks the mode later";
	ASSERT_TRUE(Sessions()->HostGame());
	// Hosting ends in a level change that takes many frames, so the test ticks until the lobby map
	// is open and only then asks for the world again.
	ASSERT_TRUE(Game().TickUntilMapIs(TEXT("/Talmer/Examples/Maps/Talmer_Lobby"), 1200));
	EXPECT_TRUE(GetWorld()->GetURL().HasOption(TEXT("listen")));
	ASSERT_NE(Live(), nullptr);
	EXPECT_EQ(Advertised(*Live(), TEXT("TLR_STATE")), TEXT("lobby"));
	// HostGame is given no settings, so the capacity comes from the project.
	EXPECT_EQ(Live()->NumPublicConnections, Project->MaxPlayers);
}

TEST_F(FTalmerSessionHarness, AJoinIsCheckedHereFirstAndEveryServiceAnswerEndsItOnce)
{
	const FString Salt = TEXT("0123456789AB");
	// Builds a game the way a search would read it. An empty password gives an empty hash and so
	// an open game, and 4 public with 0 open connections gives a full one.
	auto Game = [&Salt](const TCHAR* Build, const TCHAR* Password, int32 Public, int32 OpenPublic)
	{
		TMap<FString, FString> Keys = {{TEXT("TLR_BUILD"), Build}, {TEXT("TLR_PWSALT"), Salt}};
		Keys.Add(TEXT("TLR_PWHASH"), UTalmerSessionSubsystem::HashPassword(Salt, Password));
		return UTalmerSessionSubsystem::ReadSearchResult(Craft(Keys, Public, OpenPublic));
	};
	auto Join = [this](const FTalmerSessionResult& Result, const FString& Password)
	{
		TArray<ETalmerSessionFailure> Codes;
		Sessions()->JoinFoundGame(Result, Password, [&Codes](ETalmerSessionFailure Code)
								  { Codes.Add(Code); });
		TickFrames(2);
		// Each join must end exactly once, whether it was turned away here or by the service. The
		// return below copes with an empty list, so a missing answer is reported as a failed check
		// and not as a bad index.
		EXPECT_EQ(Codes.Num(), 1);
		EXPECT_FALSE(Sessions()->IsJoining());
		return Codes.IsEmpty() ? ETalmerSessionFailure::None : Codes[0];
	};

	// Nothing reaches the service for what can be told from the found game.
	Service().ClearCallLog();
	// A default result carries nothing the service could join, hence NotFound.
	EXPECT_EQ(Join(FTalmerSessionResult(), FString()), ETalmerSessionFailure::NotFound);
	EXPECT_EQ(Join(Game(TEXT("Build-6"), TEXT("pw"), 8, 8), TEXT("pw")), ETalmerSessionFailure::IncompatibleVersion);
	EXPECT_EQ(Join(Game(TEXT("Build-7"), TEXT(""), 4, 0), FString()), ETalmerSessionFailure::SessionFull);
	EXPECT_EQ(Join(Game(TEXT("Build-7"), TEXT("pw"), 8, 8), FString()), ETalmerSessionFailure::WrongPassword);
	// Differs from the right password only in case. Here the check is strict, unlike the host's
	// check at login.
	EXPECT_EQ(Join(Game(TEXT("Build-7"), TEXT("pw"), 8, 8), TEXT("PW")), ETalmerSessionFailure::WrongPassword);
	Service().ScriptedResults = {Craft({{TEXT("TLR_BUILD"), TEXT("Build-7")}, {TEXT("TLR_PWSALT"), Salt}, {TEXT("TLR_PWHASH"), UTalmerSessionSubsystem::HashPassword(Salt, TEXT("pw"))}})};
	Sessions()->SearchGames(FTalmerSessionFilter(), nullptr);
	TickFrames(2);
	// The search itself called the service, so the list is cleared again before the join by index.
	Service().ClearCallLog();
	// The call returns true although the join is refused; the outcome is found in the last
	// failure.
	ASSERT_TRUE(Sessions()->JoinGame(0));
	EXPECT_EQ(Sessions()->GetLastFailure(), ETalmerSessionFailure::WrongPassword) << "a join by index never sends a password";
	EXPECT_TRUE(Service().GetCallLog().IsEmpty());

	// The first two rows succeed at the service and fail here, on an address that is empty or not
	// numeric. The others show how the service's answers are translated: a full session and a
	// missing one keep their meaning, a missing address becomes ConnectionFailed, and the rest
	// become JoinFailed.
	const struct
	{
		EOnlineTestTiming Timing;
		bool bSuccess;
		EOnJoinSessionCompleteResult::Type Result;
		const TCHAR* Address;
		ETalmerSessionFailure Expected;
	} Cases[] = {
		{EOnlineTestTiming::Now, true, EOnJoinSessionCompleteResult::Success, TEXT(""), ETalmerSessionFailure::ConnectionFailed},
		// Where to connect comes from another machine: only an address and a port are followed.
		{EOnlineTestTiming::Now, true, EOnJoinSessionCompleteResult::Success, TEXT("host.example:7777"), ETalmerSessionFailure::ConnectionFailed},
		{EOnlineTestTiming::Now, false, EOnJoinSessionCompleteResult::SessionIsFull, TEXT("127.0.0.1:7777"), ETalmerSessionFailure::SessionFull},
		{EOnlineTestTiming::Later, false, EOnJoinSessionCompleteResult::SessionDoesNotExist, TEXT("127.0.0.1:7777"), ETalmerSessionFailure::NotFound},
		{EOnlineTestTiming::Now, false, EOnJoinSessionCompleteResult::CouldNotRetrieveAddress, TEXT("127.0.0.1:7777"), ETalmerSessionFailure::ConnectionFailed},
		{EOnlineTestTiming::Now, false, EOnJoinSessionCompleteResult::AlreadyInSession, TEXT("127.0.0.1:7777"), ETalmerSessionFailure::JoinFailed},
		{EOnlineTestTiming::Refuse, false, EOnJoinSessionCompleteResult::UnknownError, TEXT("127.0.0.1:7777"), ETalmerSessionFailure::JoinFailed},
	};
	const FTalmerSessionResult Open = Game(TEXT("Build-7"), TEXT(""), 8, 8);
	for (const auto& Case : Cases)
	{
		Service().SetAnswer(FName(TEXT("JoinSession")), {Case.Timing, Case.bSuccess, Case.Result, 0.01});
		Service().ScriptedConnectString = Case.Address;
		TArray<ETalmerSessionFailure> Codes;
		Sessions()->JoinFoundGame(Open, FString(), [&Codes](ETalmerSessionFailure Code)
								  { Codes.Add(Code); });
		// Half a second covers the row that answers later, which is scripted to take 0.01 seconds.
		TickSeconds(0.5);
		EXPECT_EQ(Codes, (TArray<ETalmerSessionFailure>{Case.Expected})) << FString(Case.Address) << " " << int32(Case.Result);
		EXPECT_FALSE(Sessions()->IsJoining());
		// Where the service had already let the player in, the session must be left again, or the
		// next join would start from inside it.
		EXPECT_FALSE(Sessions()->IsInSession()) << "a half-joined game is left";
	}

	// A service that never answers: Busy meanwhile, then Timeout, then free again.
	Service().SetAnswer(FName(TEXT("JoinSession")), {EOnlineTestTiming::Never, true, EOnJoinSessionCompleteResult::Success, 0.0});
	TArray<ETalmerSessionFailure> Codes;
	Sessions()->JoinFoundGame(Open, FString(), [&Codes](ETalmerSessionFailure Code)
							  { Codes.Add(Code); });
	TickFrames(2);
	EXPECT_TRUE(Sessions()->IsJoining());
	ETalmerSessionFailure Second = ETalmerSessionFailure::None;
	Sessions()->JoinFoundGame(Open, FString(), [&Second](ETalmerSessionFailure Code)
							  { Second = Code; });
	EXPECT_EQ(Second, ETalmerSessionFailure::Busy);
	EXPECT_TRUE(Sessions()->IsJoining()) << "the refusal leaves the running join alone";
	// A running join blocks creating as well, so the two cannot both claim the one game session.
	EXPECT_EQ(Create(FTalmerSessionSettings()), ETalmerSessionFailure::Busy);
	// Past the time limit, after which the first join reports its only outcome and the subsystem
	// is free again.
	TickSeconds(31.0);
	EXPECT_EQ(Codes, (TArray<ETalmerSessionFailure>{ETalmerSessionFailure::Timeout}));
	EXPECT_FALSE(Sessions()->IsJoining());
}
