#pragma once

#include "CoreMinimal.h"
#include "Subsystems/Subsystem.h"
#include "Templates/Casts.h"
#include "Templates/SubclassOf.h"
#include "UObject/GCObject.h"

// The subsystems of one owner, by class. Created in Initialize (classes in registration order; a
// subsystem may pull another in first with InitializeDependency), deinitialized newest first in
// Deinitialize and then marked as garbage, so they are gone at the next collection.
class ENGINE_API FSubsystemCollectionBase
{
public:
	FSubsystemCollectionBase(const FSubsystemCollectionBase&) = delete;
	FSubsystemCollectionBase& operator=(const FSubsystemCollectionBase&) = delete;
	virtual ~FSubsystemCollectionBase() = default;

	void Initialize(UObject* NewOuter);
	void Deinitialize();
	bool IsInitialized() const { return Outer != nullptr; }
	UObject* GetOuter() const { return Outer; }

	// Makes sure the subsystem of that class exists (creating it now if it should exist), for
	// subsystems whose Initialize needs another one ready.
	USubsystem* InitializeDependency(TSubclassOf<USubsystem> SubsystemClass);
	template <typename TSubsystemClass>
	TSubsystemClass* InitializeDependency()
	{
		return Cast<TSubsystemClass>(InitializeDependency(TSubsystemClass::StaticClass()));
	}

	// The subsystem of exactly that class, else the first one derived from it; null when none.
	USubsystem* GetSubsystemInternal(UClass* SubsystemClass) const;
	// Every subsystem of that class or derived from it, oldest first.
	TArray<USubsystem*> GetSubsystemArrayInternal(UClass* SubsystemClass) const;
	const TArray<USubsystem*>& GetAllSubsystems() const { return Subsystems; }

	// The owner reports its subsystems from its AddReferencedObjects.
	void AddReferencedObjects(UObject* Referencer, FReferenceCollector& Collector);

protected:
	explicit FSubsystemCollectionBase(UClass* (*InGetBaseType)())
		: GetBaseType(InGetBaseType)
	{
	}

private:
	USubsystem* AddAndInitializeSubsystem(UClass* SubsystemClass);

	UClass* (*GetBaseType)() = nullptr;
	UObject* Outer = nullptr;
	TArray<USubsystem*> Subsystems;
	bool bPopulating = false;
};

template <typename TBaseType>
class FSubsystemCollection : public FSubsystemCollectionBase
{
public:
	FSubsystemCollection()
		: FSubsystemCollectionBase(&TBaseType::StaticClass)
	{
	}

	template <typename TSubsystemClass>
	TSubsystemClass* GetSubsystem(const TSubclassOf<TSubsystemClass>& SubsystemClass) const
	{
		return static_cast<TSubsystemClass*>(GetSubsystemInternal(SubsystemClass.Get()));
	}
	template <typename TSubsystemClass>
	TArray<TSubsystemClass*> GetSubsystemArray(const TSubclassOf<TSubsystemClass>& SubsystemClass) const
	{
		TArray<TSubsystemClass*> Result;
		for (USubsystem* Subsystem : GetSubsystemArrayInternal(SubsystemClass.Get()))
		{
			Result.Add(static_cast<TSubsystemClass*>(Subsystem));
		}
		return Result;
	}
};
