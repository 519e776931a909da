#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"

// A non-blocking UDP socket bound to 127.0.0.1 that only ever sends to 127.0.0.1: LAN discovery
// here never leaves the machine, and never broadcasts.
class FLoopbackUdpSocket
{
public:
	FLoopbackUdpSocket() = default;
	~FLoopbackUdpSocket() { Close(); }
	FLoopbackUdpSocket(const FLoopbackUdpSocket&) = delete;
	FLoopbackUdpSocket& operator=(const FLoopbackUdpSocket&) = delete;

	// Port 0 takes any free port. False when the port is taken or no socket could be made.
	bool Open(uint16 Port);
	void Close();
	bool IsOpen() const { return Fd >= 0; }
	uint16 GetPort() const { return BoundPort; }

	bool SendTo(uint16 Port, const TArray<uint8>& Bytes);
	// One waiting datagram; false when none is waiting. Datagrams from other addresses are dropped.
	bool Receive(TArray<uint8>& OutBytes, uint16& OutFromPort);
	// When the datagram Receive gave last reached the socket, in NowMicroseconds' time: a round trip
	// measured from it leaves out how long the datagram waited for this end to read it.
	int64 GetLastArrivalMicroseconds() const { return LastArrivalMicroseconds; }
	// The clock of the arrival stamps (the system's real time, shared by every process).
	static int64 NowMicroseconds();

	static constexpr uint32 LoopbackAddress = 0x7F000001u;

private:
	int Fd = -1;
	uint16 BoundPort = 0;
	int64 LastArrivalMicroseconds = 0;
};
