#pragma once

#include "CoreMinimal.h"

// Save slots on disk: Saved/SaveGames/<SlotName>.sav, one file per slot, written atomically.
// A slot name must be a plain file name, so no slot can reach outside that folder.
namespace SaveGameSlots
{
	constexpr int32 MaxSlotNameLength = 128;

	// False for "", names of only dots, names with a path separator, a drive or stream colon,
	// wildcard or quote characters, control characters (C0, DEL, C1), unpaired surrogates or
	// bidirectional controls, names ending in a dot or a space, names over MaxSlotNameLength
	// units, and names whose temporary file name (see IFileManager::TempFileNameExtraBytes) would
	// pass the file system's limit in UTF-8 bytes: 215 bytes of name at most.
	bool IsValidSlotName(const FString& SlotName);

	// Empty for an invalid name.
	FString GetSlotPath(const FString& SlotName);

	bool DoesSlotExist(const FString& SlotName);
	bool GetSlotTimeStamp(const FString& SlotName, FDateTime& OutTimeStamp);
	bool SaveBytes(const TArray<uint8>& Bytes, const FString& SlotName);
	// Slot files larger than this are not read (no save game comes near it).
	constexpr int64 MaxSlotFileSize = 256ll * 1024 * 1024;
	bool LoadBytes(const FString& SlotName, TArray<uint8>& OutBytes);
	bool DeleteSlot(const FString& SlotName);
}
