#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineBaseTypes.h"
#include "NetTransport.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "UObject/Object.h"

#include "NetDriver.generated.h"

class AGameModeBase;
class APlayerController;
class UNetConnection;
class UNetDriver;
class UPendingNetGame;
class UWorld;
struct FNetControlMessage;

// Where the layer that replicates actors plugs in: the driver hands it every bunch of an actor
// channel and asks it, once a frame after the world's actors ticked, to write what changed.
class ENGINE_API INetBunchHandler
{
public:
	virtual ~INetBunchHandler() = default;
	// False: the bunch is malformed; the driver then closes that connection.
	virtual bool ReceivedBunch(UNetConnection* Connection, uint32 ChannelIndex, const uint8* Data, int32 Num, bool bReliable) = 0;
	virtual void TickFlush(UNetDriver* Driver, float DeltaSeconds) {}
	// A client has joined (server) or this client has its player controller (client).
	virtual void NotifyConnectionOpen(UNetConnection* Connection) {}
	// Before the connection's controller goes (server) or the link to the server goes (client).
	virtual void NotifyConnectionClosed(UNetConnection* Connection) {}
	// A remote call of Object leaving this machine (Args as the thunk hands them); false when it
	// cannot go (nobody to send it to).
	virtual bool SendRemoteCall(UObject* Object, UFunction* Function, void* const* Args) { return false; }
};

// A world's networking: as a server it listens on the loopback address and logs clients in; as a
// client it holds the one connection to its server. Serviced from the game thread only: the
// world's tick reads what arrived first (TickDispatch) and sends what its frame produced last
// (TickFlush).
UCLASS(transient)
class ENGINE_API UNetDriver : public UObject
{
	GENERATED_BODY()

public:
	// Server: binds the URL's port (or the next free one) and writes the bound port back into it.
	bool InitListen(UWorld* InWorld, FURL& InOutURL, FString& Error);
	// Client: starts connecting to the URL's host and port; the pending game logs in once the
	// connection opens.
	bool InitConnect(UPendingNetGame* InPendingNetGame, const FURL& ConnectURL, FString& Error);
	void SetWorld(UWorld* InWorld);
	void Shutdown();

	void TickDispatch(float DeltaSeconds);
	void TickFlush(float DeltaSeconds);

	bool IsServer() const { return bIsServer; }
	int32 GetListenPort() const { return Transport.GetBoundPort(); }
	UPendingNetGame* GetPendingNetGame() const { return PendingNetGame; }

	// One packet as it arrived from Connection's peer. Anything malformed or out of place closes
	// that connection (and only that one) and is logged.
	void ReceivedPacket(UNetConnection* Connection, uint8 Lane, const uint8* Data, int32 Num);

	void SetBunchHandler(TSharedPtr<INetBunchHandler> InHandler) { BunchHandler = InHandler; }
	INetBunchHandler* GetBunchHandler() const { return BunchHandler.Get(); }
	// Installed by the replication layer: makes the bunch handler of every new driver.
	static TFunction<TSharedPtr<INetBunchHandler>(UNetDriver*)>& BunchHandlerFactory();

	// Server: tells the clients to reconnect after the map change that follows.
	void NotifyServerTravel();
	// Server: a connection in its first state with no peer behind it, for tools that feed
	// ReceivedPacket what a peer could send (what it would be answered goes nowhere).
	UNetConnection* AddConnectionForTests();
	// Tests: the driver neither reads nor sends while suspended, as a process that hangs or was
	// killed; its peers hear nothing from it until they time it out.
	void SetSuspendedForTests(bool bSuspend) { bSuspended = bSuspend; }

	// UObject
	UWorld* GetWorld() const override { return World; }
	void BeginDestroy() override;

	// Seconds between the server's clock notices to its clients.
	static constexpr double ServerTimeInterval = 0.5;
	// Seconds a peer may take from connecting to logging in before the server lets it go, so that
	// peers which connect and say nothing cannot hold places.
	static constexpr double PreLoginTimeoutSeconds = 5.0;
	// Seconds a logged-in peer may take to load the map and join.
	static constexpr double JoinTimeoutSeconds = 60.0;
	// Seconds between a client's keep-alive notices, so that a player who has nothing to say is
	// not taken for one who is gone.
	static constexpr double KeepAliveInterval = 0.2;

	// Seconds without a word from the peer of a joined connection after which it counts as gone
	// and is closed as a time-out. Read from the Engine ini, [/Script/OnlineSubsystemUtils.IpNetDriver]
	// ConnectionTimeout, when the driver starts.
	float ConnectionTimeout = 60.f;
	// Connections of one address that may wait for their login at once. A newer one takes the
	// oldest one's place: a player logs in as soon as it is connected, so only peers that stay
	// silent are ever the oldest.
	static constexpr int32 MaxPreLoginPerAddress = 8;

	// Server: connections whose login was accepted and that have not joined yet, for whom the game
	// holds a place.
	int32 GetNumAdmittedConnections() const;

	UPROPERTY(Transient)
	TObjectPtr<UNetConnection> ServerConnection;

	UPROPERTY(Transient)
	TArray<TObjectPtr<UNetConnection>> ClientConnections;

private:
	friend class UNetConnection;

	UNetConnection* FindConnection(uint32 PeerId) const;
	void HandleServerMessage(UNetConnection* Connection, const FNetControlMessage& Message);
	void HandleClientMessage(UNetConnection* Connection, const FNetControlMessage& Message);
	void HandleLogin(UNetConnection* Connection, const FNetControlMessage& Message);
	void HandleJoin(UNetConnection* Connection);
	void HandleJoinAccepted(UNetConnection* Connection, const FNetControlMessage& Message);
	// Server: the connection goes; its player logs out and its player state stays, inactive.
	void RemoveClientConnection(UNetConnection* Connection, bool bTellPeer);
	// Client: the link to the server went (or could not be made).
	void HandleServerConnectionLost(ENetworkFailure::Type FailureType, const FString& Error);
	void CloseForBadMessage(UNetConnection* Connection, const TCHAR* What);
	void LimitInactivePlayers(AGameModeBase* GameMode);
	void SendServerTime();
	void ReadConfig();
	// Closes joined connections whose peer has been silent for longer than ConnectionTimeout;
	// false when the client's link to its server went (the world may be going with it).
	bool CheckTimeouts(float DeltaSeconds);
	// Server: makes room for a new connection from Address among those waiting for their login.
	void LimitPreLoginConnections(const FString& Address);
	void LogDroppedPeers();

	UWorld* World = nullptr;
	UPendingNetGame* PendingNetGame = nullptr;
	FNetTransport Transport;
	TSharedPtr<INetBunchHandler> BunchHandler;
	TArray<FNetTransportEvent> EventScratch;
	TArray<uint8> SendScratch;
	double SinceServerTime = 0.0;
	double SinceKeepAlive = 0.0;
	bool bSuspended = false;
	// Peers let go before they logged in since the last line about them, and when that was.
	int32 DroppedBeforeLogin = 0;
	double LastDroppedLog = -1.0e300;
	bool bIsServer = false;
	bool bServerTravelling = false;
};
