/*
 * Maps module names to factories and keeps the live module for each name, built when it is first
 * asked for. RegisterModule stores the factory, LoadModule runs it and starts the result, and
 * GetModule only looks. StartedOrder lists the live modules in the order their startup finished,
 * and ShutdownAll unloads from its end. The destructor only deletes what is still live, so
 * ShutdownAll has to run earlier for modules to get their ShutdownModule call.
 */
#include "Modules/ModuleManager.h"

#include "Logging/LogMacros.h"

FModuleManager& FModuleManager::Get()
{
	static FModuleManager Instance;
	return Instance;
}

FModuleManager::~FModuleManager()
{
	for (const FName& Name : StartedOrder)
	{
		if (FModuleInfo* Info = FindInfo(Name))
		{
			delete Info->Module;
			Info->Module = nullptr;
		}
	}
}

FModuleManager::FModuleInfo* FModuleManager::FindInfo(FName InModuleName) const
{
	const TSharedPtr<FModuleInfo>* Found = Modules.Find(InModuleName);
	return Found ? Found->Get() : nullptr;
}

void FModuleManager::RegisterModule(FName InModuleName, FInitializeModuleFunctionPtr InFactory)
{
	if (InFactory)
	{
		RegisterModule(InModuleName, TFunction<IModuleInterface*()>(InFactory));
	}
}

void FModuleManager::RegisterModule(FName InModuleName, TFunction<IModuleInterface*()> InFactory)
{
	if (InModuleName.IsNone() || !InFactory)
	{
		return;
	}
	FModuleInfo* Info = FindInfo(InModuleName);
	if (!Info)
	{
		TSharedPtr<FModuleInfo> NewInfo(new FModuleInfo());
		Info = NewInfo.Get();
		Modules.Add(InModuleName, NewInfo);
	}
	// A factory may be replaced only while its module is neither live nor starting; otherwise the
	// new one is dropped without a message.
	if (!Info->Module && !Info->bStarting)
	{
		Info->Factory = std::move(InFactory);
	}
}

bool FModuleManager::ModuleExists(const TCHAR* ModuleName) const
{
	return ModuleName && FindInfo(FName(ModuleName)) != nullptr;
}

IModuleInterface* FModuleManager::LoadModule(FName InModuleName)
{
	FModuleInfo* Info = FindInfo(InModuleName);
	if (!Info)
	{
		UE_LOG(LogCore, Warning, TEXT("No module named %s is linked into this program"), *InModuleName.ToString());
		return nullptr;
	}
	if (Info->Module)
	{
		return Info->Module;
	}
	if (Info->bStarting)
	{
		// A dependency cycle: the caller gets null instead of a module that has not started.
		UE_LOG(LogCore, Warning, TEXT("Module %s was asked for while it is starting up"), *InModuleName.ToString());
		return nullptr;
	}
	IModuleInterface* Module = Info->Factory();
	if (!Module)
	{
		return nullptr;
	}
	Info->bStarting = true;
	Module->StartupModule();
	Info->bStarting = false;
	// Published only after StartupModule returns, so GetModule gives null until then. A module
	// that loads another during its startup is listed after it: if A loads B, the order is B, A,
	// and ShutdownAll takes A down first.
	Info->Module = Module;
	StartedOrder.Add(InModuleName);
	return Module;
}

IModuleInterface& FModuleManager::LoadModuleChecked(FName InModuleName)
{
	IModuleInterface* Module = LoadModule(InModuleName);
	check(Module);
	if (!Module)
	{
		// A caller that insists gets a module that does nothing rather than a crash.
		static FDefaultModuleImpl Missing;
		return Missing;
	}
	return *Module;
}

IModuleInterface* FModuleManager::GetModule(FName InModuleName) const
{
	const FModuleInfo* Info = FindInfo(InModuleName);
	return Info ? Info->Module : nullptr;
}

bool FModuleManager::IsModuleLoaded(FName InModuleName) const
{
	return GetModule(InModuleName) != nullptr;
}

bool FModuleManager::UnloadModule(FName InModuleName, bool bIsShutdown)
{
	FModuleInfo* Info = FindInfo(InModuleName);
	if (!Info || !Info->Module)
	{
		return false;
	}
	IModuleInterface* Module = Info->Module;
	// Cleared before ShutdownModule runs, so a nested unload of the same name returns false
	// instead of deleting the object twice.
	Info->Module = nullptr;
	StartedOrder.Remove(InModuleName);
	Module->ShutdownModule();
	delete Module;
	return true;
}

void FModuleManager::ShutdownAll()
{
	// Modules loaded during another's shutdown join the list and are shut down too.
	while (StartedOrder.Num() > 0)
	{
		UnloadModule(StartedOrder.Last(), true);
	}
}

TArray<FName> FModuleManager::GetLoadedModuleNames() const
{
	return StartedOrder;
}
