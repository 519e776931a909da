#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"

#include <map>
#include <set>

// Core cannot see the object system, so these tests bring a stand-in UObject and drive its
// liveness through the delegate seam, the way CoreUObject will.
class UObject
{
public:
	virtual ~UObject() = default;
};

// Objects are "destroyed" by marking their serial dead, without freeing them, so a test can
// also reuse an address for a new object (a new serial).
class FFakeObjectWorld
{
public:
	FFakeObjectWorld()
	{
		Instance = this;
		GMakeDelegateObjectRef = &MakeRef;
		GIsDelegateObjectAlive = &IsAlive;
	}
	~FFakeObjectWorld()
	{
		GMakeDelegateObjectRef = nullptr;
		GIsDelegateObjectAlive = nullptr;
		Instance = nullptr;
	}

	void Kill(const UObject* Object) { DeadSerials.insert(SerialOf(Object)); }
	// The same address now stands for a new object.
	void Reincarnate(const UObject* Object) { Serials[Object] = NextSerial++; }

private:
	int32 SerialOf(const UObject* Object)
	{
		auto It = Serials.find(Object);
		if (It == Serials.end())
		{
			It = Serials.emplace(Object, NextSerial++).first;
		}
		return It->second;
	}

	static FDelegateObjectRef MakeRef(const UObject* Object)
	{
		FDelegateObjectRef Ref;
		Ref.Object = Object;
		Ref.Index = 0;
		Ref.Serial = Instance->SerialOf(Object);
		return Ref;
	}

	static bool IsAlive(const FDelegateObjectRef& Ref)
	{
		return Instance->DeadSerials.count(Ref.Serial) == 0 && Instance->SerialOf(Ref.Object) == Ref.Serial;
	}

	static inline FFakeObjectWorld* Instance = nullptr;
	std::map<const UObject*, int32> Serials;
	std::set<int32> DeadSerials;
	int32 NextSerial = 1;
};
