// A peer may send any packets in any order: a listen server fed them on one connection must
// answer or close that connection, never crash, and stay able to serve. An input is a run of
// packets, each a lane byte, a 16-bit length and its bytes.
#include "Engine/Engine.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "FuzzListenServer.h"
#include "GameTestEngine.h"
#include "NetPlayTestHelpers.h"
#include "NetTransport.h"
#include "TestEngine.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	static UNetDriver* Driver = BootFuzzListenServer();
	static int32 Runs = 0;
	if (Driver == nullptr)
	{
		__builtin_trap();
	}
	UNetConnection* Connection = Driver->AddConnectionForTests();
	size_t Pos = 0;
	while (Pos + 3 <= Size && !Connection->IsClosingOrClosed())
	{
		const uint8 Lane = Data[Pos] % ENetLane::Count;
		const size_t Length = Data[Pos + 1] | (Data[Pos + 2] << 8);
		Pos += 3;
		const size_t Take = Length < Size - Pos ? Length : Size - Pos;
		Driver->ReceivedPacket(Connection, Lane, Data + Pos, (int32)Take);
		Pos += Take;
	}
	Connection->Close();
	if (Driver->ClientConnections.Contains(Connection))
	{
		__builtin_trap();
	}
	// Players the runs made are logged out and their actors go; the server plays on.
	if (++Runs % 64 == 0)
	{
		FGameTestEngine::Get().TickFrames(1);
		FGameTestEngine::Get().CollectGarbage();
		if (FGameTestEngine::Get().GetWorld() == nullptr || FGameTestEngine::Get().GetWorld()->GetNetDriver() != Driver)
		{
			__builtin_trap();
		}
	}
	return 0;
}
