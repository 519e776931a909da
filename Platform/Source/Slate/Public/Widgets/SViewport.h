/*
 * Connects the widget tree to an ISlateViewport. The widget accepts keyboard focus and overrides
 * the key, analog, mouse, cursor, focus and navigation handlers, so that input arriving here can
 * be passed on. Its child slot holds the content, which can be replaced at any time independently
 * of the interface. The interface is referenced weakly and may disappear while the widget lives
 * on.
 */
#pragma once

#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/ISlateViewport.h"
#include "Widgets/SCompoundWidget.h"

// Shows the game: its content (the game's widget layers) above, and every event that reaches it
// unhandled handed to the viewport interface, which turns it into game input.
class SViewport : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SViewport)
		: _Content(), _EnableGammaCorrection(true)
	{
	}
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_ARGUMENT(TSharedPtr<ISlateViewport>, ViewportInterface)
	SLATE_ARGUMENT(bool, EnableGammaCorrection)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	void SetContent(const TSharedRef<SWidget>& InContent) { ChildSlot[InContent]; }
	TSharedRef<SWidget> GetContent() const { return ChildSlot.GetWidget(); }
	void SetViewportInterface(const TSharedPtr<ISlateViewport>& InViewportInterface)
	{
		// Storing it here does not keep it alive; the caller must go on holding a shared pointer.
		// Passing null detaches the viewport.
		ViewportInterface = InViewportInterface;
		Invalidate(EInvalidateWidgetReason::Paint);
	}
	// Null when no interface was set or its last owner has released it, so test the result. While
	// held, the returned pointer keeps the interface alive.
	TSharedPtr<ISlateViewport> GetViewportInterface() const { return ViewportInterface.Pin(); }

	// SWidget
	bool SupportsKeyboardFocus() const override { return true; }
	void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) override;
	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent) override;
	FReply OnAnalogValueChanged(const FGeometry& MyGeometry, const FAnalogInputEvent& InAnalogInputEvent) override;
	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	// Returns no reply, as do leaving and losing focus: these are notifications that cannot be
	// marked handled.
	void OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	void OnMouseLeave(const FPointerEvent& MouseEvent) override;
	FCursorReply OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const override;
	FReply OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent) override;
	void OnFocusLost(const FFocusEvent& InFocusEvent) override;
	FNavigationReply OnNavigation(const FGeometry& MyGeometry, const FNavigationEvent& InNavigationEvent) override;

private:
	// Weak, so that the widget does not extend the interface's lifetime.
	TWeakPtr<ISlateViewport> ViewportInterface;
};
