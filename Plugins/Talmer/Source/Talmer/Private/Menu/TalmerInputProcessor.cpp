/*
 * Sees key, stick and mouse events before Slate hands them to widgets and passes them to the menu
 * of the user who caused them. On the way it keeps track of whether the mouse or another device is
 * in use, both in the shared UI state and in the user's menu. Returning true consumes an event;
 * false lets it travel on to the widgets. The key tables at the top translate keys into menu
 * actions, focus keys and axis keys.
 */
#include "Menu/TalmerInputProcessor.h"

#include "Blueprint/UserWidget.h"
#include "Framework/Application/SlateApplication.h"
#include "Menu/TalmerMenuInput.h"
#include "Menu/TalmerMenuProcessState.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Widgets/SWidget.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerUserWidget.h"

namespace
{
	struct FKeyActionRow
	{
		const FKey* Key;
		ETalmerMenuAction Action;
	};

	// Space is not in the IsFocusKey table but counts here, because it too acts on the focused
	// control.
	bool IsNavigationKey(const FKey& Key)
	{
		return Key == EKeys::SpaceBar || TalmerInput::IsFocusKey(Key);
	}

	// Typing into a text box must not lose its focus to the control under the mouse.
	bool IsEditingText(FSlateApplication& SlateApp, uint32 UserIndex)
	{
		const TSharedPtr<SWidget> Focused = SlateApp.GetUserFocusedWidget(UserIndex);
		// Compares by part of the type name, which covers the single-line and multi-line text
		// widgets and their boxed forms, such as SEditableTextBox and SMultiLineEditableText.
		return Focused.IsValid() && Focused->GetType().ToString().Contains(TEXT("EditableText"));
	}

	// Arrows after pointing start from the control the mouse was over, not from an old focus.
	void LeavePointerMode(FSlateApplication& SlateApp, const FKeyEvent& Event)
	{
		if (!TalmerUI::IsUsingMouse())
		{
			return;
		}
		// Any key ends pointer mode, but only a navigation key goes on to move the focus. Because
		// the flag is now off, the following keys return at the top.
		TalmerUI::SetUsingMouse(false);
		if (!IsNavigationKey(Event.GetKey()))
		{
			return;
		}
		UTalmerUserWidget* Widget = TalmerUI::GetFocusedWidget();
		const TSharedPtr<SWidget> Slate = Widget ? Widget->GetCachedWidget() : nullptr;
		// The focus moves only to a control that is built, visible, enabled and focusable. One
		// that already has focus needs no change.
		if (!Widget || !Slate.IsValid() || !Widget->IsVisible() || !Widget->GetIsEnabled() || Widget->HasAnyUserFocus() || !Slate->SupportsKeyboardFocus())
		{
			return;
		}
		if (IsEditingText(SlateApp, Event.GetUserIndex()))
		{
			return;
		}
		// This happens before Slate handles the same key, so an arrow already navigates from this
		// control.
		Widget->SetUserFocus(Widget->GetOwningPlayer());
	}
}

// The result is unset for a key without a menu action. Each action has one keyboard key and one
// gamepad button, for example Q and the left shoulder for TabPrevious.
TOptional<ETalmerMenuAction> TalmerInput::GetMenuActionForKey(const FKey& Key)
{
	static const FKeyActionRow Rows[] = {
		{&EKeys::Escape, ETalmerMenuAction::Back},
		{&EKeys::Gamepad_FaceButton_Right, ETalmerMenuAction::Back},
		{&EKeys::Q, ETalmerMenuAction::TabPrevious},
		{&EKeys::Gamepad_LeftShoulder, ETalmerMenuAction::TabPrevious},
		{&EKeys::E, ETalmerMenuAction::TabNext},
		{&EKeys::Gamepad_RightShoulder, ETalmerMenuAction::TabNext},
		{&EKeys::F, ETalmerMenuAction::Primary},
		{&EKeys::Gamepad_FaceButton_Left, ETalmerMenuAction::Primary},
		{&EKeys::R, ETalmerMenuAction::Secondary},
		{&EKeys::Gamepad_FaceButton_Top, ETalmerMenuAction::Secondary},
	};
	for (const FKeyActionRow& Row : Rows)
	{
		if (*Row.Key == Key)
		{
			return Row.Action;
		}
	}
	return {};
}

bool TalmerInput::IsFocusKey(const FKey& Key)
{
	static const FKey* Keys[] = {
		&EKeys::Up,
		&EKeys::Down,
		&EKeys::Left,
		&EKeys::Right,
		&EKeys::Tab,
		&EKeys::Enter,
		&EKeys::Gamepad_DPad_Up,
		&EKeys::Gamepad_DPad_Down,
		&EKeys::Gamepad_DPad_Left,
		&EKeys::Gamepad_DPad_Right,
		&EKeys::Gamepad_LeftStick_Up,
		&EKeys::Gamepad_LeftStick_Down,
		&EKeys::Gamepad_LeftStick_Left,
		&EKeys::Gamepad_LeftStick_Right,
		&EKeys::Gamepad_FaceButton_Bottom,
	};
	for (const FKey* Candidate : Keys)
	{
		if (*Candidate == Key)
		{
			return true;
		}
	}
	return false;
}

// Returns the stored function by reference, so a caller can install or clear the hook. It may be
// empty, and HandleKeyDownEvent tests it before the call.
TFunction<bool(int32, const FKey&, bool)>& TalmerInput::LocalJoinKeyHook()
{
	return FTalmerMenuProcessState::Get().LocalJoinKeyHook;
}

// Turns the button form of a stick direction or trigger into its analog axis. Both directions of
// an axis give the same key, so Gamepad_LeftStick_Up and Gamepad_LeftStick_Down become
// Gamepad_LeftY and the direction is lost. Other keys come back unchanged.
FKey TalmerInput::ToAxisKey(const FKey& Key)
{
	if (Key == EKeys::Gamepad_LeftStick_Up || Key == EKeys::Gamepad_LeftStick_Down)
	{
		return EKeys::Gamepad_LeftY;
	}
	if (Key == EKeys::Gamepad_LeftStick_Left || Key == EKeys::Gamepad_LeftStick_Right)
	{
		return EKeys::Gamepad_LeftX;
	}
	if (Key == EKeys::Gamepad_RightStick_Up || Key == EKeys::Gamepad_RightStick_Down)
	{
		return EKeys::Gamepad_RightY;
	}
	if (Key == EKeys::Gamepad_RightStick_Left || Key == EKeys::Gamepad_RightStick_Right)
	{
		return EKeys::Gamepad_RightX;
	}
	if (Key == EKeys::Gamepad_LeftTrigger)
	{
		return EKeys::Gamepad_LeftTriggerAxis;
	}
	if (Key == EKeys::Gamepad_RightTrigger)
	{
		return EKeys::Gamepad_RightTriggerAxis;
	}
	return Key;
}

bool FTalmerInputProcessor::HandleKeyDownEvent(FSlateApplication& SlateApp, const FKeyEvent& InKeyEvent)
{
	LeavePointerMode(SlateApp, InKeyEvent);
	UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::FindMenuForUser(static_cast<int32>(InKeyEvent.GetUserIndex()));
	// The join screen is a menu screen too: under a loading it hears no key either.
	if (Menu && TalmerMenuInput::IsUnderLoadingScreen(*Menu))
	{
		return false;
	}
	// The hook is asked before the check for a menu, so it also hears users who have no menu of
	// their own. A key it takes does not reach the menu.
	if (TFunction<bool(int32, const FKey&, bool)>& Hook = TalmerInput::LocalJoinKeyHook())
	{
		if (Hook(static_cast<int32>(InKeyEvent.GetUserIndex()), InKeyEvent.GetKey(), InKeyEvent.IsRepeat()))
		{
			return true;
		}
	}
	if (!Menu)
	{
		return false;
	}
	const FKey& Key = InKeyEvent.GetKey();
	// Set before the key is handled, so that whatever the menu does in answer already knows the
	// device.
	Menu->SetInputDevice(Key.IsGamepadKey());
	return Menu->HandleKey(Key, InKeyEvent.IsRepeat());
}

bool FTalmerInputProcessor::HandleKeyUpEvent(FSlateApplication& SlateApp, const FKeyEvent& InKeyEvent)
{
	UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::FindMenuForUser(static_cast<int32>(InKeyEvent.GetUserIndex()));
	return Menu && Menu->HandleKeyRelease(InKeyEvent.GetKey());
}

bool FTalmerInputProcessor::HandleAnalogInputEvent(FSlateApplication& SlateApp, const FAnalogInputEvent& InAnalogInputEvent)
{
	// Small values, such as the drift of a resting stick, must not take over from the mouse. The
	// event is passed on either way.
	if (FMath::Abs(InAnalogInputEvent.GetAnalogValue()) > TalmerInput::AnalogDeviceThreshold)
	{
		TalmerUI::SetUsingMouse(false);
		if (UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::FindMenuForUser(static_cast<int32>(InAnalogInputEvent.GetUserIndex())))
		{
			Menu->SetInputDevice(true);
		}
	}
	return false;
}

bool FTalmerInputProcessor::HandleMouseMoveEvent(FSlateApplication& SlateApp, const FPointerEvent& MouseEvent)
{
	const FVector2D Delta = MouseEvent.GetCursorDelta();
	// Slate also sends mouse moves when the cursor has not moved, for example after the layout
	// changes. Those must not count as use of the mouse.
	if (FMath::Abs(Delta.X) <= 0.0001f && FMath::Abs(Delta.Y) <= 0.0001f)
	{
		return false;
	}
	UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::FindMenuForUser(static_cast<int32>(MouseEvent.GetUserIndex()));
	// Both sides are squared, which saves a root: a move of 3 by 4 counts as 25. A smaller move
	// does not switch the device but still reaches HandleMouseMoveCapture below.
	if (Delta.SizeSquared() > TalmerInput::MouseDeviceThresholdSquared)
	{
		TalmerUI::SetUsingMouse(true);
		if (Menu)
		{
			Menu->SetInputDevice(false);
		}
	}
	if (Menu)
	{
		Menu->HandleMouseMoveCapture(Delta);
	}
	return false;
}

bool FTalmerInputProcessor::HandleMouseButtonDownEvent(FSlateApplication& SlateApp, const FPointerEvent& MouseEvent)
{
	// A click is deliberate, so unlike a move it needs no threshold.
	TalmerUI::SetUsingMouse(true);
	UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::FindMenuForUser(static_cast<int32>(MouseEvent.GetUserIndex()));
	return Menu && Menu->HandleMouseButtonDown(MouseEvent.GetEffectingButton());
}

bool FTalmerInputProcessor::HandleMouseButtonUpEvent(FSlateApplication& SlateApp, const FPointerEvent& MouseEvent)
{
	UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::FindMenuForUser(static_cast<int32>(MouseEvent.GetUserIndex()));
	return Menu && Menu->HandleMouseButtonUp(MouseEvent.GetEffectingButton());
}

bool FTalmerInputProcessor::HandleMouseWheelOrGestureEvent(FSlateApplication& SlateApp, const FPointerEvent& InWheelEvent, const FPointerEvent* InGestureEvent)
{
	UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::FindMenuForUser(static_cast<int32>(InWheelEvent.GetUserIndex()));
	// Without a menu for this user the wheel is left to the widgets, as with the buttons above.
	return Menu && Menu->HandleMouseWheel(InWheelEvent.GetWheelDelta());
}
