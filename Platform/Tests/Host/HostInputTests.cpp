/*
 * Checks how SDL's keyboard, mouse and gamepad input is turned into engine keys and values, using
 * constants instead of real devices or a window. Key events go through SDLInput::KeyCodeFromEvent
 * and then FInputKeyManager, which finds the key from a key code and a character code. The gamepad
 * tests cover the button and axis tables, axis scaling, and two objects that carry state between
 * calls: FGamepadSlots for controller ids and FHeldGamepadButtons for repeats. In those two tests
 * the order of calls matters, as each expectation builds on the ones before it.
 */
#include "GenericPlatform/GenericApplication.h"
#include "GenericPlatform/InputKeyManager.h"
#include "InputCoreTypes.h"
#include "SDL/SDLInput.h"

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <SDL_scancode.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
	// One key event as SDL reports it and the engine key it must become.
	struct FKeyCase
	{
		// The key's physical place, used when the layout gives no key code.
		int32 Scancode;
		// The key code under the current layout; it takes precedence over the place.
		int32 Sym;
		const char* ExpectedKey;
		// The character code OnKeyDown carries with the key.
		uint32 ExpectedChar;
	};

	// Returns a std::string copy, because the converted buffer lives only as long as the
	// expression that makes it.
	std::string KeyName(const FKey& Key)
	{
		return TCHAR_TO_UTF8(*Key.GetFName().ToString());
	}
}

TEST(HostKeyMapping, KeyEventsBecomeEngineKeys)
{
	// Both Enter keys give the same engine key, while the left and right modifiers stay apart.
	// Enter, Tab and BackSpace expect character code 0 here; the characters they type come from
	// ControlCharacterForKeyCode, tested further down.
	const FKeyCase Cases[] = {
		{SDL_SCANCODE_A, SDLK_a, "A", 'A'},
		{SDL_SCANCODE_Z, SDLK_z, "Z", 'Z'},
		// A layout where the key left of S types Q (the key code follows the layout, not the place).
		{SDL_SCANCODE_A, SDLK_q, "Q", 'Q'},
		{SDL_SCANCODE_0, SDLK_0, "Zero", '0'},
		{SDL_SCANCODE_9, SDLK_9, "Nine", '9'},
		{SDL_SCANCODE_F1, SDLK_F1, "F1", 0},
		{SDL_SCANCODE_F12, SDLK_F12, "F12", 0},
		{SDL_SCANCODE_LEFT, SDLK_LEFT, "Left", 0},
		{SDL_SCANCODE_UP, SDLK_UP, "Up", 0},
		{SDL_SCANCODE_RIGHT, SDLK_RIGHT, "Right", 0},
		{SDL_SCANCODE_DOWN, SDLK_DOWN, "Down", 0},
		{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, "Escape", 0},
		{SDL_SCANCODE_RETURN, SDLK_RETURN, "Enter", 0},
		{SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, "Enter", 0},
		{SDL_SCANCODE_SPACE, SDLK_SPACE, "SpaceBar", ' '},
		{SDL_SCANCODE_TAB, SDLK_TAB, "Tab", 0},
		{SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, "BackSpace", 0},
		{SDL_SCANCODE_DELETE, SDLK_DELETE, "Delete", 0},
		{SDL_SCANCODE_INSERT, SDLK_INSERT, "Insert", 0},
		{SDL_SCANCODE_HOME, SDLK_HOME, "Home", 0},
		{SDL_SCANCODE_END, SDLK_END, "End", 0},
		{SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, "PageUp", 0},
		{SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, "PageDown", 0},
		{SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, "CapsLock", 0},
		{SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, "NumLock", 0},
		{SDL_SCANCODE_PAUSE, SDLK_PAUSE, "Pause", 0},
		{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, "LeftShift", 0},
		{SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, "RightShift", 0},
		{SDL_SCANCODE_LCTRL, SDLK_LCTRL, "LeftControl", 0},
		{SDL_SCANCODE_RCTRL, SDLK_RCTRL, "RightControl", 0},
		{SDL_SCANCODE_LALT, SDLK_LALT, "LeftAlt", 0},
		{SDL_SCANCODE_RALT, SDLK_RALT, "RightAlt", 0},
		{SDL_SCANCODE_LGUI, SDLK_LGUI, "LeftCommand", 0},
		{SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, "Semicolon", ';'},
		{SDL_SCANCODE_EQUALS, SDLK_EQUALS, "Equals", '='},
		{SDL_SCANCODE_COMMA, SDLK_COMMA, "Comma", ','},
		{SDL_SCANCODE_MINUS, SDLK_MINUS, "Hyphen", '-'},
		{SDL_SCANCODE_PERIOD, SDLK_PERIOD, "Period", '.'},
		{SDL_SCANCODE_SLASH, SDLK_SLASH, "Slash", '/'},
		{SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, "Tilde", '`'},
		{SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, "LeftBracket", '['},
		{SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, "Backslash", '\\'},
		{SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, "RightBracket", ']'},
		{SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, "Apostrophe", '\''},
		// Keys that type punctuation unshifted on other layouts.
		{SDL_SCANCODE_1, SDLK_AMPERSAND, "Ampersand", '&'},
		{SDL_SCANCODE_8, SDLK_EXCLAIM, "Exclamation", '!'},
		{SDL_SCANCODE_KP_0, SDLK_KP_0, "NumPadZero", 0},
		{SDL_SCANCODE_KP_9, SDLK_KP_9, "NumPadNine", 0},
		{SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, "Multiply", 0},
		{SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, "Add", 0},
		{SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, "Subtract", 0},
		{SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, "Decimal", 0},
		{SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, "Divide", 0},
		// A key the layout leaves unnamed is still known by its place.
		{SDL_SCANCODE_F5, SDLK_UNKNOWN, "F5", 0},
		{SDL_SCANCODE_KP_5, SDLK_UNKNOWN, "NumPadFive", 0},
	};
	for (const FKeyCase& Case : Cases)
	{
		// Follows an event through the three steps: place and layout give a key code, the key code
		// gives a character code, and the two together give the engine key. For place A with
		// layout key q, the results are the code of q, then 'Q', then the key Q.
		const int32 KeyCode = SDLInput::KeyCodeFromEvent(Case.Scancode, Case.Sym);
		const uint32 CharCode = FInputKeyManager::GetCharacterCode((uint32)KeyCode);
		const FKey Key = FInputKeyManager::Get().GetKeyFromCodes((uint32)KeyCode, CharCode);
		EXPECT_EQ(KeyName(Key), Case.ExpectedKey) << "scancode " << Case.Scancode << " sym " << Case.Sym;
		// Checked apart from the name, so that a key which merely carries the right name does not
		// pass.
		EXPECT_TRUE(Key.IsValid()) << Case.ExpectedKey;
		EXPECT_EQ(CharCode, Case.ExpectedChar) << Case.ExpectedKey;
	}
}

TEST(HostKeyMapping, UnknownKeysAreInvalidAndCharactersStillFindTheirKey)
{
	// Keys with no engine key give the invalid key, never a wrong one.
	EXPECT_EQ(FInputKeyManager::Get().GetKeyFromCodes(SDLK_VOLUMEUP, 0), EKeys::Invalid);
	// Zero is what KeyCodeFromEvent returns for an event it cannot map, so looking it up must give
	// the invalid key.
	EXPECT_EQ(FInputKeyManager::Get().GetKeyFromCodes(0, 0), EKeys::Invalid);
	EXPECT_EQ(FInputKeyManager::Get().GetKeyFromCodes(0xFFFFFFFFu, 0xFFFFFFFFu), EKeys::Invalid);
	// With no key code the place is all there is to go by. Places below zero or past SDL's last
	// scancode must give 0 and not reach outside the range.
	EXPECT_EQ(SDLInput::KeyCodeFromEvent(-5, SDLK_UNKNOWN), 0);
	EXPECT_EQ(SDLInput::KeyCodeFromEvent(SDL_NUM_SCANCODES + 10, SDLK_UNKNOWN), 0);
	// An unknown code with a known character code falls back to the character, in either case.
	EXPECT_EQ(FInputKeyManager::Get().GetKeyFromCodes(SDLK_VOLUMEUP, 'k'), EKeys::K);
	// A character typed with Shift on many layouts is found by its character code alone.
	EXPECT_EQ(FInputKeyManager::Get().GetKeyFromCodes(SDLK_VOLUMEUP, '$'), EKeys::Dollar);
	// SDL builds the key code of F3 from its scancode with a high bit set, so it is not a
	// character and must not be taken for one.
	EXPECT_EQ(FInputKeyManager::GetCharacterCode(SDLK_F3), 0u);
}

TEST(HostKeyMapping, EditingKeysAlsoTypeTheirControlCharacter)
{
	// The two Enter keys have different key codes but must type the same carriage return.
	EXPECT_EQ(SDLInput::ControlCharacterForKeyCode(SDLK_BACKSPACE), TEXT('\b'));
	EXPECT_EQ(SDLInput::ControlCharacterForKeyCode(SDLK_TAB), TEXT('\t'));
	EXPECT_EQ(SDLInput::ControlCharacterForKeyCode(SDLK_RETURN), TEXT('\r'));
	EXPECT_EQ(SDLInput::ControlCharacterForKeyCode(SDLK_KP_ENTER), TEXT('\r'));
	// Escape and Delete type nothing: their key-down is all a widget gets.
	EXPECT_EQ(SDLInput::ControlCharacterForKeyCode(SDLK_ESCAPE), 0);
	EXPECT_EQ(SDLInput::ControlCharacterForKeyCode(SDLK_DELETE), 0);
	// A letter has no control character, so the result is 0.
	EXPECT_EQ(SDLInput::ControlCharacterForKeyCode(SDLK_a), 0);
}

TEST(HostKeyMapping, ModifierStateFollowsModifierKeys)
{
	FModifierKeysState State;
	// The return value tells whether the key is a modifier: true for Shift and Control here, false
	// for A, which leaves the state alone.
	EXPECT_TRUE(State.SetKeyState(EKeys::LeftShift, true));
	EXPECT_TRUE(State.SetKeyState(EKeys::RightControl, true));
	EXPECT_FALSE(State.SetKeyState(EKeys::A, true));
	EXPECT_TRUE(State.IsShiftDown());
	EXPECT_TRUE(State.IsLeftShiftDown());
	EXPECT_TRUE(State.IsRightControlDown());
	EXPECT_FALSE(State.IsAltDown());
	// Right Control is still held from above, so after this release Shift is up while
	// AnyModifiersDown stays true.
	State.SetKeyState(EKeys::LeftShift, false);
	EXPECT_FALSE(State.IsShiftDown());
	EXPECT_TRUE(State.AnyModifiersDown());
	// Caps lock toggles on presses only.
	State.SetKeyState(EKeys::CapsLock, true);
	// If releases toggled as well, this one would undo the press and the lock would read as off.
	State.SetKeyState(EKeys::CapsLock, false);
	EXPECT_TRUE(State.AreCapsLocked());
	State.SetKeyState(EKeys::CapsLock, true);
	EXPECT_FALSE(State.AreCapsLocked());
}

TEST(HostMouse, ButtonsMapAndUnknownButtonsAreDropped)
{
	EXPECT_EQ(SDLInput::MouseButtonFromSDL(SDL_BUTTON_LEFT), EMouseButtons::Left);
	EXPECT_EQ(SDLInput::MouseButtonFromSDL(SDL_BUTTON_MIDDLE), EMouseButtons::Middle);
	EXPECT_EQ(SDLInput::MouseButtonFromSDL(SDL_BUTTON_RIGHT), EMouseButtons::Right);
	EXPECT_EQ(SDLInput::MouseButtonFromSDL(SDL_BUTTON_X1), EMouseButtons::Thumb01);
	EXPECT_EQ(SDLInput::MouseButtonFromSDL(SDL_BUTTON_X2), EMouseButtons::Thumb02);
	// SDL's named buttons end at X2, which is 5, so 9 stands for an extra button on a mouse with
	// more of them.
	EXPECT_EQ(SDLInput::MouseButtonFromSDL(9), EMouseButtons::Invalid);
}

TEST(HostGamepad, ButtonsAndAxesBecomeGamepadKeys)
{
	// Pairs SDL buttons with engine keys by position on the pad: A is the bottom face button, B
	// the right, X the left and Y the top.
	const struct
	{
		int32 Button;
		// A reference to the key defined in EKeys, which outlives this table.
		const FKey& Key;
	} Buttons[] = {
		{SDL_CONTROLLER_BUTTON_A, EKeys::Gamepad_FaceButton_Bottom},
		{SDL_CONTROLLER_BUTTON_B, EKeys::Gamepad_FaceButton_Right},
		{SDL_CONTROLLER_BUTTON_X, EKeys::Gamepad_FaceButton_Left},
		{SDL_CONTROLLER_BUTTON_Y, EKeys::Gamepad_FaceButton_Top},
		{SDL_CONTROLLER_BUTTON_BACK, EKeys::Gamepad_Special_Left},
		{SDL_CONTROLLER_BUTTON_START, EKeys::Gamepad_Special_Right},
		{SDL_CONTROLLER_BUTTON_LEFTSTICK, EKeys::Gamepad_LeftThumbstick},
		{SDL_CONTROLLER_BUTTON_RIGHTSTICK, EKeys::Gamepad_RightThumbstick},
		{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, EKeys::Gamepad_LeftShoulder},
		{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, EKeys::Gamepad_RightShoulder},
		{SDL_CONTROLLER_BUTTON_DPAD_UP, EKeys::Gamepad_DPad_Up},
		{SDL_CONTROLLER_BUTTON_DPAD_DOWN, EKeys::Gamepad_DPad_Down},
		{SDL_CONTROLLER_BUTTON_DPAD_LEFT, EKeys::Gamepad_DPad_Left},
		{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, EKeys::Gamepad_DPad_Right},
	};
	for (const auto& Case : Buttons)
	{
		EXPECT_EQ(SDLInput::GamepadButtonKey(Case.Button), Case.Key.GetFName()) << Case.Button;
		// The key must also be marked as a gamepad key, not just have the expected name.
		EXPECT_TRUE(Case.Key.IsGamepadKey());
	}
	// The guide button has no engine key. Callers can tell by NAME_None that there is nothing to
	// send, as for SDL's invalid button.
	EXPECT_EQ(SDLInput::GamepadButtonKey(SDL_CONTROLLER_BUTTON_GUIDE), NAME_None);
	EXPECT_EQ(SDLInput::GamepadButtonKey(SDL_CONTROLLER_BUTTON_INVALID), NAME_None);

	EXPECT_EQ(SDLInput::GamepadAxisKey(SDL_CONTROLLER_AXIS_LEFTX), EKeys::Gamepad_LeftX.GetFName());
	EXPECT_EQ(SDLInput::GamepadAxisKey(SDL_CONTROLLER_AXIS_RIGHTY), EKeys::Gamepad_RightY.GetFName());
	EXPECT_EQ(SDLInput::GamepadAxisKey(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), EKeys::Gamepad_RightTriggerAxis.GetFName());
	// SDL_CONTROLLER_AXIS_MAX is one past the last real axis, so it tests the upper edge of the
	// range.
	EXPECT_EQ(SDLInput::GamepadAxisKey(SDL_CONTROLLER_AXIS_MAX), NAME_None);
	// A trigger has two keys, one for its axis value and one for acting as a button. A stick axis
	// has no such button key and gives NAME_None.
	EXPECT_EQ(SDLInput::GamepadTriggerButtonKey(SDL_CONTROLLER_AXIS_TRIGGERLEFT), EKeys::Gamepad_LeftTrigger.GetFName());
	EXPECT_EQ(SDLInput::GamepadTriggerButtonKey(SDL_CONTROLLER_AXIS_LEFTX), NAME_None);
}

TEST(HostGamepad, AxisValuesAreScaledWithUpPositive)
{
	// The raw range is uneven, from -32768 to 32767, yet both ends must give exactly 1 in size.
	// Dividing by 32767 alone would turn -32768 into about -1.00003, which EXPECT_FLOAT_EQ
	// rejects.
	const struct
	{
		int32 Axis;
		int16 Raw;
		float Expected;
	} Cases[] = {
		{SDL_CONTROLLER_AXIS_LEFTX, 32767, 1.0f},
		{SDL_CONTROLLER_AXIS_LEFTX, -32768, -1.0f},
		{SDL_CONTROLLER_AXIS_LEFTX, 0, 0.0f},
		// The pad reports down as positive.
		{SDL_CONTROLLER_AXIS_LEFTY, 32767, -1.0f},
		{SDL_CONTROLLER_AXIS_RIGHTY, -32768, 1.0f},
		{SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 1.0f},
		{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, 0.0f},
		// Triggers never go below released.
		{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -100, 0.0f},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_FLOAT_EQ(SDLInput::GamepadAxisValue(Case.Axis, Case.Raw), Case.Expected) << Case.Axis << " " << Case.Raw;
	}
	// Half way is only compared roughly, since 16384 / 32767 is about 0.500015 and 16384 / 32768
	// is exactly 0.5.
	EXPECT_NEAR(SDLInput::GamepadAxisValue(SDL_CONTROLLER_AXIS_RIGHTX, 16384), 0.5f, 0.001f);
}

TEST(HostGamepad, ControllerIdsGoToTheLowestFreeSlot)
{
	// The numbers passed in are device ids; the numbers returned are the slots, which serve as
	// controller ids.
	FGamepadSlots Slots;
	EXPECT_EQ(Slots.Add(40), 0);
	EXPECT_EQ(Slots.Add(41), 1);
	// Known devices keep their id.
	EXPECT_EQ(Slots.Add(40), 0);
	EXPECT_EQ(Slots.Num(), 2);

	// The first player's pad goes away; the next pad plugged in becomes the first player's.
	EXPECT_EQ(Slots.Remove(40), 0);
	EXPECT_EQ(Slots.Find(40), INDEX_NONE);
	// Removing the first pad must not move the second one down, or a player would change id in the
	// middle of a game.
	EXPECT_EQ(Slots.Find(41), 1);
	EXPECT_EQ(Slots.Num(), 1);
	EXPECT_EQ(Slots.Add(42), 0);
	// Slots 0 and 1 are taken by 42 and 41, so the next free one is 2.
	EXPECT_EQ(Slots.Add(43), 2);
	EXPECT_EQ(Slots.Remove(99), INDEX_NONE);
	// INDEX_NONE is not a device, so searching for it must not turn up a free slot.
	EXPECT_EQ(Slots.Find(INDEX_NONE), INDEX_NONE);
}

TEST(HostGamepad, HeldButtonsRepeatAfterADelayUntilReleased)
{
	FHeldGamepadButtons Held;
	const FName Down = EKeys::Gamepad_DPad_Down.GetFName();
	const FName Accept = EKeys::Gamepad_FaceButton_Bottom.GetFName();
	// Press returns true only when the button was not already held, so a repeated press is not
	// reported as new. The second argument is the controller id.
	EXPECT_TRUE(Held.Press(Down, 0));
	EXPECT_FALSE(Held.Press(Down, 0));
	EXPECT_TRUE(Held.Press(Accept, 1));

	TArray<double> DownRepeats;
	int32 AcceptRepeats = 0;
	double Time = 0.0;
	const double Step = 0.05;
	// Twelve steps of 0.05 s make 0.6 s. Time moves on before Tick, so a recorded repeat carries
	// the time at the end of its step.
	for (int32 Frame = 0; Frame < 12; ++Frame)
	{
		Time += Step;
		// In frame 5 Time has reached 0.3 s. The release comes before Tick, so the repeat due at
		// that moment must not fire.
		if (Frame == 5)
		{
			EXPECT_TRUE(Held.Release(Accept, 1));
		}
		Held.Tick(Step, [&](FName Key, int32 ControllerId)
				  {
			if (Key == Down && ControllerId == 0)
			{
				DownRepeats.Add(Time);
			}
			else
			{
				// Counts whatever is not Down on controller 0, so a stray repeat for another key
				// or pad would also break the expected count of one.
				++AcceptRepeats;
			} });
	}
	// 0.6 s held: repeats at 0.2, 0.3, 0.4, 0.5 and 0.6 s.
	ASSERT_EQ(DownRepeats.Num(), 5);
	// Adding 0.05 over and over gathers rounding errors, so the times are compared with a small
	// tolerance.
	EXPECT_NEAR(DownRepeats[0], 0.2, 1e-6);
	EXPECT_NEAR(DownRepeats[4], 0.6, 1e-6);
	// Released at 0.3 s: one repeat (at 0.2 s) and no more.
	EXPECT_EQ(AcceptRepeats, 1);
	// Already released in frame 5, so a second release reports that nothing was held.
	EXPECT_FALSE(Held.Release(Accept, 1));

	// A pad that goes away releases what it held.
	TArray<FName> Released;
	// Only Down is still held on controller 0, so the callback must run once, with that key.
	Held.ReleaseAll(0, [&](FName Key, int32 ControllerId)
					{ Released.Add(Key); });
	ASSERT_EQ(Released.Num(), 1);
	EXPECT_EQ(Released[0], Down);
	// ReleaseAll must also forget the button, not just report it; otherwise it would go on
	// repeating after the pad is gone.
	EXPECT_FALSE(Held.IsHeld(Down, 0));
}
