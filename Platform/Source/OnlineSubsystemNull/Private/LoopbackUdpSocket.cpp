#include "LoopbackUdpSocket.h"

#include "LanBeaconPacket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace
{
	// The kernel's stamp of the last datagram read from Fd; asked once right after the socket is
	// made, it makes the kernel stamp every datagram from then on.
	bool ReadArrivalStamp(int Fd, int64& OutMicroseconds)
	{
		timespec Stamp;
		if (ioctl(Fd, SIOCGSTAMPNS, &Stamp) != 0)
		{
			return false;
		}
		OutMicroseconds = (int64)Stamp.tv_sec * 1000000 + Stamp.tv_nsec / 1000;
		return true;
	}

	sockaddr_in LoopbackSocketAddress(uint16 Port)
	{
		sockaddr_in Address = {};
		Address.sin_family = AF_INET;
		Address.sin_port = htons(Port);
		Address.sin_addr.s_addr = htonl(FLoopbackUdpSocket::LoopbackAddress);
		return Address;
	}
}

bool FLoopbackUdpSocket::Open(uint16 Port)
{
	Close();
	Fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
	if (Fd < 0)
	{
		return false;
	}
	sockaddr_in Address = LoopbackSocketAddress(Port);
	if (bind(Fd, (const sockaddr*)&Address, sizeof(Address)) != 0)
	{
		Close();
		return false;
	}
	socklen_t Length = sizeof(Address);
	if (getsockname(Fd, (sockaddr*)&Address, &Length) != 0)
	{
		Close();
		return false;
	}
	BoundPort = ntohs(Address.sin_port);
	int64 Unused = 0;
	ReadArrivalStamp(Fd, Unused);
	return true;
}

int64 FLoopbackUdpSocket::NowMicroseconds()
{
	timespec Now;
	clock_gettime(CLOCK_REALTIME, &Now);
	return (int64)Now.tv_sec * 1000000 + Now.tv_nsec / 1000;
}

void FLoopbackUdpSocket::Close()
{
	if (Fd >= 0)
	{
		close(Fd);
	}
	Fd = -1;
	BoundPort = 0;
}

bool FLoopbackUdpSocket::SendTo(uint16 Port, const TArray<uint8>& Bytes)
{
	if (Fd < 0 || Port == 0 || Bytes.Num() == 0)
	{
		return false;
	}
	const sockaddr_in Address = LoopbackSocketAddress(Port);
	const ssize_t Sent = sendto(Fd, Bytes.GetData(), (size_t)Bytes.Num(), MSG_NOSIGNAL, (const sockaddr*)&Address, sizeof(Address));
	return Sent == (ssize_t)Bytes.Num();
}

bool FLoopbackUdpSocket::Receive(TArray<uint8>& OutBytes, uint16& OutFromPort)
{
	if (Fd < 0)
	{
		return false;
	}
	// One byte more than the largest message, so an oversized datagram shows as such (and is
	// dropped by the reader) instead of being cut to a size that might parse.
	uint8 Buffer[LanBeacon::MaxPacketBytes + 1];
	for (;;)
	{
		sockaddr_in From = {};
		socklen_t FromLength = sizeof(From);
		const ssize_t Got = recvfrom(Fd, Buffer, sizeof(Buffer), MSG_TRUNC, (sockaddr*)&From, &FromLength);
		if (Got < 0)
		{
			if (errno == EINTR)
			{
				continue;
			}
			return false;
		}
		if (From.sin_family != AF_INET || ntohl(From.sin_addr.s_addr) != LoopbackAddress)
		{
			continue;
		}
		const int32 Kept = Got > (ssize_t)sizeof(Buffer) ? (int32)sizeof(Buffer) : (int32)Got;
		OutBytes.SetNumUninitialized(Kept);
		for (int32 Index = 0; Index < Kept; ++Index)
		{
			OutBytes[Index] = Buffer[Index];
		}
		OutFromPort = ntohs(From.sin_port);
		if (!ReadArrivalStamp(Fd, LastArrivalMicroseconds))
		{
			LastArrivalMicroseconds = NowMicroseconds();
		}
		return true;
	}
}
