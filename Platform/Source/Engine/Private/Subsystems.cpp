/*
 * Makes one instance of each concrete class derived from the collection's base type, unless the
 * class declines, and finds them again by class. Initialize fixes the outer and walks the classes;
 * a subsystem may call InitializeDependency from its own Initialize to bring another one up early,
 * and the walk then finds it already listed. Deinitialize clears the outer, after which Initialize
 * works again. The game instance and local player subsystems reach their owner through GetOuter,
 * which is the object given to Initialize.
 */
#include "Subsystems/SubsystemCollection.h"

#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Subsystems/LocalPlayerSubsystem.h"
#include "Subsystems/Subsystem.h"
#include "UObject/UObjectGlobals.h"

DEFINE_LOG_CATEGORY_STATIC(LogSubsystemCollection, Log, All);

void FSubsystemCollectionBase::Initialize(UObject* NewOuter)
{
	if (Outer != nullptr || NewOuter == nullptr || GetBaseType == nullptr)
	{
		return;
	}
	Outer = NewOuter;
	// InitializeDependency warns while this is off, so it must span the whole walk.
	bPopulating = true;
	TArray<UClass*> Classes;
	GetDerivedClasses(GetBaseType(), Classes, true);
	for (UClass* SubsystemClass : Classes)
	{
		AddAndInitializeSubsystem(SubsystemClass);
	}
	bPopulating = false;
}

USubsystem* FSubsystemCollectionBase::AddAndInitializeSubsystem(UClass* SubsystemClass)
{
	if (SubsystemClass == nullptr || SubsystemClass->HasAnyClassFlags(CLASS_Abstract))
	{
		return nullptr;
	}
	for (USubsystem* Existing : Subsystems)
	{
		// A class already made as a dependency comes up again in the walk; this keeps one instance
		// per exact class.
		if (Existing->GetClass() == SubsystemClass)
		{
			return Existing;
		}
	}
	const USubsystem* Default = Cast<USubsystem>(SubsystemClass->GetDefaultObject());
	// Asked of the default object, so a class can decline before an instance exists; the answer
	// cannot rest on instance state.
	if (Default == nullptr || !Default->ShouldCreateSubsystem(Outer))
	{
		return nullptr;
	}
	USubsystem* Subsystem = NewObject<USubsystem>(Outer, SubsystemClass);
	if (Subsystem == nullptr)
	{
		return nullptr;
	}
	Subsystem->OwningCollection = this;
	// Listed before Initialize so that a dependency it pulls in comes after it in the list, and a
	// subsystem that asks for itself gets itself.
	Subsystems.Add(Subsystem);
	Subsystem->Initialize(*this);
	return Subsystem;
}

USubsystem* FSubsystemCollectionBase::InitializeDependency(TSubclassOf<USubsystem> SubsystemClass)
{
	if (!SubsystemClass || Outer == nullptr)
	{
		return nullptr;
	}
	// An instance still inside its own Initialize is found here too, so two subsystems that need
	// each other do not recurse, but one sees the other half set up.
	if (USubsystem* Existing = GetSubsystemInternal(SubsystemClass))
	{
		return Existing;
	}
	if (!bPopulating)
	{
		UE_LOG(LogSubsystemCollection, Warning, TEXT("InitializeDependency(%s) outside of Initialize"), *SubsystemClass->GetName());
	}
	if (!SubsystemClass->IsChildOf(GetBaseType()))
	{
		return nullptr;
	}
	return AddAndInitializeSubsystem(SubsystemClass);
}

void FSubsystemCollectionBase::Deinitialize()
{
	// Backwards through the list: a dependency first made from a subsystem's Initialize sits after
	// it and is therefore shut down before it.
	for (int32 Index = Subsystems.Num() - 1; Index >= 0; --Index)
	{
		USubsystem* Subsystem = Subsystems[Index];
		if (IsValid(Subsystem))
		{
			Subsystem->Deinitialize();
			Subsystem->OwningCollection = nullptr;
			Subsystem->MarkAsGarbage();
		}
	}
	Subsystems.Empty();
	Outer = nullptr;
}

USubsystem* FSubsystemCollectionBase::GetSubsystemInternal(UClass* SubsystemClass) const
{
	if (SubsystemClass == nullptr)
	{
		return nullptr;
	}
	// An exact match wins over an earlier instance of a derived class, which only the second loop
	// accepts.
	for (USubsystem* Subsystem : Subsystems)
	{
		if (Subsystem->GetClass() == SubsystemClass)
		{
			return Subsystem;
		}
	}
	for (USubsystem* Subsystem : Subsystems)
	{
		if (Subsystem->IsA(SubsystemClass))
		{
			return Subsystem;
		}
	}
	return nullptr;
}

TArray<USubsystem*> FSubsystemCollectionBase::GetSubsystemArrayInternal(UClass* SubsystemClass) const
{
	TArray<USubsystem*> Result;
	for (USubsystem* Subsystem : Subsystems)
	{
		if (SubsystemClass == nullptr || Subsystem->IsA(SubsystemClass))
		{
			Result.Add(Subsystem);
		}
	}
	return Result;
}

void FSubsystemCollectionBase::AddReferencedObjects(UObject* Referencer, FReferenceCollector& Collector)
{
	Collector.AddReferencedObjects(Subsystems, Referencer);
}

UGameInstance* UGameInstanceSubsystem::GetGameInstance() const
{
	return Cast<UGameInstance>(GetOuter());
}

UWorld* UGameInstanceSubsystem::GetWorld() const
{
	UGameInstance* GameInstance = GetGameInstance();
	return GameInstance ? GameInstance->GetWorld() : nullptr;
}

ULocalPlayer* ULocalPlayerSubsystem::GetLocalPlayer() const
{
	return Cast<ULocalPlayer>(GetOuter());
}

UWorld* ULocalPlayerSubsystem::GetWorld() const
{
	ULocalPlayer* LocalPlayer = GetLocalPlayer();
	return LocalPlayer ? LocalPlayer->GetWorld() : nullptr;
}
