/*
 * Turns LAN discovery queries and answers into packets and back, with integers stored low byte
 * first whatever the machine's own order. Both directions remember an error instead of reporting
 * it at each step: the writer then yields an empty array, and the reader fails every later read.
 * Readers fill a local object and assign the output only after the whole packet has passed, so a
 * rejected packet leaves the caller's object alone. Each Write function and its Read partner must
 * handle the same fields in the same order, and a change to that order calls for a new Version.
 */
#include "LanBeaconPacket.h"

#include <cstring>

namespace LanBeacon
{
	namespace
	{
		const uint8 Magic[3] = {'L', 'B', 'N'};
		// The reader accepts only an exact match, so hosts and searchers with different numbers
		// ignore each other's packets.
		constexpr uint8 Version = 1;

		class FWriter
		{
		public:
			void U8(uint8 Value) { Bytes.Add(Value); }
			// Low byte first: 0x1234 goes out as 34 12.
			void U16(uint16 Value)
			{
				U8((uint8)Value);
				U8((uint8)(Value >> 8));
			}
			void U32(uint32 Value)
			{
				for (int32 Shift = 0; Shift < 32; Shift += 8)
				{
					U8((uint8)(Value >> Shift));
				}
			}
			void U64(uint64 Value)
			{
				for (int32 Shift = 0; Shift < 64; Shift += 8)
				{
					U8((uint8)(Value >> Shift));
				}
			}
			void F64(double Value)
			{
				uint64 Bits;
				// Copies the bit pattern, since reading a double through an integer pointer is
				// undefined in C++. The value survives the trip bit for bit.
				std::memcpy(&Bits, &Value, sizeof(Bits));
				U64(Bits);
			}
			void String(const FString& Value)
			{
				std::string Utf8 = Value.ToUtf8();
				// The limit counts UTF-8 bytes, not characters; an accented letter can take two. A
				// string that is too long writes nothing, which leaves the packet incomplete, so
				// the flag makes Finish discard it.
				if ((int32)Utf8.size() > MaxStringBytes)
				{
					bOverflow = true;
					return;
				}
				U16((uint16)Utf8.size());
				for (char Char : Utf8)
				{
					U8((uint8)Char);
				}
			}
			// Writes five bytes: three of Magic, the version and the message type. FReader::Header
			// takes the same five.
			void Header(EMessage Type)
			{
				U8(Magic[0]);
				U8(Magic[1]);
				U8(Magic[2]);
				U8(Version);
				U8((uint8)Type);
			}
			TArray<uint8> Finish()
			{
				// The total size is checked only here, once everything has been appended. Callers
				// must treat an empty array as "nothing to send".
				if (bOverflow || Bytes.Num() > MaxPacketBytes)
				{
					return TArray<uint8>();
				}
				// Moves the bytes out, so a writer is good for one packet.
				return MoveTemp(Bytes);
			}

			TArray<uint8> Bytes;
			bool bOverflow = false;
		};

		// Every read checks the bytes left first; after one failure all later reads fail too.
		class FReader
		{
		public:
			// Null data counts as zero bytes, so the first read fails instead of touching the
			// pointer.
			FReader(const uint8* InData, int32 InNum)
				: Data(InData), Num(InData ? InNum : 0)
			{
			}

			// Out points into the caller's buffer without copying, so it is usable only while that
			// buffer lives.
			bool Take(int32 Count, const uint8*& Out)
			{
				// Comparing the bytes left with Count avoids the sum Offset + Count, which could
				// overflow. With Num 10 and Offset 8, a Count of 4 fails because 2 is less than 4.
				if (bError || Count < 0 || Num - Offset < Count)
				{
					bError = true;
					return false;
				}
				Out = Data + Offset;
				Offset += Count;
				return true;
			}
			uint64 Unsigned(int32 Count)
			{
				const uint8* Bytes = nullptr;
				if (!Take(Count, Bytes))
				{
					// Zero is also a legitimate value, so callers have to ask HasFailed or
					// FinishedCleanly before relying on a result.
					return 0;
				}
				uint64 Value = 0;
				for (int32 Index = 0; Index < Count; ++Index)
				{
					// The cast comes before the shift because shifting a 32-bit int by 32 or more
					// is undefined. Bytes 34 12 give 0x34 | 0x1200 = 0x1234.
					Value |= (uint64)Bytes[Index] << (8 * Index);
				}
				return Value;
			}
			uint8 U8() { return (uint8)Unsigned(1); }
			uint16 U16() { return (uint16)Unsigned(2); }
			uint32 U32() { return (uint32)Unsigned(4); }
			uint64 U64() { return Unsigned(8); }
			double F64()
			{
				const uint64 Bits = U64();
				double Value;
				std::memcpy(&Value, &Bits, sizeof(Value));
				return Value;
			}
			FString String()
			{
				const uint16 Length = U16();
				const uint8* Bytes = nullptr;
				if (Length > MaxStringBytes || !Take(Length, Bytes))
				{
					// Needed for an excessive length, where Take is never reached and so cannot
					// set the error itself.
					bError = true;
					return FString();
				}
				return FString(std::string((const char*)Bytes, Length));
			}
			bool Header(EMessage Type)
			{
				const uint8* Bytes = nullptr;
				if (Num > MaxPacketBytes || !Take(5, Bytes))
				{
					bError = true;
					return false;
				}
				// The type byte is part of the check, so an answer passed to ReadQuery is refused
				// here.
				if (std::memcmp(Bytes, Magic, 3) != 0 || Bytes[3] != Version || Bytes[4] != (uint8)Type)
				{
					bError = true;
				}
				return !bError;
			}
			// Trailing bytes count as an error too: the packet must be used up exactly.
			bool FinishedCleanly() const { return !bError && Offset == Num; }
			void Fail() { bError = true; }
			bool HasFailed() const { return bError; }

		private:
			const uint8* Data;
			int32 Num;
			int32 Offset = 0;
			bool bError = false;
		};

		// Writes the type byte, then a payload whose form depends on it. 32-bit integers travel as
		// eight bytes like 64-bit ones, so an Int32 of -1 is the byte 1 followed by eight FF
		// bytes. Empty has no payload.
		void WriteValue(FWriter& Writer, const FVariantData& Value)
		{
			Writer.U8((uint8)Value.GetType());
			switch (Value.GetType())
			{
				case EOnlineKeyValuePairDataType::Int32:
				case EOnlineKeyValuePairDataType::Int64:
					Writer.U64((uint64)Value.GetInt64Bits());
					break;
				case EOnlineKeyValuePairDataType::UInt32:
				case EOnlineKeyValuePairDataType::UInt64:
					Writer.U64(Value.GetUInt64Bits());
					break;
				case EOnlineKeyValuePairDataType::Float:
				case EOnlineKeyValuePairDataType::Double:
					Writer.F64(Value.GetDoubleBits());
					break;
				case EOnlineKeyValuePairDataType::Bool:
					Writer.U8(Value.GetBoolBits() ? 1 : 0);
					break;
				case EOnlineKeyValuePairDataType::String:
					Writer.String(Value.GetStringBits());
					break;
				default:
					break;
			}
		}

		// May already have changed OutValue when it returns false, so the caller must drop the
		// value on failure.
		bool ReadValue(FReader& Reader, FVariantData& OutValue)
		{
			// A failed read returns 0, which is the Empty type; the HasFailed check at the end is
			// what turns that into a failure.
			const uint8 Type = Reader.U8();
			switch ((EOnlineKeyValuePairDataType::Type)Type)
			{
				case EOnlineKeyValuePairDataType::Empty:
					OutValue.Empty();
					break;
				case EOnlineKeyValuePairDataType::Int32:
				{
					const int64 Value = (int64)Reader.U64();
					// The wire has room for 64 bits, and a bare cast would quietly turn 4294967297
					// into 1.
					if (Value < INT32_MIN || Value > INT32_MAX)
					{
						return false;
					}
					OutValue.SetValue((int32)Value);
					break;
				}
				case EOnlineKeyValuePairDataType::Int64:
					OutValue.SetValue((int64)Reader.U64());
					break;
				case EOnlineKeyValuePairDataType::UInt32:
				{
					const uint64 Value = Reader.U64();
					if (Value > UINT32_MAX)
					{
						return false;
					}
					OutValue.SetValue((uint32)Value);
					break;
				}
				case EOnlineKeyValuePairDataType::UInt64:
					OutValue.SetValue(Reader.U64());
					break;
				case EOnlineKeyValuePairDataType::Float:
					// The sender widened this from a float, so narrowing it is exact for values
					// written by WriteValue.
					OutValue.SetValue((float)Reader.F64());
					break;
				case EOnlineKeyValuePairDataType::Double:
					OutValue.SetValue(Reader.F64());
					break;
				case EOnlineKeyValuePairDataType::Bool:
				{
					const uint8 Value = Reader.U8();
					// The writer sends only 0 or 1, so anything else marks a malformed packet.
					if (Value > 1)
					{
						return false;
					}
					OutValue.SetValue(Value == 1);
					break;
				}
				case EOnlineKeyValuePairDataType::String:
					OutValue.SetValue(Reader.String());
					break;
				default:
					return false;
			}
			return !Reader.HasFailed();
		}

		bool IsCount(int32 Value)
		{
			return Value >= 0 && Value <= 0xFFFF;
		}
	}

	TArray<uint8> WriteQuery(const FQuery& Query)
	{
		FWriter Writer;
		Writer.Header(EMessage::Query);
		Writer.String(Query.ProductKey);
		Writer.U64(Query.Nonce);
		return Writer.Finish();
	}

	TArray<uint8> WriteAnswer(const FAnswer& Answer)
	{
		FWriter Writer;
		// Refuses the whole answer instead of cutting the list short, as ReadAnswer would reject
		// more than MaxSettings anyway.
		if (Answer.Settings.Num() > MaxSettings)
		{
			return TArray<uint8>();
		}
		Writer.Header(EMessage::Answer);
		Writer.U64(Answer.Nonce);
		Writer.U32(Answer.HostAddress);
		Writer.U16(Answer.HostPort);
		Writer.String(Answer.SessionId);
		Writer.String(Answer.OwnerId);
		Writer.String(Answer.OwnerName);
		// Signed counts travel as their 32-bit pattern and are cast back by the reader, so a
		// negative one arrives negative and is rejected there.
		Writer.U32((uint32)Answer.NumPublicConnections);
		Writer.U32((uint32)Answer.NumPrivateConnections);
		Writer.U32((uint32)Answer.NumOpenPublicConnections);
		Writer.U32((uint32)Answer.NumOpenPrivateConnections);
		Writer.U32((uint32)Answer.BuildUniqueId);
		Writer.U32(Answer.Flags);
		Writer.U16((uint16)Answer.Settings.Num());
		for (const TPair<FName, FVariantData>& Setting : Answer.Settings)
		{
			Writer.String(Setting.Key.ToString());
			WriteValue(Writer, Setting.Value);
		}
		// Sits in the last four bytes, after the settings of varying length, and ReadAnswer
		// expects it there.
		Writer.U32(Answer.HeldMicroseconds);
		return Writer.Finish();
	}

	bool ReadQuery(const uint8* Data, int32 Num, FQuery& OutQuery)
	{
		FReader Reader(Data, Num);
		if (!Reader.Header(EMessage::Query))
		{
			return false;
		}
		FQuery Query;
		// The fields need no check of their own, since FinishedCleanly below catches a failure in
		// either of them.
		Query.ProductKey = Reader.String();
		Query.Nonce = Reader.U64();
		if (!Reader.FinishedCleanly())
		{
			return false;
		}
		OutQuery = Query;
		return true;
	}

	// With ExpectedNonce unset, an answer to any query is accepted; when set, a mismatch ends the
	// work before any string is decoded.
	bool ReadAnswer(const uint8* Data, int32 Num, FAnswer& OutAnswer, TOptional<uint64> ExpectedNonce)
	{
		FReader Reader(Data, Num);
		if (!Reader.Header(EMessage::Answer))
		{
			return false;
		}
		FAnswer Answer;
		Answer.Nonce = Reader.U64();
		// Anyone can send to a searcher's port: an answer to some other query costs no more than
		// its first bytes.
		if (Reader.HasFailed() || (ExpectedNonce.IsSet() && Answer.Nonce != ExpectedNonce.GetValue()))
		{
			return false;
		}
		Answer.HostAddress = Reader.U32();
		Answer.HostPort = Reader.U16();
		Answer.SessionId = Reader.String();
		Answer.OwnerId = Reader.String();
		Answer.OwnerName = Reader.String();
		Answer.NumPublicConnections = (int32)Reader.U32();
		Answer.NumPrivateConnections = (int32)Reader.U32();
		Answer.NumOpenPublicConnections = (int32)Reader.U32();
		Answer.NumOpenPrivateConnections = (int32)Reader.U32();
		Answer.BuildUniqueId = (int32)Reader.U32();
		Answer.Flags = Reader.U32();
		const int32 NumSettings = Reader.U16();
		// Checked before the counts below, because a failed read yields zeros that would pass as
		// real numbers.
		if (Reader.HasFailed() || NumSettings > MaxSettings)
		{
			return false;
		}
		// Connection counts a host could really have: none negative, open never above the total.
		if (!IsCount(Answer.NumPublicConnections) || !IsCount(Answer.NumPrivateConnections) || Answer.NumOpenPublicConnections < 0 || Answer.NumOpenPublicConnections > Answer.NumPublicConnections || Answer.NumOpenPrivateConnections < 0 || Answer.NumOpenPrivateConnections > Answer.NumPrivateConnections)
		{
			return false;
		}
		// Both ids are required, while an empty owner name is accepted.
		if (Answer.SessionId.IsEmpty() || Answer.OwnerId.IsEmpty())
		{
			return false;
		}
		for (int32 Index = 0; Index < NumSettings; ++Index)
		{
			const FString Key = Reader.String();
			FVariantData Value;
			// The value is read even if its key is about to be skipped, since only reading it
			// moves the reader on to the next setting.
			if (Reader.HasFailed() || !ReadValue(Reader, Value))
			{
				return false;
			}
			if (Key.IsEmpty())
			{
				return false;
			}
			// The name table is never emptied, so text off the wire is only looked up in it: a key
			// this game has never named is not one it reads back, and is passed over.
			const FName KeyName(*Key, FNAME_Find);
			// FNAME_Find gives None for unknown text, so a key spelled "None" is passed over as
			// well.
			if (!KeyName.IsNone())
			{
				Answer.Settings.Add(TPair<FName, FVariantData>(KeyName, Value));
			}
		}
		Answer.HeldMicroseconds = Reader.U32();
		if (!Reader.FinishedCleanly())
		{
			return false;
		}
		OutAnswer = MoveTemp(Answer);
		return true;
	}
}
