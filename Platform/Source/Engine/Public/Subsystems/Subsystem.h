#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "Subsystem.generated.h"

class FSubsystemCollectionBase;

// An object whose lifetime follows an owner (the engine, a game instance, a local player). The
// owner makes one of every non-abstract subclass whose default object agrees to be created for
// it, calls Initialize on each, and Deinitialize (newest first) before it goes away itself.
UCLASS(Abstract)
class ENGINE_API USubsystem : public UObject
{
	GENERATED_BODY()

public:
	// Asked on the class default object, with the owner that is about to get one.
	virtual bool ShouldCreateSubsystem(UObject* Outer) const { return true; }
	virtual void Initialize(FSubsystemCollectionBase& Collection) {}
	virtual void Deinitialize() {}

private:
	friend class FSubsystemCollectionBase;
	FSubsystemCollectionBase* OwningCollection = nullptr;
};
