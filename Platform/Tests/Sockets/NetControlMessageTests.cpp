// The control lane's wire format: what goes out comes back, and anything malformed is refused.
#include "NetControlMessage.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	// Sample messages shared by the round-trip and truncation tests; a kind added to the protocol
	// is covered there only once it is added here. The values are chosen to expose encoding slips:
	// a name with a non-ASCII letter, 257, which does not fit in one byte, an empty text, and
	// 12.25, which a double holds exactly and so can be compared with ==.
	TArray<FNetControlMessage> EveryKind()
	{
		return {
			FNetControlMessage::MakeLogin(TEXT("127.0.0.1:7777?Name=Zoë?Password=p"), TEXT("id-1")),
			FNetControlMessage::MakeWelcome(TEXT("/Game/Maps/Lobby"), TEXT("/Script/Engine.GameStateBase"), TEXT("/Script/Engine.PlayerController")),
			FNetControlMessage::Make(ENetControlMessageType::Join),
			FNetControlMessage::MakeJoinAccepted(257),
			FNetControlMessage::MakeText(ENetControlMessageType::Failure, TEXT("Wrong password.")),
			FNetControlMessage::MakeText(ENetControlMessageType::Kicked, TEXT("")),
			FNetControlMessage::Make(ENetControlMessageType::Travel),
			FNetControlMessage::MakeServerTime(12.25),
			FNetControlMessage::Make(ENetControlMessageType::KeepAlive),
		};
	}
}

TEST(FNetControlMessageTest, EveryKindReadsBackAsWritten)
{
	for (const FNetControlMessage& Message : EveryKind())
	{
		const TArray<uint8> Bytes = Message.Write();
		ASSERT_GT(Bytes.Num(), 0);
		FNetControlMessage Read;
		// Asserted, since the field comparisons below mean nothing after a failed read.
		ASSERT_TRUE(FNetControlMessage::Read(Bytes.GetData(), Bytes.Num(), Read)) << (int32)Message.Type;
		EXPECT_EQ(Read.Type, Message.Type);
		// All fields are compared for each kind, including those it does not carry, which must
		// come back just as the maker function left them.
		EXPECT_EQ(Read.Text, Message.Text);
		EXPECT_EQ(Read.Extra, Message.Extra);
		EXPECT_EQ(Read.Detail, Message.Detail);
		EXPECT_EQ(Read.PlayerId, Message.PlayerId);
		EXPECT_EQ(Read.Seconds, Message.Seconds);
		EXPECT_EQ(Read.Version, FNetControlMessage::ProtocolVersion);
	}
}

TEST(FNetControlMessageTest, EveryCutAndEveryExtraByteIsRefused)
{
	for (const FNetControlMessage& Message : EveryKind())
	{
		TArray<uint8> Bytes = Message.Write();
		FNetControlMessage Read;
		// Starts at 0, so an empty packet is tried too; a three-byte message is read at lengths 0,
		// 1 and 2.
		for (int32 Length = 0; Length < Bytes.Num(); ++Length)
		{
			EXPECT_FALSE(FNetControlMessage::Read(Bytes.GetData(), Length, Read)) << (int32)Message.Type << " cut to " << Length;
		}
		// The reader must account for the whole buffer: even a single zero byte left over makes
		// the packet invalid.
		Bytes.Add(0);
		EXPECT_FALSE(FNetControlMessage::Read(Bytes.GetData(), Bytes.Num(), Read)) << (int32)Message.Type << " with a trailing byte";
	}
}

TEST(FNetControlMessageTest, BadFieldsAreRefused)
{
	// Takes the array by value, so the packet passed in stays intact for other cases.
	auto WithByte = [](TArray<uint8> Bytes, int32 Index, uint8 Value)
	{
		Bytes[Index] = Value;
		return Bytes;
	};
	const TArray<uint8> Login = FNetControlMessage::MakeLogin(TEXT("u"), TEXT("i")).Write();
	// Laid out as one type byte, a two-byte length with the low byte first, then the text. "abc"
	// has length bytes 03 00, so changing index 2 alters the high byte.
	const TArray<uint8> Failure = FNetControlMessage::MakeText(ENetControlMessageType::Failure, TEXT("abc")).Write();
	TArray<uint8> Infinite = FNetControlMessage::MakeServerTime(0.0).Write();
	// The double follows the type byte in bytes 1 to 8, lowest byte first. Setting the top two to
	// f0 and 7f over zeros gives 0x7FF0000000000000, which is positive infinity.
	Infinite[7] = 0xf0;
	Infinite[8] = 0x7f;
	TArray<uint8> Negative = FNetControlMessage::MakeServerTime(-1.0).Write();
	struct FCase
	{
		const char* Name;
		TArray<uint8> Bytes;
	};
	const FCase Cases[] = {
		{"unknown type", {0x63}},
		{"type zero", {0}},
		{"wrong magic", WithByte(Login, 1, 0)},
		// The string's length says 0xff03 bytes: past its bound and past the packet.
		{"string longer than the packet", WithByte(Failure, 2, 0xff)},
		{"clock of infinity", Infinite},
		{"negative clock", Negative},
	};
	for (const FCase& Case : Cases)
	{
		FNetControlMessage Read;
		EXPECT_FALSE(FNetControlMessage::Read(Case.Bytes.GetData(), Case.Bytes.Num(), Read)) << Case.Name;
	}
	FNetControlMessage Read;
	// A null pointer must be refused even when the size claims there are bytes to read.
	EXPECT_FALSE(FNetControlMessage::Read(nullptr, 4, Read));

	// A string past the bound is never written either.
	EXPECT_EQ(FNetControlMessage::MakeText(ENetControlMessageType::Failure, FString::ChrN(FNetControlMessage::MaxStringBytes + 1, TCHAR('x'))).Write().Num(), 0);
	// Pins the bound from the other side: exactly MaxStringBytes is still written, one more gives
	// an empty array. Each 'x' takes one byte, so characters and bytes count the same here.
	EXPECT_GT(FNetControlMessage::MakeText(ENetControlMessageType::Failure, FString::ChrN(FNetControlMessage::MaxStringBytes, TCHAR('x'))).Write().Num(), 0);
}

TEST(FNetControlMessageTest, AStringIsTakenOnlyWhenItCanBeSentOnUnchanged)
{
	// A failure text as raw bytes on the wire, so that the reader sees exactly what a peer sent.
	auto FailureWith = [](const std::string& Text)
	{
		// Builds the packet by hand, because the writer could not produce these malformed texts. A
		// text of 1521 bytes, 0x05F1, gets the length bytes F1 05; two bytes limit the text to
		// 65535.
		TArray<uint8> Bytes = {(uint8)ENetControlMessageType::Failure, (uint8)(Text.size() & 0xff), (uint8)(Text.size() >> 8)};
		Bytes.Append(reinterpret_cast<const uint8*>(Text.data()), (int32)Text.size());
		return Bytes;
	};
	std::string Euros;
	// Adds whole three-byte characters while they fit, so the text never ends inside one. With a
	// bound of 10 it would stop at 9 bytes.
	while (Euros.size() + 3 <= (size_t)FNetControlMessage::MaxStringBytes)
	{
		Euros += "\xE2\x82\xAC";
	}
	struct FCase
	{
		const char* Name;
		// A std::string carries its own length, which lets the "Ann\0Bob" case keep all 7 bytes;
		// converted from a bare literal it would end at "Ann".
		std::string Text;
		bool bTaken;
	};
	const FCase Cases[] = {
		// Each stray byte would become a three-byte replacement: 4563 bytes to send back.
		{"1521 bytes that are not UTF-8", std::string(1521, '\xFF'), false},
		{"a lone continuation byte", "ab\x80", false},
		{"an overlong slash", "\xC0\xAF", false},
		{"an encoded surrogate", "\xED\xA0\x80", false},
		{"past the last code point", "\xF4\x90\x80\x80", false},
		{"a sequence cut at the end", "x\xE2\x82", false},
		{"a NUL inside", std::string("Ann\0Bob", 7), false},
		{"multi-byte text up to the bound", Euros, true},
		{"a character outside the basic plane", "\xF0\x9F\x8E\xAE", true},
	};
	for (const FCase& Case : Cases)
	{
		const TArray<uint8> Bytes = FailureWith(Case.Text);
		FNetControlMessage Read;
		ASSERT_EQ(FNetControlMessage::Read(Bytes.GetData(), Bytes.Num(), Read), Case.bTaken) << Case.Name;
		if (Case.bTaken)
		{
			// Compares the whole packet, type and length bytes included, and not just the text.
			EXPECT_EQ(Read.Write(), Bytes) << Case.Name << ": what was taken goes out byte for byte";
		}
	}

	// Nor does the writer send what its peer would refuse.
	EXPECT_EQ(FNetControlMessage::MakeText(ENetControlMessageType::Kicked, FString(7, u"Ann\0Bob")).Write().Num(), 0);
}

TEST(FNetBunchHeaderTest, ChannelIndexAndPayloadSurviveAndBadHeadersAreRefused)
{
	const uint8 Payload[] = {9, 8, 7};
	TArray<uint8> Bytes;
	// 513 is 0x0201, two different non-zero bytes, so a dropped or swapped byte would change the
	// index; swapped, it would read as 258.
	FNetBunchHeader::Write(513, Payload, 3, Bytes);
	uint32 Channel = 0;
	int32 Offset = 0;
	ASSERT_TRUE(FNetBunchHeader::Read(Bytes.GetData(), Bytes.Num(), Channel, Offset));
	EXPECT_EQ(Channel, 513u);
	// Read reports only where the payload starts; its length is whatever remains of the buffer
	// after that offset.
	EXPECT_EQ(Bytes.Num() - Offset, 3);
	EXPECT_EQ(Bytes[Offset], 9);

	// Three bytes are too few to hold the header.
	EXPECT_FALSE(FNetBunchHeader::Read(Bytes.GetData(), 3, Channel, Offset));
	// Read with the low byte first this is 0x80000000, an index with the top bit set, which the
	// reader must refuse.
	const uint8 TooHigh[] = {0, 0, 0, 0x80};
	EXPECT_FALSE(FNetBunchHeader::Read(TooHigh, 4, Channel, Offset));
}
