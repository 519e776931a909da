#pragma once

#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/StringTableCore.h"
#include "Templates/Function.h"
#include "UObject/NameTypes.h"

// Every string table by id. Tables from assets get here through the loader that the asset
// system installs; tables made in code are registered directly (LOCTABLE_NEW).
class FStringTableRegistry
{
public:
	static FStringTableRegistry& Get();

	void RegisterStringTable(const FName InTableId, FStringTableRef InTable);
	void UnregisterStringTable(const FName InTableId);
	FStringTablePtr FindMutableStringTable(const FName InTableId) const;
	FStringTableConstPtr FindStringTable(const FName InTableId) const;
	// Calls Enumerator(TableId, Table) for each table until it returns false.
	void EnumerateStringTables(const TFunction<bool(const FName&, const FStringTableConstRef&)>& Enumerator) const;

	// The loader is handed the id of a table that is asked for but not registered, and registers
	// it (true) or reports it cannot (false). A table the loader could not load is not asked for
	// again until it is registered or a loader is set anew.
	void SetStringTableLoader(TFunction<bool(const FName)> InLoader);
	// The registered table, else whatever the loader brings in; null when neither has it.
	FStringTableConstPtr FindOrLoadStringTable(const FName InTableId);

	// Drops every table and the loader, for a test harness booting anew.
	void ResetForTests();

	// For LOCTABLE_NEW and LOCTABLE_SETSTRING.
	void Internal_NewLocTable(const FName InTableId, const FString& InNamespace);
	void Internal_SetLocTableEntry(const FName InTableId, const FString& InKey, const FString& InSourceString);

private:
	FStringTableRegistry() = default;

	TMap<FName, FStringTableRef> RegisteredStringTables;
	TSet<FName> FailedLoads;
	TFunction<bool(const FName)> Loader;
	bool bLoading = false;
};

// A string table made in code, registered under InTableId with the given namespace.
#define LOCTABLE_NEW(InTableId, InNamespace) FStringTableRegistry::Get().Internal_NewLocTable(TEXT(InTableId), TEXT(InNamespace))
#define LOCTABLE_SETSTRING(InTableId, InKey, InSourceString) FStringTableRegistry::Get().Internal_SetLocTableEntry(TEXT(InTableId), TEXT(InKey), TEXT(InSourceString))
