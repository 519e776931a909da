/*
 * Copies an object together with the objects nested inside it. All copies are constructed first,
 * outers before inners, and recorded in a map from source to copy. Property values follow in a
 * second pass, so references between duplicated objects can be redirected whichever was made
 * first, while references to anything outside the map stay as they are. PostDuplicate runs last,
 * once the values of every copy are in place.
 */
#include "ObjectInternals.h"
#include "UObject/UnrealType.h"

#include <algorithm>
#include <unordered_map>

namespace
{
	int32 OuterDepth(const UObject* Object)
	{
		int32 Depth = 0;
		for (const UObject* Outer = Object->GetOuter(); Outer; Outer = Outer->GetOuter())
		{
			++Depth;
		}
		return Depth;
	}

	UObject* MakeDuplicate(const UObject* Source, UObject* Outer, FName Name, EObjectFlags FlagMask)
	{
		FStaticConstructObjectParameters Params(Source->GetClass());
		Params.Outer = Outer;
		Params.Name = Name;
		// These flags are removed even when FlagMask lets them through, so a copy never starts as
		// a default object, rooted or half destroyed.
		const EObjectFlags Stripped = (EObjectFlags)(RF_ClassDefaultObject | RF_ArchetypeObject | RF_MarkAsRootSet | RF_BeginDestroyed | RF_FinishDestroyed);
		Params.SetFlags = (EObjectFlags)(Source->GetFlags() & FlagMask & ~Stripped);
		return StaticConstructObject_Internal(Params);
	}
}

UObject* StaticDuplicateObject(const UObject* Source, UObject* DestOuter, FName DestName, EObjectFlags FlagMask)
{
	if (Source == nullptr || !Source->IsValidLowLevel())
	{
		return nullptr;
	}
	TalmerObjects::EnsureInitialized();
	if (DestOuter == nullptr)
	{
		DestOuter = GetTransientPackage();
	}
	// A destination inside the source would put the copy within the tree being copied, so it is
	// refused.
	if (DestOuter == Source || DestOuter->IsIn(Source))
	{
		return nullptr;
	}
	if (DestName.IsNone() && FUObjectInternals::FindInOuter(DestOuter, Source->GetFName()) == nullptr)
	{
		DestName = Source->GetFName();
	}
	UObject* Dest = MakeDuplicate(Source, DestOuter, DestName, FlagMask);
	if (Dest == nullptr)
	{
		return nullptr;
	}

	std::unordered_map<const UObject*, UObject*> Copies;
	Copies[Source] = Dest;
	TArray<UObject*> Subobjects;
	GetObjectsWithOuter(Source, Subobjects, true);
	// With Source at depth 1, children at 2 come before grandchildren at 3, so an outer's copy is
	// in the map before its inners look for it.
	Subobjects.StableSort([](const UObject* A, const UObject* B)
						  { return OuterDepth(A) < OuterDepth(B); });
	TArray<TPair<const UObject*, UObject*>> Order;
	Order.Add(TPair<const UObject*, UObject*>(Source, Dest));
	for (UObject* Sub : Subobjects)
	{
		if (Sub->IsPendingKill() || Sub->HasAnyFlags(RF_BeginDestroyed))
		{
			continue;
		}
		// A skipped outer has no entry, so everything nested under it is skipped too.
		auto OuterCopy = Copies.find(Sub->GetOuter());
		if (OuterCopy == Copies.end())
		{
			continue;
		}
		// The destination's constructor may already have made this subobject.
		UObject* Existing = FUObjectInternals::FindInOuter(OuterCopy->second, Sub->GetFName());
		// If an object of another class holds the name, it is left alone and the copy is made with
		// no name requested.
		UObject* Copy = (Existing && Existing->GetClass() == Sub->GetClass()) ? Existing : MakeDuplicate(Sub, OuterCopy->second, Existing ? NAME_None : Sub->GetFName(), FlagMask);
		if (Copy == nullptr)
		{
			continue;
		}
		Copies[Sub] = Copy;
		Order.Add(TPair<const UObject*, UObject*>(Sub, Copy));
	}

	const FObjectReferenceVisitor Remap = [&Copies](UObject*& Reference)
	{
		auto Found = Copies.find(Reference);
		if (Found != Copies.end())
		{
			Reference = Found->second;
		}
	};
	for (const TPair<const UObject*, UObject*>& Pair : Order)
	{
		for (FProperty* Property : Pair.Key->GetClass()->GetAllProperties())
		{
			if (Property->HasAnyPropertyFlags(CPF_DuplicateTransient))
			{
				continue;
			}
			void* DestValue = Property->ContainerPtrToValuePtr<void>(Pair.Value);
			Property->CopyCompleteValue(DestValue, Property->ContainerPtrToValuePtr<void>(Pair.Key));
			if (Property->ContainsObjectReference())
			{
				Property->VisitObjectReferences(DestValue, Remap);
			}
		}
	}
	for (const TPair<const UObject*, UObject*>& Pair : Order)
	{
		Pair.Value->PostDuplicate(false);
	}
	return Dest;
}
