#pragma once

#include "Containers/Map.h"
#include "CoreTypes.h"
#include "InputCoreTypes.h"

// Turns the key codes of OnKeyDown/OnKeyUp into keys. Key codes are the windowed host's virtual
// key codes: the character for keys that type one ('a', '1', ';'), else a code of their own
// (function keys, arrows, the numeric pad, modifiers).
struct FInputKeyManager
{
	static FInputKeyManager& Get();

	// The key for a key code, else for the character code, else EKeys::Invalid.
	FKey GetKeyFromCodes(const uint32 KeyCode, const uint32 CharCode) const;
	// The character a key code stands for without modifiers (upper case for letters), 0 if none.
	static uint32 GetCharacterCode(const uint32 KeyCode);

private:
	FInputKeyManager();

	TMap<uint32, FKey> KeyMapVirtualToEnum;
	TMap<uint32, FKey> KeyMapCharToEnum;
};
