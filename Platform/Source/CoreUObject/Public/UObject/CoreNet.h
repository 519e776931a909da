#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

class UObject;
class UFunction;
struct FFrame;
struct FOutParmRec;

// Where a call of a remote function runs: on this machine, on the far side of the connection,
// both (a multicast on the server), or nowhere (a client call on a machine that owns nothing).
namespace FunctionCallspace
{
	enum Type
	{
		Absorbed = 0x0,
		Remote = 0x1,
		Local = 0x2
	};
}

// Which receivers a replicated property goes to.
enum ELifetimeCondition : uint8
{
	COND_None = 0,
	// Only with the receiver's first state of the object.
	COND_InitialOnly = 1,
	// Only to the connection that owns the object.
	COND_OwnerOnly = 2,
	// To everybody but the owner.
	COND_SkipOwner = 3,
	COND_SimulatedOnly = 4,
	COND_AutonomousOnly = 5,
	COND_SimulatedOrPhysics = 6,
	// The first state to everybody, later changes only to the owner.
	COND_InitialOrOwner = 7,
	COND_Custom = 8,
	COND_ReplayOrOwner = 9,
	COND_ReplayOnly = 10,
	COND_SimulatedOnlyNoReplay = 11,
	COND_SimulatedOrPhysicsNoReplay = 12,
	COND_SkipReplay = 13,
	COND_Dynamic = 14,
	COND_Never = 15,
	COND_Max = 16,
};

enum ELifetimeRepNotifyCondition : uint8
{
	// The notification runs when the received value differs from the receiver's copy.
	REPNOTIFY_OnChanged = 0,
	// The notification runs whenever the property arrives.
	REPNOTIFY_Always = 1,
};

// One replicated property of a class, by its index among the class's replicated properties.
struct FLifetimeProperty
{
	FLifetimeProperty() = default;
	explicit FLifetimeProperty(int32 InRepIndex, ELifetimeCondition InCondition = COND_None, ELifetimeRepNotifyCondition InRepNotifyCondition = REPNOTIFY_OnChanged)
		: RepIndex((uint16)InRepIndex), Condition(InCondition), RepNotifyCondition(InRepNotifyCondition)
	{
	}

	bool operator==(const FLifetimeProperty& Other) const { return RepIndex == Other.RepIndex; }

	uint16 RepIndex = 0;
	ELifetimeCondition Condition = COND_None;
	ELifetimeRepNotifyCondition RepNotifyCondition = REPNOTIFY_OnChanged;
};

// Names an object the same way on both ends of a connection.
struct FNetworkGUID
{
	FNetworkGUID() = default;
	explicit FNetworkGUID(uint32 InValue)
		: Value(InValue)
	{
	}

	bool IsValid() const { return Value != 0; }
	bool operator==(const FNetworkGUID& Other) const { return Value == Other.Value; }
	bool operator!=(const FNetworkGUID& Other) const { return Value != Other.Value; }

	uint32 Value = 0;
};

// Turns object references into net GUIDs for sending and back into the receiver's own objects.
// The connection layer implements it; an unknown GUID resolves to null.
class INetGUIDResolver
{
public:
	virtual ~INetGUIDResolver() = default;
	virtual FNetworkGUID GetNetGUID(const UObject* Object) = 0;
	virtual UObject* GetObjectFromNetGUID(FNetworkGUID GUID) = 0;
};

// Called by a remote function's thunk when its _Validate refuses the arguments: the call is not
// run, and whoever delivered it from a peer takes the reason and closes that peer's connection.
void RPC_ValidateFailed(const TCHAR* Reason);
// The reason of the last refusal on this thread since it was last taken; empty when none.
FString RPC_TakeValidateFailure();
