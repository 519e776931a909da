#pragma once

#include "CoreMinimal.h"
#include "UObject/CoreNet.h"

class FProperty;
class UClass;
class UFunction;
class UObject;
class FRepLayout;

// What one receiver was last sent of one object: the sender compares against it to send only
// what changed, property by property and array element by array element.
class ENGINE_API FRepShadowState
{
public:
	~FRepShadowState();
	FRepShadowState(const FRepShadowState&) = delete;
	FRepShadowState& operator=(const FRepShadowState&) = delete;

	// False until the first state has been sent.
	bool HasSentInitialState() const { return bInitialSent; }

private:
	friend class FRepLayout;
	FRepShadowState() = default;

	TSharedPtr<const FRepLayout> Layout;
	// One value per replicated property, starting at the class defaults.
	TArray<FProperty*> Properties;
	TArray<void*> Values;
	bool bInitialSent = false;
};

struct FRepSendContext
{
	// The receiver is the connection that owns the object (owner-only conditions).
	bool bIsOwner = false;
	INetGUIDResolver* Resolver = nullptr;
};

// Replication of one class's replicated properties: writes what changed since a receiver's
// shadow state and applies such an update to the receiving copy. The format is a list of
// (property handle, value) pairs ending in handle 0; an array is sent as its new length and its
// changed elements. Everything read from a peer is bounded, and a malformed update changes
// nothing.
class ENGINE_API FRepLayout : public TSharedFromThis<FRepLayout>
{
public:
	static constexpr int32 MaxStringBytes = 64 * 1024;
	static constexpr int32 MaxArrayNum = 16 * 1024;

	// The layout of the class's lifetime properties (its default object's
	// GetLifetimeReplicatedProps). Made once per class.
	static TSharedRef<const FRepLayout> Get(const UClass* Class);

	TUniquePtr<FRepShadowState> CreateShadowState() const;

	// Appends the changes for this receiver to OutBytes and records them in Shadow; false (nothing
	// appended) when the receiver is up to date.
	bool SendProperties(const UObject* Object, FRepShadowState& Shadow, const FRepSendContext& Context, TArray<uint8>& OutBytes) const;

	// Applies one update to Object: every property first, then each RepNotify once (in the order
	// of its first property), for properties whose value changed (or that notify always). A
	// notification that takes an argument is handed the property's value before the update.
	// False for anything malformed, in which case Object is left as it was. OutNotified (when
	// given) receives the names of the notifications that ran.
	bool ReceiveProperties(UObject* Object, const uint8* Data, int32 Num, INetGUIDResolver* Resolver, TArray<FName>* OutNotified = nullptr) const;

	int32 GetNumProperties() const { return Commands.Num(); }
	const UClass* GetOwnerClass() const { return OwnerClass; }

	struct FCommand
	{
		FProperty* Property = nullptr;
		ELifetimeCondition Condition = COND_None;
		ELifetimeRepNotifyCondition RepNotifyCondition = REPNOTIFY_OnChanged;
		FName RepNotify;
	};

	explicit FRepLayout(const UClass* InClass);

private:
	const UClass* OwnerClass = nullptr;
	TArray<FCommand> Commands;
};

// Parameters of remote calls on the wire, written in declaration order from the thunk's array of
// argument addresses and read back into values a received call is invoked with.
class ENGINE_API FRemoteCallParams
{
public:
	explicit FRemoteCallParams(const UFunction* InFunction);
	~FRemoteCallParams();
	FRemoteCallParams(const FRemoteCallParams&) = delete;
	FRemoteCallParams& operator=(const FRemoteCallParams&) = delete;

	static bool Write(const UFunction* Function, void* const* Args, INetGUIDResolver* Resolver, TArray<uint8>& OutBytes);
	// False for malformed bytes or bytes left over.
	bool Read(const uint8* Data, int32 Num, INetGUIDResolver* Resolver);
	// The read values' addresses, as the function's call entry takes them.
	void* const* GetArgs() const { return Addresses.GetData(); }

	// Invokes a received call on Object: the function's own body decides where it runs and runs
	// its _Validate. False when the call was refused there (the caller closes the connection).
	bool Invoke(UObject* Object, FString* OutFailure = nullptr) const;

private:
	const UFunction* Function;
	TArray<FProperty*> Params;
	TArray<void*> Addresses;
};
