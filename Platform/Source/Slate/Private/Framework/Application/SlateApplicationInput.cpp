// Routing of input events: keys, characters, analog values and pointer events go to the input
// pre-processors first, then along the focus path (keys) or the path under the pointer (pointer,
// unless a widget captured it) as preview and bubbling events, then to the game viewport; hover
// follows the pointer and the layout. The platform's messages are turned into these events here.

#include "Framework/Application/SlateApplication.h"

#include "Framework/Application/SlateApplicationPaths.h"
#include "GenericPlatform/InputKeyManager.h"
#include "Widgets/SViewport.h"
#include "Widgets/SWindow.h"

namespace
{
	// Offers the event to one widget of a path; disabled widgets never see it.
	template <typename HandlerType>
	bool OfferTo(const FArrangedWidget& Arranged, HandlerType& Handler, FReply& OutReply)
	{
		if (!Arranged.Widget->IsEnabledInTree())
		{
			return false;
		}
		// OutReply is overwritten even when the widget does not handle the event. The routing
		// loops therefore end with a fresh Unhandled reply instead of passing on what the last
		// widget offered left behind.
		OutReply = Handler(Arranged.Widget.Get(), Arranged.Geometry);
		if (!OutReply.IsEventHandled())
		{
			return false;
		}
		// The reply carries the widget that gave it, because the code that later processes the
		// reply gets only the whole path and not the place in it where the event stopped.
		OutReply.SetHandler(Arranged.Widget.ToSharedPtr());
		return true;
	}

	// Leaf to root: the first widget that handles the event ends it.
	template <typename HandlerType>
	FReply RouteBubble(const FWidgetPath& Path, HandlerType&& Handler)
	{
		FReply Reply = FReply::Unhandled();
		for (int32 Index = Path.Widgets.Num() - 1; Index >= 0; --Index)
		{
			if (OfferTo(Path.Widgets[Index], Handler, Reply))
			{
				return Reply;
			}
		}
		return FReply::Unhandled();
	}

	// Root to leaf, for the preview events.
	template <typename HandlerType>
	FReply RouteTunnel(const FWidgetPath& Path, HandlerType&& Handler)
	{
		FReply Reply = FReply::Unhandled();
		for (int32 Index = 0; Index < Path.Widgets.Num(); ++Index)
		{
			if (OfferTo(Path.Widgets[Index], Handler, Reply))
			{
				return Reply;
			}
		}
		return FReply::Unhandled();
	}

	// For a captured pointer: only the last widget of the path gets the event, and nothing bubbles
	// to its parents. Unlike OfferTo there is no check for being enabled, so a captor disabled in
	// the middle of a drag still gets its moves and its button release.
	template <typename HandlerType>
	FReply RouteToLeaf(const FWidgetPath& Path, HandlerType&& Handler)
	{
		if (!Path.IsValid())
		{
			return FReply::Unhandled();
		}
		const FArrangedWidget& Arranged = Path.Widgets.Last();
		FReply Reply = Handler(Arranged.Widget.Get(), Arranged.Geometry);
		if (Reply.IsEventHandled())
		{
			Reply.SetHandler(Arranged.Widget.ToSharedPtr());
		}
		return Reply;
	}

	// The pre-processors may (un)register others while handling; they work on a copy of the list.
	template <typename HandlerType>
	bool RunPreProcessors(TArraySnapshotStorage<TSharedPtr<IInputProcessor>>& Storage, const TArray<TSharedPtr<IInputProcessor>>& PreProcessors,
						  HandlerType&& Handler)
	{
		if (PreProcessors.Num() == 0)
		{
			return false;
		}
		const TArraySnapshotStorage<TSharedPtr<IInputProcessor>>::FScope Snapshot(Storage, PreProcessors);
		for (const TSharedPtr<IInputProcessor>& PreProcessor : Snapshot)
		{
			// List order is priority: the first pre-processor that handles the event keeps it from
			// those after it, and the callers then route it no further. Null entries are skipped.
			if (PreProcessor && Handler(*PreProcessor))
			{
				return true;
			}
		}
		return false;
	}

	// A button without a case here becomes EKeys::Invalid, and its event is still sent on with
	// that key.
	FKey MouseButtonToKey(EMouseButtons::Type Button)
	{
		switch (Button)
		{
			case EMouseButtons::Left:
				return EKeys::LeftMouseButton;
			case EMouseButtons::Middle:
				return EKeys::MiddleMouseButton;
			case EMouseButtons::Right:
				return EKeys::RightMouseButton;
			case EMouseButtons::Thumb01:
				return EKeys::ThumbMouseButton;
			case EMouseButtons::Thumb02:
				return EKeys::ThumbMouseButton2;
			default:
				return EKeys::Invalid;
		}
	}
}

// Runs at the end of TickAndDrawWidgets, after DrawWindows has cleared and refilled HittestGrid,
// so a widget that moved, appeared or went away under a still pointer gets its enter and leave
// calls without a mouse event. Run before painting, it would compare against the layout of the
// frame before.
void FSlateApplication::UpdateHoverAfterLayout()
{
	for (const TSharedPtr<FSlateUser>& User : Users)
	{
		// Hover stands still while a user has capture. It catches up in ProcessMouseButtonUpEvent
		// when the release ends the capture, or else here in the first frame without one.
		if (!User || !User->bHasCursorPosition || User->HasCapture())
		{
			continue;
		}
		// Only a change of the widget under the pointer costs a path (layout moved or replaced it).
		const TSharedPtr<SWidget> Under = HittestGrid.FindWidgetAt(User->CursorPosition);
		// Null both when nothing was hovered and when the hovered widget has since been destroyed;
		// the next condition tells the two apart.
		const TSharedPtr<SWidget> Hovered = User->HoverPath.GetLastWidget().Pin();
		// Two equal non-null widgets mean no change. Two nulls mean no change only if the hover
		// path is not valid either: with a destroyed button and nothing under the pointer now,
		// both are null, but the button's parents may still count as hovered and have to be left.
		if (Under.Get() == Hovered.Get() && (Under || !User->HoverPath.IsValid()))
		{
			continue;
		}
		// Made only for the enter and leave calls: current and last position are the same and no
		// button caused it, so handlers see a pointer that did not move.
		const FPointerEvent Event((uint32)User->UserIndex, 0, User->CursorPosition, User->CursorPosition, User->PressedButtons, EKeys::Invalid, 0.f, ModifierKeys);
		TLeasedWidgetPath<FWidgetPath, NumKeptPaths> Path(KeptPaths, NumKeptPathsInUse);
		LocateWidgetAt(User->CursorPosition, Path.Get());
		UpdateHover(*User, Path.Get(), Event);
	}
}

// Keys

bool FSlateApplication::ProcessKeyDownEvent(const FKeyEvent& InKeyEvent)
{
	// Done before the pre-processors, so the modifier state stays right even when one of them
	// handles the event and the method returns early.
	ModifierKeys.SetKeyState(InKeyEvent.GetKey(), true);
	if (RunPreProcessors(PreProcessorEventSnapshot, InputPreProcessors, [&](IInputProcessor& P)
						 { return P.HandleKeyDownEvent(*this, InKeyEvent); }))
	{
		return true;
	}

	FSlateUser& User = GetOrCreateUser((int32)InKeyEvent.GetUserIndex());
	// A path of its own, held by value: handlers may move the focus while the event is routed, and
	// ProcessReply below still needs the path the event took.
	const FWidgetPath Path = GetFocusPath(User);
	// The event points at the local Path while it is being routed. Since the event belongs to the
	// caller and outlives this method, the pointer is taken back below, before the first return
	// that follows.
	InKeyEvent.SetEventPath(&Path);
	// The preview goes from the root down, so a parent can take a key before the focused widget
	// sees it. Only an unhandled preview is followed by the bubbling pass from the focused widget
	// up.
	FReply Reply = RouteTunnel(Path, [&](SWidget& Widget, const FGeometry& Geometry)
							   { return Widget.OnPreviewKeyDown(Geometry, InKeyEvent); });
	if (!Reply.IsEventHandled())
	{
		Reply = RouteBubble(Path, [&](SWidget& Widget, const FGeometry& Geometry)
							{ return Widget.OnKeyDown(Geometry, InKeyEvent); });
	}
	const TSharedPtr<SViewport> Viewport = GameViewportWidget.Pin();
	// The game viewport is a last resort for keys the focused widgets left alone. When it is on
	// the focus path it has had its turn in the bubbling pass, and asking again would give it the
	// same key twice.
	if (!Reply.IsEventHandled() && Viewport && !IsOnGameViewportPath(Path))
	{
		// Called directly rather than through OfferTo: the viewport is not checked for being
		// enabled, the geometry is the cached one, and no handler is set on the reply here.
		Reply = Viewport->OnKeyDown(Viewport->GetCachedGeometry(), InKeyEvent);
	}
	InKeyEvent.SetEventPath(nullptr);
	if (Reply.IsEventHandled())
	{
		ProcessReply(Path, Reply, InKeyEvent.GetUserIndex(), 0);
		return true;
	}

	// Navigation comes last, so a widget that handles a direction key itself, such as one moving a
	// caret, keeps the focus from moving away.
	const EUINavigation Direction = NavigationConfig->GetNavigationDirectionFromKey(InKeyEvent);
	if (Direction != EUINavigation::Invalid)
	{
		const ENavigationGenesis Genesis = InKeyEvent.GetKey().IsGamepadKey() ? ENavigationGenesis::Controller : ENavigationGenesis::Keyboard;
		return AttemptNavigation(User, FNavigationEvent(InKeyEvent.GetModifierKeys(), InKeyEvent.GetUserIndex(), Direction, Genesis));
	}
	return false;
}

// A release has no preview pass and starts no navigation; otherwise it takes the route of a key
// press. The focus path is found anew, so if the focus moved while the key was down, the release
// goes to a different widget than the press did.
bool FSlateApplication::ProcessKeyUpEvent(const FKeyEvent& InKeyEvent)
{
	ModifierKeys.SetKeyState(InKeyEvent.GetKey(), false);
	if (RunPreProcessors(PreProcessorEventSnapshot, InputPreProcessors, [&](IInputProcessor& P)
						 { return P.HandleKeyUpEvent(*this, InKeyEvent); }))
	{
		return true;
	}
	FSlateUser& User = GetOrCreateUser((int32)InKeyEvent.GetUserIndex());
	const FWidgetPath Path = GetFocusPath(User);
	FReply Reply = RouteBubble(Path, [&](SWidget& Widget, const FGeometry& Geometry)
							   { return Widget.OnKeyUp(Geometry, InKeyEvent); });
	const TSharedPtr<SViewport> Viewport = GameViewportWidget.Pin();
	if (!Reply.IsEventHandled() && Viewport && !IsOnGameViewportPath(Path))
	{
		Reply = Viewport->OnKeyUp(Viewport->GetCachedGeometry(), InKeyEvent);
	}
	if (Reply.IsEventHandled())
	{
		ProcessReply(Path, Reply, InKeyEvent.GetUserIndex(), 0);
	}
	return Reply.IsEventHandled();
}

// Characters start at the focus path: the pre-processors are not asked, and one that handled the
// key press does not by that alone hold back the character that comes with it.
bool FSlateApplication::ProcessKeyCharEvent(const FCharacterEvent& InCharacterEvent)
{
	FSlateUser& User = GetOrCreateUser((int32)InCharacterEvent.GetUserIndex());
	const FWidgetPath Path = GetFocusPath(User);
	FReply Reply = RouteBubble(Path, [&](SWidget& Widget, const FGeometry& Geometry)
							   { return Widget.OnKeyChar(Geometry, InCharacterEvent); });
	const TSharedPtr<SViewport> Viewport = GameViewportWidget.Pin();
	if (!Reply.IsEventHandled() && Viewport && !IsOnGameViewportPath(Path))
	{
		Reply = Viewport->OnKeyChar(Viewport->GetCachedGeometry(), InCharacterEvent);
	}
	if (Reply.IsEventHandled())
	{
		ProcessReply(Path, Reply, InCharacterEvent.GetUserIndex(), 0);
	}
	return Reply.IsEventHandled();
}

// Same order as a key press, but without a preview pass: pre-processors, focus path, game
// viewport, then navigation.
bool FSlateApplication::ProcessAnalogInputEvent(const FAnalogInputEvent& InAnalogInputEvent)
{
	if (RunPreProcessors(PreProcessorEventSnapshot, InputPreProcessors, [&](IInputProcessor& P)
						 { return P.HandleAnalogInputEvent(*this, InAnalogInputEvent); }))
	{
		return true;
	}
	FSlateUser& User = GetOrCreateUser((int32)InAnalogInputEvent.GetUserIndex());
	const FWidgetPath Path = GetFocusPath(User);
	FReply Reply =
		RouteBubble(Path, [&](SWidget& Widget, const FGeometry& Geometry)
					{ return Widget.OnAnalogValueChanged(Geometry, InAnalogInputEvent); });
	const TSharedPtr<SViewport> Viewport = GameViewportWidget.Pin();
	if (!Reply.IsEventHandled() && Viewport && !IsOnGameViewportPath(Path))
	{
		Reply = Viewport->OnAnalogValueChanged(Viewport->GetCachedGeometry(), InAnalogInputEvent);
	}
	if (Reply.IsEventHandled())
	{
		ProcessReply(Path, Reply, InAnalogInputEvent.GetUserIndex(), 0);
		return true;
	}
	// A held stick keeps sending values, so the time goes along with the event. CurrentTime is
	// advanced in TickAndDrawWidgets, not by the events themselves.
	const EUINavigation Direction = NavigationConfig->GetNavigationDirectionFromAnalog(InAnalogInputEvent, CurrentTime);
	if (Direction != EUINavigation::Invalid)
	{
		return AttemptNavigation(User, FNavigationEvent(InAnalogInputEvent.GetModifierKeys(), InAnalogInputEvent.GetUserIndex(), Direction,
														ENavigationGenesis::Controller));
	}
	return false;
}

// Pointer

FWidgetPath FSlateApplication::GetPointerPath(FSlateUser& User, const FVector2D& Position, bool& bOutCaptured) const
{
	FWidgetPath Path;
	GetPointerPath(User, Position, bOutCaptured, Path);
	return Path;
}

// Gives the captor's path while the captor can be found in the widget tree, otherwise the path
// under the position. bOutCaptured is therefore false for a captor that has left the tree, and
// callers then route the event as if there were no capture.
void FSlateApplication::GetPointerPath(FSlateUser& User, const FVector2D& Position, bool& bOutCaptured, FWidgetPath& OutPath) const
{
	bOutCaptured = false;
	if (const TSharedPtr<SWidget> Captor = User.GetCursorCaptor())
	{
		if (FindPathToWidget(Captor.ToSharedRef(), OutPath))
		{
			bOutCaptured = true;
			return;
		}
	}
	LocateWidgetAt(Position, OutPath);
}

// Moves a user's hover to NewPath and tells only the widgets that differ. Going from window >
// panel > A to window > panel > B calls OnMouseLeave on A and OnMouseEnter on B; window and panel
// hear nothing.
void FSlateApplication::UpdateHover(FSlateUser& User, const FWidgetPath& NewPath, const FPointerEvent& PointerEvent)
{
	TLeasedWidgetPath<FWeakWidgetPath, NumKeptPaths> LeasedOld(KeptWeakPaths, NumKeptWeakPathsInUse);
	FWeakWidgetPath& OldPath = LeasedOld.Get();
	// The old path is copied and HoverPath replaced before any widget is called, so a handler that
	// asks about hover, or sends another pointer event, finds the new state already in place.
	OldPath.Widgets = User.HoverPath.Widgets;
	AssignWeakPath(User.HoverPath, NewPath);
	// Leave from the innermost outwards, then enter from the outermost inwards.
	for (int32 Index = OldPath.Widgets.Num() - 1; Index >= 0; --Index)
	{
		const TSharedPtr<SWidget> Widget = OldPath.Widgets[Index].Pin();
		// A widget destroyed since the last update cannot be pinned and gets no leave call.
		if (Widget && !NewPath.ContainsWidget(Widget.Get()))
		{
			// bIsHovered is one flag shared by all users, so it stays set while another user's
			// pointer is over the widget. OnMouseLeave is still called, as it concerns this user's
			// pointer.
			bool bHoveredByOther = false;
			for (const TSharedPtr<FSlateUser>& Other : Users)
			{
				bHoveredByOther |= Other && Other.Get() != &User && Other->IsWidgetUnderCursor(Widget.Get());
			}
			// A repaint is asked for only when the flag really changes; this has to be tested
			// before the flag is written below.
			if (Widget->bIsHovered != bHoveredByOther)
			{
				Widget->Invalidate(EInvalidateWidgetReason::Paint);
			}
			Widget->bIsHovered = bHoveredByOther;
			Widget->OnMouseLeave(PointerEvent);
		}
	}
	for (const FArrangedWidget& Arranged : NewPath.Widgets)
	{
		if (!OldPath.ContainsWidget(&Arranged.Widget.Get()))
		{
			// A widget already hovered by another user looks the same as before and needs no
			// repaint, but it still gets its OnMouseEnter for this one.
			if (!Arranged.Widget->bIsHovered)
			{
				Arranged.Widget->Invalidate(EInvalidateWidgetReason::Paint);
			}
			Arranged.Widget->bIsHovered = true;
			Arranged.Widget->OnMouseEnter(Arranged.Geometry, PointerEvent);
		}
	}
}

bool FSlateApplication::ProcessMouseMoveEvent(const FPointerEvent& MouseEvent, bool bIsSynthetic)
{
	FSlateUser& User = GetOrCreateUser((int32)MouseEvent.GetUserIndex());
	// Stored before the pre-processors run, so the position stays current even when one of them
	// handles the move. MakePlatformPointerEvent takes the last position of the next event from
	// it.
	User.SetCursorPosition(MouseEvent.GetScreenSpacePosition());
	// Synthetic moves are kept from the pre-processors and go straight to the widgets.
	if (!bIsSynthetic && RunPreProcessors(PreProcessorEventSnapshot, InputPreProcessors, [&](IInputProcessor& P)
										  { return P.HandleMouseMoveEvent(*this, MouseEvent); }))
	{
		return true;
	}
	bool bCaptured = false;
	TLeasedWidgetPath<FWidgetPath, NumKeptPaths> Leased(KeptPaths, NumKeptPathsInUse);
	// Refers to the leased path and does not copy it, so the lease has to last until ProcessReply
	// is done with it.
	const FWidgetPath& Path = Leased.Get();
	GetPointerPath(User, MouseEvent.GetScreenSpacePosition(), bCaptured, Leased.Get());
	FReply Reply = FReply::Unhandled();
	if (bCaptured)
	{
		// While captured, hover is not updated either: widgets the pointer is dragged across get
		// no enter or leave calls.
		Reply = RouteToLeaf(Path, [&](SWidget& Widget, const FGeometry& Geometry)
							{ return Widget.OnMouseMove(Geometry, MouseEvent); });
	}
	else
	{
		// Before routing, so a widget gets OnMouseEnter ahead of its first OnMouseMove.
		UpdateHover(User, Path, MouseEvent);
		Reply = RouteBubble(Path, [&](SWidget& Widget, const FGeometry& Geometry)
							{ return Widget.OnMouseMove(Geometry, MouseEvent); });
	}
	if (Reply.IsEventHandled())
	{
		ProcessReply(Path, Reply, MouseEvent.GetUserIndex(), MouseEvent.GetPointerIndex());
	}
	return Reply.IsEventHandled();
}

bool FSlateApplication::ProcessMouseButtonDownEvent(const TSharedPtr<FGenericWindow>& PlatformWindow, const FPointerEvent& InMouseEvent)
{
	FSlateUser& User = GetOrCreateUser((int32)InMouseEvent.GetUserIndex());
	User.SetCursorPosition(InMouseEvent.GetScreenSpacePosition());
	// Recorded before the pre-processors can end the event; the release likewise removes the
	// button first, so the set follows the real buttons whoever handles the events.
	User.PressedButtons.Add(InMouseEvent.GetEffectingButton());
	if (RunPreProcessors(PreProcessorEventSnapshot, InputPreProcessors, [&](IInputProcessor& P)
						 { return P.HandleMouseButtonDownEvent(*this, InMouseEvent); }))
	{
		return true;
	}
	return RoutePointerDown(User, InMouseEvent);
}

// The part of a press that comes after the pre-processors, shared with double clicks nobody
// handled. With a captor, only the captor is asked, and there is no preview, hover update or
// change of focus.
bool FSlateApplication::RoutePointerDown(FSlateUser& User, const FPointerEvent& MouseEvent)
{
	bool bCaptured = false;
	const FWidgetPath Path = GetPointerPath(User, MouseEvent.GetScreenSpacePosition(), bCaptured);
	FReply Reply = FReply::Unhandled();
	if (bCaptured)
	{
		Reply = RouteToLeaf(Path, [&](SWidget& Widget, const FGeometry& Geometry)
							{ return Widget.OnMouseButtonDown(Geometry, MouseEvent); });
	}
	else
	{
		UpdateHover(User, Path, MouseEvent);
		Reply = RouteTunnel(Path, [&](SWidget& Widget, const FGeometry& Geometry)
							{ return Widget.OnPreviewMouseButtonDown(Geometry, MouseEvent); });
		if (!Reply.IsEventHandled())
		{
			Reply = RouteBubble(Path, [&](SWidget& Widget, const FGeometry& Geometry)
								{ return Widget.OnMouseButtonDown(Geometry, MouseEvent); });
		}
	}
	if (Reply.IsEventHandled())
	{
		ProcessReply(Path, Reply, MouseEvent.GetUserIndex(), MouseEvent.GetPointerIndex());
	}
	// A click focuses the innermost focusable widget under it, unless a handler chose focus itself.
	if (!bCaptured && !Reply.ShouldSetUserFocus() && !Reply.ShouldReleaseUserFocus() && !Reply.GetNavigationDestination())
	{
		// Runs whether or not the press was handled. For window > button > text, where only the
		// button takes focus, the text at index 2 is passed over and the path down to index 1 gets
		// the focus. If no widget qualifies, the focus stays where it was.
		for (int32 Index = Path.Widgets.Num() - 1; Index >= 0; --Index)
		{
			const TSharedRef<SWidget>& Widget = Path.Widgets[Index].Widget;
			if (Widget->SupportsKeyboardFocus() && Widget->IsEnabledInTree())
			{
				SetUserFocusPath(User, Path.GetPathDownTo(Index), EFocusCause::Mouse);
				break;
			}
		}
	}
	return Reply.IsEventHandled();
}

// Pre-processors are offered this event once, as a double click. When it falls back to
// RoutePointerDown they are not asked again about the press.
bool FSlateApplication::ProcessMouseButtonDoubleClickEvent(const TSharedPtr<FGenericWindow>& PlatformWindow, const FPointerEvent& InMouseEvent)
{
	FSlateUser& User = GetOrCreateUser((int32)InMouseEvent.GetUserIndex());
	User.SetCursorPosition(InMouseEvent.GetScreenSpacePosition());
	User.PressedButtons.Add(InMouseEvent.GetEffectingButton());
	if (RunPreProcessors(PreProcessorEventSnapshot, InputPreProcessors, [&](IInputProcessor& P)
						 { return P.HandleMouseButtonDoubleClickEvent(*this, InMouseEvent); }))
	{
		return true;
	}
	bool bCaptured = false;
	const FWidgetPath Path = GetPointerPath(User, InMouseEvent.GetScreenSpacePosition(), bCaptured);
	FReply Reply = bCaptured ? RouteToLeaf(Path, [&](SWidget& Widget, const FGeometry& Geometry)
										   { return Widget.OnMouseButtonDoubleClick(Geometry, InMouseEvent); })
							 : RouteBubble(Path, [&](SWidget& Widget, const FGeometry& Geometry)
										   { return Widget.OnMouseButtonDoubleClick(Geometry, InMouseEvent); });
	if (Reply.IsEventHandled())
	{
		ProcessReply(Path, Reply, InMouseEvent.GetUserIndex(), InMouseEvent.GetPointerIndex());
		return true;
	}
	// Widgets that do not tell double clicks apart see a second press.
	return RoutePointerDown(User, InMouseEvent);
}

bool FSlateApplication::ProcessMouseButtonUpEvent(const FPointerEvent& MouseEvent)
{
	FSlateUser& User = GetOrCreateUser((int32)MouseEvent.GetUserIndex());
	User.SetCursorPosition(MouseEvent.GetScreenSpacePosition());
	// Before the pre-processors, so a release that one of them handles does not leave the button
	// counted as pressed.
	User.PressedButtons.Remove(MouseEvent.GetEffectingButton());
	if (RunPreProcessors(PreProcessorEventSnapshot, InputPreProcessors, [&](IInputProcessor& P)
						 { return P.HandleMouseButtonUpEvent(*this, MouseEvent); }))
	{
		return true;
	}
	bool bCaptured = false;
	const FWidgetPath Path = GetPointerPath(User, MouseEvent.GetScreenSpacePosition(), bCaptured);
	// A captor gets the release wherever the pointer is, which lets a widget pressed earlier end
	// its press even when the button is let go outside it.
	const FReply Reply = bCaptured ? RouteToLeaf(Path, [&](SWidget& Widget, const FGeometry& Geometry)
												 { return Widget.OnMouseButtonUp(Geometry, MouseEvent); })
								   : RouteBubble(Path, [&](SWidget& Widget, const FGeometry& Geometry)
												 { return Widget.OnMouseButtonUp(Geometry, MouseEvent); });
	if (Reply.IsEventHandled())
	{
		ProcessReply(Path, Reply, MouseEvent.GetUserIndex(), MouseEvent.GetPointerIndex());
	}
	// bCaptured tells how things stood before the handlers, HasCapture how they stand after
	// ProcessReply, so this has to come after it. Hover was frozen during the capture and would
	// otherwise wait for the next move or frame.
	if (bCaptured && !User.HasCapture())
	{
		// Capture ended: hover catches up with what is under the pointer now.
		UpdateHover(User, LocateWidgetAt(MouseEvent.GetScreenSpacePosition()), MouseEvent);
	}
	return Reply.IsEventHandled();
}

// Only the pre-processors see InGestureEvent, which may be null, as it is from OnMouseWheel.
// Widgets are given the wheel event alone.
bool FSlateApplication::ProcessMouseWheelOrGestureEvent(const FPointerEvent& InWheelEvent, const FPointerEvent* InGestureEvent)
{
	FSlateUser& User = GetOrCreateUser((int32)InWheelEvent.GetUserIndex());
	User.SetCursorPosition(InWheelEvent.GetScreenSpacePosition());
	if (RunPreProcessors(PreProcessorEventSnapshot, InputPreProcessors, [&](IInputProcessor& P)
						 { return P.HandleMouseWheelOrGestureEvent(*this, InWheelEvent, InGestureEvent); }))
	{
		return true;
	}
	bool bCaptured = false;
	const FWidgetPath Path = GetPointerPath(User, InWheelEvent.GetScreenSpacePosition(), bCaptured);
	const FReply Reply = bCaptured ? RouteToLeaf(Path, [&](SWidget& Widget, const FGeometry& Geometry)
												 { return Widget.OnMouseWheel(Geometry, InWheelEvent); })
								   : RouteBubble(Path, [&](SWidget& Widget, const FGeometry& Geometry)
												 { return Widget.OnMouseWheel(Geometry, InWheelEvent); });
	if (Reply.IsEventHandled())
	{
		ProcessReply(Path, Reply, InWheelEvent.GetUserIndex(), InWheelEvent.GetPointerIndex());
	}
	return Reply.IsEventHandled();
}

// Motion has no focus or pointer path to follow: it ends with the pre-processors, and the result
// is whether one of them handled it.
bool FSlateApplication::ProcessMotionDetectedEvent(const FMotionEvent& MotionEvent)
{
	return RunPreProcessors(PreProcessorEventSnapshot, InputPreProcessors, [&](IInputProcessor& P)
							{ return P.HandleMotionDetectedEvent(*this, MotionEvent); });
}

// Platform messages

FPointerEvent FSlateApplication::MakePlatformPointerEvent(const FVector2D& Position, const FKey& EffectingButton, float WheelDelta) const
{
	// Platform mouse messages belong to user 0, so Users[0] has to exist before the first one
	// arrives. Until that user has a position, the new one also serves as the last, so the first
	// event does not look like a jump across the screen.
	const FSlateUser& User = *Users[0];
	return FPointerEvent(0, 0, Position, User.bHasCursorPosition ? User.CursorPosition : Position, User.PressedButtons, EffectingButton, WheelDelta, ModifierKeys);
}

bool FSlateApplication::OnKeyChar(const TCHAR Character, const bool bIsRepeat)
{
	return ProcessKeyCharEvent(FCharacterEvent(Character, ModifierKeys, 0, bIsRepeat));
}

bool FSlateApplication::OnKeyDown(const int32 KeyCode, const uint32 CharacterCode, const bool bIsRepeat)
{
	const FKey Key = FInputKeyManager::Get().GetKeyFromCodes((uint32)KeyCode, CharacterCode);
	// The event is to show the modifiers as they are with this key down, so pressing Shift arrives
	// with Shift already held. This is a copy; the application's own state is changed in
	// ProcessKeyDownEvent.
	FModifierKeysState Modifiers = ModifierKeys;
	Modifiers.SetKeyState(Key, true);
	return ProcessKeyDownEvent(FKeyEvent(Key, Modifiers, 0, bIsRepeat, CharacterCode, (uint32)KeyCode));
}

bool FSlateApplication::OnKeyUp(const int32 KeyCode, const uint32 CharacterCode, const bool bIsRepeat)
{
	const FKey Key = FInputKeyManager::Get().GetKeyFromCodes((uint32)KeyCode, CharacterCode);
	// The reverse of OnKeyDown: the event for letting go of Shift no longer shows that key as
	// held.
	FModifierKeysState Modifiers = ModifierKeys;
	Modifiers.SetKeyState(Key, false);
	return ProcessKeyUpEvent(FKeyEvent(Key, Modifiers, 0, bIsRepeat, CharacterCode, (uint32)KeyCode));
}

bool FSlateApplication::OnMouseDown(const TSharedPtr<FGenericWindow>& Window, const EMouseButtons::Type Button, const FVector2D CursorPos)
{
	return ProcessMouseButtonDownEvent(Window, MakePlatformPointerEvent(CursorPos, MouseButtonToKey(Button), 0.f));
}

bool FSlateApplication::OnMouseUp(const EMouseButtons::Type Button, const FVector2D CursorPos)
{
	return ProcessMouseButtonUpEvent(MakePlatformPointerEvent(CursorPos, MouseButtonToKey(Button), 0.f));
}

bool FSlateApplication::OnMouseDoubleClick(const TSharedPtr<FGenericWindow>& Window, const EMouseButtons::Type Button, const FVector2D CursorPos)
{
	return ProcessMouseButtonDoubleClickEvent(Window, MakePlatformPointerEvent(CursorPos, MouseButtonToKey(Button), 0.f));
}

bool FSlateApplication::OnMouseWheel(const float Delta, const FVector2D CursorPos)
{
	return ProcessMouseWheelOrGestureEvent(MakePlatformPointerEvent(CursorPos, EKeys::Invalid, Delta), nullptr);
}

// The message carries no position, so the platform cursor is asked for it. Without a cursor, or
// when it stands where user 0 already has it, nothing is sent, which drops repeated messages.
bool FSlateApplication::OnMouseMove()
{
	const TSharedPtr<ICursor> Cursor = GetPlatformCursor();
	if (!Cursor)
	{
		return false;
	}
	const FVector2D Position = Cursor->GetPosition();
	if (Users[0]->bHasCursorPosition && Position == Users[0]->CursorPosition)
	{
		return false;
	}
	return ProcessMouseMoveEvent(MakePlatformPointerEvent(Position, EKeys::Invalid, 0.f));
}

// For movement without a cursor position: the event stays where the pointer is and carries the
// movement as its delta. With the pointer at (100, 100), X = 5 and Y = -3 give an event at (100,
// 100) with a delta of (5, -3).
bool FSlateApplication::OnRawMouseMove(const int32 X, const int32 Y)
{
	const FVector2D Position = Users[0]->CursorPosition;
	FPointerEvent Event = MakePlatformPointerEvent(Position, EKeys::Invalid, 0.f);
	// Set by hand, since the event was built with the same current and last position and would
	// otherwise show no movement.
	Event.SetCursorDelta(FVector2D((float)X, (float)Y));
	return ProcessMouseMoveEvent(Event);
}

bool FSlateApplication::OnControllerAnalog(FName KeyName, int32 ControllerId, float AnalogValue)
{
	// The controller id becomes the user index. A negative id is raised to 0, so -1 goes to user 0
	// and 2 to user 2, who is created on the first event if need be.
	return ProcessAnalogInputEvent(FAnalogInputEvent(FKey(KeyName), ModifierKeys, (uint32)FMath::Max(ControllerId, 0), false, 0, 0, AnalogValue));
}

bool FSlateApplication::OnControllerButtonPressed(FName KeyName, int32 ControllerId, bool bIsRepeat)
{
	// Controller buttons go the way of keyboard keys, through the focus path and on to navigation,
	// with 0 for the character and key codes they do not have.
	return ProcessKeyDownEvent(FKeyEvent(FKey(KeyName), ModifierKeys, (uint32)FMath::Max(ControllerId, 0), bIsRepeat, 0, 0));
}

bool FSlateApplication::OnControllerButtonReleased(FName KeyName, int32 ControllerId, bool bIsRepeat)
{
	return ProcessKeyUpEvent(FKeyEvent(FKey(KeyName), ModifierKeys, (uint32)FMath::Max(ControllerId, 0), bIsRepeat, 0, 0));
}

void FSlateApplication::OnSizeChanged(const TSharedRef<FGenericWindow>& Window, const int32 Width, const int32 Height, bool bWasMinimized)
{
	// A minimized or empty window keeps the last viewport size, so the widgets are not laid out
	// for an area of nothing.
	if (!bWasMinimized && Width > 0 && Height > 0)
	{
		SetViewportSize(FVector2D((float)Width, (float)Height));
	}
}

void FSlateApplication::OnWindowClose(const TSharedRef<FGenericWindow>& Window)
{
	// Nothing is closed here: the request is only passed on, and the listeners decide what
	// follows.
	WindowCloseRequestedEvent.Broadcast();
}
