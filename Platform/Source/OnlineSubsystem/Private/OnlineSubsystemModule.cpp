/*
 * Keeps a process-wide registry of online service instances, found by a service name and an
 * instance name. The static calls of IOnlineSubsystem forward to the module, which turns a name
 * such as "Service:Instance" into a key and looks for a live instance under it. When there is
 * none, a factory registered for that service creates one, after its module has been loaded if
 * need be. Instances and Factories are the shared state, and instances are shut down before their
 * factory is dropped.
 */
#include "Logging/LogMacros.h"
#include "Misc/ConfigCacheIni.h"
#include "Modules/ModuleManager.h"
#include "OnlineSubsystem.h"

DEFINE_LOG_CATEGORY_STATIC(LogOnline, Log, All);

const FName FOnlineSubsystemModule::DefaultInstanceName(TEXT("DefaultInstance"));

namespace
{
	// Upper-cases the service only: "Abc" and "Main" give "ABC:Main". UnregisterPlatformService
	// builds its prefix the same way, so the two must change together.
	FString InstanceKey(FName Service, FName Instance)
	{
		return Service.ToString().ToUpper() + TEXT(":") + Instance.ToString();
	}
}

const TCHAR* EOnlineSessionState::ToString(Type State)
{
	switch (State)
	{
		case NoSession:
			return TEXT("NoSession");
		case Creating:
			return TEXT("Creating");
		case Pending:
			return TEXT("Pending");
		case Starting:
			return TEXT("Starting");
		case InProgress:
			return TEXT("InProgress");
		case Ending:
			return TEXT("Ending");
		case Ended:
			return TEXT("Ended");
		case Destroying:
			return TEXT("Destroying");
	}
	// A value outside the enumeration gives an empty string, so the result is never a null
	// pointer.
	return TEXT("");
}

const TCHAR* EOnJoinSessionCompleteResult::ToString(Type Result)
{
	switch (Result)
	{
		case Success:
			return TEXT("Success");
		case SessionIsFull:
			return TEXT("SessionIsFull");
		case SessionDoesNotExist:
			return TEXT("SessionDoesNotExist");
		case CouldNotRetrieveAddress:
			return TEXT("CouldNotRetrieveAddress");
		case AlreadyInSession:
			return TEXT("AlreadyInSession");
		case UnknownError:
			return TEXT("UnknownError");
	}
	return TEXT("");
}

FOnlineSubsystemModule& FOnlineSubsystemModule::Get()
{
	return FModuleManager::LoadModuleChecked<FOnlineSubsystemModule>(FName(TEXT("OnlineSubsystem")));
}

void FOnlineSubsystemModule::StartupModule()
{
}

void FOnlineSubsystemModule::ShutdownModule()
{
	ShutdownAllInstances();
	Factories.Empty();
}

void FOnlineSubsystemModule::ShutdownAllInstances()
{
	// The map is emptied before the first Shutdown, so a call back into the module can neither
	// find these instances nor change the map being walked. Taken holds its references until the
	// loop is over.
	TMap<FString, IOnlineSubsystemPtr> Taken = MoveTemp(Instances);
	Instances.Empty();
	for (auto& Pair : Taken)
	{
		Pair.Value->Shutdown();
	}
}

void FOnlineSubsystemModule::RegisterPlatformService(FName FactoryName, IOnlineFactory* Factory)
{
	// Only the pointer is kept, so the factory must outlive its registration. Registering the same
	// name again, in any case, replaces the earlier factory.
	Factories.Add(FName(*FactoryName.ToString().ToUpper()), Factory);
}

void FOnlineSubsystemModule::UnregisterPlatformService(FName FactoryName)
{
	// The factory's code may go away with it: its instances are shut down first.
	const FString Prefix = FactoryName.ToString().ToUpper() + TEXT(":");
	// The keys are copied because the loop removes entries from Instances.
	TArray<FString> Keys;
	Instances.GetKeys(Keys);
	for (const FString& Key : Keys)
	{
		if (Key.StartsWith(Prefix))
		{
			// This reference keeps the instance alive between its removal from the map and the end
			// of Shutdown.
			IOnlineSubsystemPtr Instance = Instances.FindRef(Key);
			Instances.Remove(Key);
			if (Instance)
			{
				Instance->Shutdown();
			}
		}
	}
	Factories.Remove(FName(*FactoryName.ToString().ToUpper()));
}

FName FOnlineSubsystemModule::GetDefaultPlatformServiceName() const
{
	FString Name;
	if (GConfig && GConfig->GetString(TEXT("OnlineSubsystem"), TEXT("DefaultPlatformService"), Name, GEngineIni) && !Name.TrimStartAndEnd().IsEmpty())
	{
		// A missing or blank setting falls through to the service named "NULL", which is an
		// ordinary name and not a null value.
		return FName(*Name.TrimStartAndEnd());
	}
	return FName(TEXT("NULL"));
}

// With default service D, "A:B" gives A and B, ":B" gives D and B, "A:" gives A and
// DefaultInstance, and "A" alone names a service, not an instance. None gives both defaults.
void FOnlineSubsystemModule::ParseSubsystemName(FName FullName, FName DefaultService, FName& OutService, FName& OutInstance)
{
	OutService = DefaultService;
	OutInstance = DefaultInstanceName;
	if (FullName.IsNone())
	{
		return;
	}
	FString Service;
	FString Instance;
	if (FullName.ToString().Split(TEXT(":"), &Service, &Instance))
	{
		if (!Service.IsEmpty())
		{
			OutService = FName(*Service);
		}
		if (!Instance.IsEmpty())
		{
			OutInstance = FName(*Instance);
		}
		return;
	}
	OutService = FullName;
}

// The map holds a reference to the instance, so the raw pointer returned must not be kept past its
// destruction or the unregistering of its service.
IOnlineSubsystem* FOnlineSubsystemModule::GetOnlineSubsystem(FName InSubsystemName)
{
	FName Service;
	FName Instance;
	ParseSubsystemName(InSubsystemName, GetDefaultPlatformServiceName(), Service, Instance);
	const FString Key = InstanceKey(Service, Instance);
	if (const IOnlineSubsystemPtr* Existing = Instances.Find(Key))
	{
		return Existing->Get();
	}

	const FName FactoryKey(*Service.ToString().ToUpper());
	if (!Factories.Contains(FactoryKey))
	{
		// A service lives in a module of its own that registers its factory when it starts.
		const FName ModuleName(*(FString(TEXT("OnlineSubsystem")) + Service.ToString()));
		if (FModuleManager::Get().ModuleExists(*ModuleName.ToString()))
		{
			FModuleManager::Get().LoadModule(ModuleName);
		}
	}
	// Looked up only now, as loading the module may just have added the entry. A null factory
	// counts as none.
	IOnlineFactory** Factory = Factories.Find(FactoryKey);
	if (!Factory || !*Factory)
	{
		return nullptr;
	}
	IOnlineSubsystemPtr Created = (*Factory)->CreateSubsystem(Instance);
	// A failure is not remembered: the next request for this name asks the factory again.
	if (!Created)
	{
		UE_LOG(LogOnline, Warning, TEXT("Online service %s could not start instance %s"), *Service.ToString(), *Instance.ToString());
		return nullptr;
	}
	Instances.Add(Key, Created);
	return Created.Get();
}

bool FOnlineSubsystemModule::DoesInstanceExist(FName InSubsystemName) const
{
	FName Service;
	FName Instance;
	ParseSubsystemName(InSubsystemName, GetDefaultPlatformServiceName(), Service, Instance);
	return Instances.Contains(InstanceKey(Service, Instance));
}

void FOnlineSubsystemModule::DestroyOnlineSubsystem(FName InSubsystemName)
{
	FName Service;
	FName Instance;
	ParseSubsystemName(InSubsystemName, GetDefaultPlatformServiceName(), Service, Instance);
	const FString Key = InstanceKey(Service, Instance);
	// Taken out of the map before Shutdown, so a lookup made meanwhile cannot return an instance
	// that is closing. An unknown name does nothing.
	IOnlineSubsystemPtr Existing = Instances.FindRef(Key);
	Instances.Remove(Key);
	if (Existing)
	{
		Existing->Shutdown();
	}
}

IOnlineSubsystem* IOnlineSubsystem::Get(const FName& SubsystemName)
{
	return FOnlineSubsystemModule::Get().GetOnlineSubsystem(SubsystemName);
}

bool IOnlineSubsystem::DoesInstanceExist(const FName& SubsystemName)
{
	// FOnlineSubsystemModule::Get would load the module, so this test keeps a mere question from
	// doing that; without the module there can be no instance.
	if (!FModuleManager::Get().IsModuleLoaded(FName(TEXT("OnlineSubsystem"))))
	{
		return false;
	}
	return FOnlineSubsystemModule::Get().DoesInstanceExist(SubsystemName);
}

IMPLEMENT_MODULE(FOnlineSubsystemModule, OnlineSubsystem)
