/*
 * Drives both ends of a game connection over one transport: a server takes a peer through login,
 * welcome and join, while a client answers the server's messages and reports a lost connection. In
 * a frame, TickDispatch first turns transport events into connection changes and packets;
 * TickFlush then applies the time-outs and sends. Control messages go to HandleServerMessage or
 * HandleClientMessage, and bunches go to BunchHandler once the connection is open. A connection
 * moves from pending to open to closed, and bClosing marks a teardown under way, during which it
 * neither sends nor reads. InitListen or InitConnect must come first, since they pick the role and
 * the handler.
 */
#include "Engine/NetDriver.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/NetConnection.h"
#include "Engine/PendingNetGame.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/OutsideText.h"
#include "HAL/PlatformTime.h"
#include "Net/ActorReplication.h"
#include "NetControlMessage.h"
#include "UObject/UObjectGlobals.h"

DEFINE_LOG_CATEGORY_STATIC(LogNet, Log, All);

namespace
{
	// What a deliberate close tells the peer; a silent peer is reported as a time-out instead.
	constexpr uint32 CloseCodeNormal = 1;

	// Where a project sets its game net driver's time-outs.
	const TCHAR* NetDriverSection = TEXT("/Script/OnlineSubsystemUtils.IpNetDriver");

	// A null class becomes an empty path, which FindClassOrDefault answers with its base class.
	FString ClassPathOf(const UClass* Class)
	{
		return Class ? Class->GetPathName() : FString();
	}

	// The result is Base or a subclass of it, so a path that names an unknown or unrelated class
	// still yields something the caller can spawn.
	UClass* FindClassOrDefault(const FString& Path, UClass* Base)
	{
		UClass* Class = Path.IsEmpty() ? nullptr : FindClassByPath(Path);
		return Class && Class->IsChildOf(Base) ? Class : Base;
	}
}

// UNetConnection

FString UNetConnection::LowLevelGetRemoteAddress(bool bAppendPort) const
{
	const FString Address = Driver ? Driver->Transport.GetPeerAddress(PeerId) : FString();
	if (bAppendPort)
	{
		return Address;
	}
	int32 Colon = INDEX_NONE;
	return Address.FindLastChar(TCHAR(':'), Colon) ? Address.Left(Colon) : Address;
}

// The URL passes through HidePassword because this text is written to the log.
FString UNetConnection::Describe() const
{
	return FString::Printf(TEXT("%s %s"), *LowLevelGetRemoteAddress(true), *FURL::HidePassword(RequestURL));
}

// On a server this runs the full teardown in RemoveClientConnection. On a client it only drops the
// link: no failure is reported, because TickDispatch finds bClosing set when the disconnect comes
// in.
void UNetConnection::Close()
{
	if (Driver == nullptr || State == USOCK_Closed || bClosing)
	{
		return;
	}
	// Set before the teardown, because destroying the player's controller closes the connection
	// again; that nested call then returns at the check above.
	bClosing = true;
	if (Driver->IsServer())
	{
		Driver->RemoveClientConnection(this, true);
	}
	else
	{
		Driver->Transport.Disconnect(PeerId, CloseCodeNormal);
		State = USOCK_Closed;
	}
}

// Returns false once the connection is closing, so a last word to the peer, such as a refusal, has
// to be sent before Close. A message that encodes to no bytes also counts as not sent.
bool UNetConnection::SendControlMessage(const FNetControlMessage& Message)
{
	if (Driver == nullptr || State == USOCK_Closed || bClosing)
	{
		return false;
	}
	const TArray<uint8> Bytes = Message.Write();
	return Bytes.Num() > 0 && Driver->Transport.Send(PeerId, ENetLane::Control, Bytes.GetData(), Bytes.Num());
}

// Channel 0 is refused here because ReceivedPacket on the other end treats it as malformed and
// closes the connection. An empty payload is allowed.
bool UNetConnection::SendBunch(uint32 ChannelIndex, const uint8* Data, int32 Num, bool bReliable)
{
	if (Driver == nullptr || State == USOCK_Closed || bClosing || ChannelIndex == 0 || ChannelIndex >= FNetBunchHeader::MaxChannelIndex || Num < 0)
	{
		return false;
	}
	// SendScratch belongs to the driver and is shared by its connections, so the next bunch sent
	// to anyone overwrites what this call wrote.
	FNetBunchHeader::Write(ChannelIndex, Data, Num, Driver->SendScratch);
	return Driver->Transport.Send(PeerId, bReliable ? ENetLane::Reliable : ENetLane::Unreliable, Driver->SendScratch.GetData(), Driver->SendScratch.Num());
}

float UNetConnection::GetPingMs() const
{
	// A negative simulated ping means none is set; 0 is a real setting and hides the measured
	// value.
	if (SimulatedPingMs >= 0.f)
	{
		return SimulatedPingMs;
	}
	return Driver ? (float)Driver->Transport.GetRoundTripMs(PeerId) : 0.f;
}

// UNetDriver

TFunction<TSharedPtr<INetBunchHandler>(UNetDriver*)>& UNetDriver::BunchHandlerFactory()
{
	// One factory serves the whole process, and an empty one means the standard actor replication.
	// It is read once per driver, in InitListen or InitConnect, so a change made later does not
	// affect a driver already running.
	static TFunction<TSharedPtr<INetBunchHandler>(UNetDriver*)> Factory;
	return Factory;
}

bool UNetDriver::InitListen(UWorld* InWorld, FURL& InOutURL, FString& Error)
{
	World = InWorld;
	bIsServer = true;
	ReadConfig();
	if (!Transport.Listen(InOutURL.Port, 64))
	{
		Error = FString::Printf(TEXT("Could not listen on port %d or the ones after it"), InOutURL.Port);
		return false;
	}
	// The transport may have taken a later port than the one asked for, so the caller's URL is
	// updated to the one in use.
	InOutURL.Port = Transport.GetBoundPort();
	BunchHandler = BunchHandlerFactory() ? BunchHandlerFactory()(this) : MakeActorReplication(this);
	UE_LOG(LogNet, Log, TEXT("Listening on 127.0.0.1:%d"), InOutURL.Port);
	return true;
}

// Success means only that the attempt has begun. The connection stays pending, and the transport's
// Connected event later passes control to the pending game.
bool UNetDriver::InitConnect(UPendingNetGame* InPendingNetGame, const FURL& ConnectURL, FString& Error)
{
	PendingNetGame = InPendingNetGame;
	bIsServer = false;
	ReadConfig();
	uint32 PeerId = 0;
	if (!Transport.Connect(ConnectURL.Host, ConnectURL.Port, PeerId))
	{
		Error = FString::Printf(TEXT("Could not connect to %s:%d"), *ConnectURL.Host, ConnectURL.Port);
		return false;
	}
	ServerConnection = NewObject<UNetConnection>(this);
	ServerConnection->Driver = this;
	ServerConnection->PeerId = PeerId;
	ServerConnection->State = USOCK_Pending;
	// The whole URL is kept because a server travel logs in again with it.
	ServerConnection->RequestURL = ConnectURL.ToString();
	BunchHandler = BunchHandlerFactory() ? BunchHandlerFactory()(this) : MakeActorReplication(this);
	return true;
}

// A missing, zero or negative setting leaves ConnectionTimeout as it was. The clamp shapes only
// the transport's figure: 80 s becomes 80000 ms, and 0.5 s becomes 1000 ms while the driver's own
// checks still use 0.5 s.
void UNetDriver::ReadConfig()
{
	float Seconds = 0.f;
	if (GConfig && GConfig->GetFloat(NetDriverSection, TEXT("ConnectionTimeout"), Seconds, GEngineIni) && Seconds > 0.f)
	{
		ConnectionTimeout = Seconds;
	}
	// The transport's own watch on unanswered packets gives up no sooner than the driver would.
	Transport.SetTimeoutMs((uint32)(FMath::Clamp(ConnectionTimeout, 1.f, 3600.f) * 1000.f));
}

// Ends the pending stage: from here a failure goes to the engine rather than to the pending game.
// It has to happen before the server answers the join, because JoinAccepted without a world closes
// the connection.
void UNetDriver::SetWorld(UWorld* InWorld)
{
	World = InWorld;
	PendingNetGame = nullptr;
}

void UNetDriver::Shutdown()
{
	// Makes a second call do nothing, which BeginDestroy relies on after an explicit shutdown.
	if (!Transport.IsOpen() && ClientConnections.Num() == 0 && ServerConnection == nullptr)
	{
		return;
	}
	// Connections are only marked closed here, without logging players out one by one; the mark
	// makes later sends through a pointer someone still holds fail.
	for (UNetConnection* Connection : ClientConnections)
	{
		if (Connection)
		{
			Connection->State = USOCK_Closed;
		}
	}
	ClientConnections.Empty();
	if (ServerConnection)
	{
		ServerConnection->State = USOCK_Closed;
		ServerConnection = nullptr;
	}
	// After a server travel the clients reconnect by themselves; a disconnect sent now could reach
	// them with the travel notice and wipe it out.
	Transport.Close(!bServerTravelling);
	bServerTravelling = false;
	BunchHandler.Reset();
}

void UNetDriver::BeginDestroy()
{
	Shutdown();
	Super::BeginDestroy();
}

UNetConnection* UNetDriver::FindConnection(uint32 PeerId) const
{
	if (ServerConnection && ServerConnection->PeerId == PeerId)
	{
		return ServerConnection;
	}
	for (UNetConnection* Connection : ClientConnections)
	{
		if (Connection && Connection->PeerId == PeerId)
		{
			return Connection;
		}
	}
	return nullptr;
}

void UNetDriver::TickDispatch(float DeltaSeconds)
{
	if (!Transport.IsOpen() || bSuspended)
	{
		return;
	}
	// The array is a member reused from frame to frame, and the handlers below run while it is
	// being walked, so nothing they call may enter TickDispatch again.
	EventScratch.Reset();
	Transport.Service(EventScratch);
	for (FNetTransportEvent& Event : EventScratch)
	{
		// Looked up afresh for each event, since an earlier event in the same batch may have
		// removed the connection. A packet left over from a removed peer finds null and is
		// dropped.
		UNetConnection* Connection = FindConnection(Event.PeerId);
		switch (Event.Type)
		{
			case ENetTransportEventType::Connected:
				if (bIsServer && Connection == nullptr)
				{
					const FString Address = Transport.GetPeerAddress(Event.PeerId);
					int32 Colon = INDEX_NONE;
					// Room is made before the newcomer joins the list, so it can never be the one
					// let go.
					LimitPreLoginConnections(Address.FindLastChar(TCHAR(':'), Colon) ? Address.Left(Colon) : Address);
					UNetConnection* NewConnection = NewObject<UNetConnection>(this);
					NewConnection->Driver = this;
					NewConnection->PeerId = Event.PeerId;
					NewConnection->State = USOCK_Pending;
					ClientConnections.Add(NewConnection);
				}
				else if (!bIsServer && Connection == ServerConnection && PendingNetGame)
				{
					PendingNetGame->HandleConnected();
				}
				break;
			case ENetTransportEventType::Received:
				if (Connection && !Connection->IsClosingOrClosed())
				{
					// Any packet on any lane proves the peer alive, even one that is then
					// rejected.
					Connection->SilentSeconds = 0.0;
					ReceivedPacket(Connection, Event.Lane, Event.Data.GetData(), Event.Data.Num());
				}
				break;
			case ENetTransportEventType::Disconnected:
			case ENetTransportEventType::TimedOut:
				if (Connection == nullptr)
				{
					break;
				}
				if (bIsServer)
				{
					// Peers that never logged in come and go by the thousand in a flood; only
					// players are worth a line each.
					if (!Connection->RequestURL.IsEmpty())
					{
						UE_LOG(LogNet, Log, TEXT("Connection %s closed%s"), *Connection->Describe(), Event.Type == ENetTransportEventType::TimedOut ? TEXT(" (timed out)") : TEXT(""));
					}
					RemoveClientConnection(Connection, false);
				}
				else if (Connection == ServerConnection)
				{
					// bClosing is already set when this side closed, or when a refusal, kick or
					// travel was handled; the disconnect that follows is then expected and must
					// not be reported as a second failure.
					const bool bExpected = Connection->bClosing;
					Connection->State = USOCK_Closed;
					if (!bExpected)
					{
						HandleServerConnectionLost(Event.Type == ENetTransportEventType::TimedOut ? ENetworkFailure::ConnectionTimeout : ENetworkFailure::ConnectionLost,
												   Event.Type == ENetTransportEventType::TimedOut ? TEXT("The server stopped answering") : TEXT("The server closed the connection"));
					}
				}
				break;
		}
		// A handler may have shut this driver down or destroyed it, in which case the rest of the
		// batch has nothing left to act on.
		if (!IsValid(this) || !Transport.IsOpen())
		{
			break;
		}
	}
}

void UNetDriver::TickFlush(float DeltaSeconds)
{
	if (!Transport.IsOpen() || bSuspended || !CheckTimeouts(DeltaSeconds))
	{
		return;
	}
	if (bIsServer)
	{
		// Walks a copy, because RemoveClientConnection takes entries out of ClientConnections
		// during the loop.
		const TArray<TObjectPtr<UNetConnection>> Connections = ClientConnections;
		for (UNetConnection* Connection : Connections)
		{
			if (Connection == nullptr || Connection->State != USOCK_Pending || Connection->bClosing)
			{
				continue;
			}
			// The count starts at the connect and is not reset by a login, so JoinTimeoutSeconds
			// covers the whole wait up to the join. An empty RequestURL is what marks a peer that
			// has not logged in.
			Connection->PendingSeconds += DeltaSeconds;
			if (Connection->RequestURL.IsEmpty() && Connection->PendingSeconds > PreLoginTimeoutSeconds)
			{
				// A silent peer would not answer a close either: its place is freed at once.
				++DroppedBeforeLogin;
				RemoveClientConnection(Connection, false);
			}
			else if (Connection->PendingSeconds > JoinTimeoutSeconds)
			{
				UE_LOG(LogNet, Warning, TEXT("Closing connection %s: it did not join within %.0f s"), *Connection->Describe(), JoinTimeoutSeconds);
				Connection->Close();
			}
		}
		LogDroppedPeers();
		SinceServerTime += DeltaSeconds;
		if (SinceServerTime >= ServerTimeInterval)
		{
			// Set to zero rather than reduced by the interval, so a long frame leads to one
			// message and not a run of them.
			SinceServerTime = 0.0;
			SendServerTime();
		}
	}
	if (BunchHandler)
	{
		BunchHandler->TickFlush(this, DeltaSeconds);
	}
	// Comes last so that what the checks and the bunch handler have just sent leaves in this
	// frame.
	Transport.Flush();
}

// Returns false only when a client has just given up on its server. TickFlush must then stop,
// since whoever heard of the failure may have shut the driver down. A server returns true even
// after dropping clients.
bool UNetDriver::CheckTimeouts(float DeltaSeconds)
{
	// What arrived this frame was read before this runs, so a hitch of this machine's own frame
	// does not make a peer that kept sending look silent.
	if (bIsServer)
	{
		const TArray<TObjectPtr<UNetConnection>> Connections = ClientConnections;
		for (UNetConnection* Connection : Connections)
		{
			// The addition sits at the end of the condition, so silence builds up only for open
			// connections; pending ones are timed by TickFlush instead.
			if (Connection && Connection->State == USOCK_Open && !Connection->bClosing && (Connection->SilentSeconds += DeltaSeconds) > ConnectionTimeout)
			{
				UE_LOG(LogNet, Log, TEXT("Connection %s closed (timed out after %.1f s without a word)"), *Connection->Describe(), Connection->SilentSeconds);
				RemoveClientConnection(Connection, false);
			}
		}
		return true;
	}
	UNetConnection* Connection = ServerConnection;
	if (Connection == nullptr || Connection->State != USOCK_Open || Connection->bClosing)
	{
		return true;
	}
	if ((Connection->SilentSeconds += DeltaSeconds) > ConnectionTimeout)
	{
		// The connection is fully closed before the loss is reported, so code that reacts to the
		// report finds no live connection and cannot close it a second time.
		Connection->bClosing = true;
		Transport.Disconnect(Connection->PeerId, CloseCodeNormal, true);
		Connection->State = USOCK_Closed;
		HandleServerConnectionLost(ENetworkFailure::ConnectionTimeout, TEXT("The server stopped answering"));
		return false;
	}
	// Only clients send KeepAlive; in the other direction the regular ServerTime messages break
	// the silence. The interval has to stay below the server's ConnectionTimeout, or an idle
	// player would be dropped.
	SinceKeepAlive += DeltaSeconds;
	if (SinceKeepAlive >= KeepAliveInterval)
	{
		SinceKeepAlive = 0.0;
		Connection->SendControlMessage(FNetControlMessage::Make(ENetControlMessageType::KeepAlive));
	}
	return true;
}

void UNetDriver::SendServerTime()
{
	if (World == nullptr)
	{
		return;
	}
	const FNetControlMessage Message = FNetControlMessage::MakeServerTime(World->GetTimeSecondsDouble());
	for (UNetConnection* Connection : ClientConnections)
	{
		if (Connection && Connection->State == USOCK_Open)
		{
			Connection->SendControlMessage(Message);
			if (APlayerController* Controller = Connection->PlayerController)
			{
				if (Controller->PlayerState)
				{
					// The ping shown for a player is refreshed at the pace of the time messages,
					// not every frame.
					Controller->PlayerState->SetPingInMilliseconds(Connection->GetPingMs());
				}
			}
		}
	}
}

// Control messages are read in any live state, because login and join happen before the connection
// opens; bunches need an open connection. Whatever cannot be parsed or comes too early ends the
// connection instead of being skipped.
void UNetDriver::ReceivedPacket(UNetConnection* Connection, uint8 Lane, const uint8* Data, int32 Num)
{
	if (Connection == nullptr || Connection->IsClosingOrClosed())
	{
		return;
	}
	if (Lane == ENetLane::Control)
	{
		FNetControlMessage Message;
		if (!FNetControlMessage::Read(Data, Num, Message))
		{
			CloseForBadMessage(Connection, TEXT("a malformed control message"));
			return;
		}
		if (bIsServer)
		{
			HandleServerMessage(Connection, Message);
		}
		else
		{
			HandleClientMessage(Connection, Message);
		}
		return;
	}
	uint32 ChannelIndex = 0;
	int32 Offset = 0;
	if (Lane >= ENetLane::Count || !FNetBunchHeader::Read(Data, Num, ChannelIndex, Offset) || ChannelIndex == 0)
	{
		CloseForBadMessage(Connection, TEXT("a malformed bunch"));
		return;
	}
	// Bunches belong to a joined player; before that, or with nobody to read them, they are out
	// of place.
	if (Connection->State != USOCK_Open || !BunchHandler)
	{
		CloseForBadMessage(Connection, TEXT("a bunch it may not send yet"));
		return;
	}
	// The handler sees the payload without its header: with a 2-byte header, a 10-byte packet
	// arrives as 8 bytes. Returning false costs the sender its connection.
	if (!BunchHandler->ReceivedBunch(Connection, ChannelIndex, Data + Offset, Num - Offset, Lane == ENetLane::Reliable))
	{
		CloseForBadMessage(Connection, TEXT("a bunch the replication layer refused"));
	}
}

// What completes the phrase "it sent ...", so it has to be a noun phrase. Callers should return
// straight after: the connection is closed, and on a client the failure report may have shut the
// driver down.
void UNetDriver::CloseForBadMessage(UNetConnection* Connection, const TCHAR* What)
{
	UE_LOG(LogNet, Warning, TEXT("Closing connection %s: it sent %s"), *Connection->Describe(), What);
	if (bIsServer)
	{
		Connection->Close();
	}
	else
	{
		Connection->bClosing = true;
		Transport.Disconnect(Connection->PeerId, CloseCodeNormal);
		Connection->State = USOCK_Closed;
		HandleServerConnectionLost(ENetworkFailure::ConnectionLost, FString::Printf(TEXT("The server sent %s"), What));
	}
}

// The order of login and join is kept by RequestURL: a login needs it empty, a join needs it
// filled. A refused login closes the connection, so a join that gets through here follows a
// welcome.
void UNetDriver::HandleServerMessage(UNetConnection* Connection, const FNetControlMessage& Message)
{
	switch (Message.Type)
	{
		case ENetControlMessageType::Login:
			if (Connection->State != USOCK_Pending || !Connection->RequestURL.IsEmpty())
			{
				CloseForBadMessage(Connection, TEXT("a second login"));
				return;
			}
			HandleLogin(Connection, Message);
			return;
		case ENetControlMessageType::Join:
			if (Connection->State != USOCK_Pending || Connection->RequestURL.IsEmpty())
			{
				CloseForBadMessage(Connection, TEXT("a join out of turn"));
				return;
			}
			HandleJoin(Connection);
			return;
		case ENetControlMessageType::KeepAlive:
			// Its arrival is all it says.
			return;
		default:
			CloseForBadMessage(Connection, TEXT("a message only servers send"));
			return;
	}
}

void UNetDriver::HandleLogin(UNetConnection* Connection, const FNetControlMessage& Message)
{
	const FURL RequestURL(Message.Text);
	// Stored before the checks, so that a second login is recognised and the log lines about a
	// refusal can name the request.
	Connection->RequestURL = Message.Text;
	Connection->PlayerId = FUniqueNetIdRepl(Message.Extra);
	UE_LOG(LogNet, Log, TEXT("Login request: %s from %s"), *FURL::HidePassword(Message.Text), *Connection->LowLevelGetRemoteAddress(true));
	// Checked before the other fields, so a client of another version is told the reason instead
	// of being closed for a bad message.
	if (Message.Version != FNetControlMessage::ProtocolVersion)
	{
		Connection->SendControlMessage(FNetControlMessage::MakeText(ENetControlMessageType::Failure, TEXT("The client's version does not match the server's")));
		Connection->Close();
		return;
	}
	if (Message.Text.IsEmpty() || !Connection->PlayerId.IsValid())
	{
		CloseForBadMessage(Connection, TEXT("a login without a URL or an id"));
		return;
	}
	AGameModeBase* GameMode = World ? World->GetAuthGameMode() : nullptr;
	if (GameMode == nullptr)
	{
		Connection->SendControlMessage(FNetControlMessage::MakeText(ENetControlMessageType::Failure, TEXT("The server has no game to join")));
		Connection->Close();
		return;
	}
	FString Error;
	// The game mode refuses by filling Error; text left empty lets the player in. The address is
	// passed without its port.
	GameMode->PreLogin(RequestURL.OptionsString(), Connection->LowLevelGetRemoteAddress(), Connection->PlayerId.ToString(), Error);
	// PreLogin is game code and may have closed this connection itself, so nothing more is sent to
	// it then.
	if (!IsValid(Connection) || Connection->IsClosingOrClosed())
	{
		return;
	}
	if (!Error.IsEmpty())
	{
		UE_LOG(LogNet, Log, TEXT("PreLogin refused %s: %s"), *Connection->Describe(), *Error);
		Connection->SendControlMessage(FNetControlMessage::MakeText(ENetControlMessageType::Failure, Error));
		Connection->Close();
		return;
	}
	const AGameStateBase* GameState = World->GetGameState();
	UClass* ControllerClass = GameMode->PlayerControllerClass ? GameMode->PlayerControllerClass.Get() : APlayerController::StaticClass();
	// Holds a place for a player that is welcome but still loading; GetNumAdmittedConnections
	// counts it until the join.
	Connection->bAdmitted = true;
	Connection->SendControlMessage(FNetControlMessage::MakeWelcome(World->GetMapName(), ClassPathOf(GameState ? GameState->GetClass() : nullptr), ClassPathOf(ControllerClass)));
}

void UNetDriver::HandleJoin(UNetConnection* Connection)
{
	// From here the login itself counts the player; its held place would count it twice.
	Connection->bAdmitted = false;
	AGameModeBase* GameMode = World ? World->GetAuthGameMode() : nullptr;
	FString Error;
	const FURL RequestURL(Connection->RequestURL);
	// Login may return null without giving a reason, so a default text is supplied below. A
	// controller here also proves that World is set, which the rest of the method depends on.
	APlayerController* Controller = GameMode ? GameMode->Login(Connection, ROLE_AutonomousProxy, RequestURL.Portal, RequestURL.OptionsString(), Connection->PlayerId.ToString(), Error) : nullptr;
	if (Controller == nullptr)
	{
		if (Error.IsEmpty())
		{
			Error = TEXT("Login failed");
		}
		UE_LOG(LogNet, Log, TEXT("Join refused %s: %s"), *Connection->Describe(), *Error);
		Connection->SendControlMessage(FNetControlMessage::MakeText(ENetControlMessageType::Failure, Error));
		Connection->Close();
		return;
	}
	// A player that comes back replaces the inactive state it left behind.
	if (AGameStateBase* GameState = World->GetGameState())
	{
		// Copied because destroying a state can change PlayerArray during the walk. The new
		// controller's own state is left out of the search, as it carries the same id.
		const TArray<TObjectPtr<APlayerState>> States = GameState->PlayerArray;
		for (APlayerState* State : States)
		{
			if (State && State != Controller->PlayerState && State->IsInactive() && State->GetUniqueId() == Connection->PlayerId)
			{
				State->Destroy();
			}
		}
	}
	// The controller is fully tied to the connection before the state turns open. JoinAccepted is
	// then sent ahead of anything the bunch handler sends, since a client that is not open yet
	// treats a bunch as a bad message. PostLogin runs last, so game code finds a connection it can
	// already use.
	Controller->SetRole(ROLE_Authority);
	Controller->SetRemoteRole(ROLE_AutonomousProxy);
	Controller->NetConnection = Connection;
	Controller->SetPlayer(Connection);
	Connection->State = USOCK_Open;
	Connection->SendControlMessage(FNetControlMessage::MakeJoinAccepted(Controller->PlayerState ? Controller->PlayerState->GetPlayerId() : 0));
	// Sent at once, so the client need not wait up to a full interval for its first clock value.
	Connection->SendControlMessage(FNetControlMessage::MakeServerTime(World->GetTimeSecondsDouble()));
	UE_LOG(LogNet, Log, TEXT("Join succeeded: %s"), *Connection->Describe());
	if (BunchHandler)
	{
		BunchHandler->NotifyConnectionOpen(Connection);
	}
	GameMode->PostLogin(Controller);
}

// The one path by which a server drops a client, whether it closed, timed out or left. It takes
// the entry out of ClientConnections, so a caller that is walking that list needs a copy.
void UNetDriver::RemoveClientConnection(UNetConnection* Connection, bool bTellPeer)
{
	// Tests the state and not bClosing, because Close sets bClosing before it calls this.
	if (Connection == nullptr || Connection->State == USOCK_Closed)
	{
		return;
	}
	Connection->bClosing = true;
	if (BunchHandler)
	{
		// The handler is told first, while the connection still has its controller.
		BunchHandler->NotifyConnectionClosed(Connection);
	}
	APlayerController* Controller = Connection->PlayerController;
	Connection->PlayerController = nullptr;
	AGameModeBase* GameMode = World ? World->GetAuthGameMode() : nullptr;
	if (IsValid(Controller) && Controller->IsActorBeingDestroyed())
	{
		// The controller is going already (its destruction closes the connection): the player
		// logs out with it and its state goes with it.
		if (GameMode)
		{
			GameMode->Logout(Controller);
		}
	}
	else if (IsValid(Controller))
	{
		if (GameMode)
		{
			// Logout comes before the state is detached, so the game mode can still read the
			// leaving player's state through the controller.
			GameMode->Logout(Controller);
		}
		// The player's state stays in the list, inactive, as a record of who was there.
		if (APlayerState* State = Controller->PlayerState)
		{
			State->SetIsInactive(true);
			// Player states replicate rarely; the others should not list the leaver for a second.
			State->ForceNetUpdate();
			// Both links are cut so that the controller's destruction below does not take the
			// state with it.
			State->SetOwner(nullptr);
			Controller->PlayerState = nullptr;
			// Runs after this state was marked inactive, so the newest leaver counts towards the
			// limit.
			LimitInactivePlayers(GameMode);
		}
		if (APawn* Pawn = Controller->GetPawn())
		{
			Pawn->Destroy();
		}
		// Cleared so that the controller's destruction does not try to close this connection
		// again.
		Controller->NetConnection = nullptr;
		Controller->Destroy();
	}
	if (bTellPeer)
	{
		Transport.Disconnect(Connection->PeerId, CloseCodeNormal);
	}
	else
	{
		Transport.Disconnect(Connection->PeerId, CloseCodeNormal, true);
	}
	Connection->State = USOCK_Closed;
	ClientConnections.Remove(Connection);
}

// Counts players between welcome and join: with three joined and two still loading, the result is
// 2. Anyone checking for a full server has to add it to the players already in.
int32 UNetDriver::GetNumAdmittedConnections() const
{
	int32 Count = 0;
	for (const UNetConnection* Connection : ClientConnections)
	{
		Count += Connection && Connection->bAdmitted && Connection->State == USOCK_Pending && !Connection->bClosing ? 1 : 0;
	}
	return Count;
}

// At the limit the longest-waiting peer of that address gives way, rather than the newcomer being
// turned off. With a limit of 8 and 8 waiting, one goes, and the newcomer makes it 8 again. Peers
// that have sent a login are not counted. On equal waits the one earlier in the list goes.
void UNetDriver::LimitPreLoginConnections(const FString& Address)
{
	UNetConnection* Oldest = nullptr;
	int32 Waiting = 0;
	for (UNetConnection* Each : ClientConnections)
	{
		if (Each && Each->State == USOCK_Pending && !Each->bClosing && Each->RequestURL.IsEmpty() && Each->LowLevelGetRemoteAddress() == Address)
		{
			++Waiting;
			if (Oldest == nullptr || Each->PendingSeconds > Oldest->PendingSeconds)
			{
				Oldest = Each;
			}
		}
	}
	if (Oldest && Waiting >= MaxPreLoginPerAddress)
	{
		++DroppedBeforeLogin;
		RemoveClientConnection(Oldest, false);
	}
}

// The count keeps growing between lines, so no drop is lost: 300 peers let go within 4 s of the
// last line appear together in the next one, once 10 s have passed.
void UNetDriver::LogDroppedPeers()
{
	// One line per burst: a flood of silent peers must not become a flood of lines.
	constexpr double LogIntervalSeconds = 10.0;
	const double Now = FPlatformTime::Seconds();
	if (DroppedBeforeLogin == 0 || Now - LastDroppedLog < LogIntervalSeconds)
	{
		return;
	}
	UE_LOG(LogNet, Warning, TEXT("Let go of %d peers that did not log in within %.0f s or were over %d waiting from one address (at most one line every %.0f s)"),
		   DroppedBeforeLogin, PreLoginTimeoutSeconds, MaxPreLoginPerAddress, LogIntervalSeconds);
	DroppedBeforeLogin = 0;
	LastDroppedLog = Now;
}

// Only a server makes one. No transport peer stands behind it and its PeerId keeps the default,
// yet TickFlush ages it and applies the time-outs as for a real connection.
UNetConnection* UNetDriver::AddConnectionForTests()
{
	if (!bIsServer)
	{
		return nullptr;
	}
	UNetConnection* Connection = NewObject<UNetConnection>(this);
	Connection->Driver = this;
	Connection->State = USOCK_Pending;
	ClientConnections.Add(Connection);
	return Connection;
}

void UNetDriver::LimitInactivePlayers(AGameModeBase* GameMode)
{
	AGameStateBase* GameState = World ? World->GetGameState() : nullptr;
	if (GameMode == nullptr || GameState == nullptr)
	{
		return;
	}
	// Gathered first, so that destroying states does not disturb the walk over PlayerArray. States
	// already being destroyed are left out, or they would use up places.
	TArray<APlayerState*> Inactive;
	for (APlayerState* State : GameState->PlayerArray)
	{
		if (State && State->IsInactive() && !State->IsActorBeingDestroyed())
		{
			Inactive.Add(State);
		}
	}
	// The list is in join order: the ones that joined first go first.
	for (int32 Index = 0; Index < Inactive.Num() - FMath::Max(0, GameMode->MaxInactivePlayers); ++Index)
	{
		Inactive[Index]->Destroy();
	}
}

// Has to come before Shutdown: the notice is flushed at once because the transport is about to
// close, and the flag makes that close a quiet one.
void UNetDriver::NotifyServerTravel()
{
	const FNetControlMessage Message = FNetControlMessage::Make(ENetControlMessageType::Travel);
	for (UNetConnection* Connection : ClientConnections)
	{
		if (Connection && !Connection->IsClosingOrClosed())
		{
			Connection->SendControlMessage(Message);
		}
	}
	Transport.Flush();
	bServerTravelling = true;
}

void UNetDriver::HandleClientMessage(UNetConnection* Connection, const FNetControlMessage& Message)
{
	switch (Message.Type)
	{
		case ENetControlMessageType::Welcome:
			// A welcome makes sense only while a pending game is waiting for it; after SetWorld it
			// is out of turn.
			if (PendingNetGame == nullptr || Connection->State != USOCK_Pending)
			{
				CloseForBadMessage(Connection, TEXT("a welcome out of turn"));
				return;
			}
			PendingNetGame->HandleWelcome(Message.Text, Message.Extra, Message.Detail);
			return;
		case ENetControlMessageType::Failure:
			UE_LOG(LogNet, Log, TEXT("The server refused: %s"), *Message.Text);
			// Set first, so that the server's disconnect following the refusal is taken as
			// expected and the player sees the reason given here.
			Connection->bClosing = true;
			if (PendingNetGame)
			{
				PendingNetGame->HandleFailure(Message.Text);
			}
			else
			{
				HandleServerConnectionLost(ENetworkFailure::FailureReceived, Message.Text);
			}
			return;
		case ENetControlMessageType::JoinAccepted:
			if (World == nullptr || Connection->State != USOCK_Pending)
			{
				CloseForBadMessage(Connection, TEXT("a join answer out of turn"));
				return;
			}
			HandleJoinAccepted(Connection, Message);
			return;
		case ENetControlMessageType::Kicked:
			UE_LOG(LogNet, Log, TEXT("Kicked by the server: %s"), *Message.Text);
			if (APlayerController* Controller = Connection->PlayerController)
			{
				// The reason is the server's text, shown to this player.
				Controller->ClientWasKicked(FText::FromString(OutsideText::Clean(Message.Text, FNetControlMessage::MaxStringBytes)));
			}
			// The close that follows is reported with the kick's reason, not as a bare close.
			if (PendingNetGame)
			{
				PendingNetGame->HandleFailure(Message.Text);
			}
			else if (IsValid(this) && Connection->State == USOCK_Open)
			{
				Connection->bClosing = true;
				HandleServerConnectionLost(ENetworkFailure::ConnectionLost, Message.Text);
			}
			return;
		case ENetControlMessageType::Travel:
			// The server changes map: this client closes and logs in again with the same URL, which
			// keeps its options and its id.
			if (World && Connection->State == USOCK_Open && GEngine)
			{
				// Marked as closing so that the disconnect is not reported as a lost server. The
				// stored URL is complete, hence the absolute travel.
				Connection->bClosing = true;
				Transport.Disconnect(Connection->PeerId, CloseCodeNormal);
				GEngine->SetClientTravel(World, *Connection->RequestURL, TRAVEL_Absolute);
			}
			return;
		case ENetControlMessageType::ServerTime:
			if (World)
			{
				if (AGameStateBase* GameState = World->GetGameState())
				{
					// The message is about half a round trip old on arrival, and dividing by 2000
					// halves the ping and turns milliseconds into seconds. Server time 100 s, ping
					// 80 ms and local time 20 s give 100 + 0.04 - 20 = 80.04, which added to the
					// local clock yields the server's.
					GameState->ServerWorldTimeSecondsDelta = Message.Seconds + Connection->GetPingMs() / 2000.0 - World->GetTimeSecondsDouble();
				}
			}
			return;
		default:
			CloseForBadMessage(Connection, TEXT("a message only clients send"));
			return;
	}
}

// The caller has checked that World is set and the connection is pending. Opening the connection
// first lets bunches through from here on.
void UNetDriver::HandleJoinAccepted(UNetConnection* Connection, const FNetControlMessage& Message)
{
	Connection->State = USOCK_Open;
	UGameInstance* GameInstance = World->GetGameInstance();
	ULocalPlayer* Player = GameInstance ? GameInstance->GetFirstGamePlayer() : nullptr;
	// The player's controller is in place at once, of the server's class, so that calls made
	// before the first update have somewhere to go; the server's controller for this connection
	// then replicates into it.
	UClass* ControllerClass = FindClassOrDefault(Connection->ControllerClassPath, APlayerController::StaticClass());
	APlayerController* Controller = Cast<APlayerController>(World->SpawnActor(ControllerClass, (const FTransform*)nullptr));
	if (Controller)
	{
		// The roles mirror those HandleJoin sets on the server: this side steers the controller,
		// the server has authority over it.
		Controller->SetRole(ROLE_AutonomousProxy);
		Controller->SetRemoteRole(ROLE_Authority);
		Controller->NetConnection = Connection;
		Connection->PlayerController = Controller;
		// The controller is kept even without a local player, so the server's controller still has
		// something to replicate into.
		if (Player)
		{
			Controller->SetPlayer(Player);
		}
	}
	UE_LOG(LogNet, Log, TEXT("Joined the server as player %d"), Message.PlayerId);
	if (BunchHandler)
	{
		// Told last, so the handler finds the controller already in place.
		BunchHandler->NotifyConnectionOpen(Connection);
	}
}

// A loss is reported to one listener: the pending game while there is one, which gets the text
// without the failure type, otherwise the engine, after the bunch handler has let go of the
// connection. Callers mark the connection as closing or closed first and do nothing with it
// afterwards.
void UNetDriver::HandleServerConnectionLost(ENetworkFailure::Type FailureType, const FString& Error)
{
	if (PendingNetGame)
	{
		PendingNetGame->HandleFailure(Error);
		return;
	}
	if (BunchHandler && ServerConnection)
	{
		BunchHandler->NotifyConnectionClosed(ServerConnection);
	}
	if (GEngine)
	{
		GEngine->BroadcastNetworkFailure(World, this, FailureType, Error);
	}
}
