#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Templates/TypeHash.h"

enum class EGuidFormats
{
	// "00000000000000000000000000000000"
	Digits,
	// "00000000-0000-0000-0000-000000000000"
	DigitsWithHyphens,
	// "{00000000-0000-0000-0000-000000000000}"
	DigitsWithHyphensInBraces,
	// "(00000000-0000-0000-0000-000000000000)"
	DigitsWithHyphensInParentheses,
	// "{0x00000000,0x0000,0x0000,{0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00}}"
	HexValuesInBraces,
	// "00000000-00000000-00000000-00000000"
	UniqueObjectGuid,
};

// A 128-bit identifier as four 32-bit words. The all-zero value is the invalid GUID.
struct FGuid
{
	uint32 A = 0;
	uint32 B = 0;
	uint32 C = 0;
	uint32 D = 0;

	constexpr FGuid() = default;
	constexpr FGuid(uint32 InA, uint32 InB, uint32 InC, uint32 InD)
		: A(InA), B(InB), C(InC), D(InD) {}
	// Parses any format Parse accepts; invalid text gives the invalid GUID.
	explicit FGuid(const FString& GuidString);

	// A random GUID, never the invalid one. Its bits come from the kernel's random source, so two
	// processes started in the same instant (or two game instances of one process) never share
	// one and nothing about the time or the call count can be read back from it.
	static FGuid NewGuid();
	// Makes NewGuid repeat the same sequence from now on, for tests that compare output.
	static void SetRandomSeed(uint64 Seed);
	// Back to the kernel's random source after SetRandomSeed.
	static void ClearRandomSeed();

	constexpr bool IsValid() const { return (A | B | C | D) != 0; }
	void Invalidate() { A = B = C = D = 0; }

	FString ToString(EGuidFormats Format = EGuidFormats::Digits) const;
	// Accepts every EGuidFormats layout, hex digits in either case; false on anything else.
	static bool Parse(const FString& GuidString, FGuid& OutGuid);
	static bool ParseExact(const FString& GuidString, EGuidFormats Format, FGuid& OutGuid);

	uint32& operator[](int32 Index) { return Index == 0 ? A : Index == 1 ? B
														  : Index == 2   ? C
																		 : D; }
	uint32 operator[](int32 Index) const { return Index == 0 ? A : Index == 1 ? B
															   : Index == 2   ? C
																			  : D; }
	friend constexpr bool operator==(const FGuid& X, const FGuid& Y) { return ((X.A ^ Y.A) | (X.B ^ Y.B) | (X.C ^ Y.C) | (X.D ^ Y.D)) == 0; }
	friend constexpr bool operator!=(const FGuid& X, const FGuid& Y) { return !(X == Y); }
	friend constexpr bool operator<(const FGuid& X, const FGuid& Y)
	{
		return X.A != Y.A ? X.A < Y.A : X.B != Y.B ? X.B < Y.B
									: X.C != Y.C   ? X.C < Y.C
												   : X.D < Y.D;
	}
};

inline uint32 GetTypeHash(const FGuid& Guid)
{
	return HashCombine(HashCombine(Guid.A, Guid.B), HashCombine(Guid.C, Guid.D));
}

inline FString LexToString(const FGuid& Guid)
{
	return Guid.ToString();
}
