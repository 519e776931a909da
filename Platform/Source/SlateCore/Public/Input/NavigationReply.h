#pragma once

#include "CoreTypes.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "Types/SlateEnums.h"

class SWidget;

// Picks the widget a Custom rule moves focus to (null: stay).
using FNavigationDelegate = TFunction<TSharedPtr<SWidget>(EUINavigation)>;

// A widget's answer to a navigation request in one direction: let the parent decide (Escape), go
// to a named widget (Explicit), ask a function (Custom), keep the search inside this widget
// (Stop), or wrap around inside it (Wrap).
class FNavigationReply
{
public:
	static FNavigationReply Escape() { return FNavigationReply(EUINavigationRule::Escape); }
	static FNavigationReply Explicit(TSharedPtr<SWidget> InFocusRecipient)
	{
		FNavigationReply Reply(EUINavigationRule::Explicit);
		Reply.FocusRecipient = std::move(InFocusRecipient);
		return Reply;
	}
	static FNavigationReply Custom(const FNavigationDelegate& InFocusDelegate)
	{
		FNavigationReply Reply(EUINavigationRule::Custom);
		Reply.FocusDelegate = InFocusDelegate;
		return Reply;
	}
	static FNavigationReply CustomBoundary(const FNavigationDelegate& InFocusDelegate)
	{
		FNavigationReply Reply(EUINavigationRule::CustomBoundary);
		Reply.FocusDelegate = InFocusDelegate;
		return Reply;
	}
	static FNavigationReply Stop() { return FNavigationReply(EUINavigationRule::Stop); }
	static FNavigationReply Wrap() { return FNavigationReply(EUINavigationRule::Wrap); }

	EUINavigationRule GetBoundaryRule() const { return BoundaryRule; }
	const TSharedPtr<SWidget>& GetFocusRecipient() const { return FocusRecipient; }
	const FNavigationDelegate& GetFocusDelegate() const { return FocusDelegate; }
	// The widget whose area bounds the search (set by the application: the widget that replied).
	const TSharedPtr<SWidget>& GetHandler() const { return EventHandler; }
	FNavigationReply& SetHandler(const TSharedPtr<SWidget>& InHandler)
	{
		EventHandler = InHandler;
		return *this;
	}

private:
	explicit FNavigationReply(EUINavigationRule InRule)
		: BoundaryRule(InRule)
	{
	}

	TSharedPtr<SWidget> FocusRecipient;
	TSharedPtr<SWidget> EventHandler;
	FNavigationDelegate FocusDelegate;
	EUINavigationRule BoundaryRule = EUINavigationRule::Escape;
};
