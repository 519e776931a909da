#pragma once

#include "LanBeaconPacket.h"
#include "TestEngine.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Tests of several processes run at once: each process takes its own beacon ports and product
// key, so no test answers another's searches.
inline int32 GetTestBeaconPort()
{
	return 20000 + (int32)(getpid() % 1500) * 8;
}

inline FString GetTestProductKey()
{
	return FString::Printf(TEXT("OnlineTests-%d"), (int32)getpid());
}

class FOnlineTestBase : public FTalmerTestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& InOutOptions) override
	{
		InOutOptions.ProjectIni.Add(TEXT("Engine"), FString::Printf(TEXT("[OnlineSubsystemNull]\nLanBeaconPort=%d\nLanBeaconPortCount=8\nLanQueryTimeout=2.0\nLanProductKey=%s\n"), GetTestBeaconPort(), *GetTestProductKey()));
	}
};

// A bare loopback socket that talks to the beacon ports the way a stranger on the network would.
struct FLanSettingsProbe
{
	~FLanSettingsProbe()
	{
		if (Fd >= 0)
		{
			close(Fd);
		}
	}

	bool Open()
	{
		Fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
		sockaddr_in Address = {};
		Address.sin_family = AF_INET;
		Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		return Fd >= 0 && bind(Fd, (const sockaddr*)&Address, sizeof(Address)) == 0;
	}

	void SendToEveryPort(const TArray<uint8>& Bytes)
	{
		for (int32 Offset = 0; Offset < 8; ++Offset)
		{
			sockaddr_in Address = {};
			Address.sin_family = AF_INET;
			Address.sin_port = htons((uint16)(GetTestBeaconPort() + Offset));
			Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
			sendto(Fd, Bytes.GetData(), (size_t)Bytes.Num(), 0, (const sockaddr*)&Address, sizeof(Address));
		}
	}

	bool HasAnswer()
	{
		uint8 Buffer[16];
		return recv(Fd, Buffer, sizeof(Buffer), 0) >= 0;
	}

	FString ProductKey = GetTestProductKey();
	int Fd = -1;
};
