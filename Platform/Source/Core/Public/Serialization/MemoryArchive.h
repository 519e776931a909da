#pragma once

#include "Serialization/Archive.h"

// Shared position bookkeeping of the archives that read or write a block of memory.
class FMemoryArchive : public FArchive
{
public:
	// FArchive
	int64 Tell() override { return Offset; }
	void Seek(int64 InPos) override;

protected:
	FMemoryArchive() = default;

	int64 Offset = 0;
};
