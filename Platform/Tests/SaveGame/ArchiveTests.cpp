/*
 * Pins the byte format that the memory writer produces and the memory reader accepts, by writing
 * values, comparing the bytes and reading them back through the same << operator. Strings and
 * arrays lead with an int32 count, which the reader checks against the bytes left. A failed read
 * sets an error that stays on the reader and leaves the target zero or empty, so the failure tests
 * preset their targets to something else.
 */
#include "Serialization/BufferArchive.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
	TArray<uint8> Bytes(std::initializer_list<uint8> Init)
	{
		return TArray<uint8>(Init);
	}

	// Value is taken by copy because << wants a variable it could also load into, even when
	// saving.
	template <typename T>
	TArray<uint8> Save(T Value)
	{
		TArray<uint8> Out;
		FMemoryWriter Writer(Out);
		Writer << Value;
		return Out;
	}
}

TEST(Archive, NumbersRoundTripLittleEndian)
{
	TArray<uint8> Data;
	FMemoryWriter Writer(Data);
	uint8 U8 = 0xAB;
	int16 I16 = -2;
	uint32 U32 = 0x01020304u;
	int64 I64 = std::numeric_limits<int64>::min();
	float F = -1.5f;
	double D = 1e300;
	bool bTrue = true;
	Writer << U8 << I16 << U32 << I64 << F << D << bTrue;
	ASSERT_FALSE(Writer.IsError());
	// A bool takes four bytes, not one, which makes the total 31.
	EXPECT_EQ(Data.Num(), 1 + 2 + 4 + 8 + 4 + 8 + 4);
	// U8 fills byte 0 and I16 bytes 1 and 2, so U32 spans bytes 3 to 6 with its low byte 0x04
	// first.
	EXPECT_EQ(Data[3], 0x04);
	EXPECT_EQ(Data[6], 0x01);

	FMemoryReader Reader(Data);
	uint8 U8b = 0;
	int16 I16b = 0;
	uint32 U32b = 0;
	int64 I64b = 0;
	float Fb = 0;
	double Db = 0;
	bool bTrueB = false;
	Reader << U8b << I16b << U32b << I64b << Fb << Db << bTrueB;
	EXPECT_FALSE(Reader.IsError());
	EXPECT_TRUE(Reader.AtEnd());
	EXPECT_EQ(U8b, U8);
	EXPECT_EQ(I16b, I16);
	EXPECT_EQ(U32b, U32);
	EXPECT_EQ(I64b, I64);
	EXPECT_EQ(Fb, F);
	EXPECT_EQ(Db, D);
	EXPECT_TRUE(bTrueB);
}

TEST(Archive, StringsUseTheEngineLayout)
{
	struct FCase
	{
		const TCHAR* Text;
		TArray<uint8> Expected;
	};
	// Counts include the terminator, so "Hi" has 3. A wide count is the negated number of UTF-16
	// units: U+00E9 gives -2 (FE FF FF FF), and 'a' plus a surrogate pair gives -4 (FC FF FF FF).
	const FCase Cases[] = {
		{TEXT(""), Bytes({0, 0, 0, 0})},
		{TEXT("Hi"), Bytes({3, 0, 0, 0, 'H', 'i', 0})},
		// Anything beyond ASCII goes out as UTF-16 with a negative count.
		{TEXT("\u00e9"), Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xE9, 0x00, 0x00, 0x00})},
		{TEXT("a\U0001F600"), Bytes({0xFC, 0xFF, 0xFF, 0xFF, 'a', 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0})},
	};
	for (const FCase& Case : Cases)
	{
		FString Text(Case.Text);
		const TArray<uint8> Data = Save(Text);
		EXPECT_EQ(Data, Case.Expected) << Text.ToUtf8();

		FMemoryReader Reader(Data);
		FString Loaded(TEXT("junk"));
		Reader << Loaded;
		EXPECT_FALSE(Reader.IsError());
		EXPECT_TRUE(Loaded.Equals(Text, ESearchCase::CaseSensitive)) << Text.ToUtf8();
	}
}

TEST(Archive, SingleByteStringsReadAsLatin1)
{
	// A positive count means one byte per character, so 0xE7 must become U+00E7 and not be decoded
	// as UTF-8. The writer uses the wide form for such text, hence the hand-made bytes.
	const TArray<uint8> Data = Bytes({4, 0, 0, 0, 'c', 0xE7, 'a', 0});
	FMemoryReader Reader(Data);
	FString Loaded;
	Reader << Loaded;
	EXPECT_FALSE(Reader.IsError());
	EXPECT_TRUE(Loaded.Equals(FString(TEXT("c\u00e7a")), ESearchCase::CaseSensitive));
}

TEST(Archive, StringLengthsAreBoundedByTheBytesLeft)
{
	const TArray<TArray<uint8>> Cases = {
		Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 0}),       // 2^31-1 narrow units
		Bytes({0x01, 0x00, 0x00, 0x80, 'a', 0}),            // most negative count
		Bytes({0xFC, 0xFF, 0xFF, 0xFF, 'a', 0, 'b', 0, 0}), // 4 wide units, 5 bytes left
		Bytes({5, 0, 0, 0, 'a', 'b'}),
		Bytes({5, 0}),
	};
	for (int32 Index = 0; Index < Cases.Num(); ++Index)
	{
		FMemoryReader Reader(Cases[Index]);
		FString Loaded(TEXT("junk"));
		Reader << Loaded;
		EXPECT_TRUE(Reader.IsError()) << Index;
		EXPECT_TRUE(Loaded.IsEmpty()) << Index;
	}
}

TEST(Archive, ReadingPastTheEndFailsAndYieldsZeros)
{
	const TArray<uint8> Data = Bytes({1, 2, 3});
	FMemoryReader Reader(Data);
	uint32 Value = 0xFFFFFFFFu;
	Reader << Value;
	EXPECT_TRUE(Reader.IsError());
	EXPECT_EQ(Value, 0u);
	// A failed read consumes nothing, so the position stays at 0 although three bytes were there.
	EXPECT_EQ(Reader.Tell(), 0);

	// Once failed, even reads that would fit yield zeros, so a half-read record is never mistaken
	// for a whole one.
	uint8 Byte = 0xFF;
	Reader << Byte;
	EXPECT_EQ(Byte, 0);
	EXPECT_TRUE(Reader.IsError());
}

TEST(Archive, BoolOtherThanZeroOrOneIsAnError)
{
	const TArray<uint8> Data = Bytes({2, 0, 0, 0});
	FMemoryReader Reader(Data);
	bool bValue = true;
	Reader << bValue;
	EXPECT_TRUE(Reader.IsError());
	EXPECT_FALSE(bValue);
}

TEST(Archive, ArraysRoundTripAndBoundTheirCount)
{
	TArray<FString> Names = {FString(TEXT("One")), FString(TEXT("Zw\u00f6lf")), FString()};
	TArray<int32> Numbers = {1, -2, 3};
	TArray<uint8> Data;
	{
		FMemoryWriter Writer(Data);
		Writer << Names << Numbers;
	}
	{
		FMemoryReader Reader(Data);
		TArray<FString> NamesB;
		TArray<int32> NumbersB;
		Reader << NamesB << NumbersB;
		EXPECT_FALSE(Reader.IsError());
		EXPECT_EQ(NamesB.Num(), 3);
		EXPECT_TRUE(NamesB[1].Equals(Names[1], ESearchCase::CaseSensitive));
		EXPECT_EQ(NumbersB, Numbers);
	}

	// Three int32 need twelve bytes; eleven are not enough.
	const TArray<TArray<uint8>> Bad = {
		Bytes({0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}),
		Bytes({0xFF, 0xFF, 0xFF, 0xFF}),
		Bytes({3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0}),
	};
	for (int32 Index = 0; Index < Bad.Num(); ++Index)
	{
		FMemoryReader Reader(Bad[Index]);
		// The preset 7 must be gone afterwards: a refused count empties the array.
		TArray<int32> Loaded = {7};
		Reader << Loaded;
		EXPECT_TRUE(Reader.IsError()) << Index;
		EXPECT_TRUE(Loaded.IsEmpty()) << Index;
	}
}

TEST(Archive, NamesTravelAsText)
{
	FName Name(TEXT("PlayerOne"));
	const TArray<uint8> Data = Save(Name);
	// Nine letters and the terminator follow the four-byte count.
	EXPECT_EQ(Data.Num(), 4 + 10);
	FMemoryReader Reader(Data);
	FName Loaded;
	Reader << Loaded;
	EXPECT_FALSE(Reader.IsError());
	EXPECT_EQ(Loaded, Name);
}

TEST(Archive, WriterAppendsOverwritesAndGrows)
{
	TArray<uint8> Data = Bytes({9, 9});
	{
		// With the last argument true the writer starts after the two existing bytes, so the first
		// value lands at index 2 and Tell gives 3.
		FMemoryWriter Writer(Data, false, true);
		uint8 Value = 1;
		Writer << Value;
		EXPECT_EQ(Writer.Tell(), 3);
		Writer.Seek(0);
		Value = 7;
		Writer << Value;
		// A seek past the end leaves a zero gap.
		Writer.Seek(5);
		Writer << Value;
	}
	EXPECT_EQ(Data, Bytes({7, 9, 1, 0, 0, 7}));

	FBufferArchive Buffer;
	int32 Number = 5;
	Buffer << Number;
	EXPECT_TRUE(Buffer.IsSaving());
	EXPECT_EQ(Buffer.GetBytes(), Bytes({5, 0, 0, 0}));
}

TEST(Archive, ReaderSeekStaysInsideItsData)
{
	const TArray<uint8> Data = Bytes({1, 2, 3, 4});
	FMemoryReader Reader(Data);
	Reader.Seek(2);
	EXPECT_EQ(Reader.RemainingBytes(), 2);
	EXPECT_TRUE(Reader.RequireBytes(2));
	EXPECT_FALSE(Reader.IsError());
	// Asking for more than is left marks the reader as failed, though nothing is read.
	EXPECT_FALSE(Reader.RequireBytes(3));
	EXPECT_TRUE(Reader.IsError());

	// The error sticks, so the seek case needs a new reader. Unlike the writer, a reader may not
	// seek past its end.
	FMemoryReader Other(Data);
	Other.Seek(5);
	EXPECT_TRUE(Other.IsError());
}
