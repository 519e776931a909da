#pragma once

#include "CoreTypes.h"
#include "Input/CursorReply.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "Layout/Geometry.h"
#include "Widgets/SWidget.h"

// What shows the game and takes the input no widget handled (the engine's game viewport). A
// viewport widget forwards its events here; the implementation turns them into game input for
// the player of the event's user index. Every handler defaults to "not handled".
class ISlateViewport
{
public:
	virtual ~ISlateViewport() = default;

	virtual FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) { return FReply::Unhandled(); }
	virtual FReply OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) { return FReply::Unhandled(); }
	virtual FReply OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent) { return FReply::Unhandled(); }
	virtual FReply OnAnalogValueChanged(const FGeometry& MyGeometry, const FAnalogInputEvent& InAnalogInputEvent) { return FReply::Unhandled(); }
	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) { return FReply::Unhandled(); }
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) { return FReply::Unhandled(); }
	virtual FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) { return FReply::Unhandled(); }
	virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) { return FReply::Unhandled(); }
	virtual FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) { return FReply::Unhandled(); }
	virtual void OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) {}
	virtual void OnMouseLeave(const FPointerEvent& MouseEvent) {}
	virtual FCursorReply OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) { return FCursorReply::Unhandled(); }
	virtual FReply OnFocusReceived(const FFocusEvent& InFocusEvent) { return FReply::Unhandled(); }
	virtual void OnFocusLost(const FFocusEvent& InFocusEvent) {}
	virtual void OnViewportClosed() {}
	// The widget that shows this viewport (null until one does).
	virtual TWeakPtr<SWidget> GetWidget() { return TWeakPtr<SWidget>(); }
	// Called while painting with the viewport's geometry (the game draws its world here).
	virtual void Tick(const FGeometry& AllottedGeometry, double InCurrentTime, float DeltaTime) {}
};
