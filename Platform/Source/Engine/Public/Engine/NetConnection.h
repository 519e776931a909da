#pragma once

#include "CoreMinimal.h"
#include "Engine/Player.h"
#include "GameFramework/PlayerState.h"

#include "NetConnection.generated.h"

class UNetDriver;
struct FNetControlMessage;

enum EConnectionState
{
	USOCK_Invalid = 0,
	USOCK_Closed = 1,
	// Connected, logging in: not yet a player.
	USOCK_Pending = 2,
	// Joined: the connection has a player controller (on the server) or is the client's link to
	// its server.
	USOCK_Open = 3,
};

// One link between a server and a client: on the server one per client (its player is the
// player controller the login made), on a client the one to its server. Lane 0 carries the
// handshake and the engine's own notices; actor channels send their bunches on the reliable
// (ordered) or the unreliable (sequenced) lane, addressed by channel index.
UCLASS(transient)
class ENGINE_API UNetConnection : public UPlayer
{
	GENERATED_BODY()

public:
	UNetDriver* GetDriver() const { return Driver; }
	EConnectionState GetConnectionState() const { return State; }
	bool IsClosingOrClosed() const { return State == USOCK_Closed || bClosing; }

	// "127.0.0.1" (with bAppendPort "127.0.0.1:53012"): the peer's address.
	FString LowLevelGetRemoteAddress(bool bAppendPort = false) const;
	// The peer and its login URL with the password hidden: what logs name a connection by.
	FString Describe() const;

	// Closes once everything already sent (a kick's reason, calls) has reached the peer. The
	// server's side of it (logout, the player state left inactive) happens at once.
	void Close();

	bool SendControlMessage(const FNetControlMessage& Message);
	// Sends one bunch of the actor channel ChannelIndex (1 and up; 0 is the control lane's).
	// Reliable bunches of a connection arrive in the order they were sent; unreliable ones may be
	// lost and never arrive after a later one. False when the connection is closed or the
	// channel index is out of range.
	bool SendBunch(uint32 ChannelIndex, const uint8* Data, int32 Num, bool bReliable);

	// Round trip to the peer in milliseconds (the simulated value when one is set).
	float GetPingMs() const;
	// A round trip to report in place of the measured one; negative: measure again.
	void SetSimulatedPing(float Milliseconds) { SimulatedPingMs = Milliseconds; }

	// The URL the client logged in with ("127.0.0.1:7777?Name=Ann?Password=..."); on the server,
	// as the client sent it.
	FString RequestURL;
	// The client's unique id, as it logged in.
	FUniqueNetIdRepl PlayerId;
	// On a client: the class of player controller the server makes for its players.
	FString ControllerClassPath;

private:
	friend class UNetDriver;

	UNetDriver* Driver = nullptr;
	uint32 PeerId = 0;
	EConnectionState State = USOCK_Invalid;
	float SimulatedPingMs = -1.f;
	// Seconds since the peer connected, until it joined.
	double PendingSeconds = 0.0;
	// Seconds since anything last arrived from the peer.
	double SilentSeconds = 0.0;
	// The login was accepted and the join is still to come: the game holds a place for it.
	bool bAdmitted = false;
	// The close was asked for (a kick, travel, a failure): the peer's disconnect is expected.
	bool bClosing = false;
};
