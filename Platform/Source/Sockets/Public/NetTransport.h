#pragma once

#include "CoreMinimal.h"

// Lanes every connection has. Reliable packets of one lane arrive in the order they were sent;
// unreliable ones of the sequenced lane may be lost, never arrive twice and never out of order.
namespace ENetLane
{
	enum Type : uint8
	{
		// Handshake, login, kicks, travel notices and the clock.
		Control = 0,
		// Reliable bunches of actor channels.
		Reliable = 1,
		// Unreliable bunches of actor channels.
		Unreliable = 2,
		Count = 3,
	};
}

enum class ENetTransportEventType : uint8
{
	Connected,
	Received,
	// The peer closed the connection (Code is what it closed with).
	Disconnected,
	// The peer stopped answering.
	TimedOut,
};

struct FNetTransportEvent
{
	ENetTransportEventType Type = ENetTransportEventType::Received;
	uint32 PeerId = 0;
	uint8 Lane = 0;
	uint32 Code = 0;
	TArray<uint8> Data;
};

// A datagram endpoint with connections on top (handshake, reliable and sequenced lanes, time-outs),
// serviced from the game thread: nothing happens between calls to Service. Only ever bound to and
// connecting to the loopback address.
//
// A listener gives nothing to a peer that has not proved it receives at its address: a first
// datagram is answered with a cookie made from the peer's address, the current time window and a
// secret drawn at random once per process; only a connect that echoes a valid cookie gets a
// peer. A peer that then leaves its handshake half done is let go after HalfOpenSeconds, and one
// address holds at most MaxHalfOpenPerAddress such peers (a newer one takes the oldest one's place),
// so neither forged connects nor half-done handshakes can fill the table. Refusals are logged as
// one line per burst.
class SOCKETS_API FNetTransport
{
public:
	FNetTransport();
	~FNetTransport();
	FNetTransport(const FNetTransport&) = delete;
	FNetTransport& operator=(const FNetTransport&) = delete;

	// Binds 127.0.0.1:Port, or the next free port of the following MaxPortTries when it is taken
	// (Port 0: any free port). False when none could be bound.
	bool Listen(int32 Port, int32 MaxPeers, int32 MaxPortTries = 32);
	// Starts a connection to 127.0.0.1:Port (or "localhost"); any other host is refused. The
	// connection is open once Service reports Connected for the returned peer.
	bool Connect(const FString& Host, int32 Port, uint32& OutPeerId);
	// Sends what is queued, reads what arrived, and reports it in order. Never blocks.
	void Service(TArray<FNetTransportEvent>& OutEvents);
	bool Send(uint32 PeerId, uint8 Lane, const uint8* Data, int32 Num);
	// Pushes queued packets out now.
	void Flush();
	// Closes after everything already queued for the peer has been delivered (bNow: at once,
	// without telling the peer more than one unreliable notice).
	void Disconnect(uint32 PeerId, uint32 Code, bool bNow = false);
	// bTellPeers false sends the peers no disconnect: one that arrives together with the last
	// packets makes the library throw those packets away undelivered, so peers told to go elsewhere
	// in them would never hear it. They leave by themselves.
	void Close(bool bTellPeers = true);

	bool IsOpen() const;
	int32 GetBoundPort() const { return BoundPort; }
	FString GetPeerAddress(uint32 PeerId) const;
	// Smoothed round trip in milliseconds, as the transport measures it.
	uint32 GetRoundTripMs(uint32 PeerId) const;
	// Milliseconds without an answer after which a peer counts as gone.
	void SetTimeoutMs(uint32 InTimeoutMs) { TimeoutMs = InTimeoutMs; }

	// Whether a host string names the loopback address this transport may reach.
	static bool IsLoopbackHost(const FString& Host);

	// Seconds (of the process clock) a listener keeps a peer whose handshake is not done.
	static constexpr double HalfOpenSeconds = 3.0;
	static constexpr int32 MaxHalfOpenPerAddress = 8;
	// Seconds between cookie requests while a connection waits for its cookie (real time, as the
	// library's own handshake counts it).
	static constexpr double CookieRetrySeconds = 0.25;

private:
	struct FImpl;
	FImpl* Impl = nullptr;
	int32 BoundPort = 0;
	uint32 TimeoutMs = 10000;
};
