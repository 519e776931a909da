#pragma once

#include "Serialization/MemoryWriter.h"

// A memory writer that owns its bytes: write into it, then hand it on as the TArray<uint8> it is.
// The byte array base comes first so it exists before the writer takes a reference to it.
class FBufferArchive : public TArray<uint8>, public FMemoryWriter
{
public:
	explicit FBufferArchive(bool bIsPersistent = false, FName InArchiveName = NAME_None)
		: TArray<uint8>(), FMemoryWriter(static_cast<TArray<uint8>&>(*this), bIsPersistent, false, InArchiveName)
	{
	}
	FBufferArchive(const FBufferArchive&) = delete;
	FBufferArchive& operator=(const FBufferArchive&) = delete;

	TArray<uint8>& GetBytes() { return *this; }
	const TArray<uint8>& GetBytes() const { return *this; }
};
