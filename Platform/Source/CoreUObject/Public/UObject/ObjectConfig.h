#pragma once

#include "CoreMinimal.h"

class FProperty;
class UClass;
class UObject;

// Config for reflected objects. A class marked UCLASS(config=Game) keeps its UPROPERTY(config)
// members in the section "[/Script/<Module>.<ClassNameWithoutPrefix>]" of its branch (GGameIni
// for config=Game). Values are read through FPropertyText; a list property takes one value per
// line ("+Key=...") and, once any layer names its key, replaces the constructor's list.
struct FObjectConfig
{
	// Fills every config property of Object from its class's section; keys that are absent or
	// do not read as the property's type leave the property as it is.
	static void LoadConfig(UObject* Object, const UClass* ConfigClass = nullptr);
	// Writes the config properties that differ from what the ini gives to the user layer and
	// flushes it (Saved/Config/Linux/<Branch>.ini).
	static bool SaveConfig(UObject* Object);
	// Writes every config property into the project's Config/Default<Branch>.ini.
	static bool UpdateDefaultConfigFile(UObject* Object);

	// "/Script/Talmer.TalmerProjectSettings"
	static FString GetConfigSectionName(const UClass* Class);
	// The branch name for the class's config=... ("Game"); empty for classes without config.
	static FString GetConfigFilename(const UClass* Class);

	// Loads one property from a section's values (exposed for tests and data loaders).
	static bool LoadProperty(const FProperty* Property, void* Container, const FString& Section, const FString& Filename);

	// Connects the object system to the config: class default objects of config classes are
	// filled when made, and UObject::LoadConfig/SaveConfig/TryUpdateDefaultConfigFile work.
	// Safe to call more than once; needed again after ResetObjectSystemForTests.
	static void InstallHooks();
};
