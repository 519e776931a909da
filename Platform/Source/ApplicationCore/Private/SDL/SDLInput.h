#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "GenericPlatform/GenericApplicationMessageHandler.h"
#include "Templates/Function.h"
#include "UObject/NameTypes.h"

// How the windowed host reads the windowing library's input: pure tables and bookkeeping, kept
// apart from the event loop so they can be checked without a display.
namespace SDLInput
{
	// The host's key code for a key event: the layout's key code, or one made from the scancode for
	// a key the layout leaves unnamed.
	int32 KeyCodeFromEvent(int32 Scancode, int32 Sym);
	// The control character a key also types (Backspace, Tab, Enter), 0 for others.
	TCHAR ControlCharacterForKeyCode(int32 KeyCode);

	EMouseButtons::Type MouseButtonFromSDL(uint8 Button);

	// Gamepad key names (as EKeys names them); NAME_None for buttons and axes without a key.
	FName GamepadButtonKey(int32 SDLButton);
	FName GamepadAxisKey(int32 SDLAxis);
	// Sticks in -1..1 with up and right positive, triggers in 0..1.
	float GamepadAxisValue(int32 SDLAxis, int16 RawValue);
	// The button a trigger also acts as when pulled past the threshold; NAME_None for sticks.
	FName GamepadTriggerButtonKey(int32 SDLAxis);
	constexpr float TriggerPressThreshold = 0.12f;
}

// Controller ids for connected pads: a new pad takes the lowest free id, so the first pad is the
// first player's however many were plugged in and out before.
class FGamepadSlots
{
public:
	// The id for a device instance (its existing id when it is known already).
	int32 Add(int32 InstanceId);
	// The id the device had, INDEX_NONE if unknown; the id becomes free.
	int32 Remove(int32 InstanceId);
	int32 Find(int32 InstanceId) const;
	int32 Num() const { return InstanceIds.Num() - CountFree(); }

private:
	int32 CountFree() const;

	// Index is the controller id, INDEX_NONE a free id.
	TArray<int32> InstanceIds;
};

// Held gamepad buttons and their repeats: a held button repeats after InitialRepeatDelay, then
// every RepeatDelay, as a held key does.
class FHeldGamepadButtons
{
public:
	static constexpr double InitialRepeatDelay = 0.2;
	static constexpr double RepeatDelay = 0.1;

	// False when the button was already held.
	bool Press(FName Key, int32 ControllerId);
	// False when the button was not held.
	bool Release(FName Key, int32 ControllerId);
	bool IsHeld(FName Key, int32 ControllerId) const;
	// Calls OnRepeat for every repeat due after DeltaTime more seconds.
	void Tick(double DeltaTime, TFunctionRef<void(FName, int32)> OnRepeat);
	// Forgets the controller's buttons, calling OnRelease for each.
	void ReleaseAll(int32 ControllerId, TFunctionRef<void(FName, int32)> OnRelease);

private:
	struct FHeld
	{
		FName Key;
		int32 ControllerId = 0;
		double UntilRepeat = 0.0;
	};
	int32 IndexOf(FName Key, int32 ControllerId) const;

	TArray<FHeld> Held;
};
