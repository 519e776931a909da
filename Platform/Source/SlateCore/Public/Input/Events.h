#pragma once

#include "Containers/Set.h"
#include "CoreTypes.h"
#include "GenericPlatform/GenericApplication.h"
#include "InputCoreTypes.h"
#include "Math/Vector2D.h"
#include "Types/SlateEnums.h"

class FWidgetPath;

// What every input event carries: the modifiers held, whether it repeats, and which user sent it.
class FInputEvent
{
public:
	FInputEvent() = default;
	FInputEvent(const FModifierKeysState& InModifierKeys, uint32 InUserIndex, bool bInIsRepeat)
		: ModifierKeys(InModifierKeys), UserIndex(InUserIndex), bIsRepeat(bInIsRepeat)
	{
	}
	virtual ~FInputEvent() = default;

	bool IsRepeat() const { return bIsRepeat; }
	bool IsShiftDown() const { return ModifierKeys.IsShiftDown(); }
	bool IsLeftShiftDown() const { return ModifierKeys.IsLeftShiftDown(); }
	bool IsRightShiftDown() const { return ModifierKeys.IsRightShiftDown(); }
	bool IsControlDown() const { return ModifierKeys.IsControlDown(); }
	bool IsLeftControlDown() const { return ModifierKeys.IsLeftControlDown(); }
	bool IsRightControlDown() const { return ModifierKeys.IsRightControlDown(); }
	bool IsAltDown() const { return ModifierKeys.IsAltDown(); }
	bool IsCommandDown() const { return ModifierKeys.IsCommandDown(); }
	bool AreCapsLocked() const { return ModifierKeys.AreCapsLocked(); }
	const FModifierKeysState& GetModifierKeys() const { return ModifierKeys; }
	uint32 GetUserIndex() const { return UserIndex; }
	void SetUserIndex(uint32 InUserIndex) { UserIndex = InUserIndex; }
	// The path the event is being routed along; set by the application while it routes.
	const FWidgetPath* GetEventPath() const { return EventPath; }
	void SetEventPath(const FWidgetPath* InEventPath) const { EventPath = InEventPath; }

protected:
	FModifierKeysState ModifierKeys;
	uint32 UserIndex = 0;
	bool bIsRepeat = false;
	mutable const FWidgetPath* EventPath = nullptr;
};

class FKeyEvent : public FInputEvent
{
public:
	FKeyEvent() = default;
	FKeyEvent(const FKey InKey, const FModifierKeysState& InModifierKeys, uint32 InUserIndex, bool bInIsRepeat, uint32 InCharacterCode, uint32 InKeyCode)
		: FInputEvent(InModifierKeys, InUserIndex, bInIsRepeat), Key(InKey), CharacterCode(InCharacterCode), KeyCode(InKeyCode)
	{
	}

	const FKey& GetKey() const { return Key; }
	uint32 GetCharacter() const { return CharacterCode; }
	uint32 GetKeyCode() const { return KeyCode; }

private:
	FKey Key;
	uint32 CharacterCode = 0;
	uint32 KeyCode = 0;
};

// A typed character (after the keyboard layout and dead keys did their work).
class FCharacterEvent : public FInputEvent
{
public:
	FCharacterEvent() = default;
	FCharacterEvent(TCHAR InCharacter, const FModifierKeysState& InModifierKeys, uint32 InUserIndex, bool bInIsRepeat)
		: FInputEvent(InModifierKeys, InUserIndex, bInIsRepeat), Character(InCharacter)
	{
	}

	TCHAR GetCharacter() const { return Character; }

private:
	TCHAR Character = 0;
};

// An axis moved (a stick, a trigger).
class FAnalogInputEvent : public FKeyEvent
{
public:
	FAnalogInputEvent() = default;
	FAnalogInputEvent(const FKey InKey, const FModifierKeysState& InModifierKeys, uint32 InUserIndex, bool bInIsRepeat, uint32 InCharacterCode,
					  uint32 InKeyCode, float InAnalogValue)
		: FKeyEvent(InKey, InModifierKeys, InUserIndex, bInIsRepeat, InCharacterCode, InKeyCode), AnalogValue(InAnalogValue)
	{
	}

	float GetAnalogValue() const { return AnalogValue; }

private:
	float AnalogValue = 0.f;
};

// A mouse (or touch) event: where the pointer is and was, what changed and what is held.
class FPointerEvent : public FInputEvent
{
public:
	FPointerEvent() = default;
	// A button event or a move: EffectingButton is the button that changed (EKeys::Invalid for a move).
	FPointerEvent(uint32 InUserIndex, uint32 InPointerIndex, const FVector2D& InScreenSpacePosition, const FVector2D& InLastScreenSpacePosition,
				  const TSet<FKey>& InPressedButtons, FKey InEffectingButton, float InWheelDelta, const FModifierKeysState& InModifierKeys)
		: FInputEvent(InModifierKeys, InUserIndex, false), ScreenSpacePosition(InScreenSpacePosition), LastScreenSpacePosition(InLastScreenSpacePosition),
		  CursorDelta(InScreenSpacePosition - InLastScreenSpacePosition), PressedButtons(InPressedButtons), EffectingButton(InEffectingButton),
		  PointerIndex(InPointerIndex), WheelOrGestureDelta(InWheelDelta)
	{
	}
	FPointerEvent(const FVector2D& InScreenSpacePosition, const FVector2D& InLastScreenSpacePosition, const TSet<FKey>& InPressedButtons, FKey InEffectingButton,
				  float InWheelDelta, const FModifierKeysState& InModifierKeys)
		: FPointerEvent(0, 0, InScreenSpacePosition, InLastScreenSpacePosition, InPressedButtons, InEffectingButton, InWheelDelta, InModifierKeys)
	{
	}

	const FVector2D& GetScreenSpacePosition() const { return ScreenSpacePosition; }
	const FVector2D& GetLastScreenSpacePosition() const { return LastScreenSpacePosition; }
	const FVector2D& GetCursorDelta() const { return CursorDelta; }
	void SetCursorDelta(const FVector2D& InDelta) { CursorDelta = InDelta; }
	bool IsMouseButtonDown(FKey MouseButton) const { return PressedButtons.Contains(MouseButton); }
	const TSet<FKey>& GetPressedButtons() const { return PressedButtons; }
	FKey GetEffectingButton() const { return EffectingButton; }
	float GetWheelDelta() const { return WheelOrGestureDelta; }
	uint32 GetPointerIndex() const { return PointerIndex; }
	bool IsTouchEvent() const { return bIsTouchEvent; }

	// The same event moved to another position (what the application sends a widget under a
	// different user's cursor, or a synthesised move).
	static FPointerEvent MakeTranslatedEvent(const FPointerEvent& InEvent, const FVector2D& InNewPosition)
	{
		FPointerEvent Result = InEvent;
		Result.ScreenSpacePosition = InNewPosition;
		Result.LastScreenSpacePosition = InNewPosition - InEvent.CursorDelta;
		return Result;
	}

private:
	FVector2D ScreenSpacePosition = FVector2D::ZeroVector;
	FVector2D LastScreenSpacePosition = FVector2D::ZeroVector;
	FVector2D CursorDelta = FVector2D::ZeroVector;
	TSet<FKey> PressedButtons;
	FKey EffectingButton;
	uint32 PointerIndex = 0;
	float WheelOrGestureDelta = 0.f;
	bool bIsTouchEvent = false;
};

// Focus moving to or from a widget: why, and for which user.
class FFocusEvent
{
public:
	FFocusEvent() = default;
	FFocusEvent(EFocusCause InCause, uint32 InUserIndex)
		: Cause(InCause), UserIndex(InUserIndex)
	{
	}

	EFocusCause GetCause() const { return Cause; }
	uint32 GetUser() const { return UserIndex; }

private:
	EFocusCause Cause = EFocusCause::SetDirectly;
	uint32 UserIndex = 0;
};

// A request to move focus in a direction, made from a key, a stick or code.
class FNavigationEvent : public FInputEvent
{
public:
	FNavigationEvent() = default;
	FNavigationEvent(const FModifierKeysState& InModifierKeys, uint32 InUserIndex, EUINavigation InNavigationType, ENavigationGenesis InNavigationGenesis)
		: FInputEvent(InModifierKeys, InUserIndex, false), NavigationType(InNavigationType), NavigationGenesis(InNavigationGenesis)
	{
	}

	EUINavigation GetNavigationType() const { return NavigationType; }
	ENavigationGenesis GetNavigationGenesis() const { return NavigationGenesis; }

private:
	EUINavigation NavigationType = EUINavigation::Invalid;
	ENavigationGenesis NavigationGenesis = ENavigationGenesis::User;
};
