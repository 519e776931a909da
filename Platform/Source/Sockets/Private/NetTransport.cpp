#include "NetTransport.h"

#include <enet/enet.h>

#include <mutex>
#include <unordered_map>

DEFINE_LOG_CATEGORY_STATIC(LogSockets, Log, All);

namespace
{
	// The library keeps process-wide state; it is set up on first use and left up for the
	// process, since transports of several game instances come and go.
	void EnsureENetInitialized()
	{
		static std::once_flag Once;
		std::call_once(Once, []
					   {
			if (enet_initialize() != 0)
			{
				UE_LOG(LogSockets, Error, TEXT("The network library failed to start"));
			} });
	}

	// What one peer may make this process hold: a packet, and everything still being put
	// together. A game's packets are far smaller; a peer that sends more is refused by the library.
	constexpr size_t MaxPacketBytes = 1u << 20;
	constexpr size_t MaxWaitingBytes = 4u << 20;

	void LimitHost(ENetHost* Host)
	{
		Host->maximumPacketSize = MaxPacketBytes;
		Host->maximumWaitingData = MaxWaitingBytes;
	}

	ENetAddress LoopbackAddress(int32 Port)
	{
		ENetAddress Address;
		enet_address_set_host_ip(&Address, "127.0.0.1");
		Address.port = (enet_uint16)Port;
		return Address;
	}
}

struct FNetTransport::FImpl
{
	ENetHost* Host = nullptr;
	std::unordered_map<uint32, ENetPeer*> Peers;
	uint32 NextPeerId = 1;

	uint32 Register(ENetPeer* Peer)
	{
		const uint32 Id = NextPeerId++;
		Peer->data = reinterpret_cast<void*>((uintptr_t)Id);
		Peers[Id] = Peer;
		return Id;
	}
	static uint32 IdOf(const ENetPeer* Peer) { return (uint32) reinterpret_cast<uintptr_t>(Peer->data); }
	ENetPeer* Find(uint32 Id) const
	{
		auto It = Peers.find(Id);
		return It == Peers.end() ? nullptr : It->second;
	}
};

FNetTransport::FNetTransport()
{
	EnsureENetInitialized();
}

FNetTransport::~FNetTransport()
{
	Close();
}

bool FNetTransport::IsLoopbackHost(const FString& Host)
{
	return Host == TEXT("127.0.0.1") || Host.Equals(TEXT("localhost"), ESearchCase::IgnoreCase);
}

bool FNetTransport::IsOpen() const
{
	return Impl && Impl->Host;
}

bool FNetTransport::Listen(int32 Port, int32 MaxPeers, int32 MaxPortTries)
{
	Close();
	if (Port < 0 || Port > 65535 || MaxPeers < 1)
	{
		return false;
	}
	const int32 Tries = Port == 0 ? 1 : FMath::Max(1, MaxPortTries);
	for (int32 Try = 0; Try < Tries && Port + Try <= 65535; ++Try)
	{
		ENetAddress Address = LoopbackAddress(Port + Try);
		if (ENetHost* Host = enet_host_create(&Address, (size_t)MaxPeers, ENetLane::Count, 0, 0))
		{
			ENetAddress Bound;
			if (enet_socket_get_address(Host->socket, &Bound) != 0)
			{
				enet_host_destroy(Host);
				return false;
			}
			LimitHost(Host);
			Impl = new FImpl();
			Impl->Host = Host;
			BoundPort = Bound.port;
			return true;
		}
	}
	UE_LOG(LogSockets, Warning, TEXT("No free port from %d on"), Port);
	return false;
}

bool FNetTransport::Connect(const FString& HostName, int32 Port, uint32& OutPeerId)
{
	OutPeerId = 0;
	if (!IsLoopbackHost(HostName) || Port <= 0 || Port > 65535)
	{
		UE_LOG(LogSockets, Warning, TEXT("Refusing to connect to %s:%d: only the loopback address is reachable"), *HostName, Port);
		return false;
	}
	if (Impl == nullptr)
	{
		ENetHost* Host = enet_host_create(nullptr, 1, ENetLane::Count, 0, 0);
		if (Host == nullptr)
		{
			return false;
		}
		LimitHost(Host);
		Impl = new FImpl();
		Impl->Host = Host;
	}
	ENetAddress Address = LoopbackAddress(Port);
	ENetPeer* Peer = enet_host_connect(Impl->Host, &Address, ENetLane::Count, 0);
	if (Peer == nullptr)
	{
		return false;
	}
	enet_peer_timeout(Peer, 0, TimeoutMs, TimeoutMs);
	OutPeerId = Impl->Register(Peer);
	return true;
}

void FNetTransport::Service(TArray<FNetTransportEvent>& OutEvents)
{
	if (!IsOpen())
	{
		return;
	}
	ENetEvent Event;
	while (enet_host_service(Impl->Host, &Event, 0) > 0)
	{
		FNetTransportEvent Out;
		switch (Event.type)
		{
			case ENET_EVENT_TYPE_CONNECT:
				if (FImpl::IdOf(Event.peer) == 0)
				{
					Impl->Register(Event.peer);
					enet_peer_timeout(Event.peer, 0, TimeoutMs, TimeoutMs);
				}
				Out.Type = ENetTransportEventType::Connected;
				Out.PeerId = FImpl::IdOf(Event.peer);
				OutEvents.Add(std::move(Out));
				break;
			case ENET_EVENT_TYPE_RECEIVE:
				Out.Type = ENetTransportEventType::Received;
				Out.PeerId = FImpl::IdOf(Event.peer);
				Out.Lane = Event.channelID;
				Out.Data.Append(Event.packet->data, (int32)Event.packet->dataLength);
				enet_packet_destroy(Event.packet);
				OutEvents.Add(std::move(Out));
				break;
			case ENET_EVENT_TYPE_DISCONNECT:
			{
				const uint32 Id = FImpl::IdOf(Event.peer);
				// A close carries a non-zero code; the library reports a peer that went silent with 0.
				Out.Type = Event.data != 0 ? ENetTransportEventType::Disconnected : ENetTransportEventType::TimedOut;
				Out.PeerId = Id;
				Out.Code = Event.data;
				Impl->Peers.erase(Id);
				Event.peer->data = nullptr;
				if (Id != 0)
				{
					OutEvents.Add(std::move(Out));
				}
				break;
			}
			default:
				break;
		}
	}
}

bool FNetTransport::Send(uint32 PeerId, uint8 Lane, const uint8* Data, int32 Num)
{
	if (!IsOpen() || Lane >= ENetLane::Count || Num <= 0 || Data == nullptr)
	{
		return false;
	}
	ENetPeer* Peer = Impl->Find(PeerId);
	if (Peer == nullptr || Peer->state != ENET_PEER_STATE_CONNECTED)
	{
		return false;
	}
	const enet_uint32 Flags = Lane == ENetLane::Unreliable ? 0 : ENET_PACKET_FLAG_RELIABLE;
	ENetPacket* Packet = enet_packet_create(Data, (size_t)Num, Flags);
	if (Packet == nullptr)
	{
		return false;
	}
	if (enet_peer_send(Peer, Lane, Packet) != 0)
	{
		enet_packet_destroy(Packet);
		return false;
	}
	return true;
}

void FNetTransport::Flush()
{
	if (IsOpen())
	{
		enet_host_flush(Impl->Host);
	}
}

void FNetTransport::Disconnect(uint32 PeerId, uint32 Code, bool bNow)
{
	if (!IsOpen())
	{
		return;
	}
	ENetPeer* Peer = Impl->Find(PeerId);
	if (Peer == nullptr)
	{
		return;
	}
	// Zero is how the library reports a time-out; a deliberate close never sends it.
	const enet_uint32 SentCode = Code == 0 ? 1 : Code;
	if (bNow || Peer->state != ENET_PEER_STATE_CONNECTED)
	{
		enet_peer_disconnect_now(Peer, SentCode);
		Impl->Peers.erase(PeerId);
		Peer->data = nullptr;
	}
	else
	{
		enet_peer_disconnect_later(Peer, SentCode);
	}
}

void FNetTransport::Close(bool bTellPeers)
{
	if (Impl == nullptr)
	{
		return;
	}
	if (Impl->Host)
	{
		for (auto& Pair : Impl->Peers)
		{
			if (bTellPeers && Pair.second->state == ENET_PEER_STATE_CONNECTED)
			{
				enet_peer_disconnect_now(Pair.second, 1);
			}
		}
		enet_host_flush(Impl->Host);
		enet_host_destroy(Impl->Host);
	}
	delete Impl;
	Impl = nullptr;
	BoundPort = 0;
}

FString FNetTransport::GetPeerAddress(uint32 PeerId) const
{
	ENetPeer* Peer = IsOpen() ? Impl->Find(PeerId) : nullptr;
	if (Peer == nullptr)
	{
		return FString();
	}
	char Ip[64] = {};
	enet_address_get_host_ip(&Peer->address, Ip, sizeof(Ip));
	return FString::Printf(TEXT("%s:%d"), UTF8_TO_TCHAR(Ip), (int32)Peer->address.port);
}

uint32 FNetTransport::GetRoundTripMs(uint32 PeerId) const
{
	ENetPeer* Peer = IsOpen() ? Impl->Find(PeerId) : nullptr;
	return Peer ? Peer->roundTripTime : 0;
}
