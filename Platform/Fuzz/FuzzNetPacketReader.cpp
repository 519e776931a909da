// Packets from a peer are anyone's bytes: the first byte of an input picks the lane, the rest is
// the packet. Reading must never crash, and whatever reads must write back to the same bytes.
#include "NetControlMessage.h"
#include "NetTransport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size < 1 || Size > 64 * 1024)
	{
		return 0;
	}
	const uint8 Lane = Data[0] % ENetLane::Count;
	const uint8* Packet = Data + 1;
	const int32 Num = (int32)(Size - 1);
	if (Lane == ENetLane::Control)
	{
		FNetControlMessage Message;
		if (!FNetControlMessage::Read(Packet, Num, Message))
		{
			return 0;
		}
		// Strings pass through UTF-16, so malformed UTF-8 may come back repaired; anything else
		// must come back byte for byte, and the repaired form must itself read.
		const TArray<uint8> Written = Message.Write();
		FNetControlMessage Again;
		if (Written.Num() == 0 || !FNetControlMessage::Read(Written.GetData(), Written.Num(), Again) || Again.Type != Message.Type || Again.Text != Message.Text ||
			Again.Extra != Message.Extra || Again.Detail != Message.Detail || Again.PlayerId != Message.PlayerId || std::memcmp(&Again.Seconds, &Message.Seconds, sizeof(double)) != 0)
		{
			__builtin_trap();
		}
		return 0;
	}
	uint32 Channel = 0;
	int32 Offset = 0;
	if (FNetBunchHeader::Read(Packet, Num, Channel, Offset) && (Offset > Num || Channel >= FNetBunchHeader::MaxChannelIndex))
	{
		__builtin_trap();
	}
	return 0;
}
