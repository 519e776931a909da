/*
 * Checks the texts and fallbacks behind session values: map and mode indices, asset names, failure
 * messages and the refusal reason a host sends to a player. Most tests run a table of inputs
 * against exact expected text, so a change of wording has to be made here too. The texts depend on
 * the current culture, which is shared by the whole process; tests that switch it put English back
 * before they go on.
 */
#include "Internationalization/Internationalization.h"
#include "Online/TalmerMaps.h"
#include "Online/TalmerSessionSubsystem.h"
#include "TalmerProjectSettings.h"
#include "TestEngine.h"
#include "UObject/Package.h"

#include <gtest/gtest.h>

namespace
{
	// Converts to UTF-8 so that results compare with plain string literals, accented letters
	// included.
	std::string Shown(const FText& Text)
	{
		return Text.ToString().ToUtf8();
	}

	// Null leaves the matching field empty, which lets a case describe an entry without a name,
	// without a map, or without both.
	FTalmerMapOption MakeMap(const TCHAR* DisplayName, const TCHAR* Path)
	{
		FTalmerMapOption Option;
		Option.DisplayName = DisplayName ? FText::FromString(DisplayName) : FText::GetEmpty();
		if (Path)
		{
			Option.Map = FSoftObjectPath(Path);
		}
		return Option;
	}

	// The asset names cover the ways a name is split into words: an underscore in Frozen_Lake, a
	// capital and a digit in DesertOutpost2.
	const TCHAR* const FrozenLake = TEXT("/Game/Maps/Frozen_Lake.Frozen_Lake");
	const TCHAR* const Outpost = TEXT("/Game/Maps/DesertOutpost2.DesertOutpost2");
	const TCHAR* const NightMarket = TEXT("/Game/Maps/Night_Market.Night_Market");
	const TCHAR* const Training = TEXT("/Game/Maps/Training.Training");
}

class FTalmerSessionTypesTest : public FTalmerTestBase
{
protected:
	// Builds a fresh settings object instead of changing the class default, so no case sees
	// another's maps. A null path becomes an empty one, meaning that the setting is not filled in.
	UTalmerProjectSettings* MakeProject(TArray<FTalmerMapOption> Maps, const TCHAR* MultiplayerMap, const TCHAR* NewGameMap)
	{
		UTalmerProjectSettings* Project = NewObject<UTalmerProjectSettings>(GetTransientPackage());
		Project->Maps = MoveTemp(Maps);
		Project->MultiplayerMap = MultiplayerMap ? FSoftObjectPath(MultiplayerMap) : FSoftObjectPath();
		Project->NewGameMap = NewGameMap ? FSoftObjectPath(NewGameMap) : FSoftObjectPath();
		return Project;
	}
};

TEST_F(FTalmerSessionTypesTest, MapIndicesNameTheMapAndTheLevelAGameTravelsTo)
{
	// An entry with its own name, one named only by its asset, one without a map.
	const TArray<FTalmerMapOption> Listed = {MakeMap(TEXT("Harbour"), FrozenLake), MakeMap(nullptr, Outpost), MakeMap(nullptr, nullptr)};
	// The first entry has a name but no map, so it cannot serve as the fallback for a bad index.
	const TArray<FTalmerMapOption> FirstWithoutMap = {MakeMap(TEXT("Void"), nullptr), MakeMap(TEXT("Dunes"), Outpost)};
	// Maps is a reference, so the lists must outlive the table. A null SessionMap means that no
	// level is expected at all.
	struct FCase
	{
		const char* Name;
		const TArray<FTalmerMapOption>& Maps;
		const TCHAR* MultiplayerMap;
		const TCHAR* NewGameMap;
		int32 Index;
		const char* DisplayName;
		const TCHAR* SessionMap;
	};
	const TArray<FTalmerMapOption> None;
	// Travel tries the entry's own map, then the first entry's, then MultiplayerMap, then
	// NewGameMap. Index 3 of Listed is past the end, so it travels to Frozen_Lake and shows
	// "Frozen Lake", not "Harbour", which belongs to index 0 only. Index 2 exists but has no map:
	// its name stays empty although travel still goes to Frozen_Lake. Index 5 of FirstWithoutMap
	// finds no map in the first entry and ends at Night_Market.
	const FCase Cases[] = {
		{"own display name", Listed, NightMarket, Training, 0, "Harbour", FrozenLake},
		{"asset name split into words", Listed, NightMarket, Training, 1, "Desert Outpost 2", Outpost},
		{"entry without a map", Listed, NightMarket, Training, 2, "", FrozenLake},
		{"past the end ignores the first entry's own name", Listed, NightMarket, Training, 3, "Frozen Lake", FrozenLake},
		{"negative", Listed, NightMarket, Training, -1, "Frozen Lake", FrozenLake},
		{"first entry without a map", FirstWithoutMap, NightMarket, Training, 5, "Night Market", NightMarket},
		{"second entry of such a list", FirstWithoutMap, NightMarket, Training, 1, "Dunes", Outpost},
		{"no list", None, NightMarket, Training, 0, "Night Market", NightMarket},
		{"no list, no multiplayer map", None, nullptr, Training, 0, "Training", Training},
		{"nothing set", None, nullptr, nullptr, 0, "", nullptr},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const UTalmerProjectSettings* Project = MakeProject(Case.Maps, Case.MultiplayerMap, Case.NewGameMap);
		EXPECT_EQ(Shown(Project->GetMapDisplayName(Case.Index)), Case.DisplayName);
		const TSoftObjectPtr<UWorld> Map = Project->GetSessionMap(Case.Index);
		if (Case.SessionMap)
		{
			EXPECT_EQ(Map.ToString(), FString(Case.SessionMap));
		}
		else
		{
			// An unset level must be a null pointer, which a caller can test for, and not some
			// default path.
			EXPECT_TRUE(Map.IsNull()) << Map.ToString().ToUtf8();
		}
	}
}

TEST_F(FTalmerSessionTypesTest, ModeIndicesNameTheModeAndFallBackToTheTableText)
{
	UTalmerProjectSettings* Project = MakeProject({}, nullptr, nullptr);
	FTalmerModeOption Flag;
	Flag.DisplayName = FText::FromString(TEXT("Capture the Flag"));
	Flag.Id = FName(TEXT("CTF"));
	// Has an Id but no display name. The Id is shown as it stands, "Duel_1v1", and is not split
	// into words as map asset names are.
	FTalmerModeOption Duel;
	Duel.Id = FName(TEXT("Duel_1v1"));
	Project->Modes = {Flag, Duel};

	// With two modes, -1 and 2 lie just outside the valid range on either side, and both give the
	// standard text.
	const struct
	{
		int32 Index;
		const char* Expected;
	} Cases[] = {{-1, "Standard"}, {0, "Capture the Flag"}, {1, "Duel_1v1"}, {2, "Standard"}};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(Shown(Project->GetModeDisplayName(Case.Index)), Case.Expected) << Case.Index;
	}

	// The fallback is the player's language, not a fixed word.
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("es")));
	EXPECT_EQ(Shown(Project->GetModeDisplayName(-1)), "Estándar");
	// The culture outlives this test, and other tests compare against English text.
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en")));
}

TEST_F(FTalmerSessionTypesTest, AssetNamesAreThePartAfterTheDot)
{
	// The quoted form with a class in front gives the same kind of result as a bare path: "Arena",
	// without the quotes. An empty path and text that is no path both give an empty name.
	const struct
	{
		FSoftObjectPath Path;
		const TCHAR* Expected;
	} Cases[] = {
		{FSoftObjectPath(FrozenLake), TEXT("Frozen_Lake")},
		{FSoftObjectPath(TEXT("World'/Game/Maps/Arena.Arena'")), TEXT("Arena")},
		{FSoftObjectPath(), TEXT("")},
		{FSoftObjectPath(TEXT("not a path")), TEXT("")},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(TalmerMaps::GetAssetName(Case.Path), FString(Case.Expected)) << Case.Path.ToString().ToUtf8();
	}
}

TEST_F(FTalmerSessionTypesTest, EveryFailureHasItsMessage)
{
	// The table is written by hand and not derived from the enum, so a new reason needs its own
	// row. If it took the value 19, the row near the end that expects the general text for an
	// unknown value would have to change as well. JoinFailed and ConnectionFailed share one
	// message, so a reason cannot be recovered from its text alone.
	const struct
	{
		ETalmerSessionFailure Reason;
		const char* Expected;
	} Cases[] = {
		{ETalmerSessionFailure::None, ""},
		{ETalmerSessionFailure::NoOnlineService, "Network play is not available."},
		{ETalmerSessionFailure::Busy, "Please wait, the last request is still running."},
		{ETalmerSessionFailure::CreateFailed, "The game could not be created."},
		{ETalmerSessionFailure::SearchFailed, "The search failed. Check your connection and try again."},
		{ETalmerSessionFailure::NotFound, "That game no longer exists."},
		{ETalmerSessionFailure::SessionFull, "That game is full."},
		{ETalmerSessionFailure::WrongPassword, "Wrong password."},
		{ETalmerSessionFailure::IncompatibleVersion, "That game runs another version."},
		{ETalmerSessionFailure::JoinFailed, "Could not connect to the game."},
		{ETalmerSessionFailure::ConnectionFailed, "Could not connect to the game."},
		{ETalmerSessionFailure::Cancelled, "Cancelled."},
		{ETalmerSessionFailure::NotInSession, "You are not in a game."},
		{ETalmerSessionFailure::NotHost, "Only the host can do that."},
		{ETalmerSessionFailure::UpdateFailed, "The game settings could not be changed."},
		{ETalmerSessionFailure::DestroyFailed, "The game could not be left cleanly."},
		{ETalmerSessionFailure::Kicked, "The host removed you from the game."},
		{ETalmerSessionFailure::ConnectionLost, "The connection to the server was lost."},
		{ETalmerSessionFailure::Timeout, "No answer in time. Try again."},
		// What a newer build or a corrupt script value could hand over.
		{static_cast<ETalmerSessionFailure>(19), "Could not connect to the game."},
		{static_cast<ETalmerSessionFailure>(255), "Could not connect to the game."},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(Shown(UTalmerSessionSubsystem::GetFailureText(Case.Reason)), Case.Expected) << static_cast<int>(Case.Reason);
	}
	EXPECT_TRUE(UTalmerSessionSubsystem::GetFailureText(ETalmerSessionFailure::None).IsEmpty());

	// The same call gives German after the switch, so the text is looked up for the current
	// culture and not fixed at first use.
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("de")));
	EXPECT_EQ(Shown(UTalmerSessionSubsystem::GetFailureText(ETalmerSessionFailure::WrongPassword)), "Falsches Passwort.");
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en")));
}

TEST_F(FTalmerSessionTypesTest, AHostsReasonCarriesItsCodeWhateverTheLanguage)
{
	// Made by a host in German, read by a player in English: the code is what counts.
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("de")));
	// The result is a plain string, so it stays German after the culture changes back; the table
	// below reads it while English is current.
	const FString GermanFull = UTalmerSessionSubsystem::MakeRefusalReason(ETalmerSessionFailure::SessionFull);
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en")));
	EXPECT_TRUE(GermanFull.StartsWith(TEXT("Dieses Spiel ist voll."))) << "peers that know no code still get the text";
	// The format is the localized text, then "?TalmerFailure=", then the enumerator name.
	EXPECT_EQ(UTalmerSessionSubsystem::MakeRefusalReason(ETalmerSessionFailure::WrongPassword), TEXT("Wrong password.?TalmerFailure=WrongPassword"));

	// Reading looks for the marker and not for the first question mark, so "Why? Because." in
	// front does no harm, and "kicked" matches in lower case. The code must be a name and must end
	// the message: "7" and "WrongPassword?Admin=1" both give None. Busy is a real reason but still
	// gives None, because a host does not refuse players with it.
	const struct
	{
		FString Message;
		ETalmerSessionFailure Expected;
	} Cases[] = {
		{GermanFull, ETalmerSessionFailure::SessionFull},
		{UTalmerSessionSubsystem::MakeRefusalReason(ETalmerSessionFailure::WrongPassword), ETalmerSessionFailure::WrongPassword},
		{UTalmerSessionSubsystem::MakeRefusalReason(ETalmerSessionFailure::IncompatibleVersion), ETalmerSessionFailure::IncompatibleVersion},
		{UTalmerSessionSubsystem::MakeRefusalReason(ETalmerSessionFailure::Kicked), ETalmerSessionFailure::Kicked},
		{TEXT("Why? Because.?TalmerFailure=kicked"), ETalmerSessionFailure::Kicked},
		// What an earlier host sends, or any host that is not this system.
		{TEXT("Wrong password."), ETalmerSessionFailure::None},
		{TEXT("Server full."), ETalmerSessionFailure::None},
		{FString(), ETalmerSessionFailure::None},
		// No code but those a host refuses or removes with, and nothing after it.
		{TEXT("x?TalmerFailure=None"), ETalmerSessionFailure::None},
		{TEXT("x?TalmerFailure=Busy"), ETalmerSessionFailure::None},
		{TEXT("x?TalmerFailure=7"), ETalmerSessionFailure::None},
		{TEXT("x?TalmerFailure=WrongPassword?Admin=1"), ETalmerSessionFailure::None},
		{TEXT("x?TalmerFailure="), ETalmerSessionFailure::None},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(UTalmerSessionSubsystem::ReadRefusalReason(Case.Message), Case.Expected) << Case.Message.ToUtf8();
	}
	// Writing follows the same rule as reading: a reason outside the refusal set yields only its
	// text, with no code attached.
	EXPECT_EQ(UTalmerSessionSubsystem::MakeRefusalReason(ETalmerSessionFailure::Busy), TEXT("Please wait, the last request is still running.")) << "nothing refuses a player as busy";
}
