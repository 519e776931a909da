#pragma once

#include "CoreTypes.h"
#include "Math/Vector2D.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"

class FGenericWindow;

namespace EMouseButtons
{
	enum Type
	{
		Left = 0,
		Middle,
		Right,
		Thumb01,
		Thumb02,

		Invalid,
	};
}

// What the platform application tells the layer above it (the Slate application) about input and
// windows. Every handler returns whether it used the message; the defaults ignore everything, so a
// handler overrides only what it cares about.
//
// Key codes are the platform's virtual key codes (see FInputKeyManager to turn them into keys);
// cursor positions are in pixels of the window's client area, top left origin. Controller ids are
// stable per connected device: the first pad is 0, the next 1, and a pad that reconnects takes the
// lowest free id.
class FGenericApplicationMessageHandler
{
public:
	virtual ~FGenericApplicationMessageHandler() = default;

	// A typed character (text input, after keyboard layout and dead keys). Backspace, Tab and Enter
	// also arrive here as '\b', '\t' and '\r', after their OnKeyDown.
	virtual bool OnKeyChar(const TCHAR Character, const bool bIsRepeat) { return false; }
	// CharacterCode is the character the key stands for without modifiers (upper case for letters),
	// or 0 for keys that stand for none.
	virtual bool OnKeyDown(const int32 KeyCode, const uint32 CharacterCode, const bool bIsRepeat) { return false; }
	virtual bool OnKeyUp(const int32 KeyCode, const uint32 CharacterCode, const bool bIsRepeat) { return false; }

	// The second press of a double click arrives as OnMouseDoubleClick instead of OnMouseDown.
	virtual bool OnMouseDown(const TSharedPtr<FGenericWindow>& Window, const EMouseButtons::Type Button, const FVector2D CursorPos) { return false; }
	virtual bool OnMouseUp(const EMouseButtons::Type Button, const FVector2D CursorPos) { return false; }
	virtual bool OnMouseDoubleClick(const TSharedPtr<FGenericWindow>& Window, const EMouseButtons::Type Button, const FVector2D CursorPos) { return false; }
	// Delta is in notches: positive away from the player.
	virtual bool OnMouseWheel(const float Delta, const FVector2D CursorPos) { return false; }
	// The cursor moved; read its position from the application's cursor.
	virtual bool OnMouseMove() { return false; }
	// Relative motion in pixels while the mouse is locked to the window (relative mode).
	virtual bool OnRawMouseMove(const int32 X, const int32 Y) { return false; }

	// KeyName is one of the gamepad keys (Gamepad_LeftX, Gamepad_FaceButton_Bottom, ...).
	// Sticks go from -1 to 1 with up and right positive; triggers from 0 to 1.
	virtual bool OnControllerAnalog(FName KeyName, int32 ControllerId, float AnalogValue) { return false; }
	// A held button repeats (bIsRepeat true) after a short delay, as held keys do.
	virtual bool OnControllerButtonPressed(FName KeyName, int32 ControllerId, bool bIsRepeat) { return false; }
	virtual bool OnControllerButtonReleased(FName KeyName, int32 ControllerId, bool bIsRepeat) { return false; }

	virtual void OnSizeChanged(const TSharedRef<FGenericWindow>& Window, const int32 Width, const int32 Height, bool bWasMinimized = false) {}
	// The player asked the window to close (its close button, the window manager); the handler
	// decides what happens, usually asking the engine to quit.
	virtual void OnWindowClose(const TSharedRef<FGenericWindow>& Window) {}
	virtual bool OnApplicationActivationChanged(const bool bIsActive) { return false; }
};
