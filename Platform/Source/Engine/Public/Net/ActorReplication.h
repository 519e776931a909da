#pragma once

#include "CoreMinimal.h"
#include "Engine/NetDriver.h"
#include "Net/RepLayout.h"
#include "UObject/CoreNet.h"
#include "UObject/WeakObjectPtr.h"

class AActor;
class UNetConnection;
class UNetDriver;

// Actors over a net driver. The server gives every replicated actor (and replicated component)
// a net GUID and, each frame, opens it on the connections it is relevant to, sends each of them
// what changed since that connection's last state, and closes it where it stopped being relevant
// or went. A client spawns its copy by class (or takes the map's, its own controller or its game
// state where it has one already) and applies the updates. Everything travels on one reliable,
// ordered lane, so calls and updates of an actor arrive in the order they were made and before a
// close that follows them.
class ENGINE_API FActorReplication : public INetBunchHandler, public INetGUIDResolver
{
public:
	// The actor channel every message of this layer travels on.
	static constexpr uint32 ChannelIndex = 1;

	explicit FActorReplication(UNetDriver* InDriver);
	~FActorReplication() override;

	// INetBunchHandler
	bool ReceivedBunch(UNetConnection* Connection, uint32 InChannelIndex, const uint8* Data, int32 Num, bool bReliable) override;
	void TickFlush(UNetDriver* InDriver, float DeltaSeconds) override;
	void NotifyConnectionOpen(UNetConnection* Connection) override;
	void NotifyConnectionClosed(UNetConnection* Connection) override;
	bool SendRemoteCall(UObject* Object, UFunction* Function, void* const* Args) override;

	// INetGUIDResolver: objects this side knows by GUID; anything else is null (and GUID 0).
	FNetworkGUID GetNetGUID(const UObject* Object) override;
	UObject* GetObjectFromNetGUID(FNetworkGUID GUID) override;

	// Bytes of bunches this layer sent, for measurements.
	int64 GetBytesSent() const { return BytesSent; }

	// A remote call as it goes on the wire, for tools that send what a peer could.
	static TArray<uint8> MakeCallBunch(FNetworkGUID GUID, const UFunction* Function, const TArray<uint8>& Params);

private:
	struct FObjectShadow
	{
		TUniquePtr<FRepShadowState> Shadow;
	};
	struct FConnectionState
	{
		UNetConnection* Connection = nullptr;
		TMap<uint32, FObjectShadow> Open;
	};
	struct FSentObject
	{
		TWeakObjectPtr<UObject> Object;
		double NextUpdateSeconds = 0.0;
	};

	FConnectionState* FindState(const UNetConnection* Connection);
	uint32 AssignGUID(UObject* Object);
	// Opens Object (after its actor) on the connection where it is relevant; whether it is open.
	bool OpenOn(FConnectionState& State, UObject* Object);
	void ServerTick(float DeltaSeconds);
	void GatherReplicated(TArray<UObject*>& OutObjects) const;
	bool SendBytes(UNetConnection* Connection, const TArray<uint8>& Bytes);
	bool ReceiveOpen(UNetConnection* Connection, const uint8* Data, int32 Num);
	bool ReceiveUpdate(const uint8* Data, int32 Num);
	bool ReceiveClose(const uint8* Data, int32 Num);
	bool ReceiveCall(UNetConnection* Connection, const uint8* Data, int32 Num);
	void ForgetClientObject(uint32 GUID);

	UNetDriver* Driver = nullptr;
	bool bIsServer = false;
	TArray<FConnectionState> Connections;
	// Server: every object given a GUID; client: the copies of the server's.
	TMap<uint32, FSentObject> Objects;
	TMap<const UObject*, uint32> GUIDs;
	// Client: copies this side spawned (and so destroys when the server closes them).
	TSet<uint32> Spawned;
	uint32 NextGUID = 1;
	int64 BytesSent = 0;
	TArray<uint8> Scratch;
};

ENGINE_API TSharedPtr<INetBunchHandler> MakeActorReplication(UNetDriver* Driver);
