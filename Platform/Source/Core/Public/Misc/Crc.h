#pragma once

#include "CoreTypes.h"

// Checksums and the engine's string hashes.
struct FCrc
{
	// The standard CRC-32 (reflected polynomial 0xEDB88320, as zip and PNG use): "123456789"
	// gives 0xCBF43926. Pass a previous result as CRC to continue over more data.
	static uint32 MemCrc32(const void* Data, int32 Length, uint32 CRC = 0);
	// CRC-32 over each character widened to four little-endian bytes, so the value does not
	// depend on the width of TCHAR.
	static uint32 StrCrc32(const TCHAR* Data, uint32 CRC = 0);
	static uint32 StrCrc32(const ANSICHAR* Data, uint32 CRC = 0);

	// The older, non-reflected CRC the engine still uses for some hashes.
	static uint32 MemCrc_DEPRECATED(const void* Data, int32 Length, uint32 CRC = 0);
	// Case-insensitive string hash: every character is upper-cased before it is hashed, so "abc"
	// and "ABC" hash alike. Each UTF-16 unit feeds its low byte, then its high byte.
	static uint32 Strihash_DEPRECATED(const TCHAR* Data);
	static uint32 Strihash_DEPRECATED(int32 Length, const TCHAR* Data);
	static uint32 Strihash_DEPRECATED(const ANSICHAR* Data);
};
