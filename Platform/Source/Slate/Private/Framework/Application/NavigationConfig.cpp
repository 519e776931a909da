/*
 * Turns key presses and left stick movement into UI navigation directions. Keys are a stateless
 * table lookup, while the stick keeps a held direction and repeat time per user and axis, so a
 * held stick steps at a steady pace.
 */
#include "Framework/Application/NavigationConfig.h"

FNavigationConfig::FNavigationConfig()
{
	KeyEventRules.Add(EKeys::Left, EUINavigation::Left);
	KeyEventRules.Add(EKeys::Right, EUINavigation::Right);
	KeyEventRules.Add(EKeys::Up, EUINavigation::Up);
	KeyEventRules.Add(EKeys::Down, EUINavigation::Down);
	KeyEventRules.Add(EKeys::Gamepad_DPad_Left, EUINavigation::Left);
	KeyEventRules.Add(EKeys::Gamepad_DPad_Right, EUINavigation::Right);
	KeyEventRules.Add(EKeys::Gamepad_DPad_Up, EUINavigation::Up);
	KeyEventRules.Add(EKeys::Gamepad_DPad_Down, EUINavigation::Down);
	KeyEventRules.Add(EKeys::Gamepad_LeftStick_Left, EUINavigation::Left);
	KeyEventRules.Add(EKeys::Gamepad_LeftStick_Right, EUINavigation::Right);
	KeyEventRules.Add(EKeys::Gamepad_LeftStick_Up, EUINavigation::Up);
	KeyEventRules.Add(EKeys::Gamepad_LeftStick_Down, EUINavigation::Down);
}

// The table is consulted before Tab, so a rule added for Tab wins while key navigation is on.
EUINavigation FNavigationConfig::GetNavigationDirectionFromKey(const FKeyEvent& InKeyEvent) const
{
	if (bKeyNavigation)
	{
		if (const EUINavigation* Rule = KeyEventRules.Find(InKeyEvent.GetKey()))
		{
			return *Rule;
		}
	}
	if (bTabNavigation && InKeyEvent.GetKey() == EKeys::Tab)
	{
		return InKeyEvent.IsShiftDown() ? EUINavigation::Previous : EUINavigation::Next;
	}
	return EUINavigation::Invalid;
}

EUINavigation FNavigationConfig::GetNavigationDirectionFromAnalog(const FAnalogInputEvent& InAnalogEvent, double CurrentTime)
{
	if (!bAnalogNavigation)
	{
		return EUINavigation::Invalid;
	}
	const FKey& Key = InAnalogEvent.GetKey();
	const bool bHorizontal = Key == EKeys::Gamepad_LeftX;
	if (!bHorizontal && Key != EKeys::Gamepad_LeftY)
	{
		return EUINavigation::Invalid;
	}
	FAnalogUserState& UserState = AnalogStates.FindOrAdd(InAnalogEvent.GetUserIndex());
	FAnalogAxisState& Axis = bHorizontal ? UserState.Horizontal : UserState.Vertical;
	const float Value = InAnalogEvent.GetAnalogValue();
	// Back under the threshold the axis forgets its direction, so the next push counts as new. A
	// value equal to the threshold is already a push.
	if (FMath::Abs(Value) < AnalogNavigationThreshold)
	{
		Axis.HeldDirection = EUINavigation::Invalid;
		return EUINavigation::Invalid;
	}
	// Up is positive on the stick.
	const EUINavigation Direction = bHorizontal ? (Value > 0.f ? EUINavigation::Right : EUINavigation::Left) : (Value > 0.f ? EUINavigation::Up : EUINavigation::Down);
	// A new direction, including a straight flip from left to right, fires at once. With a delay
	// of 0.4 and an interval of 0.1, a push at 10.0 fires then, and again at about 10.4 and 10.5
	// if events arrive at those times.
	if (Direction != Axis.HeldDirection)
	{
		Axis.HeldDirection = Direction;
		Axis.NextRepeatTime = CurrentTime + AnalogRepeatDelay;
		return Direction;
	}
	if (CurrentTime >= Axis.NextRepeatTime)
	{
		// Counted from now and not from the missed due time, so a late event yields one step, not
		// a burst.
		Axis.NextRepeatTime = CurrentTime + AnalogRepeatInterval;
		return Direction;
	}
	return EUINavigation::Invalid;
}
