#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

// MD5 message digest, for content checksums (not for security).
class FMD5
{
public:
	FMD5();

	void Update(const uint8* Input, uint64 InputLen);
	// Writes the 16-byte digest and resets the hasher for a new message.
	void Final(uint8* Digest);

	// Hex digest of the string taken one byte per character, as the engine narrows text to ANSI:
	// characters above 127 become '?', so digests agree with hashes made elsewhere the same way.
	static FString HashAnsiString(const TCHAR* String);
	// 32 lower-case hex digits.
	static FString HashBytes(const uint8* Input, uint64 InputLen);

private:
	void Transform(const uint8* Block);

	uint32 State[4];
	uint64 BitCount;
	uint8 Buffer[64];
};
