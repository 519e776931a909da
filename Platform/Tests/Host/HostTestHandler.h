/*
 * Keeps what a platform application reports while a test pumps it, so the test can check it
 * afterwards. Keys, characters, mouse buttons and wheel deltas are appended in order of arrival,
 * while the remaining callbacks only raise a counter. Nothing here clears the records, so a test
 * that goes on using a handler has to compare against a count taken earlier.
 */
#pragma once

#include "Containers/Array.h"
#include "GenericPlatform/GenericApplicationMessageHandler.h"

// Records what the platform application told it.
class FRecordingMessageHandler : public FGenericApplicationMessageHandler
{
public:
	struct FKeyMessage
	{
		int32 KeyCode = 0;
		uint32 CharacterCode = 0;
		bool bIsRepeat = false;
	};

	struct FMouseMessage
	{
		EMouseButtons::Type Button = EMouseButtons::Invalid;
		FVector2D CursorPos;
		// An address for comparison only, which does not keep the window alive. It stays null for
		// releases, as OnMouseUp is given no window.
		FGenericWindow* Window = nullptr;
	};

	// FGenericApplicationMessageHandler
	virtual bool OnKeyChar(const TCHAR Character, const bool bIsRepeat) override
	{
		Chars.Add(Character);
		return true;
	}
	virtual bool OnKeyDown(const int32 KeyCode, const uint32 CharacterCode, const bool bIsRepeat) override
	{
		KeyDowns.Add(FKeyMessage{KeyCode, CharacterCode, bIsRepeat});
		return true;
	}
	virtual bool OnKeyUp(const int32 KeyCode, const uint32 CharacterCode, const bool bIsRepeat) override
	{
		KeyUps.Add(FKeyMessage{KeyCode, CharacterCode, bIsRepeat});
		return true;
	}
	virtual bool OnMouseDown(const TSharedPtr<FGenericWindow>& Window, const EMouseButtons::Type Button, const FVector2D CursorPos) override
	{
		// Shared by presses, releases, wheel and moves, so one move followed by one click makes 3.
		++MouseMessages;
		MouseDowns.Add(FMouseMessage{Button, CursorPos, Window.Get()});
		return true;
	}
	virtual bool OnMouseUp(const EMouseButtons::Type Button, const FVector2D CursorPos) override
	{
		++MouseMessages;
		MouseUps.Add(FMouseMessage{Button, CursorPos, nullptr});
		return true;
	}
	virtual bool OnMouseWheel(const float Delta, const FVector2D CursorPos) override
	{
		++MouseMessages;
		WheelDeltas.Add(Delta);
		return true;
	}
	virtual bool OnMouseMove() override
	{
		++MouseMessages;
		return true;
	}
	virtual bool OnControllerButtonPressed(FName KeyName, int32 ControllerId, bool bIsRepeat) override
	{
		++ControllerMessages;
		return true;
	}
	virtual bool OnControllerAnalog(FName KeyName, int32 ControllerId, float AnalogValue) override
	{
		++ControllerMessages;
		return true;
	}
	virtual void OnSizeChanged(const TSharedRef<FGenericWindow>& Window, const int32 Width, const int32 Height, bool bWasMinimized) override { ++SizeChanges; }
	virtual void OnWindowClose(const TSharedRef<FGenericWindow>& Window) override { ++WindowCloses; }
	virtual bool OnApplicationActivationChanged(const bool bIsActive) override
	{
		++ActivationChanges;
		return true;
	}

	// MouseMessages already covers MouseDowns, MouseUps and WheelDeltas; adding those arrays as
	// well would count them twice. A new callback must feed one of these terms, or a test that
	// expects zero messages would miss it.
	int32 CountAll() const { return Chars.Num() + KeyDowns.Num() + KeyUps.Num() + MouseMessages + ControllerMessages + SizeChanges + WindowCloses + ActivationChanges; }

	TArray<TCHAR> Chars;
	TArray<FKeyMessage> KeyDowns;
	TArray<FKeyMessage> KeyUps;
	TArray<FMouseMessage> MouseDowns;
	TArray<FMouseMessage> MouseUps;
	TArray<float> WheelDeltas;
	int32 MouseMessages = 0;
	int32 ControllerMessages = 0;
	int32 SizeChanges = 0;
	int32 WindowCloses = 0;
	int32 ActivationChanges = 0;
};
