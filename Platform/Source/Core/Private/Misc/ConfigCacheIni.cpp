#include "Misc/ConfigCacheIni.h"

#include "HAL/FileManager.h"
#include "Interfaces/IPluginManager.h"
#include "Logging/LogMacros.h"
#include "Misc/ConfigUtilities.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <string_view>

DEFINE_LOG_CATEGORY_STATIC(LogConfig, Log, All);

FString GEngineIni(TEXT("Engine"));
FString GGameIni(TEXT("Game"));
FString GInputIni(TEXT("Input"));
FString GGameUserSettingsIni(TEXT("GameUserSettings"));
FString GScalabilityIni(TEXT("Scalability"));
FString GEditorPerProjectIni(TEXT("EditorPerProjectUserSettings"));

static FConfigCacheIni GConfigInstance;
FConfigCacheIni* GConfig = &GConfigInstance;

namespace
{
	// Lines longer than this are hand-edit accidents or hostile input; they are skipped whole.
	constexpr SIZE_T MaxLineLength = 64 * 1024;
	// No ini file of a game comes near this; a larger one is damage, and reading it would stall
	// the start. It is left unread (its layer stays empty) with a warning.
	constexpr int64 MaxConfigFileBytes = 16ll * 1024 * 1024;

	typedef std::u16string_view FView;

	FView TrimView(FView View)
	{
		SIZE_T Begin = 0;
		SIZE_T End = View.size();
		while (Begin < End && FChar::IsWhitespace(View[Begin]))
		{
			++Begin;
		}
		while (End > Begin && FChar::IsWhitespace(View[End - 1]))
		{
			--End;
		}
		return View.substr(Begin, End - Begin);
	}

	// A value wholly enclosed in quotes loses them (and its escapes); anything else is kept as
	// written, so struct texts like (Name="a,b") reach the property importer untouched.
	FString ReadIniValue(FView Value)
	{
		if (!Value.empty() && Value[0] == TEXT('"'))
		{
			const TCHAR* Cursor = Value.data();
			const TCHAR* End = Value.data() + Value.size();
			FString Unquoted;
			if (FConfigValueText::ParseQuotedString(Cursor, End, Unquoted) && Cursor == End)
			{
				return Unquoted;
			}
		}
		return FString(Value);
	}

	// Names longer than the name table accepts would become None and collide; such keys are junk.
	bool IsUsableKey(FView Key)
	{
		return !Key.empty() && Key.size() < NAME_SIZE;
	}

	const TCHAR* OpPrefix(EConfigLineOp Op)
	{
		switch (Op)
		{
			case EConfigLineOp::AddUnique:
				return TEXT("+");
			case EConfigLineOp::Add:
				return TEXT(".");
			case EConfigLineOp::Remove:
				return TEXT("-");
			case EConfigLineOp::Clear:
				return TEXT("!");
			default:
				return TEXT("");
		}
	}

	bool ParseBool(const FString& Text)
	{
		const FString Value = Text.TrimStartAndEnd();
		if (Value == TEXT("True") || Value == TEXT("Yes") || Value == TEXT("On"))
		{
			return true;
		}
		if (Value == TEXT("False") || Value == TEXT("No") || Value == TEXT("Off") || Value.IsEmpty())
		{
			return false;
		}
		return FCString::Atoi(*Value) != 0;
	}

	bool LoadLayerFile(const FString& Path, FConfigLayer& OutLayer)
	{
		if (!FPaths::FileExists(Path))
		{
			return false;
		}
		const int64 Size = IFileManager::Get().FileSize(*Path);
		if (Size > MaxConfigFileBytes)
		{
			UE_LOG(LogConfig, Warning, TEXT("%s is %lld bytes, over the %lld a config file may have; it is not read and its settings keep their defaults"), *Path, (long long)Size, (long long)MaxConfigFileBytes);
			return false;
		}
		FString Text;
		if (!FFileHelper::LoadFileToString(Text, *Path))
		{
			UE_LOG(LogConfig, Warning, TEXT("Could not read %s"), *Path);
			return false;
		}
		OutLayer = FConfigLayer::Parse(Text, Path);
		return true;
	}

	struct FIniOverride
	{
		FString BranchName;
		EConfigLayer Layer;
		FString Text;
	};

	TArray<FIniOverride>& GetIniOverrides()
	{
		static TArray<FIniOverride> Overrides;
		return Overrides;
	}

	const TCHAR* const KnownBranches[] = {TEXT("Engine"), TEXT("Game"), TEXT("Input"), TEXT("GameUserSettings"), TEXT("Scalability")};
}

// FConfigSection

namespace
{
	// A key with more values than this counts them by hash; fewer are cheaper to walk.
	constexpr int32 HashedValuesFrom = 8;

	SIZE_T HashValue(const FString& Value)
	{
		return std::hash<std::u16string>()(Value.GetStd());
	}
}

FConfigSection::FKeyValues* FConfigSection::FindKey(FName Key)
{
	auto Found = Keys.find(Key);
	return Found == Keys.end() ? nullptr : &Found->second;
}

const FConfigSection::FKeyValues* FConfigSection::FindKey(FName Key) const
{
	auto Found = Keys.find(Key);
	return Found == Keys.end() ? nullptr : &Found->second;
}

const FConfigValue* FConfigSection::Find(FName Key) const
{
	const FKeyValues* Values = FindKey(Key);
	return (Values && Values->Head != INDEX_NONE) ? &Slots[Values->Head].Pair.Value : nullptr;
}

FConfigValue* FConfigSection::Find(FName Key)
{
	FKeyValues* Values = FindKey(Key);
	return (Values && Values->Head != INDEX_NONE) ? &Slots[Values->Head].Pair.Value : nullptr;
}

void FConfigSection::MultiFind(FName Key, TArray<FConfigValue>& OutValues) const
{
	const FKeyValues* Values = FindKey(Key);
	for (int32 Slot = Values ? Values->Head : INDEX_NONE; Slot != INDEX_NONE; Slot = Slots[Slot].NextOfKey)
	{
		OutValues.Add(Slots[Slot].Pair.Value);
	}
}

void FConfigSection::MultiFind(FName Key, TArray<FString>& OutValues) const
{
	const FKeyValues* Values = FindKey(Key);
	for (int32 Slot = Values ? Values->Head : INDEX_NONE; Slot != INDEX_NONE; Slot = Slots[Slot].NextOfKey)
	{
		OutValues.Add(Slots[Slot].Pair.Value.GetValue());
	}
}

int32 FConfigSection::CountValues(FName Key) const
{
	const FKeyValues* Values = FindKey(Key);
	return Values ? Values->Count : 0;
}

void FConfigSection::AppendValue(FName Key, FKeyValues& Values, const FString& Value)
{
	const int32 Slot = Slots.Add(FSlot{ElementType(Key, FConfigValue(Value)), INDEX_NONE, false});
	if (Values.Tail == INDEX_NONE)
	{
		Values.Head = Slot;
	}
	else
	{
		Slots[Values.Tail].NextOfKey = Slot;
	}
	Values.Tail = Slot;
	++Values.Count;
	++LiveCount;
	if (!Values.HashCounts.empty())
	{
		++Values.HashCounts[HashValue(Value)];
	}
	else if (Values.Count > HashedValuesFrom)
	{
		for (int32 Each = Values.Head; Each != INDEX_NONE; Each = Slots[Each].NextOfKey)
		{
			++Values.HashCounts[HashValue(Slots[Each].Pair.Value.GetValue())];
		}
	}
}

bool FConfigSection::HoldsValue(const FKeyValues& Values, const FString& Value) const
{
	if (Values.Count == 0 || (!Values.HashCounts.empty() && !Values.HashCounts.contains(HashValue(Value))))
	{
		return false;
	}
	const FConfigValue Wanted(Value);
	for (int32 Slot = Values.Head; Slot != INDEX_NONE; Slot = Slots[Slot].NextOfKey)
	{
		if (Slots[Slot].Pair.Value == Wanted)
		{
			return true;
		}
	}
	return false;
}

void FConfigSection::Add(FName Key, const FString& Value)
{
	AppendValue(Key, Keys[Key], Value);
}

bool FConfigSection::AddUnique(FName Key, const FString& Value)
{
	FKeyValues& Values = Keys[Key];
	if (HoldsValue(Values, Value))
	{
		return false;
	}
	AppendValue(Key, Values, Value);
	return true;
}

void FConfigSection::Unlink(FKeyValues& Values, int32 Slot, int32 Previous)
{
	FSlot& Removed = Slots[Slot];
	if (!Values.HashCounts.empty())
	{
		auto Count = Values.HashCounts.find(HashValue(Removed.Pair.Value.GetValue()));
		if (Count != Values.HashCounts.end() && --Count->second <= 0)
		{
			Values.HashCounts.erase(Count);
		}
	}
	if (Previous == INDEX_NONE)
	{
		Values.Head = Removed.NextOfKey;
	}
	else
	{
		Slots[Previous].NextOfKey = Removed.NextOfKey;
	}
	if (Values.Tail == Slot)
	{
		Values.Tail = Previous;
	}
	Removed.bRemoved = true;
	Removed.NextOfKey = INDEX_NONE;
	// Unreachable now; its text goes at once rather than at the next compaction.
	Removed.Pair.Value = FConfigValue();
	--Values.Count;
	--LiveCount;
}

int32 FConfigSection::RemoveAllValues(FKeyValues& Values)
{
	const int32 Removed = Values.Count;
	if (Removed == 0)
	{
		return 0;
	}
	for (int32 Slot = Values.Head; Slot != INDEX_NONE;)
	{
		FSlot& Each = Slots[Slot];
		Slot = Each.NextOfKey;
		Each.bRemoved = true;
		Each.NextOfKey = INDEX_NONE;
		Each.Pair.Value = FConfigValue();
	}
	Values.Head = Values.Tail = INDEX_NONE;
	Values.Count = 0;
	Values.HashCounts.clear();
	LiveCount -= Removed;
	CompactIfSparse();
	return Removed;
}

int32 FConfigSection::RemoveMatchingValues(FKeyValues& Values, const FString& Value)
{
	if (Values.Count == 0 || (!Values.HashCounts.empty() && !Values.HashCounts.contains(HashValue(Value))))
	{
		return 0;
	}
	const FConfigValue Match(Value);
	int32 Removed = 0;
	int32 Previous = INDEX_NONE;
	for (int32 Slot = Values.Head; Slot != INDEX_NONE;)
	{
		const int32 Next = Slots[Slot].NextOfKey;
		if (Slots[Slot].Pair.Value == Match)
		{
			Unlink(Values, Slot, Previous);
			++Removed;
		}
		else
		{
			Previous = Slot;
		}
		Slot = Next;
	}
	if (Removed > 0)
	{
		CompactIfSparse();
	}
	return Removed;
}

int32 FConfigSection::Remove(FName Key)
{
	FKeyValues* Values = FindKey(Key);
	return Values ? RemoveAllValues(*Values) : 0;
}

int32 FConfigSection::RemoveSingle(FName Key, const FString& Value)
{
	FKeyValues* Values = FindKey(Key);
	return Values ? RemoveMatchingValues(*Values, Value) : 0;
}

void FConfigSection::ApplyLine(const FConfigLine& Line)
{
	// One look-up per line: the key's entry stays where it is while its values change.
	FKeyValues& Values = Keys[Line.Key];
	Values.bPresent = true;
	switch (Line.Op)
	{
		case EConfigLineOp::Set:
			if (Values.SetInLayerSerial != LayerSerial)
			{
				Values.SetInLayerSerial = LayerSerial;
				RemoveAllValues(Values);
			}
			AppendValue(Line.Key, Values, Line.Value);
			break;
		case EConfigLineOp::AddUnique:
			if (!HoldsValue(Values, Line.Value))
			{
				AppendValue(Line.Key, Values, Line.Value);
			}
			break;
		case EConfigLineOp::Add:
			AppendValue(Line.Key, Values, Line.Value);
			break;
		case EConfigLineOp::Remove:
			RemoveMatchingValues(Values, Line.Value);
			break;
		case EConfigLineOp::Clear:
			RemoveAllValues(Values);
			break;
	}
}

void FConfigSection::CompactIfSparse()
{
	const int32 RemovedCount = Slots.Num() - LiveCount;
	if (RemovedCount <= 64 || RemovedCount <= LiveCount)
	{
		return;
	}
	TArray<FSlot> Kept;
	Kept.Reserve(LiveCount);
	for (FSlot& Slot : Slots)
	{
		if (!Slot.bRemoved)
		{
			Kept.Add(std::move(Slot));
		}
	}
	Slots = std::move(Kept);
	for (auto& Entry : Keys)
	{
		Entry.second.Head = Entry.second.Tail = INDEX_NONE;
	}
	for (int32 Index = 0; Index < Slots.Num(); ++Index)
	{
		FSlot& Slot = Slots[Index];
		FKeyValues& Values = Keys[Slot.Pair.Key];
		Slot.NextOfKey = INDEX_NONE;
		if (Values.Tail == INDEX_NONE)
		{
			Values.Head = Index;
		}
		else
		{
			Slots[Values.Tail].NextOfKey = Index;
		}
		Values.Tail = Index;
	}
}

void FConfigSection::Empty()
{
	Slots.Empty();
	Keys.clear();
	LiveCount = 0;
}

bool FConfigSection::IsKeyPresentInAnyLayer(FName Key) const
{
	const FKeyValues* Values = FindKey(Key);
	return Values && Values->bPresent;
}

void FConfigSection::MarkKeyPresent(FName Key)
{
	Keys[Key].bPresent = true;
}

void FConfigSection::GetKeys(TArray<FName>& OutKeys) const
{
	OutKeys.Reset();
	// A key is listed at its first live value.
	for (int32 Index = 0; Index < Slots.Num(); ++Index)
	{
		const FSlot& Slot = Slots[Index];
		if (!Slot.bRemoved && FindKey(Slot.Pair.Key)->Head == Index)
		{
			OutKeys.Add(Slot.Pair.Key);
		}
	}
}

// FConfigLayer

FConfigLayer::FSection* FConfigLayer::FindSection(const FString& Name)
{
	for (FSection& Section : Sections)
	{
		if (Section.Name == Name)
		{
			return &Section;
		}
	}
	return nullptr;
}

const FConfigLayer::FSection* FConfigLayer::FindSection(const FString& Name) const
{
	return const_cast<FConfigLayer*>(this)->FindSection(Name);
}

FConfigLayer::FSection& FConfigLayer::FindOrAddSection(const FString& Name)
{
	if (FSection* Found = FindSection(Name))
	{
		return *Found;
	}
	FSection& Added = Sections.AddDefaulted_GetRef();
	Added.Name = Name;
	return Added;
}

FConfigLayer FConfigLayer::Parse(const FString& Text, const FString& SourcePath)
{
	FConfigLayer Layer;
	Layer.SourcePath = SourcePath;

	const FView All = Text.View();
	SIZE_T Pos = (!All.empty() && All[0] == 0xFEFF) ? 1 : 0;
	int32 CurrentSection = INDEX_NONE;
	int32 LineNumber = 0;
	// Section positions by name (case ignored), so a file of many headers parses in linear time.
	TMap<FString, int32> SectionIndex;
	while (Pos < All.size())
	{
		++LineNumber;
		SIZE_T LineEnd = Pos;
		while (LineEnd < All.size() && All[LineEnd] != TEXT('\n') && All[LineEnd] != TEXT('\r'))
		{
			++LineEnd;
		}
		const FView RawLine = All.substr(Pos, LineEnd - Pos);
		Pos = LineEnd + ((LineEnd + 1 < All.size() && All[LineEnd] == TEXT('\r') && All[LineEnd + 1] == TEXT('\n')) ? 2 : 1);

		if (RawLine.size() > MaxLineLength)
		{
			UE_LOG(LogConfig, Warning, TEXT("%s line %d: %llu characters, over the limit of %llu; the line is skipped"), SourcePath.IsEmpty() ? TEXT("ini text") : *SourcePath, LineNumber, (unsigned long long)RawLine.size(), (unsigned long long)MaxLineLength);
			continue;
		}
		const FView Line = TrimView(RawLine);
		if (Line.empty() || Line[0] == TEXT(';') || Line[0] == TEXT('#'))
		{
			continue;
		}

		if (Line[0] == TEXT('['))
		{
			// A broken header must not pour its keys into the previous section.
			CurrentSection = INDEX_NONE;
			if (Line.size() >= 2 && Line.back() == TEXT(']'))
			{
				const FView Name = TrimView(Line.substr(1, Line.size() - 2));
				if (!Name.empty() && Name.size() < NAME_SIZE)
				{
					const FString SectionName(Name);
					if (const int32* Existing = SectionIndex.Find(SectionName))
					{
						CurrentSection = *Existing;
					}
					else
					{
						CurrentSection = Layer.Sections.Num();
						Layer.Sections.AddDefaulted_GetRef().Name = SectionName;
						SectionIndex.Add(SectionName, CurrentSection);
					}
				}
			}
			continue;
		}
		if (CurrentSection == INDEX_NONE)
		{
			continue;
		}

		FConfigLine Parsed;
		FView Body = Line;
		switch (Line[0])
		{
			case TEXT('+'):
				Parsed.Op = EConfigLineOp::AddUnique;
				Body = Line.substr(1);
				break;
			case TEXT('.'):
				Parsed.Op = EConfigLineOp::Add;
				Body = Line.substr(1);
				break;
			case TEXT('-'):
				Parsed.Op = EConfigLineOp::Remove;
				Body = Line.substr(1);
				break;
			case TEXT('!'):
				Parsed.Op = EConfigLineOp::Clear;
				Body = Line.substr(1);
				break;
			case TEXT('@'):
			case TEXT('*'):
				// Struct-array key markers of the engine's tooling: not supported, so skipped.
				continue;
			default:
				break;
		}

		const SIZE_T Equals = Body.find(TEXT('='));
		if (Equals == FView::npos && Parsed.Op != EConfigLineOp::Clear)
		{
			continue;
		}
		const FView Key = TrimView(Body.substr(0, Equals));
		if (!IsUsableKey(Key))
		{
			continue;
		}
		Parsed.Key = FName(FString(Key));
		if (Parsed.Key.IsNone())
		{
			continue;
		}
		if (Parsed.Op != EConfigLineOp::Clear)
		{
			Parsed.Value = ReadIniValue(TrimView(Body.substr(Equals + 1)));
		}
		Layer.Sections[CurrentSection].Lines.Add(std::move(Parsed));
	}
	return Layer;
}

FString FConfigLayer::ToIniText() const
{
	FString Text;
	for (const FSection& Section : Sections)
	{
		if (!Text.IsEmpty())
		{
			Text += TEXT("\n");
		}
		Text += TEXT("[");
		Text += Section.Name;
		Text += TEXT("]\n");
		for (const FConfigLine& Line : Section.Lines)
		{
			Text += OpPrefix(Line.Op);
			Text += Line.Key.ToString();
			Text += TEXT("=");
			Text += Line.Op == EConfigLineOp::Clear ? FString(TEXT("ClearArray")) : FConfigValueText::ToIniValue(Line.Value);
			Text += TEXT("\n");
		}
	}
	return Text;
}

// FConfigFile

void FConfigFile::ApplyLayer(const FConfigLayer& Layer)
{
	for (const FConfigLayer::FSection& LayerSection : Layer.Sections)
	{
		FConfigSection& Section = FindOrAddSection(LayerSection.Name);
		Section.BeginLayer();
		for (const FConfigLine& Line : LayerSection.Lines)
		{
			Section.ApplyLine(Line);
		}
	}
}

bool FConfigFile::GetString(const TCHAR* Section, const TCHAR* Key, FString& OutValue) const
{
	const FConfigSection* Found = Section ? FindSection(FString(Section)) : nullptr;
	const FConfigValue* Value = (Found && Key) ? Found->Find(FName(Key, FNAME_Find)) : nullptr;
	if (!Value)
	{
		return false;
	}
	OutValue = Value->GetValue();
	return true;
}

int32 FConfigFile::GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& OutValues) const
{
	const FConfigSection* Found = Section ? FindSection(FString(Section)) : nullptr;
	OutValues.Reset();
	if (Found && Key)
	{
		Found->MultiFind(FName(Key, FNAME_Find), OutValues);
	}
	return OutValues.Num();
}

// FConfigCacheIni

struct FConfigCacheIni::FBranch
{
	FString Name;
	// Everything below the user layer, lowest first.
	TArray<FConfigLayer> Layers;
	FConfigLayer UserLayer;
	FString UserFilePath;
	FConfigFile Combined;
	bool bDirty = false;

	void Fold()
	{
		Combined.Empty();
		for (const FConfigLayer& Layer : Layers)
		{
			Combined.ApplyLayer(Layer);
		}
		Combined.ApplyLayer(UserLayer);
	}

	// Refolds one key after its user lines changed; other sections and keys stay where they are.
	void FoldKey(const FString& SectionName, FName Key)
	{
		FConfigSection& Section = Combined.FindOrAddSection(SectionName);
		Section.Remove(Key);
		auto FoldLayer = [&](const FConfigLayer& Layer)
		{
			if (const FConfigLayer::FSection* LayerSection = Layer.FindSection(SectionName))
			{
				Section.BeginLayer();
				for (const FConfigLine& Line : LayerSection->Lines)
				{
					if (Line.Key == Key)
					{
						Section.ApplyLine(Line);
					}
				}
			}
		};
		for (const FConfigLayer& Layer : Layers)
		{
			FoldLayer(Layer);
		}
		FoldLayer(UserLayer);
	}
};

FConfigCacheIni::FConfigCacheIni() = default;

FConfigCacheIni::~FConfigCacheIni()
{
	for (auto& Pair : Branches)
	{
		delete Pair.Value;
	}
}

FString FConfigCacheIni::GetBranchName(const FString& Filename)
{
	FString Name = Filename.TrimStartAndEnd();
	int32 Slash = INDEX_NONE;
	int32 BackSlash = INDEX_NONE;
	Name.FindLastChar(TEXT('/'), Slash);
	Name.FindLastChar(TEXT('\\'), BackSlash);
	const int32 Cut = Slash > BackSlash ? Slash : BackSlash;
	if (Cut != INDEX_NONE)
	{
		Name = Name.RightChop(Cut + 1);
	}
	Name.RemoveFromEnd(TEXT(".ini"));
	return Name;
}

namespace
{
	// Plugins as the plugin manager finds them: Plugins/<Folder>/<Name>.uplugin.
	TArray<FString> FindPluginConfigDirs(const FString& PluginsDir)
	{
		TArray<FString> Result;
		TArray<FString> Folders;
		IFileManager::Get().FindFiles(Folders, *PluginsDir, false, true);
		for (const FString& Folder : Folders)
		{
			const FString BaseDir = FPaths::Combine(PluginsDir, Folder);
			TArray<FString> Descriptors;
			IFileManager::Get().FindFiles(Descriptors, *FPaths::Combine(BaseDir, TEXT("*.uplugin")), true, false);
			if (!Descriptors.IsEmpty())
			{
				Result.Add(FPaths::Combine(BaseDir, TEXT("Config")));
			}
		}
		return Result;
	}
}

FConfigSystemDirs FConfigCacheIni::MakeDirsForProject(const FString& ProjectDir)
{
	FConfigSystemDirs Result;
	Result.ProjectConfigDir = FPaths::Combine(ProjectDir, TEXT("Config"));
	Result.UserConfigDir = FPaths::Combine(ProjectDir, TEXT("Saved/Config/Linux"));
	Result.PluginConfigDirs = FindPluginConfigDirs(FPaths::Combine(ProjectDir, TEXT("Plugins")));
	return Result;
}

void FConfigCacheIni::InitializeConfigSystem()
{
	FConfigSystemDirs ProjectDirs;
	ProjectDirs.ProjectConfigDir = FPaths::ProjectConfigDir();
	ProjectDirs.UserConfigDir = FPaths::Combine(FPaths::GeneratedConfigDir(), TEXT("Linux"));
	for (const TSharedRef<IPlugin>& Plugin : IPluginManager::Get().GetEnabledPlugins())
	{
		ProjectDirs.PluginConfigDirs.Add(Plugin->GetConfigDir());
	}
	InitializeConfigSystem(ProjectDirs);
}

void FConfigCacheIni::InitializeConfigSystem(const FConfigSystemDirs& InDirs)
{
	TearDownConfigSystem();
	GConfig->Dirs = InDirs;
	GConfig->bHasDirs = true;
	for (const TCHAR* Name : KnownBranches)
	{
		GConfig->LoadBranch(FString(Name));
	}
}

void FConfigCacheIni::TearDownConfigSystem()
{
	for (auto& Pair : GConfig->Branches)
	{
		delete Pair.Value;
	}
	GConfig->Branches.Empty();
	GConfig->Dirs = FConfigSystemDirs();
	GConfig->bHasDirs = false;
}

bool FConfigCacheIni::LoadGlobalIniFile(FString& OutFinalIniFilename, const TCHAR* BaseIniName, bool bForceReload)
{
	const FString Name = GetBranchName(FString(BaseIniName));
	if (Name.IsEmpty())
	{
		return false;
	}
	OutFinalIniFilename = Name;
	if (!bForceReload && GConfig->Branches.Contains(Name))
	{
		return true;
	}
	return GConfig->LoadBranch(Name) != nullptr;
}

void FConfigCacheIni::SetIniOverride(const FString& BranchName, EConfigLayer Layer, const FString& IniText)
{
	const FString Name = GetBranchName(BranchName);
	if (Name.IsEmpty())
	{
		return;
	}
	GetIniOverrides().Add({Name, Layer, IniText});
	if (GConfig->Branches.Contains(Name))
	{
		GConfig->LoadBranch(Name);
	}
}

void FConfigCacheIni::ClearIniOverrides()
{
	GetIniOverrides().Empty();
}

FConfigCacheIni::FBranch* FConfigCacheIni::LoadBranch(const FString& BranchName)
{
	FBranch** Existing = Branches.Find(BranchName);
	FBranch* Branch = Existing ? *Existing : nullptr;
	if (!Branch)
	{
		Branch = new FBranch();
		Branches.Add(BranchName, Branch);
	}
	Branch->Name = BranchName;
	BuildBranch(*Branch);
	return Branch;
}

void FConfigCacheIni::BuildBranch(FBranch& Branch, bool bKeepUserLayer) const
{
	const FString FileName = FString(TEXT("Default")) + Branch.Name + TEXT(".ini");
	Branch.Layers.Reset();

	auto AddOverrides = [&Branch](EConfigLayer Layer, TArray<FConfigLayer>& Into)
	{
		for (const FIniOverride& Override : GetIniOverrides())
		{
			if (Override.Layer == Layer && Override.BranchName == Branch.Name)
			{
				Into.Add(FConfigLayer::Parse(Override.Text));
			}
		}
	};

	if (bHasDirs)
	{
		for (const FString& Dir : Dirs.PluginConfigDirs)
		{
			FConfigLayer Layer;
			if (LoadLayerFile(FPaths::Combine(Dir, FileName), Layer))
			{
				Branch.Layers.Add(std::move(Layer));
			}
		}
	}
	AddOverrides(EConfigLayer::Plugin, Branch.Layers);
	if (bHasDirs && !Dirs.ProjectConfigDir.IsEmpty())
	{
		FConfigLayer Layer;
		if (LoadLayerFile(FPaths::Combine(Dirs.ProjectConfigDir, FileName), Layer))
		{
			Branch.Layers.Add(std::move(Layer));
		}
	}
	AddOverrides(EConfigLayer::Project, Branch.Layers);

	if (bKeepUserLayer)
	{
		Branch.Fold();
		return;
	}
	Branch.UserLayer = FConfigLayer();
	Branch.bDirty = false;
	Branch.UserFilePath = (bHasDirs && !Dirs.UserConfigDir.IsEmpty()) ? FPaths::Combine(Dirs.UserConfigDir, Branch.Name + TEXT(".ini")) : FString();
	if (Branch.UserFilePath.IsEmpty() || !LoadLayerFile(Branch.UserFilePath, Branch.UserLayer))
	{
		TArray<FConfigLayer> UserTexts;
		AddOverrides(EConfigLayer::User, UserTexts);
		for (const FConfigLayer& Text : UserTexts)
		{
			for (const FConfigLayer::FSection& Section : Text.Sections)
			{
				Branch.UserLayer.FindOrAddSection(Section.Name).Lines.Append(Section.Lines);
			}
		}
	}
	Branch.Fold();
}

FConfigCacheIni::FBranch* FConfigCacheIni::FindBranch(const FString& Filename, bool bLoadIfMissing)
{
	const FString Name = GetBranchName(Filename);
	if (Name.IsEmpty())
	{
		return nullptr;
	}
	if (FBranch** Found = Branches.Find(Name))
	{
		return *Found;
	}
	return bLoadIfMissing ? LoadBranch(Name) : nullptr;
}

FConfigFile* FConfigCacheIni::FindConfigFile(const FString& Filename)
{
	FBranch* Branch = FindBranch(Filename, true);
	return Branch ? &Branch->Combined : nullptr;
}

const FConfigLayer* FConfigCacheIni::FindUserLayer(const FString& Filename)
{
	FBranch* Branch = FindBranch(Filename, true);
	return Branch ? &Branch->UserLayer : nullptr;
}

void FConfigCacheIni::GetLoadedBranchNames(TArray<FString>& OutNames) const
{
	Branches.GetKeys(OutNames);
}

bool FConfigCacheIni::GetString(const TCHAR* Section, const TCHAR* Key, FString& OutValue, const FString& Filename)
{
	const FConfigFile* File = FindConfigFile(Filename);
	return File && File->GetString(Section, Key, OutValue);
}

bool FConfigCacheIni::GetInt(const TCHAR* Section, const TCHAR* Key, int32& OutValue, const FString& Filename)
{
	FString Text;
	if (!GetString(Section, Key, Text, Filename))
	{
		return false;
	}
	OutValue = FCString::Atoi(*Text);
	return true;
}

bool FConfigCacheIni::GetInt64(const TCHAR* Section, const TCHAR* Key, int64& OutValue, const FString& Filename)
{
	FString Text;
	if (!GetString(Section, Key, Text, Filename))
	{
		return false;
	}
	OutValue = FCString::Atoi64(*Text);
	return true;
}

bool FConfigCacheIni::GetFloat(const TCHAR* Section, const TCHAR* Key, float& OutValue, const FString& Filename)
{
	FString Text;
	if (!GetString(Section, Key, Text, Filename))
	{
		return false;
	}
	OutValue = FCString::Atof(*Text);
	return true;
}

bool FConfigCacheIni::GetDouble(const TCHAR* Section, const TCHAR* Key, double& OutValue, const FString& Filename)
{
	FString Text;
	if (!GetString(Section, Key, Text, Filename))
	{
		return false;
	}
	OutValue = FCString::Atod(*Text);
	return true;
}

bool FConfigCacheIni::GetBool(const TCHAR* Section, const TCHAR* Key, bool& OutValue, const FString& Filename)
{
	FString Text;
	if (!GetString(Section, Key, Text, Filename))
	{
		return false;
	}
	OutValue = ParseBool(Text);
	return true;
}

bool FConfigCacheIni::GetText(const TCHAR* Section, const TCHAR* Key, FText& OutValue, const FString& Filename)
{
	FString Text;
	return GetString(Section, Key, Text, Filename) && FConfigValueText::ImportText(Text, OutValue);
}

int32 FConfigCacheIni::GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& OutValues, const FString& Filename)
{
	const FConfigFile* File = FindConfigFile(Filename);
	if (!File)
	{
		OutValues.Reset();
		return 0;
	}
	return File->GetArray(Section, Key, OutValues);
}

bool FConfigCacheIni::GetSection(const TCHAR* Section, TArray<FString>& OutLines, const FString& Filename)
{
	OutLines.Reset();
	const FConfigSection* Found = GetSection(Section, false, Filename);
	if (!Found)
	{
		return false;
	}
	for (const FConfigSection::ElementType& Pair : *Found)
	{
		OutLines.Add(Pair.Key.ToString() + TEXT("=") + Pair.Value.GetValue());
	}
	return true;
}

const FConfigSection* FConfigCacheIni::GetSection(const TCHAR* Section, bool bForce, const FString& Filename)
{
	FConfigFile* File = FindConfigFile(Filename);
	if (!File || !Section)
	{
		return nullptr;
	}
	return bForce ? &File->FindOrAddSection(FString(Section)) : File->FindSection(FString(Section));
}

bool FConfigCacheIni::GetSectionNames(const FString& Filename, TArray<FString>& OutSectionNames)
{
	const FConfigFile* File = FindConfigFile(Filename);
	if (!File)
	{
		return false;
	}
	File->GetSectionNames(OutSectionNames);
	return true;
}

bool FConfigCacheIni::DoesSectionExist(const TCHAR* Section, const FString& Filename)
{
	return GetSection(Section, false, Filename) != nullptr;
}

void FConfigCacheIni::SetUserLines(const TCHAR* Section, const TCHAR* Key, const TArray<FConfigLine>& Lines, const FString& Filename)
{
	FBranch* Branch = FindBranch(Filename, true);
	if (!Branch || !Section || !*Section || !Key || !IsUsableKey(FView(Key)))
	{
		return;
	}
	const FString SectionName(Section);
	const FName KeyName(Key);
	if (KeyName.IsNone())
	{
		return;
	}
	FConfigLayer::FSection& UserSection = Branch->UserLayer.FindOrAddSection(SectionName);
	UserSection.Lines.RemoveAll([KeyName](const FConfigLine& Line)
								{ return Line.Key == KeyName; });
	for (const FConfigLine& Line : Lines)
	{
		FConfigLine& Added = UserSection.Lines.Add_GetRef(Line);
		Added.Key = KeyName;
	}
	Branch->bDirty = true;
	Branch->FoldKey(SectionName, KeyName);
}

void FConfigCacheIni::SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const FString& Filename)
{
	SetUserLines(Section, Key, {FConfigLine{EConfigLineOp::Set, NAME_None, FString(Value)}}, Filename);
}

void FConfigCacheIni::SetInt(const TCHAR* Section, const TCHAR* Key, int32 Value, const FString& Filename)
{
	SetString(Section, Key, LexToString(Value), Filename);
}

void FConfigCacheIni::SetInt64(const TCHAR* Section, const TCHAR* Key, int64 Value, const FString& Filename)
{
	SetString(Section, Key, LexToString(Value), Filename);
}

void FConfigCacheIni::SetFloat(const TCHAR* Section, const TCHAR* Key, float Value, const FString& Filename)
{
	SetString(Section, Key, FString::SanitizeFloat(Value), Filename);
}

void FConfigCacheIni::SetDouble(const TCHAR* Section, const TCHAR* Key, double Value, const FString& Filename)
{
	SetString(Section, Key, FString::SanitizeFloat(Value), Filename);
}

void FConfigCacheIni::SetBool(const TCHAR* Section, const TCHAR* Key, bool Value, const FString& Filename)
{
	SetString(Section, Key, Value ? TEXT("True") : TEXT("False"), Filename);
}

void FConfigCacheIni::SetText(const TCHAR* Section, const TCHAR* Key, const FText& Value, const FString& Filename)
{
	SetString(Section, Key, FConfigValueText::ExportText(Value), Filename);
}

void FConfigCacheIni::SetArray(const TCHAR* Section, const TCHAR* Key, const TArray<FString>& Values, const FString& Filename)
{
	// Clear then add each, duplicates included, so the user layer alone decides the list.
	TArray<FConfigLine> Lines;
	Lines.Add(FConfigLine{EConfigLineOp::Clear, NAME_None, FString()});
	for (const FString& Value : Values)
	{
		Lines.Add(FConfigLine{EConfigLineOp::Add, NAME_None, Value});
	}
	SetUserLines(Section, Key, Lines, Filename);
}

bool FConfigCacheIni::RemoveKey(const TCHAR* Section, const TCHAR* Key, const FString& Filename)
{
	const FConfigSection* Found = GetSection(Section, false, Filename);
	const bool bHadKey = Found && Key && Found->Contains(FName(Key, FNAME_Find));
	if (bHadKey)
	{
		SetUserLines(Section, Key, {FConfigLine{EConfigLineOp::Clear, NAME_None, FString()}}, Filename);
	}
	return bHadKey;
}

bool FConfigCacheIni::EmptySection(const TCHAR* Section, const FString& Filename)
{
	const FConfigSection* Found = GetSection(Section, false, Filename);
	if (!Found)
	{
		return false;
	}
	TArray<FName> Keys;
	Found->GetKeys(Keys);
	for (const FName& Key : Keys)
	{
		SetUserLines(Section, *Key.ToString(), {FConfigLine{EConfigLineOp::Clear, NAME_None, FString()}}, Filename);
	}
	return true;
}

bool FConfigCacheIni::Flush(bool bRemoveFromCache, const FString& Filename)
{
	TArray<FString> Names;
	if (Filename.IsEmpty())
	{
		Branches.GetKeys(Names);
	}
	else if (FBranch* Branch = FindBranch(Filename, false))
	{
		Names.Add(Branch->Name);
	}

	bool bAllWritten = true;
	for (const FString& Name : Names)
	{
		FBranch* Branch = Branches.FindRef(Name);
		if (Branch && Branch->bDirty)
		{
			if (Branch->UserFilePath.IsEmpty())
			{
				bAllWritten = false;
				continue;
			}
			if (!FFileHelper::SaveStringToFile(Branch->UserLayer.ToIniText(), *Branch->UserFilePath, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM))
			{
				UE_LOG(LogConfig, Warning, TEXT("Could not write %s; the change stays pending"), *Branch->UserFilePath);
				bAllWritten = false;
				continue;
			}
			Branch->bDirty = false;
		}
		// Only a branch whose writes reached the disk may leave the cache, or they would be lost.
		if (Branch && bRemoveFromCache && !Branch->bDirty)
		{
			Branches.Remove(Name);
			delete Branch;
		}
	}
	return bAllWritten;
}

bool FConfigCacheIni::UpdateDefaultConfigSection(const TCHAR* Section, const TArray<FConfigLine>& Lines, const FString& Filename)
{
	FBranch* Branch = FindBranch(Filename, true);
	if (!Branch || !Section || !*Section || !bHasDirs || Dirs.ProjectConfigDir.IsEmpty())
	{
		return false;
	}
	const FString Path = FPaths::Combine(Dirs.ProjectConfigDir, FString(TEXT("Default")) + Branch->Name + TEXT(".ini"));
	FConfigLayer Layer;
	if (FPaths::FileExists(Path) && !LoadLayerFile(Path, Layer))
	{
		return false;
	}
	FConfigLayer::FSection& Target = Layer.FindOrAddSection(FString(Section));
	for (const FConfigLine& Line : Lines)
	{
		const FName Key = Line.Key;
		Target.Lines.RemoveAll([Key](const FConfigLine& Existing)
							   { return Existing.Key == Key; });
	}
	Target.Lines.Append(Lines);
	// The hand-written file loses its comments here; its values and operators stay.
	if (!FFileHelper::SaveStringToFile(Layer.ToIniText(), *Path, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM))
	{
		UE_LOG(LogConfig, Warning, TEXT("Could not write %s"), *Path);
		return false;
	}
	BuildBranch(*Branch, true);
	return true;
}

void FConfigCacheIni::ReloadAll()
{
	for (auto& Pair : Branches)
	{
		BuildBranch(*Pair.Value);
	}
}
