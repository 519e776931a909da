#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"
#include "UObject/NameTypes.h"

class UObject;

// Names one binding of a delegate so it can be removed later. Ids are unique for the run and
// never zero, so a default handle is recognisably "nothing".
class FDelegateHandle
{
public:
	enum EGenerateNewHandleType
	{
		GenerateNewHandle
	};

	FDelegateHandle() = default;
	explicit FDelegateHandle(EGenerateNewHandleType)
		: ID(GenerateNewID()) {}

	bool IsValid() const { return ID != 0; }
	void Reset() { ID = 0; }

	bool operator==(const FDelegateHandle& Other) const { return ID == Other.ID; }
	bool operator!=(const FDelegateHandle& Other) const { return ID != Other.ID; }

	friend uint32 GetTypeHash(const FDelegateHandle& Handle) { return GetTypeHash(Handle.ID); }

private:
	static uint64 GenerateNewID();

	uint64 ID = 0;
};

// What every binding can tell about itself without knowing the call signature.
class IDelegateInstance
{
public:
	virtual ~IDelegateInstance() = default;

	// Name of the bound function for dynamic bindings, None otherwise.
	virtual FName GetFunctionName() const { return FName(); }

	// The object the binding is tied to, for matching only: it may already be dead.
	virtual const void* GetBoundObject() const { return nullptr; }

	// The bound UObject while it is alive, else null.
	virtual UObject* GetUObject() const { return nullptr; }

	// False once whatever the binding is tied to has gone away.
	virtual bool IsSafeToExecute() const = 0;

	bool HasSameObject(const void* UserObject) const { return UserObject != nullptr && GetBoundObject() == UserObject; }
	bool IsCompactable() const { return !IsSafeToExecute(); }
	FDelegateHandle GetHandle() const { return Handle; }

protected:
	FDelegateHandle Handle{FDelegateHandle::GenerateNewHandle};
};
