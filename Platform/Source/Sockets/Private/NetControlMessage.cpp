/*
 * Turns control messages and the channel prefix of a bunch into bytes and back, lowest byte first.
 * The Make functions fill a message; Write puts out a type byte and then the fields that type
 * uses. Read takes those fields in the same order, so a change to one switch needs a matching
 * change in the other. The helpers below record a failure in bOk, which Write and Read test after
 * their switch.
 */
#include "NetControlMessage.h"

#include "Containers/StringConv.h"

#include <cstring>
#include <string>
#include <string_view>

namespace
{
	struct FWriter
	{
		TArray<uint8>& Bytes;
		bool bOk = true;

		void U8(uint8 Value) { Bytes.Add(Value); }
		void U32(uint32 Value)
		{
			// Low byte first: 0x01020304 goes out as 04 03 02 01.
			for (int32 Shift = 0; Shift < 32; Shift += 8)
			{
				Bytes.Add((uint8)(Value >> Shift));
			}
		}
		void U64(uint64 Value)
		{
			U32((uint32)Value);
			U32((uint32)(Value >> 32));
		}
		void String(const FString& Value)
		{
			// The explicit length carries an embedded NUL through the conversion, so the search
			// below can find it.
			const FTCHARToUTF8 Utf8(*Value, Value.Len());
			// The reader refuses a NUL, so a string holding one would only get its sender dropped.
			if (Utf8.Length() > FNetControlMessage::MaxStringBytes || std::memchr(Utf8.Get(), 0, (size_t)Utf8.Length()) != nullptr)
			{
				// Nothing of this string is added, but earlier fields stay in Bytes until Write
				// empties the array.
				bOk = false;
				return;
			}
			Bytes.Add((uint8)(Utf8.Length() & 0xff));
			Bytes.Add((uint8)(Utf8.Length() >> 8));
			Bytes.Append(reinterpret_cast<const uint8*>(Utf8.Get()), Utf8.Length());
		}
	};

	// A failed read is sticky: once bOk is false, later reads give zero or an empty string and
	// leave Pos alone, so Read can take several fields without testing each one.
	struct FReader
	{
		const uint8* Data;
		int32 Num;
		int32 Pos = 0;
		bool bOk = true;

		bool Has(int32 Count)
		{
			// Comparing with the bytes left, rather than adding Count to Pos, cannot overflow.
			if (!bOk || Count < 0 || Num - Pos < Count)
			{
				bOk = false;
			}
			return bOk;
		}
		uint8 U8() { return Has(1) ? Data[Pos++] : 0; }
		uint32 U32()
		{
			if (!Has(4))
			{
				return 0;
			}
			uint32 Value = 0;
			for (int32 Index = 0; Index < 4; ++Index)
			{
				Value |= (uint32)Data[Pos++] << (8 * Index);
			}
			return Value;
		}
		uint64 U64()
		{
			// The low half is read in its own statement because C++ does not fix the order in
			// which the two sides of an operator are evaluated.
			const uint64 Low = U32();
			return Low | ((uint64)U32() << 32);
		}
		FString String()
		{
			if (!Has(2))
			{
				return FString();
			}
			// Bytes 2C 01 give 44 + 256 = 300. This counts UTF-8 bytes, not characters.
			const int32 Length = Data[Pos] | (Data[Pos + 1] << 8);
			Pos += 2;
			if (Length > FNetControlMessage::MaxStringBytes || !Has(Length))
			{
				bOk = false;
				return FString();
			}
			// Only what Write could have produced is taken: replacing ill-formed bytes would grow
			// the text past the bound (one stray byte becomes three), and a NUL would cut it short
			// wherever it is used as a C string, so neither could be sent on unchanged.
			const std::string_view Bytes(reinterpret_cast<const char*>(Data + Pos), (SIZE_T)Length);
			if (Bytes.find('\0') != std::string_view::npos)
			{
				bOk = false;
				return FString();
			}
			int32 Replaced = 0;
			const std::u16string Converted = StringConv::Utf8ToUtf16(Bytes, Replaced);
			if (Replaced != 0)
			{
				bOk = false;
				return FString();
			}
			Pos += Length;
			return FString((int32)Converted.size(), Converted.data());
		}
	};
}

FNetControlMessage FNetControlMessage::Make(ENetControlMessageType InType)
{
	FNetControlMessage Message;
	Message.Type = InType;
	return Message;
}

FNetControlMessage FNetControlMessage::MakeLogin(const FString& RequestURL, const FString& UniqueId)
{
	FNetControlMessage Message = Make(ENetControlMessageType::Login);
	Message.Text = RequestURL;
	Message.Extra = UniqueId;
	return Message;
}

// Text, Extra and Detail mean different things for different types: a login keeps its URL in Text,
// a welcome its map. Check Type before using them.
FNetControlMessage FNetControlMessage::MakeWelcome(const FString& Map, const FString& GameStateClass, const FString& ControllerClass)
{
	FNetControlMessage Message = Make(ENetControlMessageType::Welcome);
	Message.Text = Map;
	Message.Extra = GameStateClass;
	Message.Detail = ControllerClass;
	return Message;
}

FNetControlMessage FNetControlMessage::MakeJoinAccepted(int32 InPlayerId)
{
	FNetControlMessage Message = Make(ENetControlMessageType::JoinAccepted);
	Message.PlayerId = InPlayerId;
	return Message;
}

FNetControlMessage FNetControlMessage::MakeText(ENetControlMessageType InType, const FString& InText)
{
	FNetControlMessage Message = Make(InType);
	Message.Text = InText;
	return Message;
}

FNetControlMessage FNetControlMessage::MakeServerTime(double InSeconds)
{
	FNetControlMessage Message = Make(ENetControlMessageType::ServerTime);
	Message.Seconds = InSeconds;
	return Message;
}

TArray<uint8> FNetControlMessage::Write() const
{
	TArray<uint8> Bytes;
	FWriter Writer{Bytes};
	Writer.U8((uint8)Type);
	switch (Type)
	{
		case ENetControlMessageType::Login:
			Writer.U32(Magic);
			Writer.U32(Version);
			Writer.String(Text);
			Writer.String(Extra);
			break;
		case ENetControlMessageType::Welcome:
			Writer.String(Text);
			Writer.String(Extra);
			Writer.String(Detail);
			break;
		case ENetControlMessageType::JoinAccepted:
			// The cast keeps the bit pattern, so -1 travels as FF FF FF FF and Read casts it back
			// to -1.
			Writer.U32((uint32)PlayerId);
			break;
		case ENetControlMessageType::Failure:
		case ENetControlMessageType::Kicked:
			Writer.String(Text);
			break;
		case ENetControlMessageType::ServerTime:
		{
			uint64 Bits = 0;
			std::memcpy(&Bits, &Seconds, sizeof(Bits));
			Writer.U64(Bits);
			break;
		}
		case ENetControlMessageType::Join:
		case ENetControlMessageType::Travel:
		case ENetControlMessageType::KeepAlive:
			break;
	}
	if (!Writer.bOk)
	{
		// A half-written message is never returned: failure gives an empty array, which Read would
		// refuse as well.
		Bytes.Empty();
	}
	return Bytes;
}

bool FNetControlMessage::Read(const uint8* Data, int32 Num, FNetControlMessage& OutMessage)
{
	if (Data == nullptr || Num < 1)
	{
		return false;
	}
	FReader Reader{Data, Num};
	// Clears what a reused message held, since each type fills only its own fields. The fields are
	// meaningful only if Read returns true.
	OutMessage = FNetControlMessage();
	const uint8 Type = Reader.U8();
	switch ((ENetControlMessageType)Type)
	{
		case ENetControlMessageType::Login:
			if (Reader.U32() != Magic)
			{
				return false;
			}
			// The version is handed on without being compared here, unlike Magic.
			OutMessage.Version = Reader.U32();
			OutMessage.Text = Reader.String();
			OutMessage.Extra = Reader.String();
			break;
		case ENetControlMessageType::Welcome:
			OutMessage.Text = Reader.String();
			OutMessage.Extra = Reader.String();
			OutMessage.Detail = Reader.String();
			break;
		case ENetControlMessageType::JoinAccepted:
			OutMessage.PlayerId = (int32)Reader.U32();
			break;
		case ENetControlMessageType::Failure:
		case ENetControlMessageType::Kicked:
			OutMessage.Text = Reader.String();
			break;
		case ENetControlMessageType::ServerTime:
		{
			const uint64 Bits = Reader.U64();
			std::memcpy(&OutMessage.Seconds, &Bits, sizeof(Bits));
			// A clock that is not a finite, non-negative number would poison the client's offset.
			if (!(OutMessage.Seconds >= 0.0 && OutMessage.Seconds < 1.0e12))
			{
				// NaN ends up here too: it fails both comparisons, and the negation turns that
				// into a refusal.
				return false;
			}
			break;
		}
		case ENetControlMessageType::Join:
		case ENetControlMessageType::Travel:
		case ENetControlMessageType::KeepAlive:
			break;
		default:
			return false;
	}
	OutMessage.Type = (ENetControlMessageType)Type;
	// Leftover bytes are refused: a KeepAlive followed by one extra byte ends with Pos 1 and Num
	// 2.
	return Reader.bOk && Reader.Pos == Num;
}

void FNetBunchHeader::Write(uint32 ChannelIndex, const uint8* Payload, int32 Num, TArray<uint8>& Out)
{
	// Out is cleared first, so Payload must not point into it.
	Out.Reset();
	for (int32 Shift = 0; Shift < 32; Shift += 8)
	{
		Out.Add((uint8)(ChannelIndex >> Shift));
	}
	if (Payload && Num > 0)
	{
		Out.Append(Payload, Num);
	}
}

bool FNetBunchHeader::Read(const uint8* Data, int32 Num, uint32& OutChannelIndex, int32& OutPayloadOffset)
{
	if (Data == nullptr || Num < Size)
	{
		return false;
	}
	OutChannelIndex = (uint32)Data[0] | ((uint32)Data[1] << 8) | ((uint32)Data[2] << 16) | ((uint32)Data[3] << 24);
	// A datagram of exactly Size bytes is accepted; its payload is empty and the offset equals
	// Num.
	OutPayloadOffset = Size;
	return OutChannelIndex < MaxChannelIndex;
}
