/*
 * Stores source strings by key in tables, and tables by id in a registry that can load them on
 * demand. An entry carries its table's namespace, and its display string is the translation for
 * that namespace and key, or else the source string. Changes to a table's contents or to the set
 * of registered tables move the text revision on, so texts that cached a string from them build it
 * again.
 */
#include "Internationalization/StringTableCore.h"
#include "Internationalization/StringTableRegistry.h"
#include "Internationalization/TextLocalizationManager.h"

// FStringTableEntry

FString FStringTableEntry::GetDisplayString() const
{
	TOptional<FString> Localized = FTextLocalizationManager::Get().FindLocalizedString(Namespace, Key);
	return Localized.IsSet() ? Localized.GetValue() : SourceString;
}

// FStringTable

FStringTableRef FStringTable::NewStringTable()
{
	return MakeShared<FStringTable>();
}

// Entries are immutable and shared, so they are replaced rather than edited. A caller still
// holding an entry from FindEntry keeps the old namespace.
void FStringTable::SetNamespace(const FString& InNamespace)
{
	if (Namespace.Equals(InNamespace, ESearchCase::CaseSensitive))
	{
		return;
	}
	Namespace = InNamespace;
	// Entries carry the namespace they are translated under.
	for (auto& Pair : Entries)
	{
		Pair.Value = MakeShared<const FStringTableEntry>(Namespace, Pair.Key.GetString(), Pair.Value->GetSourceString());
	}
	FTextLocalizationManager::Get().DirtyTextRevision();
}

bool FStringTable::GetSourceString(const FString& InKey, FString& OutSourceString) const
{
	if (const FStringTableEntryConstPtr* Entry = Entries.Find(FTextKey(InKey)))
	{
		OutSourceString = (*Entry)->GetSourceString();
		return true;
	}
	return false;
}

// Replaces an existing entry under the same key. The entry takes the namespace the table has now,
// and SetNamespace renews it if that changes later.
void FStringTable::SetSourceString(const FString& InKey, const FString& InSourceString)
{
	Entries.Add(FTextKey(InKey), MakeShared<const FStringTableEntry>(Namespace, InKey, InSourceString));
	FTextLocalizationManager::Get().DirtyTextRevision();
}

void FStringTable::RemoveSourceString(const FString& InKey)
{
	if (Entries.Remove(FTextKey(InKey)) > 0)
	{
		FTextLocalizationManager::Get().DirtyTextRevision();
	}
}

void FStringTable::ClearSourceStrings()
{
	if (!Entries.IsEmpty())
	{
		Entries.Empty();
		FTextLocalizationManager::Get().DirtyTextRevision();
	}
}

// Walks the live map, so the enumerator must not add or remove entries. Returning false stops the
// walk.
void FStringTable::EnumerateSourceStrings(const TFunction<bool(const FString&, const FString&)>& Enumerator) const
{
	for (const auto& Pair : Entries)
	{
		if (!Enumerator(Pair.Key.GetString(), Pair.Value->GetSourceString()))
		{
			return;
		}
	}
}

FStringTableEntryConstPtr FStringTable::FindEntry(const FString& InKey) const
{
	const FStringTableEntryConstPtr* Entry = Entries.Find(FTextKey(InKey));
	return Entry ? *Entry : FStringTableEntryConstPtr();
}

// FStringTableRegistry

FStringTableRegistry& FStringTableRegistry::Get()
{
	static FStringTableRegistry Instance;
	return Instance;
}

// A table already under this id is replaced. Clearing the failure mark matters for a table that is
// registered by hand after its load failed.
void FStringTableRegistry::RegisterStringTable(const FName InTableId, FStringTableRef InTable)
{
	RegisteredStringTables.Add(InTableId, InTable);
	FailedLoads.Remove(InTableId);
	FTextLocalizationManager::Get().DirtyTextRevision();
}

void FStringTableRegistry::UnregisterStringTable(const FName InTableId)
{
	if (RegisteredStringTables.Remove(InTableId) > 0)
	{
		FailedLoads.Remove(InTableId);
		FTextLocalizationManager::Get().DirtyTextRevision();
	}
}

FStringTablePtr FStringTableRegistry::FindMutableStringTable(const FName InTableId) const
{
	const FStringTableRef* Table = RegisteredStringTables.Find(InTableId);
	return Table ? FStringTablePtr(*Table) : FStringTablePtr();
}

FStringTableConstPtr FStringTableRegistry::FindStringTable(const FName InTableId) const
{
	const FStringTableRef* Table = RegisteredStringTables.Find(InTableId);
	return Table ? FStringTableConstPtr(*Table) : FStringTableConstPtr();
}

void FStringTableRegistry::EnumerateStringTables(const TFunction<bool(const FName&, const FStringTableConstRef&)>& Enumerator) const
{
	// A copy, so the enumerator may register or unregister tables.
	const TMap<FName, FStringTableRef> Tables = RegisteredStringTables;
	for (const auto& Pair : Tables)
	{
		if (!Enumerator(Pair.Key, FStringTableConstRef(Pair.Value)))
		{
			return;
		}
	}
}

void FStringTableRegistry::SetStringTableLoader(TFunction<bool(const FName)> InLoader)
{
	// Earlier failures say nothing about the new loader, so they are forgotten and those tables
	// can be tried again.
	Loader = std::move(InLoader);
	FailedLoads.Empty();
}

// The loader is expected to register the table itself during the call. Its return value alone is
// not enough: if it reports success but the table is not found afterwards, the id is marked as
// failed. Failed ids are not tried again until the mark is cleared, which keeps a text with a
// missing table from calling the loader on each rebuild.
FStringTableConstPtr FStringTableRegistry::FindOrLoadStringTable(const FName InTableId)
{
	if (FStringTableConstPtr Found = FindStringTable(InTableId))
	{
		return Found;
	}
	// A loader that asks for the table it is loading gets nothing rather than a loop.
	if (!Loader || bLoading || InTableId.IsNone() || FailedLoads.Contains(InTableId))
	{
		return FStringTableConstPtr();
	}
	bLoading = true;
	const bool bLoaded = Loader(InTableId);
	bLoading = false;
	FStringTableConstPtr Loaded = FindStringTable(InTableId);
	if (!bLoaded || !Loaded.IsValid())
	{
		FailedLoads.Add(InTableId);
	}
	return Loaded;
}

void FStringTableRegistry::ResetForTests()
{
	RegisteredStringTables.Empty();
	FailedLoads.Empty();
	Loader.Reset();
	FTextLocalizationManager::Get().DirtyTextRevision();
}

// The namespace is set before the table becomes visible in the registry, so entries added later
// through Internal_SetLocTableEntry start with the right one.
void FStringTableRegistry::Internal_NewLocTable(const FName InTableId, const FString& InNamespace)
{
	FStringTableRef Table = FStringTable::NewStringTable();
	Table->SetNamespace(InNamespace);
	RegisterStringTable(InTableId, Table);
}

void FStringTableRegistry::Internal_SetLocTableEntry(const FName InTableId, const FString& InKey, const FString& InSourceString)
{
	// An unknown id is ignored, so the table has to be registered first.
	if (FStringTablePtr Table = FindMutableStringTable(InTableId))
	{
		Table->SetSourceString(InKey, InSourceString);
	}
}
