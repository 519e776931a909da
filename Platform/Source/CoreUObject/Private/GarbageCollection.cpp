#include "Async/ParallelFor.h"
#include "ObjectInternals.h"
#include "Templates/Casts.h"
#include "UObject/GCObject.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>
#include <vector>

namespace
{
	std::vector<FGCObject*>& GCObjects()
	{
		static std::vector<FGCObject*>* Value = new std::vector<FGCObject*>();
		return *Value;
	}

	bool GIsCollecting = false;

	// What the collector reads of an instance of a class, worked out at its first instance in a
	// collection: every instance of a widget class has the same reference properties, and walking
	// the class's whole property list and its chain of supers for each of them costs more than
	// the references themselves.
	// Plain object pointers and arrays of them are nearly every reference a game holds, so the
	// collector reads them itself; the other kinds go through the property's own visit.
	enum class EReferenceKind : uint8
	{
		Object,
		ObjectArray,
		Other,
	};

	struct FPlannedReference
	{
		FProperty* Property = nullptr;
		// From the start of the object: a struct's references are planned as the object's own,
		// so a style's brushes cost what a pointer beside them does.
		int32 Offset = 0;
		EReferenceKind Kind = EReferenceKind::Other;
	};

	struct FClassPlan
	{
		// The class's properties that hold references: a range of FCollectionScratch::PlanReferences.
		int32 FirstReference = 0;
		int32 NumReferences = 0;
		UClass::FAddReferencedObjectsFn AddReferences = nullptr;
		bool bIsClass = false;
		bool bHasArrays = false;
	};

	// A collection runs about once a minute on a warm game; its working lists keep their
	// capacity between runs, so a collection that finds nothing new allocates nothing.
	struct FCollectionScratch
	{
		std::vector<uint8> Reachable;
		std::vector<uint8> Condemned;
		std::vector<UObject*> Pending;
		std::vector<UObject*> Unreachable;
		std::vector<FGCObject*> Referencers;
		// Sorted by owner, so an owner's default subobjects are one range.
		std::vector<std::pair<const UObject*, UObject*>> DefaultSubobjects;
		// By object index: whether the object owns default subobjects, so only owners search them.
		std::vector<uint8> OwnsDefaultSubobjects;
		// By a class's object index: its entry in Plans, or INDEX_NONE before its first instance.
		std::vector<int32> PlanOfClass;
		std::vector<FClassPlan> Plans;
		std::vector<FPlannedReference> PlanReferences;
		// A large world's marking is shared out: each part of the objects still to be visited, and
		// what it leads to, is marked on its own list; what a part leaves for the calling thread
		// (objects whose class reports references of its own) is visited there afterwards.
		std::vector<std::vector<UObject*>> PartPending;
		std::vector<std::vector<UObject*>> PartDeferred;
	};

	// Below this many objects a collection is short enough that waking threads costs more than it
	// saves.
	constexpr size_t ObjectsToShare = 8192;
	// Marking is shared once this many marked objects wait for a visit: by then the few paths from
	// the roots have spread out into many.
	constexpr size_t PendingToShare = 2048;
	// Each part is a body of its own, so a thread that ends early takes another.
	constexpr size_t MaxParts = 64;
	constexpr size_t ObjectsPerPart = 32;

	// The marks are read and set by several threads at once while marking is shared; relaxed
	// byte accesses cost what plain ones do.
	inline uint8 LoadByte(uint8& Byte)
	{
		return std::atomic_ref<uint8>(Byte).load(std::memory_order_relaxed);
	}
	inline void StoreByte(uint8& Byte, uint8 Value)
	{
		std::atomic_ref<uint8>(Byte).store(Value, std::memory_order_relaxed);
	}

	FCollectionScratch& CollectionScratch()
	{
		static FCollectionScratch* Value = new FCollectionScratch();
		return *Value;
	}

	// Marks what it is handed and queues it for a visit of its own references.
	// A collection runs a minute after the last, so nearly every object and every entry of the
	// live-object table it looks at is a cache miss. The collector hides them by asking early:
	// an object's reflected references wait in a short queue while their table entries are
	// fetched, and marked objects are visited in the order they were marked, long after their
	// memory was asked for. The order never changes what is marked or cleared.
	class FMarkingCollector final : public FReferenceCollector
	{
	public:
		FMarkingCollector(std::vector<uint8>& InReachable, std::vector<uint8>& InCondemned, std::vector<UObject*>& InPending)
			: Reachable(InReachable), Live(FUObjectInternals::LiveObjects()), Pending(InPending), Condemned(InCondemned)
		{
			Condemned.assign(Reachable.size(), Unknown);
			Pending.clear();
			// Neither list changes size while marking: an object made meanwhile lies past both.
			ReachableData = Reachable.data();
			CondemnedData = Condemned.data();
			NumSlots = Reachable.size();
		}

		// A collector for one part of shared marking: the same marks, a list of its own.
		FMarkingCollector(const FMarkingCollector& Parent, std::vector<UObject*>& InPending)
			: Reachable(Parent.Reachable), Live(Parent.Live), Pending(InPending), Condemned(Parent.Condemned)
		{
			Pending.clear();
			ReachableData = Parent.ReachableData;
			CondemnedData = Parent.CondemnedData;
			NumSlots = Parent.NumSlots;
			bShared = true;
		}

		// Objects marked and not yet visited.
		size_t NumUnvisited() const { return Pending.size() - NextToVisit; }
		// Hands the objects marked and not yet visited to the caller, which has them visited.
		void TakeUnvisited(std::vector<UObject*>& Out)
		{
			Out.assign(Pending.begin() + (std::ptrdiff_t)NextToVisit, Pending.end());
			Pending.clear();
			NextToVisit = 0;
		}
		// Queues an object marked elsewhere for a visit here.
		void AddMarked(UObject* Object) { Pending.push_back(Object); }

		void HandleObjectReference(UObject*& Object, const UObject* ReferencingObject) override { Visit(Object); }

		void Visit(UObject*& Object)
		{
			if (Object != nullptr)
			{
				VisitHashed(Object, FLiveObjectTable::HashOf(Object));
			}
		}

		// Visits Reference once its table entry has had time to arrive. The reference must stay
		// where it is until the queue is drained (an object's own property, not a caller's local).
		void VisitSoon(UObject*& Reference)
		{
			// A reference to the visited object's own outer (a slot's panel) leads to an object
			// marked already and kept: the lookup would find nothing to do.
			if (Reference == nullptr || Reference == LiveOuter)
			{
				return;
			}
			const uint64 Hash = FLiveObjectTable::HashOf(Reference);
			Live.PrefetchHashed(Hash);
			if (NumWaiting == WaitingCapacity)
			{
				VisitOldestWaiting();
			}
			FWaiting& Slot = Waiting[(FirstWaiting + NumWaiting) % WaitingCapacity];
			Slot.Reference = &Reference;
			Slot.Hash = Hash;
			++NumWaiting;
		}

		bool HasWaiting() const { return NumWaiting > 0; }
		void VisitOldestWaiting()
		{
			const FWaiting Oldest = Waiting[FirstWaiting];
			FirstWaiting = (FirstWaiting + 1) % WaitingCapacity;
			--NumWaiting;
			VisitHashed(*Oldest.Reference, Oldest.Hash);
		}

		// The next marked object whose references are still to be visited, or null when there is none.
		UObject* NextPending()
		{
			if (NextToVisit == Pending.size())
			{
				return nullptr;
			}
			UObject* Object = Pending[NextToVisit++];
			++NumVisited;
			// A long queue is worth no memory: what was visited goes once it is most of the list.
			if (NextToVisit >= 4096 && NextToVisit * 2 >= Pending.size())
			{
				Pending.erase(Pending.begin(), Pending.begin() + (std::ptrdiff_t)NextToVisit);
				NextToVisit = 0;
			}
			return Object;
		}

		// The object to be visited Ahead visits after the one NextPending just gave, or null.
		UObject* PendingAhead(size_t Ahead) const { return NextToVisit - 1 + Ahead < Pending.size() ? Pending[NextToVisit - 1 + Ahead] : nullptr; }
		// Where that object stands among all of the collection's visits, a place it keeps while the
		// queue drops what was visited.
		size_t PlaceAhead(size_t Ahead) const { return NumVisited - 1 + Ahead; }

		// Garbage takes everything inside it along: an object that is not rooted is condemned
		// when it or any of its outers is garbage. References to it are cleared like references
		// to garbage, so no reference can keep it past its outer, which the collector frees.
		bool IsCondemned(const UObject* Object) { return IsCondemned(Object, FUObjectInternals::GetIndex(Object)); }
		bool IsCondemned(const UObject* Object, int32 Index)
		{
			if ((size_t)Index >= NumSlots)
			{
				return Object->IsPendingKill() && !Object->IsRooted();
			}
			// Parts of shared marking work out the same outers at once; each writes the answer the
			// other would.
			uint8& State = CondemnedData[(size_t)Index];
			uint8 Value = LoadByte(State);
			if (Value == Unknown)
			{
				const UObject* Outer = Object->GetOuter();
				Value = !Object->IsRooted() && (Object->IsPendingKill() || (Outer && IsCondemned(Outer))) ? Yes : No;
				StoreByte(State, Value);
			}
			return Value == Yes;
		}

		void Mark(UObject* Object) { Mark(Object, FUObjectInternals::GetIndex(Object)); }

		// Marks the outer of the object about to be visited. The inners of one outer are marked
		// together, so they are mostly visited one after another: the same outer is marked once
		// for the run of them and its header is not read again.
		void MarkOuterOfVisited(UObject* Outer)
		{
			if (Outer == LastOuter)
			{
				return;
			}
			LastOuter = Outer;
			LiveOuter = nullptr;
			if (Outer == nullptr)
			{
				return;
			}
			const int32 Index = FUObjectInternals::GetIndex(Outer);
			Mark(Outer, Index);
			// Garbage is kept as an outer, but references to it are cleared, so they take the lookup.
			if ((size_t)Index < NumSlots && LoadByte(CondemnedData[(size_t)Index]) == No)
			{
				LiveOuter = Outer;
			}
		}
		void Mark(UObject* Object, int32 Index)
		{
			// An object made during the collection is past the marks and is not swept either
			// (INDEX_NONE, as a size_t, is past them too).
			if ((size_t)Index >= NumSlots)
			{
				return;
			}
			uint8& Mark = ReachableData[(size_t)Index];
			if (bShared)
			{
				// Of the parts that reach it at once, the one that marks it visits it.
				if (LoadByte(Mark) || std::atomic_ref<uint8>(Mark).exchange(1, std::memory_order_relaxed))
				{
					return;
				}
			}
			else
			{
				if (LoadByte(Mark))
				{
					return;
				}
				StoreByte(Mark, 1);
			}
			Pending.push_back(Object);
		}

		std::vector<uint8>& Reachable;

	private:
		enum : uint8
		{
			Unknown,
			No,
			Yes,
		};

		// Object is not null, and Hash is the live-object table's hash of it.
		void VisitHashed(UObject*& Object, uint64 Hash)
		{
			// Found by its address alone: a reference that outlived its object points at freed
			// memory, which is never read to find out.
			const int32* Found = Live.FindHashed(Object, Hash);
			if (Found == nullptr)
			{
				// A reflected pointer to memory that is no object: never follow it.
				Object = nullptr;
				return;
			}
			const size_t Index = (size_t)*Found;
			if (Index < NumSlots && LoadByte(ReachableData[Index]) && LoadByte(CondemnedData[Index]) == No)
			{
				// Most references lead to an object marked already: nothing of it is read.
				return;
			}
			if (IsCondemned(Object, *Found))
			{
				Object = nullptr;
				return;
			}
			Mark(Object, *Found);
		}

		FLiveObjectTable& Live;
		std::vector<UObject*>& Pending;
		size_t NextToVisit = 0;
		size_t NumVisited = 0;
		std::vector<uint8>& Condemned;
		uint8* ReachableData = nullptr;
		uint8* CondemnedData = nullptr;
		size_t NumSlots = 0;
		// Enough lookups in flight to cover a miss's latency with the work between them.
		static constexpr size_t WaitingCapacity = 64;
		struct FWaiting
		{
			UObject** Reference = nullptr;
			uint64 Hash = 0;
		};
		FWaiting Waiting[WaitingCapacity] = {};
		// The outer last marked for a visited object, and the same when it is marked and not
		// condemned (else null), so references to it need no lookup.
		const UObject* LastOuter = nullptr;
		const UObject* LiveOuter = nullptr;
		size_t FirstWaiting = 0;
		size_t NumWaiting = 0;
		bool bShared = false;
	};

	EReferenceKind KindOf(FProperty* Property)
	{
		if (CastField<FObjectProperty>(Property))
		{
			return EReferenceKind::Object;
		}
		if (FArrayProperty* Array = CastField<FArrayProperty>(Property); Array && CastField<FObjectProperty>(Array->Inner))
		{
			return EReferenceKind::ObjectArray;
		}
		return EReferenceKind::Other;
	}

	void VisitPropertyReferences(const FPlannedReference& Reference, UObject* Object, FMarkingCollector& Collector, const FObjectReferenceVisitor& Fallback)
	{
		void* Value = reinterpret_cast<uint8*>(Object) + Reference.Offset;
		switch (Reference.Kind)
		{
			case EReferenceKind::Object:
				Collector.VisitSoon(*static_cast<UObject**>(Value));
				break;
			case EReferenceKind::ObjectArray:
			{
				FArrayProperty* Array = static_cast<FArrayProperty*>(Reference.Property);
				const int32 Num = Array->ArrayNum(Value);
				UObject** Elements = Num > 0 ? static_cast<UObject**>(Array->ArrayGetRawPtr(Value, 0)) : nullptr;
				for (int32 I = 0; I < Num; ++I)
				{
					Collector.VisitSoon(Elements[I]);
				}
				break;
			}
			case EReferenceKind::Other:
				Reference.Property->VisitObjectReferences(Value, Fallback);
				break;
		}
	}

	// Every reference property of Struct at BaseOffset, a struct held by value taken apart into its
	// own (only the first element of a fixed array, as the property's own visit does).
	void PlanReferences(const UStruct* Struct, int32 BaseOffset, std::vector<FPlannedReference>& Out)
	{
		for (FProperty* Property : Struct->GetAllProperties())
		{
			if (!Property->ContainsObjectReference())
			{
				continue;
			}
			const int32 Offset = BaseOffset + Property->GetOffset_ForInternal();
			if (FStructProperty* Inner = CastField<FStructProperty>(Property); Inner && Inner->Struct)
			{
				PlanReferences(Inner->Struct, Offset, Out);
				continue;
			}
			Out.push_back({Property, Offset, KindOf(Property)});
		}
	}

	UClass::FAddReferencedObjectsFn FindAddReferencedObjects(const UClass* Class)
	{
		for (; Class; Class = Class->GetSuperClass())
		{
			if (Class->ClassAddReferencedObjects)
			{
				return Class->ClassAddReferencedObjects;
			}
		}
		return nullptr;
	}
	// The plan of a class met for the first time in this collection.
	[[gnu::noinline]] FClassPlan PlanForNewClass(UClass* Class, FCollectionScratch& Scratch)
	{
		const int32 Index = FUObjectInternals::GetIndex(Class);
		int32* Slot = Index >= 0 && (size_t)Index < Scratch.PlanOfClass.size() ? &Scratch.PlanOfClass[(size_t)Index] : nullptr;
		FClassPlan Plan;
		Plan.FirstReference = (int32)Scratch.PlanReferences.size();
		PlanReferences(Class, 0, Scratch.PlanReferences);
		Plan.NumReferences = (int32)Scratch.PlanReferences.size() - Plan.FirstReference;
		for (int32 I = Plan.FirstReference; I < (int32)Scratch.PlanReferences.size(); ++I)
		{
			Plan.bHasArrays |= Scratch.PlanReferences[(size_t)I].Kind == EReferenceKind::ObjectArray;
		}
		Plan.AddReferences = FindAddReferencedObjects(Class);
		// The base's own adds nothing: most classes are not called for each instance.
		if (Plan.AddReferences == &UObject::AddReferencedObjects)
		{
			Plan.AddReferences = nullptr;
		}
		Plan.bIsClass = Class->IsChildOf(UClass::StaticClass());
		// A class made during the collection (by a referencer) has no slot; it is planned again at
		// each instance, which only costs the walk.
		if (Slot != nullptr)
		{
			*Slot = (int32)Scratch.Plans.size();
			Scratch.Plans.push_back(Plan);
		}
		return Plan;
	}

	// Asked once for each object the collection visits, so the usual answer is a couple of reads.
	[[gnu::always_inline]] inline FClassPlan PlanFor(UClass* Class, FCollectionScratch& Scratch)
	{
		const size_t Index = (size_t)FUObjectInternals::GetIndex(Class);
		if (Index < Scratch.PlanOfClass.size())
		{
			const int32 Slot = Scratch.PlanOfClass[Index];
			if (Slot != INDEX_NONE)
			{
				return Scratch.Plans[(size_t)Slot];
			}
		}
		return PlanForNewClass(Class, Scratch);
	}

	// The plan of a class planned before marking was shared, else null.
	const FClassPlan* FindPlan(UClass* Class, const FCollectionScratch& Scratch)
	{
		const size_t Index = (size_t)FUObjectInternals::GetIndex(Class);
		if (Index < Scratch.PlanOfClass.size() && Scratch.PlanOfClass[Index] != INDEX_NONE)
		{
			return &Scratch.Plans[(size_t)Scratch.PlanOfClass[Index]];
		}
		return nullptr;
	}

	// Visits what Collector marked, and what that leads to, until nothing is left to visit (false),
	// or, when ShareAt is not zero, until that many objects wait to be visited (true). A part of
	// shared marking (Deferred not null) leaves on Deferred the objects only the calling thread may
	// visit.
	bool DrainPending(FMarkingCollector& Collector, FCollectionScratch& Scratch, size_t ShareAt, std::vector<UObject*>* Deferred)
	{
		const FObjectReferenceVisitor Visitor = [&Collector](UObject*& Reference)
		{ Collector.Visit(Reference); };
		const std::vector<std::pair<const UObject*, UObject*>>& DefaultSubobjects = Scratch.DefaultSubobjects;
		// An object's plan is worked out when it is the first of its three looks (sixteen visits
		// ahead) and kept by its place among the visits for the other two.
		struct FPlannedVisit
		{
			size_t Place = ~(size_t)0;
			FClassPlan Plan;
		};
		constexpr size_t NumPlannedVisits = 32;
		FPlannedVisit PlannedVisits[NumPlannedVisits];
		// A part of shared marking may not plan a class (the plans are shared): an instance of a class
		// that was not planned before is left to the calling thread.
		auto PlanOfVisit = [&PlannedVisits, &Scratch, Deferred](size_t Place, UClass* Class) -> const FClassPlan*
		{
			FPlannedVisit& Entry = PlannedVisits[Place % NumPlannedVisits];
			if (Entry.Place != Place)
			{
				if (Deferred != nullptr)
				{
					const FClassPlan* Found = FindPlan(Class, Scratch);
					if (Found == nullptr)
					{
						return nullptr;
					}
					Entry.Plan = *Found;
				}
				else
				{
					Entry.Plan = PlanFor(Class, Scratch);
				}
				Entry.Place = Place;
			}
			return &Entry.Plan;
		};
		const UClass* LastMarkedClass = nullptr;
		for (;;)
		{
			if (ShareAt != 0 && Collector.NumUnvisited() >= ShareAt)
			{
				while (Collector.HasWaiting())
				{
					Collector.VisitOldestWaiting();
				}
				return true;
			}
			UObject* Object = Collector.NextPending();
			if (Object == nullptr)
			{
				if (!Collector.HasWaiting())
				{
					break;
				}
				Collector.VisitOldestWaiting();
				continue;
			}
			// Objects lie all over the heap and were last touched a minute ago: a few visits ahead,
			// an object's header is asked for (its outer and class); a few visits later, with the
			// header in, the lines its class's references sit on.
			if (const UObject* Soon = Collector.PendingAhead(32))
			{
				TalmerObjects::PrefetchLine(Soon);
				TalmerObjects::PrefetchLine(reinterpret_cast<const uint8*>(Soon) + sizeof(UObject) - 1);
			}
			if (UObject* Next = Collector.PendingAhead(16); Next && Next->GetClass())
			{
				// Its outer's index is read when it is visited (an outer is alive while its inners are),
				// and may lie on the header's second line.
				const uint8* NextOuter = reinterpret_cast<const uint8*>(Next->GetOuter());
				TalmerObjects::PrefetchLine(NextOuter);
				TalmerObjects::PrefetchLine(NextOuter + sizeof(UObject) - 1);
				const FClassPlan* NextPlan = PlanOfVisit(Collector.PlaceAhead(16), Next->GetClass());
				const FPlannedReference* NextReferences = NextPlan ? Scratch.PlanReferences.data() + NextPlan->FirstReference : nullptr;
				for (int32 I = 0; NextPlan && I < NextPlan->NumReferences; ++I)
				{
					TalmerObjects::PrefetchLine(reinterpret_cast<const uint8*>(Next) + NextReferences[I].Offset);
				}
			}
			// An array's elements lie in a block of their own: asked for once the array itself is in.
			UObject* Near = Collector.PendingAhead(6);
			if (const FClassPlan* NearPlan = Near && Near->GetClass() ? PlanOfVisit(Collector.PlaceAhead(6), Near->GetClass()) : nullptr)
			{
				const FPlannedReference* NearReferences = Scratch.PlanReferences.data() + NearPlan->FirstReference;
				for (int32 I = NearPlan->bHasArrays ? 0 : NearPlan->NumReferences; I < NearPlan->NumReferences; ++I)
				{
					if (NearReferences[I].Kind == EReferenceKind::ObjectArray)
					{
						FArrayProperty* Array = static_cast<FArrayProperty*>(NearReferences[I].Property);
						void* Value = reinterpret_cast<uint8*>(Near) + NearReferences[I].Offset;
						// A panel's few slots may still reach over a line's end.
						if (const int32 Num = Array->ArrayNum(Value); Num > 0)
						{
							const uint8* Elements = static_cast<const uint8*>(Array->ArrayGetRawPtr(Value, 0));
							TalmerObjects::PrefetchLine(Elements);
							TalmerObjects::PrefetchLine(Elements + (size_t)Num * sizeof(UObject*) - 1);
						}
					}
				}
			}
			UClass* Class = Object->GetClass();
			const FClassPlan* Plan = Class ? PlanOfVisit(Collector.PlaceAhead(0), Class) : nullptr;
			// What a class reports of its own may touch more than the object: it runs on the calling
			// thread, as do the visits of classes no part may plan.
			if (Deferred != nullptr && Class != nullptr && (Plan == nullptr || Plan->AddReferences != nullptr))
			{
				Deferred->push_back(Object);
				continue;
			}
			// An object keeps its outer, garbage or not, so an outer is never freed under a survivor.
			// References into garbage were cleared above; only a root, or a type a live object uses,
			// can hold garbage up this way.
			Collector.MarkOuterOfVisited(Object->GetOuter());
			if (Class == nullptr)
			{
				continue;
			}
			// Marking is for good, so a run of instances of one class marks it once.
			if (Class != LastMarkedClass)
			{
				Collector.Mark(Class);
				LastMarkedClass = Class;
			}
			const FPlannedReference* References = Scratch.PlanReferences.data() + Plan->FirstReference;
			for (int32 I = 0; I < Plan->NumReferences; ++I)
			{
				VisitPropertyReferences(References[I], Object, Collector, Visitor);
			}
			if (Plan->AddReferences)
			{
				Plan->AddReferences(Object, Collector);
			}
			if (Plan->bIsClass)
			{
				UClass* AsClass = static_cast<UClass*>(Object);
				// A default object marked as garbage goes though its class stays: the next use
				// makes it afresh.
				if (UObject* Default = AsClass->GetDefaultObject(false); Default && !Collector.IsCondemned(Default))
				{
					Collector.Mark(Default);
				}
				if (UClass* Super = AsClass->GetSuperClass())
				{
					Collector.Mark(Super);
				}
				for (const UClass::FImplementedInterface& Interface : AsClass->Interfaces)
				{
					if (Interface.Class)
					{
						Collector.Mark(Interface.Class);
					}
				}
			}
			const int32 ObjectIndex = FUObjectInternals::GetIndex(Object);
			if (ObjectIndex < 0 || (size_t)ObjectIndex >= Scratch.OwnsDefaultSubobjects.size() || !Scratch.OwnsDefaultSubobjects[(size_t)ObjectIndex])
			{
				continue;
			}
			auto It = std::lower_bound(DefaultSubobjects.begin(), DefaultSubobjects.end(), (const UObject*)Object, [](const auto& Entry, const UObject* Key)
									   { return std::less<const UObject*>()(Entry.first, Key); });
			for (; It != DefaultSubobjects.end() && It->first == Object; ++It)
			{
				if (!Collector.IsCondemned(It->second))
				{
					Collector.Mark(It->second);
				}
			}
		}
		return false;
	}
}

FGCObject::FGCObject()
{
	GCObjects().push_back(this);
}

FGCObject::FGCObject(const FGCObject& Other)
{
	GCObjects().push_back(this);
}

FGCObject::~FGCObject()
{
	std::vector<FGCObject*>& All = GCObjects();
	for (size_t I = 0; I < All.size(); ++I)
	{
		if (All[I] == this)
		{
			All.erase(All.begin() + (std::ptrdiff_t)I);
			break;
		}
	}
}

bool IsGarbageCollecting()
{
	return GIsCollecting;
}

void CollectGarbage(EObjectFlags KeepFlags, bool bPerformFullPurge)
{
	if (GIsCollecting)
	{
		return;
	}
	TalmerObjects::EnsureInitialized();
	GIsCollecting = true;

	std::vector<FUObjectItem>& Items = FUObjectInternals::Items();
	FCollectionScratch& Scratch = CollectionScratch();
	std::vector<uint8>& Reachable = Scratch.Reachable;
	Reachable.assign(Items.size(), 0);
	FMarkingCollector Collector(Reachable, Scratch.Condemned, Scratch.Pending);

	// Default subobjects live as long as their owner, even when only native code points at them.
	std::vector<std::pair<const UObject*, UObject*>>& DefaultSubobjects = Scratch.DefaultSubobjects;
	DefaultSubobjects.clear();
	Scratch.OwnsDefaultSubobjects.assign(Items.size(), 0);
	Scratch.PlanOfClass.assign(Items.size(), INDEX_NONE);
	Scratch.Plans.clear();
	Scratch.PlanReferences.clear();
	// Nothing is made or freed while the roots are found.
	const size_t NumItems = Items.size();
	const bool bShareMarking = NumItems >= ObjectsToShare;
	const UClass* LastPlannedClass = nullptr;
	for (size_t ItemIndex = 0; ItemIndex < NumItems; ++ItemIndex)
	{
		// The table is read in order but the objects lie all over the heap, and a look at one
		// object's flags is too short to hide a miss: the headers are asked for well ahead.
		constexpr size_t HeadersAhead = 64;
		if (ItemIndex + HeadersAhead < NumItems && Items[ItemIndex + HeadersAhead].Object)
		{
			const uint8* Ahead = reinterpret_cast<const uint8*>(Items[ItemIndex + HeadersAhead].Object);
			TalmerObjects::PrefetchLine(Ahead);
			TalmerObjects::PrefetchLine(Ahead + sizeof(UObject) - 1);
		}
		UObject* Object = Items[ItemIndex].Object;
		if (Object == nullptr)
		{
			continue;
		}
		// Parts of shared marking read the plans and never make one: every class with an
		// instance is planned here, where its header is read anyway.
		if (UClass* Class = Object->GetClass(); bShareMarking && Class != LastPlannedClass && Class != nullptr)
		{
			PlanFor(Class, Scratch);
			LastPlannedClass = Class;
		}
		if (Object->HasAnyFlags(RF_DefaultSubObject) && Object->GetOuter())
		{
			DefaultSubobjects.emplace_back(Object->GetOuter(), Object);
			const int32 OwnerIndex = FUObjectInternals::GetIndex(Object->GetOuter());
			if (OwnerIndex >= 0 && (size_t)OwnerIndex < NumItems)
			{
				Scratch.OwnsDefaultSubobjects[(size_t)OwnerIndex] = 1;
			}
		}
		// Whether each object is condemned is worked out here, while its header is read anyway:
		// marking then finds it beside the object's mark and reads nothing of the object a
		// reference leads to (outers are shared, so their headers are mostly in already).
		const bool bCondemned = Collector.IsCondemned(Object);
		const bool bKeep = Object->IsRooted() || ((Object->HasAnyFlags(KeepFlags) || Object->HasAnyFlags(RF_ClassDefaultObject) || Object->HasAnyInternalFlags(EInternalObjectFlags::PendingConstruction)) && !bCondemned);
		if (bKeep)
		{
			Collector.Mark(Object);
		}
	}
	std::sort(DefaultSubobjects.begin(), DefaultSubobjects.end(), [](const auto& A, const auto& B)
			  { return std::less<const UObject*>()(A.first, B.first); });
	// A referencer may come or go while it reports, so the walk is over a copy.
	Scratch.Referencers.assign(GCObjects().begin(), GCObjects().end());
	for (FGCObject* Referencer : Scratch.Referencers)
	{
		Referencer->AddReferencedObjects(Collector);
	}

	// A large world's marking is shared out once the paths from the roots have spread: each part
	// of what waits to be visited is marked from on a thread of its own, and what the parts leave
	// is visited here. Marks are for good and each object is visited by the one that marked it, so
	// what is marked, and what is cleared, is what one thread would find.
	if (DrainPending(Collector, Scratch, bShareMarking ? PendingToShare : 0, nullptr))
	{
		// The list of the unreachable is not needed before the sweep: it lends its capacity.
		std::vector<UObject*>& Frontier = Scratch.Unreachable;
		Collector.TakeUnvisited(Frontier);
		const size_t NumParts = std::min(MaxParts, std::max<size_t>(1, Frontier.size() / ObjectsPerPart));
		if (Scratch.PartPending.size() < NumParts)
		{
			Scratch.PartPending.resize(NumParts);
			Scratch.PartDeferred.resize(NumParts);
		}
		auto MarkPart = [&Collector, &Scratch, &Frontier, NumParts](int32 Part)
		{
			FMarkingCollector PartCollector(Collector, Scratch.PartPending[(size_t)Part]);
			std::vector<UObject*>& Deferred = Scratch.PartDeferred[(size_t)Part];
			Deferred.clear();
			const size_t Begin = Frontier.size() * (size_t)Part / NumParts;
			const size_t End = Frontier.size() * ((size_t)Part + 1) / NumParts;
			for (size_t I = Begin; I < End; ++I)
			{
				PartCollector.AddMarked(Frontier[I]);
			}
			DrainPending(PartCollector, Scratch, 0, &Deferred);
		};
		ParallelFor((int32)NumParts, MarkPart);
		for (size_t Part = 0; Part < NumParts; ++Part)
		{
			for (UObject* Object : Scratch.PartDeferred[Part])
			{
				Collector.AddMarked(Object);
			}
		}
		DrainPending(Collector, Scratch, 0, nullptr);
	}

	std::vector<UObject*>& Unreachable = Scratch.Unreachable;
	Unreachable.clear();
	// Objects made while marking lie past the marks and stay.
	const size_t NumMarked = std::min(Items.size(), Reachable.size());
	for (size_t I = 0; I < NumMarked; ++I)
	{
		if (Items[I].Object && !Reachable[I])
		{
			Unreachable.push_back(Items[I].Object);
			FUObjectInternals::SetInternalFlags(Items[I].Object, EInternalObjectFlags::Unreachable);
		}
	}
	for (UObject* Object : Unreachable)
	{
		Object->ConditionalBeginDestroy();
	}
	for (UObject* Object : Unreachable)
	{
		Object->ConditionalFinishDestroy();
	}
	for (UObject* Object : Unreachable)
	{
		if (Object->IsA(UField::StaticClass()))
		{
			TalmerObjects::ForgetType(Object);
		}
		if (UClass* Class = Object->GetClass(); Class && Object->HasAnyFlags(RF_ClassDefaultObject) && FUObjectInternals::IsLive(Class))
		{
			FUObjectInternals::ClassDefaultObjectOf(Class) = nullptr;
		}
	}
	// Freeing most of the objects (a teardown) rebuilds the indexes around the few that stay; freeing
	// a few removes each from them.
	const size_t Survivors = FUObjectInternals::LiveObjects().Num() - Unreachable.size();
	if (Unreachable.size() >= 1024 && Unreachable.size() >= Survivors / 2)
	{
		FUObjectInternals::ReindexSurvivors(Reachable);
	}
	for (UObject* Object : Unreachable)
	{
		delete Object;
	}
	GIsCollecting = false;
}

void ResetObjectSystemForTests()
{
	TalmerObjects::EnsureInitialized();
	UPackage* Transient = GetTransientPackage();
	for (const FUObjectItem& Item : std::vector<FUObjectItem>(FUObjectInternals::Items()))
	{
		UObject* Object = Item.Object;
		if (Object == nullptr || Object == Transient)
		{
			continue;
		}
		const bool bCompiledInType = Object->HasAnyFlags(RF_MarkAsNative);
		const bool bScriptPackage = Object->GetClass() == UPackage::StaticClass() && Object->GetName().StartsWith(TEXT("/Script/"));
		bool bNativeDefault = false;
		for (const UObject* Owner = Object; Owner; Owner = Owner->GetOuter())
		{
			if (Owner->HasAnyFlags(RF_ClassDefaultObject))
			{
				bNativeDefault = Owner->GetClass() && Owner->GetClass()->IsNative();
				break;
			}
		}
		if (bCompiledInType || bScriptPackage || bNativeDefault)
		{
			continue;
		}
		Object->RemoveFromRoot();
		Object->ClearFlags(RF_Standalone);
		Object->MarkAsGarbage();
	}
	for (UClass* Class : GetAllClasses())
	{
		Class->ClearScriptOverrides();
	}
	CollectGarbage(RF_NoFlags);
	FUObjectInternals::ResetUniqueNameCounters();
	TalmerObjects::ResetHooks();
}
