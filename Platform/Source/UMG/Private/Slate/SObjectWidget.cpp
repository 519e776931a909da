/*
 * Stands in the Slate tree for a user widget and forwards ticks, painting, input, focus and
 * navigation to its Native methods. The object is reached through GetLiveWidget on each call, so
 * the Slate side can outlast it and then acts as a plain container. Some handlers go on to the
 * SCompoundWidget version when the reply is unhandled, while others return the user widget's reply
 * as it is.
 */
#include "Slate/SObjectWidget.h"

#include "Blueprint/UserWidget.h"
#include "Layout/WidgetPath.h"

// The content becomes the only child, and the user widget itself is kept in WidgetObject for the
// forwarding.
void SObjectWidget::Construct(const FArguments& InArgs, UUserWidget* InWidgetObject)
{
	WidgetObject = InWidgetObject;
	ChildSlot[InArgs._Content.Widget];
}

// The pointer can still resolve while the object's destruction has begun, so the flag is checked
// too; callers get null from that moment and must test for it.
UUserWidget* SObjectWidget::GetLiveWidget() const
{
	UUserWidget* Widget = WidgetObject.Get();
	return Widget && !Widget->HasAnyFlags(RF_BeginDestroyed) ? Widget : nullptr;
}

bool SObjectWidget::SupportsKeyboardFocus() const
{
	const UUserWidget* Widget = GetLiveWidget();
	// Without a live widget no focus is accepted.
	return Widget && Widget->IsFocusable();
}

void SObjectWidget::Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime)
{
	if (UUserWidget* Widget = GetLiveWidget())
	{
		Widget->NativeTick(AllottedGeometry, InDeltaTime);
	}
}

int32 SObjectWidget::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
							 int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// Children are painted first, because the highest layer they used is where the widget's own
	// drawing starts.
	const int32 MaxLayer = SCompoundWidget::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
	if (const UUserWidget* Widget = GetLiveWidget())
	{
		// The widget's own drawing goes above its children.
		return Widget->NativePaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, MaxLayer, InWidgetStyle, bParentEnabled && IsEnabled());
	}
	return MaxLayer;
}

// Each handler gives the user widget the first say; what it leaves unhandled gets Slate's default.

FReply SObjectWidget::OnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	UUserWidget* Widget = GetLiveWidget();
	return Widget ? Widget->NativeOnPreviewKeyDown(MyGeometry, InKeyEvent) : FReply::Unhandled();
}

FReply SObjectWidget::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	if (UUserWidget* Widget = GetLiveWidget())
	{
		// A handled reply ends here, so the base class does not act on a key the user widget has
		// consumed; otherwise the base handler decides.
		FReply Reply = Widget->NativeOnKeyDown(MyGeometry, InKeyEvent);
		if (Reply.IsEventHandled())
		{
			return Reply;
		}
	}
	return SCompoundWidget::OnKeyDown(MyGeometry, InKeyEvent);
}

FReply SObjectWidget::OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	UUserWidget* Widget = GetLiveWidget();
	// The reply goes back unchanged, handled or not, without a call to the base class.
	return Widget ? Widget->NativeOnKeyUp(MyGeometry, InKeyEvent) : FReply::Unhandled();
}

FReply SObjectWidget::OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent)
{
	UUserWidget* Widget = GetLiveWidget();
	return Widget ? Widget->NativeOnKeyChar(MyGeometry, InCharacterEvent) : FReply::Unhandled();
}

FReply SObjectWidget::OnAnalogValueChanged(const FGeometry& MyGeometry, const FAnalogInputEvent& InAnalogInputEvent)
{
	if (UUserWidget* Widget = GetLiveWidget())
	{
		// Same order as OnKeyDown: the base class sees the analog value only if the user widget
		// leaves it unhandled.
		FReply Reply = Widget->NativeOnAnalogValueChanged(MyGeometry, InAnalogInputEvent);
		if (Reply.IsEventHandled())
		{
			return Reply;
		}
	}
	return SCompoundWidget::OnAnalogValueChanged(MyGeometry, InAnalogInputEvent);
}

FReply SObjectWidget::OnPreviewMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	UUserWidget* Widget = GetLiveWidget();
	return Widget ? Widget->NativeOnPreviewMouseButtonDown(MyGeometry, MouseEvent) : FReply::Unhandled();
}

FReply SObjectWidget::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	UUserWidget* Widget = GetLiveWidget();
	return Widget ? Widget->NativeOnMouseButtonDown(MyGeometry, MouseEvent) : FReply::Unhandled();
}

FReply SObjectWidget::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	UUserWidget* Widget = GetLiveWidget();
	return Widget ? Widget->NativeOnMouseButtonUp(MyGeometry, MouseEvent) : FReply::Unhandled();
}

FReply SObjectWidget::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	UUserWidget* Widget = GetLiveWidget();
	return Widget ? Widget->NativeOnMouseMove(MyGeometry, MouseEvent) : FReply::Unhandled();
}

FReply SObjectWidget::OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (UUserWidget* Widget = GetLiveWidget())
	{
		// The base handler is the fallback for a double click the user widget does not handle.
		FReply Reply = Widget->NativeOnMouseButtonDoubleClick(MyGeometry, MouseEvent);
		if (Reply.IsEventHandled())
		{
			return Reply;
		}
	}
	return SCompoundWidget::OnMouseButtonDoubleClick(MyGeometry, MouseEvent);
}

FReply SObjectWidget::OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	UUserWidget* Widget = GetLiveWidget();
	return Widget ? Widget->NativeOnMouseWheel(MyGeometry, MouseEvent) : FReply::Unhandled();
}

void SObjectWidget::OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// The base class goes first, so its own handling of the enter event is done by the time the
	// user widget's code runs.
	SCompoundWidget::OnMouseEnter(MyGeometry, MouseEvent);
	if (UUserWidget* Widget = GetLiveWidget())
	{
		Widget->NativeOnMouseEnter(MyGeometry, MouseEvent);
	}
}

void SObjectWidget::OnMouseLeave(const FPointerEvent& MouseEvent)
{
	SCompoundWidget::OnMouseLeave(MouseEvent);
	if (UUserWidget* Widget = GetLiveWidget())
	{
		Widget->NativeOnMouseLeave(MouseEvent);
	}
}

void SObjectWidget::OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
	// There is no reply to give for lost capture, so both the base class and the user widget are
	// told.
	SCompoundWidget::OnMouseCaptureLost(CaptureLostEvent);
	if (UUserWidget* Widget = GetLiveWidget())
	{
		Widget->NativeOnMouseCaptureLost(CaptureLostEvent);
	}
}

FReply SObjectWidget::OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent)
{
	UUserWidget* Widget = GetLiveWidget();
	return Widget ? Widget->NativeOnFocusReceived(MyGeometry, InFocusEvent) : FReply::Unhandled();
}

void SObjectWidget::OnFocusLost(const FFocusEvent& InFocusEvent)
{
	if (UUserWidget* Widget = GetLiveWidget())
	{
		Widget->NativeOnFocusLost(InFocusEvent);
	}
}

// Compares the old and new focus paths and tells the user widget only when focus enters or leaves
// its subtree. When focus moves from one child to another inside it, both paths contain this
// widget and neither notification is sent.
void SObjectWidget::OnFocusChanging(const FWeakWidgetPath& PreviousFocusPath, const FWidgetPath& NewWidgetPath, const FFocusEvent& InFocusEvent)
{
	SCompoundWidget::OnFocusChanging(PreviousFocusPath, NewWidgetPath, InFocusEvent);
	UUserWidget* Widget = GetLiveWidget();
	if (!Widget)
	{
		return;
	}
	const bool bWasOnPath = PreviousFocusPath.ContainsWidget(this);
	const bool bIsOnPath = NewWidgetPath.ContainsWidget(this);
	if (bIsOnPath && !bWasOnPath)
	{
		Widget->NativeOnAddedToFocusPath(InFocusEvent);
	}
	else if (bWasOnPath && !bIsOnPath)
	{
		Widget->NativeOnRemovedFromFocusPath(InFocusEvent);
	}
}

FNavigationReply SObjectWidget::OnNavigation(const FGeometry& MyGeometry, const FNavigationEvent& InNavigationEvent)
{
	// The default is worked out first and handed to the user widget, which can return it or give
	// another; without a live widget the default stands.
	const FNavigationReply DefaultReply = SCompoundWidget::OnNavigation(MyGeometry, InNavigationEvent);
	UUserWidget* Widget = GetLiveWidget();
	return Widget ? Widget->NativeOnNavigation(MyGeometry, InNavigationEvent, DefaultReply) : DefaultReply;
}
