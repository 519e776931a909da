#pragma once

#include "Containers/Array.h"

// A copy of a list taken before walking it, for lists that the walk itself may change (tickers,
// input processors, camera modifiers). The copy goes into storage kept by the owner between
// walks, so a steady frame allocates nothing; a walk that starts while another walk of the same
// owner runs copies into storage of its own.
template <typename ElementType>
class TArraySnapshotStorage
{
public:
	class FScope
	{
	public:
		FScope(TArraySnapshotStorage& InStorage, const TArray<ElementType>& Source)
			: Storage(InStorage), bOwnsStorage(!InStorage.bInUse)
		{
			if (bOwnsStorage)
			{
				Storage.bInUse = true;
				Storage.Items = Source;
			}
			else
			{
				Nested = Source;
			}
		}

		~FScope()
		{
			if (bOwnsStorage)
			{
				// Drops the copies (and any references they hold) but keeps the capacity.
				Storage.Items.Reset();
				Storage.bInUse = false;
			}
		}

		FScope(const FScope&) = delete;
		FScope& operator=(const FScope&) = delete;

		const TArray<ElementType>& Get() const { return bOwnsStorage ? Storage.Items : Nested; }
		auto begin() const { return Get().begin(); }
		auto end() const { return Get().end(); }

	private:
		TArraySnapshotStorage& Storage;
		TArray<ElementType> Nested;
		bool bOwnsStorage;
	};

private:
	TArray<ElementType> Items;
	bool bInUse = false;
};
