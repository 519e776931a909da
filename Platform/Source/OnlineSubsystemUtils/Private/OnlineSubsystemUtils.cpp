/*
 * Maps a world to the online subsystem instance that serves it, so game instances sharing a
 * process keep separate sessions. Both lookups go through GetInstanceSubsystemName, which turns
 * world and service into the instance's full name.
 */
#include "OnlineSubsystemUtils.h"

#include "Engine/Engine.h"
#include "Engine/World.h"

namespace Online
{
	FName GetInstanceSubsystemName(const UWorld* World, const FName& SubsystemName)
	{
		FName Service;
		FName Instance;
		// Only Service is used from here on; the instance part is decided by the world.
		FOnlineSubsystemModule::ParseSubsystemName(SubsystemName, FOnlineSubsystemModule::Get().GetDefaultPlatformServiceName(), Service, Instance);
		if (!GEngine || !World)
		{
			return Service;
		}
		const FWorldContext* Context = GEngine->GetWorldContextFromWorld(World);
		if (!Context)
		{
			return Service;
		}
		// The same rule the NULL service uses to find the world whose game port it reports.
		for (const TUniquePtr<FWorldContext>& Each : GEngine->GetWorldContexts())
		{
			if (Each && Each->World() && Each->WorldType == EWorldType::Game)
			{
				if (Each.get() == Context)
				{
					return Service;
				}
				// Only the first game world counts. With game contexts A and B in that order, A
				// gets the bare service name and B gets its handle appended.
				break;
			}
		}
		return FName(*FString::Printf(TEXT("%s:%s"), *Service.ToString(), *Context->ContextHandle.ToString()));
	}

	IOnlineSubsystem* GetSubsystem(const UWorld* World, const FName& SubsystemName)
	{
		return IOnlineSubsystem::Get(GetInstanceSubsystemName(World, SubsystemName));
	}

	IOnlineSessionPtr GetSessionInterface(const UWorld* World, const FName& SubsystemName)
	{
		IOnlineSubsystem* Subsystem = GetSubsystem(World, SubsystemName);
		return Subsystem ? Subsystem->GetSessionInterface() : nullptr;
	}
}
