/*
 * Translates SDL key, mouse and gamepad codes into the engine's own, and tracks which pads are
 * connected and which of their buttons are held. The translation functions keep no state and
 * answer an unknown code with a neutral value. FGamepadSlots turns device instance ids into small
 * controller ids, and FHeldGamepadButtons files each held button under its key and controller id
 * with a countdown to its next repeat. Press starts that countdown, Tick runs it down, and Release
 * or ReleaseAll ends it. Nothing here locks, so calls on one object must not overlap between
 * threads.
 */
#include "SDL/SDLInput.h"

#include "InputCoreTypes.h"

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>
#include <SDL_mouse.h>

int32 SDLInput::KeyCodeFromEvent(int32 Scancode, int32 Sym)
{
	if (Sym != SDLK_UNKNOWN)
	{
		return Sym;
	}
	// The macro sets bit 30, so scancode 4 becomes 0x40000004 and cannot be mistaken for a
	// character code. Scancode 0 and values out of range give 0.
	return Scancode > 0 && Scancode < SDL_NUM_SCANCODES ? (int32)SDL_SCANCODE_TO_KEYCODE(Scancode) : 0;
}

TCHAR SDLInput::ControlCharacterForKeyCode(int32 KeyCode)
{
	switch (KeyCode)
	{
		case SDLK_BACKSPACE:
			return TEXT('\b');
		case SDLK_TAB:
			return TEXT('\t');
		case SDLK_RETURN:
		case SDLK_RETURN2:
		case SDLK_KP_ENTER:
			return TEXT('\r');
		default:
			return 0;
	}
}

EMouseButtons::Type SDLInput::MouseButtonFromSDL(uint8 Button)
{
	switch (Button)
	{
		case SDL_BUTTON_LEFT:
			return EMouseButtons::Left;
		case SDL_BUTTON_MIDDLE:
			return EMouseButtons::Middle;
		case SDL_BUTTON_RIGHT:
			return EMouseButtons::Right;
		case SDL_BUTTON_X1:
			return EMouseButtons::Thumb01;
		case SDL_BUTTON_X2:
			return EMouseButtons::Thumb02;
		default:
			return EMouseButtons::Invalid;
	}
}

FName SDLInput::GamepadButtonKey(int32 SDLButton)
{
	switch (SDLButton)
	{
		case SDL_CONTROLLER_BUTTON_A:
			return EKeys::Gamepad_FaceButton_Bottom.GetFName();
		case SDL_CONTROLLER_BUTTON_B:
			return EKeys::Gamepad_FaceButton_Right.GetFName();
		case SDL_CONTROLLER_BUTTON_X:
			return EKeys::Gamepad_FaceButton_Left.GetFName();
		case SDL_CONTROLLER_BUTTON_Y:
			return EKeys::Gamepad_FaceButton_Top.GetFName();
		case SDL_CONTROLLER_BUTTON_BACK:
			return EKeys::Gamepad_Special_Left.GetFName();
		case SDL_CONTROLLER_BUTTON_START:
			return EKeys::Gamepad_Special_Right.GetFName();
		case SDL_CONTROLLER_BUTTON_LEFTSTICK:
			return EKeys::Gamepad_LeftThumbstick.GetFName();
		case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
			return EKeys::Gamepad_RightThumbstick.GetFName();
		case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
			return EKeys::Gamepad_LeftShoulder.GetFName();
		case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
			return EKeys::Gamepad_RightShoulder.GetFName();
		case SDL_CONTROLLER_BUTTON_DPAD_UP:
			return EKeys::Gamepad_DPad_Up.GetFName();
		case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
			return EKeys::Gamepad_DPad_Down.GetFName();
		case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
			return EKeys::Gamepad_DPad_Left.GetFName();
		case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
			return EKeys::Gamepad_DPad_Right.GetFName();
		default:
			return NAME_None;
	}
}

FName SDLInput::GamepadAxisKey(int32 SDLAxis)
{
	switch (SDLAxis)
	{
		case SDL_CONTROLLER_AXIS_LEFTX:
			return EKeys::Gamepad_LeftX.GetFName();
		case SDL_CONTROLLER_AXIS_LEFTY:
			return EKeys::Gamepad_LeftY.GetFName();
		case SDL_CONTROLLER_AXIS_RIGHTX:
			return EKeys::Gamepad_RightX.GetFName();
		case SDL_CONTROLLER_AXIS_RIGHTY:
			return EKeys::Gamepad_RightY.GetFName();
		case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
			return EKeys::Gamepad_LeftTriggerAxis.GetFName();
		case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
			return EKeys::Gamepad_RightTriggerAxis.GetFName();
		default:
			return NAME_None;
	}
}

float SDLInput::GamepadAxisValue(int32 SDLAxis, int16 RawValue)
{
	// The raw range is -32768..32767; the extra step on the negative side is clamped away.
	const float Value = FMath::Clamp((float)RawValue / 32767.0f, -1.0f, 1.0f);
	switch (SDLAxis)
	{
		case SDL_CONTROLLER_AXIS_LEFTY:
		case SDL_CONTROLLER_AXIS_RIGHTY:
			// Down is positive for the pad, up is positive for games.
			return -Value;
		case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
		case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
			// A trigger rests at 0, so a negative reading counts as not pulled.
			return FMath::Max(Value, 0.0f);
		default:
			return Value;
	}
}

FName SDLInput::GamepadTriggerButtonKey(int32 SDLAxis)
{
	switch (SDLAxis)
	{
		case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
			return EKeys::Gamepad_LeftTrigger.GetFName();
		case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
			return EKeys::Gamepad_RightTrigger.GetFName();
		default:
			return NAME_None;
	}
}

// Reuses the lowest free index before growing the array. With devices 7 and 9 at ids 0 and 1,
// removing 7 frees id 0, and device 12 then gets 0 while 9 keeps 1.
int32 FGamepadSlots::Add(int32 InstanceId)
{
	const int32 Existing = Find(InstanceId);
	if (Existing != INDEX_NONE)
	{
		return Existing;
	}
	const int32 FreeId = InstanceIds.Find(INDEX_NONE);
	if (FreeId != INDEX_NONE)
	{
		InstanceIds[FreeId] = InstanceId;
		return FreeId;
	}
	return InstanceIds.Add(InstanceId);
}

int32 FGamepadSlots::Remove(int32 InstanceId)
{
	const int32 Id = Find(InstanceId);
	if (Id != INDEX_NONE)
	{
		// The entry is marked free, not erased, because erasing it would shift the controller ids
		// of the pads after it.
		InstanceIds[Id] = INDEX_NONE;
	}
	return Id;
}

int32 FGamepadSlots::Find(int32 InstanceId) const
{
	// INDEX_NONE marks free entries, so searching for it would report a free id as a connected
	// device.
	return InstanceId == INDEX_NONE ? INDEX_NONE : InstanceIds.Find(InstanceId);
}

int32 FGamepadSlots::CountFree() const
{
	int32 Free = 0;
	for (const int32 InstanceId : InstanceIds)
	{
		Free += InstanceId == INDEX_NONE ? 1 : 0;
	}
	return Free;
}

int32 FHeldGamepadButtons::IndexOf(FName Key, int32 ControllerId) const
{
	for (int32 Index = 0; Index < Held.Num(); ++Index)
	{
		if (Held[Index].Key == Key && Held[Index].ControllerId == ControllerId)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

bool FHeldGamepadButtons::Press(FName Key, int32 ControllerId)
{
	// A repeated press leaves the running countdown alone.
	if (IndexOf(Key, ControllerId) != INDEX_NONE)
	{
		return false;
	}
	Held.Add(FHeld{Key, ControllerId, InitialRepeatDelay});
	return true;
}

bool FHeldGamepadButtons::Release(FName Key, int32 ControllerId)
{
	const int32 Index = IndexOf(Key, ControllerId);
	if (Index == INDEX_NONE)
	{
		return false;
	}
	Held.RemoveAt(Index);
	return true;
}

bool FHeldGamepadButtons::IsHeld(FName Key, int32 ControllerId) const
{
	return IndexOf(Key, ControllerId) != INDEX_NONE;
}

void FHeldGamepadButtons::Tick(double DeltaTime, TFunctionRef<void(FName, int32)> OnRepeat)
{
	// Written as a negation so that NaN is rejected along with zero and negative times.
	if (!(DeltaTime > 0.0))
	{
		return;
	}
	// Copied first: a handler may press or release buttons while it is told of a repeat.
	const TArray<FHeld> Snapshot = Held;
	for (const FHeld& Button : Snapshot)
	{
		// Looked up again for each button, since an earlier handler may have removed it or moved
		// its index.
		const int32 Index = IndexOf(Button.Key, Button.ControllerId);
		if (Index == INDEX_NONE)
		{
			continue;
		}
		double UntilRepeat = Held[Index].UntilRepeat - DeltaTime;
		// One repeat per frame at most, however long the frame was.
		const bool bRepeat = UntilRepeat <= 1e-9;
		if (bRepeat)
		{
			// Overshoot counts towards the next repeat: 0.2 left less a 0.25 frame is -0.05,
			// leaving 0.05. After a 0.5 frame the sum is -0.2, raised to 0, so missed repeats do
			// not pile up.
			UntilRepeat = FMath::Max(UntilRepeat + RepeatDelay, 0.0);
		}
		// Stored before the handler runs, because Index may be stale afterwards.
		Held[Index].UntilRepeat = UntilRepeat;
		if (bRepeat)
		{
			OnRepeat(Button.Key, Button.ControllerId);
		}
	}
}

void FHeldGamepadButtons::ReleaseAll(int32 ControllerId, TFunctionRef<void(FName, int32)> OnRelease)
{
	// Keys are gathered first and reported after removal, so a handler already sees them as not
	// held and may change Held freely. Walking backwards keeps the remaining indices valid, and
	// inserting at the front restores press order.
	TArray<FName> Released;
	for (int32 Index = Held.Num() - 1; Index >= 0; --Index)
	{
		if (Held[Index].ControllerId == ControllerId)
		{
			Released.Insert(Held[Index].Key, 0);
			Held.RemoveAt(Index);
		}
	}
	for (const FName Key : Released)
	{
		OnRelease(Key, ControllerId);
	}
}
