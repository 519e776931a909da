// Save records come from disk, where anything can happen to them: whatever the bytes, reading
// must not crash, and a record that does load must save and load again to the same bytes.
// The record classes are those of the save-game tests, so their checked-in records are the seeds.
#include "SaveGameTestTypes.h"

#include "Logging/LogMacros.h"
#include "Serialization/SaveGameArchive.h"
#include "UObject/UObjectGlobals.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv)
{
	InitCoreUObject();
	USaveTestRecordBase::StaticClass();
	// Refused records are logged; keep the fuzzer's output readable.
	FLogSink::SetEchoToConsole(false);
	// Records read since the last collection are garbage; free them before the object system's
	// own statics go, or the leak checker counts them at exit.
	std::atexit([] { CollectGarbage(); });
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

	static int32 Runs = 0;
	if (++Runs % 1024 == 0)
	{
		CollectGarbage();
	}
	return 0;
}
