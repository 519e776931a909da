/*
 * Checks that objects survive a trip through the save-game serializer, and that damaged or foreign
 * bytes yield no object. Records come from two sources: real objects passed to SaveToMemory, and
 * FRecordBuilder, which writes the header and tags by hand for input the serializer would not
 * produce. Both are loaded through LoadFromMemory with a required base class. A tag whose name or
 * type does not fit the class is skipped and the default stays, while a broken size, count or end
 * marker fails the whole load. Later tests use a self-nesting struct to exercise garbage
 * collection, duplication and the nesting limit.
 */
#include "SaveGameTestTypes.h"

#include "Internationalization/StringTableRegistry.h"
#include "Internationalization/TextInspector.h"
#include "Misc/FileHelper.h"
#include "Serialization/MemoryWriter.h"
#include "Serialization/SaveGameArchive.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>

namespace
{
	const TCHAR* const RecordPath = TEXT("/Script/SaveGameTests.SaveTestRecord");
	const TCHAR* const SmallPath = TEXT("/Script/SaveGameTests.SaveTestSmall");

	// Gives null both when the loader refuses the bytes and when the record holds some other
	// class, since Cast fails on either.
	USaveTestRecord* Load(const TArray<uint8>& Bytes)
	{
		return Cast<USaveTestRecord>(FSaveGameSerializer::LoadFromMemory(Bytes, USaveTestRecordBase::StaticClass()));
	}

	USaveTestSmall* LoadSmall(const TArray<uint8>& Bytes)
	{
		return Cast<USaveTestSmall>(FSaveGameSerializer::LoadFromMemory(Bytes, USaveTestRecordBase::StaticClass()));
	}

	// A failed save is reported but does not stop the test, so the caller still gets whatever
	// bytes there are.
	TArray<uint8> Save(const UObject* Object)
	{
		TArray<uint8> Bytes;
		EXPECT_TRUE(FSaveGameSerializer::SaveToMemory(Object, Bytes));
		return Bytes;
	}

	// Compares case too, so text that comes back with changed capitals counts as a difference.
	bool SameText(const FString& A, const TCHAR* B)
	{
		return A.Equals(FString(B), ESearchCase::CaseSensitive);
	}

	// Writes records by hand, tag by tag, for data the serializer itself would never produce:
	// tags of other types, tags the class does not have, sizes that lie.
	class FRecordBuilder
	{
	public:
		// Writes the header in the order the loader reads it: four raw magic bytes with no count,
		// the versions, the branch, an empty custom version list and the class path. The defaults
		// give a header that loads, so a test can spoil one part at a time.
		explicit FRecordBuilder(const TCHAR* ClassPath, const char* Magic = "GVAS", int32 FileVersion = FSaveGameSerializer::FileVersion)
			: Writer(Bytes)
		{
			Writer.Serialize(const_cast<char*>(Magic), 4);
			int32 UE4 = FSaveGameSerializer::PackageVersionUE4;
			int32 UE5 = FSaveGameSerializer::PackageVersionUE5;
			uint16 Major = 5, Minor = 3, Patch = 0;
			uint32 Changelist = 0;
			FString Branch(TEXT("Test"));
			int32 CustomFormat = FSaveGameSerializer::CustomVersionFormat;
			int32 CustomCount = 0;
			FString Path(ClassPath);
			Writer << FileVersion << UE4 << UE5 << Major << Minor << Patch << Changelist << Branch << CustomFormat << CustomCount << Path;
		}

		// Type: the kind name followed by what it needs ("ArrayProperty", "IntProperty").
		static constexpr int64 TrueSize = std::numeric_limits<int64>::min();

		// DeclaredSize is written as the tag's size in place of the true size of Value.
		FRecordBuilder& Tag(const TCHAR* Name, std::initializer_list<const TCHAR*> Type, const TArray<uint8>& Value, int64 DeclaredSize = TrueSize)
		{
			// A tag is laid out as name, type strings, int64 size, array index, value. The size
			// comes before the value, which lets a reader step over a tag it cannot use.
			FString NameString(Name);
			Writer << NameString;
			for (const TCHAR* Part : Type)
			{
				FString PartString(Part);
				Writer << PartString;
			}
			// TrueSize is the lowest int64, so small negative sizes such as -2 can still be passed
			// on as deliberate lies. Only the written number changes; the value bytes go out in
			// full either way.
			int64 Size = DeclaredSize == TrueSize ? Value.Num() : DeclaredSize;
			int32 ArrayIndex = 0;
			Writer << Size << ArrayIndex;
			Writer.Serialize(const_cast<uint8*>(Value.GetData()), Value.Num());
			return *this;
		}

		// A bool has no value part: its byte sits in the tag itself, after the array index, and
		// the size is 0. Value is a uint8 so that a test can store something other than 0 or 1.
		FRecordBuilder& BoolTag(const TCHAR* Name, uint8 Value)
		{
			FString NameString(Name);
			FString Kind(TEXT("BoolProperty"));
			int64 Size = 0;
			int32 ArrayIndex = 0;
			Writer << NameString << Kind << Size << ArrayIndex << Value;
			return *this;
		}

		// Ends the tag list with the name "None", which takes nine bytes: a count of 5, four
		// letters and the terminator. The bytes are returned as a copy, so they outlive a builder
		// that was only a temporary in a chained call.
		TArray<uint8> Finish()
		{
			FString None(TEXT("None"));
			Writer << None;
			return Bytes;
		}

	private:
		// Must stay declared before Writer, which is constructed on it; members are initialised in
		// the order of their declaration.
		TArray<uint8> Bytes;
		FMemoryWriter Writer;
	};

	// The encoded bytes of the given values, in order.
	template <typename... ValueTypes>
	TArray<uint8> Encode(ValueTypes... Values)
	{
		// The fold expression below groups to the left, so the first argument is written first.
		// Argument types set the width: int32(1) gives four bytes, which is why callers spell the
		// casts out.
		TArray<uint8> Out;
		FMemoryWriter Writer(Out);
		(Writer << ... << Values);
		return Out;
	}

	class SaveGameTest : public testing::Test
	{
	protected:
		void SetUp() override
		{
			// Refused records are logged; the loops below would print thousands of lines.
			FLogSink::SetEchoToConsole(false);
		}
		// The echo setting is static and would otherwise stay off for tests outside this fixture.
		void TearDown() override { FLogSink::SetEchoToConsole(true); }
	};

	// A record with every property away from its default.
	USaveTestRecord* MakeFullRecord(UObject* Companion)
	{
		// SessionCounter is left alone because it is transient and has a test of its own.
		USaveTestRecord* Record = NewObject<USaveTestRecord>();
		Record->bSubtitles = false;
		Record->bInvertY = true;
		// The small integers sit at the ends of their ranges, and PlayTime and Seed need more than
		// 32 bits, so a value stored too narrow or with the wrong sign shows up.
		Record->Tiny = -128;
		Record->Brightness = 255;
		Record->Short = -32768;
		Record->Port = 65535;
		Record->Count = -123456;
		Record->Flags = 0xFFFFFFFFu;
		Record->PlayTime = -9000000000ll;
		Record->Seed = 0xFEDCBA9876543210ull;
		Record->Volume = 0.125f;
		// A third has no exact binary form, so the exact comparison after loading fails if the
		// value ever passes through a float or rounded text.
		Record->Gamma = -1.0 / 3.0;
		// Mixes Latin, CJK and a character outside the 16-bit range, which takes a surrogate pair
		// in UTF-16.
		Record->PlayerName = TEXT("J\u00fcrgen \u65e5\u672c \U0001F600");
		Record->Region = TEXT("Asia_Pacific");
		// The three texts have different sources: a namespace and key, a culture-invariant string,
		// and a string table entry. The last refers to its table by name, so a test that checks
		// the shown string has to register the table.
		Record->Motto = NSLOCTEXT("SaveTest", "Motto", "Onwards");
		Record->Greeting = FText::AsCultureInvariant(FString(TEXT("Gr\u00fc\u00dfe")));
		Record->Plain = FText::FromStringTable(FName(TEXT("SaveTestTable")), TEXT("Title"));
		Record->Difficulty = ESaveTestDifficulty::Nightmare;
		Record->Channel = ESaveTestChannel::Effects;
		Record->Loadout.Slot = TEXT("Primary");
		Record->Loadout.bLocked = true;
		Record->Loadout.Primary = {TEXT("Damage"), 12.5f, 42};
		Record->Loadout.Extras = {{TEXT("Range"), 3.0f, 1}, {TEXT("R\u00e9cul"), -1.0f, 2}};
		Record->Loadout.Tier = ESaveTestDifficulty::Easy;
		Record->Scores = {3, 1, 4, 1, 5};
		Record->RecentNames = {FString(TEXT("a")), FString(), FString(TEXT("\u00e7a"))};
		// Element 0 keeps its defaults, so an untouched struct is stored right before a filled
		// one.
		Record->Loadouts.SetNum(2);
		Record->Loadouts[1].Slot = TEXT("Secondary");
		Record->Loadouts[1].Extras = {{TEXT("Ammo"), 30.0f, 3}};
		Record->Unlocked = {ESaveTestDifficulty::Easy, ESaveTestDifficulty::Hard};
		Record->KeyBindings.Add(TEXT("Jump"), 32);
		Record->KeyBindings.Add(TEXT("Spr\u00efnt"), -1);
		Record->StatsByName.Add(FName(TEXT("Speed")), {TEXT("km/h"), 88.0f, 7});
		Record->Toggles.Add(TEXT("Hints"), true);
		Record->Toggles.Add(TEXT("Blood"), false);
		Record->SeenTips.Add(FName(TEXT("TipA")));
		Record->SeenTips.Add(FName(TEXT("TipB")));
		Record->LastMap = TSoftObjectPtr<UObject>(FSoftObjectPath(TEXT("/Game/Maps/Arena.Arena")));
		Record->PreferredHud = TSoftClassPtr<UObject>(FSoftObjectPath(TEXT("/Game/UI/WBP_Hud.WBP_Hud_C")));
		Record->Companion = Companion;
		Record->RecordClass = USaveTestSmall::StaticClass();
		Record->Marked = 5;
		return Record;
	}

	// The accented name takes the wide string form, and the struct, array and map each hold
	// something, so cutting or flipping bytes reaches all of these encodings in a short record.
	USaveTestSmall* MakeSmall()
	{
		USaveTestSmall* Small = NewObject<USaveTestSmall>();
		Small->Level = 4;
		Small->bHard = true;
		Small->Name = TEXT("Zo\u00eb");
		Small->Best.Label = TEXT("Lap");
		Small->Best.Value = 61.5f;
		Small->Times = {60, 59};
		Small->Keys.Add(TEXT("Jump"), 32);
		Small->Difficulty = ESaveTestDifficulty::Hard;
		return Small;
	}
}

TEST_F(SaveGameTest, RoundTripKeepsEveryKind)
{
	// The table has to exist before the loaded text is asked for its string, or "The Title" could
	// not be found.
	FStringTableRegistry::Get().Internal_NewLocTable(FName(TEXT("SaveTestTable")), TEXT("SaveTestNs"));
	FStringTableRegistry::Get().Internal_SetLocTableEntry(FName(TEXT("SaveTestTable")), TEXT("Title"), TEXT("The Title"));
	// Lives outside the record and stays alive during the load, so the saved reference can resolve
	// to this same object.
	USaveTestNotARecord* Companion = NewObject<USaveTestNotARecord>();

	USaveTestRecord* Record = MakeFullRecord(Companion);

	const TArray<uint8> Bytes = Save(Record);
	USaveTestRecord* Loaded = Load(Bytes);
	ASSERT_NE(Loaded, nullptr);
	// Rules out getting the original back, which would make the comparisons below pass without
	// proving anything.
	EXPECT_NE(Loaded, Record);
	EXPECT_FALSE(Loaded->bSubtitles);
	EXPECT_TRUE(Loaded->bInvertY);
	EXPECT_EQ(Loaded->Tiny, -128);
	EXPECT_EQ(Loaded->Brightness, 255);
	EXPECT_EQ(Loaded->Short, -32768);
	EXPECT_EQ(Loaded->Port, 65535);
	EXPECT_EQ(Loaded->Count, -123456);
	EXPECT_EQ(Loaded->Flags, 0xFFFFFFFFu);
	EXPECT_EQ(Loaded->PlayTime, -9000000000ll);
	EXPECT_EQ(Loaded->Seed, 0xFEDCBA9876543210ull);
	EXPECT_EQ(Loaded->Volume, 0.125f);
	EXPECT_EQ(Loaded->Gamma, -1.0 / 3.0);
	EXPECT_TRUE(Loaded->PlayerName.Equals(Record->PlayerName, ESearchCase::CaseSensitive));
	EXPECT_TRUE(SameText(Loaded->Region.ToString(), TEXT("Asia_Pacific")));
	EXPECT_EQ(Loaded->Difficulty, ESaveTestDifficulty::Nightmare);
	EXPECT_EQ(Loaded->Channel, ESaveTestChannel::Effects);
	EXPECT_EQ(Loaded->Marked, 5);

	// Texts come back with their source, not just the string they showed.
	EXPECT_EQ(FTextInspector::GetSourceKind(Loaded->Motto), ETextSourceKind::Localized);
	EXPECT_TRUE(SameText(FTextInspector::GetNamespace(Loaded->Motto).Get(FString()), TEXT("SaveTest")));
	EXPECT_TRUE(SameText(FTextInspector::GetKey(Loaded->Motto).Get(FString()), TEXT("Motto")));
	EXPECT_TRUE(SameText(FTextInspector::GetSourceString(Loaded->Motto), TEXT("Onwards")));
	EXPECT_TRUE(Loaded->Greeting.IsCultureInvariant());
	EXPECT_TRUE(SameText(Loaded->Greeting.ToString(), TEXT("Gr\u00fc\u00dfe")));
	FName TableId;
	FString TableKey;
	ASSERT_TRUE(FTextInspector::GetTableIdAndKey(Loaded->Plain, TableId, TableKey));
	EXPECT_EQ(TableId, FName(TEXT("SaveTestTable")));
	EXPECT_TRUE(SameText(TableKey, TEXT("Title")));
	EXPECT_TRUE(SameText(Loaded->Plain.ToString(), TEXT("The Title")));

	EXPECT_EQ(Loaded->Loadout.Slot, FName(TEXT("Primary")));
	EXPECT_TRUE(Loaded->Loadout.bLocked);
	EXPECT_TRUE(SameText(Loaded->Loadout.Primary.Label, TEXT("Damage")));
	EXPECT_EQ(Loaded->Loadout.Primary.Value, 12.5f);
	EXPECT_EQ(Loaded->Loadout.Primary.Serial, 42);
	// Sizes are asserted before elements are indexed, so a short array ends the test instead of
	// reading out of range. The null checks on Find results below serve the same end.
	ASSERT_EQ(Loaded->Loadout.Extras.Num(), 2);
	EXPECT_TRUE(SameText(Loaded->Loadout.Extras[1].Label, TEXT("R\u00e9cul")));
	EXPECT_EQ(Loaded->Loadout.Extras[1].Value, -1.0f);
	EXPECT_EQ(Loaded->Loadout.Tier, ESaveTestDifficulty::Easy);

	EXPECT_EQ(Loaded->Scores, Record->Scores);
	ASSERT_EQ(Loaded->RecentNames.Num(), 3);
	EXPECT_TRUE(Loaded->RecentNames[1].IsEmpty());
	EXPECT_TRUE(SameText(Loaded->RecentNames[2], TEXT("\u00e7a")));
	ASSERT_EQ(Loaded->Loadouts.Num(), 2);
	EXPECT_EQ(Loaded->Loadouts[1].Slot, FName(TEXT("Secondary")));
	ASSERT_EQ(Loaded->Loadouts[1].Extras.Num(), 1);
	EXPECT_EQ(Loaded->Loadouts[1].Extras[0].Serial, 3);
	EXPECT_EQ(Loaded->Unlocked, Record->Unlocked);

	ASSERT_EQ(Loaded->KeyBindings.Num(), 2);
	ASSERT_NE(Loaded->KeyBindings.Find(TEXT("Spr\u00efnt")), nullptr);
	EXPECT_EQ(*Loaded->KeyBindings.Find(TEXT("Spr\u00efnt")), -1);
	EXPECT_EQ(*Loaded->KeyBindings.Find(TEXT("Jump")), 32);
	ASSERT_NE(Loaded->StatsByName.Find(FName(TEXT("Speed"))), nullptr);
	EXPECT_EQ(Loaded->StatsByName.Find(FName(TEXT("Speed")))->Value, 88.0f);
	ASSERT_EQ(Loaded->Toggles.Num(), 2);
	EXPECT_TRUE(*Loaded->Toggles.Find(TEXT("Hints")));
	EXPECT_FALSE(*Loaded->Toggles.Find(TEXT("Blood")));
	EXPECT_EQ(Loaded->SeenTips.Num(), 2);
	EXPECT_TRUE(Loaded->SeenTips.Contains(FName(TEXT("TipB"))));

	EXPECT_TRUE(SameText(Loaded->LastMap.ToString(), TEXT("/Game/Maps/Arena.Arena")));
	EXPECT_TRUE(SameText(Loaded->PreferredHud.ToSoftObjectPath().ToString(), TEXT("/Game/UI/WBP_Hud.WBP_Hud_C")));
	EXPECT_EQ(Loaded->Companion.Get(), Companion);
	EXPECT_EQ(Loaded->RecordClass.Get(), USaveTestSmall::StaticClass());
}

TEST_F(SaveGameTest, RecordStartsWithHeaderAndClassPath)
{
	const TArray<uint8> Bytes = Save(MakeSmall());
	ASSERT_GT(Bytes.Num(), 4);
	EXPECT_EQ(std::string(Bytes.GetData(), Bytes.GetData() + 4), "GVAS");
	const std::string Text(Bytes.GetData(), Bytes.GetData() + Bytes.Num());
	EXPECT_NE(Text.find("/Script/SaveGameTests.SaveTestSmall"), std::string::npos);
	// The last thing in a record is the end marker.
	EXPECT_EQ(Text.substr(Text.size() - 9), std::string("\x05\0\0\0None\0", 9));
	// There is nothing to save for a null object, and the call must report that by returning
	// false.
	TArray<uint8> Unused;
	EXPECT_FALSE(FSaveGameSerializer::SaveToMemory(nullptr, Unused));
}

TEST_F(SaveGameTest, TransientPropertiesAreNotSaved)
{
	USaveTestRecord* Record = NewObject<USaveTestRecord>();
	Record->SessionCounter = 99;
	const TArray<uint8> Bytes = Save(Record);
	const std::string Text(Bytes.GetData(), Bytes.GetData() + Bytes.Num());
	// Property names are stored one byte per character when they are ASCII, so a plain search of
	// the bytes would find the name.
	EXPECT_EQ(Text.find("SessionCounter"), std::string::npos);
	USaveTestRecord* Loaded = Load(Bytes);
	ASSERT_NE(Loaded, nullptr);
	// 7 is the default from the class, which shows that the 99 did not travel.
	EXPECT_EQ(Loaded->SessionCounter, 7);
}

TEST_F(SaveGameTest, TruncationAtAnyByteGivesNoObject)
{
	const TArray<uint8> Bytes = Save(MakeSmall());
	// The uncut record must load first; otherwise the nulls below would not be due to the cut.
	ASSERT_NE(LoadSmall(Bytes), nullptr);
	// Runs from no bytes at all up to a record that lacks only its last byte, the terminator of
	// the end marker. Even that one must be refused.
	for (int32 Length = 0; Length < Bytes.Num(); ++Length)
	{
		const TArray<uint8> Cut(Bytes.GetData(), Length);
		EXPECT_EQ(LoadSmall(Cut), nullptr) << "cut at " << Length << " of " << Bytes.Num();
	}
}

TEST_F(SaveGameTest, GarbledRecordsNeverCrash)
{
	const TArray<uint8> Bytes = Save(MakeSmall());
	// The seed is fixed and the output of mt19937 is set by the C++ standard, so a failing round
	// can be repeated.
	std::mt19937 Random(20240611u);
	int32 Loaded = 0;
	for (int32 Round = 0; Round < 4000; ++Round)
	{
		TArray<uint8> Garbled = Bytes;
		const int32 Flips = 1 + (int32)(Random() % 4);
		for (int32 Flip = 0; Flip < Flips; ++Flip)
		{
			// Picks one bit of the whole record: bit 19, for example, is in byte 2 under the mask
			// 1 << 3. Two flips can hit the same bit and cancel out.
			const uint32 Bit = Random() % (uint32)(Garbled.Num() * 8);
			Garbled[(int32)(Bit / 8)] ^= (uint8)(1u << (Bit % 8));
		}
		// Every so often also overwrite a whole word, so length fields take wild values.
		if (Round % 5 == 0)
		{
			// Subtracting 4 keeps the whole word inside the array.
			const int32 At = (int32)(Random() % (uint32)(Garbled.Num() - 4));
			const uint32 Word = Random();
			std::memcpy(Garbled.GetData() + At, &Word, 4);
		}
		// Null is an acceptable result for a garbled record. What counts is that every call
		// returns.
		if (USaveTestSmall* Small = LoadSmall(Garbled))
		{
			++Loaded;
			EXPECT_TRUE(Small->IsA(USaveTestSmall::StaticClass()));
		}
	}
	// Flips inside values (a digit of a number, a letter of a string) leave valid records.
	EXPECT_GT(Loaded, 0);
}

TEST_F(SaveGameTest, RefusesForeignClassesAndBadHeaders)
{
	// The control case: a record without any tags is valid. The cases below can therefore be
	// blamed on the header, the class or the base and not on the builder.
	const TArray<uint8> Good = FRecordBuilder(SmallPath).Finish();
	ASSERT_NE(LoadSmall(Good), nullptr);

	struct FCase
	{
		const char* What;
		TArray<uint8> Bytes;
		const UClass* RequiredBase;
	};
	// A caller has to name a base, and the class in the record must derive from it and be one that
	// can be created. The null base in the cases uses good bytes to show that leaving it out is
	// refused too.
	const UClass* Base = USaveTestRecordBase::StaticClass();
	const FCase Cases[] = {
		{"bad magic", FRecordBuilder(SmallPath, "GVAZ").Finish(), Base},
		{"unknown file version", FRecordBuilder(SmallPath, "GVAS", 99).Finish(), Base},
		{"unregistered class", FRecordBuilder(TEXT("/Script/SaveGameTests.SaveTestMissing")).Finish(), Base},
		{"short name instead of a path", FRecordBuilder(TEXT("SaveTestSmall")).Finish(), Base},
		{"class outside the record base", FRecordBuilder(TEXT("/Script/SaveGameTests.SaveTestNotARecord")).Finish(), Base},
		{"engine class", FRecordBuilder(TEXT("/Script/CoreUObject.Object")).Finish(), Base},
		{"abstract base itself", FRecordBuilder(TEXT("/Script/SaveGameTests.SaveTestRecordBase")).Finish(), Base},
		{"no required base", Good, nullptr},
		{"empty input", TArray<uint8>(), Base},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FSaveGameSerializer::LoadFromMemory(Case.Bytes, Case.RequiredBase), nullptr) << Case.What;
	}
	// The same bytes are fine for a caller whose base the class does derive from.
	const TArray<uint8> Other = FRecordBuilder(TEXT("/Script/SaveGameTests.SaveTestNotARecord")).Finish();
	EXPECT_NE(FSaveGameSerializer::LoadFromMemory(Other, UObject::StaticClass()), nullptr);
}

TEST_F(SaveGameTest, UnknownMismatchedAndMissingTagsKeepDefaults)
{
	// Each tag here has an honest size, so the reader can step over those it cannot use. Level
	// comes after an unknown tag and bHard after all the mismatched ones, so both arrive only if
	// every skip ends at the right byte.
	const TArray<uint8> Bytes = FRecordBuilder(SmallPath)
									// A property the class no longer has, of a kind with nested types.
									.Tag(TEXT("Retired"), {TEXT("MapProperty"), TEXT("StrProperty"), TEXT("StructProperty"), TEXT("SaveTestStat")}, Encode(int32(0)))
									.Tag(TEXT("Level"), {TEXT("IntProperty")}, Encode(int32(9)))
									// Once a string, now an int: skipped, default kept.
									.Tag(TEXT("Name"), {TEXT("IntProperty")}, Encode(int32(5)))
									// An array of another element type than the property's.
									.Tag(TEXT("Times"), {TEXT("ArrayProperty"), TEXT("StrProperty")}, Encode(int32(1), FString(TEXT("x"))))
									// A struct of another name.
									.Tag(TEXT("Best"), {TEXT("StructProperty"), TEXT("OtherStat")}, Encode(FString(TEXT("None"))))
									// An enumerator that no longer exists.
									.Tag(TEXT("Difficulty"), {TEXT("EnumProperty"), TEXT("ESaveTestDifficulty")}, Encode(FString(TEXT("ESaveTestDifficulty::Insane"))))
									.BoolTag(TEXT("bHard"), 1)
									.Finish();
	USaveTestSmall* Loaded = LoadSmall(Bytes);
	ASSERT_NE(Loaded, nullptr);
	EXPECT_EQ(Loaded->Level, 9);
	EXPECT_TRUE(Loaded->bHard);
	// "Ann" is the class default; the stored 5 is not turned into text.
	EXPECT_TRUE(SameText(Loaded->Name, TEXT("Ann")));
	EXPECT_TRUE(Loaded->Times.IsEmpty());
	EXPECT_TRUE(Loaded->Best.Label.IsEmpty());
	// Normal is not the first enumerator, so this tells a kept default from a value reset to zero.
	EXPECT_EQ(Loaded->Difficulty, ESaveTestDifficulty::Normal);
	// Keys had no tag at all.
	EXPECT_TRUE(Loaded->Keys.IsEmpty());
}

TEST_F(SaveGameTest, EnumeratorsAreMatchedByName)
{
	// The stored text is the bare enumerator, without the "ESaveTestDifficulty::" in front, and it
	// must still be found.
	const TArray<uint8> Bytes = FRecordBuilder(SmallPath)
									.Tag(TEXT("Difficulty"), {TEXT("EnumProperty"), TEXT("ESaveTestDifficulty")}, Encode(FString(TEXT("Hard"))))
									.Finish();
	USaveTestSmall* Loaded = LoadSmall(Bytes);
	ASSERT_NE(Loaded, nullptr);
	EXPECT_EQ(Loaded->Difficulty, ESaveTestDifficulty::Hard);
}

TEST_F(SaveGameTest, LyingSizesAndCountsFailTheLoad)
{
	// Here the structure of the record is broken, not just its fit with the class, so nothing
	// after the bad spot can be relied on and no object may come back, not even a partly filled
	// one.
	struct FCase
	{
		const char* What;
		TArray<uint8> Bytes;
	};
	// Some lies go one way and some the other: Level declares 8 bytes but an int uses 4, while
	// "Bob" takes 8 bytes (count, three letters, terminator) in a tag that declares 5.
	const FCase Cases[] = {
		{"array count of 2^31-1 with a few bytes left", FRecordBuilder(SmallPath).Tag(TEXT("Times"), {TEXT("ArrayProperty"), TEXT("IntProperty")}, Encode(int32(0x7fffffff), int32(1), int32(2))).Finish()},
		{"negative array count", FRecordBuilder(SmallPath).Tag(TEXT("Times"), {TEXT("ArrayProperty"), TEXT("IntProperty")}, Encode(int32(-1))).Finish()},
		{"map count beyond the tag", FRecordBuilder(SmallPath).Tag(TEXT("Keys"), {TEXT("MapProperty"), TEXT("StrProperty"), TEXT("IntProperty")}, Encode(int32(1000))).Finish()},
		{"tag size beyond the data", FRecordBuilder(SmallPath).Tag(TEXT("Level"), {TEXT("IntProperty")}, Encode(int32(1)), 1ll << 40).Finish()},
		{"negative tag size", FRecordBuilder(SmallPath).Tag(TEXT("Level"), {TEXT("IntProperty")}, Encode(int32(1)), -2).Finish()},
		{"value shorter than its tag", FRecordBuilder(SmallPath).Tag(TEXT("Level"), {TEXT("IntProperty")}, Encode(int32(1), int32(2))).Finish()},
		{"value longer than its tag", FRecordBuilder(SmallPath).Tag(TEXT("Name"), {TEXT("StrProperty")}, Encode(FString(TEXT("Bob"))), 5).Finish()},
		{"string count larger than the tag", FRecordBuilder(SmallPath).Tag(TEXT("Name"), {TEXT("StrProperty")}, Encode(int32(100), int32(0))).Finish()},
		{"unknown property kind", FRecordBuilder(SmallPath).Tag(TEXT("Level"), {TEXT("QuaternionProperty")}, Encode(int32(1))).Finish()},
		{"bool stored as 2", FRecordBuilder(SmallPath).BoolTag(TEXT("bHard"), 2).Finish()},
		{"no end marker", []
		 {
			 TArray<uint8> Bytes = FRecordBuilder(SmallPath).Tag(TEXT("Level"), {TEXT("IntProperty")}, Encode(int32(3))).Finish();
			 // Nine bytes are the encoded "None", so the record stops cleanly after its last tag
			 // and lacks only the marker.
			 Bytes.SetNum(Bytes.Num() - 9);
			 return Bytes;
		 }()},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(LoadSmall(Case.Bytes), nullptr) << Case.What;
	}
}

namespace
{
	const TCHAR* const TreePath = TEXT("/Script/SaveGameTests.SaveTestTree");

	// A chain of Levels nodes below Node, each the second of two children of the one above; the
	// last one holds Item. Returns that last node.
	FSaveTestNode& GrowChain(FSaveTestNode& Node, int32 Levels, UObject* Item)
	{
		// With Levels at 0 the loop does not run and Node itself gets Item. The returned reference
		// points into a child array, so it is good only until an array on the way to it is
		// resized.
		FSaveTestNode* Current = &Node;
		for (int32 Level = 0; Level < Levels; ++Level)
		{
			Current->Children.SetNum(2);
			// Ids spell the path from the top: below Id 1 come 11 and 12, and below 12 come 121
			// and 122.
			Current->Children[0].Id = Current->Id * 10 + 1;
			Current->Children[1].Id = Current->Id * 10 + 2;
			Current = &Current->Children[1];
		}
		Current->Item = Item;
		return *Current;
	}

	// The tag list of a chain of Levels nodes, each the only child of the one above, written by
	// hand as the serializer writes it (Id, Children, Item).
	TArray<uint8> ChainTags(int32 Levels)
	{
		TArray<uint8> Out;
		FMemoryWriter Writer(Out);
		FString IdName(TEXT("Id")), IntKind(TEXT("IntProperty"));
		int64 IdSize = 4;
		int32 ArrayIndex = 0;
		// Ids count down to 1 at the innermost node, the same numbering the nesting test gives its
		// real tree, so the two byte sequences can be compared.
		int32 Id = Levels;
		Writer << IdName << IntKind << IdSize << ArrayIndex << Id;
		// The inner list is built first because its length goes into the size of the Children tag,
		// which is written ahead of it. The recursion ends at Levels 1, where Count is 0.
		const TArray<uint8> Child = Levels > 1 ? ChainTags(Levels - 1) : TArray<uint8>();
		FString ChildrenName(TEXT("Children")), ArrayKind(TEXT("ArrayProperty")), StructKind(TEXT("StructProperty")), NodeName(TEXT("SaveTestNode"));
		int32 Count = Levels > 1 ? 1 : 0;
		// Four bytes for the element count, then the child. A struct element has no header of its
		// own; it is just a tag list that ends with its own "None".
		int64 ChildrenSize = 4 + Child.Num();
		Writer << ChildrenName << ArrayKind << StructKind << NodeName << ChildrenSize << ArrayIndex << Count;
		Writer.Serialize(const_cast<uint8*>(Child.GetData()), Child.Num());
		// A null reference is saved as an empty path, and an empty string is only its four-byte
		// count, hence the size of 4.
		FString ItemName(TEXT("Item")), ObjectKind(TEXT("ObjectProperty")), NoPath;
		int64 ItemSize = 4;
		Writer << ItemName << ObjectKind << ItemSize << ArrayIndex << NoPath;
		FString None(TEXT("None"));
		Writer << None;
		return Out;
	}

	// Follows first children only, which suits the single-child chains from ChainTags. A node
	// without children has depth 1.
	int32 ChainDepth(const FSaveTestNode& Node)
	{
		int32 Depth = 1;
		for (const FSaveTestNode* Current = &Node; !Current->Children.IsEmpty(); Current = &Current->Children[0])
		{
			++Depth;
		}
		return Depth;
	}
}

// The fuzzer's seed records are checked in; they must keep loading as the format evolves.
// Run with TALMER_WRITE_SAVEGAME_CORPUS=1 to write them afresh.
TEST_F(SaveGameTest, FuzzCorpusRecordsLoad)
{
	// Make is a function so that a seed is built only when the files are being written; a normal
	// run reads the stored bytes alone.
	struct FSeed
	{
		const TCHAR* File;
		std::function<TArray<uint8>()> Make;
	};
	const FSeed Seeds[] = {
		{TEXT("small.sav"), []
		 { return Save(MakeSmall()); }},
		{TEXT("default_record.sav"), []
		 { return Save(NewObject<USaveTestRecord>()); }},
		{TEXT("full_record.sav"), []
		 { return Save(MakeFullRecord(nullptr)); }},
		{TEXT("nested_record.sav"), []
		 {
			 USaveTestRecord* Record = NewObject<USaveTestRecord>();
			 Record->Loadouts.SetNum(3);
			 Record->Loadouts[2].Extras.SetNum(2);
			 Record->Loadouts[2].Extras[1].Label = TEXT("Deep");
			 Record->StatsByName.Add(FName(TEXT("Speed")), {TEXT("km/h"), 88.0f, 7});
			 return Save(Record);
		 }},
		{TEXT("tree_record.sav"), []
		 {
			 USaveTestTree* Tree = NewObject<USaveTestTree>();
			 Tree->Root.Id = 1;
			 // This call has to come first, since it creates the Children[0] that the next line
			 // extends.
			 GrowChain(Tree->Root, 4, nullptr);
			 GrowChain(Tree->Root.Children[0], 2, nullptr);
			 return Save(Tree);
		 }},
		{TEXT("older_version.sav"), []
		 {
			 // Holds a property the class lacks and a Name of another type, so it loads only as
			 // long as such tags are skipped.
			 return FRecordBuilder(SmallPath)
				 .Tag(TEXT("Retired"), {TEXT("ArrayProperty"), TEXT("StrProperty")}, Encode(int32(1), FString(TEXT("gone"))))
				 .Tag(TEXT("Name"), {TEXT("IntProperty")}, Encode(int32(5)))
				 .Tag(TEXT("Level"), {TEXT("IntProperty")}, Encode(int32(9)))
				 .BoolTag(TEXT("bHard"), 1)
				 .Finish();
		 }},
	};
	// SAVEGAME_CORPUS_DIR has to be defined as a string literal by the build.
	const FString Folder(TEXT(SAVEGAME_CORPUS_DIR));
	// Only the presence of the variable counts, so setting it to 0 also turns writing on.
	const bool bWrite = std::getenv("TALMER_WRITE_SAVEGAME_CORPUS") != nullptr;
	for (const FSeed& Seed : Seeds)
	{
		const FString Path = Folder / Seed.File;
		if (bWrite)
		{
			ASSERT_TRUE(FFileHelper::SaveArrayToFile(Seed.Make(), *Path)) << Path.ToUtf8();
		}
		// Freshly written files are read back as well, so both modes end in the same check. A
		// missing file is a failure and ends the test before the seeds that follow.
		TArray<uint8> Bytes;
		ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, *Path)) << Path.ToUtf8();
		EXPECT_NE(FSaveGameSerializer::LoadFromMemory(Bytes, USaveTestRecordBase::StaticClass()), nullptr) << Path.ToUtf8();
	}
}

// Whatever type is asked for first, before anything started the object system, every type
// lands in the one package of this program, so lookups by path find them all.
class SaveGameFirstUse : public testing::TestWithParam<int>
{
};

TEST_P(SaveGameFirstUse, EveryTypeIsFoundByPath)
{
	// Touches one type through one entry point before any lookup. The choice matters in a fresh
	// process, so a single value run through a test filter shows the most; once the types are
	// registered, the cases all check the same thing.
	switch (GetParam())
	{
		case 0:
			USaveTestRecordBase::StaticClass();
			break;
		case 1:
			USaveTestRecord::StaticClass();
			break;
		case 2:
			FSaveTestLoadout::StaticStruct();
			break;
		case 3:
			StaticEnum<ESaveTestDifficulty>();
			break;
		case 4:
			NewObject<USaveTestSmall>();
			break;
	}
	EXPECT_EQ(FindClassByPath(TEXT("/Script/SaveGameTests.SaveTestRecordBase")), USaveTestRecordBase::StaticClass());
	EXPECT_EQ(FindClassByPath(RecordPath), USaveTestRecord::StaticClass());
	EXPECT_EQ(FindClassByPath(SmallPath), USaveTestSmall::StaticClass());
	EXPECT_EQ(FindStructByPath(TEXT("/Script/SaveGameTests.SaveTestLoadout")), FSaveTestLoadout::StaticStruct());
	EXPECT_EQ(FindEnumByPath(TEXT("/Script/SaveGameTests.ESaveTestDifficulty")), StaticEnum<ESaveTestDifficulty>());
	EXPECT_TRUE(SameText(USaveTestRecord::StaticClass()->GetPathName(), RecordPath));
	// A second package with a numbered name would mean that the types had been split between two.
	EXPECT_EQ(FindPackage(nullptr, TEXT("/Script/SaveGameTests_0")), nullptr);
}

// These values select the branches of the switch above, so a new branch needs its number added
// here.
INSTANTIATE_TEST_SUITE_P(FirstCall, SaveGameFirstUse, testing::Values(0, 1, 2, 3, 4));

// A struct holding an array of itself: the collector follows references however deep the values
// go, and finishes.
TEST_F(SaveGameTest, TreeReferencesKeepAndReleaseObjects)
{
	USaveTestTree* Tree = NewObject<USaveTestTree>();
	// The tree is the root that keeps everything below it alive. Deep and Doomed are held only
	// through its nodes, and Loose by nothing.
	Tree->AddToRoot();
	USaveTestNotARecord* Deep = NewObject<USaveTestNotARecord>();
	USaveTestNotARecord* Doomed = NewObject<USaveTestNotARecord>();
	USaveTestNotARecord* Loose = NewObject<USaveTestNotARecord>();
	Tree->Root.Id = 1;
	FSaveTestNode& DeepLeaf = GrowChain(Tree->Root, 6, Deep);
	// Grows inside the Children[0] made by the call above. It resizes only arrays below that node,
	// so DeepLeaf stays valid.
	FSaveTestNode& DoomedLeaf = GrowChain(Tree->Root.Children[0], 3, Doomed);
	// Weak pointers let the test watch the objects without keeping them alive.
	const TWeakObjectPtr<UObject> WeakDeep = Deep, WeakLoose = Loose;

	// Doomed is still referenced by the tree, but being marked as garbage outweighs that: the
	// collector clears the reference.
	Doomed->MarkAsGarbage();
	CollectGarbage();
	EXPECT_TRUE(WeakDeep.IsValid());
	EXPECT_FALSE(WeakLoose.IsValid());
	EXPECT_EQ(DoomedLeaf.Item, nullptr) << "a reference to garbage deep in the tree is cleared";

	// This was the last reference to Deep, so the second collection must take it.
	DeepLeaf.Item = nullptr;
	CollectGarbage();
	EXPECT_FALSE(WeakDeep.IsValid());
}

TEST_F(SaveGameTest, TreeIsDuplicatedAndRoundTrips)
{
	USaveTestTree* Tree = NewObject<USaveTestTree>();
	USaveTestNotARecord* Shared = NewObject<USaveTestNotARecord>(GetTransientPackage(), TEXT("SharedTreeItem"));
	// Tree is the outer of this object, which makes it part of the tree, while Shared sits in
	// another package. Duplication copies the former and keeps pointing at the latter.
	USaveTestNotARecord* Owned = NewObject<USaveTestNotARecord>(Tree, TEXT("OwnedTreeItem"));
	Tree->Root.Id = 1;
	GrowChain(Tree->Root, 5, Shared);
	GrowChain(Tree->Root.Children[0], 4, Owned);

	USaveTestTree* Copy = DuplicateObject(Tree, nullptr);
	ASSERT_NE(Copy, nullptr);
	// Five steps down the second children reach the leaf of the first chain: 1, 12, 122, 1222,
	// 12222, 122222. The other leaf is reached through Children[0] and four such steps.
	const FSaveTestNode& CopiedShared = Copy->Root.Children[1].Children[1].Children[1].Children[1].Children[1];
	const FSaveTestNode& CopiedOwned = Copy->Root.Children[0].Children[1].Children[1].Children[1].Children[1];
	EXPECT_EQ(CopiedShared.Id, 122222);
	EXPECT_EQ(CopiedShared.Item, Shared);
	ASSERT_NE(CopiedOwned.Item, nullptr);
	EXPECT_NE(CopiedOwned.Item, Owned) << "the copy points at its own copy of the subobject";
	EXPECT_EQ(CopiedOwned.Item->GetOuter(), Copy);

	// Saved references are paths, so only the one outside the record resolves on load.
	Tree->Root.Children[0].Children[1].Children[1].Children[1].Children[1].Item = nullptr;
	USaveTestTree* Loaded = Cast<USaveTestTree>(FSaveGameSerializer::LoadFromMemory(Save(Tree), USaveTestRecordBase::StaticClass()));
	ASSERT_NE(Loaded, nullptr);
	// Compares the whole nested struct, Item references included. It can hold only because the
	// reference to the owned object was cleared before saving.
	EXPECT_TRUE(FSaveTestNode::StaticStruct()->CompareScriptStruct(&Tree->Root, &Loaded->Root));
	EXPECT_EQ(Loaded->Root.Children[1].Children[1].Children[1].Children[1].Children[1].Item, Shared);
}

// Struct values nest their own tag lists; nesting is bounded so garbled or hostile records cannot
// exhaust the stack. The record's struct member is level 1.
TEST_F(SaveGameTest, NestingDeeperThanThirtyTwoIsRefused)
{
	// 32 is the deepest tree allowed and 33 the first one refused; 200 is far past the limit.
	for (const int32 Levels : {32, 33, 200})
	{
		USaveTestTree* Tree = NewObject<USaveTestTree>();
		FSaveTestNode* Node = &Tree->Root;
		// Runs Levels - 1 times, which with Root makes Levels nodes. Each child goes into the
		// empty array of the newest node, so adding it moves no node already made.
		for (int32 Level = Levels; Level > 1; --Level)
		{
			Node->Id = Level;
			Node = &Node->Children.AddDefaulted_GetRef();
		}
		Node->Id = 1;
		const bool bFits = Levels <= 32;
		TArray<uint8> Saved;
		EXPECT_EQ(FSaveGameSerializer::SaveToMemory(Tree, Saved), bFits) << Levels;
		// A refused save must leave no partial record behind in the output.
		EXPECT_EQ(Saved.IsEmpty(), !bFits) << Levels;

		// The serializer will not write a tree that is too deep, so the limit on the loading side
		// can be tested only with hand-written tags.
		const TArray<uint8> Crafted = FRecordBuilder(TreePath).Tag(TEXT("Root"), {TEXT("StructProperty"), TEXT("SaveTestNode")}, ChainTags(Levels)).Finish();
		if (bFits)
		{
			// The headers differ (branch names); the tags must not.
			const int32 HeaderAndEnd = FRecordBuilder(TreePath).Finish().Num();
			// An empty record is the header plus the end marker. Taking its length away leaves the
			// bytes of the Root tag, and adding 9 brings the closing "None" back in, so the
			// comparison covers everything after the header.
			const int32 TagBytes = Crafted.Num() - HeaderAndEnd + 9;
			// Without this the subtraction in the next line could point before the start of Saved.
			ASSERT_GE(Saved.Num(), TagBytes);
			EXPECT_TRUE(std::equal(Crafted.GetData() + Crafted.Num() - TagBytes, Crafted.GetData() + Crafted.Num(), Saved.GetData() + Saved.Num() - TagBytes)) << "the hand-written tags are the ones the serializer writes";
		}
		USaveTestTree* Loaded = Cast<USaveTestTree>(FSaveGameSerializer::LoadFromMemory(Crafted, USaveTestRecordBase::StaticClass()));
		EXPECT_EQ(Loaded != nullptr, bFits) << Levels;
		if (Loaded)
		{
			// A load that dropped the inner levels quietly would still return an object, so the
			// depth is counted too.
			EXPECT_EQ(ChainDepth(Loaded->Root), Levels);
			EXPECT_EQ(Loaded->Root.Id, Levels);
		}
	}
}
