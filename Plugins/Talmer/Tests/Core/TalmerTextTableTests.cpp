/*
 * Checks the plugin's built-in texts in two ways. The first test walks the registered string
 * table, checks the form of each key, counts rows by family, and compares each translation with
 * its English source for placeholders, stray spaces and untranslated wording. The second pins
 * chosen English wordings as callers of TalmerText::Get receive them. The tables at the top are
 * kept by hand: a new row changes its family's size and the total, and a translation that rightly
 * equals the English needs an entry in the allowed list.
 */
#include "Internationalization/StringTableCore.h"
#include "Internationalization/StringTableRegistry.h"
#include "Internationalization/TextLocalizationManager.h"
#include "TestEngine.h"
#include "Text/TalmerText.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
	// Rows whose translation may read as the English text: abbreviations, units, words each
	// language borrows and key-cap names a translator leaves alone. Everything else must be
	// translated.
	const std::map<std::string, std::set<std::string>> SameAsEnglishAllowed = {
		{"de", {"Menu.Version", "Bind.Gamepad", "Cat.Audio", "Value.Story", "Value.Normal", "Value.FPS", "Value.Degrees", "Set.Vibration", "MP.Ping", "MP.DefaultMode", "MP.ColServer", "MP.ColPing", "MP.LAN", "MP.Online", "Lobby.Title", "Lobby.TeamN", "Lobby.Host", "Lobby.Chat", "Lobby.Teams", "Key.Esc", "Key.Alt", "Guide.Gamepad", "Profile.Name"}},
		{"fr", {"Menu.Version", "Cat.Audio", "Value.Normal", "Value.Degrees", "Set.Textures", "MP.Ping", "MP.DefaultMode", "MP.FilterMode", "MP.ColMode", "MP.ColPing", "MP.LAN", "MP.Mode", "Lobby.Minutes", "Key.Ctrl", "Key.Alt"}},
		{"es", {"Action.No", "Cat.Audio", "Value.Normal", "Value.FPS", "Value.Degrees", "MP.Ping", "MP.ColPing", "MP.LAN", "Lobby.Chat", "Lobby.Minutes", "Key.Ctrl", "Key.Esc", "Key.Insert", "Key.Alt"}},
		{"pt-BR", {"Value.Protanopia", "Value.Deuteranopia", "Value.Tritanopia", "Value.Normal", "Value.FPS", "Value.Degrees", "MP.Ping", "MP.ColPing", "MP.LAN", "MP.Online", "Lobby.Chat", "Lobby.Minutes", "Key.Shift", "Key.Ctrl", "Key.Enter", "Key.Esc", "Key.Delete", "Key.Insert", "Key.Backspace", "Key.Alt"}},
	};

	// Every key family with its number of keys.
	const std::map<std::string, int> FamilySizes = {
		{"Menu", 22},
		{"Action", 20},
		{"Dialog", 24},
		{"Bind", 14},
		{"Cat", 6},
		{"Value", 31},
		{"Set", 64},
		{"Intro", 1},
		{"Map", 2},
		{"Desc", 53},
		{"Save", 8},
		{"MP", 62},
		{"Lobby", 39},
		{"Score", 6},
		{"Input", 15},
		{"Hint", 4},
		{"Key", 12},
		{"Tip", 3},
		{"Bright", 3},
		{"Guide", 5},
		{"Level", 1},
		{"Local", 7},
		{"News", 1},
		{"Profile", 2},
		{"Setup", 8},
		{"Warn", 2},
	};

	// The {n} of a text in order of appearance, or false when a brace is not part of one.
	bool ReadPlaceholders(const FString& Text, std::multiset<int>& OutNumbers)
	{
		// Scanning bytes is enough, because braces and digits are ASCII and never occur inside a
		// longer UTF-8 sequence. Characters such as "·" or "°" are simply stepped over.
		const std::string Utf8 = Text.ToUtf8();
		for (size_t Index = 0; Index < Utf8.size(); ++Index)
		{
			// A closing brace met here has no opening one, since the jump at the end of the loop
			// skips those that belong to a placeholder.
			if (Utf8[Index] == '}')
			{
				return false;
			}
			if (Utf8[Index] != '{')
			{
				continue;
			}
			const size_t Close = Utf8.find('}', Index);
			// Rejects an opening brace that is never closed, as in "{0", and an empty pair "{}".
			// The number cut out below therefore has at least one character.
			if (Close == std::string::npos || Close == Index + 1)
			{
				return false;
			}
			const std::string Number = Utf8.substr(Index + 1, Close - Index - 1);
			// Digits only, so named arguments, signs and spaces fail. So does a doubled brace:
			// "{{0}" yields "{0" as the number.
			if (Number.find_first_not_of("0123456789") != std::string::npos)
			{
				return false;
			}
			// The text is known to be non-empty digits here, so stoi has something to read as long
			// as the number fits an int. Numbers found before a malformed brace stay in the set
			// even when the function then returns false.
			OutNumbers.insert(std::stoi(Number));
			// Continues after the closing brace. In "{0} / {1} players" the first pair spans 0 to
			// 2, the scan resumes at 3, and the next pair is found at 6 to 8.
			Index = Close;
		}
		return true;
	}

	// Accepts "Family.Name" made of ASCII letters and digits, and hands back the part before the
	// first dot. A key with no usable first dot leaves OutFamily untouched, so the caller counts
	// it under an empty family.
	bool IsWellFormedKey(const std::string& Key, std::string& OutFamily)
	{
		const size_t Dot = Key.find('.');
		// Also makes sure something follows the dot, which the call to Rest.back() at the end
		// depends on.
		if (Dot == std::string::npos || Dot == 0 || Dot + 1 == Key.size())
		{
			return false;
		}
		OutFamily = Key.substr(0, Dot);
		const std::string Rest = Key.substr(Dot + 1);
		// Only the error keys of the network family have a second dot.
		const size_t SecondDot = Rest.find('.');
		// The rfind at position 0 is a prefix test. "MP.Error.Full" has its second dot and passes
		// with family "MP", while a key like "Menu.A.B" is turned away.
		if (SecondDot != std::string::npos && Key.rfind("MP.Error.", 0) != 0)
		{
			return false;
		}
		for (char Char : Key)
		{
			// The cast matters: isalnum is undefined for negative values, which the bytes of a
			// non-ASCII character are where char is signed.
			if (!(std::isalnum((unsigned char)Char) || Char == '.'))
			{
				return false;
			}
		}
		// Catches empty parts after the allowed prefix, such as "MP.Error." or "MP.Error..Full".
		return Rest.find("..") == std::string::npos && Rest.back() != '.';
	}
}

using FTalmerTextTableTest = FTalmerTestBase;

// Reports problems row by row and carries on, so one run lists every faulty text.
TEST_F(FTalmerTextTableTest, EveryRowHasAllFiveTextsWithTheSamePlaceholders)
{
	FStringTableConstPtr Table = FStringTableRegistry::Get().FindStringTable(FName(TEXT("Talmer")));
	ASSERT_TRUE(Table.IsValid());
	EXPECT_EQ(Table->GetNamespace().ToUtf8(), "Talmer");
	// Keys are unique: a repeated key would leave fewer entries than rows.
	EXPECT_EQ(Table->Num(), 415);

	// English comes first in this list. Its text is the table's source string, which is why the
	// column loop below starts at 1.
	const TArray<FString>& Cultures = TalmerText::GetBuiltInCultures();
	std::map<std::string, int> Families;
	// Collected per language and reported after the walk, so that each language gives one message
	// instead of one for each row.
	std::map<std::string, std::vector<std::string>> Untranslated;
	Table->EnumerateSourceStrings([&](const FString& KeyText, const FString& English)
								  {
		const std::string Key = KeyText.ToUtf8();
		std::string Family;
		EXPECT_TRUE(IsWellFormedKey(Key, Family)) << Key;
		// A key with an unknown or empty family adds an entry of its own here, so the comparison
		// with FamilySizes fails as well.
		++Families[Family];

		std::multiset<int> EnglishPlaceholders;
		EXPECT_FALSE(English.IsEmpty()) << Key;
		EXPECT_TRUE(ReadPlaceholders(English, EnglishPlaceholders)) << Key << " en: " << English.ToUtf8();
		for (int32 Column = 1; Column < Cultures.Num(); ++Column)
		{
			const std::string Culture = Cultures[Column].ToUtf8();
			// Asks for one named language directly, so the test need not switch the running
			// language for each column.
			const TOptional<FString> Translation = FTextLocalizationManager::Get().FindLocalizedString(TEXT("Talmer"), KeyText, {Cultures[Column]});
			if (!Translation.IsSet() || Translation.GetValue().IsEmpty())
			{
				ADD_FAILURE() << Key << ": no " << Culture << " text";
				continue;
			}
			const FString& Text = Translation.GetValue();
			std::multiset<int> Placeholders;
			EXPECT_TRUE(ReadPlaceholders(Text, Placeholders)) << Key << " " << Culture << ": " << Text.ToUtf8();
			// Compared as sets, so a translation may reorder or repeat a placeholder but may not
			// drop or invent one. "{1}: {0}" matches "{0} of {1}", while "{0}" alone does not.
			EXPECT_EQ(std::set<int>(Placeholders.begin(), Placeholders.end()), std::set<int>(EnglishPlaceholders.begin(), EnglishPlaceholders.end()))
				<< Key << " " << Culture << ": " << Text.ToUtf8();
			EXPECT_EQ(Text.TrimStartAndEnd().ToUtf8(), Text.ToUtf8()) << Key << " " << Culture << ": stray white space";
			// The at() call throws for a language that has no entry in the allowed list, so a
			// newly added language needs one, even an empty one.
			if (Text.Equals(English, ESearchCase::CaseSensitive) && !SameAsEnglishAllowed.at(Culture).count(Key))
			{
				Untranslated[Culture].push_back(Key);
			}
		}
		// Returning true keeps the enumeration going to the next row.
		return true; });

	// Comparing whole maps catches a missing family and an extra one as well as a wrong count. The
	// sizes add up to the 415 rows expected above.
	EXPECT_EQ(Families, FamilySizes);
	for (const auto& [Culture, Keys] : Untranslated)
	{
		std::string List;
		for (const std::string& Key : Keys)
		{
			List += " " + Key;
		}
		ADD_FAILURE() << Culture << " texts that read as the English one:" << List;
	}
	// An allowed row that no longer exists would hide a renamed key.
	for (const auto& [Culture, Keys] : SameAsEnglishAllowed)
	{
		// Only the key's existence is checked. An entry may stay listed after its row gets a
		// wording of its own.
		for (const std::string& Key : Keys)
		{
			FString Source;
			EXPECT_TRUE(Table->GetSourceString(FString(Key.c_str()), Source)) << Culture << " allows unknown key " << Key;
		}
	}
}

// Guards English wordings against accidental edits. They are read through TalmerText::Get rather
// than from the table, so the run's language has to be English.
TEST_F(FTalmerTextTableTest, TheQuotedEnglishWordingsStandAsWritten)
{
	struct FCase
	{
		const TCHAR* Key;
		// A narrow literal compared as UTF-8 bytes, so wordings with "·", "°" or "›" need this
		// source to be compiled as UTF-8.
		const char* English;
	};
	const FCase Cases[] = {
		{TEXT("Menu.PressAnyKey"), "Press any key"},
		{TEXT("Menu.Version"), "Version {0}"},
		{TEXT("Action.Select"), "Select"},
		{TEXT("Action.Back"), "Back"},
		{TEXT("Action.Reset"), "Reset to Defaults"},
		{TEXT("Action.Tabs"), "Switch Tab"},
		{TEXT("Dialog.QuitTitle"), "Quit the game?"},
		{TEXT("Dialog.UnsavedProgress"), "Any unsaved progress will be lost."},
		{TEXT("Dialog.KeepBody"), "The previous settings return in {0} seconds."},
		{TEXT("Dialog.ResetBody"), "Every setting on the {0} tab returns to its default value."},
		{TEXT("Dialog.OverwriteBody"), "{0} will be replaced with your current progress."},
		{TEXT("Dialog.DeleteBody"), "{0} will be deleted permanently."},
		{TEXT("Bind.Title"), "Press a key for {0}"},
		{TEXT("Bind.HintFormat"), "{0} cancels · {1} clears the slot"},
		{TEXT("Bind.Countdown"), "Cancels by itself in {0} s"},
		{TEXT("Bind.ConflictBody"), "{0} is already bound to {1}."},
		{TEXT("Bind.Reserved"), "This key is reserved for the menus."},
		{TEXT("Value.FPS"), "{0} FPS"},
		{TEXT("Value.Degrees"), "{0}°"},
		{TEXT("Set.LanguageSystem"), "System Default ({0})"},
		{TEXT("Save.PlayTime"), "Play time {0}"},
		{TEXT("Save.SlotName"), "Save {0}"},
		{TEXT("MP.Players"), "{0} / {1} players"},
		{TEXT("MP.Ping"), "{0} ms"},
		{TEXT("MP.Count"), "{0} of {1} servers shown"},
		{TEXT("MP.PasswordBody"), "{0} is locked. Enter its password to join."},
		{TEXT("MP.DefaultServerName"), "{0}'s game"},
		{TEXT("MP.Error.Full"), "That game is full."},
		{TEXT("MP.Error.Timeout"), "No answer in time. Try again."},
		{TEXT("Lobby.TeamN"), "Team {0}"},
		{TEXT("Lobby.NeedPlayers"), "At least {0} players are needed to start."},
		{TEXT("Lobby.Joined"), "{0} joined."},
		{TEXT("Lobby.Left"), "{0} left."},
		{TEXT("Lobby.Kicked"), "{0} was removed by the host."},
		{TEXT("Lobby.TeamChanged"), "{0} joined {1}."},
		{TEXT("Lobby.KickBody"), "{0} will be removed from the lobby."},
		{TEXT("Lobby.You"), "{0} (you)"},
		{TEXT("Lobby.PlayersCount"), "Players {0} / {1}"},
		{TEXT("Lobby.StartsIn"), "Starting in {0}"},
		{TEXT("Lobby.Minutes"), "{0} min"},
		{TEXT("Score.TimeLeft"), "{0} left"},
		{TEXT("Menu.OnlineNotPaused"), "The game keeps running for the other players."},
		{TEXT("Save.Empty2"), "Empty slot"},
		{TEXT("Hint.Navigate"), "Navigate"},
		{TEXT("Hint.DragScroll"), "Drag or wheel"},
		{TEXT("Key.Esc"), "Esc"},
		{TEXT("Key.Unbound"), "Not bound"},
		{TEXT("Tip.Remap"), "Every control can be changed in Settings › Controls, including mouse buttons and gamepad sticks."},
		{TEXT("Desc.RestartNote"), "Takes effect after the game restarts."},
		{TEXT("Local.Player"), "Player {0}"},
		{TEXT("Local.Status"), "{0} of {1} players. More players: press A on another gamepad."},
		{TEXT("Setup.Title"), "Welcome · Step {0} of {1}"},
		{TEXT("Value.EngineDefault"), "Default"},
		{TEXT("Value.SystemDefault"), "System Default"},
		{TEXT("Warn.Title"), "Photosensitivity Warning"},
	};
	for (const FCase& Case : Cases)
	{
		// No arguments are filled in, so the pattern itself is compared: "Version {0}" keeps its
		// placeholder.
		EXPECT_EQ(TalmerText::Get(Case.Key).ToString().ToUtf8(), Case.English) << FString(Case.Key).ToUtf8();
	}
}
