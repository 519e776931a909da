#include "NetTransport.h"

#include <enet/enet.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <time.h>

#include <chrono>
#include <cstring>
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

namespace
{
	// The round trip as the library smooths it counts the frames each end waits before it reads
	// the socket: tens of milliseconds between two games on one machine. The transport measures
	// its own from small probes outside the library's protocol: the asking end stamps its send
	// time, the answering end says how long the ask sat in its socket before it answered, and
	// the kernel's arrival stamps take the readers' waits out on both ends.
	constexpr uint8 ProbeMagic[4] = {'T', 'l', 'R', 't'};
	constexpr uint8 ProbeAsk = 1;
	constexpr uint8 ProbeAnswer = 2;
	constexpr size_t ProbeBytes = sizeof(ProbeMagic) + 1 + 8 + 8;
	constexpr double ProbeIntervalSeconds = 0.5;
	constexpr int64 MaxRoundTripNs = 10'000'000'000;

	int64 RealtimeNs()
	{
		timespec Now;
		clock_gettime(CLOCK_REALTIME, &Now);
		return (int64)Now.tv_sec * 1'000'000'000 + Now.tv_nsec;
	}

	double SteadySeconds()
	{
		return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
	}

	// When the kernel took in the datagram the socket gave last, on the realtime clock; now when
	// the socket keeps no stamps.
	int64 ArrivalNs(ENetSocket Socket)
	{
		timespec Stamp;
		if (ioctl(Socket, SIOCGSTAMPNS, &Stamp) == 0)
		{
			return (int64)Stamp.tv_sec * 1'000'000'000 + Stamp.tv_nsec;
		}
		return RealtimeNs();
	}

	void WriteInt64(uint8* Out, int64 Value)
	{
		for (int32 Byte = 0; Byte < 8; ++Byte)
		{
			Out[Byte] = (uint8)(((uint64)Value >> (8 * Byte)) & 0xFF);
		}
	}

	int64 ReadInt64(const uint8* In)
	{
		uint64 Value = 0;
		for (int32 Byte = 0; Byte < 8; ++Byte)
		{
			Value |= (uint64)In[Byte] << (8 * Byte);
		}
		return (int64)Value;
	}
}

struct FNetTransport::FImpl
{
	ENetHost* Host = nullptr;
	std::unordered_map<uint32, ENetPeer*> Peers;
	uint32 NextPeerId = 1;

	struct FRoundTrip
	{
		// Negative until the first answer.
		double SmoothedMs = -1.0;
		double NextProbeSeconds = 0.0;
	};
	std::unordered_map<uint32, FRoundTrip> RoundTrips;
	// Whatever read the host's raw datagrams before the probes did; it still sees every other one.
	ENetInterceptCallback PreviousIntercept = nullptr;

	static std::mutex& HostsMutex()
	{
		static std::mutex Mutex;
		return Mutex;
	}
	static std::unordered_map<ENetHost*, FImpl*>& Hosts()
	{
		static std::unordered_map<ENetHost*, FImpl*> Map;
		return Map;
	}
	static FImpl* ImplOf(ENetHost* InHost)
	{
		std::lock_guard<std::mutex> Lock(HostsMutex());
		auto It = Hosts().find(InHost);
		return It == Hosts().end() ? nullptr : It->second;
	}

	void AttachProbes()
	{
		// Asking once makes the kernel stamp what this socket receives from then on. (The
		// timestamp socket option would hand the stamps out as control data instead, which the
		// library's reads throw away.)
		ArrivalNs(Host->socket);
		{
			std::lock_guard<std::mutex> Lock(HostsMutex());
			Hosts()[Host] = this;
		}
		PreviousIntercept = Host->intercept;
		Host->intercept = &FImpl::InterceptProbes;
	}

	void DetachProbes()
	{
		std::lock_guard<std::mutex> Lock(HostsMutex());
		Hosts().erase(Host);
	}

	static int ENET_CALLBACK InterceptProbes(ENetHost* InHost, ENetEvent* Event)
	{
		FImpl* Self = ImplOf(InHost);
		if (InHost->receivedDataLength == ProbeBytes && std::memcmp(InHost->receivedData, ProbeMagic, sizeof(ProbeMagic)) == 0)
		{
			if (Self)
			{
				Self->HandleProbe(InHost->receivedData, ArrivalNs(InHost->socket));
			}
			return 1;
		}
		return (Self && Self->PreviousIntercept) ? Self->PreviousIntercept(InHost, Event) : 0;
	}

	// The connected peer at the address the last datagram came from; 0 for any other sender, which
	// gets no answer.
	uint32 PeerAtReceivedAddress() const
	{
		for (const auto& Pair : Peers)
		{
			const ENetPeer* Peer = Pair.second;
			if (Peer->state == ENET_PEER_STATE_CONNECTED && Peer->address.host == Host->receivedAddress.host && Peer->address.port == Host->receivedAddress.port)
			{
				return Pair.first;
			}
		}
		return 0;
	}

	void SendProbe(const ENetAddress& To, uint8 Kind, int64 OriginNs, int64 HeldNs)
	{
		uint8 Bytes[ProbeBytes];
		std::memcpy(Bytes, ProbeMagic, sizeof(ProbeMagic));
		Bytes[sizeof(ProbeMagic)] = Kind;
		WriteInt64(Bytes + sizeof(ProbeMagic) + 1, OriginNs);
		WriteInt64(Bytes + sizeof(ProbeMagic) + 9, HeldNs);
		ENetBuffer Buffer;
		Buffer.data = Bytes;
		Buffer.dataLength = ProbeBytes;
		enet_socket_send(Host->socket, &To, &Buffer, 1);
	}

	void HandleProbe(const uint8* Bytes, int64 ArrivedNs)
	{
		const uint32 PeerId = PeerAtReceivedAddress();
		if (PeerId == 0)
		{
			return;
		}
		const uint8 Kind = Bytes[sizeof(ProbeMagic)];
		const int64 OriginNs = ReadInt64(Bytes + sizeof(ProbeMagic) + 1);
		const int64 HeldNs = ReadInt64(Bytes + sizeof(ProbeMagic) + 9);
		if (Kind == ProbeAsk)
		{
			SendProbe(Host->receivedAddress, ProbeAnswer, OriginNs, FMath::Max<int64>(0, RealtimeNs() - ArrivedNs));
			return;
		}
		const int64 RoundTripNs = ArrivedNs - OriginNs - HeldNs;
		if (Kind != ProbeAnswer || HeldNs < 0 || HeldNs > MaxRoundTripNs || RoundTripNs > MaxRoundTripNs || RoundTripNs < -MaxRoundTripNs)
		{
			return;
		}
		const double Sample = (double)FMath::Max<int64>(0, RoundTripNs) / 1'000'000.0;
		FRoundTrip& RoundTrip = RoundTrips[PeerId];
		RoundTrip.SmoothedMs = RoundTrip.SmoothedMs < 0.0 ? Sample : RoundTrip.SmoothedMs + (Sample - RoundTrip.SmoothedMs) / 8.0;
	}

	void SendDueProbes()
	{
		const double Now = SteadySeconds();
		for (const auto& Pair : Peers)
		{
			if (Pair.second->state != ENET_PEER_STATE_CONNECTED)
			{
				continue;
			}
			FRoundTrip& RoundTrip = RoundTrips[Pair.first];
			if (Now >= RoundTrip.NextProbeSeconds)
			{
				RoundTrip.NextProbeSeconds = Now + ProbeIntervalSeconds;
				SendProbe(Pair.second->address, ProbeAsk, RealtimeNs(), 0);
			}
		}
	}

	void Forget(uint32 PeerId)
	{
		Peers.erase(PeerId);
		RoundTrips.erase(PeerId);
	}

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
			Impl->AttachProbes();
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
		Impl->AttachProbes();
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
	Impl->SendDueProbes();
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
				Impl->Forget(Id);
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
		Impl->Forget(PeerId);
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
		Impl->DetachProbes();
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
	if (Peer == nullptr)
	{
		return 0;
	}
	// The library's figure only stands in until the first probe has come back.
	auto It = Impl->RoundTrips.find(PeerId);
	return (It != Impl->RoundTrips.end() && It->second.SmoothedMs >= 0.0) ? (uint32)(It->second.SmoothedMs + 0.5) : Peer->roundTripTime;
}
