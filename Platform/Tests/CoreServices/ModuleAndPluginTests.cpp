/*
 * Exercises the module manager and the plugin manager through their shared instances. Three small
 * modules, registered by the macros below, write to one event list or load a module while
 * starting, so the order of startup and shutdown can be read back as strings. The plugin test
 * builds a folder tree in the fixture's temporary directory and points the project directory at it
 * before asking for plugins.
 */
#include "Interfaces/IPluginManager.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "ServicesTestFixture.h"

#include <vector>

namespace
{
	// Shared by the modules and the test. A reset of the services does not empty it, so a test
	// that compares it has to clear it first.
	std::vector<std::string> GEvents;

	class FServicesTestBaseModule : public IModuleInterface
	{
	public:
		// IModuleInterface
		void StartupModule() override { GEvents.push_back("start Base"); }
		void ShutdownModule() override { GEvents.push_back("stop Base"); }
	};

	// Loads Base while starting, as a module with a dependency does.
	class FServicesTestGameModule : public FDefaultGameModuleImpl
	{
	public:
		// IModuleInterface
		void StartupModule() override
		{
			GEvents.push_back("begin Game");
			// The nested load runs Base's whole startup here, which is why "start Base" lands
			// between "begin Game" and "end Game".
			FModuleManager::LoadModuleChecked<FServicesTestBaseModule>(TEXT("ServicesTestBase"));
			GEvents.push_back("end Game");
		}
		void ShutdownModule() override { GEvents.push_back("stop Game"); }

		int32 Answer = 42;
	};

	class FServicesTestLoopModule : public IModuleInterface
	{
	public:
		// IModuleInterface
		void StartupModule() override { Inner = FModuleManager::Get().LoadModule(TEXT("ServicesTestLoop")); }

		// Starts non-null and is never dereferenced, so a null seen by the test must have come
		// from the nested load and not from the initial value.
		IModuleInterface* Inner = reinterpret_cast<IModuleInterface*>(1);
	};
}

IMPLEMENT_MODULE(FServicesTestBaseModule, ServicesTestBase)
IMPLEMENT_PRIMARY_GAME_MODULE(FServicesTestGameModule, ServicesTestGame, "ServicesTestGame")
IMPLEMENT_MODULE(FServicesTestLoopModule, ServicesTestLoop)

TEST_F(FServicesTest, ModulesStartOnceAndStopInReverse)
{
	GEvents.clear();
	FModuleManager& Manager = FModuleManager::Get();
	EXPECT_TRUE(Manager.ModuleExists(TEXT("ServicesTestGame")));
	EXPECT_FALSE(Manager.IsModuleLoaded(TEXT("ServicesTestGame")));

	FServicesTestGameModule& Game = FModuleManager::LoadModuleChecked<FServicesTestGameModule>(TEXT("ServicesTestGame"));
	EXPECT_EQ(Game.Answer, 42);
	EXPECT_TRUE(Game.IsGameModule());
	// Module names match whatever their case, and a second load returns the running object. A
	// second startup would add events to the list compared below.
	EXPECT_EQ(Manager.LoadModule(TEXT("servicestestgame")), &Game);
	EXPECT_EQ(FModuleManager::GetModulePtr<FServicesTestGameModule>(TEXT("ServicesTestGame")), &Game);
	EXPECT_TRUE(Manager.IsModuleLoaded(TEXT("ServicesTestBase")));
	EXPECT_EQ(Manager.LoadModule(TEXT("NoSuchModule")), nullptr);

	// Base finished starting before Game did, so Game stops first and can still use Base during
	// its own shutdown.
	ResetCoreServicesForTests();
	EXPECT_EQ(GEvents, (std::vector<std::string>{"begin Game", "start Base", "end Game", "stop Game", "stop Base"}));
	EXPECT_FALSE(Manager.IsModuleLoaded(TEXT("ServicesTestGame")));
	// A reset unloads modules but keeps their registration, so they can be loaded again later.
	EXPECT_TRUE(Manager.ModuleExists(TEXT("ServicesTestGame")));
}

TEST_F(FServicesTest, ModuleThatLoadsItselfWhileStartingGetsNull)
{
	FServicesTestLoopModule* Loop = FModuleManager::LoadModulePtr<FServicesTestLoopModule>(TEXT("ServicesTestLoop"));
	ASSERT_NE(Loop, nullptr);
	// The inner load, made while the module is still starting, returns null instead of recursing,
	// and the outer load still succeeds.
	EXPECT_EQ(Loop->Inner, nullptr);
}

TEST_F(FServicesTest, ExplicitRegistrationWithAFactory)
{
	int32 Made = 0;
	FModuleManager::Get().RegisterModule(TEXT("ServicesTestLambda"), [&Made]() -> IModuleInterface*
										 {
		++Made;
		return new FDefaultModuleImpl(); });
	EXPECT_NE(FModuleManager::Get().LoadModule(TEXT("ServicesTestLambda")), nullptr);
	EXPECT_NE(FModuleManager::Get().LoadModule(TEXT("ServicesTestLambda")), nullptr);
	// Two loads make one factory call, because the second finds the module already loaded.
	EXPECT_EQ(Made, 1);
	EXPECT_TRUE(FModuleManager::Get().UnloadModule(TEXT("ServicesTestLambda")));
	// Nothing is left to unload the second time, which is reported as false.
	EXPECT_FALSE(FModuleManager::Get().UnloadModule(TEXT("ServicesTestLambda")));
}

TEST_F(FServicesTest, PluginsAreFoundInTheProjectFolder)
{
	// Discovery depends on the .uplugin file being there, not on its contents: broken text and an
	// empty file both count, while a folder without one does not. Three folders therefore give two
	// plugins.
	WriteBytes("Plugins/Talmer/Talmer.uplugin", "{ not even json");
	WriteBytes("Plugins/Talmer/Content/Style/x.txt", "");
	WriteBytes("Plugins/NoDescriptor/readme.txt", "");
	WriteBytes("Plugins/Other/Other.uplugin", "");
	FPaths::SetProjectDir(FString(TempDir));

	TSharedPtr<IPlugin> Plugin = IPluginManager::Get().FindPlugin(FString(TEXT("talmer")));
	ASSERT_TRUE(Plugin.IsValid());
	EXPECT_EQ(Plugin->GetName().ToUtf8(), "Talmer");
	EXPECT_EQ(Plugin->GetBaseDir().ToUtf8(), NativePath("Plugins/Talmer"));
	EXPECT_EQ(Plugin->GetContentDir().ToUtf8(), NativePath("Plugins/Talmer/Content"));
	EXPECT_EQ(Plugin->GetDescriptorFileName().ToUtf8(), NativePath("Plugins/Talmer/Talmer.uplugin"));
	EXPECT_EQ(Plugin->GetMountedAssetPath().ToUtf8(), "/Talmer/");
	EXPECT_FALSE(IPluginManager::Get().FindPlugin(FString(TEXT("NoDescriptor"))).IsValid());
	EXPECT_EQ(IPluginManager::Get().GetDiscoveredPlugins().Num(), 2);

	// A new project folder is scanned afresh.
	WriteBytes("Elsewhere/Plugins/Third/Third.uplugin", "");
	FPaths::SetProjectDir(TempPath("Elsewhere"));
	EXPECT_FALSE(IPluginManager::Get().FindPlugin(FString(TEXT("Talmer"))).IsValid());
	EXPECT_TRUE(IPluginManager::Get().FindPlugin(FString(TEXT("Third"))).IsValid());

	// A plugin registered by hand is found though its folder was never created, and the trailing
	// slash is not doubled in the content path.
	IPluginManager::Get().RegisterPluginForTests(FString(TEXT("Talmer")), TempPath("Fake/Talmer/"));
	EXPECT_EQ(IPluginManager::Get().FindPlugin(FString(TEXT("Talmer")))->GetContentDir().ToUtf8(), NativePath("Fake/Talmer/Content"));
	// The reset also puts the project directory back, so it is set again to make the lookup search
	// the same folder as before.
	ResetCoreServicesForTests();
	FPaths::SetProjectDir(TempPath("Elsewhere"));
	EXPECT_FALSE(IPluginManager::Get().FindPlugin(FString(TEXT("Talmer"))).IsValid());
}
