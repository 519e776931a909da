#pragma once

#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

DECLARE_LOG_CATEGORY_EXTERN(LogUObject, Log, All);

// The object system's state. One game thread: nothing here is locked.
struct FUObjectItem
{
	UObject* Object = nullptr;
	int32 Serial = 0;
};

// A name as a hash key: "Widget_3" and "Widget_4" share a table entry and differ in number.
inline uint64 ObjectNameKeyOf(FName Name)
{
	return ((uint64)(uint32)Name.GetNumber() << 32) | (uint64)Name.GetComparisonIndex();
}

struct FObjectNameKey
{
	const UObject* Outer;
	uint64 Name;
	bool operator==(const FObjectNameKey& Other) const { return Outer == Other.Outer && Name == Other.Name; }
};
struct FObjectNameKeyHash
{
	std::size_t operator()(const FObjectNameKey& Key) const { return std::hash<const void*>()(Key.Outer) ^ ((std::size_t)Key.Name * 0x9e3779b97f4a7c15ull); }
};

struct FUObjectInternals
{
	static std::vector<FUObjectItem>& Items();
	static std::vector<int32>& FreeIndices();
	static std::unordered_map<FObjectNameKey, UObject*, FObjectNameKeyHash>& NameHash();
	// Every object by its name alone, whatever its outer. Many objects share a name (each game
	// instance's "PlayerController_0"), so each name keeps a list and each object its place in
	// it (by object index): leaving is a swap with the last, not a walk over the namesakes.
	static std::unordered_map<uint64, std::vector<UObject*>>& ShortNames();
	static std::vector<int32>& ShortNameSlots();
	static std::unordered_set<const UObject*>& LiveObjects();
	// Each outer's direct inners, so an object's subobjects are found without a walk over every
	// live object. Kept by Register, SetOuterAndName and Unregister, which every object passes
	// through when it is made, moved or freed (the collector included).
	static std::unordered_map<const UObject*, std::vector<UObject*>>& OuterIndex();
	// By object index: where the object sits in its outer's list, so leaving it is a swap.
	static std::vector<int32>& OuterSlots();
	static std::vector<FObjectInitializer*>& InitializerStack();

	static void Register(UObject* Object, UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags);
	static void Unregister(UObject* Object);
	static void HashName(UObject* Object);
	static void AddToOuterIndex(UObject* Object);
	static void RemoveFromOuterIndex(UObject* Object);
	static void UnhashName(UObject* Object);
	static UObject* FindInOuter(const UObject* Outer, FName Name);
	static FName MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName);

	static void SetInternalFlags(UObject* Object, EInternalObjectFlags Flags) { Object->InternalFlags |= Flags; }
	static void ClearInternalFlags(UObject* Object, EInternalObjectFlags Flags) { Object->InternalFlags = (EInternalObjectFlags)((uint32)Object->InternalFlags & ~(uint32)Flags); }
	static int32 GetIndex(const UObject* Object) { return Object->InternalIndex; }
	static void SetClass(UObject* Object, UClass* Class) { Object->ClassPrivate = Class; }
	static void SetOuterAndName(UObject* Object, UObject* Outer, FName Name);
	static UObject*& ClassDefaultObjectOf(const UClass* Class) { return Class->ClassDefaultObject; }

	static bool IsLive(const UObject* Object) { return Object != nullptr && LiveObjects().count(Object) != 0; }
};

namespace TalmerObjects
{
	void EnsureInitialized();
	// Builds compiled-in types whose registration is pending.
	void ProcessPendingRegistrations();
	UPackage* GetOrCreateScriptPackage(const TCHAR* PackageName);
	// Copies every reflected property from Source to Dest (both of Class or a child), keeping
	// the references Dest's constructor made to its own subobjects where Source's point at
	// Source's subobjects.
	void CopyPropertiesForInit(const UStruct* Class, UObject* Dest, const UObject* Source, bool bOnlyConfig);
	void DestroyObjectNow(UObject* Object);
	void RegisterClassObject(UClass* Class, std::string_view CppName, std::string_view AltCppName);
	void RegisterStructObject(UScriptStruct* Struct, std::string_view CppName);
	void RegisterEnumObject(UEnum* Enum, std::string_view CppName);
	void ForgetType(UObject* Object);
	void BootstrapIntrinsicClasses();
	void RegisterCoreStructs();
	const TFunction<void(UObject*)>& GetCdoCreatedHook();
	const FObjectConfigHooks& GetConfigHooks();
	void ResetHooks();
	bool IsBootstrapping();
}
