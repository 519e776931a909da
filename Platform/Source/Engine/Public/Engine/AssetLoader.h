#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

class UObject;
class UPackage;
struct FSoftObjectPath;

// Loads assets from the content folders, one loader per file extension. It serves
// FSoftObjectPath::TryLoad, TSoftObjectPtr::LoadSynchronous, StaticLoadObject and LoadObject
// (through the object system's loader hook). Data assets (.uasset, text) are built in; sounds
// (.wav), textures (.png) and other kinds register a loader for their extension.
//
// A loaded asset lives in its package ("/Game/UI/DA_Style" -> the package of that name, the
// object "DA_Style"), is kept (RF_Standalone) until the object system is reset, and a second load
// returns the same object. Missing or malformed files load as null, with a warning.
//
// A data asset file is ini text: its "[Asset]" section names the Class= and sets properties; each
// "[Object Name]" section makes an object of its own Class= inside the asset (for instanced
// properties), and the asset's and those objects' properties refer to it by its plain name:
//   [Asset]
//   Class=/Script/Game.MyLayout
//   +Rows=Speed
//   [Object Speed]
//   Class=/Script/Game.MyRow
//   Label="Speed"
class ENGINE_API FAssetLoader
{
public:
	// Makes the asset named by AssetName inside Package from the file; null when it cannot.
	typedef TFunction<UObject*(const FString& Filename, UPackage* Package, FName AssetName)> FFileLoader;

	static FAssetLoader& Get();

	// Extension without the dot ("wav", "png"). Replaces an earlier loader for it.
	void RegisterFileLoader(const FString& Extension, FFileLoader Loader);
	void UnregisterFileLoader(const FString& Extension);
	// Extensions in the order they are tried when a package path names no file.
	const TArray<FString>& GetKnownExtensions() const { return Extensions; }

	// Finds the content file of a long package name: the first known extension that exists.
	bool FindPackageFile(const FString& LongPackageName, FString& OutFilename) const;
	// Loads (or finds) the asset of the path. Maps (.umap) are not loaded here: they are loaded
	// by the engine's LoadMap; their path answers null.
	UObject* LoadAsset(const FSoftObjectPath& Path);

	// Installs the object system's loader hook; the engine does this at start-up and again after
	// the object system is reset.
	void InstallHooks();

	// Reads a data asset text file into a new object of its class inside Package.
	static UObject* LoadDataAssetFile(const FString& Filename, UPackage* Package, FName AssetName);

private:
	FAssetLoader();

	TArray<FString> Extensions;
	TMap<FString, FFileLoader> Loaders;
};
