#pragma once

#include "ObjectFlatTable.h"
#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

#include <vector>

DECLARE_LOG_CATEGORY_EXTERN(LogUObject, Log, All);

// The object system's state. One game thread: nothing here is locked.
struct FUObjectItem
{
	UObject* Object = nullptr;
	int32 Serial = 0;
	// Where the object sits in its namesakes' list and in its outer's list of inners, so leaving
	// either is a swap with the last entry. Kept beside the object's entry: a teardown frees
	// objects in table order and then finds them on lines it reads anyway.
	int32 ShortNameSlot = INDEX_NONE;
	int32 OuterSlot = INDEX_NONE;
	// The name indexes were rebuilt without the object (it is being freed): nothing to remove.
	static constexpr int32 Unindexed = -2;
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
	uint64 operator()(const FObjectNameKey& Key) const { return TalmerObjects::MixHash((uint64)(UPTRINT)Key.Outer * 0x9e3779b97f4a7c15ull ^ Key.Name); }
};
struct FObjectPointerHash
{
	uint64 operator()(const UObject* Object) const { return TalmerObjects::MixHash((uint64)(UPTRINT)Object); }
};
struct FObjectShortNameHash
{
	uint64 operator()(uint64 Name) const { return TalmerObjects::MixHash(Name); }
};
using FObjectNameTable = TalmerObjects::TFlatTable<FObjectNameKey, UObject*, FObjectNameKeyHash>;
using FObjectList = TalmerObjects::TInlineList<UObject*>;
using FObjectShortNameTable = TalmerObjects::TFlatTable<uint64, FObjectList, FObjectShortNameHash>;
// Each live object's address and its index in the object table, so the collector finds where a
// reference's object is marked without reading the object.
using FLiveObjectTable = TalmerObjects::TFlatTable<const UObject*, int32, FObjectPointerHash>;
using FOuterIndexTable = TalmerObjects::TFlatTable<const UObject*, FObjectList, FObjectPointerHash>;

struct FUObjectInternals
{
	static std::vector<FUObjectItem>& Items();
	static std::vector<int32>& FreeIndices();
	static FObjectNameTable& NameHash();
	// Every object by its name alone, whatever its outer. Many objects share a name (each game
	// instance's "PlayerController_0"), so each name keeps a list and each object its place in
	// it (FUObjectItem::ShortNameSlot): leaving is a swap with the last, not a walk over the
	// namesakes.
	static FObjectShortNameTable& ShortNames();
	static FLiveObjectTable& LiveObjects();
	// Each outer's direct inners, so an object's subobjects are found without a walk over every
	// live object. Kept by Register, SetOuterAndName and Unregister, which every object passes
	// through when it is made, moved or freed (the collector included).
	// Where each object sits in its outer's list is its FUObjectItem::OuterSlot.
	static FOuterIndexTable& OuterIndex();
	static std::vector<FObjectInitializer*>& InitializerStack();

	static void Register(UObject* Object, UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags);
	static void Unregister(UObject* Object);
	static void HashName(UObject* Object);
	static void AddToOuterIndex(UObject* Object);
	static void RemoveFromOuterIndex(UObject* Object);
	static void UnhashName(UObject* Object);
	// Makes the name, outer and live-object indexes anew from the objects Keep holds (by object
	// index), leaving the others out. A collection that frees most objects (a teardown) calls this
	// before freeing them: a sweep over the object table and an insertion per survivor, where
	// removing each freed object would cost a cache miss per table per object.
	static void ReindexSurvivors(const std::vector<uint8>& Keep);
	static UObject* FindInOuter(const UObject* Outer, FName Name);
	static FName MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName);
	// Unnamed objects count from zero again (the objects left keep their names and are stepped over).
	static void ResetUniqueNameCounters();

	static void SetInternalFlags(UObject* Object, EInternalObjectFlags Flags) { Object->InternalFlags |= Flags; }
	static void ClearInternalFlags(UObject* Object, EInternalObjectFlags Flags) { Object->InternalFlags = (EInternalObjectFlags)((uint32)Object->InternalFlags & ~(uint32)Flags); }
	static int32 GetIndex(const UObject* Object) { return Object->InternalIndex; }
	static void SetClass(UObject* Object, UClass* Class) { Object->ClassPrivate = Class; }
	static void SetOuterAndName(UObject* Object, UObject* Outer, FName Name);
	static UObject*& ClassDefaultObjectOf(const UClass* Class) { return Class->ClassDefaultObject; }

	static bool IsLive(const UObject* Object) { return Object != nullptr && LiveObjects().Find(Object) != nullptr; }
	// The object table index of the live object at Object's address, or INDEX_NONE for an address
	// that holds no live object (which is then never read).
	static int32 FindLiveIndex(const UObject* Object)
	{
		const int32* Found = Object ? LiveObjects().Find(Object) : nullptr;
		return Found ? *Found : INDEX_NONE;
	}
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
