/*
 * Provides the base archive's bounds checks and the operators that read or write booleans, strings
 * and names. One operator serves both directions, with the archive's loading flag choosing which.
 * Failures are recorded on the archive through SetError instead of being returned, so callers
 * check IsError after loading. Strings carry a signed count whose sign tells one-byte from
 * two-byte units.
 */
#include "Serialization/Archive.h"

#include <cstring>
#include <limits>
#include <string>

void FArchive::SetIsLoading(bool bInIsLoading)
{
	bIsLoading = bInIsLoading;
	bIsSaving = !bInIsLoading;
}

void FArchive::SetIsSaving(bool bInIsSaving)
{
	bIsSaving = bInIsSaving;
	bIsLoading = !bInIsSaving;
}

bool FArchive::AtEnd()
{
	const int64 Size = TotalSize();
	// A negative size means the length is unknown, and then the end is never reported.
	return Size >= 0 && Tell() >= Size;
}

int64 FArchive::RemainingBytes()
{
	const int64 Size = TotalSize();
	if (Size < 0)
	{
		return -1;
	}
	const int64 Pos = Tell();
	return Pos < Size ? Size - Pos : 0;
}

bool FArchive::RequireBytes(int64 NumBytes)
{
	if (bIsError)
	{
		return false;
	}
	if (!bIsLoading)
	{
		return true;
	}
	const int64 Remaining = RemainingBytes();
	// Applies to loading only. With an unknown size the request passes, and a short read is left
	// for Serialize to deal with.
	if (NumBytes < 0 || (Remaining >= 0 && NumBytes > Remaining))
	{
		SetError();
		return false;
	}
	return true;
}

FArchive& operator<<(FArchive& Ar, bool& Value)
{
	uint32 Word = Value ? 1u : 0u;
	Ar << Word;
	if (Ar.IsLoading())
	{
		// A boolean takes a full 32-bit word, and any value but 0 or 1 marks the data as corrupt
		// and loads as false.
		if (Word > 1)
		{
			Ar.SetError();
			Word = 0;
		}
		Value = Word != 0;
	}
	return Ar;
}

namespace
{
	bool IsPureAnsi(const std::u16string& Text)
	{
		for (char16_t Unit : Text)
		{
			if (Unit >= 0x80)
			{
				return false;
			}
		}
		return true;
	}

	void LoadString(FArchive& Ar, FString& Value)
	{
		// Cleared first, so every early return below leaves an empty string.
		Value.Empty();
		int32 SaveNum = 0;
		Ar << SaveNum;
		if (Ar.IsError() || SaveNum == 0)
		{
			return;
		}
		// The most negative count has no positive twin; no real string is that long anyway.
		if (SaveNum == std::numeric_limits<int32>::min())
		{
			Ar.SetError();
			return;
		}
		const bool bWide = SaveNum < 0;
		const int64 Count = bWide ? -(int64)SaveNum : (int64)SaveNum;
		// Checked before allocating, so a corrupt count cannot demand memory far beyond the data
		// left in an archive of known size. A count of -3 means three two-byte units, or 6 bytes.
		if (!Ar.RequireBytes(Count * (bWide ? 2 : 1)))
		{
			return;
		}
		std::u16string Units((SIZE_T)Count, u'\0');
		if (bWide)
		{
			Ar.Serialize(Units.data(), Count * 2);
		}
		else
		{
			std::string Narrow((SIZE_T)Count, '\0');
			Ar.Serialize(Narrow.data(), Count);
			for (SIZE_T Index = 0; Index < Narrow.size(); ++Index)
			{
				// Going through uint8 prevents sign extension: byte 0xE9 becomes 0x00E9, not
				// 0xFFE9.
				Units[Index] = (char16_t)(uint8)Narrow[Index];
			}
		}
		if (Ar.IsError())
		{
			return;
		}
		// The stored form is a C string: it ends at the first terminator.
		const SIZE_T End = Units.find(u'\0');
		if (End != std::u16string::npos)
		{
			Units.resize(End);
		}
		Value = FString(std::move(Units));
	}

	void SaveString(FArchive& Ar, const FString& Value)
	{
		const std::u16string& Units = Value.GetStd();
		if (Units.empty())
		{
			int32 Zero = 0;
			Ar << Zero;
			return;
		}
		// The count includes the terminator: "abc" is stored as 4 and four bytes, while a lone "ü"
		// is stored as -2 and four bytes.
		const int64 Count = (int64)Units.size() + 1;
		if (Count > std::numeric_limits<int32>::max())
		{
			Ar.SetError();
			return;
		}
		if (IsPureAnsi(Units))
		{
			int32 SaveNum = (int32)Count;
			Ar << SaveNum;
			std::string Narrow(Units.size() + 1, '\0');
			for (SIZE_T Index = 0; Index < Units.size(); ++Index)
			{
				Narrow[Index] = (char)Units[Index];
			}
			Ar.Serialize(Narrow.data(), Count);
		}
		else
		{
			int32 SaveNum = -(int32)Count;
			Ar << SaveNum;
			Ar.Serialize(const_cast<char16_t*>(Units.c_str()), Count * 2);
		}
	}
}

FArchive& operator<<(FArchive& Ar, FString& Value)
{
	if (Ar.IsLoading())
	{
		LoadString(Ar, Value);
	}
	else
	{
		SaveString(Ar, Value);
	}
	return Ar;
}

FArchive& operator<<(FArchive& Ar, FName& Value)
{
	FString Text;
	if (!Ar.IsLoading())
	{
		Text = Value.ToString();
	}
	Ar << Text;
	if (Ar.IsLoading())
	{
		// A failed load yields the default name, not one made from partial text.
		Value = Ar.IsError() ? FName() : FName(Text);
	}
	return Ar;
}
