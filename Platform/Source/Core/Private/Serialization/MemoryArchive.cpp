#include "Serialization/MemoryArchive.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"

#include <cstring>

void FMemoryArchive::Seek(int64 InPos)
{
	// A reader may not move outside its data; a writer may move past the end and fill the gap
	// with zeros on its next write.
	const int64 Size = TotalSize();
	if (InPos < 0 || (IsLoading() && InPos > Size))
	{
		SetError();
		return;
	}
	Offset = InPos;
}

FMemoryWriter::FMemoryWriter(TArray<uint8>& InBytes, bool bIsPersistent, bool bSetOffset, FName InArchiveName)
	: Bytes(InBytes), ArchiveName(InArchiveName)
{
	SetIsSaving(true);
	SetIsPersistent(bIsPersistent);
	if (bSetOffset)
	{
		Offset = InBytes.Num();
	}
}

void FMemoryWriter::Serialize(void* Data, int64 Num)
{
	if (Num <= 0 || IsError())
	{
		if (Num < 0)
		{
			SetError();
		}
		return;
	}
	const int64 End = Offset + Num;
	// TArray counts in int32: refuse to grow past what it can index.
	if (End > 0x7fffffff)
	{
		SetError();
		return;
	}
	if (End > Bytes.Num())
	{
		Bytes.SetNum((int32)End);
	}
	std::memcpy(Bytes.GetData() + Offset, Data, (SIZE_T)Num);
	Offset = End;
}

FString FMemoryWriter::GetArchiveName() const
{
	return ArchiveName.IsNone() ? FString(TEXT("FMemoryWriter")) : ArchiveName.ToString();
}

FMemoryReader::FMemoryReader(const TArray<uint8>& InBytes, bool bIsPersistent)
	: Bytes(InBytes)
{
	SetIsLoading(true);
	SetIsPersistent(bIsPersistent);
}

void FMemoryReader::Serialize(void* Data, int64 Num)
{
	if (Num <= 0)
	{
		if (Num < 0)
		{
			SetError();
		}
		return;
	}
	if (IsError() || Offset < 0 || Num > (int64)Bytes.Num() - Offset)
	{
		SetError();
		std::memset(Data, 0, (SIZE_T)Num);
		return;
	}
	std::memcpy(Data, Bytes.GetData() + Offset, (SIZE_T)Num);
	Offset += Num;
}
