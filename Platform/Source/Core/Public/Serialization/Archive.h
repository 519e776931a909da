#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

#include <type_traits>

// Base of every binary archive: one operator<< serves both directions, so a type's layout is
// written once. Values are little-endian. Loading never reads past the end of the data: a short
// read sets the error flag and yields zeros, and once an archive has failed every later read also
// yields zeros, so callers may read a whole record and check IsError() once at the end.
class FArchive
{
public:
	FArchive() = default;
	virtual ~FArchive() = default;
	FArchive(const FArchive&) = delete;
	FArchive& operator=(const FArchive&) = delete;

	// Moves Num bytes between Data and the archive (into Data when loading).
	virtual void Serialize(void* Data, int64 Num) = 0;
	virtual int64 Tell() { return 0; }
	// -1 when the size is not known; length checks then rely on the reads themselves.
	virtual int64 TotalSize() { return -1; }
	virtual void Seek(int64 InPos) {}
	virtual FString GetArchiveName() const { return TEXT("FArchive"); }

	bool IsLoading() const { return bIsLoading; }
	bool IsSaving() const { return bIsSaving; }
	bool IsPersistent() const { return bIsPersistent; }
	// Save-game archives pick the properties of a record to store; see SaveGameArchive.h.
	bool IsSaveGame() const { return bIsSaveGame; }
	bool IsError() const { return bIsError; }
	bool AtEnd();

	void SetIsLoading(bool bInIsLoading);
	void SetIsSaving(bool bInIsSaving);
	void SetIsPersistent(bool bInIsPersistent) { bIsPersistent = bInIsPersistent; }
	void SetIsSaveGame(bool bInIsSaveGame) { bIsSaveGame = bInIsSaveGame; }
	void SetError() { bIsError = true; }
	void ClearError() { bIsError = false; }

	// Loading: true when NumBytes more can be read, otherwise sets the error flag. Call it before
	// allocating for a count taken from the stream, so a garbled count fails at once instead of
	// reserving gigabytes. Saving, or a size that is not known: true unless already failed.
	bool RequireBytes(int64 NumBytes);
	// Bytes left to read; -1 when the size is not known.
	int64 RemainingBytes();

	friend FArchive& operator<<(FArchive& Ar, uint8& Value) { return Ar.SerializeScalar(Value); }
	friend FArchive& operator<<(FArchive& Ar, int8& Value) { return Ar.SerializeScalar(Value); }
	friend FArchive& operator<<(FArchive& Ar, uint16& Value) { return Ar.SerializeScalar(Value); }
	friend FArchive& operator<<(FArchive& Ar, int16& Value) { return Ar.SerializeScalar(Value); }
	friend FArchive& operator<<(FArchive& Ar, uint32& Value) { return Ar.SerializeScalar(Value); }
	friend FArchive& operator<<(FArchive& Ar, int32& Value) { return Ar.SerializeScalar(Value); }
	friend FArchive& operator<<(FArchive& Ar, uint64& Value) { return Ar.SerializeScalar(Value); }
	friend FArchive& operator<<(FArchive& Ar, int64& Value) { return Ar.SerializeScalar(Value); }
	friend FArchive& operator<<(FArchive& Ar, float& Value) { return Ar.SerializeScalar(Value); }
	friend FArchive& operator<<(FArchive& Ar, double& Value) { return Ar.SerializeScalar(Value); }
	// Four bytes, 0 or 1; anything else read back is an error (and reads as false).
	friend FArchive& operator<<(FArchive& Ar, bool& Value);
	// int32 count including the terminator: 0 = empty, positive = that many single-byte Latin-1
	// units, negative = that many UTF-16 units. Strings of ASCII only are written single-byte.
	friend FArchive& operator<<(FArchive& Ar, FString& Value);
	// Names travel as their text, so a record does not depend on a name table.
	friend FArchive& operator<<(FArchive& Ar, FName& Value);

	// int32 count, then the elements. The count is bounded by the bytes left (each element takes
	// at least one byte, or its exact size when it is a plain number) before anything is allocated.
	template <typename ElementType>
	friend FArchive& operator<<(FArchive& Ar, TArray<ElementType>& Array)
	{
		int32 Count = Array.Num();
		Ar << Count;
		if (Ar.IsLoading())
		{
			constexpr int64 MinElementSize = std::is_arithmetic_v<ElementType> ? (int64)sizeof(ElementType) : 1;
			Array.Reset();
			if (Count < 0 || !Ar.RequireBytes((int64)Count * MinElementSize))
			{
				Ar.SetError();
				return Ar;
			}
			if constexpr (std::is_arithmetic_v<ElementType> && !std::is_same_v<ElementType, bool>)
			{
				Array.SetNum(Count);
				Ar.Serialize(Array.GetData(), (int64)Count * (int64)sizeof(ElementType));
			}
			else
			{
				for (int32 Index = 0; Index < Count && !Ar.IsError(); ++Index)
				{
					Ar << Array.AddDefaulted_GetRef();
				}
			}
			if (Ar.IsError())
			{
				Array.Reset();
			}
		}
		else
		{
			for (ElementType& Element : Array)
			{
				Ar << Element;
			}
		}
		return Ar;
	}

private:
	template <typename T>
	FArchive& SerializeScalar(T& Value)
	{
		Serialize(&Value, (int64)sizeof(T));
		return *this;
	}

	bool bIsLoading = false;
	bool bIsSaving = false;
	bool bIsPersistent = false;
	bool bIsSaveGame = false;
	bool bIsError = false;
};
