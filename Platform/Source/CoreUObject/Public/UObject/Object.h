#pragma once

#include "Containers/EnumAsByte.h"
#include "CoreMinimal.h"
#include "UObject/CoreNet.h"
#include "UObject/ObjectMacros.h"
#include "UObject/ObjectPtr.h"

class UClass;
class UPackage;
class UWorld;
class UFunction;
class FReferenceCollector;
class FObjectInitializer;
struct FUObjectInternals;

// Declares what a generated body would for classes the object system defines by hand
// (they exist before the generator's output can be registered).
#define DECLARE_CLASS_INTRINSIC(TClass, TSuperClass) \
public:                                              \
	typedef TSuperClass Super;                       \
	typedef TClass ThisClass;                        \
	static UClass* StaticClass();                    \
	static const TCHAR* StaticPackage()              \
	{                                                \
		return TEXT("/Script/CoreUObject");          \
	}

// The root of every reflected class. Objects are made with NewObject, owned by the object
// system and destroyed by the garbage collector; never new or delete them directly.
class UObject
{
public:
	typedef UObject ThisClass;
	typedef UObject Super;
	static UClass* StaticClass();
	static const TCHAR* StaticPackage() { return TEXT("/Script/CoreUObject"); }

	UObject();
	explicit UObject(const FObjectInitializer& ObjectInitializer);
	virtual ~UObject();
	UObject(const UObject&) = delete;
	UObject& operator=(const UObject&) = delete;

	// Identity
	UClass* GetClass() const { return ClassPrivate; }
	FName GetFName() const { return NamePrivate; }
	FString GetName() const { return NamePrivate.ToString(); }
	UObject* GetOuter() const { return OuterPrivate; }
	UObject* GetTypedOuter(const UClass* Target) const;
	template <typename T>
	T* GetTypedOuter() const
	{
		return static_cast<T*>(GetTypedOuter(T::StaticClass()));
	}
	UObject* GetOutermostObject() const;
	UPackage* GetPackage() const;
	UPackage* GetOutermost() const { return GetPackage(); }
	// "/Script/Module.ClassName", "/Game/Maps/Menu.Menu:PersistentLevel.Actor"; relative to
	// StopOuter when given.
	FString GetPathName(const UObject* StopOuter = nullptr) const;
	// "ClassName /Path/To.Object"
	FString GetFullName() const;
	int32 GetUniqueID() const { return InternalIndex; }
	virtual UWorld* GetWorld() const { return nullptr; }

	bool IsA(const UClass* SomeBase) const;
	template <typename T>
	bool IsA() const
	{
		return IsA(T::StaticClass());
	}
	// True if Outer is somewhere in this object's outer chain.
	bool IsIn(const UObject* SomeOuter) const;
	// Interfaces: native (inherited in C++) or added to a script class.
	bool ImplementsInterface(const UClass* InterfaceClass) const;
	template <typename T>
	bool Implements() const
	{
		return ImplementsInterface(T::StaticClass());
	}

	// Flags
	EObjectFlags GetFlags() const { return ObjectFlags; }
	void SetFlags(EObjectFlags NewFlags) { ObjectFlags = (EObjectFlags)(ObjectFlags | NewFlags); }
	void ClearFlags(EObjectFlags Flags) { ObjectFlags = (EObjectFlags)(ObjectFlags & ~Flags); }
	bool HasAnyFlags(EObjectFlags Flags) const { return (ObjectFlags & Flags) != 0; }
	bool HasAllFlags(EObjectFlags Flags) const { return (ObjectFlags & Flags) == Flags; }
	bool IsTemplate(EObjectFlags TemplateTypes = (EObjectFlags)(RF_ArchetypeObject | RF_ClassDefaultObject)) const;
	UObject* GetArchetype() const;

	// Lifetime
	void MarkAsGarbage();
	void ClearGarbage();
	void MarkPendingKill() { MarkAsGarbage(); }
	bool IsPendingKill() const { return HasAnyInternalFlags(EInternalObjectFlags::Garbage); }
	bool IsUnreachable() const { return HasAnyInternalFlags(EInternalObjectFlags::Unreachable); }
	// True if this pointer is a live object known to the object system (safe on stale pointers
	// only as long as the memory was not reused; prefer weak pointers).
	bool IsValidLowLevel() const;
	bool IsValidLowLevelFast(bool bRecursive = true) const { return IsValidLowLevel(); }
	void AddToRoot();
	void RemoveFromRoot();
	bool IsRooted() const { return HasAnyInternalFlags(EInternalObjectFlags::RootSet); }
	bool HasAnyInternalFlags(EInternalObjectFlags Flags) const { return EnumHasAnyFlags(InternalFlags, Flags); }
	bool HasAnyFlagsOrGarbage(EObjectFlags Flags) const { return HasAnyFlags(Flags) || IsPendingKill(); }

	// Renames within the same or a new outer. Fails (false) if the name is taken there.
	bool Rename(const TCHAR* NewName = nullptr, UObject* NewOuter = nullptr, uint32 Flags = 0);

	// Overridables
	virtual void PostInitProperties() {}
	virtual void PostLoad() {}
	virtual void PostDuplicate(bool bDuplicateForPIE) {}
	virtual void PostRename(UObject* OldOuter, const FName OldName) {}
	virtual void BeginDestroy();
	virtual bool IsReadyForFinishDestroy() { return true; }
	virtual void FinishDestroy();
	virtual bool IsAsset() const { return false; }
	// Remote calls. The thunk of a Server, Client or NetMulticast function asks where the call runs
	// (FunctionCallspace bits) and hands the remote part to CallRemoteFunction, whose Parms is the
	// thunk's array of argument addresses in declaration order. Without a net driver behind the
	// object every call runs here, as in a standalone game.
	virtual int32 GetFunctionCallspace(UFunction* Function, FFrame* Stack) { return FunctionCallspace::Local; }
	virtual bool CallRemoteFunction(UFunction* Function, void* Parms, FOutParmRec* OutParms, FFrame* Stack) { return false; }
	// The replicated properties and their conditions (DOREPLIFETIME in the override).
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const {}

	// Classes that hold references the reflection cannot see declare their own static version;
	// the collector calls the most derived one, which calls Super's.
	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector) {}

	// Config, carried out by the config system through the hooks in UObjectGlobals.h.
	void LoadConfig();
	void SaveConfig();
	bool TryUpdateDefaultConfigFile();

	UFunction* FindFunction(FName InName) const;

	template <typename T>
	T* CreateDefaultSubobject(FName SubobjectName, bool bTransient = false)
	{
		return static_cast<T*>(CreateDefaultSubobjectImpl(T::StaticClass(), SubobjectName, bTransient));
	}
	UObject* CreateDefaultSubobjectImpl(UClass* Class, FName SubobjectName, bool bTransient);

	bool ConditionalBeginDestroy();
	bool ConditionalFinishDestroy();

private:
	friend struct FUObjectInternals;
	void InitFromPendingInitializer();

	EObjectFlags ObjectFlags = RF_NoFlags;
	EInternalObjectFlags InternalFlags = EInternalObjectFlags::None;
	int32 InternalIndex = INDEX_NONE;
	UClass* ClassPrivate = nullptr;
	FName NamePrivate;
	UObject* OuterPrivate = nullptr;
};

// Not null and not marked as garbage.
FORCEINLINE bool IsValid(const UObject* Test)
{
	return Test != nullptr && !Test->IsPendingKill();
}
