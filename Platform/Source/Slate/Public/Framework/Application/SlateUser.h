/*
 * Holds the input state of one UI user. Outside code reads focus, capture, hover and pressed
 * buttons through const queries, while the friend class FSlateApplication can write them directly;
 * the cursor position is the one part with a public setter. Widgets are recorded through weak
 * paths, so being focused or captured does not keep a widget alive, and pointers handed out may be
 * null.
 */
#pragma once

#include "Containers/Set.h"
#include "CoreTypes.h"
#include "InputCoreTypes.h"
#include "Layout/WidgetPath.h"
#include "Math/Vector2D.h"
#include "Misc/Optional.h"
#include "Templates/SharedPointer.h"
#include "Types/SlateEnums.h"

class SWidget;

// One user of the UI: a local player's controller or the keyboard and mouse (user 0), or a
// virtual user whose cursor code moves. Each has its own focus, cursor, hover and mouse capture.
class FSlateUser
{
public:
	explicit FSlateUser(int32 InUserIndex, bool bInVirtual = false)
		: UserIndex(InUserIndex), bVirtual(bInVirtual)
	{
	}

	int32 GetUserIndex() const { return UserIndex; }
	bool IsVirtualUser() const { return bVirtual; }

	// Pins the last widget of the weak path, so the result is null when nothing has focus or the
	// focused widget has been destroyed.
	TSharedPtr<SWidget> GetFocusedWidget() const { return FocusPath.GetLastWidget().Pin(); }
	const FWeakWidgetPath& GetWeakFocusPath() const { return FocusPath; }
	EFocusCause GetFocusCause() const { return FocusCause; }
	bool HasFocus(const SWidget* Widget) const { return Widget && FocusPath.GetLastWidget().HasSameObject(Widget); }
	// Strictly below the widget: with a focus path Window, Panel, Button this is true for Window
	// and Panel but false for Button, for which HasFocus is true.
	bool HasFocusedDescendants(const SWidget* Widget) const { return Widget && FocusPath.ContainsWidget(Widget) && !HasFocus(Widget); }

	const FVector2D& GetCursorPosition() const { return CursorPosition; }
	const FVector2D& GetPreviousCursorPosition() const { return PreviousCursorPosition; }
	// False until the user's pointer has been placed somewhere (a gamepad-only user has none).
	bool HasCursorPosition() const { return bHasCursorPosition; }
	void SetCursorPosition(const FVector2D& InPosition)
	{
		// Must run before CursorPosition is overwritten. A first placement at (100, 50) has no
		// earlier point, so both positions become (100, 50) and the movement is zero; a second one
		// at (110, 50) leaves (100, 50) as the previous position.
		PreviousCursorPosition = bHasCursorPosition ? CursorPosition : InPosition;
		CursorPosition = InPosition;
		bHasCursorPosition = true;
	}

	// The captor is checked as well as the path, so a destroyed widget does not count as holding
	// capture.
	bool HasCapture() const { return CaptorPath.IsValid() && CaptorPath.GetLastWidget().IsValid(); }
	TSharedPtr<SWidget> GetCursorCaptor() const { return CaptorPath.GetLastWidget().Pin(); }
	bool DoesWidgetHaveCapture(const SWidget* Widget) const { return Widget && CaptorPath.GetLastWidget().HasSameObject(Widget); }
	const FWeakWidgetPath& GetHoverPath() const { return HoverPath; }
	bool IsWidgetDirectlyUnderCursor(const SWidget* Widget) const { return Widget && HoverPath.GetLastWidget().HasSameObject(Widget); }
	bool IsWidgetUnderCursor(const SWidget* Widget) const { return Widget && HoverPath.ContainsWidget(Widget); }
	const TSet<FKey>& GetPressedButtons() const { return PressedButtons; }

private:
	friend class FSlateApplication;

	int32 UserIndex = 0;
	bool bVirtual = false;
	FWeakWidgetPath FocusPath;
	EFocusCause FocusCause = EFocusCause::SetDirectly;
	FVector2D CursorPosition = FVector2D::ZeroVector;
	FVector2D PreviousCursorPosition = FVector2D::ZeroVector;
	bool bHasCursorPosition = false;
	FWeakWidgetPath CaptorPath;
	FWeakWidgetPath HoverPath;
	TSet<FKey> PressedButtons;
};
