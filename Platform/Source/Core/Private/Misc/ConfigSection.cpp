// The values of one section as its layers fold: keys in the order first seen, each key's values
// a linked run of slots, so set, add, add-unique, remove and clear cost one look-up (with hashed
// counts once a key holds many values); and the folded file that owns the sections.
#include "Misc/ConfigCacheIni.h"

// FConfigSection

namespace
{
	// A key with more values than this counts them by hash; fewer are cheaper to walk.
	constexpr int32 HashedValuesFrom = 8;

	SIZE_T HashValue(const FString& Value)
	{
		return std::hash<std::u16string>()(Value.GetStd());
	}
}

FConfigSection::FKeyValues* FConfigSection::FindKey(FName Key)
{
	auto Found = Keys.find(Key);
	return Found == Keys.end() ? nullptr : &Found->second;
}

const FConfigSection::FKeyValues* FConfigSection::FindKey(FName Key) const
{
	auto Found = Keys.find(Key);
	return Found == Keys.end() ? nullptr : &Found->second;
}

// A key emptied by a remove or clear keeps its entry with Head at INDEX_NONE, so it gives null
// just like a key never seen. The pointer leads into Slots, so adding values or compacting can
// leave it dangling.
const FConfigValue* FConfigSection::Find(FName Key) const
{
	const FKeyValues* Values = FindKey(Key);
	return (Values && Values->Head != INDEX_NONE) ? &Slots[Values->Head].Pair.Value : nullptr;
}

FConfigValue* FConfigSection::Find(FName Key)
{
	FKeyValues* Values = FindKey(Key);
	return (Values && Values->Head != INDEX_NONE) ? &Slots[Values->Head].Pair.Value : nullptr;
}

// Appends in list order without emptying OutValues first; a caller that wants only this key's
// values resets the array itself, as GetArray does.
void FConfigSection::MultiFind(FName Key, TArray<FConfigValue>& OutValues) const
{
	const FKeyValues* Values = FindKey(Key);
	for (int32 Slot = Values ? Values->Head : INDEX_NONE; Slot != INDEX_NONE; Slot = Slots[Slot].NextOfKey)
	{
		OutValues.Add(Slots[Slot].Pair.Value);
	}
}

void FConfigSection::MultiFind(FName Key, TArray<FString>& OutValues) const
{
	const FKeyValues* Values = FindKey(Key);
	for (int32 Slot = Values ? Values->Head : INDEX_NONE; Slot != INDEX_NONE; Slot = Slots[Slot].NextOfKey)
	{
		OutValues.Add(Slots[Slot].Pair.Value.GetValue());
	}
}

int32 FConfigSection::CountValues(FName Key) const
{
	const FKeyValues* Values = FindKey(Key);
	return Values ? Values->Count : 0;
}

// Adds a slot at the end of Slots and links it behind the key's tail, so a key's list order is
// also its slot order, which CompactIfSparse relies on when it rebuilds the links. Values must be
// the entry stored under Key.
void FConfigSection::AppendValue(FName Key, FKeyValues& Values, const FString& Value)
{
	const int32 Slot = Slots.Add(FSlot{ElementType(Key, FConfigValue(Value)), INDEX_NONE, false});
	if (Values.Tail == INDEX_NONE)
	{
		Values.Head = Slot;
	}
	else
	{
		Slots[Values.Tail].NextOfKey = Slot;
	}
	Values.Tail = Slot;
	++Values.Count;
	++LiveCount;
	// HashCounts stays empty up to eight values. The ninth walks the whole list, new slot
	// included, and counts all nine; after that an append counts only itself. Counts that are not
	// empty must cover every live value, or look-ups would miss some.
	if (!Values.HashCounts.empty())
	{
		++Values.HashCounts[HashValue(Value)];
	}
	else if (Values.Count > HashedValuesFrom)
	{
		for (int32 Each = Values.Head; Each != INDEX_NONE; Each = Slots[Each].NextOfKey)
		{
			++Values.HashCounts[HashValue(Slots[Each].Pair.Value.GetValue())];
		}
	}
}

bool FConfigSection::HoldsValue(const FKeyValues& Values, const FString& Value) const
{
	// With counts present, an unknown hash answers without a walk. A known one still needs the
	// comparison below, since different texts can share a hash.
	if (Values.Count == 0 || (!Values.HashCounts.empty() && !Values.HashCounts.contains(HashValue(Value))))
	{
		return false;
	}
	const FConfigValue Wanted(Value);
	for (int32 Slot = Values.Head; Slot != INDEX_NONE; Slot = Slots[Slot].NextOfKey)
	{
		if (Slots[Slot].Pair.Value == Wanted)
		{
			return true;
		}
	}
	return false;
}

void FConfigSection::Add(FName Key, const FString& Value)
{
	AppendValue(Key, Keys[Key], Value);
}

bool FConfigSection::AddUnique(FName Key, const FString& Value)
{
	FKeyValues& Values = Keys[Key];
	if (HoldsValue(Values, Value))
	{
		return false;
	}
	AppendValue(Key, Values, Value);
	return true;
}

// Previous is the slot before Slot in this key's list, or INDEX_NONE when Slot is the head. The
// slot stays in the array, only marked, so the indexes a caller is walking by stay valid.
void FConfigSection::Unlink(FKeyValues& Values, int32 Slot, int32 Previous)
{
	FSlot& Removed = Slots[Slot];
	if (!Values.HashCounts.empty())
	{
		// The hash has to be taken before the text is cleared below. A count that reaches zero is
		// erased because look-ups test only whether the hash is there.
		auto Count = Values.HashCounts.find(HashValue(Removed.Pair.Value.GetValue()));
		if (Count != Values.HashCounts.end() && --Count->second <= 0)
		{
			Values.HashCounts.erase(Count);
		}
	}
	if (Previous == INDEX_NONE)
	{
		Values.Head = Removed.NextOfKey;
	}
	else
	{
		Slots[Previous].NextOfKey = Removed.NextOfKey;
	}
	// When the only value goes, Previous is INDEX_NONE, so Head and Tail both end there and
	// AppendValue sees an empty list.
	if (Values.Tail == Slot)
	{
		Values.Tail = Previous;
	}
	Removed.bRemoved = true;
	Removed.NextOfKey = INDEX_NONE;
	// Unreachable now; its text goes at once rather than at the next compaction.
	Removed.Pair.Value = FConfigValue();
	--Values.Count;
	--LiveCount;
}

int32 FConfigSection::RemoveAllValues(FKeyValues& Values)
{
	const int32 Removed = Values.Count;
	if (Removed == 0)
	{
		return 0;
	}
	for (int32 Slot = Values.Head; Slot != INDEX_NONE;)
	{
		FSlot& Each = Slots[Slot];
		Slot = Each.NextOfKey;
		Each.bRemoved = true;
		Each.NextOfKey = INDEX_NONE;
		Each.Pair.Value = FConfigValue();
	}
	Values.Head = Values.Tail = INDEX_NONE;
	Values.Count = 0;
	Values.HashCounts.clear();
	LiveCount -= Removed;
	// Comes last because compaction decides by LiveCount and may renumber the slots; no slot index
	// held from before this call can be used after it.
	CompactIfSparse();
	return Removed;
}

int32 FConfigSection::RemoveMatchingValues(FKeyValues& Values, const FString& Value)
{
	if (Values.Count == 0 || (!Values.HashCounts.empty() && !Values.HashCounts.contains(HashValue(Value))))
	{
		return 0;
	}
	const FConfigValue Match(Value);
	int32 Removed = 0;
	int32 Previous = INDEX_NONE;
	for (int32 Slot = Values.Head; Slot != INDEX_NONE;)
	{
		const int32 Next = Slots[Slot].NextOfKey;
		if (Slots[Slot].Pair.Value == Match)
		{
			Unlink(Values, Slot, Previous);
			++Removed;
		}
		else
		{
			// Only a kept slot becomes Previous. Removing b from a, b, b, c leaves Previous at a
			// for both removals, and a ends up linked to c.
			Previous = Slot;
		}
		Slot = Next;
	}
	if (Removed > 0)
	{
		// Compacting inside the walk would make Next and Previous point at the wrong slots.
		CompactIfSparse();
	}
	return Removed;
}

int32 FConfigSection::Remove(FName Key)
{
	FKeyValues* Values = FindKey(Key);
	return Values ? RemoveAllValues(*Values) : 0;
}

int32 FConfigSection::RemoveSingle(FName Key, const FString& Value)
{
	FKeyValues* Values = FindKey(Key);
	return Values ? RemoveMatchingValues(*Values, Value) : 0;
}

void FConfigSection::ApplyLine(const FConfigLine& Line)
{
	// One look-up per line: the key's entry stays where it is while its values change.
	FKeyValues& Values = Keys[Line.Key];
	// Set for each operator, so a key that layers only removed from or cleared counts as present
	// although it has no value.
	Values.bPresent = true;
	switch (Line.Op)
	{
		case EConfigLineOp::Set:
			// The first plain line for a key in a layer drops what was there; later ones in the
			// same layer add to it. Over a base of K=a, a layer with K=b and K=c gives b, c.
			if (Values.SetInLayerSerial != LayerSerial)
			{
				Values.SetInLayerSerial = LayerSerial;
				RemoveAllValues(Values);
			}
			AppendValue(Line.Key, Values, Line.Value);
			break;
		case EConfigLineOp::AddUnique:
			if (!HoldsValue(Values, Line.Value))
			{
				AppendValue(Line.Key, Values, Line.Value);
			}
			break;
		case EConfigLineOp::Add:
			AppendValue(Line.Key, Values, Line.Value);
			break;
		case EConfigLineOp::Remove:
			RemoveMatchingValues(Values, Line.Value);
			break;
		case EConfigLineOp::Clear:
			RemoveAllValues(Values);
			break;
	}
}

void FConfigSection::CompactIfSparse()
{
	const int32 RemovedCount = Slots.Num() - LiveCount;
	// Compacts only when more than 64 slots are dead and they outnumber the live ones: 100 dead
	// with 40 live are packed, 100 dead with 120 live are left. This spreads the cost of the
	// rebuild over many removals.
	if (RemovedCount <= 64 || RemovedCount <= LiveCount)
	{
		return;
	}
	TArray<FSlot> Kept;
	Kept.Reserve(LiveCount);
	for (FSlot& Slot : Slots)
	{
		if (!Slot.bRemoved)
		{
			Kept.Add(std::move(Slot));
		}
	}
	Slots = std::move(Kept);
	// The old indexes mean nothing now, so the lists are relinked from scratch in slot order.
	// Counts and hash counts stay as they are, since no live value was added or lost.
	for (auto& Entry : Keys)
	{
		Entry.second.Head = Entry.second.Tail = INDEX_NONE;
	}
	for (int32 Index = 0; Index < Slots.Num(); ++Index)
	{
		FSlot& Slot = Slots[Index];
		FKeyValues& Values = Keys[Slot.Pair.Key];
		Slot.NextOfKey = INDEX_NONE;
		if (Values.Tail == INDEX_NONE)
		{
			Values.Head = Index;
		}
		else
		{
			Slots[Values.Tail].NextOfKey = Index;
		}
		Values.Tail = Index;
	}
}

void FConfigSection::Empty()
{
	Slots.Empty();
	Keys.clear();
	LiveCount = 0;
}

bool FConfigSection::IsKeyPresentInAnyLayer(FName Key) const
{
	const FKeyValues* Values = FindKey(Key);
	return Values && Values->bPresent;
}

void FConfigSection::MarkKeyPresent(FName Key)
{
	Keys[Key].bPresent = true;
}

// Slot order decides, so a key whose values are replaced moves to its new slot's place: A=1, B=2
// and then A=3 from a later layer list as B, A.
void FConfigSection::GetKeys(TArray<FName>& OutKeys) const
{
	OutKeys.Reset();
	// A key is listed at its first live value.
	for (int32 Index = 0; Index < Slots.Num(); ++Index)
	{
		const FSlot& Slot = Slots[Index];
		// The look-up needs no null check: entries leave Keys only in Empty, which drops the slots
		// too.
		if (!Slot.bRemoved && FindKey(Slot.Pair.Key)->Head == Index)
		{
			OutKeys.Add(Slot.Pair.Key);
		}
	}
}

// FConfigFile

void FConfigFile::ApplyLayer(const FConfigLayer& Layer)
{
	for (const FConfigLayer::FSection& LayerSection : Layer.Sections)
	{
		FConfigSection& Section = FindOrAddSection(LayerSection.Name);
		// Must run once before the section's lines, so that this layer's first plain line for a
		// key replaces the values of the layers below.
		Section.BeginLayer();
		for (const FConfigLine& Line : LayerSection.Lines)
		{
			Section.ApplyLine(Line);
		}
	}
}

bool FConfigFile::GetString(const TCHAR* Section, const TCHAR* Key, FString& OutValue) const
{
	const FConfigSection* Found = Section ? FindSection(FString(Section)) : nullptr;
	// FNAME_Find looks the name up without creating it, so asking for unknown keys does not grow
	// the name table.
	const FConfigValue* Value = (Found && Key) ? Found->Find(FName(Key, FNAME_Find)) : nullptr;
	if (!Value)
	{
		return false;
	}
	OutValue = Value->GetValue();
	return true;
}

int32 FConfigFile::GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& OutValues) const
{
	const FConfigSection* Found = Section ? FindSection(FString(Section)) : nullptr;
	// Reset even when the section or key is missing, so old contents never pass for a result; zero
	// does not tell a missing key from an emptied one.
	OutValues.Reset();
	if (Found && Key)
	{
		Found->MultiFind(FName(Key, FNAME_Find), OutValues);
	}
	return OutValues.Num();
}
