#pragma once

#include "OnlineSubsystem.h"

class UWorld;

namespace Online
{
	// The instance of the service that belongs to the world's game instance: the default
	// instance for the first game world, an instance named after the world context for every
	// other (so each game instance of a process keeps its own sessions). Null without a world
	// (the default instance then) only when the service does not exist.
	IOnlineSubsystem* GetSubsystem(const UWorld* World, const FName& SubsystemName = NAME_None);
	// The service name with the instance part for that world: "NULL" or "NULL:Context_2".
	FName GetInstanceSubsystemName(const UWorld* World, const FName& SubsystemName = NAME_None);
	IOnlineSessionPtr GetSessionInterface(const UWorld* World, const FName& SubsystemName = NAME_None);
}
