/*
 * Turns a slot name into a path under the project's saved folder and reads, writes, dates or
 * deletes that one file. GetSlotPath checks the name with IsValidSlotName and gives an empty path
 * for a bad one, so the file functions test for an empty path, directly or through DoesSlotExist,
 * before touching the disk. No state is kept between calls; each one checks the name afresh.
 */
#include "SaveGameSlots.h"

#include "Containers/StringConv.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

namespace SaveGameSlots
{
	namespace
	{
		constexpr int32 SlotFileExtensionBytes = 4; // ".sav"
	}

	bool IsValidSlotName(const FString& SlotName)
	{
		const int32 Length = SlotName.Len();
		if (Length == 0 || Length > MaxSlotNameLength || StringConv::HasUnsafeNameUnits(SlotName.GetStd()))
		{
			return false;
		}
		// The longest name a save writes is its temporary file's; the limit is on its bytes.
		const int32 FileNameBytes = (int32)StringConv::Utf16ToUtf8(SlotName.GetStd()).size() + SlotFileExtensionBytes;
		// Counts bytes, not units: 100 characters of three UTF-8 bytes each make 304 bytes with
		// the extension, though the length check above lets them through.
		if (FileNameBytes + IFileManager::TempFileNameExtraBytes > IFileManager::MaxFileNameBytes)
		{
			return false;
		}
		bool bOnlyDots = true;
		for (int32 Index = 0; Index < Length; ++Index)
		{
			const TCHAR Char = SlotName[Index];
			switch (Char)
			{
				case '/':
				case '\\':
				case ':':
				case '*':
				case '?':
				case '"':
				case '<':
				case '>':
				case '|':
					return false;
				default:
					break;
			}
			bOnlyDots &= Char == '.';
		}
		// Trailing dots and spaces vanish from names on some file systems, so two slots could meet.
		const TCHAR Last = SlotName[Length - 1];
		return !bOnlyDots && Last != '.' && Last != ' ';
	}

	FString GetSlotPath(const FString& SlotName)
	{
		if (!IsValidSlotName(SlotName))
		{
			return FString();
		}
		return FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("SaveGames"), SlotName + TEXT(".sav"));
	}

	bool DoesSlotExist(const FString& SlotName)
	{
		const FString Path = GetSlotPath(SlotName);
		return !Path.IsEmpty() && IFileManager::Get().FileExists(*Path);
	}

	bool GetSlotTimeStamp(const FString& SlotName, FDateTime& OutTimeStamp)
	{
		// On false OutTimeStamp keeps the caller's value.
		if (!DoesSlotExist(SlotName))
		{
			return false;
		}
		OutTimeStamp = IFileManager::Get().GetTimeStamp(*GetSlotPath(SlotName));
		return true;
	}

	bool SaveBytes(const TArray<uint8>& Bytes, const FString& SlotName)
	{
		const FString Path = GetSlotPath(SlotName);
		if (Path.IsEmpty())
		{
			return false;
		}
		return FFileHelper::SaveArrayToFile(Bytes, *Path);
	}

	bool LoadBytes(const FString& SlotName, TArray<uint8>& OutBytes)
	{
		// Emptied first, so a refused name or file never leaves the caller with old bytes.
		OutBytes.Empty();
		const FString Path = GetSlotPath(SlotName);
		if (Path.IsEmpty())
		{
			return false;
		}
		const int64 Size = IFileManager::Get().FileSize(*Path);
		// A negative size is taken as a file that cannot be read, and the upper bound is checked
		// before any of the content is loaded.
		if (Size < 0 || Size > MaxSlotFileSize)
		{
			return false;
		}
		if (!FFileHelper::LoadFileToArray(OutBytes, *Path, FILEREAD_Silent))
		{
			OutBytes.Empty();
			return false;
		}
		return true;
	}

	bool DeleteSlot(const FString& SlotName)
	{
		const FString Path = GetSlotPath(SlotName);
		if (Path.IsEmpty() || !IFileManager::Get().FileExists(*Path))
		{
			return false;
		}
		return IFileManager::Get().Delete(*Path, true, false, true);
	}
}
