/*
 * Finds the local players subsystem through the world of a context object. It returns null when
 * the engine, world or game instance is missing, so callers must test the result.
 */
#include "Frontend/TalmerLocalPlayersSubsystem.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"

UTalmerLocalPlayersSubsystem* UTalmerLocalPlayersSubsystem::Get(const UObject* WorldContext)
{
	const UWorld* World = (GEngine && WorldContext) ? GEngine->GetWorldFromContextObject(WorldContext, EGetWorldErrorMode::ReturnNull) : nullptr;
	const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	return GameInstance ? GameInstance->GetSubsystem<UTalmerLocalPlayersSubsystem>() : nullptr;
}
