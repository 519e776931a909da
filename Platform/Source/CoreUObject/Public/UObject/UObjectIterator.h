#pragma once

#include "UObject/UObjectGlobals.h"

// Walks the live objects of a class (and its children), over a snapshot taken at construction:
// objects made during the walk are not visited. Class default objects and garbage are skipped.
template <typename T>
class TObjectIterator
{
public:
	explicit TObjectIterator(EObjectFlags AdditionalExclusionFlags = RF_ClassDefaultObject, bool bIncludeDerivedClasses = true)
	{
		GetObjectsOfClass(T::StaticClass(), Objects, bIncludeDerivedClasses, AdditionalExclusionFlags);
	}
	explicit operator bool() const { return Objects.IsValidIndex(Index); }
	bool operator!() const { return !Objects.IsValidIndex(Index); }
	TObjectIterator& operator++()
	{
		++Index;
		return *this;
	}
	T* operator*() const { return static_cast<T*>(Objects[Index]); }
	T* operator->() const { return static_cast<T*>(Objects[Index]); }

private:
	TArray<UObject*> Objects;
	int32 Index = 0;
};

// Any object, every class.
class FObjectIterator : public TObjectIterator<UObject>
{
public:
	using TObjectIterator<UObject>::TObjectIterator;
};
