#pragma once

#include "CoreMinimal.h"

// The messages of a connection's control lane. Each packet holds exactly one: a type byte and its
// fields; strings are a 16-bit byte count and well-formed UTF-8 without NUL. A packet that is
// short, long, of an unknown type or with a string past its bound or ill-formed does not parse, so
// whatever parses can be written again unchanged.
enum class ENetControlMessageType : uint8
{
	// Client: protocol check, the URL it asks for and its unique id.
	Login = 1,
	// Server: the login is accepted; the map to load, the classes of its game state and of the
	// player controllers.
	Welcome = 2,
	// Client: the map is loaded; give me a player.
	Join = 3,
	// Server: the player exists (its player id).
	JoinAccepted = 4,
	// Server: the login or the join failed (the reason); the connection closes after it.
	Failure = 5,
	// Server: this player was kicked (the reason); the connection closes after it.
	Kicked = 6,
	// Server: the server changes map; reconnect with the same login.
	Travel = 7,
	// Server: its world's clock, for the client to follow.
	ServerTime = 8,
	// Client: still here, though it has nothing else to send; keeps an idle player from being
	// timed out.
	KeepAlive = 16,
};

struct SOCKETS_API FNetControlMessage
{
	static constexpr uint32 Magic = 0x544C4D52;
	// 2: clients send keep-alives, which a server of version 1 would take for garbage; such a
	// pair is refused at login instead.
	static constexpr uint32 ProtocolVersion = 2;
	// In bytes of UTF-8: a login URL, an error text, a class path.
	static constexpr int32 MaxStringBytes = 2048;

	ENetControlMessageType Type = ENetControlMessageType::Join;
	uint32 Version = ProtocolVersion;
	// Login: RequestURL; Welcome: the map; Failure and Kicked: the reason.
	FString Text;
	// Login: the unique id; Welcome: the game state class.
	FString Extra;
	// Welcome: the player controller class.
	FString Detail;
	int32 PlayerId = 0;
	double Seconds = 0.0;

	static FNetControlMessage MakeLogin(const FString& RequestURL, const FString& UniqueId);
	static FNetControlMessage MakeWelcome(const FString& Map, const FString& GameStateClass, const FString& ControllerClass);
	static FNetControlMessage MakeJoinAccepted(int32 InPlayerId);
	static FNetControlMessage MakeText(ENetControlMessageType InType, const FString& InText);
	static FNetControlMessage MakeServerTime(double InSeconds);
	static FNetControlMessage Make(ENetControlMessageType InType);

	// Empty when a string is past its bound.
	TArray<uint8> Write() const;
	// False for anything malformed; OutMessage then holds nothing to rely on.
	static bool Read(const uint8* Data, int32 Num, FNetControlMessage& OutMessage);
};

// A bunch of an actor channel as it travels on the reliable or the unreliable lane: the channel's
// index, then the payload to the end of the packet.
struct SOCKETS_API FNetBunchHeader
{
	static constexpr int32 Size = 4;
	static constexpr uint32 MaxChannelIndex = 1u << 20;

	static void Write(uint32 ChannelIndex, const uint8* Payload, int32 Num, TArray<uint8>& Out);
	// False when the packet is too short for the header or names a channel past the bound.
	static bool Read(const uint8* Data, int32 Num, uint32& OutChannelIndex, int32& OutPayloadOffset);
};
