/*
 * Turns soft object paths into live objects by finding and reading content files. LoadAsset first
 * looks for the object in memory, then maps the package name to a file and hands that file to the
 * loader registered for its extension. The built-in loader parses a sectioned text file, creates
 * the asset and the objects inside it, and then fills in their properties. InstallHooks puts this
 * behind soft object paths in general. One shared instance holds the extension list, which sets
 * the search order, and the loader table.
 */
#include "Engine/AssetLoader.h"

#include "Engine/DataAsset.h"
#include "Engine/StaticMesh.h"
#include "HAL/FileManager.h"
#include "MapLoader.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/FileHelper.h"
#include "Misc/PackageName.h"
#include "Misc/Paths.h"
#include "UObject/Package.h"
#include "UObject/PropertyText.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/UObjectGlobals.h"

DEFINE_LOG_CATEGORY_STATIC(LogAssetLoader, Log, All);

FAssetLoader& FAssetLoader::Get()
{
	static FAssetLoader Instance;
	return Instance;
}

FAssetLoader::FAssetLoader()
{
	// Maps are found here but made into worlds by LoadMap.
	Extensions.Add(TEXT("uasset"));
	// With no entry in Loaders, a umap file is found by FindPackageFile but ends LoadAsset with
	// null unless a loader is registered for it.
	Extensions.Add(TEXT("umap"));
	Loaders.Add(TEXT("uasset"), &FAssetLoader::LoadDataAssetFile);
}

void FAssetLoader::RegisterFileLoader(const FString& Extension, FFileLoader Loader)
{
	// One leading dot is dropped, so ".abc" and "abc" are the same key. The key has to match what
	// FPaths::GetExtension returns, which has no dot.
	FString Clean = Extension.StartsWith(TEXT(".")) ? Extension.Mid(1) : Extension;
	if (Clean.IsEmpty() || !Loader)
	{
		return;
	}
	// A second registration replaces the loader but leaves the extension at its place in the
	// search order.
	Loaders.Add(Clean, std::move(Loader));
	Extensions.AddUnique(Clean);
}

void FAssetLoader::UnregisterFileLoader(const FString& Extension)
{
	const FString Clean = Extension.StartsWith(TEXT(".")) ? Extension.Mid(1) : Extension;
	Loaders.Remove(Clean);
	// The two built-in extensions stay searchable even when their loader is removed.
	if (!Clean.Equals(TEXT("uasset")) && !Clean.Equals(TEXT("umap")))
	{
		Extensions.Remove(Clean);
	}
}

bool FAssetLoader::FindPackageFile(const FString& LongPackageName, FString& OutFilename) const
{
	FString Base;
	if (!FPackageName::TryConvertLongPackageNameToFilename(LongPackageName, Base))
	{
		return false;
	}
	// The first match wins: where both files exist for one package, uasset is taken before umap
	// because the constructor adds it first.
	for (const FString& Extension : Extensions)
	{
		const FString Candidate = Base + TEXT(".") + Extension;
		if (IFileManager::Get().FileExists(*Candidate))
		{
			OutFilename = Candidate;
			return true;
		}
	}
	return false;
}

UObject* FAssetLoader::LoadAsset(const FSoftObjectPath& Path)
{
	if (Path.IsNull())
	{
		return nullptr;
	}
	if (UObject* Existing = Path.ResolveObject())
	{
		return Existing;
	}
	const FString PackageName = Path.GetLongPackageName();
	// Script packages name classes that live in code, so there is no file to look for.
	if (PackageName.StartsWith(TEXT("/Script/")))
	{
		return FindClassByPath(Path.GetAssetPathString());
	}
	FString Filename;
	if (!FindPackageFile(PackageName, Filename))
	{
		UE_LOG(LogAssetLoader, Warning, TEXT("No content file for %s"), *Path.ToString());
		return nullptr;
	}
	const FString Extension = FPaths::GetExtension(Filename);
	const FFileLoader* Loader = Loaders.Find(Extension);
	if (Loader == nullptr || !*Loader)
	{
		return nullptr;
	}
	UPackage* Package = CreatePackage(*PackageName);
	if (Package == nullptr)
	{
		return nullptr;
	}
	const FName AssetName = Path.GetAssetFName();
	// Second look, this time in the package itself, so an asset already there is returned and not
	// built again under the same name.
	if (UObject* InPackage = StaticFindObjectFast(nullptr, Package, AssetName))
	{
		return InPackage;
	}
	UObject* Asset = (*Loader)(Filename, Package, AssetName);
	if (Asset == nullptr)
	{
		UE_LOG(LogAssetLoader, Warning, TEXT("Could not load %s from %s"), *Path.ToString(), *Filename);
		return nullptr;
	}
	// Loaded assets stay until the object system is reset, as content stays loaded.
	Asset->SetFlags(RF_Standalone | RF_Public);
	Package->SetFlags(RF_Standalone);
	// Runs after the loader has applied the properties, so PostLoad sees the values from the file.
	Asset->PostLoad();
	return Asset;
}

void FAssetLoader::InstallHooks()
{
	SetSoftObjectLoader([](const FSoftObjectPath& Path) -> UObject*
						{
		// The basic shapes are made in code, not read from files: asked for, they are made.
		if (Path.ToString().StartsWith(TEXT("/Engine/BasicShapes/")))
		{
			UStaticMesh::EnsureBasicShapes();
			return Path.ResolveObject();
		}
		return FAssetLoader::Get().LoadAsset(Path); });
}

UObject* FAssetLoader::LoadDataAssetFile(const FString& Filename, UPackage* Package, FName AssetName)
{
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *Filename))
	{
		return nullptr;
	}
	FMapContent Content;
	FMapLoader::ParseMapText(Text, Content);
	const FMapSection* AssetSection = nullptr;
	for (const FMapSection& Section : Content.Sections)
	{
		if (Section.Kind.Equals(TEXT("Asset"), ESearchCase::IgnoreCase))
		{
			// The first such section counts; later ones are not looked at.
			AssetSection = &Section;
			break;
		}
	}
	if (AssetSection == nullptr)
	{
		UE_LOG(LogAssetLoader, Warning, TEXT("%s has no [Asset] section"), *Filename);
		return nullptr;
	}
	const FString ClassPath = AssetSection->GetFirst(TEXT("Class"));
	UClass* Class = ClassPath.IsEmpty() ? nullptr : FindClassByPath(ClassPath);
	// An abstract class cannot be instantiated, so it is refused together with a missing or
	// unknown one.
	if (Class == nullptr || Class->HasAnyClassFlags(CLASS_Abstract))
	{
		UE_LOG(LogAssetLoader, Warning, TEXT("%s: asset class %s does not exist"), *Filename, *ClassPath);
		return nullptr;
	}
	UObject* Asset = NewObject<UObject>(Package, Class, AssetName);
	if (Asset == nullptr)
	{
		return nullptr;
	}
	// The Class line picks the type to create and is no property of the object, so it is filtered
	// out before the lines are applied.
	auto PropertyLines = [](const FMapSection& Section)
	{
		TArray<TPair<FName, TArray<FString>>> Lines;
		for (const TPair<FName, TArray<FString>>& Line : Section.Lines)
		{
			if (Line.Key != FName(TEXT("Class")))
			{
				Lines.Add(Line);
			}
		}
		return Lines;
	};

	// Objects the asset owns, created inline ("[Object Name]" sections): all exist before any
	// property is read, so the asset and the objects may refer to each other by plain name.
	const FPropertyTextOuterScope Scope(Asset);
	// Holds pointers into Content.Sections, which stay good because that array is not changed
	// after parsing.
	TArray<TPair<UObject*, const FMapSection*>> Inner;
	for (const FMapSection& Section : Content.Sections)
	{
		if (!Section.Kind.Equals(TEXT("Object"), ESearchCase::IgnoreCase))
		{
			continue;
		}
		int32 Unused = INDEX_NONE;
		// A dot, colon or slash would make the name read as a path, so "Gun.Barrel" is refused. A
		// name already taken inside the asset is refused too: of two sections called "Gun", the
		// first is kept and the second skipped.
		if (Section.Name.IsEmpty() || Section.Name.FindChar(TEXT('.'), Unused) || Section.Name.FindChar(TEXT(':'), Unused) || Section.Name.FindChar(TEXT('/'), Unused) || StaticFindObjectFast(nullptr, Asset, FName(Section.Name)))
		{
			UE_LOG(LogAssetLoader, Warning, TEXT("%s: object name '%s' is not a plain name of its own"), *Filename, *Section.Name);
			continue;
		}
		const FString InnerClassPath = Section.GetFirst(TEXT("Class"));
		UClass* InnerClass = InnerClassPath.IsEmpty() ? nullptr : FindClassByPath(InnerClassPath);
		if (InnerClass == nullptr || InnerClass->HasAnyClassFlags(CLASS_Abstract))
		{
			UE_LOG(LogAssetLoader, Warning, TEXT("%s: object %s has no usable class %s"), *Filename, *Section.Name, *InnerClassPath);
			// A bad section costs just that object; the rest of the asset still loads.
			continue;
		}
		if (UObject* Object = NewObject<UObject>(Asset, InnerClass, FName(Section.Name)))
		{
			Inner.Add(TPair<UObject*, const FMapSection*>(Object, &Section));
		}
	}
	for (const TPair<UObject*, const FMapSection*>& Pair : Inner)
	{
		// The last argument tells where the lines came from, for example "Gun.uasset [Object
		// Barrel]".
		TalmerApplyPropertyLines(Pair.Key, PropertyLines(*Pair.Value), Filename + TEXT(" [Object ") + Pair.Value->Name + TEXT("]"));
	}
	// The asset comes last, so the objects it refers to already have their properties.
	TalmerApplyPropertyLines(Asset, PropertyLines(*AssetSection), Filename);
	return Asset;
}
