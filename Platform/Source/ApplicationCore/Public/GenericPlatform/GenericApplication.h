#pragma once

#include "CoreTypes.h"
#include "GenericPlatform/GenericApplicationMessageHandler.h"
#include "GenericPlatform/GenericWindow.h"
#include "GenericPlatform/GenericWindowDefinition.h"
#include "GenericPlatform/ICursor.h"
#include "Templates/SharedPointer.h"

struct FKey;
class IAudioOutputSource;

// Which modifier keys are held.
class FModifierKeysState
{
public:
	FModifierKeysState() = default;
	FModifierKeysState(bool bInLeftShift, bool bInRightShift, bool bInLeftControl, bool bInRightControl, bool bInLeftAlt, bool bInRightAlt,
					   bool bInLeftCommand = false, bool bInRightCommand = false, bool bInCapsLocked = false)
		: bLeftShift(bInLeftShift), bRightShift(bInRightShift), bLeftControl(bInLeftControl), bRightControl(bInRightControl), bLeftAlt(bInLeftAlt),
		  bRightAlt(bInRightAlt), bLeftCommand(bInLeftCommand), bRightCommand(bInRightCommand), bCapsLocked(bInCapsLocked)
	{
	}

	bool IsShiftDown() const { return bLeftShift || bRightShift; }
	bool IsLeftShiftDown() const { return bLeftShift; }
	bool IsRightShiftDown() const { return bRightShift; }
	bool IsControlDown() const { return bLeftControl || bRightControl; }
	bool IsLeftControlDown() const { return bLeftControl; }
	bool IsRightControlDown() const { return bRightControl; }
	bool IsAltDown() const { return bLeftAlt || bRightAlt; }
	bool IsLeftAltDown() const { return bLeftAlt; }
	bool IsRightAltDown() const { return bRightAlt; }
	bool IsCommandDown() const { return bLeftCommand || bRightCommand; }
	bool AreCapsLocked() const { return bCapsLocked; }
	bool AnyModifiersDown() const { return IsShiftDown() || IsControlDown() || IsAltDown() || IsCommandDown(); }

	// Tracks a modifier key going down or up; other keys are ignored. Returns whether Key is a modifier.
	bool SetKeyState(const FKey& Key, bool bDown);

private:
	bool bLeftShift = false;
	bool bRightShift = false;
	bool bLeftControl = false;
	bool bRightControl = false;
	bool bLeftAlt = false;
	bool bRightAlt = false;
	bool bLeftCommand = false;
	bool bRightCommand = false;
	bool bCapsLocked = false;
};

// The platform below the Slate application: windows, the cursor, input turned into messages for
// one handler, and the audio output. One instance per process (FPlatformApplication::Create);
// everything runs on the game thread.
class GenericApplication
{
public:
	explicit GenericApplication(const TSharedPtr<ICursor>& InCursor);
	virtual ~GenericApplication() = default;

	GenericApplication(const GenericApplication&) = delete;
	GenericApplication& operator=(const GenericApplication&) = delete;

	virtual void SetMessageHandler(const TSharedRef<FGenericApplicationMessageHandler>& InMessageHandler) { MessageHandler = InMessageHandler; }
	TSharedRef<FGenericApplicationMessageHandler> GetMessageHandler() const { return MessageHandler; }

	// Delivers every input and window message that arrived since the last call.
	virtual void PumpMessages(const float TimeDelta) {}
	// Blocks until a message is waiting or MaxSeconds have passed (the message stays queued for
	// PumpMessages). A platform without messages returns at once.
	virtual void WaitForMessages(double MaxSeconds) {}
	// Once per frame after pumping: held gamepad buttons repeat, the audio output is fed.
	virtual void Tick(const float TimeDelta) {}

	virtual TSharedRef<FGenericWindow> MakeWindow();
	// Creates the native window for a window from MakeWindow.
	virtual void InitializeWindow(const TSharedRef<FGenericWindow>& Window, const FGenericWindowDefinition& InDefinition, const TSharedPtr<FGenericWindow>& InParent, const bool bShowImmediately);

	virtual FModifierKeysState GetModifierKeys() const { return FModifierKeysState(); }
	virtual bool IsGamepadAttached() const { return false; }
	// Locks the mouse to the window and reports relative motion (OnRawMouseMove) instead.
	virtual void SetHighPrecisionMouseMode(const bool bEnable, const TSharedPtr<FGenericWindow>& InWindow) { bUsingHighPrecisionMouseInput = bEnable; }
	bool IsUsingHighPrecisionMouseMode() const { return bUsingHighPrecisionMouseInput; }

	// Where sound comes from; the output device is opened only while a source is set. Null stops
	// the output.
	virtual void SetAudioOutputSource(const TSharedPtr<IAudioOutputSource>& InSource) { AudioSource = InSource; }
	TSharedPtr<IAudioOutputSource> GetAudioOutputSource() const { return AudioSource; }

	const TSharedPtr<ICursor> Cursor;

protected:
	TSharedRef<FGenericApplicationMessageHandler> MessageHandler;
	TSharedPtr<IAudioOutputSource> AudioSource;
	bool bUsingHighPrecisionMouseInput = false;
};
