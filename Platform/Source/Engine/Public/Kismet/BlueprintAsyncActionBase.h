#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

#include "BlueprintAsyncActionBase.generated.h"

class UGameInstance;

// Base of the asynchronous action nodes of visual scripts: a static factory makes the action, the
// node calls Activate, and the action raises its output events later. Nothing holds an action by
// itself; one that registers with a game instance is kept alive by it until SetReadyToDestroy.
UCLASS()
class ENGINE_API UBlueprintAsyncActionBase : public UObject
{
	GENERATED_BODY()

public:
	UBlueprintAsyncActionBase();

	// Starts the work; the base does nothing.
	virtual void Activate();

	// Keeps the action alive with the context's game instance; nothing without one.
	virtual void RegisterWithGameInstance(const UObject* WorldContextObject);
	virtual void RegisterWithGameInstance(UGameInstance* GameInstance);

	// The action is done: the game instance lets go of it, so the next collection may take it.
	virtual void SetReadyToDestroy();

protected:
	TWeakObjectPtr<UGameInstance> RegisteredWithGameInstance;
};
