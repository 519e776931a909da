/*
 * Passes ticks, input, cursor queries and focus changes from the widget on to a viewport
 * interface. The interface is held weakly and pinned afresh for each call, so the widget does not
 * keep it alive between calls. Once it is gone, events are reported as unhandled, notifications
 * are dropped and cursor queries go to the base class. Navigation is the exception, as it is
 * answered here without consulting the interface.
 */
#include "Widgets/SViewport.h"

void SViewport::Construct(const FArguments& InArgs)
{
	// Whoever supplies the interface has to own it elsewhere; with no other owner it expires, and
	// the handlers below take their fallback paths.
	ViewportInterface = InArgs._ViewportInterface;
	ChildSlot[InArgs._Content.Widget];
}

void SViewport::Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime)
{
	// The pinned pointer is a strong reference for the length of the block, so the interface
	// survives the call even if its owner lets go of it meanwhile.
	if (TSharedPtr<ISlateViewport> Viewport = ViewportInterface.Pin())
	{
		Viewport->Tick(AllottedGeometry, InCurrentTime, InDeltaTime);
	}
}

FReply SViewport::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	TSharedPtr<ISlateViewport> Viewport = ViewportInterface.Pin();
	// The interface's reply is returned unchanged, so anything it requests through the reply, such
	// as focus or mouse capture, reaches Slate. The unhandled fallback lets the event carry on to
	// parent widgets. The other handlers that return FReply follow the same pattern.
	return Viewport ? Viewport->OnKeyDown(MyGeometry, InKeyEvent) : FReply::Unhandled();
}

FReply SViewport::OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	TSharedPtr<ISlateViewport> Viewport = ViewportInterface.Pin();
	return Viewport ? Viewport->OnKeyUp(MyGeometry, InKeyEvent) : FReply::Unhandled();
}

FReply SViewport::OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent)
{
	TSharedPtr<ISlateViewport> Viewport = ViewportInterface.Pin();
	return Viewport ? Viewport->OnKeyChar(MyGeometry, InCharacterEvent) : FReply::Unhandled();
}

FReply SViewport::OnAnalogValueChanged(const FGeometry& MyGeometry, const FAnalogInputEvent& InAnalogInputEvent)
{
	TSharedPtr<ISlateViewport> Viewport = ViewportInterface.Pin();
	return Viewport ? Viewport->OnAnalogValueChanged(MyGeometry, InAnalogInputEvent) : FReply::Unhandled();
}

FReply SViewport::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	TSharedPtr<ISlateViewport> Viewport = ViewportInterface.Pin();
	return Viewport ? Viewport->OnMouseButtonDown(MyGeometry, MouseEvent) : FReply::Unhandled();
}

FReply SViewport::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	TSharedPtr<ISlateViewport> Viewport = ViewportInterface.Pin();
	return Viewport ? Viewport->OnMouseButtonUp(MyGeometry, MouseEvent) : FReply::Unhandled();
}

FReply SViewport::OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	TSharedPtr<ISlateViewport> Viewport = ViewportInterface.Pin();
	return Viewport ? Viewport->OnMouseButtonDoubleClick(MyGeometry, MouseEvent) : FReply::Unhandled();
}

FReply SViewport::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	TSharedPtr<ISlateViewport> Viewport = ViewportInterface.Pin();
	return Viewport ? Viewport->OnMouseMove(MyGeometry, MouseEvent) : FReply::Unhandled();
}

FReply SViewport::OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	TSharedPtr<ISlateViewport> Viewport = ViewportInterface.Pin();
	return Viewport ? Viewport->OnMouseWheel(MyGeometry, MouseEvent) : FReply::Unhandled();
}

void SViewport::OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (TSharedPtr<ISlateViewport> Viewport = ViewportInterface.Pin())
	{
		Viewport->OnMouseEnter(MyGeometry, MouseEvent);
	}
}

// Leave events carry no geometry, so unlike OnMouseEnter there is none to pass on.
void SViewport::OnMouseLeave(const FPointerEvent& MouseEvent)
{
	if (TSharedPtr<ISlateViewport> Viewport = ViewportInterface.Pin())
	{
		Viewport->OnMouseLeave(MouseEvent);
	}
}

FCursorReply SViewport::OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const
{
	TSharedPtr<ISlateViewport> Viewport = ViewportInterface.Pin();
	// Falls back to the base class, so without an interface the cursor is chosen as for an
	// ordinary compound widget.
	return Viewport ? Viewport->OnCursorQuery(MyGeometry, CursorEvent) : SCompoundWidget::OnCursorQuery(MyGeometry, CursorEvent);
}

FReply SViewport::OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent)
{
	TSharedPtr<ISlateViewport> Viewport = ViewportInterface.Pin();
	// The interface receives only the focus event; the geometry is not passed along.
	return Viewport ? Viewport->OnFocusReceived(InFocusEvent) : FReply::Unhandled();
}

void SViewport::OnFocusLost(const FFocusEvent& InFocusEvent)
{
	if (TSharedPtr<ISlateViewport> Viewport = ViewportInterface.Pin())
	{
		Viewport->OnFocusLost(InFocusEvent);
	}
}

// The event is not inspected, so every direction gets the same answer, even after the interface
// has expired.
FNavigationReply SViewport::OnNavigation(const FGeometry& MyGeometry, const FNavigationEvent& InNavigationEvent)
{
	// The game owns navigation keys that reach it; focus does not wander off the viewport.
	return FNavigationReply::Stop();
}
