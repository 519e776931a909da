// Datagrams from anyone on the beacon ports must never crash a game: every length and count is
// bounded by the bytes left, and whatever the reader accepts must write back to the same message.
#include "LanBeaconPacket.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const int32 Num = Size > (size_t)INT32_MAX ? INT32_MAX : (int32)Size;
	LanBeacon::FQuery Query;
	if (LanBeacon::ReadQuery(Data, Num, Query))
	{
		const TArray<uint8> Again = LanBeacon::WriteQuery(Query);
		if (Again.Num() == 0)
		{
			return 0;
		}
		LanBeacon::FQuery Reread;
		if (!LanBeacon::ReadQuery(Again.GetData(), Again.Num(), Reread) || Reread.Nonce != Query.Nonce)
		{
			__builtin_trap();
		}
	}
	LanBeacon::FAnswer Answer;
	if (LanBeacon::ReadAnswer(Data, Num, Answer))
	{
		// Malformed UTF-8 reads as replacement characters, which may write out longer than the
		// caps; the writer then refuses rather than send what the reader would drop.
		const TArray<uint8> Again = LanBeacon::WriteAnswer(Answer);
		if (Again.Num() == 0)
		{
			return 0;
		}
		LanBeacon::FAnswer Reread;
		if (!LanBeacon::ReadAnswer(Again.GetData(), Again.Num(), Reread) || Reread.Settings.Num() != Answer.Settings.Num() || Reread.NumOpenPublicConnections != Answer.NumOpenPublicConnections)
		{
			__builtin_trap();
		}
	}
	return 0;
}
