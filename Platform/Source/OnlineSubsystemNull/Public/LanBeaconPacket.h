#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Misc/Optional.h"
#include "OnlineSessionSettings.h"

// The LAN discovery exchange: a searcher sends a query to each beacon port, every host that is
// joinable answers with its session. Little-endian, strings as a 16-bit byte count and UTF-8.
namespace LanBeacon
{
	enum class EMessage : uint8
	{
		Query = 1,
		Answer = 2,
	};

	// Caps that the writer keeps to and the reader enforces, so a packet can never make the
	// reader allocate more than a datagram's worth.
	constexpr int32 MaxPacketBytes = 8192;
	constexpr int32 MaxStringBytes = 1024;
	constexpr int32 MaxSettings = 128;

	// Answer flags.
	constexpr uint32 FlagShouldAdvertise = 1u << 0;
	constexpr uint32 FlagAllowJoinInProgress = 1u << 1;
	constexpr uint32 FlagIsLANMatch = 1u << 2;
	constexpr uint32 FlagIsDedicated = 1u << 3;
	constexpr uint32 FlagUsesStats = 1u << 4;
	constexpr uint32 FlagAllowInvites = 1u << 5;
	constexpr uint32 FlagUsesPresence = 1u << 6;
	constexpr uint32 FlagAllowJoinViaPresence = 1u << 7;
	constexpr uint32 FlagAllowJoinViaPresenceFriendsOnly = 1u << 8;
	constexpr uint32 FlagAntiCheatProtected = 1u << 9;
	constexpr uint32 FlagUseLobbiesIfAvailable = 1u << 10;
	constexpr uint32 FlagUseLobbiesVoiceChatIfAvailable = 1u << 11;

	struct FQuery
	{
		// Games of another product on the same ports stay apart: hosts only answer their own key.
		FString ProductKey;
		// Echoed by the answer, so a searcher pairs it with its own query.
		uint64 Nonce = 0;
	};

	struct FAnswer
	{
		uint64 Nonce = 0;
		// IPv4 in host byte order, and the game port; 0 when the host has no game port yet.
		uint32 HostAddress = 0;
		uint16 HostPort = 0;
		FString SessionId;
		FString OwnerId;
		FString OwnerName;
		int32 NumPublicConnections = 0;
		int32 NumPrivateConnections = 0;
		int32 NumOpenPublicConnections = 0;
		int32 NumOpenPrivateConnections = 0;
		int32 BuildUniqueId = 0;
		uint32 Flags = 0;
		// Only the keys advertised over ping.
		TArray<TPair<FName, FVariantData>> Settings;
		// How long the query waited at the host before this answer left: the searcher takes it out
		// of the round trip, which is then the network's alone.
		uint32 HeldMicroseconds = 0;
	};

	TArray<uint8> WriteQuery(const FQuery& Query);
	// Empty when the answer does not fit a packet.
	TArray<uint8> WriteAnswer(const FAnswer& Answer);

	// False for anything that is not exactly one well-formed message of that kind. An answer with
	// another nonce than ExpectedNonce (when set) is refused before anything past the nonce is
	// read. Setting keys the name table does not hold yet are left out of OutAnswer.Settings.
	bool ReadQuery(const uint8* Data, int32 Num, FQuery& OutQuery);
	bool ReadAnswer(const uint8* Data, int32 Num, FAnswer& OutAnswer, TOptional<uint64> ExpectedNonce = TOptional<uint64>());
}
