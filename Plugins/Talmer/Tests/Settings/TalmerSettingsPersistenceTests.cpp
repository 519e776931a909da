/*
 * Checks how the settings record gets to disk and back through two stores: a binary save slot that
 * keeps values exactly, and a text file that players can edit. Part of the tests feed lines
 * straight to TalmerSettingsFile, with no game running. The others use a fixture whose Restart
 * stops the game and starts it on the same disk, so that the subsystem loads again. Their common
 * question is which store wins after a load, which depends on the digest kept in the slot or,
 * where there is none, on the two file times. Failed writes and changed time stamps stand in for
 * crashes and coarse clocks.
 */
#include "Engine/GameInstance.h"
#include "GameTestEngine.h"
#include "HAL/FileManager.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "Settings/Values/TalmerSettingsFile.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Settings/Values/TalmerUserSettingsSave.h"
#include "TalmerPersistenceTestTypes.h"
#include "TalmerProjectSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
	const FName Music(TEXT("Audio.Music"));
	const FName ProfileName(TEXT("Profile.Name"));

	// With the defaults, Binding(TEXT("Jump")) means an action mapping with scale 1. Axis bindings
	// have to pass their source and direction, because both are part of the binding's identity.
	FTalmerBindingId Binding(const TCHAR* Name, ETalmerBindingSource Source = ETalmerBindingSource::ActionMapping, float Scale = 1.f)
	{
		FTalmerBindingId Result;
		Result.Name = Name;
		Result.Source = Source;
		Result.AxisScale = Scale;
		return Result;
	}

	// An empty FKey makes an override that clears the slot, which is different from having no
	// override at all.
	FTalmerKeyOverride Override(const FTalmerBindingId& Id, ETalmerBindingSlot Slot, const FKey& Key, uint8 Modifiers = 0)
	{
		FTalmerKeyOverride Result;
		Result.Binding = Id;
		Result.Slot = Slot;
		Result.Key = Key;
		Result.Modifiers = Modifiers;
		return Result;
	}

	TArray<FString> Lines(const TCHAR* Text)
	{
		TArray<FString> Result;
		// The false keeps empty lines in the result, so the parser sees the text with its lines
		// where they were. Only "\n" splits, so texts passed here use that alone.
		FString(Text).ParseIntoArray(Result, TEXT("\n"), false);
		return Result;
	}

	std::string ReadBytes(const FString& Path)
	{
		TArray<uint8> Bytes;
		// The bytes are returned without any conversion, so line endings and encoding show in a
		// comparison. A missing file becomes a text that no settings file equals, which gives a
		// readable failure.
		if (!FFileHelper::LoadFileToArray(Bytes, *Path))
		{
			return "<missing>";
		}
		return std::string(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num());
	}

	std::string Utf8(const FString& Text)
	{
		return Text.ToUtf8();
	}

	// Runs a real game and holds its settings subsystem. A test changes the settings or the files
	// directly, calls Restart, and reads back what the new game instance loaded.
	class FTalmerSettingsPersistenceTest : public FTalmerGameTestBase
	{
	protected:
		void SetUp() override
		{
			FTalmerGameTestBase::SetUp();
			// A failed assertion in the base class only leaves the base function, so it has to be
			// checked here before the game instance is used.
			if (HasFatalFailure())
			{
				return;
			}
			Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
			ASSERT_NE(Settings, nullptr);
			ASSERT_NE(Settings->GetSave(), nullptr);
		}

		// The game closes and starts again on the same disk: a new game instance loads the settings.
		void Restart()
		{
			// The game is stopped without an explicit save, so a test that needs its settings on
			// disk has to store them first.
			Game().Stop();
			FGameTestOptions Options;
			ConfigureGame(Options);
			ASSERT_TRUE(Game().Start(Options));
			// The old subsystem belonged to the stopped game instance. The pointer has to be
			// fetched again, and record pointers taken before a restart must not be used after it.
			Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
			ASSERT_NE(Settings, nullptr);
			ASSERT_NE(Settings->GetSave(), nullptr);
		}

		FString FilePath() const { return Settings->GetSettingsFilePath(); }
		// Uses the default slot name, so it is right only while a test leaves SettingsSlotName
		// alone. FilePath asks the subsystem instead and follows the configured name.
		FString SlotPath() const { return FPaths::ProjectSavedDir() + TEXT("SaveGames/TalmerSettings.sav"); }

		// Written as plain UTF-8 without a byte order mark. The line ends come from the text
		// itself, which is why the callers spell out "\r\n".
		void WriteFile(const TCHAR* Text) const { ASSERT_TRUE(FFileHelper::SaveStringToFile(FString(Text), *FilePath(), FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM)); }

		// Puts both files at known times, as the clock of the player's computer would have left them.
		void SetTimes(int32 SlotMinute, int32 FileMinute) const
		{
			// Only the minutes differ between the two stamps. Both files must exist, and this has
			// to come after the last write, since writing a file gives it a new time.
			ASSERT_TRUE(IFileManager::Get().SetTimeStamp(*SlotPath(), FDateTime(2031, 3, 4, 12, SlotMinute)));
			ASSERT_TRUE(IFileManager::Get().SetTimeStamp(*FilePath(), FDateTime(2031, 3, 4, 12, FileMinute)));
		}

		// Asked for on each use instead of being stored, because loading can put a new record in
		// place of the old one.
		UTalmerUserSettingsSave* Record() const { return Settings->GetSave(); }

		// The plugin's warnings logged since the last call.
		static std::vector<std::string> TakeTalmerWarnings()
		{
			std::vector<std::string> Result;
			for (const FString& Line : FLogSink::GetCapturedLines())
			{
				if (Line.StartsWith(TEXT("LogTalmer: Warning: ")))
				{
					Result.push_back(Utf8(Line));
				}
			}
			// Drops everything captured, including lines that did not match. Calling this and
			// ignoring the result therefore marks the point from which warnings count.
			FLogSink::ResetCaptured();
			return Result;
		}

		UTalmerSettingsSubsystem* Settings = nullptr;
	};
}

TEST_F(FTalmerSettingsPersistenceTest, TheFileIsWrittenByteForByteInItsFormat)
{
	using S = ETalmerBindingSlot;
	using B = ETalmerBindingSource;
	// The ids are out of order on purpose. The file sorts them without regard to case, so
	// aim.Assist lands between Accessibility and Audio. Numbers are rounded to at most six
	// decimals and keep at least one: 1.23456789 becomes 1.234568 and 90 becomes 90.0.
	Record()->Values = {{TEXT("Audio.Master"), 1.f}, {TEXT("Game.FieldOfView"), 90.f}, {TEXT("aim.Assist"), 1.f}, {TEXT("Audio.Music"), 0.8f}, {TEXT("Accessibility.CameraShake"), 0.25f}, {TEXT("Audio.Effects"), 1.23456789f}};
	// A text has to fit on one line, so the "\r\n" pair is written as a single space. The ë takes
	// two bytes in UTF-8, and an empty text still gets its own line.
	Record()->Strings = {{ProfileName, TEXT("Zo\u00eb\r\nSmith")}, {TEXT("Audio.OutputDevice"), TEXT("")}};
	// Overrides keep the record's order and are not sorted. The axis scale is cut down to its
	// direction, so -0.5 is written as -1 and 0 as 1. A key the engine does not know is written as
	// no key, though its modifiers stay.
	Record()->KeyOverrides = {
		Override(Binding(TEXT("Jump")), S::Primary, EKeys::F, 2),
		Override(Binding(TEXT("MoveForward"), B::AxisMapping, -0.5f), S::Secondary, FKey()),
		Override(Binding(TEXT("Fire"), B::EnhancedInput), S::Gamepad, EKeys::Gamepad_RightTrigger),
		Override(Binding(TEXT("Crouch")), S::Gamepad, FKey(TEXT("NoSuchKey")), 1),
		Override(Binding(TEXT("Zoom"), B::AxisMapping, 0.f), S::Primary, EKeys::MouseScrollUp),
	};
	ASSERT_TRUE(Settings->WriteSettingsFile());

	const std::string Expected =
		"; Settings of this game, written each time the settings are saved.\r\n"
		"; Edit values while the game is closed. Delete a line to use its default; delete the file to use the saved settings.\r\n"
		"; Resolution, window mode and graphics quality are in Config/<Platform>/GameUserSettings.ini.\r\n"
		"\r\n"
		"[Values]\r\n"
		"Accessibility.CameraShake=0.25\r\n"
		"aim.Assist=1.0\r\n"
		"Audio.Effects=1.234568\r\n"
		"Audio.Master=1.0\r\n"
		"Audio.Music=0.8\r\n"
		"Game.FieldOfView=90.0\r\n"
		"\r\n"
		"[Strings]\r\n"
		"Audio.OutputDevice=\r\n"
		"Profile.Name=Zo\xC3\xAB Smith\r\n"
		"\r\n"
		"; Mapping|Action or Axis|Axis direction|Slot=Key|Modifiers (1 Shift, 2 Ctrl, 4 Alt, 8 Cmd). No key = the slot is empty.\r\n"
		"[Keys]\r\n"
		"Jump|Action|1|Primary=F|2\r\n"
		"MoveForward|Axis|-1|Secondary=|0\r\n"
		"Fire|Enhanced|1|Gamepad=Gamepad_RightTrigger|0\r\n"
		"Crouch|Action|1|Gamepad=|1\r\n"
		"Zoom|Axis|1|Primary=MouseScrollUp|0\r\n";
	EXPECT_EQ(ReadBytes(FilePath()), Expected);
	EXPECT_EQ(Utf8(FilePath()), Utf8(FPaths::ProjectSavedDir() + TEXT("TalmerSettings.ini")));

	// An empty record still writes every header.
	Record()->Values.Reset();
	Record()->Strings.Reset();
	Record()->KeyOverrides.Reset();
	ASSERT_TRUE(Settings->WriteSettingsFile());
	EXPECT_EQ(ReadBytes(FilePath()),
			  "; Settings of this game, written each time the settings are saved.\r\n"
			  "; Edit values while the game is closed. Delete a line to use its default; delete the file to use the saved settings.\r\n"
			  "; Resolution, window mode and graphics quality are in Config/<Platform>/GameUserSettings.ini.\r\n"
			  "\r\n[Values]\r\n\r\n[Strings]\r\n\r\n"
			  "; Mapping|Action or Axis|Axis direction|Slot=Key|Modifiers (1 Shift, 2 Ctrl, 4 Alt, 8 Cmd). No key = the slot is empty.\r\n"
			  "[Keys]\r\n");
}

TEST(FTalmerSettingsFileReaderTest, ValueLinesThatAreNotPlainNumbersOrUsableIdsAreSkipped)
{
	struct FCase
	{
		const TCHAR* Text;
		std::optional<float> Expected;
	};
	// NAME_SIZE counts the terminating zero, so an id of this many characters is one too long for
	// an FName.
	const FString LongId = FString::ChrN(NAME_SIZE, 'a');
	// A one with sixty zeros is well formed but far above the largest float, about 3.4e38, so it
	// has to be refused instead of becoming infinity. The string needs its own variable because
	// the table below only keeps a pointer to its characters.
	const FString Overflow = FString(TEXT("[Values]\nAudio.Music=1")) + FString::ChrN(60, '0');
	const FString LongLine = FString(TEXT("[Values]\n")) + LongId + TEXT("=0.5");
	// A case without a number means the id must be absent, which is not the same as 0. Signs and
	// surrounding spaces are accepted, and a lone "-" or "." reads as 0. Exponents, hex, inf and
	// nan are refused. Of two good lines the later one wins, but a bad line after a good one
	// leaves the earlier value in place.
	const FCase Cases[] = {
		{TEXT("[Values]\nAudio.Music = 0.5"), 0.5f},
		{TEXT("[Values]\n   audio.music=+0.25   "), 0.25f},
		{TEXT("[values]\nAudio.Music=-3"), -3.f},
		{TEXT("[Values]\nAudio.Music=-"), 0.f},
		{TEXT("[Values]\nAudio.Music=."), 0.f},
		{TEXT("[Values]\nAudio.Music=7."), 7.f},
		{TEXT("[Values]\nAudio.Music=0.5\nAudio.Music=0.75"), 0.75f},
		{TEXT("[Values]\nAudio.Music=0.5\nAudio.Music=loud"), 0.5f},
		{TEXT("[Values]\nAudio.Music="), {}},
		{TEXT("[Values]\nAudio.Music=loud"), {}},
		{TEXT("[Values]\nAudio.Music=1e3"), {}},
		{TEXT("[Values]\nAudio.Music=1.2.3"), {}},
		{TEXT("[Values]\nAudio.Music=0x10"), {}},
		{TEXT("[Values]\nAudio.Music=inf"), {}},
		{TEXT("[Values]\nAudio.Music=nan"), {}},
		{TEXT("[Values]\nAudio.Music 0.5"), {}},
		{TEXT("[Values]\n;Audio.Music=0.5\n#Audio.Music=0.5"), {}},
		{TEXT("Audio.Music=0.5\n[Values]"), {}},
		{TEXT("[Other]\nAudio.Music=0.5"), {}},
		{TEXT("[Values]\n[Audio.Music=0.5]"), {}},
		{*Overflow, {}},
	};
	for (const FCase& Case : Cases)
	{
		const TalmerSettingsFile::FContents Contents = TalmerSettingsFile::ParseLines(Lines(Case.Text));
		const float* Value = Contents.Values.Find(Music);
		// Stops the test on a mismatch, since the next step reads the optional and may do so only
		// if it holds a number.
		ASSERT_EQ(Value != nullptr, Case.Expected.has_value()) << Utf8(Case.Text);
		if (Value)
		{
			EXPECT_FLOAT_EQ(*Value, *Case.Expected) << Utf8(Case.Text);
		}
		// Looks at every id that was read and not just the music, so an infinity stored under some
		// other name would be found too.
		for (const auto& Pair : Contents.Values)
		{
			EXPECT_TRUE(std::isfinite(Pair.Value)) << Utf8(Case.Text);
		}
	}

	// Ids that are no names are not stored under None or a cut name.
	for (const FString& Text : {FString(TEXT("[Values]\n=0.5\nNone=0.5\n [Strings]\n=x\nnone=y")), LongLine})
	{
		// The first text tries an empty id and None under both sections, in two spellings. The
		// second has the id that is too long, which must be refused and not shortened to a name
		// that might belong to another setting.
		const TalmerSettingsFile::FContents Contents = TalmerSettingsFile::ParseLines(Lines(*Text));
		EXPECT_TRUE(Contents.Values.IsEmpty()) << Utf8(Text);
		EXPECT_TRUE(Contents.Strings.IsEmpty()) << Utf8(Text);
	}
}

TEST(FTalmerSettingsFileReaderTest, StringLinesKeepEverythingAfterTheFirstEqualsSign)
{
	// Only the first "=" divides the line, and spaces around both halves are trimmed, so the first
	// text reads "Ann = Queen". The later language line replaces the empty one, which leaves three
	// entries from four lines.
	const TalmerSettingsFile::FContents Contents = TalmerSettingsFile::ParseLines(Lines(TEXT("[STRINGS]\nProfile.Name =  Ann = Queen  \nGame.Language=\nGame.Language=de\nAudio.OutputDevice=")));
	// These flags record that a section header was seen, even if nothing usable followed it.
	// ReadSettingsFile needs that to tell an empty section from a missing one.
	EXPECT_TRUE(Contents.bHasStrings);
	EXPECT_FALSE(Contents.bHasValues);
	EXPECT_FALSE(Contents.bHasKeys);
	ASSERT_EQ(Contents.Strings.Num(), 3);
	EXPECT_EQ(Utf8(Contents.Strings.FindChecked(ProfileName)), "Ann = Queen");
	EXPECT_EQ(Utf8(Contents.Strings.FindChecked(TEXT("Game.Language"))), "de");
	EXPECT_EQ(Utf8(Contents.Strings.FindChecked(TEXT("Audio.OutputDevice"))), "");
}

TEST(FTalmerSettingsFileReaderTest, KeyLinesBecomeOverridesFieldByField)
{
	using S = ETalmerBindingSlot;
	using B = ETalmerBindingSource;
	struct FCase
	{
		const TCHAR* Line;
		bool bAccepted;
		const TCHAR* Name;
		B Source;
		float Scale;
		S Slot;
		const TCHAR* Key;
		uint8 Modifiers;
	};
	// Only the name and the number of fields can get a line refused; other odd fields fall back.
	// An unknown source becomes an action, an unknown slot becomes Primary, and an unreadable
	// direction becomes 1. Modifiers are a sum of 1, 2, 4 and 8 and are held within 0 and 15, so
	// 99 gives 15 and -4 gives 0. Refused cases leave out the remaining columns.
	const FCase Cases[] = {
		{TEXT("Jump|Action|1|Primary=F|2"), true, TEXT("Jump"), B::ActionMapping, 1.f, S::Primary, TEXT("F"), 2},
		{TEXT("Jump|Action|1|Primary=|0"), true, TEXT("Jump"), B::ActionMapping, 1.f, S::Primary, TEXT(""), 0},
		{TEXT("Jump|Action|1|Primary= F |3"), true, TEXT("Jump"), B::ActionMapping, 1.f, S::Primary, TEXT("F"), 3},
		{TEXT("Jump|Action|1|Primary=F"), true, TEXT("Jump"), B::ActionMapping, 1.f, S::Primary, TEXT("F"), 0},
		{TEXT("Jump|Action|1|Primary=F|99"), true, TEXT("Jump"), B::ActionMapping, 1.f, S::Primary, TEXT("F"), 15},
		{TEXT("Jump|Action|1|Primary=F|-4"), true, TEXT("Jump"), B::ActionMapping, 1.f, S::Primary, TEXT("F"), 0},
		{TEXT("Jump|Action|1|Primary=F|99999999999999999999"), true, TEXT("Jump"), B::ActionMapping, 1.f, S::Primary, TEXT("F"), 15},
		{TEXT("Jump|Action|1|Primary=F|5 apples"), true, TEXT("Jump"), B::ActionMapping, 1.f, S::Primary, TEXT("F"), 5},
		{TEXT("MoveForward|AXIS|-1|secondary=S|0"), true, TEXT("MoveForward"), B::AxisMapping, -1.f, S::Secondary, TEXT("S"), 0},
		{TEXT("MoveForward|Axis|-0.3|Gamepad=Gamepad_LeftY|0"), true, TEXT("MoveForward"), B::AxisMapping, -1.f, S::Gamepad, TEXT("Gamepad_LeftY"), 0},
		{TEXT("MoveForward|Axis|down|GAMEPAD=Gamepad_LeftY|0"), true, TEXT("MoveForward"), B::AxisMapping, 1.f, S::Gamepad, TEXT("Gamepad_LeftY"), 0},
		{TEXT("Fire|enhanced|1|Elsewhere=X|0"), true, TEXT("Fire"), B::EnhancedInput, 1.f, S::Primary, TEXT("X"), 0},
		{TEXT("Fire|Button|1|Primary=X|0|extra|Secondary"), true, TEXT("Fire"), B::ActionMapping, 1.f, S::Primary, TEXT("X"), 0},
		// A key the engine does not know stays as read.
		{TEXT("Fire|Action|1|Primary=Banana|0"), true, TEXT("Fire"), B::ActionMapping, 1.f, S::Primary, TEXT("Banana"), 0},
		{TEXT("Jump|Action|1=F|0"), false},
		{TEXT("|Action|1|Primary=F|0"), false},
		{TEXT("None|Action|1|Primary=F|0"), false},
		{TEXT("Ju\tmp|Action|1|Primary=F|0"), false},
		{TEXT("Jump|Action|1|Primary"), false},
	};
	for (const FCase& Case : Cases)
	{
		const FString Text = FString(TEXT("[Keys]\n")) + Case.Line;
		const TalmerSettingsFile::FContents Contents = TalmerSettingsFile::ParseLines(Lines(*Text));
		EXPECT_TRUE(Contents.bHasKeys);
		ASSERT_EQ(Contents.KeyOverrides.Num(), Case.bAccepted ? 1 : 0) << Utf8(Case.Line);
		// The columns after the flag are unset for refused lines, and there is no override to
		// compare them with.
		if (!Case.bAccepted)
		{
			continue;
		}
		const FTalmerKeyOverride& Read = Contents.KeyOverrides[0];
		EXPECT_EQ(Read.Binding.Name, FName(Case.Name)) << Utf8(Case.Line);
		EXPECT_EQ(Read.Binding.Source, Case.Source) << Utf8(Case.Line);
		// Compared exactly, because the reader turns any direction into either 1 or -1.
		EXPECT_EQ(Read.Binding.AxisScale, Case.Scale) << Utf8(Case.Line);
		EXPECT_EQ(Read.Slot, Case.Slot) << Utf8(Case.Line);
		// A key without a name would print as "None", so it is turned into an empty text to match
		// the table.
		EXPECT_EQ(Utf8(Read.Key.GetFName().IsNone() ? FString() : Read.Key.GetFName().ToString()), Utf8(Case.Key)) << Utf8(Case.Line);
		EXPECT_EQ(Read.Modifiers, Case.Modifiers) << Utf8(Case.Line);
	}
}

TEST(FTalmerSettingsFileReaderTest, ReadingWhatWasWrittenGivesItBack)
{
	using S = ETalmerBindingSlot;
	// Names the reader could not give back as themselves (code may make any name) are left out.
	const TMap<FName, float> Values = {{Music, 0.1234567f}, {TEXT("Game.FieldOfView"), -0.f}, {TEXT("Display.Brightness"), 1e20f}, {TEXT("Odd=Id"), 1.f}, {TEXT("[Odd"), 1.f}};
	// Each line break becomes one space and the outer spaces are trimmed on reading, giving
	// "Ann=Queen of hearts". An id that begins with ";" would be taken for a comment, so the
	// writer leaves it out.
	const TMap<FName, FString> Strings = {{ProfileName, TEXT(" Ann=Queen\nof\r\nhearts ")}, {TEXT(";Odd"), TEXT("x")}};
	// The "|" in the second name would shift the fields after it, so that override is left out and
	// two of the three come back.
	const TArray<FTalmerKeyOverride> Overrides = {Override(Binding(TEXT("Turn"), ETalmerBindingSource::AxisMapping, 0.5f), S::Gamepad, EKeys::Gamepad_RightX), Override(Binding(TEXT("Odd|Name")), S::Primary, EKeys::K), Override(Binding(TEXT("Jump")), S::Secondary, FKey(), 0)};
	const TalmerSettingsFile::FContents Read = TalmerSettingsFile::ParseLines(TalmerSettingsFile::BuildLines(Values, Strings, Overrides));

	ASSERT_EQ(Read.Values.Num(), 3);
	// Six decimals are kept, so 0.1234567 returns as 0.123457. The file is slightly less exact
	// than the slot.
	EXPECT_FLOAT_EQ(Read.Values.FindChecked(Music), 0.123457f);
	EXPECT_EQ(Read.Values.FindChecked(TEXT("Game.FieldOfView")), 0.f);
	// The reader refuses exponents, so a large number has to be written out in full digits to come
	// back at all.
	EXPECT_EQ(Read.Values.FindChecked(TEXT("Display.Brightness")), 1e20f);
	ASSERT_EQ(Read.Strings.Num(), 1);
	EXPECT_EQ(Utf8(Read.Strings.FindChecked(ProfileName)), "Ann=Queen of hearts");
	ASSERT_EQ(Read.KeyOverrides.Num(), 2);
	EXPECT_EQ(Read.KeyOverrides[0].Binding.AxisScale, 1.f) << "the file keeps only the sign";
	EXPECT_EQ(Read.KeyOverrides[0].Key, EKeys::Gamepad_RightX);
	EXPECT_EQ(Read.KeyOverrides[1].Slot, S::Secondary);
	EXPECT_FALSE(Read.KeyOverrides[1].Key.IsValid());

	// A number that is not finite is written as such and then skipped, so it reads as its default.
	const TMap<FName, float> Broken = {{Music, INFINITY}, {TEXT("Audio.Master"), NAN}};
	// The writer does not filter these out. It is the reader's refusal of "inf" and "nan" that
	// keeps them away from the record.
	const TArray<FString> BrokenLines = TalmerSettingsFile::BuildLines(Broken, {}, {});
	EXPECT_TRUE(BrokenLines.Contains(TEXT("Audio.Music=inf")));
	EXPECT_TRUE(TalmerSettingsFile::ParseLines(BrokenLines).Values.IsEmpty());
}

TEST_F(FTalmerSettingsPersistenceTest, ASectionTheFileDoesNotHaveKeepsTheRecordsOwn)
{
	using S = ETalmerBindingSlot;
	// Run before each part below, because reading a file changes the record that the next part
	// starts from.
	auto Fill = [this]
	{
		Record()->Values = {{Music, 0.3f}, {TEXT("Audio.Master"), 0.7f}};
		Record()->Strings = {{ProfileName, TEXT("Ann")}};
		Record()->KeyOverrides = {Override(Binding(TEXT("Jump")), S::Primary, EKeys::J)};
	};

	// Values only: the slot's texts and keys stay; the values the file does not list are gone.
	Fill();
	WriteFile(TEXT("[Values]\r\nAudio.Music=0.5\r\n"));
	ASSERT_TRUE(Settings->ReadSettingsFile());
	EXPECT_EQ(Record()->Values.Num(), 1);
	EXPECT_FLOAT_EQ(Settings->GetValue(Music, 0.f), 0.5f);
	// The file has a values section that does not list this id, so the stored 0.7 is gone. The
	// result is the setting's own default of 1, which goes before the fallback of 0 passed here.
	EXPECT_FLOAT_EQ(Settings->GetValue(TEXT("Audio.Master"), 0.f), 1.f);
	EXPECT_EQ(Utf8(Settings->GetString(ProfileName, TEXT(""))), "Ann");
	EXPECT_EQ(Settings->GetKeyOverrides().Num(), 1);

	// Texts only: the values stay.
	Fill();
	WriteFile(TEXT("[Strings]\r\nProfile.Name=Bo\r\n"));
	ASSERT_TRUE(Settings->ReadSettingsFile());
	EXPECT_FLOAT_EQ(Settings->GetValue(Music, 0.f), 0.3f);
	EXPECT_EQ(Utf8(Settings->GetString(ProfileName, TEXT(""))), "Bo");
	EXPECT_EQ(Settings->GetKeyOverrides().Num(), 1);

	// An empty key section removes every override; empty value and text sections clear those too.
	Fill();
	WriteFile(TEXT("[Values]\r\n[Strings]\r\n[keys]\r\n"));
	ASSERT_TRUE(Settings->ReadSettingsFile());
	EXPECT_TRUE(Record()->Values.IsEmpty());
	EXPECT_TRUE(Record()->Strings.IsEmpty());
	EXPECT_TRUE(Settings->GetKeyOverrides().IsEmpty());

	// Nothing but comments: read, and nothing changes.
	Fill();
	WriteFile(TEXT("; cleared by hand\r\n"));
	// A file that exists and can be read counts as success even if it holds no section. False is
	// left for the case where there was nothing to read.
	EXPECT_TRUE(Settings->ReadSettingsFile());
	EXPECT_EQ(Record()->Values.Num(), 2);
	EXPECT_EQ(Record()->Strings.Num(), 1);
	EXPECT_EQ(Settings->GetKeyOverrides().Num(), 1);

	// No file: false, record untouched.
	ASSERT_TRUE(IFileManager::Get().Delete(*FilePath()));
	EXPECT_FALSE(Settings->ReadSettingsFile());
	EXPECT_EQ(Record()->Values.Num(), 2);
}

TEST_F(FTalmerSettingsPersistenceTest, TwoFileLinesForOneSlotLeaveOnlyTheFirst)
{
	using S = ETalmerBindingSlot;
	// Seven lines leave five overrides. The third repeats Jump's primary slot in another case and
	// the fifth repeats its secondary slot, so both are dropped. The two MoveForward lines stay
	// because the direction is part of the binding. This is the reverse of value lines, where the
	// last good one wins.
	WriteFile(TEXT("[Keys]\r\n"
				   "Jump|Action|1|Primary=F|0\r\n"
				   "Crouch|Action|1|Primary=C|0\r\n"
				   "jump|action|1|primary=G|1\r\n"
				   "Jump|Action|1|Secondary=|0\r\n"
				   "Jump|Action|1|Secondary=|0\r\n"
				   "MoveForward|Axis|-1|Primary=S|0\r\n"
				   "MoveForward|Axis|1|Primary=W|0\r\n"));
	ASSERT_TRUE(Settings->ReadSettingsFile());
	const TArray<FTalmerKeyOverride>& Read = Settings->GetKeyOverrides();
	ASSERT_EQ(Read.Num(), 5);
	EXPECT_EQ(Read[0].Key, EKeys::F);
	EXPECT_EQ(Read[1].Binding.Name, FName(TEXT("Crouch")));
	EXPECT_EQ(Read[2].Slot, S::Secondary);
	EXPECT_EQ(Read[3].Binding.AxisScale, -1.f);
	EXPECT_EQ(Read[4].Binding.AxisScale, 1.f);
	// Looking up the key must agree with the list: the modifiers and key of the dropped line for G
	// have no effect.
	EXPECT_EQ(Settings->GetBindingKey(Binding(TEXT("Jump")), S::Primary), EKeys::F);
}

TEST_F(FTalmerSettingsPersistenceTest, TheSlotKeepsEveryValueTextAndKeyAcrossARestart)
{
	using S = ETalmerBindingSlot;
	Settings->SetValue(Music, 0.35f);
	Settings->SetValue(TEXT("Game.FieldOfView"), 104.f);
	Settings->SetString(ProfileName, TEXT("Ann\nLee"));
	Settings->SetBinding(Binding(TEXT("Jump")), S::Primary, EKeys::J, 3);
	// The scale of -0.5 shows later which store was loaded, since the slot keeps the number and
	// the file only its sign. The line break in the text above serves the same purpose.
	Settings->SetBinding(Binding(TEXT("MoveForward"), ETalmerBindingSource::AxisMapping, -0.5f), S::Gamepad, EKeys::Gamepad_RightY, 0);
	Settings->SaveSettings();

	const std::string Slot = ReadBytes(SlotPath());
	ASSERT_GT(Slot.size(), 4u);
	// Unreal save games begin with this tag, so the slot really is in the engine's own format.
	EXPECT_EQ(Slot.substr(0, 4), "GVAS");

	// The slot alone (no file): exactly what was stored, the text's line break included.
	ASSERT_TRUE(IFileManager::Get().Delete(*FilePath()));
	Restart();
	EXPECT_EQ(Record()->Version, 1);
	// An exact comparison is right here, because the slot stores the float itself and not rounded
	// decimal text.
	EXPECT_EQ(Settings->GetValue(Music, 0.f), 0.35f);
	EXPECT_EQ(Settings->GetValue(TEXT("Game.FieldOfView"), 0.f), 104.f);
	EXPECT_EQ(Utf8(Settings->GetString(ProfileName, TEXT(""))), "Ann\nLee");
	ASSERT_EQ(Settings->GetKeyOverrides().Num(), 2);
	EXPECT_EQ(Settings->GetBindingKey(Binding(TEXT("Jump")), S::Primary), EKeys::J);
	EXPECT_EQ(Settings->GetBindingModifiers(Binding(TEXT("Jump")), S::Primary), 3);
	EXPECT_EQ(Settings->GetKeyOverrides()[1].Binding.AxisScale, -0.5f);

	// Saved again, with the file: the file is the one that save left, so the slot stands as stored.
	Settings->SaveSettings();
	// Slot and file are both present now. If the file were read although nobody changed it, the
	// line break would turn into a space and -0.5 into -1, so merely restarting would lose detail.
	Restart();
	EXPECT_EQ(Settings->GetValue(Music, 0.f), 0.35f);
	EXPECT_EQ(Utf8(Settings->GetString(ProfileName, TEXT(""))), "Ann\nLee");
	EXPECT_EQ(Settings->GetKeyOverrides()[1].Binding.AxisScale, -0.5f);

	// Once the file changes it is laid over the slot, with what the file can hold.
	std::string Edited = ReadBytes(FilePath());
	const std::string OldLine = "Audio.Music=0.35\r\n";
	const size_t At = Edited.find(OldLine);
	ASSERT_NE(At, std::string::npos);
	// One number is replaced and the rest of the file stays as the game wrote it, so the
	// differences checked below come from reading the file and not from the edit.
	Edited.replace(At, OldLine.size(), "Audio.Music=0.45\r\n");
	WriteFile(*FString(Edited.c_str()));
	Restart();
	EXPECT_EQ(Settings->GetValue(Music, 0.f), 0.45f);
	// The changed file replaces the slot's texts and keys too, so they now have the form the file
	// can hold. The binding has to be looked up with direction -1.
	EXPECT_EQ(Utf8(Settings->GetString(ProfileName, TEXT(""))), "Ann Lee");
	EXPECT_EQ(Settings->GetBindingKey(Binding(TEXT("MoveForward"), ETalmerBindingSource::AxisMapping, -1.f), S::Gamepad), EKeys::Gamepad_RightY);
}

TEST_F(FTalmerSettingsPersistenceTest, ASlotThatIsShortDamagedOrAnotherGamesGivesANewRecord)
{
	// A well-formed save of another class. It loads without trouble, so it has to be refused for
	// its type and not for damage.
	UTalmerForeignSave* Foreign = NewObject<UTalmerForeignSave>();
	Foreign->Score = 12;
	TArray<uint8> ForeignBytes;
	ASSERT_TRUE(UGameplayStatics::SaveGameToMemory(Foreign, ForeignBytes));
	TArray<uint8> Garbage = ForeignBytes;
	Garbage[0] = 'X';
	// Besides the foreign save there are three damaged ones: three bytes, which is less than the
	// tag, a wrong first byte, and a correct tag with a header that breaks off.
	const TArray<TArray<uint8>> Slots = {ForeignBytes, {'G', 'V', 'A'}, Garbage, {'G', 'V', 'A', 'S', 1, 2, 3}};
	for (const TArray<uint8>& Bytes : Slots)
	{
		// Gives the current record a value, so finding Values empty after loading proves that it
		// was replaced and not simply kept.
		Settings->SetValue(Music, 0.1f);
		ASSERT_TRUE(UGameplayStatics::SaveDataToSlot(Bytes, Settings->GetSlotName(), 0));
		Settings->LoadSettings();
		ASSERT_NE(Record(), nullptr);
		EXPECT_TRUE(Record()->Values.IsEmpty());
		EXPECT_EQ(Record()->Version, 1);
		// The new record must belong to the subsystem, like one made at the first start.
		EXPECT_EQ(Record()->GetOuter(), Settings);
	}
}

TEST_F(FTalmerSettingsPersistenceTest, AnInterruptedSaveLeavesTheLastSaveOrTheOneInFlightWhateverTheTimes)
{
	struct FCase
	{
		const char* What;
		// Runs with the record holding 0.9 over a disk that a finished save of 0.3 left.
		TFunction<void()> Interrupt;
		float Expected;
	};
	// The file is written before the slot. If a save stops between the two, the file differs from
	// the one the slot's record names, so it is read and 0.9 survives. If the file write fails but
	// the slot is stored, the old file with 0.3 must not undo the slot's 0.9.
	const FCase Cases[] = {
		{"cut before the file", [] {}, 0.3f},
		{"cut after the file, before the slot", [this]
		 { ASSERT_TRUE(Settings->WriteSettingsFile()); },
		 0.9f},
		{"the file write failed, the slot was written", [this]
		 {
			 // One failure hits the first write of the save, which is the file. The check after it
			 // makes sure that the old file is still there and has not been cut short.
			 FFileHelper::InjectWriteFailures(1);
			 Settings->SaveSettings();
			 EXPECT_NE(ReadBytes(FilePath()).find("Audio.Music=0.3\r\n"), std::string::npos);
		 },
		 0.9f},
		{"finished", [this]
		 { Settings->SaveSettings(); },
		 0.9f},
		{"finished, then the player edited the file", [this]
		 {
			 Settings->SaveSettings();
			 WriteFile(TEXT("[Values]\r\nAudio.Music=0.6\r\n"));
		 },
		 0.6f},
	};
	// Slot and file minutes: a coarse clock, a file that looks older, one that looks newer.
	const std::pair<int32, int32> Times[] = {{10, 10}, {10, 9}, {10, 11}};
	for (const FCase& Case : Cases)
	{
		for (const auto& [SlotMinute, FileMinute] : Times)
		{
			// Starts each round from a finished save, because the round before left its own
			// mixture of slot and file behind.
			Settings->SetValue(Music, 0.3f);
			Settings->SaveSettings();
			Settings->SetValue(Music, 0.9f);
			Case.Interrupt();
			// Set after the interruption, as its writes would replace the stamps, and before the
			// restart, which is when the stores are compared.
			SetTimes(SlotMinute, FileMinute);
			Restart();
			EXPECT_FLOAT_EQ(Settings->GetValue(Music, 0.f), Case.Expected) << Case.What << ", slot at " << SlotMinute << ", file at " << FileMinute;
		}
	}
}

TEST_F(FTalmerSettingsPersistenceTest, ARecordThatNamesNoFileLaysTheFileOverTheSlotOnlyWhenItIsNotOlder)
{
	Settings->SetValue(Music, 0.3f);
	Settings->SaveSettings();

	// A record saved before the file's digest was kept (its bytes have no such property at all),
	// newer than the file: the slot has the new value, the file still the old one, whole.
	Settings->SetValue(Music, 0.9f);
	TArray<uint8> Bytes;
	ASSERT_TRUE(UGameplayStatics::SaveGameToMemory(Record(), Bytes));
	// A std::string can hold zero bytes and offers find and erase, which makes it handy for
	// cutting one property out of the saved bytes.
	std::string Old(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num());
	// The digest is the last property: its tag runs from its name's length to the closing "None".
	const std::string DigestName("SettingsFileDigest", sizeof("SettingsFileDigest"));
	// Nine bytes: a four-byte length of 5, lowest byte first, then "None" and its terminating
	// zero. This entry ends a list of properties.
	const std::string EndOfTags("\x05\0\0\0None", 9);
	const size_t TagStart = Old.find(DigestName);
	ASSERT_NE(TagStart, std::string::npos);
	// The search begins at the digest, so an end marker from an earlier nested list is not
	// mistaken for the closing one.
	const size_t TagEnd = Old.find(EndOfTags, TagStart);
	ASSERT_NE(TagEnd, std::string::npos);
	// Four bytes back from the name is its length, where the property begins. The cut stops in
	// front of "None", which has to stay or the loader would not find the end of the list.
	Old.erase(TagStart - 4, TagEnd - (TagStart - 4));
	ASSERT_EQ(Old.find("SettingsFileDigest"), std::string::npos);
	Bytes = TArray<uint8>(reinterpret_cast<const uint8*>(Old.data()), (int32)Old.size());
	// Stored directly instead of through SaveSettings, which would write a record with a digest
	// again.
	ASSERT_TRUE(UGameplayStatics::SaveDataToSlot(Bytes, Settings->GetSlotName(), 0));
	const UTalmerUserSettingsSave* Loaded = Cast<UTalmerUserSettingsSave>(UGameplayStatics::LoadGameFromMemory(Bytes));
	ASSERT_NE(Loaded, nullptr) << "a record without the digest still loads";
	EXPECT_TRUE(Loaded->SettingsFileDigest.IsEmpty());
	// The failed write leaves the file at 0.3 while the slot holds 0.9, the same state as after a
	// save that could not write its file.
	FFileHelper::InjectWriteFailures(1);
	EXPECT_FALSE(Settings->WriteSettingsFile());
	EXPECT_NE(ReadBytes(FilePath()).find("Audio.Music=0.3\r\n"), std::string::npos);
	// With no digest to go by, the times decide. The file is a minute older than the slot, so it
	// is not read.
	SetTimes(10, 9);
	EXPECT_FALSE(Settings->ShouldOverlaySettingsFile());
	Restart();
	EXPECT_FLOAT_EQ(Settings->GetValue(Music, 0.f), 0.9f) << "a stale file must not undo the last save";

	// The player edits the file while the game is closed: it is newer and wins.
	WriteFile(TEXT("[Values]\r\nAudio.Music=0.6\r\n"));
	SetTimes(10, 11);
	Restart();
	EXPECT_FLOAT_EQ(Settings->GetValue(Music, 0.f), 0.6f);

	// Both written in the same tick of a coarse clock count as one save.
	WriteFile(TEXT("[Values]\r\nAudio.Music=0.4\r\n"));
	// With equal times the file is used, because only an older file is held back.
	SetTimes(10, 10);
	EXPECT_TRUE(Settings->ShouldOverlaySettingsFile());
	Settings->LoadSettings();
	EXPECT_FLOAT_EQ(Settings->GetValue(Music, 0.f), 0.4f);

	// No slot at all: the file is all there is.
	ASSERT_TRUE(UGameplayStatics::DeleteGameInSlot(Settings->GetSlotName(), 0));
	WriteFile(TEXT("[Values]\r\nAudio.Music=0.2\r\n"));
	// With no slot there is no time or digest to compare with, so the file is read into a new
	// record.
	Restart();
	EXPECT_FLOAT_EQ(Settings->GetValue(Music, 0.f), 0.2f);
}

TEST_F(FTalmerSettingsPersistenceTest, WithoutTheSettingsFileOnlyTheSlotIsWrittenAndRead)
{
	// A file with a different value is on disk before the option is turned off, so any use of it
	// would show as 0.6.
	WriteFile(TEXT("[Values]\r\nAudio.Music=0.6\r\n"));
	const std::string Stale = ReadBytes(FilePath());
	GetMutableDefault<UTalmerProjectSettings>()->bWriteSettingsFile = false;

	Settings->SetValue(Music, 0.25f);
	Settings->SaveSettings();
	// Saving must leave an existing file exactly as it is, neither updating nor removing it.
	EXPECT_EQ(ReadBytes(FilePath()), Stale);
	EXPECT_FALSE(Settings->WriteSettingsFile());
	EXPECT_FALSE(Settings->ReadSettingsFile());
	EXPECT_FALSE(Settings->ShouldOverlaySettingsFile());

	// Ten minutes newer than the slot, which would normally speak for the file, but the option
	// goes first.
	SetTimes(10, 20);
	Restart();
	EXPECT_FLOAT_EQ(Settings->GetValue(Music, 0.f), 0.25f);
}

// A caller that tells the player "saved" must be able to tell when nothing reached the disk.
TEST_F(FTalmerSettingsPersistenceTest, SavingSaysWhetherTheSettingsWereStored)
{
	struct FCase
	{
		const char* What;
		bool bWriteFile;
		// Writes that fail, in the order file, slot.
		int32 Failures;
		bool bExpected;
		// What a start after the save reads.
		float ExpectedAfterRestart;
	};
	// Failures are used up in the order of the writes. With the file on, 1 hits the file alone and
	// 2 hits both. With it off the slot is the first write, so 1 hits the slot. The second case
	// reports false although 0.9 survives, since the result is true only if everything that should
	// be written was.
	const FCase Cases[] = {
		{"slot and file stored", true, 0, true, 0.9f},
		{"the file could not be written", true, 1, false, 0.9f},
		{"neither could be written", true, 2, false, 0.3f},
		{"only the slot is written, and it was stored", false, 0, true, 0.9f},
		{"only the slot is written, and it failed", false, 1, false, 0.3f},
	};
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		Project->bWriteSettingsFile = Case.bWriteFile;
		Settings->SetValue(Music, 0.3f);
		// A complete save of 0.3 gives the failing save something to fall back to, so 0.3 after
		// the restart means that nothing new was stored.
		ASSERT_TRUE(Settings->SaveSettings());
		Settings->SetValue(Music, 0.9f);
		FFileHelper::InjectWriteFailures(Case.Failures);
		EXPECT_EQ(Settings->SaveSettings(), Case.bExpected);
		// Takes back any failure that is still waiting, so that it cannot hit a write in the
		// restart or the next case.
		FFileHelper::InjectWriteFailures(0);
		Restart();
		EXPECT_FLOAT_EQ(Settings->GetValue(Music, 0.f), Case.ExpectedAfterRestart);
	}
}

TEST_F(FTalmerSettingsPersistenceTest, AConfiguredFileNameNeverLeavesTheSavedFolder)
{
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	const FString Folder = FPaths::ProjectSavedDir();
	struct FCase
	{
		const TCHAR* Name;
		const TCHAR* Expected;
	};
	// A name is used only if it is a plain file name. Separators of either kind, a colon, a
	// control character, and "." or ".." alone lead to the default. "..settings" is accepted,
	// because two dots at the start of a longer name do not move up a folder.
	const FCase Cases[] = {
		{TEXT("Custom.ini"), TEXT("Custom.ini")},
		{TEXT("..settings"), TEXT("..settings")},
		{TEXT(""), TEXT("TalmerSettings.ini")},
		{TEXT("../Escaped.ini"), TEXT("TalmerSettings.ini")},
		{TEXT(".."), TEXT("TalmerSettings.ini")},
		{TEXT("."), TEXT("TalmerSettings.ini")},
		{TEXT("Config/Evil.ini"), TEXT("TalmerSettings.ini")},
		{TEXT("..\\Evil.ini"), TEXT("TalmerSettings.ini")},
		{TEXT("/etc/Evil.ini"), TEXT("TalmerSettings.ini")},
		{TEXT("C:Evil.ini"), TEXT("TalmerSettings.ini")},
		{TEXT("Evil\n.ini"), TEXT("TalmerSettings.ini")},
	};
	for (const FCase& Case : Cases)
	{
		// The name is read again on each call, so changing it takes effect without a restart.
		Project->SettingsFileName = Case.Name;
		EXPECT_EQ(Utf8(Settings->GetSettingsFilePath()), Utf8(FPaths::Combine(Folder, Case.Expected))) << Utf8(Case.Name);
	}

	Project->SettingsFileName = TEXT("../Escaped.ini");
	// Goes beyond the returned path and performs a write, then looks at both places on disk.
	ASSERT_TRUE(Settings->WriteSettingsFile());
	EXPECT_TRUE(IFileManager::Get().FileExists(*(Folder + TEXT("TalmerSettings.ini"))));
	EXPECT_FALSE(IFileManager::Get().FileExists(*FPaths::Combine(Folder, TEXT(".."), TEXT("Escaped.ini"))));
}

TEST_F(FTalmerSettingsPersistenceTest, AConfiguredSlotNameThatIsNoPlainFileNameFallsBackWithOneWarning)
{
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	struct FCase
	{
		const TCHAR* Name;
		const TCHAR* Expected;
	};
	// Stricter than the file name cases above: quotes, an asterisk, and a dot or space at the end
	// are refused as well. Spaces and dots inside a name are fine, as in "My Settings.v2".
	const FCase Cases[] = {
		{TEXT("Custom"), TEXT("Custom")},
		{TEXT("My Settings.v2"), TEXT("My Settings.v2")},
		{TEXT(""), TEXT("TalmerSettings")},
		{TEXT("../Escaped"), TEXT("TalmerSettings")},
		{TEXT(".."), TEXT("TalmerSettings")},
		{TEXT("Sub/Slot"), TEXT("TalmerSettings")},
		{TEXT("Sub\\Slot"), TEXT("TalmerSettings")},
		{TEXT("C:Slot"), TEXT("TalmerSettings")},
		{TEXT("Slot\n"), TEXT("TalmerSettings")},
		{TEXT("Slot*"), TEXT("TalmerSettings")},
		{TEXT("\"Slot\""), TEXT("TalmerSettings")},
		{TEXT("Slot."), TEXT("TalmerSettings")},
		{TEXT("Slot "), TEXT("TalmerSettings")},
	};
	// Clears whatever was logged while the game started, so the first case begins at zero.
	TakeTalmerWarnings();
	for (const FCase& Case : Cases)
	{
		Project->SettingsSlotName = Case.Name;
		EXPECT_EQ(Utf8(Settings->GetSlotName()), Utf8(Case.Expected)) << Utf8(Case.Name);
		const std::vector<std::string> Warnings = TakeTalmerWarnings();
		// An empty name means the default was wanted, so it falls back silently. A warning is due
		// only when a name was given and not used.
		const bool bFellBack = Case.Name[0] != 0 && FString(Case.Name) != Case.Expected;
		ASSERT_EQ(Warnings.size(), bFellBack ? 1u : 0u) << Utf8(Case.Name);
		if (bFellBack)
		{
			EXPECT_NE(Warnings[0].find("SettingsSlotName"), std::string::npos) << Warnings[0];
		}
		// Asked again on every save: the same name is not reported again.
		Settings->GetSlotName();
		EXPECT_TRUE(TakeTalmerWarnings().empty()) << Utf8(Case.Name);
	}

	// The record goes to the default slot, and comes back from it.
	Project->SettingsSlotName = TEXT("../Escaped");
	Settings->SetValue(Music, 0.35f);
	Settings->SaveSettings();
	EXPECT_TRUE(UGameplayStatics::DoesSaveGameExist(TEXT("TalmerSettings"), 0));
	// With the file gone, the value after the restart can only have come from the default slot.
	ASSERT_TRUE(IFileManager::Get().Delete(*FilePath()));
	Restart();
	EXPECT_EQ(Settings->GetValue(Music, 0.f), 0.35f);

	// The file name is checked the same way, and says so.
	TakeTalmerWarnings();
	Project->SettingsFileName = TEXT("../Escaped.ini");
	Settings->GetSettingsFilePath();
	const std::vector<std::string> Warnings = TakeTalmerWarnings();
	ASSERT_EQ(Warnings.size(), 1u);
	EXPECT_NE(Warnings[0].find("SettingsFileName"), std::string::npos) << Warnings[0];
}

TEST_F(FTalmerSettingsPersistenceTest, EachSkippedFileLineIsOneWarningNamingItsLine)
{
	WriteFile(TEXT("; a comment\r\n"               // 1
				   "Audio.Music=0.5\r\n"           // 2 before any section
				   "\r\n"                          // 3
				   "[Values]\r\n"                  // 4
				   "Audio.Music=0.5\r\n"           // 5
				   "Audio.Master=loud\r\n"         // 6 no number
				   "Audio.Effects\r\n"             // 7 no "="
				   "=0.5\r\n"                      // 8 no id
				   "[Strings]\r\n"                 // 9
				   "Profile.Name=Ann\r\n"          // 10
				   "# another comment\r\n"         // 11
				   "[Keys]\r\n"                    // 12
				   "Jump|Action=F|0\r\n"           // 13 too few fields
				   "Jump|Action|1|Primary=F|0\r\n" // 14
				   "[Other]\r\n"                   // 15
				   "Anything=1\r\n"));             // 16 in a section nobody reads
	// Writing the file through the helper reads nothing, so the warnings counted from here belong
	// to the single read below.
	TakeTalmerWarnings();
	ASSERT_TRUE(Settings->ReadSettingsFile());
	const std::vector<std::string> Warnings = TakeTalmerWarnings();
	const std::string Path = Utf8(FilePath());
	const int Expected[] = {2, 6, 7, 8, 13, 16};
	ASSERT_EQ(Warnings.size(), std::size(Expected));
	for (size_t Index = 0; Index < Warnings.size(); ++Index)
	{
		// The warnings are expected in file order, each with the full path and its own line
		// number, so a player can find the place.
		EXPECT_NE(Warnings[Index].find(Path + ", line " + std::to_string(Expected[Index]) + " skipped"), std::string::npos) << Warnings[Index];
	}
	// The good lines around them still count.
	EXPECT_FLOAT_EQ(Settings->GetValue(Music, 0.f), 0.5f);
	EXPECT_EQ(Utf8(Settings->GetString(ProfileName, TEXT(""))), "Ann");
	EXPECT_EQ(Settings->GetKeyOverrides().Num(), 1);

	// A file as the game writes it reads without a word.
	Settings->SaveSettings();
	// The comments the game itself writes at the top and above the keys must not be taken for bad
	// lines.
	ASSERT_TRUE(Settings->ReadSettingsFile());
	EXPECT_TRUE(TakeTalmerWarnings().empty());
}

TEST_F(FTalmerSettingsPersistenceTest, AHugeSettingsFileIsLeftUnreadWithALineNamingIt)
{
	// The fallback of -1 would reveal a setting without a default. What is kept here is the value
	// to expect when neither store supplies one.
	const float DefaultMusic = Settings->GetValue(Music, -1.f);
	// A file that would change the music were it read, padded out to 50 MB (sparse on disk).
	WriteFile(TEXT("[Values]\r\nAudio.Music=0.123\r\n"));
	// The first bytes stay a valid section with a value, so the file can be refused only for its
	// size and not for what it says at the start.
	std::filesystem::resize_file(std::filesystem::path(Utf8(FilePath())), 50ull * 1024 * 1024);
	// Without the slot, a value other than the default could only come from the file.
	UGameplayStatics::DeleteGameInSlot(Settings->GetSlotName(), 0);
	TakeTalmerWarnings();

	Restart();
	EXPECT_FLOAT_EQ(Settings->GetValue(Music, -1.f), DefaultMusic);
	const std::vector<std::string> Warnings = TakeTalmerWarnings();
	// Exactly one warning is expected. Had the file been parsed, its padding could have produced
	// further ones for skipped lines.
	ASSERT_EQ(Warnings.size(), 1u);
	EXPECT_NE(Warnings[0].find(Utf8(FilePath())), std::string::npos) << Warnings[0];
	EXPECT_NE(Warnings[0].find("not read"), std::string::npos) << Warnings[0];
	EXPECT_FALSE(Settings->ReadSettingsFile());

	// The next save puts a file the game can read back in its place.
	Settings->SetValue(Music, 0.5f);
	Settings->SaveSettings();
	// The save must replace the whole file and not write over its beginning, so the size has to
	// drop from 50 MB to below 65536 bytes.
	EXPECT_LT(IFileManager::Get().FileSize(*FilePath()), 64 * 1024);
	Restart();
	EXPECT_FLOAT_EQ(Settings->GetValue(Music, -1.f), 0.5f);
}
