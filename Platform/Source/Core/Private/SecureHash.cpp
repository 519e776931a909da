/*
 * Computes MD5 digests, either piece by piece or in one call that returns 32 lowercase hex digits.
 * Update gathers input into 64-byte blocks and passes each full one to Transform, which folds it
 * into State; Final pads the message, writes the digest and resets the object for a new message.
 * BitCount serves both as the message length and as the fill position of Buffer, so the two cannot
 * drift apart.
 */
#include "Misc/SecureHash.h"

#include <cstring>

namespace
{
	// Per-round shift amounts and the sine-derived constants, as the MD5 algorithm defines them.
	const uint32 Shifts[64] = {
		7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
		5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20,
		4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
		6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

	const uint32 SineTable[64] = {
		0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
		0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
		0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
		0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
		0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
		0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
		0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
		0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

	FORCEINLINE uint32 RotateLeft(uint32 Value, uint32 Count)
	{
		// Count must lie between 1 and 31, since shifting a 32-bit value by 32 is undefined; the
		// table's shifts run from 4 to 23.
		return (Value << Count) | (Value >> (32 - Count));
	}

	FString DigestToHex(const uint8 Digest[16])
	{
		static const TCHAR HexDigits[] = u"0123456789abcdef";
		FString Result;
		Result.Reserve(32);
		for (int32 Index = 0; Index < 16; ++Index)
		{
			// High half first, so the byte 0x3a prints as "3a".
			Result += HexDigits[Digest[Index] >> 4];
			Result += HexDigits[Digest[Index] & 0x0F];
		}
		return Result;
	}
}

FMD5::FMD5()
{
	State[0] = 0x67452301;
	State[1] = 0xefcdab89;
	State[2] = 0x98badcfe;
	State[3] = 0x10325476;
	BitCount = 0;
	std::memset(Buffer, 0, sizeof(Buffer));
}

void FMD5::Transform(const uint8* Block)
{
	uint32 Words[16];
	for (int32 Index = 0; Index < 16; ++Index)
	{
		// The message is read as little-endian words.
		Words[Index] = (uint32)Block[Index * 4] | ((uint32)Block[Index * 4 + 1] << 8) | ((uint32)Block[Index * 4 + 2] << 16) | ((uint32)Block[Index * 4 + 3] << 24);
	}

	uint32 A = State[0];
	uint32 B = State[1];
	uint32 C = State[2];
	uint32 D = State[3];
	for (uint32 Step = 0; Step < 64; ++Step)
	{
		uint32 F;
		uint32 WordIndex;
		if (Step < 16)
		{
			F = (B & C) | (~B & D);
			WordIndex = Step;
		}
		else if (Step < 32)
		{
			F = (B & D) | (C & ~D);
			// Each group of 16 steps visits all 16 words in its own order; this one begins 1, 6,
			// 11, 0, because (5 * 16 + 1) % 16 is 1.
			WordIndex = (5 * Step + 1) % 16;
		}
		else if (Step < 48)
		{
			F = B ^ C ^ D;
			WordIndex = (3 * Step + 5) % 16;
		}
		else
		{
			F = C ^ (B | ~D);
			WordIndex = (7 * Step) % 16;
		}
		const uint32 Rotated = B + RotateLeft(A + F + SineTable[Step] + Words[WordIndex], Shifts[Step]);
		A = D;
		D = C;
		C = B;
		B = Rotated;
	}
	// Adding to the old state, not replacing it, chains each block to those before it.
	State[0] += A;
	State[1] += B;
	State[2] += C;
	State[3] += D;
}

void FMD5::Update(const uint8* Input, uint64 InputLen)
{
	if (!Input || InputLen == 0)
	{
		return;
	}
	// Must be read before BitCount grows, as it tells how many bytes already wait in Buffer. With
	// 60 waiting and 10 arriving, 4 complete the block and the other 6 start the next one.
	uint64 Used = (BitCount / 8) % 64;
	BitCount += InputLen * 8;
	uint64 Offset = 0;
	if (Used > 0)
	{
		const uint64 Fill = 64 - Used;
		if (InputLen < Fill)
		{
			std::memcpy(Buffer + Used, Input, (SIZE_T)InputLen);
			return;
		}
		std::memcpy(Buffer + Used, Input, (SIZE_T)Fill);
		Transform(Buffer);
		Offset = Fill;
	}
	for (; Offset + 64 <= InputLen; Offset += 64)
	{
		// Whole blocks are hashed straight from the input, without passing through Buffer.
		Transform(Input + Offset);
	}
	if (Offset < InputLen)
	{
		std::memcpy(Buffer, Input + Offset, (SIZE_T)(InputLen - Offset));
	}
}

void FMD5::Final(uint8* Digest)
{
	// Pad with a one bit, zeros to 56 bytes mod 64, then the message length in bits.
	uint8 LengthBytes[8];
	// Taken before padding, because the Update calls below advance BitCount too.
	const uint64 MessageBits = BitCount;
	for (int32 Index = 0; Index < 8; ++Index)
	{
		LengthBytes[Index] = (uint8)(MessageBits >> (8 * Index));
	}
	const uint64 Used = (BitCount / 8) % 64;
	// Leaves exactly 8 bytes of a block for the length. With 3 bytes used it pads 53 (3 + 53 + 8 =
	// 64); with 60 used the length no longer fits, so it pads 60 into a second block (60 + 60 + 8
	// = 128). The largest pad is 64, the size of Padding.
	const uint64 PadLen = Used < 56 ? 56 - Used : 120 - Used;
	uint8 Padding[64] = {0x80};
	Update(Padding, PadLen);
	Update(LengthBytes, 8);

	if (Digest)
	{
		for (int32 Word = 0; Word < 4; ++Word)
		{
			for (int32 Byte = 0; Byte < 4; ++Byte)
			{
				Digest[Word * 4 + Byte] = (uint8)(State[Word] >> (8 * Byte));
			}
		}
	}
	*this = FMD5();
}

FString FMD5::HashBytes(const uint8* Input, uint64 InputLen)
{
	FMD5 Md5;
	Md5.Update(Input, InputLen);
	uint8 Digest[16];
	Md5.Final(Digest);
	return DigestToHex(Digest);
}

FString FMD5::HashAnsiString(const TCHAR* String)
{
	FMD5 Md5;
	uint8 Chunk[256];
	int32 Used = 0;
	for (const TCHAR* Cursor = String; Cursor && *Cursor; ++Cursor)
	{
		// Units above 127 are hashed as '?', so strings that differ only in such characters share
		// a digest. A null string hashes like an empty one.
		Chunk[Used++] = *Cursor > 127 ? (uint8)'?' : (uint8)*Cursor;
		if (Used == (int32)sizeof(Chunk))
		{
			Md5.Update(Chunk, Used);
			Used = 0;
		}
	}
	Md5.Update(Chunk, Used);
	uint8 Digest[16];
	Md5.Final(Digest);
	return DigestToHex(Digest);
}
