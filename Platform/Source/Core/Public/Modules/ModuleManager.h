#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Modules/ModuleInterface.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"

typedef IModuleInterface* (*FInitializeModuleFunctionPtr)();

// Every module is linked into the program; "loading" one makes its object and starts it. Modules
// register a factory by name at static-initialisation time (IMPLEMENT_MODULE) or explicitly
// (RegisterModule).
class FModuleManager
{
public:
	static FModuleManager& Get();

	FModuleManager() = default;
	// Modules still loaded when the process ends are destroyed without ShutdownModule: by then
	// other singletons may be gone. ShutdownAll is the orderly way out.
	~FModuleManager();
	FModuleManager(const FModuleManager&) = delete;
	FModuleManager& operator=(const FModuleManager&) = delete;

	// Makes and starts the module on first call; null (with a warning) for an unknown name.
	IModuleInterface* LoadModule(FName InModuleName);
	IModuleInterface& LoadModuleChecked(FName InModuleName);
	IModuleInterface* GetModule(FName InModuleName) const;
	bool IsModuleLoaded(FName InModuleName) const;
	// Whether a factory is registered under the name.
	bool ModuleExists(const TCHAR* ModuleName) const;
	// Shuts the module down and destroys it.
	bool UnloadModule(FName InModuleName, bool bIsShutdown = false);
	// Shuts down every loaded module in the reverse of the order in which they finished starting,
	// so a module that loaded a dependency during its startup is shut down before it.
	void ShutdownAll();
	void UnloadModulesAtShutdown() { ShutdownAll(); }
	// Names of loaded modules in the order they finished starting.
	TArray<FName> GetLoadedModuleNames() const;

	// Registration is idempotent: a second factory for a name replaces the first unless the
	// module is loaded.
	void RegisterModule(FName InModuleName, FInitializeModuleFunctionPtr InFactory);
	void RegisterModule(FName InModuleName, TFunction<IModuleInterface*()> InFactory);

	template <typename TModuleInterface>
	static TModuleInterface& LoadModuleChecked(FName InModuleName)
	{
		return static_cast<TModuleInterface&>(Get().LoadModuleChecked(InModuleName));
	}
	template <typename TModuleInterface>
	static TModuleInterface* LoadModulePtr(FName InModuleName)
	{
		return static_cast<TModuleInterface*>(Get().LoadModule(InModuleName));
	}
	template <typename TModuleInterface>
	static TModuleInterface& GetModuleChecked(FName InModuleName)
	{
		IModuleInterface* Module = Get().GetModule(InModuleName);
		check(Module);
		return *static_cast<TModuleInterface*>(Module);
	}
	template <typename TModuleInterface>
	static TModuleInterface* GetModulePtr(FName InModuleName)
	{
		return static_cast<TModuleInterface*>(Get().GetModule(InModuleName));
	}

	// Shuts everything down; registered factories stay.
	void ResetForTests() { ShutdownAll(); }

private:
	struct FModuleInfo
	{
		TFunction<IModuleInterface*()> Factory;
		IModuleInterface* Module = nullptr;
		bool bStarting = false;
	};

	FModuleInfo* FindInfo(FName InModuleName) const;

	TMap<FName, TSharedPtr<FModuleInfo>> Modules;
	TArray<FName> StartedOrder;
};

// Registers a module's factory when the object file holding it is linked in.
class FStaticallyLinkedModuleRegistrant
{
public:
	FStaticallyLinkedModuleRegistrant(const TCHAR* InModuleName, FInitializeModuleFunctionPtr InFactory)
	{
		FModuleManager::Get().RegisterModule(FName(InModuleName), InFactory);
	}
};

// Static libraries drop object files nothing refers to, and with them their static registrants.
// IMPLEMENT_MODULE therefore also defines TalmerRegisterModule_<Name>(); a program (or test) that
// needs the module writes TALMER_LINK_MODULE(<Name>) once at namespace scope in one of its own
// source files, which refers to that function and so links the module in and registers it.
#define IMPLEMENT_MODULE(ModuleImplClass, ModuleName)                                                   \
	static IModuleInterface* InitializeModule_##ModuleName()                                            \
	{                                                                                                   \
		return new ModuleImplClass();                                                                   \
	}                                                                                                   \
	extern "C" void TalmerRegisterModule_##ModuleName()                                                 \
	{                                                                                                   \
		FModuleManager::Get().RegisterModule(FName(TEXT(#ModuleName)), &InitializeModule_##ModuleName); \
	}                                                                                                   \
	static FStaticallyLinkedModuleRegistrant ModuleRegistrant_##ModuleName(TEXT(#ModuleName), &InitializeModule_##ModuleName);

#define IMPLEMENT_GAME_MODULE(ModuleImplClass, ModuleName) IMPLEMENT_MODULE(ModuleImplClass, ModuleName)

// The project name is set through FApp::SetProjectName; GameName is accepted for the engine's
// spelling only.
#define IMPLEMENT_PRIMARY_GAME_MODULE(ModuleImplClass, ModuleName, GameName) IMPLEMENT_MODULE(ModuleImplClass, ModuleName)

struct FTalmerModuleLink
{
	explicit FTalmerModuleLink(void (*RegisterFunction)()) { RegisterFunction(); }
};

#define TALMER_LINK_MODULE(ModuleName)                   \
	extern "C" void TalmerRegisterModule_##ModuleName(); \
	static FTalmerModuleLink TalmerModuleLink_##ModuleName(&TalmerRegisterModule_##ModuleName);
