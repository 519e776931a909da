#pragma once

#include "Containers/Map.h"
#include "Interfaces/OnlineSessionInterface.h"
#include "Modules/ModuleInterface.h"
#include "OnlineSubsystemTypes.h"
#include "Templates/Function.h"

class IOnlineSubsystem;
typedef TSharedPtr<IOnlineSubsystem> IOnlineSubsystemPtr;

// One online service for one game instance. Services are looked up by name; "NULL:Context_2"
// names the instance of the NULL service that belongs to the game instance of that world
// context, so several games in one process each keep their own sessions.
class IOnlineSubsystem
{
public:
	virtual ~IOnlineSubsystem() = default;

	// The service of that name (the configured default for NAME_None), made on first use; null
	// when no such service exists or it failed to start.
	static IOnlineSubsystem* Get(const FName& SubsystemName = NAME_None);
	static bool DoesInstanceExist(const FName& SubsystemName = NAME_None);

	virtual bool Init() = 0;
	virtual bool Shutdown() = 0;
	virtual IOnlineSessionPtr GetSessionInterface() const = 0;
	virtual FName GetSubsystemName() const = 0;
	virtual FName GetInstanceName() const = 0;
	virtual FString GetAppId() const { return FString(); }
	virtual bool IsEnabled() const { return true; }
};

// Makes the instances of one service.
class IOnlineFactory
{
public:
	virtual ~IOnlineFactory() = default;
	virtual IOnlineSubsystemPtr CreateSubsystem(FName InstanceName) = 0;
};

// Owns every service instance of the process. The default service is the engine configuration's
// [OnlineSubsystem] DefaultPlatformService (NULL when unset).
class FOnlineSubsystemModule : public IModuleInterface
{
public:
	static FOnlineSubsystemModule& Get();

	void RegisterPlatformService(FName FactoryName, IOnlineFactory* Factory);
	void UnregisterPlatformService(FName FactoryName);

	IOnlineSubsystem* GetOnlineSubsystem(FName InSubsystemName = NAME_None);
	bool DoesInstanceExist(FName InSubsystemName) const;
	void DestroyOnlineSubsystem(FName InSubsystemName);
	FName GetDefaultPlatformServiceName() const;

	// "NULL:Context_2" → ("NULL", "Context_2"); no instance part → the default instance.
	static void ParseSubsystemName(FName FullName, FName DefaultService, FName& OutService, FName& OutInstance);
	static const FName DefaultInstanceName;

	// IModuleInterface
	void StartupModule() override;
	void ShutdownModule() override;

private:
	void ShutdownAllInstances();

	TMap<FName, IOnlineFactory*> Factories;
	TMap<FString, IOnlineSubsystemPtr> Instances;
};
