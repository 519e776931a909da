/*
 * Computes CRC-32 checksums of memory and strings, and case-insensitive string hashes, by table
 * lookup one byte at a time. The functions marked deprecated use a different table, so their
 * values cannot be mixed with the others. A checksum's CRC argument carries the result of an
 * earlier block, so data can be fed in pieces; the string hashes start from zero on each call.
 */
#include "Misc/Crc.h"

#include "Containers/UnrealString.h"

#include <array>

namespace
{
	// Reflected table for the standard CRC-32.
	const std::array<uint32, 256>& GetCrc32Table()
	{
		static const std::array<uint32, 256> Table = []
		{
			std::array<uint32, 256> Result{};
			for (uint32 Index = 0; Index < 256; ++Index)
			{
				uint32 Crc = Index;
				for (int32 Bit = 0; Bit < 8; ++Bit)
				{
					Crc = (Crc & 1) ? (Crc >> 1) ^ 0xEDB88320u : (Crc >> 1);
				}
				Result[Index] = Crc;
			}
			return Result;
		}();
		return Table;
	}

	// Most-significant-bit-first table for polynomial 0x04C11DB7, which the older hashes use.
	const std::array<uint32, 256>& GetDeprecatedCrcTable()
	{
		static const std::array<uint32, 256> Table = []
		{
			std::array<uint32, 256> Result{};
			for (uint32 Index = 0; Index < 256; ++Index)
			{
				// Index 1 becomes 0x01000000; seven shifts bring its bit to the top and the eighth
				// xors in the polynomial, so entry 1 is 0x04C11DB7.
				uint32 Crc = Index << 24;
				for (int32 Bit = 0; Bit < 8; ++Bit)
				{
					Crc = (Crc & 0x80000000u) ? (Crc << 1) ^ 0x04C11DB7u : (Crc << 1);
				}
				Result[Index] = Crc;
			}
			return Result;
		}();
		return Table;
	}

	FORCEINLINE uint32 Crc32Byte(uint32 Crc, uint8 Byte)
	{
		return (Crc >> 8) ^ GetCrc32Table()[(Crc ^ Byte) & 0xFF];
	}

	// Shifts right yet looks up the table built for shifting left. That mix defines the hash
	// values, so using the other table would change them.
	FORCEINLINE uint32 StrihashByte(uint32 Hash, uint32 Byte)
	{
		return ((Hash >> 8) & 0x00FFFFFF) ^ GetDeprecatedCrcTable()[(Hash ^ Byte) & 0xFF];
	}

	// Upper-cases through the shared character rules so the hash agrees with FString's
	// case-insensitive equality.
	FORCEINLINE uint32 StrihashChar(uint32 Hash, TCHAR Char)
	{
		const TCHAR Upper = FChar::ToUpper(Char);
		Hash = StrihashByte(Hash, (uint32)(Upper & 0xFF));
		return StrihashByte(Hash, (uint32)((Upper >> 8) & 0xFF));
	}
}

uint32 FCrc::MemCrc32(const void* Data, int32 Length, uint32 CRC)
{
	if (!Data || Length <= 0)
	{
		return CRC;
	}
	const uint8* Bytes = (const uint8*)Data;
	// This inversion undoes the one that ended the previous call, which is what makes chaining
	// work. From CRC 0, the bytes of "123456789" give 0xCBF43926.
	uint32 Crc = ~CRC;
	for (int32 Index = 0; Index < Length; ++Index)
	{
		Crc = Crc32Byte(Crc, Bytes[Index]);
	}
	return ~Crc;
}

uint32 FCrc::StrCrc32(const TCHAR* Data, uint32 CRC)
{
	if (!Data)
	{
		return CRC;
	}
	uint32 Crc = ~CRC;
	for (; *Data; ++Data)
	{
		uint32 Char = (uint32)*Data;
		// Each character counts as four bytes, low byte first, so this overload and the ANSICHAR
		// one agree on the same ASCII text.
		for (int32 Byte = 0; Byte < 4; ++Byte)
		{
			Crc = Crc32Byte(Crc, (uint8)(Char & 0xFF));
			Char >>= 8;
		}
	}
	return ~Crc;
}

uint32 FCrc::StrCrc32(const ANSICHAR* Data, uint32 CRC)
{
	if (!Data)
	{
		return CRC;
	}
	uint32 Crc = ~CRC;
	for (; *Data; ++Data)
	{
		// The uint8 step stops a signed char from spreading its sign: 0xE9 is fed as E9 00 00 00,
		// not E9 FF FF FF.
		uint32 Char = (uint32)(uint8)*Data;
		for (int32 Byte = 0; Byte < 4; ++Byte)
		{
			Crc = Crc32Byte(Crc, (uint8)(Char & 0xFF));
			Char >>= 8;
		}
	}
	return ~Crc;
}

uint32 FCrc::MemCrc_DEPRECATED(const void* Data, int32 Length, uint32 CRC)
{
	if (!Data || Length <= 0)
	{
		return CRC;
	}
	const uint8* Bytes = (const uint8*)Data;
	const std::array<uint32, 256>& Table = GetDeprecatedCrcTable();
	uint32 Crc = ~CRC;
	for (int32 Index = 0; Index < Length; ++Index)
	{
		// The index needs no mask: the shift leaves eight bits and the byte has eight, so it stays
		// within 0..255.
		Crc = (Crc << 8) ^ Table[(Crc >> 24) ^ Bytes[Index]];
	}
	return ~Crc;
}

uint32 FCrc::Strihash_DEPRECATED(const TCHAR* Data)
{
	uint32 Hash = 0;
	if (!Data)
	{
		return Hash;
	}
	for (; *Data; ++Data)
	{
		Hash = StrihashChar(Hash, *Data);
	}
	return Hash;
}

// Takes Length characters without stopping at a zero, so part of a longer string can be hashed. A
// Length of zero or less gives 0.
uint32 FCrc::Strihash_DEPRECATED(int32 Length, const TCHAR* Data)
{
	uint32 Hash = 0;
	if (!Data)
	{
		return Hash;
	}
	for (int32 Index = 0; Index < Length; ++Index)
	{
		Hash = StrihashChar(Hash, Data[Index]);
	}
	return Hash;
}

uint32 FCrc::Strihash_DEPRECATED(const ANSICHAR* Data)
{
	uint32 Hash = 0;
	if (!Data)
	{
		return Hash;
	}
	for (; *Data; ++Data)
	{
		Hash = StrihashChar(Hash, (TCHAR)(uint8)*Data);
	}
	return Hash;
}
