// Save and load of a save-game record of about 100 KB: an inventory of structs with strings and
// numbers, the shape of a real progress save.
#include "Serialization/SaveGameArchive.h"
#include "UObject/GeneratedCppIncludes.h"

#include <benchmark/benchmark.h>

namespace
{
	const TCHAR* const BenchPackage = TEXT("/Script/BenchSaveGame");
}

// Benchmarks are not run through the reflection generator, so these types are registered by
// hand, exactly as the generator would register them.
struct FBenchSaveEntry
{
	static UScriptStruct* StaticStruct();

	FString Name;
	int32 Id = 0;
	float Score = 0.0f;
};

// Abstract parent with no properties of its own. The load benchmarks pass this class to
// LoadFromMemory, while the object that was saved is of the derived class.
class UBenchSaveRecordBase : public UObject
{
public:
	typedef UObject Super;
	typedef UBenchSaveRecordBase ThisClass;
	static UClass* StaticClass();
	static const TCHAR* StaticPackage() { return BenchPackage; }
};

class UBenchSaveRecord : public UBenchSaveRecordBase
{
public:
	typedef UBenchSaveRecordBase Super;
	typedef UBenchSaveRecord ThisClass;
	static UClass* StaticClass();
	static const TCHAR* StaticPackage() { return BenchPackage; }

	FString SlotName;
	TArray<FBenchSaveEntry> Entries;
};

// Built on the first call and kept in the static pointer, which is filled through the first
// argument; later calls return the same struct.
UScriptStruct* FBenchSaveEntry::StaticStruct()
{
	static UScriptStruct* Struct = nullptr;
	if (Struct == nullptr)
	{
		TalmerConstructStruct<FBenchSaveEntry>(
			Struct, BenchPackage, TEXT("BenchSaveEntry"), nullptr, +[](FReflectionBuilder& B)
																   {
			// Each field is registered by its text name and member pointer, so a field added to
			// the struct also needs a line here.
			B.Property(TEXT("Name"), &FBenchSaveEntry::Name, CPF_None);
			B.Property(TEXT("Id"), &FBenchSaveEntry::Id, CPF_None);
			B.Property(TEXT("Score"), &FBenchSaveEntry::Score, CPF_None); });
	}
	return Struct;
}

UClass* UBenchSaveRecordBase::StaticClass()
{
	static UClass* Class = nullptr;
	if (Class == nullptr)
	{
		TalmerConstructClass<UBenchSaveRecordBase>(
			Class, BenchPackage, TEXT("BenchSaveRecordBase"), CLASS_Abstract, nullptr, +[](FReflectionBuilder& B) {});
	}
	return Class;
}

UClass* UBenchSaveRecord::StaticClass()
{
	static UClass* Class = nullptr;
	if (Class == nullptr)
	{
		TalmerConstructClass<UBenchSaveRecord>(
			Class, BenchPackage, TEXT("BenchSaveRecord"), CLASS_None, nullptr, +[](FReflectionBuilder& B)
																			   {
			B.Property(TEXT("SlotName"), &UBenchSaveRecord::SlotName, CPF_None);
			B.Property(TEXT("Entries"), &UBenchSaveRecord::Entries, CPF_None); });
	}
	return Class;
}

// The variable exists for its initialiser, which hands over a function to register the type during
// static initialisation. The plus sign turns the captureless lambda into a plain function pointer.
static int Z_CompiledIn_FBenchSaveEntry = TalmerRegisterCompiledIn(
	ETalmerCompiledInKind::Struct, +[]
								   { FBenchSaveEntry::StaticStruct(); });
static int Z_CompiledIn_UBenchSaveRecordBase = TalmerRegisterCompiledIn(
	ETalmerCompiledInKind::Class, +[]
								  { UBenchSaveRecordBase::StaticClass(); });
static int Z_CompiledIn_UBenchSaveRecord = TalmerRegisterCompiledIn(
	ETalmerCompiledInKind::Class, +[]
								  { UBenchSaveRecord::StaticClass(); });

namespace
{
	// 700 entries of three tagged members come to about 100 KB.
	UBenchSaveRecord* MakeRecord()
	{
		// Has to come before the first NewObject, since the record may be the first object this
		// program makes.
		InitCoreUObject();
		UBenchSaveRecord* Record = NewObject<UBenchSaveRecord>();
		// The static pointer in GetRecord is invisible to the garbage collector, so without the
		// root the CollectGarbage calls below could free the record while later benchmarks still
		// use it. It is never taken off the root.
		Record->AddToRoot();
		Record->SlotName = TEXT("Slot_0");
		for (int32 Index = 0; Index < 700; ++Index)
		{
			FBenchSaveEntry& Entry = Record->Entries.AddDefaulted_GetRef();
			Entry.Name = FString::Printf(TEXT("Item_%04d"), Index);
			// Values follow from the index, so each run saves the same data: entry 10 is Item_0010
			// with id 70 and score 5.0.
			Entry.Id = Index * 7;
			Entry.Score = (float)Index * 0.5f;
		}
		return Record;
	}

	// Makes the record on first use and shares it between the benchmarks, which must leave it
	// unchanged for their sizes to stay comparable.
	UBenchSaveRecord* GetRecord()
	{
		static UBenchSaveRecord* Record = MakeRecord();
		return Record;
	}
}

static void BM_SaveGameSave(benchmark::State& State)
{
	UBenchSaveRecord* Record = GetRecord();
	TArray<uint8> Bytes;
	for (auto _ : State)
	{
		FSaveGameSerializer::SaveToMemory(Record, Bytes);
		benchmark::DoNotOptimize(Bytes.GetData());
	}
	State.SetBytesProcessed((int64)State.iterations() * Bytes.Num());
	State.counters["RecordBytes"] = (double)Bytes.Num();
}
BENCHMARK(BM_SaveGameSave);

static void BM_SaveGameLoad(benchmark::State& State)
{
	TArray<uint8> Bytes;
	// Saved once ahead of the loop, so only loading is timed.
	FSaveGameSerializer::SaveToMemory(GetRecord(), Bytes);
	int32 Loads = 0;
	for (auto _ : State)
	{
		UObject* Loaded = FSaveGameSerializer::LoadFromMemory(Bytes, UBenchSaveRecordBase::StaticClass());
		benchmark::DoNotOptimize(Loaded);
		// Loaded records are garbage at once; collect now and then so the heap stays small.
		if (++Loads % 256 == 0)
		{
			// Runs after loads 256, 512 and so on, with the clock stopped so that the collection
			// does not count as load time.
			State.PauseTiming();
			CollectGarbage();
			State.ResumeTiming();
		}
	}
	State.SetBytesProcessed((int64)State.iterations() * Bytes.Num());
}
BENCHMARK(BM_SaveGameLoad);

static void BM_SaveGameRoundTrip(benchmark::State& State)
{
	UBenchSaveRecord* Record = GetRecord();
	TArray<uint8> Bytes;
	int32 Loads = 0;
	for (auto _ : State)
	{
		FSaveGameSerializer::SaveToMemory(Record, Bytes);
		UObject* Loaded = FSaveGameSerializer::LoadFromMemory(Bytes, UBenchSaveRecordBase::StaticClass());
		benchmark::DoNotOptimize(Loaded);
		if (++Loads % 256 == 0)
		{
			State.PauseTiming();
			CollectGarbage();
			State.ResumeTiming();
		}
	}
	// Doubled because each pass writes the bytes and then reads them back: a 100,000 byte record
	// counts as 200,000 bytes a pass.
	State.SetBytesProcessed((int64)State.iterations() * Bytes.Num() * 2);
}
BENCHMARK(BM_SaveGameRoundTrip);
