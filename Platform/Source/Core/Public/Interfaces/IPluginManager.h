#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Templates/SharedPointer.h"

// A plugin found on disk (a folder holding <Name>.uplugin) or registered by a test.
class IPlugin
{
public:
	virtual ~IPlugin() = default;

	virtual const FString& GetName() const = 0;
	// The plugin's folder, without a trailing '/'.
	virtual FString GetBaseDir() const = 0;
	// <BaseDir>/Content
	virtual FString GetContentDir() const = 0;
	// <BaseDir>/Config
	virtual FString GetConfigDir() const = 0;
	virtual FString GetDescriptorFileName() const = 0;
	// The package root of its content: "/<Name>/".
	virtual FString GetMountedAssetPath() const = 0;
	virtual bool IsEnabled() const = 0;
	virtual bool CanContainContent() const = 0;
};

// Finds plugins in ProjectDir/Plugins/*/<Name>.uplugin (only the file name is read, the
// descriptor's contents are not). The folder is scanned on first use and again whenever the
// project folder has changed since.
class IPluginManager
{
public:
	static IPluginManager& Get();
	virtual ~IPluginManager() = default;

	// By name, ignoring case; null when there is none.
	virtual TSharedPtr<IPlugin> FindPlugin(const FString& Name) = 0;
	virtual TArray<TSharedRef<IPlugin>> GetEnabledPlugins() = 0;
	virtual TArray<TSharedRef<IPlugin>> GetDiscoveredPlugins() = 0;
	virtual void RefreshPluginsList() = 0;

	// Test hook: adds (or replaces) a plugin by name with the given folder.
	virtual TSharedRef<IPlugin> RegisterPluginForTests(const FString& Name, const FString& BaseDir) = 0;
	// Forgets registered plugins and rescans on next use.
	virtual void ResetForTests() = 0;
};
