/*
 * Presents children in a scrollable Slate box and keeps the settings and scroll offset so they can
 * be set before that box exists. Setters store and then forward; SynchronizeProperties replays
 * them after a build. Scrolling to a child needs a painted layout, so a request that cannot be met
 * at once is parked in PendingScrollIntoView and tried again from Slate's post-tick event.
 * StopWaitingForLayout ends that wait, and both release and destruction call it.
 */
#include "Components/ScrollBox.h"

#include "Components/ScrollBoxSlot.h"
#include "Framework/Application/SlateApplication.h"
#include "Templates/Casts.h"
#include "Textures/SlateTextureData.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Layout/SScrollBox.h"

namespace
{
	// A black ramp, darkest at the edge the shadow falls from (index 0).
	TSharedPtr<FSlateTextureData> MakeShadowRamp(bool bAlongX, bool bDarkAtStart)
	{
		constexpr int32 Steps = 16;
		TArray<FColor> Pixels;
		Pixels.SetNum(Steps);
		for (int32 Index = 0; Index < Steps; ++Index)
		{
			// Distance from the dark edge, from 0 to 1. With bDarkAtStart false the index is
			// mirrored, so index 15 gives 0.
			const float FromEdge = (float)(bDarkAtStart ? Index : Steps - 1 - Index) / (float)(Steps - 1);
			// The squared falloff fades quickly near the edge: alpha is 110 at distance 0, about
			// 49 at 5/15 and 0 at 1.
			Pixels[Index] = FColor(0, 0, 0, (uint8)FMath::RoundToInt(110.f * (1.f - FromEdge) * (1.f - FromEdge)));
		}
		// The ramp is one pixel thick, 16x1 along X or 1x16 along Y.
		return MakeShared<FSlateTextureData>(bAlongX ? Steps : 1, bAlongX ? 1 : Steps, MoveTemp(Pixels));
	}

	FSlateBrush MakeShadowBrush(bool bAlongX, bool bDarkAtStart)
	{
		FSlateBrush Brush;
		Brush.DrawAs = ESlateBrushDrawType::Image;
		Brush.SetTextureData(MakeShadowRamp(bAlongX, bDarkAtStart));
		return Brush;
	}

	const FScrollBoxStyle& GetDefaultScrollBoxStyle()
	{
		// Built on first use and then shared, so the four ramps are generated once and each scroll
		// box copies the finished style.
		static const FScrollBoxStyle Style = []
		{
			FScrollBoxStyle Result;
			// The dark end lies on the outer side: at the start for top and left, at the end for
			// bottom and right.
			Result.SetTopShadowBrush(MakeShadowBrush(false, true));
			Result.SetBottomShadowBrush(MakeShadowBrush(false, false));
			Result.SetLeftShadowBrush(MakeShadowBrush(true, true));
			Result.SetRightShadowBrush(MakeShadowBrush(true, false));
			return Result;
		}();
		return Style;
	}
} // namespace

UScrollBox::UScrollBox()
	: WidgetStyle(GetDefaultScrollBoxStyle())
{
	// A list seen through a window: what is scrolled out of it must not draw over its neighbours.
	Clipping = EWidgetClipping::ClipToBounds;
}

float UScrollBox::GetScrollOffset() const
{
	// Before the Slate box exists, the offset it will be given is reported instead.
	return MyScrollBox ? MyScrollBox->GetScrollOffset() : DesiredScrollOffset;
}

float UScrollBox::GetScrollOffsetOfEnd() const
{
	return MyScrollBox ? MyScrollBox->GetScrollOffsetOfEnd() : 0.f;
}

void UScrollBox::SetScrollOffset(float NewScrollOffset)
{
	DesiredScrollOffset = NewScrollOffset;
	if (MyScrollBox)
	{
		MyScrollBox->SetScrollOffset(NewScrollOffset);
	}
}

void UScrollBox::ScrollToStart()
{
	SetScrollOffset(0.f);
}

void UScrollBox::ScrollToEnd()
{
	if (MyScrollBox)
	{
		// Where the end lies is known only to the Slate box, so without one this call does nothing
		// and is not remembered. The resulting offset is read back for a later rebuild.
		MyScrollBox->ScrollToEnd();
		DesiredScrollOffset = MyScrollBox->GetScrollOffset();
	}
}

void UScrollBox::ScrollWidgetIntoView(UWidget* WidgetToFind, bool bAnimateScroll, EDescendantScrollDestination ScrollDestination, float Padding)
{
	if (!WidgetToFind)
	{
		return;
	}
	FPendingScrollIntoView Request;
	Request.Widget = WidgetToFind;
	Request.bAnimate = bAnimateScroll;
	Request.Destination = ScrollDestination;
	Request.Padding = Padding;
	if (TryScrollIntoView(Request))
	{
		// An older request is dropped as well, as this newer one has replaced it. If the tick
		// handler is still registered, its next call finds nothing pending and unregisters itself.
		PendingScrollIntoView.Reset();
		return;
	}
	// Not laid out yet (just built, or the widget was only now added): try after the next frame.
	PendingScrollIntoView = Request;
	// One registration serves any number of requests: a second call before the next frame only
	// overwrites the pending one, so the last caller wins.
	if (!PostTickHandle.IsValid() && FSlateApplication::IsInitialized())
	{
		PostTickHandle = FSlateApplication::Get().OnPostTick().AddUObject(this, &UScrollBox::HandlePostTick);
	}
}

bool UScrollBox::TryScrollIntoView(const FPendingScrollIntoView& Request)
{
	UWidget* Target = Request.Widget.Get();
	// Until the box has been painted there is no layout from which to work out the child's
	// position.
	if (!MyScrollBox || !Target || !MyScrollBox->WasPaintedLastFrame())
	{
		return false;
	}
	// Only an already built Slate widget is used; a target without one makes the attempt fail.
	TSharedPtr<SWidget> TargetWidget = Target->GetCachedWidget();
	if (!TargetWidget || !MyScrollBox->ScrollDescendantIntoView(TargetWidget, Request.bAnimate, Request.Destination, Request.Padding))
	{
		return false;
	}
	// Recorded so that SynchronizeProperties does not scroll back to an older offset.
	DesiredScrollOffset = MyScrollBox->GetScrollOffset();
	return true;
}

void UScrollBox::HandlePostTick(float DeltaTime)
{
	// Gone or no longer possible (the widget left the box): give up rather than wait forever.
	if (!PendingScrollIntoView.IsSet() || !PendingScrollIntoView->Widget.IsValid() || !MyScrollBox)
	{
		StopWaitingForLayout();
		return;
	}
	// Not painted yet, so the request and the registration are kept for another frame.
	if (!MyScrollBox->WasPaintedLastFrame())
	{
		return;
	}
	// The result is ignored on purpose: once the box has been painted there is a single try, and
	// the wait ends whether or not the target was found.
	TryScrollIntoView(PendingScrollIntoView.GetValue());
	StopWaitingForLayout();
}

void UScrollBox::StopWaitingForLayout()
{
	PendingScrollIntoView.Reset();
	// Slate may already be shut down when this runs from BeginDestroy; then there is no event to
	// leave and only the handle is cleared. Calling this with nothing pending is harmless.
	if (PostTickHandle.IsValid() && FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().OnPostTick().Remove(PostTickHandle);
	}
	PostTickHandle.Reset();
}

void UScrollBox::SetWidgetStyle(const FScrollBoxStyle& InStyle)
{
	WidgetStyle = InStyle;
	PushStyle();
}

void UScrollBox::SetWidgetBarStyle(const FScrollBarStyle& InBarStyle)
{
	WidgetBarStyle = InBarStyle;
	PushStyle();
}

void UScrollBox::PushStyle()
{
	if (MyScrollBox)
	{
		// The bar is styled by its own property, whatever the box style says about it.
		FScrollBoxStyle Combined = WidgetStyle;
		Combined.BarStyle = WidgetBarStyle;
		MyScrollBox->SetStyle(&Combined);
	}
}

void UScrollBox::SetOrientation(EOrientation InOrientation)
{
	Orientation = InOrientation;
	if (MyScrollBox)
	{
		MyScrollBox->SetOrientation(Orientation);
	}
}

void UScrollBox::SetScrollBarVisibility(ESlateVisibility InVisibility)
{
	ScrollBarVisibility = InVisibility;
	if (MyScrollBox)
	{
		// The stored value is an ESlateVisibility, which has to be converted to the visibility
		// type Slate uses.
		MyScrollBox->SetScrollBarVisibility(UWidgetSlateVisibility::ConvertSerializedVisibilityToRuntime(ScrollBarVisibility));
	}
}

void UScrollBox::SetScrollbarThickness(const FVector2D& InThickness)
{
	ScrollbarThickness = InThickness;
	if (MyScrollBox)
	{
		MyScrollBox->SetScrollBarThickness(ScrollbarThickness);
	}
}

void UScrollBox::SetAlwaysShowScrollbar(bool bInAlwaysShowScrollbar)
{
	AlwaysShowScrollbar = bInAlwaysShowScrollbar;
	if (MyScrollBox)
	{
		MyScrollBox->SetScrollBarAlwaysVisible(AlwaysShowScrollbar);
	}
}

void UScrollBox::SetConsumeMouseWheel(bool bInConsumeMouseWheel)
{
	bConsumeMouseWheel = bInConsumeMouseWheel;
	if (MyScrollBox)
	{
		MyScrollBox->SetConsumeMouseWheel(bConsumeMouseWheel);
	}
}

void UScrollBox::SetScrollWhenFocusChanges(EScrollWhenFocusChanges InScrollWhenFocusChanges)
{
	ScrollWhenFocusChanges = InScrollWhenFocusChanges;
	if (MyScrollBox)
	{
		MyScrollBox->SetScrollWhenFocusChanges(ScrollWhenFocusChanges);
	}
}

void UScrollBox::SetNavigationScrollPadding(float InPadding)
{
	NavigationScrollPadding = InPadding;
	if (MyScrollBox)
	{
		MyScrollBox->SetNavigationScrollPadding(NavigationScrollPadding);
	}
}

TSharedRef<SWidget> UScrollBox::RebuildWidget()
{
	MyScrollBox = SNew(SScrollBox);
	// Only the children are added here; the box's own settings follow in SynchronizeProperties.
	RebuildSlateSlots();
	return MyScrollBox.ToSharedRef();
}

void UScrollBox::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (!MyScrollBox)
	{
		return;
	}
	PushStyle();
	MyScrollBox->SetOrientation(Orientation);
	MyScrollBox->SetScrollBarVisibility(UWidgetSlateVisibility::ConvertSerializedVisibilityToRuntime(ScrollBarVisibility));
	MyScrollBox->SetScrollBarThickness(ScrollbarThickness);
	MyScrollBox->SetScrollBarAlwaysVisible(AlwaysShowScrollbar);
	MyScrollBox->SetConsumeMouseWheel(bConsumeMouseWheel);
	MyScrollBox->SetScrollWhenFocusChanges(ScrollWhenFocusChanges);
	MyScrollBox->SetNavigationScrollPadding(NavigationScrollPadding);
	// The offset goes last, after the orientation and the other settings it is meant to apply to.
	MyScrollBox->SetScrollOffset(DesiredScrollOffset);
}

void UScrollBox::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	for (UPanelSlot* Each : Slots)
	{
		// Slots are told to drop their Slate side even when the children are kept, because the
		// Slate box they were built into is let go below.
		if (Each && !bReleaseChildren)
		{
			Each->ReleaseSlateResources(false);
		}
	}
	StopWaitingForLayout();
	MyScrollBox.Reset();
}

void UScrollBox::BeginDestroy()
{
	// Leaves the post-tick event before destruction goes on, even if the Slate resources were not
	// released first.
	StopWaitingForLayout();
	Super::BeginDestroy();
}

UClass* UScrollBox::GetSlotClass() const
{
	return UScrollBoxSlot::StaticClass();
}

void UScrollBox::OnSlotAdded(UPanelSlot* InSlot)
{
	if (!MyScrollBox)
	{
		return;
	}
	// Slate keeps its own order: a child inserted before others means building the slots again.
	if (Slots.Num() > 0 && Slots.Last() == InSlot)
	{
		CastChecked<UScrollBoxSlot>(InSlot)->BuildSlot(MyScrollBox.ToSharedRef());
	}
	else
	{
		RebuildSlateSlots();
	}
}

void UScrollBox::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (MyScrollBox && InSlot->Content)
	{
		// The Slate slot is found by the child's Slate widget, so a child that has none needs no
		// removal here.
		if (TSharedPtr<SWidget> Child = InSlot->Content->GetCachedWidget())
		{
			MyScrollBox->RemoveSlot(Child.ToSharedRef());
		}
	}
}

void UScrollBox::RebuildSlateSlots()
{
	// Needs a live MyScrollBox, which both callers ensure. The old slots are cleared first, since
	// each BuildSlot call below is meant to fill an empty box in the order of Slots.
	MyScrollBox->ClearChildren();
	for (UPanelSlot* Each : Slots)
	{
		if (UScrollBoxSlot* ScrollSlot = Cast<UScrollBoxSlot>(Each))
		{
			ScrollSlot->BuildSlot(MyScrollBox.ToSharedRef());
		}
	}
}
