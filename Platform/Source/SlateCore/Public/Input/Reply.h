/*
 * Builds the answer to an input event as a small value that only records requests; nothing here
 * acts on them. A handler starts from Handled or Unhandled and chains setters, and the caller
 * reads the result back through the getters. Mouse capture, user focus and navigation are three
 * independent groups: within a group a later call replaces an earlier one, while the other groups
 * keep what they had.
 */
#pragma once

#include "CoreTypes.h"
#include "Input/CursorReply.h"
#include "Input/NavigationReply.h"
#include "Templates/SharedPointer.h"
#include "Types/SlateEnums.h"

class SWidget;

// What a widget's input handler answers: whether it handled the event, and what the application
// should do next (capture or release the mouse, move focus, navigate). Handlers chain the
// requests: return FReply::Handled().CaptureMouse(SharedThis(this)).
class FReply
{
public:
	static FReply Handled() { return FReply(true); }
	static FReply Unhandled() { return FReply(false); }

	bool IsEventHandled() const { return bIsHandled; }

	// Capture and release exclude each other, so the last call wins: CaptureMouse followed by
	// ReleaseMouseCapture leaves no captor and the release flag set. Like the other setters it
	// returns a reference to this object, so a chain begun on a temporary must be copied out, as
	// returning it by value does, and not kept by reference.
	FReply& CaptureMouse(TSharedRef<SWidget> InMouseCaptor)
	{
		MouseCaptor = InMouseCaptor.ToSharedPtr();
		bReleaseMouseCapture = false;
		return *this;
	}
	FReply& ReleaseMouseCapture()
	{
		MouseCaptor.Reset();
		bReleaseMouseCapture = true;
		return *this;
	}
	// Focus for the user who sent the event, or for every user.
	FReply& SetUserFocus(TSharedRef<SWidget> GiveMeFocus, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly, bool bInAllUsers = false)
	{
		FocusRecipient = GiveMeFocus.ToSharedPtr();
		FocusChangeReason = ReasonFocusIsChanging;
		bSetUserFocus = true;
		bReleaseUserFocus = false;
		bAllUsers = bInAllUsers;
		return *this;
	}
	// A lone bool selects this overload, which supplies SetDirectly as the cause.
	FReply& ClearUserFocus(bool bInAllUsers = false) { return ClearUserFocus(EFocusCause::SetDirectly, bInAllUsers); }
	FReply& ClearUserFocus(EFocusCause ReasonFocusIsChanging, bool bInAllUsers = false)
	{
		FocusRecipient.Reset();
		FocusChangeReason = ReasonFocusIsChanging;
		bReleaseUserFocus = true;
		bSetUserFocus = false;
		// Shared with SetUserFocus, so the scope is that of whichever focus call came last.
		bAllUsers = bInAllUsers;
		return *this;
	}
	// Moves focus in a direction once the event is done, as a navigation key would.
	FReply& SetNavigation(EUINavigation InNavigationType, ENavigationGenesis InGenesis = ENavigationGenesis::User,
						  ENavigationSource InSource = ENavigationSource::FocusedWidget)
	{
		NavigationType = InNavigationType;
		NavigationGenesis = InGenesis;
		NavigationSource = InSource;
		// Drops a destination set earlier, so a direction and a destination are never held
		// together. Passing Invalid here therefore cancels the navigation request.
		NavigationDestination.Reset();
		return *this;
	}
	FReply& SetNavigation(TSharedRef<SWidget> InDestination, ENavigationGenesis InGenesis = ENavigationGenesis::User,
						  ENavigationSource InSource = ENavigationSource::FocusedWidget)
	{
		// Invalid marks that no direction applies; HasNavigation still returns true because the
		// destination is set.
		NavigationType = EUINavigation::Invalid;
		NavigationGenesis = InGenesis;
		NavigationSource = InSource;
		NavigationDestination = InDestination.ToSharedPtr();
		return *this;
	}

	const TSharedPtr<SWidget>& GetMouseCaptor() const { return MouseCaptor; }
	bool ShouldReleaseMouse() const { return bReleaseMouseCapture; }
	const TSharedPtr<SWidget>& GetUserFocusRecepient() const { return FocusRecipient; }
	bool ShouldSetUserFocus() const { return bSetUserFocus; }
	bool ShouldReleaseUserFocus() const { return bReleaseUserFocus; }
	bool AffectsAllUsers() const { return bAllUsers; }
	EFocusCause GetFocusCause() const { return FocusChangeReason; }
	EUINavigation GetNavigationType() const { return NavigationType; }
	ENavigationGenesis GetNavigationGenesis() const { return NavigationGenesis; }
	ENavigationSource GetNavigationSource() const { return NavigationSource; }
	const TSharedPtr<SWidget>& GetNavigationDestination() const { return NavigationDestination; }
	bool HasNavigation() const { return NavigationType != EUINavigation::Invalid || NavigationDestination.IsValid(); }

	// The widget that handled the event (set by the application while routing).
	const TSharedPtr<SWidget>& GetHandler() const { return Handler; }
	FReply& SetHandler(const TSharedPtr<SWidget>& InHandler)
	{
		Handler = InHandler;
		return *this;
	}

private:
	// Private, so a new reply has to state through Handled or Unhandled whether the event was
	// handled.
	explicit FReply(bool bInIsHandled)
		: bIsHandled(bInIsHandled)
	{
	}

	// These are strong references: the widgets named stay alive at least as long as the reply or a
	// copy of it.
	TSharedPtr<SWidget> MouseCaptor;
	TSharedPtr<SWidget> FocusRecipient;
	TSharedPtr<SWidget> NavigationDestination;
	TSharedPtr<SWidget> Handler;
	EFocusCause FocusChangeReason = EFocusCause::SetDirectly;
	EUINavigation NavigationType = EUINavigation::Invalid;
	ENavigationGenesis NavigationGenesis = ENavigationGenesis::User;
	ENavigationSource NavigationSource = ENavigationSource::FocusedWidget;
	bool bIsHandled = false;
	bool bReleaseMouseCapture = false;
	bool bSetUserFocus = false;
	bool bReleaseUserFocus = false;
	bool bAllUsers = false;
};
