#include "NetTransport.h"

#include "HAL/PlatformTime.h"

#include <enet/enet.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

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

	// The cookie exchange, on the same sockets as the library's own datagrams: a request carries
	// the client's nonce; the answer echoes it with the cookie. Both are the same size, so a forged
	// sender address gets nobody more bytes than it sent.
	constexpr uint32 CookieRequestMagic = 0x31484C54;
	constexpr uint32 CookieAnswerMagic = 0x31434C54;
	constexpr size_t CookieDatagramBytes = 16;
	// A cookie stays good for this window and the next, so an answer made just before a window
	// ends is still taken.
	constexpr double CookieWindowSeconds = 5.0;
	// At most one line about refused attempts in this many seconds.
	constexpr double RefusalLogSeconds = 10.0;

	void PutU32(uint8* Out, uint32 Value)
	{
		for (int32 Index = 0; Index < 4; ++Index)
		{
			Out[Index] = (uint8)(Value >> (8 * Index));
		}
	}

	uint32 GetU32(const uint8* In)
	{
		return (uint32)In[0] | ((uint32)In[1] << 8) | ((uint32)In[2] << 16) | ((uint32)In[3] << 24);
	}

	uint64 RotateLeft(uint64 Value, int32 Bits)
	{
		return (Value << Bits) | (Value >> (64 - Bits));
	}

	// SipHash-2-4: a keyed hash made for short inputs, so that nobody without the key can make a
	// cookie for an address it does not receive at.
	uint64 SipHash(const uint64 Key[2], const uint8* Data, size_t Num)
	{
		uint64 V0 = 0x736f6d6570736575ull ^ Key[0];
		uint64 V1 = 0x646f72616e646f6dull ^ Key[1];
		uint64 V2 = 0x6c7967656e657261ull ^ Key[0];
		uint64 V3 = 0x7465646279746573ull ^ Key[1];
		auto Round = [&]
		{
			V0 += V1;
			V1 = RotateLeft(V1, 13) ^ V0;
			V0 = RotateLeft(V0, 32);
			V2 += V3;
			V3 = RotateLeft(V3, 16) ^ V2;
			V0 += V3;
			V3 = RotateLeft(V3, 21) ^ V0;
			V2 += V1;
			V1 = RotateLeft(V1, 17) ^ V2;
			V2 = RotateLeft(V2, 32);
		};
		auto Absorb = [&](uint64 Word)
		{
			V3 ^= Word;
			Round();
			Round();
			V0 ^= Word;
		};
		size_t Pos = 0;
		for (; Pos + 8 <= Num; Pos += 8)
		{
			uint64 Word = 0;
			for (int32 Index = 0; Index < 8; ++Index)
			{
				Word |= (uint64)Data[Pos + Index] << (8 * Index);
			}
			Absorb(Word);
		}
		uint64 Last = (uint64)(Num & 0xff) << 56;
		for (int32 Index = 0; Pos + Index < Num; ++Index)
		{
			Last |= (uint64)Data[Pos + Index] << (8 * Index);
		}
		Absorb(Last);
		V2 ^= 0xff;
		for (int32 Index = 0; Index < 4; ++Index)
		{
			Round();
		}
		return V0 ^ V1 ^ V2 ^ V3;
	}

	uint32 RandomU32()
	{
		static std::random_device Device;
		return (uint32)Device();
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
	// A connection of this side that waits for the listener's cookie before it may connect. Its
	// times are the library's milliseconds, as for the library's own handshake that follows.
	struct FConnecting
	{
		ENetAddress Address;
		uint32 Nonce = 0;
		uint32 Cookie = 0;
		bool bHasCookie = false;
		enet_uint32 Started = 0;
		enet_uint32 LastRequest = 0;
	};

	ENetHost* Host = nullptr;
	std::unordered_map<uint32, ENetPeer*> Peers;
	std::unordered_map<uint32, FConnecting> Connecting;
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

	bool bListening = false;
	uint64 Secret[2] = {};
	// By peer index: when a listener's peer was first seen with its handshake half done (0: not).
	std::vector<double> HalfOpenSince;
	int32 RefusedNoCookie = 0;
	int32 RefusedCrowded = 0;
	int32 RefusedHalfOpen = 0;
	double LastRefusalLog = -1.0e300;

	// The transport whose host is being serviced: the library's receive hook has no user pointer.
	static thread_local FImpl* Serviced;

	void Attach(ENetHost* InHost)
	{
		Host = InHost;
		Host->intercept = &FImpl::Intercept;
	}

	void StartListening()
	{
		bListening = true;
		// One secret for the life of the process: a server that changes map listens anew, and
		// the clients it sent along may hold a cookie from before.
		static const std::pair<uint64, uint64> ProcessSecret(((uint64)RandomU32() << 32) | RandomU32(), ((uint64)RandomU32() << 32) | RandomU32());
		Secret[0] = ProcessSecret.first;
		Secret[1] = ProcessSecret.second;
		HalfOpenSince.assign(Host->peerCount, 0.0);
	}

	uint32 Register(ENetPeer* Peer)
	{
		const uint32 Id = NextPeerId++;
		RegisterAs(Id, Peer);
		return Id;
	}
	void RegisterAs(uint32 Id, ENetPeer* Peer)
	{
		Peer->data = reinterpret_cast<void*>((uintptr_t)Id);
		Peers[Id] = Peer;
	}
	static uint32 IdOf(const ENetPeer* Peer) { return (uint32) reinterpret_cast<uintptr_t>(Peer->data); }
	ENetPeer* Find(uint32 Id) const
	{
		auto It = Peers.find(Id);
		return It == Peers.end() ? nullptr : It->second;
	}

	static int ENET_CALLBACK Intercept(ENetHost* InHost, ENetEvent*)
	{
		FImpl* Impl = Serviced;
		if (Impl == nullptr || Impl->Host != InHost)
		{
			return 0;
		}
		const uint8* Data = InHost->receivedData;
		const size_t Num = InHost->receivedDataLength;
		if (Num == CookieDatagramBytes && GetU32(Data) == CookieAnswerMagic)
		{
			Impl->TakeCookie(InHost->receivedAddress, GetU32(Data + 4), GetU32(Data + 8));
			return 1;
		}
		return Impl->bListening ? Impl->FilterAsListener(InHost->receivedAddress, Data, Num) : 0;
	}

	void TakeCookie(const ENetAddress& From, uint32 Nonce, uint32 Cookie)
	{
		for (auto& Pair : Connecting)
		{
			FConnecting& Each = Pair.second;
			if (!Each.bHasCookie && Each.Nonce == Nonce && Each.Address.host == From.host && Each.Address.port == From.port)
			{
				Each.Cookie = Cookie;
				Each.bHasCookie = true;
				return;
			}
		}
	}

	static uint64 Window(double Now) { return (uint64)std::floor(FMath::Max(0.0, Now) / CookieWindowSeconds); }

	uint32 CookieFor(const ENetAddress& Address, uint64 InWindow) const
	{
		uint8 Input[14];
		std::memcpy(Input, &Address.host, 4);
		Input[4] = (uint8)(Address.port & 0xff);
		Input[5] = (uint8)(Address.port >> 8);
		for (int32 Index = 0; Index < 8; ++Index)
		{
			Input[6 + Index] = (uint8)(InWindow >> (8 * Index));
		}
		return (uint32)SipHash(Secret, Input, sizeof(Input));
	}

	bool IsValidCookie(const ENetAddress& From, uint32 Cookie, double Now) const
	{
		const uint64 Current = Window(Now);
		return Cookie == CookieFor(From, Current) || (Current > 0 && Cookie == CookieFor(From, Current - 1));
	}

	// 1: the datagram is dealt with here and the library never sees it; 0: the library reads it.
	int FilterAsListener(const ENetAddress& From, const uint8* Data, size_t Num)
	{
		const double Now = FPlatformTime::Seconds();
		if (Num == CookieDatagramBytes && GetU32(Data) == CookieRequestMagic)
		{
			uint8 Answer[CookieDatagramBytes] = {};
			PutU32(Answer, CookieAnswerMagic);
			std::memcpy(Answer + 4, Data + 4, 4);
			PutU32(Answer + 8, CookieFor(From, Window(Now)));
			ENetBuffer Buffer;
			Buffer.data = Answer;
			Buffer.dataLength = sizeof(Answer);
			enet_socket_send(Host->socket, &From, &Buffer, 1);
			return 1;
		}
		if (Num < 2)
		{
			return 0;
		}
		enet_uint16 Field = 0;
		std::memcpy(&Field, Data, sizeof(Field));
		Field = ENET_NET_TO_HOST_16(Field);
		const enet_uint16 Flags = Field & ENET_PROTOCOL_HEADER_FLAG_MASK;
		// Datagrams of a peer that exists pass: the library checks they come from that peer.
		// Only those addressed to no peer yet can make one.
		if ((Field & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK)) != ENET_PROTOCOL_MAXIMUM_PEER_ID)
		{
			return 0;
		}
		const size_t HeaderBytes = (Flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : offsetof(ENetProtocolHeader, sentTime);
		ENetProtocolConnect Connect;
		if ((Flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) || Num < HeaderBytes + sizeof(Connect))
		{
			++RefusedNoCookie;
			return 1;
		}
		std::memcpy(&Connect, Data + HeaderBytes, sizeof(Connect));
		if ((Connect.header.command & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT || !IsValidCookie(From, ENET_NET_TO_HOST_32(Connect.data), Now))
		{
			++RefusedNoCookie;
			return 1;
		}
		ENetPeer* Oldest = nullptr;
		int32 HalfOpen = 0;
		for (size_t Index = 0; Index < Host->peerCount; ++Index)
		{
			ENetPeer* Peer = &Host->peers[Index];
			if (Peer->state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || Peer->address.host != From.host)
			{
				continue;
			}
			if (Peer->address.port == From.port)
			{
				// A repeat of a connect already under way: the library answers that one itself.
				return 1;
			}
			if (HalfOpenSince[Index] == 0.0)
			{
				HalfOpenSince[Index] = Now;
			}
			++HalfOpen;
			if (Oldest == nullptr || HalfOpenSince[Index] < HalfOpenSince[Oldest - Host->peers])
			{
				Oldest = Peer;
			}
		}
		if (Oldest && HalfOpen >= MaxHalfOpenPerAddress)
		{
			HalfOpenSince[Oldest - Host->peers] = 0.0;
			enet_peer_reset(Oldest);
			++RefusedCrowded;
		}
		return 0;
	}

	void ExpireHalfOpen(double Now)
	{
		for (size_t Index = 0; Index < Host->peerCount; ++Index)
		{
			ENetPeer* Peer = &Host->peers[Index];
			if (Peer->state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT)
			{
				HalfOpenSince[Index] = 0.0;
			}
			else if (HalfOpenSince[Index] == 0.0)
			{
				HalfOpenSince[Index] = Now;
			}
			else if (Now - HalfOpenSince[Index] > HalfOpenSeconds)
			{
				HalfOpenSince[Index] = 0.0;
				enet_peer_reset(Peer);
				++RefusedHalfOpen;
			}
		}
	}

	void LogRefusals(double Now)
	{
		const int32 Total = RefusedNoCookie + RefusedCrowded + RefusedHalfOpen;
		if (Total == 0 || Now - LastRefusalLog < RefusalLogSeconds)
		{
			return;
		}
		UE_LOG(LogSockets, Warning, TEXT("Refused %d connection attempts: %d without a valid cookie, %d over the limit of half-done handshakes of one address, %d left half done (at most one line every %.0f s)"),
			   Total, RefusedNoCookie, RefusedCrowded, RefusedHalfOpen, RefusalLogSeconds);
		RefusedNoCookie = RefusedCrowded = RefusedHalfOpen = 0;
		LastRefusalLog = Now;
	}

	void SendCookieRequest(FConnecting& Each, enet_uint32 Now)
	{
		uint8 Request[CookieDatagramBytes] = {};
		PutU32(Request, CookieRequestMagic);
		PutU32(Request + 4, Each.Nonce);
		ENetBuffer Buffer;
		Buffer.data = Request;
		Buffer.dataLength = sizeof(Request);
		enet_socket_send(Host->socket, &Each.Address, &Buffer, 1);
		Each.LastRequest = Now;
	}

	// Connections with their cookie connect now; the others ask again or give up.
	void AdvanceConnecting(uint32 TimeoutMs, TArray<FNetTransportEvent>& OutEvents)
	{
		const enet_uint32 Now = enet_time_get();
		for (auto It = Connecting.begin(); It != Connecting.end();)
		{
			FConnecting& Each = It->second;
			const uint32 Id = It->first;
			if (Each.bHasCookie)
			{
				ENetPeer* Peer = enet_host_connect(Host, &Each.Address, ENetLane::Count, Each.Cookie);
				if (Peer)
				{
					enet_peer_timeout(Peer, 0, TimeoutMs, TimeoutMs);
					RegisterAs(Id, Peer);
					enet_host_flush(Host);
				}
				else
				{
					FNetTransportEvent Failed;
					Failed.Type = ENetTransportEventType::TimedOut;
					Failed.PeerId = Id;
					OutEvents.Add(std::move(Failed));
				}
				It = Connecting.erase(It);
				continue;
			}
			if (Now - Each.Started >= TimeoutMs)
			{
				FNetTransportEvent Failed;
				Failed.Type = ENetTransportEventType::TimedOut;
				Failed.PeerId = Id;
				OutEvents.Add(std::move(Failed));
				It = Connecting.erase(It);
				continue;
			}
			if (Now - Each.LastRequest >= (enet_uint32)(CookieRetrySeconds * 1000.0))
			{
				SendCookieRequest(Each, Now);
			}
			++It;
		}
	}
};

thread_local FNetTransport::FImpl* FNetTransport::FImpl::Serviced = nullptr;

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
			Impl->Attach(Host);
			Impl->AttachProbes();
			Impl->StartListening();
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
		Impl->Attach(Host);
		Impl->AttachProbes();
	}
	// The connect itself waits for the listener's cookie; until then only the request goes out.
	FImpl::FConnecting Connecting;
	Connecting.Address = LoopbackAddress(Port);
	Connecting.Nonce = RandomU32();
	Connecting.Started = enet_time_get();
	Impl->SendCookieRequest(Connecting, Connecting.Started);
	OutPeerId = Impl->NextPeerId++;
	Impl->Connecting[OutPeerId] = Connecting;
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
	FImpl::Serviced = Impl;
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
	FImpl::Serviced = nullptr;
	const double Now = FPlatformTime::Seconds();
	if (Impl->bListening)
	{
		Impl->ExpireHalfOpen(Now);
		Impl->LogRefusals(Now);
	}
	Impl->AdvanceConnecting(TimeoutMs, OutEvents);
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
	if (Impl->Connecting.erase(PeerId) > 0)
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
			// A peer already being closed is told too: its close waits for answers that the
			// destroyed host would never read, and the peer would hold its place until it gave up.
			if (bTellPeers && (Pair.second->state == ENET_PEER_STATE_CONNECTED || Pair.second->state == ENET_PEER_STATE_DISCONNECT_LATER))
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
