#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "Templates/Tuple.h"
#include "UObject/NameTypes.h"

#include <unordered_map>

// The engine's ini configuration: named branches (Engine, Game, Input, ...) each folded from
// layers - every plugin's Config/Default<Name>.ini, the project's Config/Default<Name>.ini and the
// user's Saved/Config/Linux/<Name>.ini - later layers overriding earlier ones. Reads never fail
// loudly: a missing branch, section or key answers false and leaves the output untouched. A file
// over 16 MiB is damage, not settings: it is not read (a warning names it) and its layer is empty.

// One value as read from the ini text (quotes already removed).
class FConfigValue
{
public:
	FConfigValue() = default;
	explicit FConfigValue(const FString& InValue)
		: Value(InValue) {}
	explicit FConfigValue(FString&& InValue)
		: Value(std::move(InValue)) {}

	const FString& GetValue() const { return Value; }
	const FString& GetSavedValue() const { return Value; }
	void SetValue(const FString& InValue) { Value = InValue; }
	// Case matters: "+Key=Foo" next to "Key=foo" keeps both.
	bool operator==(const FConfigValue& Other) const { return Value.Equals(Other.Value, ESearchCase::CaseSensitive); }
	bool operator!=(const FConfigValue& Other) const { return !(*this == Other); }

private:
	FString Value;
};

struct FConfigLine;

// A section: an ordered multimap of key -> values. Keys ignore case (they are names); values keep
// the order in which the layers produced them. Every operation on one key costs in proportion to
// that key's values, never to the section's size, so a file of many keys folds in linear time.
class FConfigSection
{
public:
	typedef TPair<FName, FConfigValue> ElementType;

	// Walks the pairs in order, stepping over the slots of removed values.
	class FConstIterator
	{
	public:
		FConstIterator(const FConfigSection& InSection, int32 InSlot)
			: Section(&InSection), Slot(InSlot) { SkipRemoved(); }
		const ElementType& operator*() const { return Section->Slots[Slot].Pair; }
		const ElementType* operator->() const { return &Section->Slots[Slot].Pair; }
		FConstIterator& operator++()
		{
			++Slot;
			SkipRemoved();
			return *this;
		}
		bool operator==(const FConstIterator& Other) const { return Slot == Other.Slot; }
		bool operator!=(const FConstIterator& Other) const { return Slot != Other.Slot; }

	private:
		void SkipRemoved()
		{
			while (Slot < Section->Slots.Num() && Section->Slots[Slot].bRemoved)
			{
				++Slot;
			}
		}
		const FConfigSection* Section;
		int32 Slot;
	};

	int32 Num() const { return LiveCount; }
	bool IsEmpty() const { return LiveCount == 0; }

	// First value of the key.
	const FConfigValue* Find(FName Key) const;
	FConfigValue* Find(FName Key);
	bool Contains(FName Key) const { return Find(Key) != nullptr; }
	// Every value of the key, in order.
	void MultiFind(FName Key, TArray<FConfigValue>& OutValues) const;
	void MultiFind(FName Key, TArray<FString>& OutValues) const;
	int32 CountValues(FName Key) const;

	void Add(FName Key, const FString& Value);
	// Adds unless the key already holds exactly this value; true when added.
	bool AddUnique(FName Key, const FString& Value);
	// Removes every value of the key; returns how many went.
	int32 Remove(FName Key);
	// Removes the values of the key equal to Value; returns how many went.
	int32 RemoveSingle(FName Key, const FString& Value);
	void Empty();

	// True when any layer named the key - set, added, removed or cleared - even if no value is
	// left. An array property present in any layer replaces its constructor default, so an array
	// cleared with "!Key" loads as empty rather than keeping the code's values.
	bool IsKeyPresentInAnyLayer(FName Key) const;
	void MarkKeyPresent(FName Key);

	// Folding. BeginLayer starts another layer; ApplyLine applies one of its lines with the ini
	// rules: the layer's first plain "Key=" replaces what lower layers gave and the next ones add
	// to it (a list written as repeated lines), "+" adds unless present, "." adds, "-" removes
	// that value, "!" clears. Each line marks its key present.
	void BeginLayer() { ++LayerSerial; }
	void ApplyLine(const FConfigLine& Line);

	// Keys in first-seen order, each once.
	void GetKeys(TArray<FName>& OutKeys) const;

	FConstIterator begin() const { return FConstIterator(*this, 0); }
	FConstIterator end() const { return FConstIterator(*this, Slots.Num()); }

private:
	struct FSlot
	{
		ElementType Pair;
		int32 NextOfKey = INDEX_NONE;
		bool bRemoved = false;
	};
	// A key's live values are a chain through the slots, in order. Keys with many values also
	// count them by value hash, so "+Key=" and "-Key=" skip the walk when the value is not there.
	struct FKeyValues
	{
		int32 Head = INDEX_NONE;
		int32 Tail = INDEX_NONE;
		int32 Count = 0;
		uint32 SetInLayerSerial = 0;
		bool bPresent = false;
		// Filled only past a few values; an empty map holds no memory.
		std::unordered_map<SIZE_T, int32> HashCounts;
	};
	struct FNameHasher
	{
		SIZE_T operator()(const FName& Name) const { return GetTypeHash(Name); }
	};

	FKeyValues* FindKey(FName Key);
	const FKeyValues* FindKey(FName Key) const;
	void AppendValue(FName Key, FKeyValues& Values, const FString& Value);
	bool HoldsValue(const FKeyValues& Values, const FString& Value) const;
	int32 RemoveAllValues(FKeyValues& Values);
	int32 RemoveMatchingValues(FKeyValues& Values, const FString& Value);
	void Unlink(FKeyValues& Values, int32 Slot, int32 Previous);
	// Drops removed slots once they outnumber the live ones, so walking stays linear.
	void CompactIfSparse();

	TArray<FSlot> Slots;
	std::unordered_map<FName, FKeyValues, FNameHasher> Keys;
	int32 LiveCount = 0;
	uint32 LayerSerial = 1;
};

// How a line of a layer changes the key it names.
enum class EConfigLineOp : uint8
{
	Set,       // Key=Value: replaces what earlier layers gave; repeated in one layer, builds a list
	AddUnique, // +Key=Value
	Add,       // .Key=Value (even if already there)
	Remove,    // -Key=Value
	Clear,     // !Key or !Key=ClearArray
};

struct FConfigLine
{
	EConfigLineOp Op = EConfigLineOp::Set;
	FName Key;
	FString Value;
};

// One parsed ini file (or injected text) before folding: its sections and their lines in order.
struct FConfigLayer
{
	struct FSection
	{
		FString Name;
		TArray<FConfigLine> Lines;
	};

	FString SourcePath; // empty for injected text
	TArray<FSection> Sections;

	FSection* FindSection(const FString& Name);
	const FSection* FindSection(const FString& Name) const;
	FSection& FindOrAddSection(const FString& Name);
	bool IsEmpty() const { return Sections.IsEmpty(); }

	// Parses ini text. Never fails: comments (';' or '#'), blank lines, junk lines, over-long
	// lines and keys outside any valid section are skipped. Accepts a BOM and CR LF, LF or CR.
	static FConfigLayer Parse(const FString& Text, const FString& SourcePath = FString());
	// Ini text for the layer: "[Section]" headers and one "<op>Key=Value" line per entry, values
	// quoted when they would not read back unchanged.
	FString ToIniText() const;
};

// The folded result of a branch's layers (or a single file): sections by name, case ignored.
class FConfigFile
{
public:
	const FConfigSection* FindSection(const FString& SectionName) const { return Sections.Find(SectionName); }
	FConfigSection* FindSection(const FString& SectionName) { return Sections.Find(SectionName); }
	FConfigSection& FindOrAddSection(const FString& SectionName) { return Sections.FindOrAdd(SectionName); }
	bool RemoveSection(const FString& SectionName) { return Sections.Remove(SectionName) > 0; }
	int32 Num() const { return Sections.Num(); }
	void Empty() { Sections.Empty(); }
	void GetSectionNames(TArray<FString>& OutNames) const { Sections.GetKeys(OutNames); }

	// Folds a layer on top of what is here, applying the array operators.
	void ApplyLayer(const FConfigLayer& Layer);
	// Parses ini text and folds it on top.
	void CombineFromBuffer(const FString& Text) { ApplyLayer(FConfigLayer::Parse(Text)); }

	bool GetString(const TCHAR* Section, const TCHAR* Key, FString& OutValue) const;
	int32 GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& OutValues) const;

	auto begin() const { return Sections.begin(); }
	auto end() const { return Sections.end(); }

private:
	TMap<FString, FConfigSection> Sections;
};

// Where the layers of every branch come from.
struct FConfigSystemDirs
{
	// The project's Config folder (Config/Default<Name>.ini).
	FString ProjectConfigDir;
	// The user's folder (Saved/Config/Linux/<Name>.ini), where writes go.
	FString UserConfigDir;
	// Config folders of plugins, lowest first; their Default<Name>.ini sit under the project's.
	TArray<FString> PluginConfigDirs;
};

// Layers an injected ini text may stand in for.
enum class EConfigLayer : uint8
{
	Plugin,  // folded after the plugin files, before the project's
	Project, // folded after the project's file, before the user's
	User,    // read as the user file while no user file exists on disk
};

// The cache of every branch. GConfig is the process's instance; tests re-initialise it.
class FConfigCacheIni
{
public:
	FConfigCacheIni();
	~FConfigCacheIni();
	FConfigCacheIni(const FConfigCacheIni&) = delete;
	FConfigCacheIni& operator=(const FConfigCacheIni&) = delete;

	// Resets GConfig to read from the project folder FPaths knows (Config/, the Config folder of
	// every plugin the plugin manager has, Saved/Config/Linux) and loads the known branches (Engine, Game, Input, GameUserSettings,
	// Scalability). Other branches load on first use.
	static void InitializeConfigSystem();
	static void InitializeConfigSystem(const FConfigSystemDirs& Dirs);
	// The folders of a project folder: its Config, Saved/Config/Linux and Plugins/*/Config.
	static FConfigSystemDirs MakeDirsForProject(const FString& ProjectDir);
	// Drops every branch and forgets the folders (injected texts stay until cleared).
	static void TearDownConfigSystem();
	// Loads a branch (rereads it with bForceReload, dropping unflushed writes) and gives the name
	// to pass as Filename.
	static bool LoadGlobalIniFile(FString& OutFinalIniFilename, const TCHAR* BaseIniName, bool bForceReload = false);

	// Test seams: ini text standing in for a layer of a branch, without files. They survive
	// re-initialisation until cleared; adding one reloads the branch if it is loaded.
	static void SetIniOverride(const FString& BranchName, EConfigLayer Layer, const FString& IniText);
	static void ClearIniOverrides();

	// Reads. Filename is a branch name (GGameIni...) or the path of its user file.
	bool GetString(const TCHAR* Section, const TCHAR* Key, FString& OutValue, const FString& Filename);
	bool GetInt(const TCHAR* Section, const TCHAR* Key, int32& OutValue, const FString& Filename);
	bool GetInt64(const TCHAR* Section, const TCHAR* Key, int64& OutValue, const FString& Filename);
	bool GetFloat(const TCHAR* Section, const TCHAR* Key, float& OutValue, const FString& Filename);
	bool GetDouble(const TCHAR* Section, const TCHAR* Key, double& OutValue, const FString& Filename);
	// "True", "Yes", "On" and non-zero numbers are true, ignoring case.
	bool GetBool(const TCHAR* Section, const TCHAR* Key, bool& OutValue, const FString& Filename);
	// NSLOCTEXT(...), INVTEXT(...), LOCTABLE(...), or plain text (see FConfigValueText::ImportText).
	bool GetText(const TCHAR* Section, const TCHAR* Key, FText& OutValue, const FString& Filename);
	int32 GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& OutValues, const FString& Filename);
	// "Key=Value" for every entry of the section.
	bool GetSection(const TCHAR* Section, TArray<FString>& OutLines, const FString& Filename);
	const FConfigSection* GetSection(const TCHAR* Section, bool bForce, const FString& Filename);
	bool GetSectionNames(const FString& Filename, TArray<FString>& OutSectionNames);
	bool DoesSectionExist(const TCHAR* Section, const FString& Filename);
	// The folded branch, loading it if needed; null for an empty Filename.
	FConfigFile* FindConfigFile(const FString& Filename);
	const FConfigLayer* FindUserLayer(const FString& Filename);

	// Writes go to the user layer; Flush puts it on disk.
	void SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const FString& Filename);
	void SetString(const TCHAR* Section, const TCHAR* Key, const FString& Value, const FString& Filename) { SetString(Section, Key, *Value, Filename); }
	void SetInt(const TCHAR* Section, const TCHAR* Key, int32 Value, const FString& Filename);
	void SetInt64(const TCHAR* Section, const TCHAR* Key, int64 Value, const FString& Filename);
	void SetFloat(const TCHAR* Section, const TCHAR* Key, float Value, const FString& Filename);
	void SetDouble(const TCHAR* Section, const TCHAR* Key, double Value, const FString& Filename);
	void SetBool(const TCHAR* Section, const TCHAR* Key, bool Value, const FString& Filename);
	void SetText(const TCHAR* Section, const TCHAR* Key, const FText& Value, const FString& Filename);
	void SetArray(const TCHAR* Section, const TCHAR* Key, const TArray<FString>& Values, const FString& Filename);
	// The key reads as absent afterwards, whatever the lower layers say.
	bool RemoveKey(const TCHAR* Section, const TCHAR* Key, const FString& Filename);
	// Every key of the section reads as absent afterwards.
	bool EmptySection(const TCHAR* Section, const FString& Filename);

	// Writes the user layer of the branch (every changed branch when Filename is empty) to
	// Saved/Config/Linux/<Name>.ini through a temporary file renamed over the old one, so a
	// failed write leaves the old file whole. False when any write failed (it stays pending).
	bool Flush(bool bRemoveFromCache, const FString& Filename = FString());
	// Replaces the keys named by Lines in Section of the project's Config/Default<Name>.ini
	// (written atomically, created if missing) and refolds the branch; pending user writes stay.
	bool UpdateDefaultConfigSection(const TCHAR* Section, const TArray<FConfigLine>& Lines, const FString& Filename);
	// Rereads every loaded branch from its files and injected texts; unflushed writes are lost.
	void ReloadAll();

	const FConfigSystemDirs& GetDirs() const { return Dirs; }
	void GetLoadedBranchNames(TArray<FString>& OutNames) const;

	// The branch name a Filename argument stands for: "Game" for "Game", GGameIni or
	// ".../Saved/Config/Linux/Game.ini"; empty when there is none.
	static FString GetBranchName(const FString& Filename);

private:
	struct FBranch;
	FBranch* FindBranch(const FString& Filename, bool bLoadIfMissing);
	FBranch* LoadBranch(const FString& BranchName);
	void BuildBranch(FBranch& Branch, bool bKeepUserLayer = false) const;
	void SetUserLines(const TCHAR* Section, const TCHAR* Key, const TArray<FConfigLine>& Lines, const FString& Filename);

	FConfigSystemDirs Dirs;
	bool bHasDirs = false;
	TMap<FString, FBranch*> Branches;
};

// The process's config cache; always valid (empty until initialised).
extern FConfigCacheIni* GConfig;

// Branch names to pass as Filename, as the engine names them.
extern FString GEngineIni;
extern FString GGameIni;
extern FString GInputIni;
extern FString GGameUserSettingsIni;
extern FString GScalabilityIni;
extern FString GEditorPerProjectIni;
