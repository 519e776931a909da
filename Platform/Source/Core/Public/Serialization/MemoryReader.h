#pragma once

#include "Serialization/MemoryArchive.h"

// Reads from a caller's byte array, which must outlive the reader. A read past the end sets the
// error flag, fills the destination with zeros and leaves the offset where it was.
class FMemoryReader : public FMemoryArchive
{
public:
	explicit FMemoryReader(const TArray<uint8>& InBytes, bool bIsPersistent = false);

	// FArchive
	void Serialize(void* Data, int64 Num) override;
	int64 TotalSize() override { return Bytes.Num(); }
	FString GetArchiveName() const override { return TEXT("FMemoryReader"); }

private:
	const TArray<uint8>& Bytes;
};
