// Per-user keyboard focus: moving it along a path with its change, lost and received events,
// clearing it when the focused widget leaves the window, navigation between focusable widgets
// by key, stick or explicit rule, and what a reply asks of focus and pointer capture.

#include "Framework/Application/SlateApplication.h"

#include "Framework/Application/SlateApplicationPaths.h"
#include "Widgets/SViewport.h"
#include "Widgets/SWindow.h"

namespace
{
	// A focus handler that moves focus again may do so only this deep, so two widgets handing
	// focus to each other cannot loop forever.
	constexpr int32 MaxFocusChangeDepth = 8;
}

// Drops focus for any user whose focused widget no longer has a parent chain reaching RootWindow.
// Unlike SetUserFocusPath it sends just OnFocusLost, with no OnFocusChanging round, because
// nothing takes over the focus.
void FSlateApplication::ValidateFocus()
{
	for (const TSharedPtr<FSlateUser>& User : Users)
	{
		if (!User || !User->FocusPath.IsValid())
		{
			continue;
		}
		// Focus on a widget that left the window (or was destroyed) is cleared.
		const TSharedPtr<SWidget> Focused = User->GetFocusedWidget();
		// The walk starts at the focused widget itself, so focus on the root window counts as
		// attached. A destroyed widget pins to null, the loop never runs, and the stale path is
		// cleared below.
		bool bAttached = false;
		for (const SWidget* Widget = Focused.Get(); Widget; Widget = Widget->GetParentWidgetPtr())
		{
			if (Widget == &RootWindow.Get())
			{
				bAttached = true;
				break;
			}
		}
		if (!bAttached)
		{
			const FFocusEvent FocusEvent(EFocusCause::Cleared, (uint32)User->UserIndex);
			// State is reset before OnFocusLost runs, so a handler that asks sees no focus, and
			// one that sets a new focus does not have it wiped afterwards.
			User->FocusPath.Reset();
			User->FocusCause = EFocusCause::Cleared;
			if (Focused)
			{
				Focused->Invalidate(EInvalidateWidgetReason::Paint);
				Focused->OnFocusLost(FocusEvent);
			}
		}
	}
}

// Focus

FWidgetPath FSlateApplication::GetFocusPath(FSlateUser& User) const
{
	// Builds the path anew from the live widget tree instead of returning the stored weak one,
	// because callers need each widget's geometry. With nothing focused the path comes back empty,
	// which callers must test with IsValid.
	FWidgetPath Path;
	if (const TSharedPtr<SWidget> Focused = User.GetFocusedWidget())
	{
		FindPathToWidget(Focused.ToSharedRef(), Path);
	}
	return Path;
}

// Moves a user's focus to the widget, or to its nearest focusable ancestor. Null clears focus and
// reports success. False means the widget is not in the tree, nothing on its path takes focus, or
// focus changes are nested too deep. An unknown user is created.
bool FSlateApplication::SetUserFocus(uint32 UserIndex, const TSharedPtr<SWidget>& WidgetToFocus, EFocusCause ReasonFocusIsChanging)
{
	FSlateUser& User = GetOrCreateUser((int32)UserIndex);
	if (!WidgetToFocus)
	{
		SetUserFocusPath(User, FWidgetPath(), ReasonFocusIsChanging);
		return true;
	}
	TLeasedWidgetPath<FWidgetPath, NumKeptPaths> Leased(KeptPaths, NumKeptPathsInUse);
	FWidgetPath& Path = Leased.Get();
	if (!FindPathToWidget(WidgetToFocus.ToSharedRef(), Path))
	{
		return false;
	}
	// Climbs from the target towards the root. With a path of window, panel, button, label where
	// the button is the deepest focusable widget, the index goes from 3 to 2 and the path is cut
	// to end at the button.
	int32 FocusIndex = Path.Widgets.Num() - 1;
	while (FocusIndex >= 0 && !Path.Widgets[FocusIndex].Widget->SupportsKeyboardFocus())
	{
		--FocusIndex;
	}
	if (FocusIndex < 0)
	{
		return false;
	}
	CutPathBelow(Path, FocusIndex);
	return SetUserFocusPath(User, Path, ReasonFocusIsChanging);
}

// Every focus move except the one in ValidateFocus goes through here. Handlers run in a fixed
// order: OnFocusChanging while the user still holds the old focus, then the switch, then
// OnFocusLost, then OnFocusReceived. An empty path means no new focus.
bool FSlateApplication::SetUserFocusPath(FSlateUser& User, const FWidgetPath& NewFocusPath, EFocusCause Cause)
{
	const TSharedPtr<SWidget> OldFocus = User.GetFocusedWidget();
	const TSharedPtr<SWidget> NewFocus = NewFocusPath.IsValid() ? NewFocusPath.GetLastWidget().ToSharedPtr() : TSharedPtr<SWidget>();
	// Setting the same focus again, or clearing when there is none, succeeds without events, and
	// the stored cause keeps its earlier value.
	if (OldFocus.Get() == NewFocus.Get())
	{
		return true;
	}
	// The depth is a member of the application, so nested changes for different users count
	// together. Depths 0 to 7 proceed; a ninth nested change is refused before any state or event
	// is touched.
	if (FocusChangeDepth >= MaxFocusChangeDepth)
	{
		return false;
	}
	++FocusChangeDepth;

	const FFocusEvent FocusEvent(Cause, (uint32)User.UserIndex);
	TLeasedWidgetPath<FWeakWidgetPath, NumKeptPaths> LeasedOld(KeptWeakPaths, NumKeptWeakPathsInUse);
	FWeakWidgetPath& OldPath = LeasedOld.Get();
	// Copied because User.FocusPath is overwritten below, and handlers may change it sooner, while
	// this loop and the events still need the old path.
	OldPath.Widgets = User.FocusPath.Widgets;
	for (const TWeakPtr<SWidget>& Weak : OldPath.Widgets)
	{
		if (const TSharedPtr<SWidget> Widget = Weak.Pin())
		{
			// Whoever shows focus (its own, or a descendant's) draws differently now.
			Widget->Invalidate(EInvalidateWidgetReason::Paint);
			Widget->OnFocusChanging(OldPath, NewFocusPath, FocusEvent);
		}
	}
	if (NewFocus)
	{
		NewFocus->Invalidate(EInvalidateWidgetReason::Paint);
	}
	for (const FArrangedWidget& Arranged : NewFocusPath.Widgets)
	{
		// Widgets on both paths, such as the window, were already told in the loop over the old
		// path; this check keeps them from getting the event twice.
		if (!OldPath.ContainsWidget(&Arranged.Widget.Get()))
		{
			Arranged.Widget->OnFocusChanging(OldPath, NewFocusPath, FocusEvent);
		}
	}

	AssignWeakPath(User.FocusPath, NewFocusPath);
	User.FocusCause = Cause;
	if (OldFocus)
	{
		OldFocus->OnFocusLost(FocusEvent);
	}
	// OnFocusLost may have moved focus elsewhere. The check then skips OnFocusReceived, so a
	// widget is not told it has focus it no longer holds.
	if (NewFocus && User.HasFocus(NewFocus.Get()))
	{
		const FReply Reply = NewFocus->OnFocusReceived(NewFocusPath.GetLastWidgetGeometry().Geometry, FocusEvent);
		if (Reply.IsEventHandled())
		{
			// The reply may move focus again. That happens before the depth is lowered, so such
			// chains count towards the limit.
			ProcessReply(NewFocusPath, Reply, (uint32)User.UserIndex, 0);
		}
	}
	--FocusChangeDepth;
	return true;
}

bool FSlateApplication::SetKeyboardFocus(const TSharedPtr<SWidget>& WidgetToFocus, EFocusCause ReasonFocusIsChanging)
{
	return SetUserFocus(0, WidgetToFocus, ReasonFocusIsChanging);
}

// Reaches the users that exist now; it creates none, and a user whose focus cannot be moved does
// not stop the others.
void FSlateApplication::SetAllUserFocus(const TSharedPtr<SWidget>& WidgetToFocus, EFocusCause ReasonFocusIsChanging)
{
	ForEachUser([&](FSlateUser& User)
				{ SetUserFocus((uint32)User.UserIndex, WidgetToFocus, ReasonFocusIsChanging); });
}

void FSlateApplication::SetAllUserFocusToGameViewport(EFocusCause ReasonFocusIsChanging)
{
	// The viewport is held weakly; once it is gone, focus stays where it is.
	if (const TSharedPtr<SViewport> Viewport = GameViewportWidget.Pin())
	{
		SetAllUserFocus(Viewport, ReasonFocusIsChanging);
	}
}

void FSlateApplication::ClearUserFocus(uint32 UserIndex, EFocusCause ReasonFocusIsChanging)
{
	// Looks the user up without creating one, since a user who does not exist has no focus to
	// clear.
	if (const TSharedPtr<FSlateUser> User = GetUser((int32)UserIndex))
	{
		SetUserFocusPath(*User, FWidgetPath(), ReasonFocusIsChanging);
	}
}

void FSlateApplication::ClearKeyboardFocus(EFocusCause ReasonFocusIsChanging)
{
	ClearUserFocus(0, ReasonFocusIsChanging);
}

void FSlateApplication::ClearAllUserFocus(EFocusCause ReasonFocusIsChanging)
{
	ForEachUser([&](FSlateUser& User)
				{ SetUserFocusPath(User, FWidgetPath(), ReasonFocusIsChanging); });
}

TSharedPtr<SWidget> FSlateApplication::GetUserFocusedWidget(uint32 UserIndex) const
{
	const TSharedPtr<FSlateUser> User = GetUser((int32)UserIndex);
	return User ? User->GetFocusedWidget() : TSharedPtr<SWidget>();
}

// Several users can focus the same widget; the first in slot order is returned, and an unset value
// means nobody has it.
TOptional<int32> FSlateApplication::GetUserFocusIndex(const SWidget* Widget) const
{
	for (const TSharedPtr<FSlateUser>& User : Users)
	{
		if (User && User->HasFocus(Widget))
		{
			return User->UserIndex;
		}
	}
	return TOptional<int32>();
}

// The answer is the cause of the focus, so an unset value, not a particular cause, means the
// widget is not focused by this user.
TOptional<EFocusCause> FSlateApplication::HasUserFocus(const SWidget* Widget, int32 UserIndex) const
{
	const TSharedPtr<FSlateUser> User = GetUser(UserIndex);
	if (User && User->HasFocus(Widget))
	{
		return User->FocusCause;
	}
	return TOptional<EFocusCause>();
}

TOptional<EFocusCause> FSlateApplication::HasAnyUserFocus(const SWidget* Widget) const
{
	for (const TSharedPtr<FSlateUser>& User : Users)
	{
		if (User && User->HasFocus(Widget))
		{
			return User->FocusCause;
		}
	}
	return TOptional<EFocusCause>();
}

bool FSlateApplication::HasUserFocusedDescendants(const SWidget* Widget, int32 UserIndex) const
{
	const TSharedPtr<FSlateUser> User = GetUser(UserIndex);
	return User && User->HasFocusedDescendants(Widget);
}

bool FSlateApplication::HasFocusedDescendants(const SWidget* Widget) const
{
	for (const TSharedPtr<FSlateUser>& User : Users)
	{
		if (User && User->HasFocusedDescendants(Widget))
		{
			return true;
		}
	}
	return false;
}

bool FSlateApplication::HasMouseCapture(const SWidget* Widget) const
{
	for (const TSharedPtr<FSlateUser>& User : Users)
	{
		if (User && User->DoesWidgetHaveCapture(Widget))
		{
			return true;
		}
	}
	return false;
}

bool FSlateApplication::IsWidgetDirectlyHovered(const SWidget* Widget) const
{
	for (const TSharedPtr<FSlateUser>& User : Users)
	{
		if (User && User->IsWidgetDirectlyUnderCursor(Widget))
		{
			return true;
		}
	}
	return false;
}

// Navigation

EUINavigation FSlateApplication::GetNavigationDirectionFromKey(const FKeyEvent& InKeyEvent) const
{
	return NavigationConfig->GetNavigationDirectionFromKey(InKeyEvent);
}

// Takes no widget: navigation starts from whatever the user has focused and fails if that is
// nothing.
bool FSlateApplication::NavigateFromWidget(uint32 UserIndex, EUINavigation Direction, ENavigationGenesis Genesis)
{
	FSlateUser& User = GetOrCreateUser((int32)UserIndex);
	return AttemptNavigation(User, FNavigationEvent(ModifierKeys, UserIndex, Direction, Genesis));
}

// Asks the focus path for a rule, finds a destination by it, and moves focus there. True means the
// request was used up, which includes Stop and Wrap with no move; false leaves it for the caller.
bool FSlateApplication::AttemptNavigation(FSlateUser& User, const FNavigationEvent& NavigationEvent)
{
	const EUINavigation Direction = NavigationEvent.GetNavigationType();
	if (Direction == EUINavigation::Invalid || Direction == EUINavigation::Num)
	{
		return false;
	}
	const FWidgetPath FocusPath = GetFocusPath(User);
	if (!FocusPath.IsValid())
	{
		return false;
	}

	// The first widget from the focused one upwards that does not let the request escape decides.
	FNavigationReply Reply = FNavigationReply::Escape();
	// Stays null when every widget lets the request escape; the search is then bounded by the
	// whole window's client area.
	TSharedPtr<SWidget> BoundaryWidget;
	for (int32 Index = FocusPath.Widgets.Num() - 1; Index >= 0; --Index)
	{
		const FArrangedWidget& Arranged = FocusPath.Widgets[Index];
		FNavigationReply WidgetReply = Arranged.Widget->OnNavigation(Arranged.Geometry, NavigationEvent);
		if (WidgetReply.GetBoundaryRule() != EUINavigationRule::Escape)
		{
			Reply = WidgetReply;
			BoundaryWidget = Arranged.Widget.ToSharedPtr();
			break;
		}
	}

	const TSharedRef<SWidget> Focused = FocusPath.GetLastWidget();
	TSharedPtr<SWidget> Destination;
	switch (Reply.GetBoundaryRule())
	{
		case EUINavigationRule::Explicit:
			Destination = Reply.GetFocusRecipient();
			break;
		case EUINavigationRule::Custom:
		case EUINavigationRule::CustomBoundary:
			// The delegate picks the destination itself. If it returns null, focus stays and the
			// request counts as not handled.
			Destination = Reply.GetFocusDelegate()(Direction);
			break;
		default:
		{
			const FSlateRect StartRect = Focused->GetCachedGeometry().GetRenderBoundingRect();
			const FSlateRect BoundaryRect = BoundaryWidget ? BoundaryWidget->GetCachedGeometry().GetRenderBoundingRect()
														   : FSlateRect(FVector2D::ZeroVector, RootWindow->GetClientSizeInScreen());
			const bool bTabbing = Direction == EUINavigation::Next || Direction == EUINavigation::Previous;
			// Tabbing past the last widget goes round to the first even when no widget set a rule,
			// while an arrow direction under Escape ends at the edge. Under Stop neither wraps.
			const bool bWrap = Reply.GetBoundaryRule() == EUINavigationRule::Wrap || (bTabbing && Reply.GetBoundaryRule() == EUINavigationRule::Escape);
			Destination = HittestGrid.FindNextFocusableWidget(&Focused.Get(), StartRect, BoundaryRect, Direction, bWrap, BoundaryWidget.Get());
			break;
		}
	}

	if (Destination && Destination.Get() != &Focused.Get() && SetUserFocus(NavigationEvent.GetUserIndex(), Destination, EFocusCause::Navigation))
	{
		return true;
	}
	// A widget that stops navigation has handled it, even when focus stays.
	return Reply.GetBoundaryRule() == EUINavigationRule::Stop || Reply.GetBoundaryRule() == EUINavigationRule::Wrap;
}

// Replies

void FSlateApplication::ProcessReply(const FWidgetPath& EventPath, const FReply& Reply, uint32 UserIndex, uint32 PointerIndex)
{
	// Requests are applied in order: capture, then focus, then navigation. A captor wins over a
	// release, a focus recipient over clearing focus, and an explicit destination over a
	// direction.
	FSlateUser& User = GetOrCreateUser((int32)UserIndex);
	if (Reply.GetMouseCaptor())
	{
		SetCaptor(User, Reply.GetMouseCaptor(), PointerIndex);
	}
	else if (Reply.ShouldReleaseMouse())
	{
		SetCaptor(User, TSharedPtr<SWidget>(), PointerIndex);
	}

	if (Reply.ShouldSetUserFocus() && Reply.GetUserFocusRecepient())
	{
		if (Reply.AffectsAllUsers())
		{
			SetAllUserFocus(Reply.GetUserFocusRecepient(), Reply.GetFocusCause());
		}
		else
		{
			SetUserFocus(UserIndex, Reply.GetUserFocusRecepient(), Reply.GetFocusCause());
		}
	}
	else if (Reply.ShouldReleaseUserFocus())
	{
		if (Reply.AffectsAllUsers())
		{
			ClearAllUserFocus(Reply.GetFocusCause());
		}
		else
		{
			ClearUserFocus(UserIndex, Reply.GetFocusCause());
		}
	}

	if (Reply.GetNavigationDestination())
	{
		SetUserFocus(UserIndex, Reply.GetNavigationDestination(), EFocusCause::Navigation);
	}
	else if (Reply.GetNavigationType() != EUINavigation::Invalid)
	{
		// Runs after the focus step above, so a reply that both sets focus and asks for a
		// direction navigates from the newly focused widget.
		AttemptNavigation(User, FNavigationEvent(ModifierKeys, UserIndex, Reply.GetNavigationType(), Reply.GetNavigationGenesis()));
	}
}

// Replaces the user's captor; null releases it. A user has one CaptorPath, so PointerIndex does
// not select a capture and is just passed on in the lost event.
void FSlateApplication::SetCaptor(FSlateUser& User, const TSharedPtr<SWidget>& NewCaptor, uint32 PointerIndex)
{
	const TSharedPtr<SWidget> OldCaptor = User.GetCursorCaptor();
	// A widget capturing again while it holds capture must not receive OnMouseCaptureLost.
	if (OldCaptor.Get() == NewCaptor.Get())
	{
		return;
	}
	User.CaptorPath.Reset();
	if (NewCaptor)
	{
		FWidgetPath Path;
		// If the new captor is not in the tree, the path stays reset: the old captor still loses
		// capture and the user ends with none.
		if (FindPathToWidget(NewCaptor.ToSharedRef(), Path))
		{
			User.CaptorPath = Path.ToWeak();
		}
	}
	if (NewCaptor)
	{
		NewCaptor->Invalidate(EInvalidateWidgetReason::Paint);
	}
	if (OldCaptor)
	{
		OldCaptor->Invalidate(EInvalidateWidgetReason::Paint);
		// Sent last, once the new capture is in place, so the handler sees the final state. The
		// shared pointer taken at the top keeps the old captor alive until then.
		OldCaptor->OnMouseCaptureLost(FCaptureLostEvent((uint32)User.UserIndex, PointerIndex));
	}
}

TSharedPtr<SWidget> FSlateApplication::GetMouseCaptor() const
{
	// Answers for user 0 alone; HasAnyMouseCaptor checks every user.
	const TSharedPtr<FSlateUser> User = GetUser(0);
	return User ? User->GetCursorCaptor() : TSharedPtr<SWidget>();
}

bool FSlateApplication::HasAnyMouseCaptor() const
{
	for (const TSharedPtr<FSlateUser>& User : Users)
	{
		if (User && User->HasCapture())
		{
			return true;
		}
	}
	return false;
}

void FSlateApplication::ReleaseAllPointerCapture()
{
	// Users without a captor are left alone by the equality check in SetCaptor, so no stray lost
	// events are sent.
	ForEachUser([this](FSlateUser& User)
				{ SetCaptor(User, TSharedPtr<SWidget>(), 0); });
}

void FSlateApplication::ReleaseMouseCaptureForUser(int32 UserIndex)
{
	if (const TSharedPtr<FSlateUser> User = GetUser(UserIndex))
	{
		SetCaptor(*User, TSharedPtr<SWidget>(), 0);
	}
}

const TSet<FKey>& FSlateApplication::GetPressedMouseButtons() const
{
	// Reports the buttons of user 0, whose slot must be filled before this is called. The
	// reference is to the live set, so it changes as buttons do.
	return Users[0]->PressedButtons;
}
