#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/Package.h"

#include <type_traits>

struct FSoftObjectPath;

// What NewObject hands to the object being constructed. UObject's constructor reads it, so a
// constructor may take it (UFoo(const FObjectInitializer&)) or not (UFoo()).
class FObjectInitializer
{
public:
	FObjectInitializer() = default;

	UObject* GetObj() const { return Obj; }
	UClass* GetClass() const { return Class; }
	UObject* GetOuter() const { return Outer; }
	FName GetName() const { return Name; }
	EObjectFlags GetFlags() const { return Flags; }
	UObject* GetArchetype() const { return Template; }

	template <typename T>
	T* CreateDefaultSubobject(UObject* SubobjectOuter, FName SubobjectName, bool bTransient = false) const
	{
		return SubobjectOuter ? SubobjectOuter->CreateDefaultSubobject<T>(SubobjectName, bTransient) : nullptr;
	}

	// The initializer of the object under construction (a harmless empty one outside NewObject).
	static const FObjectInitializer& Get();

	UObject* Obj = nullptr;
	UClass* Class = nullptr;
	UObject* Outer = nullptr;
	FName Name;
	EObjectFlags Flags = RF_NoFlags;
	UObject* Template = nullptr;
	bool bConsumed = false;
};

struct FStaticConstructObjectParameters
{
	explicit FStaticConstructObjectParameters(const UClass* InClass)
		: Class(InClass) {}
	const UClass* Class;
	UObject* Outer = nullptr;
	FName Name;
	EObjectFlags SetFlags = RF_NoFlags;
	UObject* Template = nullptr;
};

// Makes an object. Null (with a warning) for a null or abstract class, or an outer that is
// garbage. Without a name it is named "<Class>_<N>", unique in its outer; a name already taken
// in that outer gets a numbered suffix too (the existing object is left untouched). Outer null
// means the transient package.
UObject* StaticConstructObject_Internal(const FStaticConstructObjectParameters& Params);

template <typename T>
T* NewObject(UObject* Outer = nullptr)
{
	FStaticConstructObjectParameters Params(T::StaticClass());
	Params.Outer = Outer;
	return static_cast<T*>(StaticConstructObject_Internal(Params));
}
template <typename T>
T* NewObject(UObject* Outer, const UClass* Class, FName Name = NAME_None, EObjectFlags Flags = RF_NoFlags, UObject* Template = nullptr)
{
	if (Class == nullptr || !Class->IsChildOf(T::StaticClass()))
	{
		check(Class == nullptr && "NewObject: class is not a child of the requested type");
		return nullptr;
	}
	FStaticConstructObjectParameters Params(Class);
	Params.Outer = Outer;
	Params.Name = Name;
	Params.SetFlags = Flags;
	Params.Template = Template;
	return static_cast<T*>(StaticConstructObject_Internal(Params));
}
template <typename T>
T* NewObject(UObject* Outer, FName Name, EObjectFlags Flags = RF_NoFlags, UObject* Template = nullptr)
{
	return NewObject<T>(Outer, T::StaticClass(), Name, Flags, Template);
}

// Deep copy of the reflected properties. Objects owned by Source (Source is in their outer
// chain) are duplicated along and references to them point at the copies; other object
// references are kept as they are.
UObject* StaticDuplicateObject(const UObject* Source, UObject* DestOuter, FName DestName = NAME_None, EObjectFlags FlagMask = RF_AllFlags);
template <typename T>
T* DuplicateObject(const T* Source, UObject* Outer, FName Name = NAME_None)
{
	return static_cast<T*>(StaticDuplicateObject(Source, Outer, Name));
}

// Looks up a live object. With a null (or ANY_PACKAGE) outer, Name is a full path
// ("/Script/Talmer.TalmerMainMenu", "/Game/Map.Map:PersistentLevel.Door") or, without '/', a
// short name searched everywhere. Class restricts the result (null accepts any class).
UObject* StaticFindObject(const UClass* Class, UObject* InOuter, const TCHAR* Name, bool bExactClass = false);
UObject* StaticFindObjectFast(const UClass* Class, UObject* InOuter, FName InName, bool bExactClass = false);
template <typename T>
T* FindObject(UObject* Outer, const TCHAR* Name, bool bExactClass = false)
{
	return static_cast<T*>(StaticFindObject(T::StaticClass(), Outer, Name, bExactClass));
}
template <typename T>
T* FindObjectFast(UObject* Outer, FName Name, bool bExactClass = false)
{
	return static_cast<T*>(StaticFindObjectFast(T::StaticClass(), Outer, Name, bExactClass));
}
template <typename T>
T* FindFirstObject(const TCHAR* Name)
{
	return static_cast<T*>(StaticFindObject(T::StaticClass(), nullptr, Name));
}
// Finds, else loads through the asset loader; the result must be a Class.
UObject* StaticLoadObject(const UClass* Class, UObject* InOuter, const TCHAR* Name);
template <typename T>
T* LoadObject(UObject* Outer, const TCHAR* Name)
{
	return static_cast<T*>(StaticLoadObject(T::StaticClass(), Outer, Name));
}
UClass* StaticLoadClass(const UClass* BaseClass, UObject* InOuter, const TCHAR* Name);
template <typename T>
UClass* LoadClass(UObject* Outer, const TCHAR* Name)
{
	return StaticLoadClass(T::StaticClass(), Outer, Name);
}

// Registry of types. Classes by "/Script/Module.Name", by short name ("TalmerMainMenu") or by
// the C++ name ("UTalmerMainMenu"); structs ("/Script/CoreUObject.Vector", "Vector", "FVector")
// and enums ("/Script/Talmer.ETalmerFoo", "ETalmerFoo") alike.
UClass* FindClassByPath(const FString& PathOrName);
UScriptStruct* FindStructByPath(const FString& PathOrName);
UEnum* FindEnumByPath(const FString& PathOrName);
void GetDerivedClasses(const UClass* ClassToLookFor, TArray<UClass*>& Results, bool bRecursive = true);
TArray<UClass*> GetAllClasses();

void GetObjectsOfClass(const UClass* ClassToLookFor, TArray<UObject*>& Results, bool bIncludeDerivedClasses = true, EObjectFlags ExcludeFlags = RF_ClassDefaultObject);
void GetObjectsWithOuter(const UObject* Outer, TArray<UObject*>& Results, bool bIncludeNestedObjects = true);
void ForEachObjectOfClass(const UClass* ClassToLookFor, TFunction<void(UObject*)> Operation, bool bIncludeDerivedClasses = true, EObjectFlags ExcludeFlags = RF_ClassDefaultObject);
int32 GetNumLiveObjects();

// Mark and sweep. Roots: the root set, RF_Standalone objects (unless in KeepFlags' opposite, see
// below), class default objects, types and their packages, FGCObject referencers. Followed:
// every reflected strong reference, each class's AddReferencedObjects, and outers. Objects
// marked as garbage are not kept alive by references, and reflected references to them are
// nulled. Unreachable objects get BeginDestroy, FinishDestroy, then are deleted.
void CollectGarbage(EObjectFlags KeepFlags = RF_Standalone, bool bPerformFullPurge = true);
bool IsGarbageCollecting();

// Script classes: a class made at run time under a native (or script) parent. Objects of it are
// of the nearest native class in C++, and GetClass() is the script class. Overrides registered
// on it replace native events for its objects. Rooted; lives in Outer (the transient package by
// default). Null if the name is taken there or Parent is null.
UClass* NewScriptClass(UClass* Parent, FName Name, UObject* Outer = nullptr);

// Registers a script override of a native event (BlueprintNativeEvent or
// BlueprintImplementableEvent, also interface events) on Class. Func receives the object first
// (as UObject* or as the declaring class) and then the event's arguments.
template <typename F, typename C, typename R, typename... A>
void SetScriptOverride(UClass* Class, FName FunctionName, R (C::*)(A...), F&& Func)
{
	if (Class == nullptr)
	{
		return;
	}
	typedef R Signature(UObject*, A...);
	if constexpr (std::is_invocable_v<F&, UObject*, A...>)
	{
		Class->SetScriptOverride<Signature>(FunctionName, TFunction<Signature>(std::forward<F>(Func)));
	}
	else if constexpr (std::is_convertible_v<C*, UObject*>)
	{
		Class->SetScriptOverride<Signature>(FunctionName, TFunction<Signature>([Inner = std::forward<F>(Func)](UObject* Self, A... Args) -> R
																			   { return Inner(static_cast<C*>(Self), std::forward<A>(Args)...); }));
	}
	else
	{
		Class->SetScriptOverride<Signature>(FunctionName, TFunction<Signature>([Inner = std::forward<F>(Func)](UObject* Self, A... Args) -> R
																			   { return Inner(dynamic_cast<C*>(Self), std::forward<A>(Args)...); }));
	}
}
template <typename F, typename C, typename R, typename... A>
void SetScriptOverride(UClass* Class, FName FunctionName, R (C::*)(A...) const, F&& Func)
{
	SetScriptOverride(Class, FunctionName, (R(C::*)(A...)) nullptr, std::forward<F>(Func));
}

// Looks up the override a native event's entry point should call for Object, if any.
template <typename Signature>
const TFunction<Signature>* TalmerFindScriptOverride(const UObject* Object, FName FunctionName)
{
	return (Object && Object->GetClass()) ? Object->GetClass()->template FindScriptOverride<Signature>(FunctionName) : nullptr;
}

// Hooks other systems fill in.
// Loads an asset that is not in memory (the content system). Null when there is none.
void SetSoftObjectLoader(TFunction<UObject*(const FSoftObjectPath& Path)> Loader);
const TFunction<UObject*(const FSoftObjectPath& Path)>& GetSoftObjectLoader();
// Runs right after every class default object is constructed (the config system fills config
// classes from ini here).
void SetClassDefaultObjectCreatedHook(TFunction<void(UObject* DefaultObject)> Hook);
// UObject::LoadConfig / SaveConfig / TryUpdateDefaultConfigFile forward here.
struct FObjectConfigHooks
{
	TFunction<void(UObject* Object)> LoadConfig;
	TFunction<void(UObject* Object)> SaveConfig;
	TFunction<bool(UObject* Object)> UpdateDefaultConfigFile;
};
void SetObjectConfigHooks(const FObjectConfigHooks& Hooks);

// Start-up: registers every compiled-in type and connects the delegate seam. Runs by itself on
// first use of the object system; calling it again does nothing.
void InitCoreUObject();
// Destroys every object except the compiled-in types, their packages and default objects
// (script classes go too) and clears the hooks: a clean slate between tests.
void ResetObjectSystemForTests();
