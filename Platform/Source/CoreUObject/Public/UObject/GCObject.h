#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectPtr.h"

class UObject;

// Handed to AddReferencedObjects: every object added is kept alive by the current collection.
// The collector may null a reference to an object that was marked as garbage.
class FReferenceCollector
{
public:
	virtual ~FReferenceCollector() = default;
	virtual void HandleObjectReference(UObject*& Object, const UObject* ReferencingObject) = 0;

	template <typename T>
	void AddReferencedObject(T*& Object, const UObject* ReferencingObject = nullptr)
	{
		UObject* Temp = const_cast<UObject*>(static_cast<const UObject*>(Object));
		HandleObjectReference(Temp, ReferencingObject);
		if (Temp == nullptr)
		{
			Object = nullptr;
		}
	}
	template <typename T>
	void AddReferencedObject(TObjectPtr<T>& Object, const UObject* ReferencingObject = nullptr)
	{
		T* Raw = Object.Get();
		AddReferencedObject(Raw, ReferencingObject);
		Object = Raw;
	}
	template <typename T>
	void AddReferencedObjects(TArray<T*>& Objects, const UObject* ReferencingObject = nullptr)
	{
		for (T*& Object : Objects)
		{
			AddReferencedObject(Object, ReferencingObject);
		}
	}
	template <typename T>
	void AddReferencedObjects(TArray<TObjectPtr<T>>& Objects, const UObject* ReferencingObject = nullptr)
	{
		for (TObjectPtr<T>& Object : Objects)
		{
			AddReferencedObject(Object, ReferencingObject);
		}
	}
	template <typename T>
	void AddReferencedObjects(TSet<T*>& Objects, const UObject* ReferencingObject = nullptr)
	{
		for (T* Object : Objects)
		{
			AddReferencedObject(Object, ReferencingObject);
		}
	}
	template <typename K, typename V>
	void AddReferencedObjects(TMap<K, V>& Map, const UObject* ReferencingObject = nullptr)
	{
		for (auto& Pair : Map)
		{
			if constexpr (std::is_pointer_v<K>)
			{
				K Key = Pair.Key;
				AddReferencedObject(Key, ReferencingObject);
			}
			if constexpr (std::is_pointer_v<V>)
			{
				AddReferencedObject(Pair.Value, ReferencingObject);
			}
		}
	}
};

// Non-object code that holds object pointers derives from this and reports them to every
// collection, which keeps them alive.
class FGCObject
{
public:
	FGCObject();
	FGCObject(const FGCObject& Other);
	FGCObject& operator=(const FGCObject&) { return *this; }
	virtual ~FGCObject();
	virtual void AddReferencedObjects(FReferenceCollector& Collector) = 0;
	virtual FString GetReferencerName() const { return TEXT("FGCObject"); }
};
