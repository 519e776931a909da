#include "Containers/Set.h"
#include "Misc/Crc.h"
#include "Misc/Guid.h"
#include "Misc/SecureHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

TEST(Guid, FormatsAndParsesEveryLayout)
{
	const FGuid Guid(0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210);
	struct FCase
	{
		EGuidFormats Format;
		const char* Text;
	};
	const FCase Cases[] = {
		{EGuidFormats::Digits, "0123456789ABCDEFFEDCBA9876543210"},
		{EGuidFormats::DigitsWithHyphens, "01234567-89AB-CDEF-FEDC-BA9876543210"},
		{EGuidFormats::DigitsWithHyphensInBraces, "{01234567-89AB-CDEF-FEDC-BA9876543210}"},
		{EGuidFormats::DigitsWithHyphensInParentheses, "(01234567-89AB-CDEF-FEDC-BA9876543210)"},
		{EGuidFormats::HexValuesInBraces, "{0x01234567,0x89AB,0xCDEF,{0xFE,0xDC,0xBA,0x98,0x76,0x54,0x32,0x10}}"},
		{EGuidFormats::UniqueObjectGuid, "01234567-89ABCDEF-FEDCBA98-76543210"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Guid.ToString(Case.Format).ToUtf8(), Case.Text);
		FGuid Parsed;
		ASSERT_TRUE(FGuid::ParseExact(FString(Case.Text), Case.Format, Parsed)) << Case.Text;
		EXPECT_EQ(Parsed, Guid);
		Parsed.Invalidate();
		ASSERT_TRUE(FGuid::Parse(FString(Case.Text), Parsed)) << Case.Text;
		EXPECT_EQ(Parsed, Guid);
		// Lower-case digits are read too (the "0x" prefix stays as it is).
		std::string Lower = Case.Text;
		for (char& Char : Lower)
		{
			if (Char >= 'A' && Char <= 'F')
			{
				Char = (char)(Char - 'A' + 'a');
			}
		}
		ASSERT_TRUE(FGuid::Parse(FString(Lower), Parsed)) << Lower;
		EXPECT_EQ(Parsed, Guid);
	}
	EXPECT_EQ(Guid.ToString().ToUtf8(), "0123456789ABCDEFFEDCBA9876543210");
	EXPECT_EQ(FGuid(FString(TEXT("01234567-89AB-CDEF-FEDC-BA9876543210"))), Guid);
	EXPECT_EQ(LexToString(Guid).ToUtf8(), Guid.ToString().ToUtf8());
}

TEST(Guid, RejectsMalformedText)
{
	const TCHAR* Invalid[] = {
		TEXT(""),
		TEXT("0123456789ABCDEFFEDCBA987654321"),
		TEXT("0123456789ABCDEFFEDCBA98765432100"),
		TEXT("0123456789ABCDEFFEDCBA987654321G"),
		TEXT("01234567-89AB-CDEF-FEDC-BA9876543210}"),
		TEXT("{01234567-89AB-CDEF-FEDC-BA9876543210)"),
		TEXT("01234567-89ABC-DEF-FEDC-BA9876543210"),
		TEXT("0x01234567-89AB-CDEF-FEDC-BA98765432"),
		TEXT(" 0123456789ABCDEFFEDCBA9876543210"),
	};
	for (const TCHAR* Text : Invalid)
	{
		FGuid Parsed(1, 2, 3, 4);
		EXPECT_FALSE(FGuid::Parse(FString(Text), Parsed)) << FString(Text).ToUtf8();
		EXPECT_EQ(Parsed, FGuid(1, 2, 3, 4));
		EXPECT_FALSE(FGuid(FString(Text)).IsValid());
	}
	FGuid Parsed;
	EXPECT_FALSE(FGuid::ParseExact(FString(TEXT("0123456789ABCDEFFEDCBA9876543210")), EGuidFormats::DigitsWithHyphens, Parsed));
}

TEST(Guid, NewGuidIsValidUniqueAndSeedable)
{
	TSet<FGuid> Seen;
	for (int32 Index = 0; Index < 1000; ++Index)
	{
		const FGuid Guid = FGuid::NewGuid();
		ASSERT_TRUE(Guid.IsValid());
		Seen.Add(Guid);
	}
	EXPECT_EQ(Seen.Num(), 1000);

	FGuid::SetRandomSeed(42);
	const FGuid First = FGuid::NewGuid();
	const FGuid Second = FGuid::NewGuid();
	FGuid::SetRandomSeed(42);
	EXPECT_EQ(FGuid::NewGuid(), First);
	EXPECT_EQ(FGuid::NewGuid(), Second);
	EXPECT_NE(First, Second);

	// Once the seed is cleared the sequence is the kernel's again, not the seeded one resumed.
	FGuid::SetRandomSeed(42);
	FGuid::ClearRandomSeed();
	EXPECT_NE(FGuid::NewGuid(), First);

	FGuid Guid = First;
	Guid.Invalidate();
	EXPECT_FALSE(Guid.IsValid());
	EXPECT_EQ(Guid, FGuid());
	EXPECT_TRUE(FGuid(0, 0, 0, 1) < FGuid(0, 0, 1, 0));
}

// Copies of one process (a forked server and its clients, two game processes started from one
// launcher) must not draw the same identifiers: any generator state held in the process would be
// copied with it.
TEST(Guid, CopiesOfAProcessDrawDifferentGuids)
{
	FGuid::NewGuid();
	auto DrawInChild = [](std::string& OutText)
	{
		int Fds[2];
		if (pipe(Fds) != 0)
		{
			return false;
		}
		const pid_t Pid = fork();
		if (Pid == 0)
		{
			const std::string Text = FGuid::NewGuid().ToString().ToUtf8();
			const ssize_t Written = write(Fds[1], Text.data(), Text.size());
			_exit(Written == (ssize_t)Text.size() ? 0 : 1);
		}
		close(Fds[1]);
		char Buffer[64] = {};
		const ssize_t Read = read(Fds[0], Buffer, sizeof(Buffer) - 1);
		close(Fds[0]);
		int Status = 0;
		waitpid(Pid, &Status, 0);
		OutText.assign(Buffer, Read > 0 ? (size_t)Read : 0);
		return Pid > 0 && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
	};
	std::string First;
	std::string Second;
	ASSERT_TRUE(DrawInChild(First));
	ASSERT_TRUE(DrawInChild(Second));
	EXPECT_EQ(First.size(), 32u);
	EXPECT_NE(First, Second);
	EXPECT_NE(FGuid::NewGuid().ToString().ToUtf8(), First);
}

TEST(SecureHash, MD5MatchesTheReferenceTestSuite)
{
	struct FCase
	{
		const char* Input;
		const char* Digest;
	};
	const FCase Cases[] = {
		{"", "d41d8cd98f00b204e9800998ecf8427e"},
		{"a", "0cc175b9c0f1b6a831c399e269772661"},
		{"abc", "900150983cd24fb0d6963f7d28e17f72"},
		{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
		{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
		{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
		{"12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a"},
	};
	for (const FCase& Case : Cases)
	{
		const SIZE_T Length = std::strlen(Case.Input);
		EXPECT_EQ(FMD5::HashBytes((const uint8*)Case.Input, Length).ToUtf8(), Case.Digest) << Case.Input;
		EXPECT_EQ(FMD5::HashAnsiString(*FString(Case.Input)).ToUtf8(), Case.Digest) << Case.Input;

		// Fed in uneven pieces across block boundaries, the digest must not change.
		FMD5 Md5;
		for (SIZE_T Offset = 0; Offset < Length; Offset += 7)
		{
			Md5.Update((const uint8*)Case.Input + Offset, Length - Offset < 7 ? Length - Offset : 7);
		}
		uint8 Digest[16];
		Md5.Final(Digest);
		char Hex[33];
		for (int32 Index = 0; Index < 16; ++Index)
		{
			std::snprintf(Hex + Index * 2, 3, "%02x", Digest[Index]);
		}
		EXPECT_STREQ(Hex, Case.Digest) << Case.Input;
	}

	// Lengths either side of where the padding spills into an extra block.
	const struct
	{
		int32 Length;
		const char* Digest;
	} PaddingCases[] = {
		{55, "0d7ae056b2f015cd7dc67494efd658f1"},
		{56, "31fcfb5165169eb55898e7e4cf34d19a"},
		{63, "1b30c0670c15e7da3c2ba7bce77ebe99"},
		{64, "a2eaf6295c32adc403865fd96a2f182b"},
		{65, "eba2cce0ca8df47e62414a736b3105a2"},
		{119, "b05187e08da41fa3ef16bd56afaafd99"},
		{120, "62af9b597a9f55e16ab2b897387fc052"},
	};
	for (const auto& Case : PaddingCases)
	{
		std::string Alphabet;
		for (int32 Index = 0; Index < Case.Length; ++Index)
		{
			Alphabet += (char)('a' + Index % 26);
		}
		EXPECT_EQ(FMD5::HashBytes((const uint8*)Alphabet.data(), Alphabet.size()).ToUtf8(), Case.Digest) << Case.Length;
	}

	// Final resets the hasher, so it can be reused for the next message.
	FMD5 Md5;
	uint8 Digest[16];
	Md5.Update((const uint8*)"junk", 4);
	Md5.Final(Digest);
	Md5.Update((const uint8*)"abc", 3);
	Md5.Final(Digest);
	EXPECT_EQ(Digest[0], 0x90);
	EXPECT_EQ(Digest[15], 0x72);
	EXPECT_EQ(FMD5::HashAnsiString(nullptr).ToUtf8(), "d41d8cd98f00b204e9800998ecf8427e");
}

// Text is narrowed one byte per character with '?' for anything outside ASCII, so a digest made
// from the same text by another machine of the game matches byte for byte.
TEST(SecureHash, AnsiStringHashNarrowsEachCharacter)
{
	const struct
	{
		const TCHAR* Text;
		const char* Narrowed;
	} Cases[] = {
		{u"p\u00e4ssw\u00f6rd", "p?ssw?rd"},
		{u"\u20ac5", "?5"},
		{u"\U0001F600", "??"},
		{u"1A2B3C4D5E6F|secret", "1A2B3C4D5E6F|secret"},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(FMD5::HashAnsiString(Case.Text), FMD5::HashBytes((const uint8*)Case.Narrowed, std::strlen(Case.Narrowed))) << Case.Narrowed;
	}
	EXPECT_EQ(FMD5::HashAnsiString(u"?").ToUtf8(), "d1457b72c3fb323a2671125aef3eab5d");

	// Longer than the narrowing buffer: the digest still covers every character.
	std::string Long(700, 'x');
	EXPECT_EQ(FMD5::HashAnsiString(*FString(Long.c_str())), FMD5::HashBytes((const uint8*)Long.data(), Long.size()));
}

TEST(Crc, MemCrc32IsTheStandardCrc)
{
	EXPECT_EQ(FCrc::MemCrc32("123456789", 9), 0xCBF43926u);
	const char* Fox = "The quick brown fox jumps over the lazy dog";
	const int32 FoxLength = (int32)std::strlen(Fox);
	EXPECT_EQ(FCrc::MemCrc32(Fox, FoxLength), 0x414FA339u);
	// Continuing from a previous result equals one pass over all the data.
	EXPECT_EQ(FCrc::MemCrc32(Fox + 10, FoxLength - 10, FCrc::MemCrc32(Fox, 10)), 0x414FA339u);
	EXPECT_EQ(FCrc::MemCrc32(nullptr, 5), 0u);
	EXPECT_EQ(FCrc::MemCrc32(Fox, -1), 0u);
	// Each character counts as four little-endian bytes.
	EXPECT_EQ(FCrc::StrCrc32(TEXT("abc")), 0x737F1923u);
	EXPECT_EQ(FCrc::StrCrc32(TEXT("\u00E9\u0141")), 0xDBD7B44Cu);
	EXPECT_EQ(FCrc::StrCrc32(TEXT("123456789")), FCrc::StrCrc32("123456789"));
	EXPECT_NE(FCrc::StrCrc32(TEXT("abc")), FCrc::StrCrc32(TEXT("ABC")));
}

TEST(Crc, StrihashIgnoresCase)
{
	const uint32 Hash = FCrc::Strihash_DEPRECATED(TEXT("Talmer_MainMenu"));
	EXPECT_EQ(FCrc::Strihash_DEPRECATED(TEXT("TALMER_MAINMENU")), Hash);
	EXPECT_EQ(FCrc::Strihash_DEPRECATED(TEXT("talmer_mainmenu")), Hash);
	EXPECT_EQ(FCrc::Strihash_DEPRECATED("tALMER_mAINmENU"), Hash);
	EXPECT_EQ(FCrc::Strihash_DEPRECATED(6, TEXT("talmer_ignored")), FCrc::Strihash_DEPRECATED(TEXT("TALMER")));
	EXPECT_NE(FCrc::Strihash_DEPRECATED(TEXT("Talmer_MainMenv")), Hash);
	EXPECT_NE(FCrc::Strihash_DEPRECATED(TEXT("ab")), FCrc::Strihash_DEPRECATED(TEXT("ba")));
	EXPECT_EQ(FCrc::Strihash_DEPRECATED(TEXT("")), 0u);
	EXPECT_EQ(FCrc::Strihash_DEPRECATED((const TCHAR*)nullptr), 0u);
	// A character above the byte range feeds both of its bytes.
	EXPECT_NE(FCrc::Strihash_DEPRECATED(TEXT("\u0141")), FCrc::Strihash_DEPRECATED(TEXT("A")));
}
