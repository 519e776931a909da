/*
 * Finds the project's plugins by looking for .uplugin files one folder below its plugins
 * directory, and serves them by name or as a list. Lookups first check whether the project
 * directory has changed since the last scan and rescan if so. The answer then merges two lists,
 * plugins registered by tests and plugins discovered on disk, with the registered ones hiding
 * discovered ones of the same name. The lists have no lock, so callers on several threads must
 * coordinate.
 */
#include "Interfaces/IPluginManager.h"

#include "HAL/FileManager.h"
#include "Misc/Paths.h"

namespace
{
	class FPlugin final : public IPlugin
	{
	public:
		FPlugin(const FString& InName, const FString& InBaseDir)
			: Name(InName), BaseDir(InBaseDir)
		{
			// The getters append "/Content" and the like, so the directory is brought to one form
			// here.
			FPaths::NormalizeDirectoryName(BaseDir);
		}

		// IPlugin
		const FString& GetName() const override { return Name; }
		FString GetBaseDir() const override { return BaseDir; }
		FString GetContentDir() const override { return BaseDir + TEXT("/Content"); }
		FString GetConfigDir() const override { return BaseDir + TEXT("/Config"); }
		FString GetDescriptorFileName() const override { return BaseDir + TEXT("/") + Name + TEXT(".uplugin"); }
		FString GetMountedAssetPath() const override { return FString(TEXT("/")) + Name + TEXT("/"); }
		bool IsEnabled() const override { return true; }
		bool CanContainContent() const override { return true; }

	private:
		FString Name;
		FString BaseDir;
	};

	class FPluginManager final : public IPluginManager
	{
	public:
		// IPluginManager
		TSharedPtr<IPlugin> FindPlugin(const FString& Name) override
		{
			RefreshIfProjectChanged();
			for (const TSharedRef<IPlugin>& Plugin : AllPlugins())
			{
				if (Plugin->GetName().Equals(Name, ESearchCase::IgnoreCase))
				{
					return Plugin.ToSharedPtr();
				}
			}
			return nullptr;
		}

		// Every plugin counts as enabled, so both lists are the same.
		TArray<TSharedRef<IPlugin>> GetEnabledPlugins() override { return GetDiscoveredPlugins(); }

		TArray<TSharedRef<IPlugin>> GetDiscoveredPlugins() override
		{
			RefreshIfProjectChanged();
			return AllPlugins();
		}

		void RefreshPluginsList() override
		{
			Discovered.Empty();
			// Remembered even if the scan finds nothing, so a project without plugins is not
			// rescanned on every lookup.
			ScannedProjectDir = FPaths::ProjectDir();
			const FString PluginsDir = FPaths::ProjectPluginsDir();
			TArray<FString> Folders;
			IFileManager::Get().FindFiles(Folders, *PluginsDir, false, true);
			for (const FString& Folder : Folders)
			{
				const FString BaseDir = PluginsDir + Folder;
				TArray<FString> Descriptors;
				IFileManager::Get().FindFiles(Descriptors, *(BaseDir + TEXT("/*.uplugin")), true, false);
				for (const FString& Descriptor : Descriptors)
				{
					// The name comes from the descriptor, not the folder: Tools/Paint.uplugin is
					// plugin "Paint" with a base directory ending in Tools. A folder with two
					// descriptors yields two plugins.
					Discovered.Add(MakeShared<FPlugin>(FPaths::GetBaseFilename(Descriptor), BaseDir));
				}
			}
		}

		TSharedRef<IPlugin> RegisterPluginForTests(const FString& Name, const FString& BaseDir) override
		{
			// Registering a name again, in whatever case, replaces the earlier entry, so
			// Registered holds each name once.
			Registered.RemoveAll([&Name](const TSharedRef<IPlugin>& Plugin)
								 { return Plugin->GetName().Equals(Name, ESearchCase::IgnoreCase); });
			TSharedRef<IPlugin> Plugin = MakeShared<FPlugin>(Name, BaseDir);
			Registered.Add(Plugin);
			return Plugin;
		}

		void ResetForTests() override
		{
			Registered.Empty();
			Discovered.Empty();
			// An empty directory makes the next lookup scan again.
			ScannedProjectDir.Empty();
		}

	private:
		void RefreshIfProjectChanged()
		{
			if (ScannedProjectDir.IsEmpty() || !ScannedProjectDir.Equals(FPaths::ProjectDir(), ESearchCase::CaseSensitive))
			{
				RefreshPluginsList();
			}
		}

		// Registered plugins come first, so a test can stand in for one on disk.
		TArray<TSharedRef<IPlugin>> AllPlugins() const
		{
			TArray<TSharedRef<IPlugin>> Result = Registered;
			for (const TSharedRef<IPlugin>& Plugin : Discovered)
			{
				// Names are compared without case, so a registered "Paint" hides a discovered
				// "paint".
				const bool bShadowed = Registered.ContainsByPredicate([&Plugin](const TSharedRef<IPlugin>& Other)
																	  { return Other->GetName().Equals(Plugin->GetName(), ESearchCase::IgnoreCase); });
				if (!bShadowed)
				{
					Result.Add(Plugin);
				}
			}
			return Result;
		}

		TArray<TSharedRef<IPlugin>> Registered;
		TArray<TSharedRef<IPlugin>> Discovered;
		FString ScannedProjectDir;
	};
}

IPluginManager& IPluginManager::Get()
{
	static FPluginManager Instance;
	return Instance;
}
