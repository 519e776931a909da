#pragma once

#include "Serialization/MemoryArchive.h"

// Writes into a caller's byte array, overwriting at the current offset and growing the array as
// needed. bSetOffset starts at the end of what the array already holds (append).
class FMemoryWriter : public FMemoryArchive
{
public:
	explicit FMemoryWriter(TArray<uint8>& InBytes, bool bIsPersistent = false, bool bSetOffset = false, FName InArchiveName = NAME_None);

	// FArchive
	void Serialize(void* Data, int64 Num) override;
	int64 TotalSize() override { return Bytes.Num(); }
	FString GetArchiveName() const override;

private:
	TArray<uint8>& Bytes;
	FName ArchiveName;
};
