// The layered hierarchy behind each ini name: which folders hold its layers (plugins, then the
// project's Default*.ini, then the user's saved file), the in-memory texts tests put in between,
// and building, finding and reloading a branch from them.
#include "Misc/ConfigCacheIni.h"

#include "ConfigCacheIniInternal.h"
#include "HAL/FileManager.h"
#include "Interfaces/IPluginManager.h"
#include "Misc/Paths.h"

using namespace ConfigInternal;

namespace
{
	// One in-memory ini text that stands in as a layer. BranchName is already reduced by
	// GetBranchName, since BuildBranch compares it directly with the branch's name.
	struct FIniOverride
	{
		FString BranchName;
		EConfigLayer Layer;
		FString Text;
	};

	TArray<FIniOverride>& GetIniOverrides()
	{
		// Built on first use, so it is ready even if called during static initialization.
		static TArray<FIniOverride> Overrides;
		return Overrides;
	}

	// Loaded up front by InitializeConfigSystem. Any other name is loaded on its first lookup.
	const TCHAR* const KnownBranches[] = {TEXT("Engine"), TEXT("Game"), TEXT("Input"), TEXT("GameUserSettings"), TEXT("Scalability")};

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
			// A folder counts only if a descriptor sits directly inside it. Its Config folder need
			// not exist, because BuildBranch skips files that fail to load.
			if (!Descriptors.IsEmpty())
			{
				Result.Add(FPaths::Combine(BaseDir, TEXT("Config")));
			}
		}
		return Result;
	}
}

FConfigCacheIni::FConfigCacheIni() = default;

FConfigCacheIni::~FConfigCacheIni()
{
	// The map holds raw pointers that this object owns, so each branch is deleted by hand.
	for (auto& Pair : Branches)
	{
		delete Pair.Value;
	}
}

// Reduces a path or file name to the key used in Branches: "Saved/Config/Linux/Engine.ini" and
// "Engine" both give "Engine". A path ending in a slash gives an empty name, which callers treat
// as no branch.
FString FConfigCacheIni::GetBranchName(const FString& Filename)
{
	FString Name = Filename.TrimStartAndEnd();
	int32 Slash = INDEX_NONE;
	int32 BackSlash = INDEX_NONE;
	Name.FindLastChar(TEXT('/'), Slash);
	Name.FindLastChar(TEXT('\\'), BackSlash);
	// INDEX_NONE is -1, so the larger index is the last separator even when only one kind occurs.
	const int32 Cut = Slash > BackSlash ? Slash : BackSlash;
	if (Cut != INDEX_NONE)
	{
		Name = Name.RightChop(Cut + 1);
	}
	Name.RemoveFromEnd(TEXT(".ini"));
	return Name;
}

// Finds plugins by scanning the disk instead of asking the plugin manager, so whether a plugin is
// enabled plays no part.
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
	// The manager's order becomes the layer order, lowest first.
	for (const TSharedRef<IPlugin>& Plugin : IPluginManager::Get().GetEnabledPlugins())
	{
		ProjectDirs.PluginConfigDirs.Add(Plugin->GetConfigDir());
	}
	InitializeConfigSystem(ProjectDirs);
}

void FConfigCacheIni::InitializeConfigSystem(const FConfigSystemDirs& InDirs)
{
	// Must precede the assignments below, because the teardown resets Dirs and bHasDirs. They in
	// turn must be set before LoadBranch, which builds file paths from them.
	TearDownConfigSystem();
	GConfig->Dirs = InDirs;
	GConfig->bHasDirs = true;
	for (const TCHAR* Name : KnownBranches)
	{
		GConfig->LoadBranch(FString(Name));
	}
}

// Deletes the branches with any edits in their user layers, and saves nothing. Pointers into them
// die here. Texts from SetIniOverride survive and apply to branches loaded later.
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

// Hands back the bare branch name, not a path on disk. A branch is created even if no ini file
// exists for it, so true does not mean that a file was read.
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
	// Texts are appended, so several for the same branch and layer stack in call order. A branch
	// already loaded is rebuilt at once; others pick the text up when they load.
	GetIniOverrides().Add({Name, Layer, IniText});
	if (GConfig->Branches.Contains(Name))
	{
		GConfig->LoadBranch(Name);
	}
}

// Branches already loaded keep the texts in their layers until they are rebuilt.
void FConfigCacheIni::ClearIniOverrides()
{
	GetIniOverrides().Empty();
}

// An existing branch is rebuilt in place rather than replaced, so pointers to it stay valid.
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

// Collects layers from lowest to highest: plugin files, plugin texts, the project file, project
// texts, then the user layer. This order decides which value wins, so new sources must go in at
// their proper rank.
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

	// Refreshes only the layers below; the user's lines, the dirty flag and the file path stay as
	// they were.
	if (bKeepUserLayer)
	{
		Branch.Fold();
		return;
	}
	Branch.UserLayer = FConfigLayer();
	Branch.bDirty = false;
	// The user file is plain <Name>.ini without the Default prefix. The path stays empty when no
	// user folder is known.
	Branch.UserFilePath = (bHasDirs && !Dirs.UserConfigDir.IsEmpty()) ? FPaths::Combine(Dirs.UserConfigDir, Branch.Name + TEXT(".ini")) : FString();
	// User texts count only when no saved file could be loaded. They are merged into the single
	// user layer, the one that setters edit.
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

// Loads a branch on demand, so asking for an unknown name leaves an empty branch behind, which
// GetLoadedBranchNames then lists. Null means the name was empty.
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

void FConfigCacheIni::ReloadAll()
{
	for (auto& Pair : Branches)
	{
		// Rebuilds each branch in place and leaves the map untouched, so the iteration stays
		// valid.
		BuildBranch(*Pair.Value);
	}
}
