#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Delegates/DelegateSignatureImpl.h"

#include <memory>
#include <utility>

template <typename FuncType>
class TDelegateInvocationList;

// The bindings of a multicast delegate and the rules that keep broadcasting safe while handlers
// change them: a binding added during a broadcast waits for the next one, a binding removed
// before its turn is not called, and slots are only compacted when no broadcast is running.
template <typename... ArgTypes>
class TDelegateInvocationList<void(ArgTypes...)>
{
public:
	using FInstance = IBaseDelegateInstance<void(ArgTypes...)>;
	using FInstancePtr = std::shared_ptr<FInstance>;

	TDelegateInvocationList() = default;
	TDelegateInvocationList(const TDelegateInvocationList& Other) { CopyLiveFrom(Other); }
	TDelegateInvocationList& operator=(const TDelegateInvocationList& Other)
	{
		if (this != &Other)
		{
			// Copy first: Other may be one of our own handlers' captures.
			TArray<FInstancePtr> Live = Other.LiveEntries();
			Clear();
			for (FInstancePtr& Entry : Live)
			{
				Entries.Add(std::move(Entry));
			}
		}
		return *this;
	}

	void Add(FInstancePtr Entry)
	{
		if (Entry == nullptr)
		{
			return;
		}
		CompactIfIdle();
		Entries.Add(std::move(Entry));
	}

	// Removes every binding the predicate accepts; returns how many.
	template <typename PredicateType>
	int32 RemoveIf(PredicateType Predicate)
	{
		int32 Removed = 0;
		for (int32 Index = 0; Index < Entries.Num(); ++Index)
		{
			if (Entries[Index] != nullptr && Predicate(*Entries[Index]))
			{
				Entries[Index].reset();
				++Removed;
			}
		}
		if (Removed > 0)
		{
			bPendingCompaction = true;
			CompactIfIdle();
		}
		return Removed;
	}

	template <typename PredicateType>
	bool ContainsIf(PredicateType Predicate) const
	{
		for (const FInstancePtr& Entry : Entries)
		{
			if (Entry != nullptr && Entry->IsSafeToExecute() && Predicate(*Entry))
			{
				return true;
			}
		}
		return false;
	}

	void Clear()
	{
		if (BroadcastDepth > 0)
		{
			for (FInstancePtr& Entry : Entries)
			{
				Entry.reset();
			}
			bPendingCompaction = true;
		}
		else
		{
			Entries.Empty();
			bPendingCompaction = false;
		}
	}

	bool IsBound() const
	{
		return ContainsIf([](const FInstance&)
						  { return true; });
	}

	void Broadcast(ArgTypes... Args) const
	{
		++BroadcastDepth;
		// Bindings added by handlers land past this count and wait for the next broadcast.
		const int32 NumAtStart = Entries.Num();
		for (int32 Index = 0; Index < NumAtStart; ++Index)
		{
			// A local reference: the handler may remove itself, which must not free it mid-call.
			FInstancePtr Entry = Entries[Index];
			if (Entry == nullptr)
			{
				continue;
			}
			if (!Entry->IsSafeToExecute())
			{
				bPendingCompaction = true;
				continue;
			}
			Entry->Execute(Args...);
		}
		--BroadcastDepth;
		CompactIfIdle();
	}

private:
	TArray<FInstancePtr> LiveEntries() const
	{
		TArray<FInstancePtr> Live;
		for (const FInstancePtr& Entry : Entries)
		{
			if (Entry != nullptr && Entry->IsSafeToExecute())
			{
				Live.Add(Entry);
			}
		}
		return Live;
	}

	void CopyLiveFrom(const TDelegateInvocationList& Other) { Entries = Other.LiveEntries(); }

	// Drops removed slots and bindings whose object died, but never under a running broadcast,
	// whose loop indexes the list.
	void CompactIfIdle() const
	{
		if (BroadcastDepth > 0)
		{
			return;
		}
		Entries.RemoveAll([](const FInstancePtr& Entry)
						  { return Entry == nullptr || Entry->IsCompactable(); });
		bPendingCompaction = false;
	}

	// Mutable because Broadcast is const yet has to tidy up after dead bindings.
	mutable TArray<FInstancePtr> Entries;
	mutable int32 BroadcastDepth = 0;
	mutable bool bPendingCompaction = false;
};

template <typename FuncType>
class TMulticastDelegate;

// Multicast delegate: any number of bindings, each with a handle, all called by Broadcast in
// the order they were added.
template <typename... ArgTypes>
class TMulticastDelegate<void(ArgTypes...)>
{
public:
	using FDelegate = TDelegate<void(ArgTypes...)>;

	// Adds the delegate's binding (nothing, and an invalid handle, if it is unbound).
	FDelegateHandle Add(const FDelegate& InDelegate)
	{
		const typename FDelegate::FInstancePtr& Instance = InDelegate.GetDelegateInstance();
		if (Instance == nullptr)
		{
			return FDelegateHandle();
		}
		InvocationList.Add(Instance);
		return Instance->GetHandle();
	}

	template <typename... Params>
	FDelegateHandle AddStatic(Params&&... InParams)
	{
		return Add(FDelegate::CreateStatic(std::forward<Params>(InParams)...));
	}
	template <typename... Params>
	FDelegateHandle AddLambda(Params&&... InParams)
	{
		return Add(FDelegate::CreateLambda(std::forward<Params>(InParams)...));
	}
	template <typename... Params>
	FDelegateHandle AddWeakLambda(Params&&... InParams)
	{
		return Add(FDelegate::CreateWeakLambda(std::forward<Params>(InParams)...));
	}
	template <typename... Params>
	FDelegateHandle AddRaw(Params&&... InParams)
	{
		return Add(FDelegate::CreateRaw(std::forward<Params>(InParams)...));
	}
	template <typename... Params>
	FDelegateHandle AddSP(Params&&... InParams)
	{
		return Add(FDelegate::CreateSP(std::forward<Params>(InParams)...));
	}
	template <typename... Params>
	FDelegateHandle AddUObject(Params&&... InParams)
	{
		return Add(FDelegate::CreateUObject(std::forward<Params>(InParams)...));
	}

	// Returns whether a binding with this handle was found.
	bool Remove(FDelegateHandle Handle)
	{
		if (!Handle.IsValid())
		{
			return false;
		}
		return InvocationList.RemoveIf([Handle](const IDelegateInstance& Entry)
									   { return Entry.GetHandle() == Handle; }) > 0;
	}

	// Removes every binding tied to the object (methods, weak lambdas); returns how many.
	int32 RemoveAll(const void* InUserObject)
	{
		if (InUserObject == nullptr)
		{
			return 0;
		}
		return InvocationList.RemoveIf([InUserObject](const IDelegateInstance& Entry)
									   { return Entry.HasSameObject(InUserObject); });
	}

	void Clear() { InvocationList.Clear(); }

	// True when at least one binding can still run.
	bool IsBound() const { return InvocationList.IsBound(); }

	bool IsBoundToObject(const void* InUserObject) const
	{
		return InvocationList.ContainsIf([InUserObject](const IDelegateInstance& Entry)
										 { return Entry.HasSameObject(InUserObject); });
	}

	void Broadcast(ArgTypes... Args) const { InvocationList.Broadcast(Args...); }

private:
	TDelegateInvocationList<void(ArgTypes...)> InvocationList;
};
