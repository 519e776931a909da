/*
 * Checks the ini rules in three stages: reading one text, folding several layers of text into one
 * section, and running the process-wide config cache over a project folder on disk. The first two
 * stages drive FConfigFile and FConfigLayer directly, mostly from tables of cases, and compare
 * whole value lists as strings. A random test also folds the same lines through a simple reference
 * list and expects equal pairs in equal order. The cache tests write plugin, project and user
 * files into a temporary folder, boot the cache from it, and boot again to see what really reached
 * the disk.
 */
#include "Interfaces/IPluginManager.h"
#include "Logging/LogMacros.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
	FString Utf8(const char* Text)
	{
		return FString(Text);
	}

	TArray<FString> Values(std::initializer_list<const char*> Items)
	{
		TArray<FString> Result;
		for (const char* Item : Items)
		{
			Result.Add(FString(Item));
		}
		return Result;
	}

	// Quotes each item, so an empty list prints as {} and a list holding one empty string as {""}.
	// Comparing the resulting std::strings is exact, so differences in case, spacing, order or
	// count all show. The size test adds the comma from the second item on, when more than the
	// opening brace is there.
	std::string ToStd(const TArray<FString>& Items)
	{
		std::string Result = "{";
		for (const FString& Item : Items)
		{
			Result += (Result.size() > 1 ? ", \"" : "\"") + Item.ToUtf8() + "\"";
		}
		return Result + "}";
	}

	// The result is empty both for a key that was cleared and for one never named; a test that
	// cares about the difference has to ask the section itself.
	TArray<FString> FoldedArray(const FConfigFile& File, const char* Section, const char* Key)
	{
		TArray<FString> Out;
		// The FString temporaries live until the end of this statement, so the pointers taken from
		// them stay valid for the whole call.
		File.GetArray(*Utf8(Section), *Utf8(Key), Out);
		return Out;
	}
}

// ---------------------------------------------------------------------------------------------
// Reading ini text

struct FParseCase
{
	const char* Name;
	std::string Text;
	const char* Section;
	const char* Key;
	TArray<FString> Expected; // empty: the key must be absent
};

// Each case gets its own FConfigFile, so nothing carries over from one to the next.
TEST(ConfigParse, ReadsValuesThroughCommentsQuotesEncodingsAndJunk)
{
	// 70005 characters with the key. Two cases share this line: one expects it to be dropped, the
	// other expects reading to pick up again on the line after it.
	const std::string LongLine = "Long=" + std::string(70000, 'x');
	// In the broken header case a list of 1 and 2 would mean that Key=2 had landed in S, since a
	// repeated plain key builds a list; the lines after a malformed header belong to no section.
	// In the last case the literal is split before the letter e because a hex escape takes in all
	// the hex digits that follow it.
	const FParseCase Cases[] = {
		{"plain", "[S]\nKey=Value\n", "S", "Key", Values({"Value"})},
		{"spaces around key and value", "[S]\n  Key  =   Value with spaces   \n", "S", "Key", Values({"Value with spaces"})},
		{"empty value", "[S]\nKey=\n", "S", "Key", Values({""})},
		{"second equals is part of value", "[S]\nKey=a=b\n", "S", "Key", Values({"a=b"})},
		{"quoted value loses quotes", "[S]\nKey=\"  padded  \"\n", "S", "Key", Values({"  padded  "})},
		{"escapes in quotes", "[S]\nKey=\"say \\\"hi\\\" \\\\ n\"\n", "S", "Key", Values({"say \"hi\" \\ n"})},
		{"quotes inside a struct are kept", "[S]\nKey=(Name=\"a,b\",V=1)\n", "S", "Key", Values({"(Name=\"a,b\",V=1)"})},
		{"half-quoted value kept as written", "[S]\nKey=\"a\" b\n", "S", "Key", Values({"\"a\" b"})},
		{"semicolon comment", "[S]\n; Key=Commented\nKey=Real\n", "S", "Key", Values({"Real"})},
		{"hash comment", "[S]\n  # Key=Commented\n", "S", "Key", {}},
		{"semicolon inside value is not a comment", "[S]\nKey=a;b\n", "S", "Key", Values({"a;b"})},
		{"utf8 bom", "\xEF\xBB\xBF[S]\nKey=Value\n", "S", "Key", Values({"Value"})},
		{"crlf", "[S]\r\nKey=Value\r\nOther=2\r\n", "S", "Key", Values({"Value"})},
		{"lone cr", "[S]\rKey=Value\rOther=2", "S", "Other", Values({"2"})},
		{"no trailing newline", "[S]\nKey=Value", "S", "Key", Values({"Value"})},
		{"script path section", "[/Script/Talmer.TalmerProjectSettings]\nbEnabled=True\n", "/Script/Talmer.TalmerProjectSettings", "bEnabled", Values({"True"})},
		{"section names ignore case", "[Core.Log]\nLogTemp=Log\n", "core.log", "LogTemp", Values({"Log"})},
		{"keys ignore case", "[S]\nMyKey=1\n", "S", "mykey", Values({"1"})},
		{"key before any section", "Key=Orphan\n[S]\nOther=1\n", "S", "Key", {}},
		{"junk line skipped", "[S]\nthis is not a pair\nKey=Value\n", "S", "Key", Values({"Value"})},
		{"broken header swallows nothing", "[S]\nKey=1\n[Broken\nKey=2\n", "S", "Key", Values({"1"})},
		{"empty header", "[]\nKey=1\n", "", "Key", {}},
		{"empty key", "[S]\n=Value\n", "S", "", {}},
		{"repeated section merges", "[S]\nA=1\n[T]\nB=2\n[S]\nC=3\n", "S", "C", Values({"3"})},
		{"repeated plain key in one file is a list", "[S]\nPath=a\nPath=b\n", "S", "Path", Values({"a", "b"})},
		{"over-long line skipped", "[S]\n" + LongLine + "\nKey=After\n", "S", "Long", {}},
		{"line after over-long line read", "[S]\n" + LongLine + "\nKey=After\n", "S", "Key", Values({"After"})},
		{"unsupported struct-key marker skipped", "[S]\n@Key=Name\nKey=1\n", "S", "Key", Values({"1"})},
		{"utf8 text", "[S]\nKey=Gr\xC3\xBC\xC3\x9F"
					  "e\n",
		 "S", "Key", Values({"Gr\xC3\xBC\xC3\x9F"
							 "e"})},
	};
	for (const FParseCase& Case : Cases)
	{
		FConfigFile File;
		File.CombineFromBuffer(FString(Case.Text));
		EXPECT_EQ(ToStd(FoldedArray(File, Case.Section, Case.Key)), ToStd(Case.Expected)) << Case.Name;
	}
}

// Expects no particular values: an input passes when the calls return. The reader also gets the
// text that ToIniText makes of the parsed layer, so the writer is exercised on the same odd input.
TEST(ConfigParse, HostileInputNeverCrashes)
{
	// The input with an embedded NUL is built with its length, 12 bytes, because the constructor
	// from a plain literal would stop at the NUL and lose the rest.
	const std::string Inputs[] = {
		"",
		"[",
		"]",
		"[[[[]]]]\n=\n==\n!\n+\n-\n.\n",
		"[S]\n!\n+=\n-=x\n.=\n\"\n\"\"\"\n",
		"[S]\nKey=\"unterminated\nKey2=\"\\",
		std::string("[S]\nKey=a\0b\n", 12),
		"[S]\n" + std::string(2000, 'k') + "=v\n",
		"[" + std::string(5000, 's') + "]\nKey=v\n",
	};
	for (const std::string& Input : Inputs)
	{
		FConfigFile File;
		File.CombineFromBuffer(FString(Input));
		const FConfigLayer Layer = FConfigLayer::Parse(FString(Input));
		FConfigFile Reread;
		Reread.CombineFromBuffer(Layer.ToIniText());
		SUCCEED();
	}
}

// Whatever a value holds, writing a layer and parsing it again must give back the same lines,
// operators and characters. The cache relies on this when it saves user changes and reads them at
// the next boot.
TEST(ConfigParse, LayerTextRoundTripsAwkwardValues)
{
	const TArray<FString> Awkward = Values({"", "  leading and trailing  ", "\"starts with a quote", "ends with a quote\"", "line\nbreak", "back\\slash", "semi;colon", "(A=1,B=\"x,y\")", "tab\there", "= equals"});
	FConfigLayer Layer;
	FConfigLayer::FSection& Section = Layer.FindOrAddSection(TEXT("S"));
	for (const FString& Value : Awkward)
	{
		// The lines are put in directly, not parsed, so the values reach ToIniText exactly as
		// listed, with line breaks and unbalanced quotes.
		Section.Lines.Add(FConfigLine{EConfigLineOp::Add, FName(TEXT("Item")), Value});
	}
	// A clear line carries no value, so it checks that the operator alone survives the trip.
	Section.Lines.Add(FConfigLine{EConfigLineOp::Clear, FName(TEXT("Gone")), FString()});

	const FConfigLayer Reread = FConfigLayer::Parse(Layer.ToIniText());
	const FConfigLayer::FSection* ReadSection = Reread.FindSection(TEXT("S"));
	ASSERT_NE(ReadSection, nullptr);
	// Ten values and the clear line make 11. A value whose line break was written raw would split
	// or lose a line and show up here, before the loop indexes into Lines.
	ASSERT_EQ(ReadSection->Lines.Num(), Awkward.Num() + 1);
	for (int32 Index = 0; Index < Awkward.Num(); ++Index)
	{
		EXPECT_EQ(ReadSection->Lines[Index].Op, EConfigLineOp::Add);
		// Compared with case and spaces intact, because padding lost or changed on the way is just
		// what this test looks for.
		EXPECT_TRUE(ReadSection->Lines[Index].Value.Equals(Awkward[Index], ESearchCase::CaseSensitive)) << Awkward[Index].ToUtf8();
	}
	EXPECT_EQ(ReadSection->Lines.Last().Op, EConfigLineOp::Clear);
}

// ---------------------------------------------------------------------------------------------
// Array operators across layers

struct FLayerCase
{
	const char* Name;
	TArray<std::string> Layers; // lowest first; each is the body of section [S]
	// Lists the values in the order they must come out; an empty list may mean cleared or never
	// named, which bPresent tells apart.
	TArray<FString> Expected;
	// True when some layer named the key, even if only to clear it or to remove its last value.
	bool bPresent;
};

TEST(ConfigLayers, ArrayOperatorsFoldAcrossLayers)
{
	// For a plain key the first use in a layer drops what came before, and later uses in that
	// layer append. In "plain after plus in one layer" the list is a, then a and b; Key=c drops
	// both and leaves c, and Key=d makes it c and d.
	const FLayerCase Cases[] = {
		{"upper plain key replaces lower", {"Key=Low", "Key=High"}, Values({"High"}), true},
		{"upper plain key replaces a lower list", {"+Key=a\n+Key=b", "Key=c"}, Values({"c"}), true},
		{"lower kept when upper silent", {"Key=Low", "Other=1"}, Values({"Low"}), true},
		{"plus adds unique", {"+Key=a\n+Key=b", "+Key=a\n+Key=c"}, Values({"a", "b", "c"}), true},
		{"plus is case sensitive", {"+Key=a", "+Key=A"}, Values({"a", "A"}), true},
		{"dot adds duplicates", {"+Key=a", ".Key=a"}, Values({"a", "a"}), true},
		{"minus removes that value", {"+Key=a\n+Key=b\n+Key=c", "-Key=b"}, Values({"a", "c"}), true},
		{"minus of absent value keeps the rest", {"+Key=a", "-Key=z"}, Values({"a"}), true},
		{"minus removes every copy", {".Key=a\n.Key=a\n.Key=b", "-Key=a"}, Values({"b"}), true},
		{"clear array then add", {"+Key=a\n+Key=b", "!Key=ClearArray\n+Key=c"}, Values({"c"}), true},
		{"bare clear", {"+Key=a", "!Key"}, {}, true},
		{"clear leaves the key present", {"+Key=a", "!Key=ClearArray"}, {}, true},
		{"clear inside one layer", {"+Key=a\n!Key\n+Key=b"}, Values({"b"}), true},
		{"order kept", {"+Key=c\n+Key=a\n+Key=b"}, Values({"c", "a", "b"}), true},
		{"plain after plus in one layer", {"+Key=a", "+Key=b\nKey=c\nKey=d"}, Values({"c", "d"}), true},
		{"never named", {"Other=1"}, {}, false},
		{"removed to empty is still present", {"+Key=a", "-Key=a"}, {}, true},
	};
	for (const FLayerCase& Case : Cases)
	{
		FConfigFile File;
		// Each call folds one layer on top of those already in the file. Joining the bodies into
		// one text would change the result: Key=Low and Key=High would then be a list of two
		// instead of a replacement.
		for (const std::string& Layer : Case.Layers)
		{
			File.CombineFromBuffer(FString("[S]\n" + Layer + "\n"));
		}
		EXPECT_EQ(ToStd(FoldedArray(File, "S", "Key")), ToStd(Case.Expected)) << Case.Name;
		const FConfigSection* Section = File.FindSection(TEXT("S"));
		// The section must exist even when Key is never named, since the Other=1 line belongs to
		// it too. The assertion also guards the dereference below.
		ASSERT_NE(Section, nullptr) << Case.Name;
		EXPECT_EQ(Section->IsKeyPresentInAnyLayer(FName(TEXT("Key"))), Case.bPresent) << Case.Name;
	}
}

// The fold as a plain list, one scan per line: slow, but obviously the ini rules.
namespace
{
	// Key and value pairs in file order, with duplicates allowed, matching what iterating a
	// FConfigSection is expected to give.
	typedef std::vector<std::pair<std::string, std::string>> FReferencePairs;

	// Folds one layer into Pairs in place. Call it once per layer, lowest first: the set of
	// plainly assigned keys starts empty on each call, and that is what makes a layer boundary
	// matter.
	void ReferenceFoldLayer(FReferencePairs& Pairs, const std::vector<std::tuple<char, std::string, std::string>>& Lines)
	{
		std::set<std::string> SetInLayer;
		// Removal keeps the remaining pairs in their order, which the later comparison depends on.
		const auto RemoveIf = [&Pairs](auto Predicate)
		{ Pairs.erase(std::remove_if(Pairs.begin(), Pairs.end(), Predicate), Pairs.end()); };
		for (const auto& [Op, Key, Value] : Lines)
		{
			switch (Op)
			{
				case '=':
					// The insert succeeds only for the first plain assignment of this key in the
					// layer, so only that one drops the older values, including any added by +
					// earlier in the same layer.
					if (SetInLayer.insert(Key).second)
					{
						RemoveIf([&](const auto& Pair)
								 { return Pair.first == Key; });
					}
					Pairs.emplace_back(Key, Value);
					break;
				case '+':
					// The key and the value must both match exactly for the add to be skipped; the
					// dot operator below appends without looking.
					if (std::find(Pairs.begin(), Pairs.end(), std::make_pair(Key, Value)) == Pairs.end())
					{
						Pairs.emplace_back(Key, Value);
					}
					break;
				case '.':
					Pairs.emplace_back(Key, Value);
					break;
				case '-':
					// Removes all copies of the pair, not just the first, and does nothing when
					// there is none.
					RemoveIf([&](const auto& Pair)
							 { return Pair.first == Key && Pair.second == Value; });
					break;
				case '!':
					// Clearing does not forget that the key was assigned in this layer. After K=a,
					// !K, +K=b, K=c the list is b and c, because the second plain assignment only
					// appends.
					RemoveIf([&](const auto& Pair)
							 { return Pair.first == Key; });
					break;
			}
		}
	}
}

TEST(ConfigLayers, FoldMatchesAPlainListThroughLongRunsOfRemovals)
{
	// Few keys and values, many lines: removals pile up far past the point where the section
	// drops its removed entries, and every operator meets keys with many values.
	std::mt19937 Random(1234);
	const char Ops[] = {'=', '+', '.', '-', '!'};
	// The seed is fixed and the generator's sequence is laid down by the C++ standard, so a
	// failing round comes out the same on the next run.
	for (int32 Round = 0; Round < 20; ++Round)
	{
		FConfigFile File;
		FReferencePairs Reference;
		for (int32 Layer = 0; Layer < 3; ++Layer)
		{
			std::vector<std::tuple<char, std::string, std::string>> Lines;
			std::string Text = "[S]\n";
			// Between 0 and 599 lines; at 0 the layer is just the section header and must change
			// nothing.
			const int32 LineCount = (int32)(Random() % 600);
			for (int32 Line = 0; Line < LineCount; ++Line)
			{
				const char Op = Ops[Random() % 5];
				// Odd rounds draw from 3 keys, so each gathers many values and is cleared often;
				// even rounds draw from 40, which leaves more keys alive to check the key order.
				const std::string Key = "K" + std::to_string(Random() % (Round % 2 ? 3 : 40));
				const std::string Value = "v" + std::to_string(Random() % 6);
				Lines.emplace_back(Op, Key, Op == '!' ? std::string() : Value);
				// Writes the same line as ini text that went into Lines as a tuple. Operator +
				// with K2 and v5 gives +K2=v5, a plain assignment gives K2=v5, and a clear gives
				// the bare form !K2. The two must stay in step, or the test compares different
				// inputs.
				Text += (Op == '=' ? std::string() : std::string(1, Op)) + Key + (Op == '!' ? std::string() : "=" + Value) + "\n";
			}
			ReferenceFoldLayer(Reference, Lines);
			File.CombineFromBuffer(FString(Text));
		}
		const FConfigSection* Section = File.FindSection(TEXT("S"));
		ASSERT_NE(Section, nullptr);
		FReferencePairs Folded;
		for (const FConfigSection::ElementType& Pair : *Section)
		{
			Folded.emplace_back(Pair.Key.ToString().ToUtf8(), Pair.Value.GetValue().ToUtf8());
		}
		// Compares order as well as content, so iteration must skip removed entries and keep the
		// others where they were.
		ASSERT_EQ(Folded, Reference) << "round " << Round;
		// Num has to count the live pairs only, however many removals the section has gone
		// through.
		EXPECT_EQ(Section->Num(), (int32)Reference.size());

		// Distinct keys in the order of their first surviving pair. GetKeys must give the same
		// order, with no key twice and none whose values are all gone.
		std::vector<std::string> ReferenceKeys;
		for (const auto& Pair : Reference)
		{
			if (std::find(ReferenceKeys.begin(), ReferenceKeys.end(), Pair.first) == ReferenceKeys.end())
			{
				ReferenceKeys.push_back(Pair.first);
			}
		}
		TArray<FName> Keys;
		Section->GetKeys(Keys);
		ASSERT_EQ(Keys.Num(), (int32)ReferenceKeys.size());
		for (int32 Index = 0; Index < Keys.Num(); ++Index)
		{
			EXPECT_EQ(Keys[Index].ToString().ToUtf8(), ReferenceKeys[(size_t)Index]);
			TArray<FString> Found;
			Section->MultiFind(Keys[Index], Found);
			// The three lookups have to agree: CountValues with the number MultiFind returns, and
			// Find with the first of its values. A key listed by GetKeys must have at least one
			// value, which also makes Found[0] valid.
			EXPECT_EQ(Found.Num(), Section->CountValues(Keys[Index]));
			ASSERT_FALSE(Found.IsEmpty());
			EXPECT_EQ(Section->Find(Keys[Index])->GetValue(), Found[0]);
		}
	}
}

// ---------------------------------------------------------------------------------------------
// The cache over a project folder

class ConfigCacheTest : public ::testing::Test
{
protected:
	// Gives each test an empty folder of its own; the random name keeps runs at the same time out
	// of each other's files.
	void SetUp() override
	{
		std::random_device Random;
		Root = std::filesystem::temp_directory_path() / ("talmer-config-" + std::to_string(Random()) + std::to_string(Random()));
		std::filesystem::create_directories(Root);
		// Overrides and the cache are process-wide, so anything an earlier test left behind would
		// otherwise mix into this one.
		FConfigCacheIni::ClearIniOverrides();
		FConfigCacheIni::TearDownConfigSystem();
	}

	void TearDown() override
	{
		FConfigCacheIni::TearDownConfigSystem();
		FConfigCacheIni::ClearIniOverrides();
		// With an error code the removal does not throw, so a folder that cannot be deleted does
		// not fail the test.
		std::error_code Error;
		std::filesystem::remove_all(Root, Error);
	}

	void Write(const std::string& Relative, const std::string& Text)
	{
		const std::filesystem::path Path = Root / Relative;
		std::filesystem::create_directories(Path.parent_path());
		// Binary mode keeps CRLF and byte order marks as given. The temporary stream closes at the
		// end of the statement, so the file is complete before the next call reads it.
		std::ofstream(Path, std::ios::binary) << Text;
	}

	// Returns an empty string for a missing file, so a test that expects a file to have been
	// written can check that the text is not empty.
	std::string Read(const std::string& Relative)
	{
		std::ifstream In(Root / Relative, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
	}

	FString ProjectDir() const { return FString(Root.string()); }

	// Called a second time within a test it stands for a restart of the program: values set before
	// it are expected back only if a flush wrote them to disk.
	void Boot() { FConfigCacheIni::InitializeConfigSystem(FConfigCacheIni::MakeDirsForProject(ProjectDir())); }

	// A failed read leaves Value alone, so a missing key comes back as <absent> and is not
	// confused with a key whose value is empty.
	FString GetString(const TCHAR* Section, const TCHAR* Key, const FString& Branch)
	{
		FString Value(TEXT("<absent>"));
		GConfig->GetString(Section, Key, Value, Branch);
		return Value;
	}

	std::filesystem::path Root;
};

// The user layer beats the project and the project beats the plugin. Maps collects PluginMap and
// ProjectMap from the two lower layers, then the user file takes PluginMap out, leaving one entry.
TEST_F(ConfigCacheTest, PluginThenProjectThenUserLayers)
{
	Write("Plugins/Talmer/Talmer.uplugin", "{}");
	Write("Plugins/Talmer/Config/DefaultGame.ini", "[/Script/Talmer.TalmerProjectSettings]\nFromPlugin=1\nShared=Plugin\n+Maps=PluginMap\n");
	Write("Config/DefaultGame.ini", "[/Script/Talmer.TalmerProjectSettings]\nShared=Project\nProjectOnly=2\n+Maps=ProjectMap\n");
	Write("Saved/Config/Linux/Game.ini", "[/Script/Talmer.TalmerProjectSettings]\nShared=User\n-Maps=PluginMap\n");
	Boot();

	const TCHAR* Section = TEXT("/Script/Talmer.TalmerProjectSettings");
	EXPECT_EQ(GetString(Section, TEXT("FromPlugin"), GGameIni), TEXT("1"));
	EXPECT_EQ(GetString(Section, TEXT("ProjectOnly"), GGameIni), TEXT("2"));
	EXPECT_EQ(GetString(Section, TEXT("Shared"), GGameIni), TEXT("User"));
	TArray<FString> Maps;
	EXPECT_EQ(GConfig->GetArray(Section, TEXT("Maps"), Maps, GGameIni), 1);
	EXPECT_EQ(ToStd(Maps), ToStd(Values({"ProjectMap"})));
	// The same branch through the path of its user file.
	EXPECT_EQ(GetString(Section, TEXT("Shared"), ProjectDir() + TEXT("/Saved/Config/Linux/Game.ini")), TEXT("User"));
	// Other branches are separate.
	EXPECT_EQ(GetString(Section, TEXT("Shared"), GEngineIni), TEXT("<absent>"));
}

TEST_F(ConfigCacheTest, TypedReadsAndMissingKeysLeaveOutputsAlone)
{
	Write("Config/DefaultEngine.ini", "[S]\nInt=42\nBig=99999999999\nFloat=0.25\nYes=yes\nOn=On\nOne=1\nFalse=False\nZero=0\nJunk=abc\n");
	Boot();

	int32 Int = -1;
	EXPECT_TRUE(GConfig->GetInt(TEXT("S"), TEXT("Int"), Int, GEngineIni));
	EXPECT_EQ(Int, 42);
	// 99999999999 does not fit in an int32: the read still succeeds and gives the largest int32.
	EXPECT_TRUE(GConfig->GetInt(TEXT("S"), TEXT("Big"), Int, GEngineIni));
	EXPECT_EQ(Int, 2147483647);
	float Float = 0.f;
	EXPECT_TRUE(GConfig->GetFloat(TEXT("S"), TEXT("Float"), Float, GEngineIni));
	EXPECT_FLOAT_EQ(Float, 0.25f);

	const std::pair<const TCHAR*, bool> Bools[] = {{TEXT("Yes"), true}, {TEXT("On"), true}, {TEXT("One"), true}, {TEXT("False"), false}, {TEXT("Zero"), false}, {TEXT("Junk"), false}};
	for (const auto& [Key, bExpected] : Bools)
	{
		// Starts at the opposite of the expected value, so a read that reports success without
		// writing its output fails the check. Junk is present but not a recognised true word,
		// hence success with false.
		bool bValue = !bExpected;
		EXPECT_TRUE(GConfig->GetBool(TEXT("S"), Key, bValue, GEngineIni));
		EXPECT_EQ(bValue, bExpected) << FString(Key).ToUtf8();
	}

	int32 Untouched = 7;
	// The missing key, the missing section and the missing branch name must each return false and
	// leave the 7 in place, so callers can preset a default before reading.
	EXPECT_FALSE(GConfig->GetInt(TEXT("S"), TEXT("Missing"), Untouched, GEngineIni));
	EXPECT_FALSE(GConfig->GetInt(TEXT("Nope"), TEXT("Int"), Untouched, GEngineIni));
	EXPECT_FALSE(GConfig->GetInt(TEXT("S"), TEXT("Int"), Untouched, FString()));
	EXPECT_EQ(Untouched, 7);
	EXPECT_TRUE(GConfig->DoesSectionExist(TEXT("S"), GEngineIni));
	EXPECT_FALSE(GConfig->DoesSectionExist(TEXT("T"), GEngineIni));
}

// Talmer has no predefined branch variable: asking for the name is enough to load
// DefaultTalmer.ini. The read must come before the list of loaded branches is fetched.
// GameUserSettings is listed although the test never asked for it.
TEST_F(ConfigCacheTest, AnyBranchNameLoadsOnFirstUse)
{
	Write("Config/DefaultTalmer.ini", "[Menu]\nStyle=/Talmer/Style/DA_Talmer_Style\n");
	Boot();
	EXPECT_EQ(GetString(TEXT("Menu"), TEXT("Style"), TEXT("Talmer")), TEXT("/Talmer/Style/DA_Talmer_Style"));
	TArray<FString> Loaded;
	GConfig->GetLoadedBranchNames(Loaded);
	EXPECT_TRUE(Loaded.Contains(FString(TEXT("Talmer"))));
	EXPECT_TRUE(Loaded.Contains(FString(TEXT("GameUserSettings"))));
}

TEST_F(ConfigCacheTest, InjectedTextStandsInForLayers)
{
	// The three texts fold like files of the same layers: List becomes a, then a and b, and the
	// user text removes a.
	FConfigCacheIni::SetIniOverride(GGameIni, EConfigLayer::Plugin, TEXT("[S]\nKey=Plugin\n+List=a\nPluginOnly=1\n"));
	FConfigCacheIni::SetIniOverride(GGameIni, EConfigLayer::Project, TEXT("[S]\nKey=Project\n+List=b\n"));
	FConfigCacheIni::SetIniOverride(GGameIni, EConfigLayer::User, TEXT("[S]\n-List=a\n"));
	// No folders at all: everything comes from the injected texts.
	EXPECT_EQ(GetString(TEXT("S"), TEXT("Key"), GGameIni), TEXT("Project"));
	EXPECT_EQ(GetString(TEXT("S"), TEXT("PluginOnly"), GGameIni), TEXT("1"));
	TArray<FString> List;
	GConfig->GetArray(TEXT("S"), TEXT("List"), List, GGameIni);
	EXPECT_EQ(ToStd(List), ToStd(Values({"b"})));

	// Injected project text sits above the project's file.
	Write("Config/DefaultGame.ini", "[S]\nKey=File\nFileOnly=1\n");
	// Overrides survive a boot. The injected project text wins for Key, yet FileOnly still comes
	// through, so the injected text is added above the file and does not replace it.
	Boot();
	EXPECT_EQ(GetString(TEXT("S"), TEXT("Key"), GGameIni), TEXT("Project"));
	EXPECT_EQ(GetString(TEXT("S"), TEXT("FileOnly"), GGameIni), TEXT("1"));
}

TEST_F(ConfigCacheTest, WritesAppearAfterFlushAndReload)
{
	Write("Config/DefaultGameUserSettings.ini", "[Settings]\nVolume=0.8\nName=Default\n+Recent=a\n+Recent=b\nKeep=1\n");
	Boot();

	GConfig->SetFloat(TEXT("Settings"), TEXT("Volume"), 0.5f, GGameUserSettingsIni);
	// Leading and trailing spaces and inner quotes would be lost or misread if written bare, so
	// the saved file has to quote and escape this value.
	GConfig->SetString(TEXT("Settings"), TEXT("Name"), TEXT("  spaced \"name\"  "), GGameUserSettingsIni);
	GConfig->SetBool(TEXT("Settings"), TEXT("bFullscreen"), true, GGameUserSettingsIni);
	// The second x must survive, so the array cannot be saved with the operator that adds only
	// unique values, and a and b from the project's file must not come back on reload.
	GConfig->SetArray(TEXT("Settings"), TEXT("Recent"), Values({"x", "x", "y"}), GGameUserSettingsIni);
	GConfig->SetInt(TEXT("New Section"), TEXT("Count"), -3, GGameUserSettingsIni);

	// Visible at once, before any flush.
	EXPECT_EQ(GetString(TEXT("Settings"), TEXT("Volume"), GGameUserSettingsIni), TEXT("0.5"));
	ASSERT_TRUE(GConfig->Flush(false, GGameUserSettingsIni));
	EXPECT_FALSE(Read("Saved/Config/Linux/GameUserSettings.ini").empty());
	// The project's default file is never written.
	EXPECT_EQ(Read("Config/DefaultGameUserSettings.ini"), "[Settings]\nVolume=0.8\nName=Default\n+Recent=a\n+Recent=b\nKeep=1\n");

	Boot();
	EXPECT_EQ(GetString(TEXT("Settings"), TEXT("Volume"), GGameUserSettingsIni), TEXT("0.5"));
	EXPECT_TRUE(GetString(TEXT("Settings"), TEXT("Name"), GGameUserSettingsIni).Equals(TEXT("  spaced \"name\"  "), ESearchCase::CaseSensitive));
	EXPECT_EQ(GetString(TEXT("Settings"), TEXT("bFullscreen"), GGameUserSettingsIni), TEXT("True"));
	// Never set by the test, so it shows that saving other keys of the section leaves the
	// project's defaults visible.
	EXPECT_EQ(GetString(TEXT("Settings"), TEXT("Keep"), GGameUserSettingsIni), TEXT("1"));
	EXPECT_EQ(GetString(TEXT("New Section"), TEXT("Count"), GGameUserSettingsIni), TEXT("-3"));
	TArray<FString> Recent;
	GConfig->GetArray(TEXT("Settings"), TEXT("Recent"), Recent, GGameUserSettingsIni);
	EXPECT_EQ(ToStd(Recent), ToStd(Values({"x", "x", "y"})));
}

// The removed keys live in the project's default file, which is not written. The user file
// therefore has to record the removals themselves; just leaving the keys out would bring them back
// at the next boot.
TEST_F(ConfigCacheTest, RemovedKeysAndEmptiedSectionsStayGoneAfterReload)
{
	Write("Config/DefaultGame.ini", "[A]\nKey=1\nOther=2\n[B]\nX=1\nY=2\n");
	Boot();
	EXPECT_TRUE(GConfig->RemoveKey(TEXT("A"), TEXT("Key"), GGameIni));
	EXPECT_FALSE(GConfig->RemoveKey(TEXT("A"), TEXT("NeverThere"), GGameIni));
	EXPECT_TRUE(GConfig->EmptySection(TEXT("B"), GGameIni));
	ASSERT_TRUE(GConfig->Flush(true, GGameIni));

	Boot();
	EXPECT_EQ(GetString(TEXT("A"), TEXT("Key"), GGameIni), TEXT("<absent>"));
	EXPECT_EQ(GetString(TEXT("A"), TEXT("Other"), GGameIni), TEXT("2"));
	TArray<FString> Lines;
	// An emptied section still counts as existing: the call succeeds and gives no lines.
	EXPECT_TRUE(GConfig->GetSection(TEXT("B"), Lines, GGameIni));
	EXPECT_EQ(Lines.Num(), 0);
}

TEST_F(ConfigCacheTest, FailedFlushKeepsTheOldFileAndTheChange)
{
	Write("Saved/Config/Linux/Game.ini", "[S]\nKey=Old\n");
	Boot();
	GConfig->SetString(TEXT("S"), TEXT("Key"), TEXT("New"), GGameIni);

	// Makes just the next write fail, so the first flush reports false and the second one, further
	// down, goes through.
	FFileHelper::InjectWriteFailures(1);
	EXPECT_FALSE(GConfig->Flush(true, GGameIni));
	EXPECT_EQ(Read("Saved/Config/Linux/Game.ini"), "[S]\nKey=Old\n");
	// Nothing but the file itself in the folder: no temporary left behind.
	int32 Entries = 0;
	// Counts what the failed write left in the folder; the one entry allowed is the old Game.ini.
	for (const auto& Entry : std::filesystem::directory_iterator(Root / "Saved/Config/Linux"))
	{
		(void)Entry;
		++Entries;
	}
	EXPECT_EQ(Entries, 1);
	// The change was neither lost nor dropped from the cache, and the next flush lands it.
	EXPECT_EQ(GetString(TEXT("S"), TEXT("Key"), GGameIni), TEXT("New"));
	EXPECT_TRUE(GConfig->Flush(false, GGameIni));
	Boot();
	EXPECT_EQ(GetString(TEXT("S"), TEXT("Key"), GGameIni), TEXT("New"));
}

// The user file holds changes to the project's list, not the list itself: A and B, minus A, plus C
// gives B and C. If the rewrite lost the minus line, A would return.
TEST_F(ConfigCacheTest, UserFileEditedByHandKeepsItsOperatorsOnRewrite)
{
	Write("Config/DefaultInput.ini", "[Bindings]\n+Keys=A\n+Keys=B\n");
	Write("Saved/Config/Linux/Input.ini", "\xEF\xBB\xBF[Bindings]\r\n-Keys=A\r\n+Keys=C\r\n");
	Boot();
	// Changes an unrelated section, which forces the whole user file to be rewritten, Bindings
	// included.
	GConfig->SetString(TEXT("Other"), TEXT("Flag"), TEXT("1"), GInputIni);
	ASSERT_TRUE(GConfig->Flush(false, FString()));
	Boot();
	TArray<FString> Keys;
	GConfig->GetArray(TEXT("Bindings"), TEXT("Keys"), Keys, GInputIni);
	EXPECT_EQ(ToStd(Keys), ToStd(Values({"B", "C"})));
	EXPECT_EQ(GetString(TEXT("Other"), TEXT("Flag"), GInputIni), TEXT("1"));
}

TEST_F(ConfigCacheTest, InitializesFromTheProjectFolderAndThePluginManager)
{
	Write("Plugins/Talmer/Talmer.uplugin", "{}");
	Write("Plugins/Talmer/Config/DefaultGame.ini", "[P]\nFromTalmer=1\nShared=Talmer\n");
	// Lies outside the Plugins folder, so its value can arrive only through the registration with
	// the plugin manager below.
	Write("Elsewhere/Extra/Config/DefaultGame.ini", "[P]\nFromExtra=1\n");
	Write("Config/DefaultGame.ini", "[P]\nShared=Project\n");
	// The project folder and the extra plugin must be in place before the cache starts, because
	// this form of InitializeConfigSystem is given no folders.
	FPaths::SetProjectDir(ProjectDir());
	IPluginManager::Get().RegisterPluginForTests(TEXT("Extra"), FString((Root / "Elsewhere/Extra").string()));

	FConfigCacheIni::InitializeConfigSystem();
	EXPECT_EQ(GetString(TEXT("P"), TEXT("FromTalmer"), GGameIni), TEXT("1"));
	EXPECT_EQ(GetString(TEXT("P"), TEXT("FromExtra"), GGameIni), TEXT("1"));
	EXPECT_EQ(GetString(TEXT("P"), TEXT("Shared"), GGameIni), TEXT("Project"));

	GConfig->SetString(TEXT("P"), TEXT("Shared"), TEXT("User"), GGameIni);
	EXPECT_TRUE(GConfig->Flush(false, GGameIni));
	// The user file holds just the key that was set, not the values folded in from the plugins and
	// the project, so later changes to those defaults still take effect.
	EXPECT_EQ(Read("Saved/Config/Linux/Game.ini"), "[P]\nShared=User\n");

	// The plugin manager and the paths are process-wide and the fixture does not reset them. The
	// checks above do not end the test when they fail, so these lines still run.
	IPluginManager::Get().ResetForTests();
	FPaths::ResetForTests();
}

TEST_F(ConfigCacheTest, OversizedFileIsLeftUnreadAndTheDefaultsStay)
{
	Write("Config/DefaultGameUserSettings.ini", "[/Script/Engine.GameUserSettings]\nResolutionSizeX=1280\n");
	Write("Saved/Config/Linux/GameUserSettings.ini", "[/Script/Engine.GameUserSettings]\nResolutionSizeX=640\nExtra=1\n");
	// Grown to 50 MB by a tool gone wrong; the tail is never read, so it may as well be a hole.
	std::filesystem::resize_file(Root / "Saved/Config/Linux/GameUserSettings.ini", 50ull * 1024 * 1024);
	// Drops earlier log lines, so the count below covers only what the boot itself reports.
	FLogSink::ResetCaptured();
	Boot();

	EXPECT_EQ(GetString(TEXT("/Script/Engine.GameUserSettings"), TEXT("ResolutionSizeX"), GGameUserSettingsIni), TEXT("1280"));
	EXPECT_EQ(GetString(TEXT("/Script/Engine.GameUserSettings"), TEXT("Extra"), GGameUserSettingsIni), TEXT("<absent>"));
	const TArray<FString>& Lines = FLogSink::GetCapturedLines();
	// Exactly one warning, naming the file, is expected; the assertion also protects the access to
	// the first line.
	ASSERT_EQ(Lines.Num(), 1);
	EXPECT_TRUE(Lines[0].Contains(TEXT("Warning"))) << Lines[0].ToUtf8();
	EXPECT_TRUE(Lines[0].Contains(TEXT("Saved/Config/Linux/GameUserSettings.ini"))) << Lines[0].ToUtf8();

	// A file of many keys well under the limit is read whole.
	std::string Large = "[/Script/Engine.GameUserSettings]\n";
	// Key0 to Key19999 come to about 278 KB, far below the 50 MB of the refused file.
	for (int32 Index = 0; Index < 20000; ++Index)
	{
		Large += "Key" + std::to_string(Index) + "=" + std::to_string(Index) + "\n";
	}
	// Replaces the oversized file, since opening it for writing truncates it. The resolution comes
	// last, so reading 640 proves that the text was read to its end.
	Write("Saved/Config/Linux/GameUserSettings.ini", Large + "ResolutionSizeX=640\n");
	Boot();
	EXPECT_EQ(GetString(TEXT("/Script/Engine.GameUserSettings"), TEXT("ResolutionSizeX"), GGameUserSettingsIni), TEXT("640"));
	EXPECT_EQ(GetString(TEXT("/Script/Engine.GameUserSettings"), TEXT("Key19999"), GGameUserSettingsIni), TEXT("19999"));
}
