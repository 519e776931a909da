/*
 * Translates key codes and characters into engine keys through two tables that are filled once,
 * when the single instance is first asked for. A lookup tries the table of virtual codes, then the
 * character that the key code itself stands for, and last the character the caller supplied.
 * Letters are folded to upper case on the way, so one entry serves both cases.
 */
#include "GenericPlatform/InputKeyManager.h"

#include <SDL_keycode.h>

// The host's key codes are the windowing library's key codes, so the table reads them directly.
// Keys that type a character have that character as their code and are found through the
// character table; the virtual table holds the rest.
FInputKeyManager& FInputKeyManager::Get()
{
	// Built on the first call; the language guarantees a single construction even if several
	// threads arrive together.
	static FInputKeyManager Instance;
	return Instance;
}

FInputKeyManager::FInputKeyManager()
{
	// Several codes may lead to one key: both return codes and the keypad's enter all give Enter.
	// A lookup from key back to code would therefore not be unique.
	const struct
	{
		uint32 Code;
		const FKey& Key;
	} VirtualKeys[] = {
		{SDLK_BACKSPACE, EKeys::BackSpace},
		{SDLK_TAB, EKeys::Tab},
		{SDLK_RETURN, EKeys::Enter},
		{SDLK_RETURN2, EKeys::Enter},
		{SDLK_KP_ENTER, EKeys::Enter},
		{SDLK_PAUSE, EKeys::Pause},
		{SDLK_CAPSLOCK, EKeys::CapsLock},
		{SDLK_ESCAPE, EKeys::Escape},
		{SDLK_SPACE, EKeys::SpaceBar},
		{SDLK_PAGEUP, EKeys::PageUp},
		{SDLK_PAGEDOWN, EKeys::PageDown},
		{SDLK_END, EKeys::End},
		{SDLK_HOME, EKeys::Home},
		{SDLK_LEFT, EKeys::Left},
		{SDLK_UP, EKeys::Up},
		{SDLK_RIGHT, EKeys::Right},
		{SDLK_DOWN, EKeys::Down},
		{SDLK_INSERT, EKeys::Insert},
		{SDLK_DELETE, EKeys::Delete},
		{SDLK_KP_0, EKeys::NumPadZero},
		{SDLK_KP_1, EKeys::NumPadOne},
		{SDLK_KP_2, EKeys::NumPadTwo},
		{SDLK_KP_3, EKeys::NumPadThree},
		{SDLK_KP_4, EKeys::NumPadFour},
		{SDLK_KP_5, EKeys::NumPadFive},
		{SDLK_KP_6, EKeys::NumPadSix},
		{SDLK_KP_7, EKeys::NumPadSeven},
		{SDLK_KP_8, EKeys::NumPadEight},
		{SDLK_KP_9, EKeys::NumPadNine},
		{SDLK_KP_MULTIPLY, EKeys::Multiply},
		{SDLK_KP_PLUS, EKeys::Add},
		{SDLK_KP_MINUS, EKeys::Subtract},
		{SDLK_KP_PERIOD, EKeys::Decimal},
		{SDLK_KP_DECIMAL, EKeys::Decimal},
		{SDLK_KP_DIVIDE, EKeys::Divide},
		{SDLK_F1, EKeys::F1},
		{SDLK_F2, EKeys::F2},
		{SDLK_F3, EKeys::F3},
		{SDLK_F4, EKeys::F4},
		{SDLK_F5, EKeys::F5},
		{SDLK_F6, EKeys::F6},
		{SDLK_F7, EKeys::F7},
		{SDLK_F8, EKeys::F8},
		{SDLK_F9, EKeys::F9},
		{SDLK_F10, EKeys::F10},
		{SDLK_F11, EKeys::F11},
		{SDLK_F12, EKeys::F12},
		{SDLK_NUMLOCKCLEAR, EKeys::NumLock},
		{SDLK_SCROLLLOCK, EKeys::ScrollLock},
		{SDLK_LSHIFT, EKeys::LeftShift},
		{SDLK_RSHIFT, EKeys::RightShift},
		{SDLK_LCTRL, EKeys::LeftControl},
		{SDLK_RCTRL, EKeys::RightControl},
		{SDLK_LALT, EKeys::LeftAlt},
		{SDLK_RALT, EKeys::RightAlt},
		{SDLK_LGUI, EKeys::LeftCommand},
		{SDLK_RGUI, EKeys::RightCommand},
	};
	for (const auto& Entry : VirtualKeys)
	{
		KeyMapVirtualToEnum.Add(Entry.Code, Entry.Key);
	}

	// Letters are listed in upper case only, so a character has to be folded before it is looked
	// up here.
	const struct
	{
		uint32 Char;
		const FKey& Key;
	} CharKeys[] = {
		{'0', EKeys::Zero},
		{'1', EKeys::One},
		{'2', EKeys::Two},
		{'3', EKeys::Three},
		{'4', EKeys::Four},
		{'5', EKeys::Five},
		{'6', EKeys::Six},
		{'7', EKeys::Seven},
		{'8', EKeys::Eight},
		{'9', EKeys::Nine},
		{'A', EKeys::A},
		{'B', EKeys::B},
		{'C', EKeys::C},
		{'D', EKeys::D},
		{'E', EKeys::E},
		{'F', EKeys::F},
		{'G', EKeys::G},
		{'H', EKeys::H},
		{'I', EKeys::I},
		{'J', EKeys::J},
		{'K', EKeys::K},
		{'L', EKeys::L},
		{'M', EKeys::M},
		{'N', EKeys::N},
		{'O', EKeys::O},
		{'P', EKeys::P},
		{'Q', EKeys::Q},
		{'R', EKeys::R},
		{'S', EKeys::S},
		{'T', EKeys::T},
		{'U', EKeys::U},
		{'V', EKeys::V},
		{'W', EKeys::W},
		{'X', EKeys::X},
		{'Y', EKeys::Y},
		{'Z', EKeys::Z},
		{';', EKeys::Semicolon},
		{'=', EKeys::Equals},
		{',', EKeys::Comma},
		{'_', EKeys::Underscore},
		{'-', EKeys::Hyphen},
		{'.', EKeys::Period},
		{'/', EKeys::Slash},
		{'`', EKeys::Tilde},
		{'[', EKeys::LeftBracket},
		{'\\', EKeys::Backslash},
		{']', EKeys::RightBracket},
		{'\'', EKeys::Apostrophe},
		{'&', EKeys::Ampersand},
		{'*', EKeys::Asterix},
		{'^', EKeys::Caret},
		{':', EKeys::Colon},
		{'$', EKeys::Dollar},
		{'!', EKeys::Exclamation},
		{'(', EKeys::LeftParantheses},
		{')', EKeys::RightParantheses},
		{'"', EKeys::Quote},
		{' ', EKeys::SpaceBar},
	};
	for (const auto& Entry : CharKeys)
	{
		KeyMapCharToEnum.Add(Entry.Char, Entry.Key);
	}
}

uint32 FInputKeyManager::GetCharacterCode(const uint32 KeyCode)
{
	// Codes of keys that type nothing carry the scancode flag; the rest are characters.
	if ((KeyCode & SDLK_SCANCODE_MASK) != 0 || KeyCode < 32 || KeyCode == SDLK_DELETE)
	{
		// Zero means no character, and the character table has no entry for it, so a lookup with
		// this result finds nothing.
		return 0;
	}
	if (KeyCode >= 'a' && KeyCode <= 'z')
	{
		// SDL names letter keys by their lower-case character: 'a' is 97 and becomes 97 - 97 + 65
		// = 65, which is 'A'.
		return KeyCode - 'a' + 'A';
	}
	return KeyCode;
}

FKey FInputKeyManager::GetKeyFromCodes(const uint32 KeyCode, const uint32 CharCode) const
{
	// This table goes first because codes such as backspace, tab and delete are refused by
	// GetCharacterCode and could not be found by character.
	if (const FKey* Key = KeyMapVirtualToEnum.Find(KeyCode))
	{
		return *Key;
	}
	if (const FKey* Key = KeyMapCharToEnum.Find(GetCharacterCode(KeyCode)))
	{
		return *Key;
	}
	// Reached when the key code is in neither table, as with a letter key outside A to Z. The
	// caller's character may still be lower case, so it gets the same folding as a key code.
	uint32 Char = CharCode;
	if (Char >= 'a' && Char <= 'z')
	{
		Char = Char - 'a' + 'A';
	}
	if (const FKey* Key = KeyMapCharToEnum.Find(Char))
	{
		return *Key;
	}
	return EKeys::Invalid;
}
