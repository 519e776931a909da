/*
 * Ties the life of an async action to a game instance: registering hands the action to that
 * instance as a referenced object, and SetReadyToDestroy takes it back. RegisteredWithGameInstance
 * remembers which instance holds it, so moving or ending releases it from the right one.
 */
#include "Kismet/BlueprintAsyncActionBase.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"

UBlueprintAsyncActionBase::UBlueprintAsyncActionBase()
{
}

void UBlueprintAsyncActionBase::Activate()
{
}

void UBlueprintAsyncActionBase::RegisterWithGameInstance(const UObject* WorldContextObject)
{
	// No engine or no world ends as a null game instance, which the other overload ignores.
	UWorld* World = GEngine ? GEngine->GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::ReturnNull) : nullptr;
	RegisterWithGameInstance(World ? World->GetGameInstance() : nullptr);
}

void UBlueprintAsyncActionBase::RegisterWithGameInstance(UGameInstance* GameInstance)
{
	if (!GameInstance)
	{
		return;
	}
	// One registration at a time: moving to another game instance lets go of the old one.
	if (UGameInstance* Old = RegisteredWithGameInstance.Get())
	{
		if (Old == GameInstance)
		{
			return;
		}
		Old->UnregisterReferencedObject(this);
	}
	GameInstance->RegisterReferencedObject(this);
	RegisteredWithGameInstance = GameInstance;
}

void UBlueprintAsyncActionBase::SetReadyToDestroy()
{
	if (UGameInstance* GameInstance = RegisteredWithGameInstance.Get())
	{
		GameInstance->UnregisterReferencedObject(this);
	}
	RegisteredWithGameInstance.Reset();
}
