/*
 * Writes LAN beacon queries and answers to bytes, reads them back, and checks that the reader
 * refuses cut, extended or altered packets. The tests start from the answer of MakeAnswer and
 * change one thing at a time, either in the struct before writing or in the bytes after it. The
 * byte edits rely on the packet layout worked out in SettingsCountOffset, so a change of layout
 * has to be followed there and in the table of corrupt cases. A refusal shows as false from the
 * reader and as an empty array from the writer.
 */
#include "LanBeaconPacket.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace
{
	LanBeacon::FAnswer MakeAnswer()
	{
		LanBeacon::FAnswer Answer;
		Answer.Nonce = 0x0123456789ABCDEFull;
		Answer.HostAddress = 0x7F000001u;
		Answer.HostPort = 7777;
		Answer.SessionId = TEXT("0123456789ABCDEF0123456789ABCDEF");
		Answer.OwnerId = TEXT("Owner");
		// Six characters but eight bytes in UTF-8, so a length counted in characters would not
		// round-trip.
		Answer.OwnerName = TEXT("H\u00e9l\u00e8ne");
		Answer.NumPublicConnections = 8;
		Answer.NumPrivateConnections = 2;
		// The open counts must not exceed the totals above (5 of 8 and 2 of 2), or the reader
		// would drop the answer.
		Answer.NumOpenPublicConnections = 5;
		Answer.NumOpenPrivateConnections = 2;
		Answer.BuildUniqueId = -3;
		Answer.Flags = LanBeacon::FlagAllowJoinInProgress | LanBeacon::FlagIsLANMatch;
		// The five settings hold a string, a negative integer, a bool, a float and an integer too
		// large for 32 bits, so a value type that loses its type or width shows up in the round
		// trip.
		Answer.Settings.Add(TPair<FName, FVariantData>(FName(TEXT("NAME")), FVariantData(FString(TEXT("Friday game")))));
		Answer.Settings.Add(TPair<FName, FVariantData>(FName(TEXT("MAP")), FVariantData((int32)-2)));
		Answer.Settings.Add(TPair<FName, FVariantData>(FName(TEXT("RANKED")), FVariantData(true)));
		Answer.Settings.Add(TPair<FName, FVariantData>(FName(TEXT("RATE")), FVariantData(0.25f)));
		Answer.Settings.Add(TPair<FName, FVariantData>(FName(TEXT("SEED")), FVariantData((uint64)0xFFFFFFFFFFFFull)));
		Answer.HeldMicroseconds = 16667;
		return Answer;
	}

	// Offset of the settings count: magic, version, kind, nonce, address, port, three strings,
	// six 32-bit fields.
	int32 SettingsCountOffset(const LanBeacon::FAnswer& Answer)
	{
		// A string is a two-byte length and its UTF-8 bytes. For MakeAnswer that is 34 for the
		// session id, 7 for the owner id and 10 for the name; with 19 bytes before them and 24
		// after, the count sits at offset 94.
		auto StringBytes = [](const FString& Text)
		{ return 2 + (int32)Text.ToUtf8().size(); };
		return 5 + 8 + 4 + 2 + StringBytes(Answer.SessionId) + StringBytes(Answer.OwnerId) + StringBytes(Answer.OwnerName) + 6 * 4;
	}
}

TEST(LanBeaconPacket, AnswerRoundTripsEveryField)
{
	const LanBeacon::FAnswer Written = MakeAnswer();
	const TArray<uint8> Bytes = LanBeacon::WriteAnswer(Written);
	ASSERT_GT(Bytes.Num(), 0);

	LanBeacon::FAnswer Read;
	ASSERT_TRUE(LanBeacon::ReadAnswer(Bytes.GetData(), Bytes.Num(), Read));
	EXPECT_EQ(Read.Nonce, Written.Nonce);
	EXPECT_EQ(Read.HostAddress, Written.HostAddress);
	EXPECT_EQ(Read.HostPort, Written.HostPort);
	EXPECT_EQ(Read.SessionId, Written.SessionId);
	// Compared with case, so a name that came back with other capitals would fail.
	EXPECT_TRUE(Read.OwnerName.Equals(Written.OwnerName, ESearchCase::CaseSensitive));
	EXPECT_EQ(Read.NumPublicConnections, 8);
	EXPECT_EQ(Read.NumPrivateConnections, 2);
	EXPECT_EQ(Read.NumOpenPublicConnections, 5);
	EXPECT_EQ(Read.NumOpenPrivateConnections, 2);
	EXPECT_EQ(Read.BuildUniqueId, -3);
	EXPECT_EQ(Read.Flags, Written.Flags);
	EXPECT_EQ(Read.HeldMicroseconds, 16667u);
	ASSERT_EQ(Read.Settings.Num(), Written.Settings.Num());
	for (int32 Index = 0; Index < Read.Settings.Num(); ++Index)
	{
		EXPECT_EQ(Read.Settings[Index].Key, Written.Settings[Index].Key);
		EXPECT_TRUE(Read.Settings[Index].Value == Written.Settings[Index].Value) << Read.Settings[Index].Key.ToString().ToUtf8();
	}

	// A query is not an answer and an answer is not a query.
	LanBeacon::FQuery Query;
	EXPECT_FALSE(LanBeacon::ReadQuery(Bytes.GetData(), Bytes.Num(), Query));
	const TArray<uint8> QueryBytes = LanBeacon::WriteQuery(LanBeacon::FQuery{TEXT("Game"), 42});
	EXPECT_FALSE(LanBeacon::ReadAnswer(QueryBytes.GetData(), QueryBytes.Num(), Read));
	ASSERT_TRUE(LanBeacon::ReadQuery(QueryBytes.GetData(), QueryBytes.Num(), Query));
	EXPECT_EQ(Query.ProductKey, TEXT("Game"));
	EXPECT_EQ(Query.Nonce, 42u);
}

TEST(LanBeaconPacket, ReaderDropsEveryTruncationAndExtension)
{
	const TArray<uint8> Bytes = LanBeacon::WriteAnswer(MakeAnswer());
	// Length stops one short of the full packet, so each proper prefix is tried, the empty one
	// included; the whole packet is accepted in the round-trip test.
	for (int32 Length = 0; Length < Bytes.Num(); ++Length)
	{
		LanBeacon::FAnswer Read;
		EXPECT_FALSE(LanBeacon::ReadAnswer(Bytes.GetData(), Length, Read)) << Length;
	}
	TArray<uint8> Longer = Bytes;
	Longer.Add(0);
	LanBeacon::FAnswer Read;
	EXPECT_FALSE(LanBeacon::ReadAnswer(Longer.GetData(), Longer.Num(), Read));
	EXPECT_FALSE(LanBeacon::ReadAnswer(nullptr, 100, Read));
}

TEST(LanBeaconPacket, ReaderDropsCorruptFields)
{
	const LanBeacon::FAnswer Base = MakeAnswer();
	const int32 CountOffset = SettingsCountOffset(Base);
	// Offsets into the bytes of Base. The version is byte 3 and the session id's length starts at
	// 19. After the two-byte settings count come the first key's two-byte length and its four
	// letters NAME, which puts its value type at count + 8. The open public count is the third of
	// the six fields before the settings count, hence count - 16; 9 there exceeds the total of 8.
	const struct
	{
		const char* Name;
		std::function<void(TArray<uint8>&)> Corrupt;
	} Cases[] = {
		{"bad magic", [](TArray<uint8>& B)
		 { B[0] = 'X'; }},
		{"other version", [](TArray<uint8>& B)
		 { B[3] = 2; }},
		{"setting count beyond the bytes", [CountOffset](TArray<uint8>& B)
		 { B[CountOffset] = 6; }},
		{"setting count over the cap", [CountOffset](TArray<uint8>& B)
		 { B[CountOffset] = 0xFF; B[CountOffset + 1] = 0xFF; }},
		{"string length past the end", [](TArray<uint8>& B)
		 { B[19] = 0xFF; B[20] = 0x7F; }},
		{"unknown value type", [CountOffset](TArray<uint8>& B)
		 { B[CountOffset + 2 + 2 + 4] = 200; }},
		{"more open than total connections", [CountOffset](TArray<uint8>& B)
		 { B[CountOffset - 16] = 9; }},
	};
	for (const auto& Case : Cases)
	{
		// Written afresh for each case, so one corruption cannot hide behind the one before.
		TArray<uint8> Bytes = LanBeacon::WriteAnswer(Base);
		Case.Corrupt(Bytes);
		LanBeacon::FAnswer Read;
		EXPECT_FALSE(LanBeacon::ReadAnswer(Bytes.GetData(), Bytes.Num(), Read)) << Case.Name;
	}
}

TEST(LanBeaconPacket, WriterRefusesWhatTheReaderWouldDrop)
{
	LanBeacon::FAnswer Answer = MakeAnswer();
	for (int32 Index = 0; Index < LanBeacon::MaxSettings; ++Index)
	{
		// These come on top of the five settings MakeAnswer already added, so the total ends five
		// above MaxSettings.
		Answer.Settings.Add(TPair<FName, FVariantData>(FName(*FString::Printf(TEXT("K%d"), Index)), FVariantData(1)));
	}
	EXPECT_EQ(LanBeacon::WriteAnswer(Answer).Num(), 0);

	Answer = MakeAnswer();
	Answer.OwnerName = FString(std::string(LanBeacon::MaxStringBytes + 1, 'x'));
	EXPECT_EQ(LanBeacon::WriteAnswer(Answer).Num(), 0);
}

namespace
{
	// The answer's bytes with the placeholder key's text replaced by another of the same length,
	// so the test itself never puts the new key into the name table.
	TArray<uint8> WithKeyText(const TArray<uint8>& Bytes, const std::string& Placeholder, const std::string& Replacement)
	{
		TArray<uint8> Out = Bytes;
		const std::string Text(Bytes.GetData(), Bytes.GetData() + Bytes.Num());
		const size_t At = Text.find(Placeholder);
		EXPECT_NE(At, std::string::npos);
		EXPECT_EQ(Placeholder.size(), Replacement.size());
		// Equal lengths keep the length written before the key correct. If the placeholder is
		// missing, the loop is skipped and the check above reports it.
		for (size_t Index = 0; At != std::string::npos && Index < Replacement.size(); ++Index)
		{
			Out[(int32)(At + Index)] = (uint8)Replacement[Index];
		}
		return Out;
	}
}

TEST(LanBeaconPacket, KeysFromTheWireAreOnlyLookedUpAndOtherNoncesStopAtTheNonce)
{
	const std::string Placeholder = "ZZ_PLACEHOLDER_KEY_0000";
	LanBeacon::FAnswer Written = MakeAnswer();
	Written.Settings.Add(TPair<FName, FVariantData>(FName(Placeholder.c_str()), FVariantData(FString(TEXT("v")))));
	const TArray<uint8> Bytes = LanBeacon::WriteAnswer(Written);
	ASSERT_GT(Bytes.Num(), 0);

	// Counted after the placeholder has become an FName, so growth from here on can only come from
	// the reads in the loop.
	const int32 NamesBefore = FName::GetNameTableSize();
	for (int32 Index = 0; Index < 500; ++Index)
	{
		char Unseen[32];
		std::snprintf(Unseen, sizeof(Unseen), "ZZ_NEVER_NAMED_KEY_%04d", Index);
		const TArray<uint8> Forged = WithKeyText(Bytes, Placeholder, Unseen);

		LanBeacon::FAnswer Read;
		ASSERT_TRUE(LanBeacon::ReadAnswer(Forged.GetData(), Forged.Num(), Read, Written.Nonce));
		EXPECT_EQ(Read.Settings.Num(), Written.Settings.Num() - 1) << "the unknown key is passed over, the known ones kept";
		// The same bytes are refused when the caller expects another nonce, though they were just
		// accepted with the right one.
		EXPECT_FALSE(LanBeacon::ReadAnswer(Forged.GetData(), Forged.Num(), Read, Written.Nonce + 1));
	}
	EXPECT_EQ(FName::GetNameTableSize(), NamesBefore);

	LanBeacon::FAnswer Read;
	EXPECT_TRUE(LanBeacon::ReadAnswer(Bytes.GetData(), Bytes.Num(), Read, Written.Nonce));
	// A key that is already in the name table is kept, which shows that the loop lost its key for
	// being unknown and not for its place in the list.
	EXPECT_EQ(Read.Settings.Last().Key, FName(Placeholder.c_str()));
}
