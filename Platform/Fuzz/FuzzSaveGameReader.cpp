// Save records come from disk, where anything can happen to them: whatever the bytes, reading
// must not crash, and a record that does load must save and load again to the same bytes.
// The record classes are those of the save-game tests, so their checked-in records are the seeds.
//   FuzzSaveGameReader -max_total_time=60 Platform/Fuzz/corpus/SaveGameReader
#include "SaveGameTestTypes.h"

#include "Logging/LogMacros.h"
#include "Serialization/SaveGameArchive.h"
#include "UObject/UObjectGlobals.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv)
{
	// Starts the object system and registers the record classes before the first input.
	USaveTestRecordBase::StaticClass();
	// Refused records are logged; keep the fuzzer's output readable.
	FLogSink::SetEchoToConsole(false);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size > 1024 * 1024)
	{
		return 0;
	}
	const TArray<uint8> Bytes(Data, (int32)Size);
	UObject* Loaded = FSaveGameSerializer::LoadFromMemory(Bytes, USaveTestRecordBase::StaticClass());
	if (Loaded != nullptr)
	{
		TArray<uint8> Saved;
		if (!FSaveGameSerializer::SaveToMemory(Loaded, Saved))
		{
			__builtin_trap();
		}
		UObject* Reloaded = FSaveGameSerializer::LoadFromMemory(Saved, USaveTestRecordBase::StaticClass());
		TArray<uint8> SavedAgain;
		if (Reloaded == nullptr || !FSaveGameSerializer::SaveToMemory(Reloaded, SavedAgain) || SavedAgain != Saved)
		{
			__builtin_trap();
		}
		Loaded->MarkAsGarbage();
		Reloaded->MarkAsGarbage();
	}
	FLogSink::ResetCaptured();
	// Every object an input made is garbage now. Freeing it before the next input keeps the
	// allocations of each input balanced, so the leak checker only runs when one really leaks.
	CollectGarbage();
	return 0;
}
