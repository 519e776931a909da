/*
 * Keeps a table of registered UObjects with four indexes over it (outer plus name, name alone,
 * address, outer), and builds construction, lookup, renaming, packages and weak pointers on them.
 * StaticConstructObject_Internal settles class, outer and name, pushes an FObjectInitializer on a
 * per-thread stack and calls the class constructor; the UObject base constructor takes that entry
 * and registers the object, after which property values are copied in. The destructor unregisters
 * the object and frees its table index for reuse. Serial numbers let a weak pointer tell a reused
 * index from its own object. An object's outer and name are part of the index keys, so they must
 * change together with the indexes.
 */
#include "ObjectInternals.h"
#include "Templates/Casts.h"
#include "UObject/GCObject.h"
#include "UObject/Interface.h"
#include "UObject/Package.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"
#include "UObject/WeakObjectPtr.h"

#if __has_include("Delegates/DelegateObjectSeam.h")
#include "Delegates/DelegateObjectSeam.h"
// Defined in both branches, so the #if tests further down can read its value. With 0 the delegate
// functions and the assignments that hook them up are not compiled.
#define TALMER_HAS_DELEGATE_SEAM 1
#else
#define TALMER_HAS_DELEGATE_SEAM 0
#endif

#include <algorithm>
#include <limits>
#include <unordered_map>

DEFINE_LOG_CATEGORY(LogUObject);

// ---------------------------------------------------------------------------------------------
// Object table. The tables are never destroyed: objects outlive static destruction (an
// FGCObject or a weak pointer in a static may still ask about them at exit), and the leak
// checker then sees the objects as reachable.

std::vector<FUObjectItem>& FUObjectInternals::Items()
{
	static std::vector<FUObjectItem>* Value = new std::vector<FUObjectItem>();
	return *Value;
}
std::vector<int32>& FUObjectInternals::FreeIndices()
{
	static std::vector<int32>* Value = new std::vector<int32>();
	return *Value;
}
FObjectNameTable& FUObjectInternals::NameHash()
{
	static FObjectNameTable* Value = new FObjectNameTable();
	return *Value;
}
FObjectShortNameTable& FUObjectInternals::ShortNames()
{
	static FObjectShortNameTable* Value = new FObjectShortNameTable();
	return *Value;
}
FLiveObjectTable& FUObjectInternals::LiveObjects()
{
	static FLiveObjectTable* Value = new FLiveObjectTable();
	return *Value;
}
FOuterIndexTable& FUObjectInternals::OuterIndex()
{
	static FOuterIndexTable* Value = new FOuterIndexTable();
	return *Value;
}
std::vector<FObjectInitializer*>& FUObjectInternals::InitializerStack()
{
	// One stack per thread keeps constructions on different threads apart. The top entry belongs
	// to the innermost StaticConstructObject_Internal call still inside its class constructor.
	static thread_local std::vector<FObjectInitializer*> Value;
	return Value;
}

namespace
{
	// Starts at 1 because Unregister writes 0 into a freed item, so the first serials handed out
	// differ from that mark.
	int32 GNextSerial = 1;
}

// Puts an object in the table and in all its indexes. The four fields are written first because
// HashName and AddToOuterIndex read the name and outer back from the object.
void FUObjectInternals::Register(UObject* Object, UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags)
{
	Object->ClassPrivate = Class;
	Object->OuterPrivate = Outer;
	Object->NamePrivate = Name;
	Object->ObjectFlags = Flags;
	int32 Index;
	// Freed indices are reused, the latest first. With objects at 0, 1 and 2, unregistering 1
	// makes the next object take index 1 again under a new serial, and the table does not grow.
	if (!FreeIndices().empty())
	{
		Index = FreeIndices().back();
		FreeIndices().pop_back();
	}
	else
	{
		Index = (int32)Items().size();
		Items().push_back(FUObjectItem());
	}
	// Taken only after the push_back above, which may move the vector's storage and leave an
	// earlier reference dangling.
	FUObjectItem& Item = Items()[(size_t)Index];
	Item.Object = Object;
	Item.Serial = GNextSerial++;
	Item.ShortNameSlot = INDEX_NONE;
	Item.OuterSlot = INDEX_NONE;
	// Must be set before the two index calls below: HashName stores its slot only for an object
	// with an index, and AddToOuterIndex uses the index as a subscript without a check.
	Object->InternalIndex = Index;
	LiveObjects().FindOrAdd(Object) = Index;
	HashName(Object);
	AddToOuterIndex(Object);
}

void FUObjectInternals::Unregister(UObject* Object)
{
	// InternalIndex is INDEX_NONE after the first call, so a repeated call does nothing.
	if (Object->InternalIndex == INDEX_NONE)
	{
		return;
	}
	// The indexes are cleaned while InternalIndex is still valid, since both calls read the
	// object's slots from its table item.
	UnhashName(Object);
	RemoveFromOuterIndex(Object);
	LiveObjects().Remove(Object);
	FUObjectItem& Item = Items()[(size_t)Object->InternalIndex];
	// From here a weak pointer to this object fails on the null Object; once the index is reused,
	// it fails on the serial instead.
	Item.Object = nullptr;
	Item.Serial = 0;
	FreeIndices().push_back(Object->InternalIndex);
	Object->InternalIndex = INDEX_NONE;
}

void FUObjectInternals::HashName(UObject* Object)
{
	// Unnamed objects are in neither name index, so FindInOuter and the search by short name do
	// not find them.
	if (Object->NamePrivate.IsNone())
	{
		return;
	}
	const uint64 Name = ObjectNameKeyOf(Object->NamePrivate);
	// A second object with the same outer and name takes over this entry, while both stay in the
	// list of namesakes. UnhashName and ReindexSurvivors allow for that.
	NameHash().FindOrAdd(FObjectNameKey{Object->OuterPrivate, Name}) = Object;
	FObjectList& Namesakes = ShortNames().FindOrAdd(Name);
	if (Object->InternalIndex != INDEX_NONE)
	{
		// The size before push_back is the position the object is about to get. Keeping it lets
		// UnhashName remove the object without a search.
		Items()[(size_t)Object->InternalIndex].ShortNameSlot = (int32)Namesakes.size();
	}
	Namesakes.push_back(Object);
}

// Must run while the object still has the outer and name it was hashed under, because the key is
// rebuilt from those fields.
void FUObjectInternals::UnhashName(UObject* Object)
{
	if (Object->NamePrivate.IsNone())
	{
		return;
	}
	if (Object->InternalIndex != INDEX_NONE)
	{
		int32& Kept = Items()[(size_t)Object->InternalIndex].ShortNameSlot;
		// ReindexSurvivors leaves this mark on objects it dropped from the name indexes. Nothing
		// is left to remove, so the lookups are skipped and the mark is cleared.
		if (Kept == FUObjectItem::Unindexed)
		{
			Kept = INDEX_NONE;
			return;
		}
	}
	const uint64 Name = ObjectNameKeyOf(Object->NamePrivate);
	const FObjectNameKey Key{Object->OuterPrivate, Name};
	// The entry may belong to a later object with the same outer and name, and that one must stay
	// findable.
	if (UObject** Found = NameHash().Find(Key); Found && *Found == Object)
	{
		NameHash().Remove(Key);
	}
	FObjectList* Namesakes = ShortNames().Find(Name);
	if (Namesakes == nullptr)
	{
		return;
	}
	FObjectList& List = *Namesakes;
	int32 Slot = INDEX_NONE;
	if (Object->InternalIndex != INDEX_NONE)
	{
		int32& Kept = Items()[(size_t)Object->InternalIndex].ShortNameSlot;
		Slot = Kept;
		Kept = INDEX_NONE;
	}
	// The remembered slot is used only if the list really holds this object there; otherwise the
	// list is searched.
	if (Slot == INDEX_NONE || Slot >= (int32)List.size() || List[(size_t)Slot] != Object)
	{
		// Hashed before it had an index: the one case that has to look for itself.
		auto Found = std::find(List.begin(), List.end(), Object);
		if (Found == List.end())
		{
			return;
		}
		Slot = (int32)(Found - List.begin());
	}
	// Removal moves the last entry into the gap instead of shifting the rest. From [A, B, C],
	// removing A gives [C, B], and C's remembered slot changes from 2 to 0. List order is
	// therefore not creation order.
	UObject* Last = List.back();
	List[(size_t)Slot] = Last;
	if (Last != Object && Last->InternalIndex != INDEX_NONE)
	{
		Items()[(size_t)Last->InternalIndex].ShortNameSlot = Slot;
	}
	List.pop_back();
	if (List.empty())
	{
		// Empty lists are dropped so that names no longer in use do not pile up in the index.
		ShortNames().Remove(Name);
	}
}

void FUObjectInternals::AddToOuterIndex(UObject* Object)
{
	// Objects without an outer are listed under the null key, which is how
	// GetObjectsWithOuter(nullptr) finds the top-level ones.
	FObjectList& Inners = OuterIndex().FindOrAdd(Object->OuterPrivate);
	Items()[(size_t)Object->InternalIndex].OuterSlot = (int32)Inners.size();
	Inners.push_back(Object);
}

void FUObjectInternals::RemoveFromOuterIndex(UObject* Object)
{
	int32& Kept = Items()[(size_t)Object->InternalIndex].OuterSlot;
	const int32 Slot = Kept;
	// INDEX_NONE means the object is not in an outer list, for instance because ReindexSurvivors
	// left it out.
	if (Slot == INDEX_NONE)
	{
		return;
	}
	Kept = INDEX_NONE;
	// Keyed by the outer's address only: the outer may already be freed when its inners go.
	FObjectList* Found = OuterIndex().Find(Object->OuterPrivate);
	if (Found == nullptr || Slot >= (int32)Found->size() || (*Found)[(size_t)Slot] != Object)
	{
		return;
	}
	FObjectList& Inners = *Found;
	UObject* Last = Inners.back();
	Inners[(size_t)Slot] = Last;
	// If Object is itself the last entry, this writes the slot back into its own item. Register
	// and AddToOuterIndex both overwrite that value when the item or the object is next indexed.
	Items()[(size_t)Last->InternalIndex].OuterSlot = Slot;
	Inners.pop_back();
	if (Inners.empty())
	{
		OuterIndex().Remove(Object->OuterPrivate);
	}
}

// Rebuilds the four indexes from the surviving objects in one pass, instead of removing the others
// one by one. Keep is read by table index, and an index past its end counts as not kept. Dropped
// objects stay in the table itself until their destructor calls Unregister.
void FUObjectInternals::ReindexSurvivors(const std::vector<uint8>& Keep)
{
	FObjectNameTable& OldNames = NameHash();
	FObjectNameTable Names;
	FObjectShortNameTable Namesakes;
	FLiveObjectTable Live;
	FOuterIndexTable Outers;
	std::vector<FUObjectItem>& All = Items();
	for (size_t Index = 0; Index < All.size(); ++Index)
	{
		FUObjectItem& Item = All[Index];
		UObject* Object = Item.Object;
		if (Object == nullptr)
		{
			continue;
		}
		if (Index >= Keep.size() || !Keep[Index])
		{
			// Not read from the object: a sweep that touches only the table stays a sweep.
			Item.ShortNameSlot = FUObjectItem::Unindexed;
			// Makes RemoveFromOuterIndex return at once when this object is unregistered later.
			Item.OuterSlot = INDEX_NONE;
			continue;
		}
		Live.FindOrAdd(Object) = (int32)Index;
		if (!Object->NamePrivate.IsNone())
		{
			const uint64 Name = ObjectNameKeyOf(Object->NamePrivate);
			const FObjectNameKey Key{Object->OuterPrivate, Name};
			// Of two objects under one name in one outer, the one the index found still is.
			if (UObject** Found = OldNames.Find(Key); Found && *Found == Object)
			{
				Names.FindOrAdd(Key) = Object;
			}
			FObjectList& List = Namesakes.FindOrAdd(Name);
			Item.ShortNameSlot = (int32)List.size();
			List.push_back(Object);
		}
		FObjectList& Inners = Outers.FindOrAdd(Object->OuterPrivate);
		Item.OuterSlot = (int32)Inners.size();
		Inners.push_back(Object);
	}
	// The new tables go in only after the loop, because OldNames refers to the current name table
	// and is read for each named survivor.
	NameHash() = std::move(Names);
	ShortNames() = std::move(Namesakes);
	LiveObjects() = std::move(Live);
	OuterIndex() = std::move(Outers);
}

// Looks for exactly this outer and name, without a class or state check. Objects pending kill or
// unreachable can come back too, so the find functions filter the result with IsFindable.
UObject* FUObjectInternals::FindInOuter(const UObject* Outer, FName Name)
{
	UObject** Found = NameHash().Find(FObjectNameKey{Outer, ObjectNameKeyOf(Name)});
	return Found ? *Found : nullptr;
}

// Takes the object out under its old key, changes the fields, then puts it in under the new key. A
// name already taken is not noticed here: the new entry would replace the old one, so callers
// check first, as Rename does.
void FUObjectInternals::SetOuterAndName(UObject* Object, UObject* Outer, FName Name)
{
	UnhashName(Object);
	// The outer index is left alone when the outer stays the same or the object has no table index
	// to store a slot under.
	const bool bNewOuter = Object->OuterPrivate != Outer && Object->InternalIndex != INDEX_NONE;
	if (bNewOuter)
	{
		RemoveFromOuterIndex(Object);
	}
	Object->OuterPrivate = Outer;
	Object->NamePrivate = Name;
	HashName(Object);
	if (bNewOuter)
	{
		AddToOuterIndex(Object);
	}
}

namespace
{
	// The next number of each base name.
	std::unordered_map<uint32, int32>& UniqueNameCounters()
	{
		// Counters are per base name and not per outer. Two unnamed objects of class Foo in
		// different outers can become Foo_0 and Foo_1, although Foo_0 would be free in both.
		static std::unordered_map<uint32, int32> Counters;
		return Counters;
	}
}

void FUObjectInternals::ResetUniqueNameCounters()
{
	// Numbering starts again at 0 afterwards. Names still in use are skipped by the search in
	// MakeUniqueObjectName.
	UniqueNameCounters().clear();
}

// Returns a name that is free under Outer but does not enter it in the index. The counter has
// already moved on, so a second call normally gives another name even before the first is used.
FName FUObjectInternals::MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName)
{
	// The per-object part is the name's number, never new text, so making objects without
	// names (screens opened and closed all game long) adds nothing to the name table.
	FName Base = BaseName.IsNone() ? (Class ? Class->GetFName() : FName(TEXT("Object"))) : BaseName;
	if (Base.GetNumber() != NAME_NO_NUMBER_INTERNAL)
	{
		// A taken "Foo_3" becomes "Foo_3_0", so its text is the base.
		Base = FName(Base.ToString(), NAME_EXTERNAL_TO_INTERNAL(0));
		// Drops the number given to the constructor above, leaving the bare text. The loop below
		// supplies the number.
		Base.SetNumber(NAME_NO_NUMBER_INTERNAL);
	}
	int32& Counter = UniqueNameCounters()[Base.GetComparisonIndex()];
	for (;;)
	{
		// Goes back to 0 just before the limit, so the increment below cannot overflow an int32.
		if (Counter >= std::numeric_limits<int32>::max() - 1)
		{
			Counter = 0; // live objects keep their names: the search below steps over them
		}
		const FName Candidate(Base, NAME_EXTERNAL_TO_INTERNAL(Counter++));
		// The name of an object pending kill still counts as taken while that object is in the
		// index.
		if (FindInOuter(Outer, Candidate) == nullptr)
		{
			return Candidate;
		}
	}
}

// ---------------------------------------------------------------------------------------------
// UObject

UObject::UObject()
{
	InitFromPendingInitializer();
}

UObject::UObject(const FObjectInitializer& ObjectInitializer)
{
	InitFromPendingInitializer();
}

// Connects a UObject under construction with the request that caused it. The top of this thread's
// stack supplies class, outer, name and flags.
void UObject::InitFromPendingInitializer()
{
	std::vector<FObjectInitializer*>& Stack = FUObjectInternals::InitializerStack();
	// An entry serves one object only. If a constructor run by NewObject creates a further UObject
	// with plain new, the entry is already consumed, so the second object is not registered under
	// the first one's class and name.
	if (Stack.empty() || Stack.back()->bConsumed)
	{
		// Made with plain new or on the stack: tracked (weak pointers work) but classless and
		// rooted, so the collector never deletes memory it does not own.
		checkf(false, "UObject constructed outside NewObject");
		FUObjectInternals::Register(this, nullptr, nullptr, NAME_None, RF_NoFlags);
		InternalFlags |= EInternalObjectFlags::RootSet;
		return;
	}
	FObjectInitializer& Init = *Stack.back();
	Init.bConsumed = true;
	Init.Obj = this;
	FUObjectInternals::Register(this, Init.Class, Init.Outer, Init.Name, Init.Flags);
	// StaticConstructObject_Internal clears this once the class constructor has returned, so the
	// flag covers the time when derived constructors are still running.
	InternalFlags |= EInternalObjectFlags::PendingConstruction;
}

UObject::~UObject()
{
	FUObjectInternals::Unregister(this);
}

UObject* UObject::GetTypedOuter(const UClass* Target) const
{
	// Starts at the outer, so an object of the target class does not find itself.
	for (UObject* Outer = OuterPrivate; Outer; Outer = Outer->OuterPrivate)
	{
		if (Outer->IsA(Target))
		{
			return Outer;
		}
	}
	return nullptr;
}

UObject* UObject::GetOutermostObject() const
{
	const UObject* Top = this;
	while (Top->OuterPrivate)
	{
		Top = Top->OuterPrivate;
	}
	return const_cast<UObject*>(Top);
}

UPackage* UObject::GetPackage() const
{
	UObject* Top = GetOutermostObject();
	return Top->IsA(UPackage::StaticClass()) ? static_cast<UPackage*>(Top) : nullptr;
}

// Collects the chain from the object outwards, then writes it from the outermost inwards.
// StopOuter is left out of the text. If it is not in the chain, the full path results.
FString UObject::GetPathName(const UObject* StopOuter) const
{
	if (this == StopOuter)
	{
		return TEXT("None");
	}
	TArray<const UObject*> Chain;
	for (const UObject* Obj = this; Obj && Obj != StopOuter; Obj = Obj->OuterPrivate)
	{
		Chain.Add(Obj);
	}
	FString Result;
	for (int32 I = Chain.Num() - 1; I >= 0; --I)
	{
		const UObject* Obj = Chain[I];
		if (I != Chain.Num() - 1)
		{
			const UObject* Outer = Obj->OuterPrivate;
			// The separator depends on the real outers, even those cut off by StopOuter. A colon
			// stands only below an object that sits directly in a package. For C in B in A in
			// package /Game/P the path is "/Game/P.A:B.C", and with P as StopOuter it is "A:B.C".
			const bool bOuterIsPackage = Outer && Outer->GetClass() == UPackage::StaticClass();
			const bool bOuterIsTopLevel = Outer && !bOuterIsPackage && Outer->OuterPrivate && Outer->OuterPrivate->GetClass() == UPackage::StaticClass();
			Result += bOuterIsTopLevel ? TEXT(":") : TEXT(".");
		}
		Result += Obj->GetName();
	}
	return Result;
}

FString UObject::GetFullName() const
{
	return (ClassPrivate ? ClassPrivate->GetName() : FString(TEXT("None"))) + TEXT(" ") + GetPathName();
}

bool UObject::IsA(const UClass* SomeBase) const
{
	// False for a null class and for objects without a class, such as those made with plain new.
	return SomeBase && ClassPrivate && ClassPrivate->IsChildOf(SomeBase);
}

bool UObject::IsIn(const UObject* SomeOuter) const
{
	for (UObject* Outer = OuterPrivate; Outer; Outer = Outer->OuterPrivate)
	{
		if (Outer == SomeOuter)
		{
			return true;
		}
	}
	return false;
}

bool UObject::ImplementsInterface(const UClass* InterfaceClass) const
{
	return ClassPrivate && ClassPrivate->ImplementsInterface(InterfaceClass);
}

bool UObject::IsTemplate(EObjectFlags TemplateTypes) const
{
	// Begins with the object itself and goes on through its outers, so a subobject of a class
	// default object counts as a template too.
	for (const UObject* Obj = this; Obj; Obj = Obj->OuterPrivate)
	{
		if (Obj->HasAnyFlags(TemplateTypes))
		{
			return true;
		}
	}
	return false;
}

UObject* UObject::GetArchetype() const
{
	// A class default object takes the default object of its super class as archetype, and null if
	// there is no super class. Other objects use the default object of their own class.
	if (HasAnyFlags(RF_ClassDefaultObject))
	{
		UClass* Super = ClassPrivate ? ClassPrivate->GetSuperClass() : nullptr;
		return Super ? Super->GetDefaultObject() : nullptr;
	}
	return ClassPrivate ? ClassPrivate->GetDefaultObject() : nullptr;
}

void UObject::MarkAsGarbage()
{
	// A rooted object is left unmarked; it has to leave the root set before this call has an
	// effect.
	if (!IsRooted())
	{
		InternalFlags |= EInternalObjectFlags::Garbage;
	}
}

void UObject::ClearGarbage()
{
	FUObjectInternals::ClearInternalFlags(this, EInternalObjectFlags::Garbage);
}

bool UObject::IsValidLowLevel() const
{
	// Asks the table before reading a member, so ClassPrivate is not read from an address that is
	// no longer live. Objects without a class give false even while they are live.
	return FUObjectInternals::IsLive(this) && ClassPrivate != nullptr;
}

void UObject::AddToRoot()
{
	InternalFlags |= EInternalObjectFlags::RootSet;
}

void UObject::RemoveFromRoot()
{
	FUObjectInternals::ClearInternalFlags(this, EInternalObjectFlags::RootSet);
}

// A null NewName keeps the name and a null NewOuter keeps the outer. On failure it returns false
// with nothing changed.
bool UObject::Rename(const TCHAR* NewName, UObject* NewOuter, uint32 Flags)
{
	UObject* TargetOuter = NewOuter ? NewOuter : OuterPrivate;
	// An object must not end up inside itself. The loops that follow OuterPrivate, such as
	// GetOutermostObject, would not end on a ring.
	if (TargetOuter == this || (TargetOuter && TargetOuter->IsIn(this)))
	{
		return false;
	}
	FName TargetName = NewName ? FName(NewName) : NamePrivate;
	if (TargetName.IsNone())
	{
		TargetName = FUObjectInternals::MakeUniqueObjectName(TargetOuter, ClassPrivate, NAME_None);
	}
	UObject* Existing = FUObjectInternals::FindInOuter(TargetOuter, TargetName);
	// Finding the object itself is no conflict, so a rename to the current name succeeds and still
	// calls PostRename.
	if (Existing && Existing != this)
	{
		return false;
	}
	UObject* OldOuter = OuterPrivate;
	const FName OldName = NamePrivate;
	FUObjectInternals::SetOuterAndName(this, TargetOuter, TargetName);
	// Called after the indexes are updated: a lookup made inside it finds the object under the new
	// name, and the old values are passed along.
	PostRename(OldOuter, OldName);
	return true;
}

void UObject::BeginDestroy()
{
	ObjectFlags = (EObjectFlags)(ObjectFlags | RF_BeginDestroyed);
}

void UObject::FinishDestroy()
{
	ObjectFlags = (EObjectFlags)(ObjectFlags | RF_FinishDestroyed);
}

bool UObject::ConditionalBeginDestroy()
{
	if (HasAnyFlags(RF_BeginDestroyed))
	{
		return false;
	}
	BeginDestroy();
	// Set here as well as in UObject::BeginDestroy, so the flag stands even if an override does
	// not call the base version. The check above relies on it to run BeginDestroy only once.
	ObjectFlags = (EObjectFlags)(ObjectFlags | RF_BeginDestroyed);
	return true;
}

bool UObject::ConditionalFinishDestroy()
{
	if (HasAnyFlags(RF_FinishDestroyed))
	{
		return false;
	}
	FinishDestroy();
	ObjectFlags = (EObjectFlags)(ObjectFlags | RF_FinishDestroyed);
	return true;
}

void UObject::LoadConfig()
{
	const FObjectConfigHooks& Hooks = TalmerObjects::GetConfigHooks();
	if (Hooks.LoadConfig)
	{
		Hooks.LoadConfig(this);
	}
}

void UObject::SaveConfig()
{
	const FObjectConfigHooks& Hooks = TalmerObjects::GetConfigHooks();
	if (Hooks.SaveConfig)
	{
		Hooks.SaveConfig(this);
	}
}

bool UObject::TryUpdateDefaultConfigFile()
{
	const FObjectConfigHooks& Hooks = TalmerObjects::GetConfigHooks();
	// Without a hook nothing is written, and false reports that.
	return Hooks.UpdateDefaultConfigFile ? Hooks.UpdateDefaultConfigFile(this) : false;
}

UFunction* UObject::FindFunction(FName InName) const
{
	return ClassPrivate ? ClassPrivate->FindFunctionByName(InName) : nullptr;
}

UObject* UObject::CreateDefaultSubobjectImpl(UClass* Class, FName SubobjectName, bool bTransient)
{
	if (Class == nullptr)
	{
		return nullptr;
	}
	UObject* Existing = FUObjectInternals::FindInOuter(this, SubobjectName);
	// A constructor asking twice for the same name gets the same subobject. If the name belongs to
	// an object of another class, construction goes on and StaticConstructObject_Internal picks a
	// free name with a warning.
	if (Existing && Existing->IsA(Class))
	{
		return Existing;
	}
	FStaticConstructObjectParameters Params(Class);
	Params.Outer = this;
	Params.Name = SubobjectName;
	// Subobjects of a default object or archetype become archetypes themselves. A transient one
	// made in a class default object gets RF_DefaultSubObject, RF_ArchetypeObject and
	// RF_Transient.
	Params.SetFlags = (EObjectFlags)(RF_DefaultSubObject | (ObjectFlags & (RF_ClassDefaultObject | RF_ArchetypeObject) ? RF_ArchetypeObject : RF_NoFlags) | (bTransient ? RF_Transient : RF_NoFlags));
	return StaticConstructObject_Internal(Params);
}

// ---------------------------------------------------------------------------------------------
// Construction

const FObjectInitializer& FObjectInitializer::Get()
{
	static FObjectInitializer Empty;
	std::vector<FObjectInitializer*>& Stack = FUObjectInternals::InitializerStack();
	// The stack holds pointers to locals of StaticConstructObject_Internal, so the returned
	// reference must not be kept beyond the construction. Outside a construction one shared empty
	// initializer is returned.
	return Stack.empty() ? Empty : *Stack.back();
}

namespace
{
	bool IsOwnedBy(const UObject* Object, const UObject* Owner)
	{
		return Object && Owner && Object->IsIn(Owner);
	}
}

// Copies the values of Class's properties from Source to Dest. Both must be of that class or
// derived from it, because the same property offsets are applied to both.
void TalmerObjects::CopyPropertiesForInit(const UStruct* Class, UObject* Dest, const UObject* Source, bool bOnlyConfig)
{
	for (FProperty* Prop : Class->GetAllProperties())
	{
		if (bOnlyConfig && !Prop->HasAnyPropertyFlags(CPF_Config))
		{
			continue;
		}
		void* DestValue = Prop->ContainerPtrToValuePtr<void>(Dest);
		const void* SourceValue = Prop->ContainerPtrToValuePtr<void>(Source);
		if (!Prop->ContainsObjectReference())
		{
			Prop->CopyCompleteValue(DestValue, SourceValue);
			continue;
		}
		// References to the source's own subobjects stay with the destination's (made by its
		// constructor), so two objects never share an instanced subobject.
		FPropertyTempValue Before(Prop);
		// The old value is saved because the copy is made first and examined afterwards.
		Prop->CopyCompleteValue(Before.Get(), DestValue);
		Prop->CopyCompleteValue(DestValue, SourceValue);
		bool bTouchesSubobjects = false;
		Prop->VisitObjectReferences(DestValue, [&](UObject*& Ref)
									{ bTouchesSubobjects |= IsOwnedBy(Ref, Source); });
		// The property goes back as a whole. If an array brings in one subobject owned by Source
		// and two outside objects, Dest keeps its entire previous array.
		if (bTouchesSubobjects)
		{
			Prop->CopyCompleteValue(DestValue, Before.Get());
		}
	}
}

// Makes an object in a fixed order: check class and outer, settle the name, run the constructor,
// copy initial values, then call PostInitProperties. Returns null if a check fails; a taken name
// only causes a warning and a new name.
UObject* StaticConstructObject_Internal(const FStaticConstructObjectParameters& Params)
{
	TalmerObjects::EnsureInitialized();
	UClass* Class = const_cast<UClass*>(Params.Class);
	if (Class == nullptr)
	{
		UE_LOG(LogUObject, Warning, TEXT("NewObject with a null class"));
		return nullptr;
	}
	// Abstract classes and interfaces may still have a default object, so the check below does not
	// apply to it.
	const bool bIsCdo = (Params.SetFlags & RF_ClassDefaultObject) != 0;
	if (!bIsCdo && Class->HasAnyClassFlags((EClassFlags)(CLASS_Abstract | CLASS_Interface)))
	{
		UE_LOG(LogUObject, Warning, TEXT("Cannot make an object of abstract class %s"), *Class->GetName());
		return nullptr;
	}
	UObject* Outer = Params.Outer;
	// Packages may stay without an outer. This also ends the recursion, since GetTransientPackage
	// creates its own package through this function.
	if (Outer == nullptr && !Class->IsChildOf(UPackage::StaticClass()))
	{
		Outer = GetTransientPackage();
	}
	// An object placed in an outer that is being destroyed would soon be left with a dangling
	// outer pointer.
	if (Outer && (Outer->IsPendingKill() || Outer->HasAnyFlags(RF_BeginDestroyed)))
	{
		UE_LOG(LogUObject, Warning, TEXT("Cannot make a %s inside %s, which is being destroyed"), *Class->GetName(), *Outer->GetName());
		return nullptr;
	}
	FName Name = Params.Name;
	if (Name.IsNone())
	{
		Name = FUObjectInternals::MakeUniqueObjectName(Outer, Class, NAME_None);
	}
	else if (FUObjectInternals::FindInOuter(Outer, Name) != nullptr)
	{
		// The requested name serves as the base: if "Door" is taken, the first try is "Door_0".
		const FName Unique = FUObjectInternals::MakeUniqueObjectName(Outer, Class, Name);
		UE_LOG(LogUObject, Warning, TEXT("The name %s is taken in %s; the new object is called %s"), *Name.ToString(), Outer ? *Outer->GetName() : TEXT("None"), *Unique.ToString());
		Name = Unique;
	}
	// The C++ object is built by the constructor of the native class, while Init.Class stays the
	// requested class. A script class thus gets a native object registered under the script class.
	UClass* NativeClass = Class->GetNativeClass();
	UClass::FClassConstructorFn Constructor = NativeClass ? NativeClass->ClassConstructor : nullptr;
	if (Constructor == nullptr)
	{
		UE_LOG(LogUObject, Warning, TEXT("Class %s cannot be constructed"), *Class->GetName());
		return nullptr;
	}

	FObjectInitializer Init;
	Init.Class = Class;
	Init.Outer = Outer;
	Init.Name = Name;
	// RF_MarkAsRootSet is a request and not a lasting object flag. It is removed here and carried
	// out by AddToRoot at the end.
	Init.Flags = (EObjectFlags)(Params.SetFlags & ~RF_MarkAsRootSet);
	Init.Template = Params.Template;
	// Init is a local, so its pointer must be off the stack before any return. The pop therefore
	// follows the constructor call directly, ahead of the checks on its result.
	FUObjectInternals::InitializerStack().push_back(&Init);
	UObject* Object = Constructor(Init);
	FUObjectInternals::InitializerStack().pop_back();
	if (Object == nullptr)
	{
		return nullptr;
	}
	// Init.Obj was set by the UObject that took the entry, so this catches a constructor that
	// returned some other object.
	if (!Init.bConsumed || Init.Obj != Object)
	{
		checkf(false, "Class constructor did not construct the object it was asked for");
		return nullptr;
	}
	FUObjectInternals::ClearInternalFlags(Object, EInternalObjectFlags::PendingConstruction);

	// Skipped for a default object: asking its class for the default object here would mean asking
	// for the very object being built.
	if (!bIsCdo)
	{
		UObject* Template = Params.Template;
		// A template of this class or a derived one supplies all of Class's properties. A template
		// of a base class supplies only the properties of that base. An unrelated template is
		// ignored and the class default object is used.
		if (Template && Template->IsA(Class))
		{
			TalmerObjects::CopyPropertiesForInit(Class, Object, Template, false);
		}
		else if (Template && Class->IsChildOf(Template->GetClass()))
		{
			TalmerObjects::CopyPropertiesForInit(Template->GetClass(), Object, Template, false);
		}
		else if (UObject* Cdo = Class->GetDefaultObject())
		{
			// Native constructors already set native defaults; what the CDO adds is config (and,
			// for script classes, the values script gave their defaults).
			TalmerObjects::CopyPropertiesForInit(Class, Object, Cdo, Class->IsNative());
		}
	}
	// Runs after the copies, so overrides see the final initial values and are not overwritten by
	// them.
	Object->PostInitProperties();
	if (Params.SetFlags & RF_MarkAsRootSet)
	{
		Object->AddToRoot();
	}
	return Object;
}

// ---------------------------------------------------------------------------------------------
// Finding

namespace
{
	bool ClassMatches(const UObject* Object, const UClass* Class, bool bExactClass)
	{
		if (Class == nullptr)
		{
			return true;
		}
		return bExactClass ? Object->GetClass() == Class : Object->IsA(Class);
	}

	// Objects marked for destruction or found unreachable can still be in the indexes, so lookups
	// have to filter them out.
	bool IsFindable(const UObject* Object)
	{
		return !Object->IsPendingKill() && !Object->IsUnreachable();
	}

	// Walks down from Outer one segment at a time, treating '.' and ':' alike. Only the names are
	// matched on the way; callers check state and class of the final object.
	UObject* FindByRelativePath(UObject* Outer, const FString& Path)
	{
		UObject* Current = Outer;
		FString Segment;
		// Runs one step past the end, where C is 0, so that the last segment is looked up like the
		// others. For "A:B.C" the lookups are A, B and C. An empty path or an empty segment, as in
		// "A..B", gives null.
		for (int32 I = 0; I <= Path.Len(); ++I)
		{
			const TCHAR C = I < Path.Len() ? Path[I] : TCHAR(0);
			if (C == 0 || C == TEXT('.') || C == TEXT(':'))
			{
				if (Segment.IsEmpty())
				{
					return nullptr;
				}
				Current = FUObjectInternals::FindInOuter(Current, FName(Segment));
				if (Current == nullptr)
				{
					return nullptr;
				}
				Segment.Empty();
			}
			else
			{
				Segment += C;
			}
		}
		return Current;
	}
}

UObject* StaticFindObjectFast(const UClass* Class, UObject* InOuter, FName InName, bool bExactClass)
{
	TalmerObjects::EnsureInitialized();
	// ANY_PACKAGE is a marker that is only compared. It searches the namesakes in all outers and
	// returns the first fitting one, so with several matches the result depends on list order.
	if (InOuter == ANY_PACKAGE)
	{
		InOuter = nullptr;
		const FObjectList* Namesakes = FUObjectInternals::ShortNames().Find(ObjectNameKeyOf(InName));
		if (Namesakes == nullptr)
		{
			return nullptr;
		}
		for (UObject* Candidate : *Namesakes)
		{
			if (IsFindable(Candidate) && ClassMatches(Candidate, Class, bExactClass))
			{
				return Candidate;
			}
		}
		return nullptr;
	}
	UObject* Found = FUObjectInternals::FindInOuter(InOuter, InName);
	return (Found && IsFindable(Found) && ClassMatches(Found, Class, bExactClass)) ? Found : nullptr;
}

UObject* StaticFindObject(const UClass* Class, UObject* InOuter, const TCHAR* Name, bool bExactClass)
{
	TalmerObjects::EnsureInitialized();
	if (Name == nullptr || *Name == 0)
	{
		return nullptr;
	}
	FString Path = FString(Name).TrimStartAndEnd();
	// Class'/Path.Name' and "quoted" forms.
	int32 Quote = INDEX_NONE;
	if (Path.FindChar(TEXT('\''), Quote) && Path.EndsWith(TEXT("'")))
	{
		// Keeps what lies between the first quote and the final one. Class'/Game/P.A' has 16
		// characters with the first quote at 5, so Mid(6, 9) gives /Game/P.A.
		Path = Path.Mid(Quote + 1, Path.Len() - Quote - 2);
	}
	Path = Path.TrimQuotes();
	if (InOuter == nullptr || InOuter == ANY_PACKAGE)
	{
		if (Path.StartsWith(TEXT("/")))
		{
			int32 Dot = INDEX_NONE;
			const bool bHasDot = Path.FindChar(TEXT('.'), Dot);
			// The package name ends at the first dot. "/Game/P.A:B" splits into package "/Game/P"
			// and relative path "A:B"; without a dot the package itself is the result.
			const FString PackageName = bHasDot ? Path.Left(Dot) : Path;
			UObject* Package = FUObjectInternals::FindInOuter(nullptr, FName(PackageName));
			if (Package == nullptr || !IsFindable(Package))
			{
				return nullptr;
			}
			UObject* Found = bHasDot ? FindByRelativePath(Package, Path.Mid(Dot + 1)) : Package;
			return (Found && IsFindable(Found) && ClassMatches(Found, Class, bExactClass)) ? Found : nullptr;
		}
		int32 Dot = INDEX_NONE;
		if (Path.FindChar(TEXT('.'), Dot))
		{
			// "Outer.Name" without a package: find the first segment anywhere.
			UObject* First = StaticFindObjectFast(nullptr, ANY_PACKAGE, FName(Path.Left(Dot)));
			UObject* Found = First ? FindByRelativePath(First, Path.Mid(Dot + 1)) : nullptr;
			return (Found && IsFindable(Found) && ClassMatches(Found, Class, bExactClass)) ? Found : nullptr;
		}
		return StaticFindObjectFast(Class, ANY_PACKAGE, FName(Path), bExactClass);
	}
	UObject* Found = FindByRelativePath(InOuter, Path);
	return (Found && IsFindable(Found) && ClassMatches(Found, Class, bExactClass)) ? Found : nullptr;
}

UObject* StaticLoadObject(const UClass* Class, UObject* InOuter, const TCHAR* Name)
{
	if (UObject* Found = StaticFindObject(Class, InOuter, Name))
	{
		return Found;
	}
	// Loading is tried only for names that stand on their own. A name relative to a given outer is
	// searched in memory only.
	if (InOuter != nullptr && InOuter != ANY_PACKAGE)
	{
		return nullptr;
	}
	const FSoftObjectPath Path{FString(Name)};
	UObject* Loaded = Path.TryLoad();
	// A loaded object of the wrong class is reported as null, just like a failed load.
	return (Loaded && (Class == nullptr || Loaded->IsA(Class))) ? Loaded : nullptr;
}

UClass* StaticLoadClass(const UClass* BaseClass, UObject* InOuter, const TCHAR* Name)
{
	UClass* Class = Cast<UClass>(StaticLoadObject(UClass::StaticClass(), InOuter, Name));
	return (Class && (BaseClass == nullptr || Class->IsChildOf(BaseClass))) ? Class : nullptr;
}

void GetObjectsOfClass(const UClass* ClassToLookFor, TArray<UObject*>& Results, bool bIncludeDerivedClasses, EObjectFlags ExcludeFlags)
{
	TalmerObjects::EnsureInitialized();
	// Matches are added to Results without clearing it. Objects without a class are skipped, and a
	// null ClassToLookFor matches nothing in either mode.
	for (const FUObjectItem& Item : FUObjectInternals::Items())
	{
		UObject* Object = Item.Object;
		if (Object == nullptr || Object->GetClass() == nullptr || !IsFindable(Object) || Object->HasAnyFlags(ExcludeFlags))
		{
			continue;
		}
		if (bIncludeDerivedClasses ? Object->IsA(ClassToLookFor) : Object->GetClass() == ClassToLookFor)
		{
			Results.Add(Object);
		}
	}
}

void ForEachObjectOfClass(const UClass* ClassToLookFor, TFunction<void(UObject*)> Operation, bool bIncludeDerivedClasses, EObjectFlags ExcludeFlags)
{
	// The matches are collected before the first call, since Operation may create objects and
	// thereby move the table's storage. It must not delete objects that are still waiting in the
	// list.
	TArray<UObject*> Objects;
	GetObjectsOfClass(ClassToLookFor, Objects, bIncludeDerivedClasses, ExcludeFlags);
	for (UObject* Object : Objects)
	{
		Operation(Object);
	}
}

// Adds to Results without clearing it. Objects pending kill are included; only unreachable ones
// are left out.
void GetObjectsWithOuter(const UObject* Outer, TArray<UObject*>& Results, bool bIncludeNestedObjects)
{
	if (Outer == nullptr && bIncludeNestedObjects)
	{
		return; // nothing is inside nothing
	}
	const FOuterIndexTable& Index = FUObjectInternals::OuterIndex();
	std::vector<UObject*> Found;
	if (const FObjectList* Direct = Index.Find(Outer))
	{
		Found.assign(Direct->begin(), Direct->end());
	}
	// Breadth first: what is appended is visited in turn. An unreachable inner is left out, its
	// own inners are not.
	for (size_t Next = 0; bIncludeNestedObjects && Next < Found.size(); ++Next)
	{
		if (const FObjectList* Inners = Index.Find(Found[Next]))
		{
			// If P holds A and B, and A holds C, Found grows from [A, B] to [A, B, C]. Each object
			// is listed under a single outer, so none is added twice.
			Found.insert(Found.end(), Inners->begin(), Inners->end());
		}
	}
	// In the order of the object table, as callers always saw them.
	std::sort(Found.begin(), Found.end(), [](const UObject* A, const UObject* B)
			  { return FUObjectInternals::GetIndex(A) < FUObjectInternals::GetIndex(B); });
	for (UObject* Object : Found)
	{
		if (!Object->IsUnreachable())
		{
			Results.Add(Object);
		}
	}
}

int32 GetNumLiveObjects()
{
	return (int32)FUObjectInternals::LiveObjects().Num();
}

// ---------------------------------------------------------------------------------------------
// Packages

UPackage* TalmerObjects::GetOrCreateScriptPackage(const TCHAR* PackageName)
{
	UPackage* Package = CreatePackage(PackageName);
	if (Package)
	{
		Package->SetFlags(RF_Public);
		// Rooted, so the collector keeps the package even when nothing refers to it.
		Package->AddToRoot();
	}
	return Package;
}

UPackage* FindPackage(UObject* InOuter, const TCHAR* PackageName)
{
	// ANY_PACKAGE means the top level here, not a search through all outers as in
	// StaticFindObjectFast.
	UObject* Found = FUObjectInternals::FindInOuter(InOuter == ANY_PACKAGE ? nullptr : InOuter, FName(PackageName));
	return (Found && Found->GetClass() == UPackage::StaticClass() && IsFindable(Found)) ? static_cast<UPackage*>(Found) : nullptr;
}

UPackage* CreatePackage(const TCHAR* PackageName)
{
	// Needs a slash and at least one more character. The second character is read only once the
	// first is known to be a slash, so an empty string is not read past its end.
	if (PackageName == nullptr || PackageName[0] != TEXT('/') || PackageName[1] == 0)
	{
		return nullptr;
	}
	const FString Name(PackageName);
	// '.' and ':' separate objects in a path, so a package with one in its name could not be found
	// by path. "/Game/Map" passes, while "/Game.Map", "/Game//Map" and "/Game/" return null.
	if (Name.Contains(TEXT(".")) || Name.Contains(TEXT(":")) || Name.Contains(TEXT("//")) || Name.EndsWith(TEXT("/")))
	{
		return nullptr;
	}
	if (UPackage* Existing = FindPackage(nullptr, PackageName))
	{
		return Existing;
	}
	FStaticConstructObjectParameters Params(UPackage::StaticClass());
	Params.Name = FName(Name);
	Params.SetFlags = RF_Public;
	return static_cast<UPackage*>(StaticConstructObject_Internal(Params));
}

UPackage* GetTransientPackage()
{
	static UPackage* Transient = nullptr;
	// The cached pointer is checked against the table on each call, so the package is made anew if
	// the old one has been destroyed.
	if (Transient == nullptr || !FUObjectInternals::IsLive(Transient))
	{
		Transient = TalmerObjects::GetOrCreateScriptPackage(TEXT("/Engine/Transient"));
		if (Transient)
		{
			Transient->SetFlags(RF_Transient);
		}
	}
	return Transient;
}

// ---------------------------------------------------------------------------------------------
// Weak pointers and the delegate seam

FWeakObjectPtr& FWeakObjectPtr::operator=(const UObject* Object)
{
	// An object that is not in the table has no serial to compare with, so the pointer is reset as
	// for null.
	if (Object == nullptr || Object->GetUniqueID() == INDEX_NONE)
	{
		Reset();
		return *this;
	}
	ObjectIndex = Object->GetUniqueID();
	// The serial ties the pointer to this object and not just to its index.
	ObjectSerialNumber = FUObjectInternals::Items()[(size_t)ObjectIndex].Serial;
	return *this;
}

UObject* FWeakObjectPtr::Get(bool bEvenIfPendingKill) const
{
	// Every widget's tick resolves one of these: the table is looked up once.
	const std::vector<FUObjectItem>& Items = FUObjectInternals::Items();
	if (ObjectIndex < 0 || (size_t)ObjectIndex >= Items.size())
	{
		return nullptr;
	}
	const FUObjectItem& Item = Items[(size_t)ObjectIndex];
	// A pointer holding index 5 and serial 40 gives null once index 5 is reused, because the new
	// object has a higher serial. Unreachable objects give null even with bEvenIfPendingKill.
	if (Item.Object == nullptr || Item.Serial != ObjectSerialNumber || Item.Object->IsUnreachable())
	{
		return nullptr;
	}
	if (!bEvenIfPendingKill && Item.Object->IsPendingKill())
	{
		return nullptr;
	}
	return Item.Object;
}

bool FWeakObjectPtr::IsStale(bool bIncludingIfPendingKill) const
{
	// A pointer that was reset is empty, not stale. The flag is inverted because Get asks whether
	// to accept pending kill objects: with true here they are not accepted and count as stale.
	return ObjectIndex != INDEX_NONE && Get(!bIncludingIfPendingKill) == nullptr;
}

namespace
{
#if TALMER_HAS_DELEGATE_SEAM
	FDelegateObjectRef MakeDelegateRef(const UObject* Object)
	{
		FDelegateObjectRef Ref;
		Ref.Object = Object;
		// Liveness is checked first because making the weak pointer reads the object's index. For
		// an object that is not live only the address is stored.
		if (FUObjectInternals::IsLive(Object))
		{
			FWeakObjectPtr Weak(Object);
			Ref.Index = Weak.ObjectIndex;
			Ref.Serial = Weak.ObjectSerialNumber;
		}
		return Ref;
	}

	bool IsDelegateObjectAlive(const FDelegateObjectRef& Ref)
	{
		if (Ref.Index == INDEX_NONE)
		{
			return false;
		}
		FWeakObjectPtr Weak;
		Weak.ObjectIndex = Ref.Index;
		Weak.ObjectSerialNumber = Ref.Serial;
		// The comparison comes first: Ref.Object is read only after the table has returned that
		// same address. An object that has begun destruction already counts as dead for delegates.
		return Weak.Get() == Ref.Object && !Ref.Object->HasAnyFlags(RF_BeginDestroyed);
	}
#endif

	// Connects the delegate seam as soon as this library is part of the program (function
	// pointers only: safe during static initialisation).
	struct FConnectSeam
	{
		FConnectSeam()
		{
#if TALMER_HAS_DELEGATE_SEAM
			GMakeDelegateObjectRef = &MakeDelegateRef;
			GIsDelegateObjectAlive = &IsDelegateObjectAlive;
#endif
		}
	} GConnectSeam;
}

void TalmerObjects::DestroyObjectNow(UObject* Object)
{
	// Set first, so weak pointers already give null while the destroy steps and the destructor
	// run. Those may call code that looks the object up.
	FUObjectInternals::SetInternalFlags(Object, EInternalObjectFlags::Unreachable);
	// The conditional forms skip a step that has already run, so an object partly through
	// destruction can be passed in.
	Object->ConditionalBeginDestroy();
	Object->ConditionalFinishDestroy();
	// Runs ~UObject, which takes the object out of the table and indexes. The object must have
	// come from new.
	delete Object;
}

void InitCoreUObject()
{
#if TALMER_HAS_DELEGATE_SEAM
	// Writes the same two pointers as FConnectSeam, so it makes no difference which of them runs
	// first.
	GMakeDelegateObjectRef = &MakeDelegateRef;
	GIsDelegateObjectAlive = &IsDelegateObjectAlive;
#endif
	TalmerObjects::EnsureInitialized();
}

int32 TalmerObjectsLinkAnchor = 0;
