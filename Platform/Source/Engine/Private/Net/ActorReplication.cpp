/*
 * Copies replicated actors and components from the server to its clients, and carries remote calls
 * both ways, as reliable bunches on one channel. Each server tick gathers the objects, numbers
 * them with GUIDs, and sends every open connection its closes, then its opens, then the properties
 * that differ from that connection's shadow. A client answers an open by finding or spawning a
 * local copy and binding it to the server's GUID, through which later updates, closes and calls
 * find it. Both sides keep a map in each direction between objects and GUIDs, and the two must
 * change together; only the server hands out new numbers.
 */
#include "Net/ActorReplication.h"

#include "Components/ActorComponent.h"
#include "Containers/StringConv.h"
#include "Engine/NetConnection.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"

DEFINE_LOG_CATEGORY_STATIC(LogRep, Log, All);

namespace
{
	// The first byte of a bunch, which decides how the rest is parsed. Opens, updates and closes
	// go from server to client only; calls go either way.
	enum class EActorMessage : uint8
	{
		Open = 1,
		Update = 2,
		Close = 3,
		Call = 4,
	};

	// What the receiver does with an opened object it may already have.
	enum EOpenFlags : uint8
	{
		// One of the map's actors: the receiver has its own of that name.
		OpenStartup = 1 << 0,
		// The receiver's own player controller.
		OpenOwnController = 1 << 1,
		// Owned by the receiver's player: its calls to the server go through it.
		OpenOwned = 1 << 2,
		// ReceiveOpen refuses a flags byte with a bit outside this mask: the three flags make 7,
		// so 8 is refused.
		OpenAllFlags = OpenStartup | OpenOwnController | OpenOwned,
	};

	// Counted in UTF-8 bytes, not characters, and checked by FReader::String before it touches the
	// text.
	constexpr int32 MaxNameBytes = 1024;

	// Seven bits per byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC
	// 0x02. The do-while makes 0 still take one byte.
	void WriteVarUInt(TArray<uint8>& Out, uint64 Value)
	{
		do
		{
			uint8 Byte = (uint8)(Value & 0x7f);
			Value >>= 7;
			Out.Add(Value ? (uint8)(Byte | 0x80) : Byte);
		} while (Value);
	}

	// The length prefix is the size after conversion to UTF-8, so one accented letter can count as
	// two.
	void WriteString(TArray<uint8>& Out, const FString& Text)
	{
		const FTCHARToUTF8 Utf8(*Text, Text.Len());
		WriteVarUInt(Out, (uint64)Utf8.Length());
		Out.Append(reinterpret_cast<const uint8*>(Utf8.Get()), Utf8.Length());
	}

	// A cursor over bytes it does not own. A failed read may leave Pos partway through, so callers
	// give up at the first false.
	struct FReader
	{
		const uint8* Data;
		int32 Num;
		int32 Pos = 0;

		// Ten bytes at most, for shifts 0 to 63, so a run of bytes that all claim a successor ends
		// in false. For 0xAC 0x02 it adds 0x2C and 2 << 7, which is 44 + 256 = 300.
		bool VarUInt(uint64& Out)
		{
			Out = 0;
			for (int32 Shift = 0; Shift < 64; Shift += 7)
			{
				if (Pos >= Num)
				{
					return false;
				}
				const uint8 Byte = Data[Pos++];
				Out |= (uint64)(Byte & 0x7f) << Shift;
				if ((Byte & 0x80) == 0)
				{
					return true;
				}
			}
			return false;
		}
		// The encoding can carry 64 bits but a GUID has 32; a larger value is refused, as cutting
		// it down could name another object.
		bool GUID(uint32& Out)
		{
			uint64 Value = 0;
			if (!VarUInt(Value) || Value > 0xffffffffull)
			{
				return false;
			}
			Out = (uint32)Value;
			return true;
		}
		bool Byte(uint8& Out)
		{
			if (Pos >= Num)
			{
				return false;
			}
			Out = Data[Pos++];
			return true;
		}
		bool String(FString& Out)
		{
			uint64 Length = 0;
			// The limits are compared as 64-bit values before the casts below, so a huge length
			// cannot turn into a small or negative int32.
			if (!VarUInt(Length) || Length > (uint64)MaxNameBytes || Length > (uint64)(Num - Pos))
			{
				return false;
			}
			Out = FString(FUTF8ToTCHAR(reinterpret_cast<const char*>(Data + Pos), (int32)Length).Get());
			Pos += (int32)Length;
			return true;
		}
	};

	// An actor stands for itself and a component for its owner. The result is null for a component
	// without an owner and for any other kind of object.
	AActor* ActorOf(UObject* Object)
	{
		if (AActor* Actor = Cast<AActor>(Object))
		{
			return Actor;
		}
		UActorComponent* Component = Cast<UActorComponent>(Object);
		return Component ? Component->GetOwner() : nullptr;
	}

	// Besides dead objects, this is true for a component whose owner is missing or on its way out,
	// and for anything that is neither actor nor component. When it is false, ActorOf therefore
	// gives an actor, which ServerTick relies on when it picks what to close.
	bool IsGoing(UObject* Object)
	{
		if (!IsValid(Object))
		{
			return true;
		}
		if (UActorComponent* Component = Cast<UActorComponent>(Object))
		{
			return Component->IsBeingDestroyed() || !Component->GetOwner() || Component->GetOwner()->IsActorBeingDestroyed();
		}
		AActor* Actor = Cast<AActor>(Object);
		return Actor == nullptr || Actor->IsActorBeingDestroyed();
	}
}

TSharedPtr<INetBunchHandler> MakeActorReplication(UNetDriver* Driver)
{
	return MakeShared<FActorReplication>(Driver);
}

// The role is settled once, here; without a driver this side counts as a client.
FActorReplication::FActorReplication(UNetDriver* InDriver)
	: Driver(InDriver), bIsServer(InDriver && InDriver->IsServer())
{
}

FActorReplication::~FActorReplication() = default;

// Layout: type byte, GUID, function name, then the parameters. These have no length of their own
// and run to the end of the bunch, so they must stay last.
TArray<uint8> FActorReplication::MakeCallBunch(FNetworkGUID GUID, const UFunction* Function, const TArray<uint8>& Params)
{
	TArray<uint8> Bytes;
	Bytes.Add((uint8)EActorMessage::Call);
	WriteVarUInt(Bytes, GUID.Value);
	WriteString(Bytes, Function ? Function->GetName() : FString());
	Bytes.Append(Params);
	return Bytes;
}

FActorReplication::FConnectionState* FActorReplication::FindState(const UNetConnection* Connection)
{
	for (FConnectionState& State : Connections)
	{
		if (State.Connection == Connection)
		{
			return &State;
		}
	}
	return nullptr;
}

// GUID 0 stands for "none" and is the answer for null and for objects that were never numbered.
// FRepLayout writes it for such references, and they arrive as null.
FNetworkGUID FActorReplication::GetNetGUID(const UObject* Object)
{
	const uint32* Found = Object ? GUIDs.Find(Object) : nullptr;
	return FNetworkGUID(Found ? *Found : 0);
}

UObject* FActorReplication::GetObjectFromNetGUID(FNetworkGUID GUID)
{
	const FSentObject* Found = Objects.Find(GUID.Value);
	return Found ? Found->Object.Get() : nullptr;
}

// Returns the object's number, making one on first use. GUIDs is keyed by address, so a hit counts
// only if the entry under that number still resolves to this very object.
uint32 FActorReplication::AssignGUID(UObject* Object)
{
	if (const uint32* Found = GUIDs.Find(Object))
	{
		const FSentObject* Sent = Objects.Find(*Found);
		// A new object where a collected one lived gets a GUID of its own.
		if (Sent && Sent->Object.Get() == Object)
		{
			return *Found;
		}
		// Only the address is freed for reuse. The old number stays in Objects, so that
		// connections still holding it open are sent a close.
		GUIDs.Remove(Object);
	}
	// Numbers count upward and are not given back when an object is forgotten, so a late message
	// for an old object does not land on a new one.
	const uint32 GUID = NextGUID++;
	GUIDs.Add(Object, GUID);
	FSentObject Sent;
	Sent.Object = Object;
	Objects.Add(GUID, Sent);
	return GUID;
}

// Sent as reliable, since ReceivedBunch refuses anything else and the shadows assume that every
// update arrives. BytesSent counts what was handed in, even if the send then fails.
bool FActorReplication::SendBytes(UNetConnection* Connection, const TArray<uint8>& Bytes)
{
	BytesSent += Bytes.Num();
	return Connection && Connection->SendBunch(ChannelIndex, Bytes.GetData(), Bytes.Num(), true);
}

// A repeated notice for a known connection changes nothing, which preserves its record of open
// objects.
void FActorReplication::NotifyConnectionOpen(UNetConnection* Connection)
{
	if (FindState(Connection) == nullptr)
	{
		FConnectionState State;
		State.Connection = Connection;
		Connections.Add(MoveTemp(State));
	}
}

// The connection's shadows go with its state. The GUIDs stay, as they are shared by all
// connections.
void FActorReplication::NotifyConnectionClosed(UNetConnection* Connection)
{
	Connections.RemoveAll([Connection](const FConnectionState& State)
						  { return State.Connection == Connection; });
}

// A client sends nothing per frame; its calls leave straight from SendRemoteCall.
void FActorReplication::TickFlush(UNetDriver* InDriver, float DeltaSeconds)
{
	if (bIsServer)
	{
		ServerTick(DeltaSeconds);
	}
}

// Lists each actor directly before its own replicated components. ServerTick depends on that order
// when components take over their actor's update timing.
void FActorReplication::GatherReplicated(TArray<UObject*>& OutObjects) const
{
	UWorld* World = Driver ? Driver->GetWorld() : nullptr;
	if (World == nullptr)
	{
		return;
	}
	TArray<AActor*> Actors;
	World->GetActors(Actors);
	// The game state first: what the clients make of everything else (player states joining
	// its list) needs it in place.
	Actors.StableSort([](const AActor* A, const AActor* B)
					  { return A && B && A->IsA(AGameStateBase::StaticClass()) && !B->IsA(AGameStateBase::StaticClass()); });
	for (AActor* Actor : Actors)
	{
		if (Actor && Actor->GetIsReplicated() && Actor->HasAuthority() && !Actor->IsActorBeingDestroyed())
		{
			OutObjects.Add(Actor);
			for (UActorComponent* Component : Actor->GetComponents())
			{
				if (Component && Component->GetIsReplicated() && !Component->IsBeingDestroyed())
				{
					OutObjects.Add(Component);
				}
			}
		}
	}
}

// Makes sure the object is open on this connection and returns whether it is. An object already
// open gives true and sends nothing; one that is going, not replicated or not relevant to the
// connection gives false. ServerTick and SendRemoteCall both come through here, so an object is
// opened once, whichever of them needs it first.
bool FActorReplication::OpenOn(FConnectionState& State, UObject* Object)
{
	UNetConnection* Connection = State.Connection;
	AActor* Actor = ActorOf(Object);
	if (Actor == nullptr || IsGoing(Object) || !Actor->GetIsReplicated() || !Actor->IsNetRelevantFor(Connection))
	{
		return false;
	}
	if (const UActorComponent* Component = Cast<UActorComponent>(Object); Component && !Component->GetIsReplicated())
	{
		return false;
	}
	const uint32 GUID = AssignGUID(Object);
	if (State.Open.Contains(GUID))
	{
		return true;
	}
	const bool bComponent = Actor != Object;
	// The owning actor goes first because the receiver looks it up by GUID as the component's
	// outer. This also has to happen before Scratch is filled below, as the nested call builds its
	// own message in the same buffer.
	if (bComponent && !OpenOn(State, Actor))
	{
		return false;
	}
	uint8 Flags = 0;
	if (Actor->GetNetConnection() == Connection)
	{
		Flags |= OpenOwned;
	}
	if (Object == Connection->PlayerController)
	{
		Flags |= OpenOwnController;
	}
	if (!bComponent && Actor->bNetStartup)
	{
		Flags |= OpenStartup;
	}
	Scratch.Reset();
	Scratch.Add((uint8)EActorMessage::Open);
	WriteVarUInt(Scratch, GUID);
	// An outer of 0 tells the receiver that this is an actor.
	WriteVarUInt(Scratch, bComponent ? GUIDs.FindChecked(Actor) : 0);
	Scratch.Add(Flags);
	WriteString(Scratch, Object->GetClass()->GetPathName());
	WriteString(Scratch, Object->GetName());
	SendBytes(Connection, Scratch);
	// Its state follows with the next frame's updates, after every object opened until then.
	FObjectShadow Shadow;
	// The shadow starts from the class defaults, so the first update carries only what differs
	// from them.
	Shadow.Shadow = FRepLayout::Get(Object->GetClass())->CreateShadowState();
	State.Open.Add(GUID, MoveTemp(Shadow));
	return true;
}

// The object list and the due times are worked out once and then serve every connection; only the
// shadows and the set of open objects are kept per connection.
void FActorReplication::ServerTick(float DeltaSeconds)
{
	UWorld* World = Driver ? Driver->GetWorld() : nullptr;
	if (World == nullptr)
	{
		return;
	}
	const double Now = World->GetTimeSecondsDouble();
	TArray<UObject*> Replicated;
	GatherReplicated(Replicated);

	// Which objects send their changes this frame, by their actor's update rate.
	TSet<uint32> Due;
	TSet<AActor*> ActorsDue;
	for (UObject* Object : Replicated)
	{
		const uint32 GUID = AssignGUID(Object);
		AActor* Actor = ActorOf(Object);
		FSentObject& Sent = Objects.FindChecked(GUID);
		if (Actor == Object)
		{
			const bool bForced = Actor->TakeNetUpdatePending();
			if (bForced || Now >= Sent.NextUpdateSeconds)
			{
				ActorsDue.Add(Actor);
				// A frequency of 10 makes the actor due again 0.1 seconds from now. The floor of
				// 0.01 keeps a zero or negative frequency from dividing badly and caps the wait at
				// 100 seconds. A forced update restarts the interval too.
				Sent.NextUpdateSeconds = Now + 1.0 / FMath::Max(0.01f, Actor->NetUpdateFrequency);
			}
		}
		// A component has no rate of its own. Its actor came earlier in the list, so the decision
		// is already in ActorsDue.
		if (ActorsDue.Contains(Actor))
		{
			Due.Add(GUID);
		}
	}

	for (FConnectionState& State : Connections)
	{
		UNetConnection* Connection = State.Connection;
		if (!IsValid(Connection) || Connection->IsClosingOrClosed() || Connection->GetConnectionState() != USOCK_Open)
		{
			continue;
		}
		// Closes first, so that a receiver never holds two copies under one name.
		TArray<uint32> ToClose;
		// Keys are collected first, because removing entries from State.Open while walking it
		// would disturb the loop.
		for (const TPair<uint32, FObjectShadow>& Entry : State.Open)
		{
			const FSentObject* Sent = Objects.Find(Entry.Key);
			UObject* Object = Sent ? Sent->Object.Get() : nullptr;
			AActor* Actor = Object ? ActorOf(Object) : nullptr;
			// An object that is merely no longer relevant is closed as well, though it lives on
			// here. Should it become relevant again, OpenOn sends it under the same GUID with a
			// fresh shadow, so its state goes out anew.
			if (Object == nullptr || IsGoing(Object) || !Actor->IsNetRelevantFor(Connection))
			{
				ToClose.Add(Entry.Key);
			}
		}
		for (const uint32 GUID : ToClose)
		{
			State.Open.Remove(GUID);
			Scratch.Reset();
			Scratch.Add((uint8)EActorMessage::Close);
			WriteVarUInt(Scratch, GUID);
			SendBytes(Connection, Scratch);
		}

		// Opens next, all before any state: an update may name an object opened in the same
		// frame, and the receiver resolves it to its copy only once that exists.
		for (UObject* Object : Replicated)
		{
			OpenOn(State, Object);
		}

		for (UObject* Object : Replicated)
		{
			// The due pass above numbered every gathered object, so the lookup cannot miss.
			const uint32 GUID = GUIDs.FindChecked(Object);
			FObjectShadow* Shadow = State.Open.Find(GUID);
			// No shadow means OpenOn turned the object down for this connection. A newly opened
			// object sends its first state regardless of its rate; after that it waits until it is
			// due.
			if (Shadow == nullptr || (!Due.Contains(GUID) && Shadow->Shadow->HasSentInitialState()))
			{
				continue;
			}
			FRepSendContext Context;
			Context.bIsOwner = ActorOf(Object)->GetNetConnection() == Connection || Object == Connection->PlayerController;
			Context.Resolver = this;
			Scratch.Reset();
			Scratch.Add((uint8)EActorMessage::Update);
			WriteVarUInt(Scratch, GUID);
			// False means there was nothing to send, and the header already put in Scratch is
			// simply dropped.
			if (FRepLayout::Get(Object->GetClass())->SendProperties(Object, *Shadow->Shadow, Context, Scratch))
			{
				SendBytes(Connection, Scratch);
			}
		}
	}

	// Objects gone on this side are forgotten once every connection has been told.
	TArray<uint32> Gone;
	for (const TPair<uint32, FSentObject>& Entry : Objects)
	{
		if (!Entry.Value.Object.IsValid())
		{
			Gone.Add(Entry.Key);
		}
	}
	for (const uint32 GUID : Gone)
	{
		bool bStillOpen = false;
		// Connections skipped above, for instance because they are closing, may still list the
		// GUID as open. The entry is kept until no state refers to it.
		for (const FConnectionState& State : Connections)
		{
			bStillOpen |= State.Open.Contains(GUID);
		}
		if (!bStillOpen)
		{
			Objects.Remove(GUID);
		}
	}
	if (Gone.Num() > 0)
	{
		TArray<const UObject*> Forgotten;
		// The object is dead and cannot be asked for its address, so the reverse map is searched
		// for numbers that Objects no longer knows.
		for (const TPair<const UObject*, uint32>& Entry : GUIDs)
		{
			if (!Objects.Contains(Entry.Value))
			{
				Forgotten.Add(Entry.Key);
			}
		}
		for (const UObject* Object : Forgotten)
		{
			GUIDs.Remove(Object);
		}
	}
}

// Returns whether at least one connection took the call. The server numbers the object on demand,
// while a client can only call on objects the server has opened for it, since it has no GUID for
// others.
bool FActorReplication::SendRemoteCall(UObject* Object, UFunction* Function, void* const* Args)
{
	if (bIsServer && Object && !IsGoing(Object))
	{
		AssignGUID(Object);
	}
	const FNetworkGUID GUID = GetNetGUID(Object);
	if (!GUID.IsValid() || Function == nullptr)
	{
		return false;
	}
	TArray<uint8> Params;
	// Written once, and the same bytes go to every target. An object argument that has no GUID yet
	// is written as 0 and arrives as null.
	if (!FRemoteCallParams::Write(Function, Args, this, Params))
	{
		return false;
	}
	const TArray<uint8> Bytes = MakeCallBunch(GUID, Function, Params);
	if (!bIsServer)
	{
		return SendBytes(Driver->ServerConnection, Bytes);
	}
	AActor* Actor = ActorOf(Object);
	bool bSent = false;
	for (FConnectionState& State : Connections)
	{
		// A multicast is meant for every connection, any other call only for the one that owns the
		// actor. OpenOn below still leaves out connections for which the object is not relevant.
		const bool bOwner = Actor && Actor->GetNetConnection() == State.Connection;
		const bool bWanted = Function->HasAnyFunctionFlags(FUNC_NetMulticast) || bOwner || (Actor && Actor == State.Connection->PlayerController);
		// A call made before the object's first frame on that connection (one from PostLogin)
		// opens it there first, so the call is not lost.
		if (bWanted && IsValid(State.Connection) && State.Connection->GetConnectionState() == USOCK_Open && !State.Connection->IsClosingOrClosed() && OpenOn(State, Object))
		{
			bSent |= SendBytes(State.Connection, Bytes);
		}
	}
	return bSent;
}

// Checks the envelope, dispatches on the first byte and hands the handler what follows it. The
// result is false for anything malformed or not allowed from that side.
bool FActorReplication::ReceivedBunch(UNetConnection* Connection, uint32 InChannelIndex, const uint8* Data, int32 Num, bool bReliable)
{
	if (InChannelIndex != ChannelIndex || !bReliable || Num < 1)
	{
		return false;
	}
	// The byte may hold a value outside the enum. On the server it then fails the comparison with
	// Call, and on a client it ends in the default case; both refuse it.
	const EActorMessage Type = (EActorMessage)Data[0];
	bool bAccepted = false;
	// A client only ever calls the server; everything else is the server's to say.
	if (bIsServer)
	{
		bAccepted = Type == EActorMessage::Call && ReceiveCall(Connection, Data + 1, Num - 1);
	}
	else
	{
		switch (Type)
		{
			case EActorMessage::Open:
				bAccepted = ReceiveOpen(Connection, Data + 1, Num - 1);
				break;
			case EActorMessage::Update:
				bAccepted = ReceiveUpdate(Data + 1, Num - 1);
				break;
			case EActorMessage::Close:
				bAccepted = ReceiveClose(Data + 1, Num - 1);
				break;
			case EActorMessage::Call:
				bAccepted = ReceiveCall(Connection, Data + 1, Num - 1);
				break;
			default:
				break;
		}
	}
	if (!bAccepted)
	{
		UE_LOG(LogRep, Warning, TEXT("Refused an actor message of type %d (%d bytes) from %s"), (int32)Data[0], Num, *Connection->Describe());
	}
	return bAccepted;
}

// Binds a server GUID to a local object, taking one that both sides already have where possible
// and making one otherwise. The maps are touched only at the end, so a refused open leaves no
// binding behind.
bool FActorReplication::ReceiveOpen(UNetConnection* Connection, const uint8* Data, int32 Num)
{
	FReader Reader{Data, Num};
	uint32 GUID = 0;
	uint32 OuterGUID = 0;
	uint8 Flags = 0;
	FString ClassPath;
	FString Name;
	// All fields must parse and the last one must end exactly at the end of the message.
	if (!Reader.GUID(GUID) || GUID == 0 || !Reader.GUID(OuterGUID) || !Reader.Byte(Flags) || (Flags & ~OpenAllFlags) != 0 || !Reader.String(ClassPath) || !Reader.String(Name) || Reader.Pos != Num)
	{
		return false;
	}
	// A GUID can be bound once; reopening needs a close in between. An entry whose local copy has
	// since been destroyed still counts as bound.
	if (Objects.Contains(GUID))
	{
		return false;
	}
	UWorld* World = Driver ? Driver->GetWorld() : nullptr;
	UClass* Class = FindClassByPath(ClassPath);
	if (World == nullptr || Class == nullptr || Class->HasAnyClassFlags(CLASS_Abstract))
	{
		UE_LOG(LogRep, Warning, TEXT("The server opened %s of a class this side does not have (%s)"), *Name, *ClassPath);
		return false;
	}
	APlayerController* OwnController = Connection->PlayerController;
	UObject* Copy = nullptr;
	bool bSpawned = false;
	if (OuterGUID != 0)
	{
		// The owner has to be open already, which the server ensures by opening an actor before
		// its components.
		AActor* Owner = Cast<AActor>(GetObjectFromNetGUID(FNetworkGUID(OuterGUID)));
		if (Owner == nullptr || !Class->IsChildOf(UActorComponent::StaticClass()))
		{
			return false;
		}
		// A component that the actor's own construction made is found here by exact class and
		// name. It is not marked as spawned, so a close unbinds it without destroying it.
		for (UActorComponent* Component : Owner->GetComponents())
		{
			if (Component && Component->GetClass() == Class && Component->GetName() == Name)
			{
				Copy = Component;
			}
		}
		if (Copy == nullptr)
		{
			UActorComponent* Component = static_cast<UActorComponent*>(NewObject<UObject>(Owner, Class, FName(*Name)));
			Component->SetIsReplicated(true);
			Component->RegisterComponent();
			Copy = Component;
			bSpawned = true;
		}
	}
	else
	{
		if (!Class->IsChildOf(AActor::StaticClass()))
		{
			return false;
		}
		AActor* Actor = nullptr;
		if ((Flags & OpenOwnController) && OwnController && OwnController->GetClass() == Class)
		{
			Actor = OwnController;
		}
		else if (Class->IsChildOf(AGameStateBase::StaticClass()) && World->GetGameState() && World->GetGameState()->GetClass() == Class && !GUIDs.Contains(World->GetGameState()))
		{
			// Adopted only while no GUID is bound to it, so two opens cannot share one object. A
			// close will unbind it and leave it alive.
			Actor = World->GetGameState();
		}
		else if (Flags & OpenStartup)
		{
			TArray<AActor*> Candidates;
			World->GetActors(Candidates, Class);
			for (AActor* Candidate : Candidates)
			{
				if (Candidate->GetName() == Name && Candidate->GetClass() == Class && !GUIDs.Contains(Candidate))
				{
					Actor = Candidate;
				}
			}
			// The map's copy goes when the server's does, as one this side spawned would.
			bSpawned = Actor != nullptr;
		}
		// Reached when no local object matched, including a map actor that is missing here. The
		// server's name is not passed on to the spawned copy.
		if (Actor == nullptr)
		{
			FActorSpawnParameters Params;
			Params.Owner = (Flags & OpenOwned) ? OwnController : nullptr;
			Actor = World->SpawnActor(Class, (const FTransform*)nullptr, Params);
			bSpawned = Actor != nullptr;
		}
		if (Actor == nullptr)
		{
			UE_LOG(LogRep, Warning, TEXT("Could not make this side's copy of %s"), *Name);
			return false;
		}
		// A spawned actor got its owner from the spawn parameters; this covers adopted ones, and
		// leaves an existing owner alone.
		if ((Flags & OpenOwned) && Actor != OwnController && Actor->GetOwner() == nullptr)
		{
			Actor->SetOwner(OwnController);
		}
		// The mirror image of the server: authority is remote, and only actors that belong to this
		// player become autonomous proxies.
		Actor->SetRole((Flags & (OpenOwned | OpenOwnController)) ? ROLE_AutonomousProxy : ROLE_SimulatedProxy);
		Actor->SetRemoteRole(ROLE_Authority);
		Actor->bReplicates = true;
		Copy = Actor;
	}
	FSentObject Entry;
	Entry.Object = Copy;
	Objects.Add(GUID, Entry);
	GUIDs.Add(Copy, GUID);
	// Marks what ForgetClientObject has to destroy when the server closes the object.
	if (bSpawned)
	{
		Spawned.Add(GUID);
	}
	return true;
}

// Only the GUID is parsed here. ReceiveProperties takes all the bytes after it and checks that
// they are used up exactly.
bool FActorReplication::ReceiveUpdate(const uint8* Data, int32 Num)
{
	FReader Reader{Data, Num};
	uint32 GUID = 0;
	if (!Reader.GUID(GUID))
	{
		return false;
	}
	UObject* Object = GetObjectFromNetGUID(FNetworkGUID(GUID));
	if (Object == nullptr)
	{
		// Opened here and gone since (destroyed on this side): nothing to apply it to.
		return Objects.Contains(GUID);
	}
	return FRepLayout::Get(Object->GetClass())->ReceiveProperties(Object, Data + Reader.Pos, Num - Reader.Pos, this);
}

// Unbinds first and destroys last, so the GUID no longer resolves while destruction runs. Objects
// that were adopted and not marked in Spawned, such as the player's own controller, are only
// unbound.
void FActorReplication::ForgetClientObject(uint32 GUID)
{
	const FSentObject* Found = Objects.Find(GUID);
	// Read out now, because Found points into the map and does not survive the Remove below.
	UObject* Object = Found ? Found->Object.Get() : nullptr;
	if (Object)
	{
		GUIDs.Remove(Object);
	}
	Objects.Remove(GUID);
	const bool bSpawned = Spawned.Contains(GUID);
	Spawned.Remove(GUID);
	if (!bSpawned || Object == nullptr)
	{
		return;
	}
	if (AActor* Actor = Cast<AActor>(Object))
	{
		if (!Actor->IsActorBeingDestroyed())
		{
			Actor->Destroy();
		}
	}
	else if (UActorComponent* Component = Cast<UActorComponent>(Object); Component && !Component->IsBeingDestroyed())
	{
		Component->DestroyComponent();
	}
}

// Only bytes that do not parse are refused; a close for a GUID this side does not know counts as
// done.
bool FActorReplication::ReceiveClose(const uint8* Data, int32 Num)
{
	FReader Reader{Data, Num};
	uint32 GUID = 0;
	if (!Reader.GUID(GUID) || Reader.Pos != Num)
	{
		return false;
	}
	// A component's close may follow its actor's, which took the component along already.
	if (Objects.Contains(GUID))
	{
		ForgetClientObject(GUID);
	}
	return true;
}

// Resolves the object, finds the function by name, checks that the caller may use it, reads the
// arguments and only then invokes. Each step can end the call before any game code runs.
bool FActorReplication::ReceiveCall(UNetConnection* Connection, const uint8* Data, int32 Num)
{
	FReader Reader{Data, Num};
	uint32 GUID = 0;
	FString FunctionName;
	if (!Reader.GUID(GUID) || !Reader.String(FunctionName))
	{
		return false;
	}
	UObject* Object = GetObjectFromNetGUID(FNetworkGUID(GUID));
	if (Object == nullptr)
	{
		// An object this side has closed already: the call has nothing left to run on.
		return Objects.Contains(GUID);
	}
	UFunction* Function = Object->GetClass()->FindFunctionByName(FName(*FunctionName));
	// Each side accepts only the kinds addressed to it: server functions on the server, client and
	// multicast ones on a client. A function without such a flag cannot be reached by naming it.
	const EFunctionFlags Expected = bIsServer ? FUNC_NetServer : (EFunctionFlags)(FUNC_NetClient | FUNC_NetMulticast);
	if (Function == nullptr || !Function->HasAnyFunctionFlags(Expected))
	{
		UE_LOG(LogRep, Warning, TEXT("%s called %s on %s, which is no call it may make"), *Connection->Describe(), *FunctionName, *Object->GetName());
		return false;
	}
	if (bIsServer)
	{
		AActor* Actor = ActorOf(Object);
		// The same ownership rule that SendRemoteCall uses to choose a target, applied to the
		// sender. Clients skip it, since their calls come from the server.
		const bool bOwner = Actor && (Actor->GetNetConnection() == Connection || Actor == Connection->PlayerController);
		if (!bOwner)
		{
			UE_LOG(LogRep, Warning, TEXT("%s called %s on %s, which it does not own"), *Connection->Describe(), *FunctionName, *Object->GetName());
			return false;
		}
	}
	FRemoteCallParams Params(Function);
	// The arguments must fill the rest of the message exactly, so both ends need the same
	// parameter list.
	if (!Params.Read(Data + Reader.Pos, Num - Reader.Pos, this))
	{
		return false;
	}
	FString Failure;
	if (!Params.Invoke(Object, &Failure))
	{
		UE_LOG(LogRep, Warning, TEXT("%s: %s refused its arguments (%s)"), *Connection->Describe(), *FunctionName, *Failure);
		return false;
	}
	return true;
}
