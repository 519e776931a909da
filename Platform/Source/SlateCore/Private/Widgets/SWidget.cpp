#include "Widgets/SWidget.h"

#include "Application/SlateApplicationBase.h"
#include "Input/HittestGrid.h"
#include "Internationalization/TextLocalizationManager.h"
#include "Layout/WidgetPath.h"
#include "Types/NavigationMetaData.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SNullWidget.h"

SWidget::SWidget()
	: Visibility(EVisibility::Visible), EnabledState(true), RenderTransformPivot(FVector2D::ZeroVector)
{
}

SWidget::~SWidget() = default;

void SWidget::SWidgetConstruct(const FSlateBaseNamedArgs& Args)
{
	Visibility = Args._Visibility;
	EnabledState = Args._IsEnabled;
	RenderTransform = Args._RenderTransform;
	RenderTransformPivot = Args._RenderTransformPivot;
	Cursor = Args._Cursor;
	RenderOpacity = Args._RenderOpacity;
	Clipping = Args._Clipping;
	Tag = Args._Tag;
	bForceVolatile = Args._ForceVolatile;
	for (const TSharedRef<ISlateMetaData>& MetaData : Args._MetaData)
	{
		MetaDataList.Add(MetaData);
	}
}

bool SWidget::SlatePrepass(float InLayoutScaleMultiplier)
{
	const EVisibility CurrentVisibility = Visibility.Get();
	const bool bVisibilityChanged = CurrentVisibility != LastPrepassVisibility;
	LastPrepassVisibility = CurrentVisibility;
	// A collapsed subtree takes no space; its sizes are brought up to date when it shows again.
	if (CurrentVisibility == EVisibility::Collapsed)
	{
		return bVisibilityChanged;
	}

	// Every change below this widget invalidated it too, so a settled subtree that was not
	// invalidated holds the sizes the last walk left. Texts show anew for a new text revision.
	const int32 TextRevision = FTextLocalizationManager::Get().GetTextRevision();
	if (bSubtreeSettled && !bNeedsDesiredSize && PrepassLayoutScale == InLayoutScaleMultiplier && SettledTextRevision == TextRevision)
	{
		return bVisibilityChanged;
	}

	bool bSettled = !IsVolatile() && !PollsEachPrepass();
	bool bChildChanged = false;
	if (FChildren* Children = GetChildren())
	{
		const int32 NumChildren = Children->Num();
		for (int32 Index = 0; Index < NumChildren; ++Index)
		{
			SWidget* Child = Children->GetChildPtrAt(Index);
			const float ChildScale = InLayoutScaleMultiplier * GetRelativeLayoutScale(Index, InLayoutScaleMultiplier);
			bChildChanged |= Child->SlatePrepass(ChildScale);
			// A collapsed child is invalidated when it shows again, unless its visibility is bound.
			bSettled &= !Child->Visibility.IsBound() && (Child->LastPrepassVisibility == EVisibility::Collapsed || Child->bSubtreeSettled);
		}
	}
	bSubtreeSettled = bSettled;
	SettledTextRevision = TextRevision;

	CacheVolatileState();
	if (bNeedsDesiredSize || bChildChanged || IsVolatile() || PrepassLayoutScale != InLayoutScaleMultiplier)
	{
		const FVector2D NewDesiredSize = ComputeDesiredSize(InLayoutScaleMultiplier);
		const bool bSizeChanged = NewDesiredSize != DesiredSize;
		DesiredSize = NewDesiredSize;
		PrepassLayoutScale = InLayoutScaleMultiplier;
		bNeedsDesiredSize = false;
		return bSizeChanged || bVisibilityChanged;
	}
	return bVisibilityChanged;
}

void SWidget::Invalidate(EInvalidateWidgetReason Reason)
{
	if (((uint8)Reason & ((uint8)EInvalidateWidgetReason::Layout | (uint8)EInvalidateWidgetReason::Visibility)) == 0)
	{
		// Every frame is painted anew, so a paint-only change needs nothing.
		return;
	}
	for (SWidget* Widget = this; Widget; Widget = Widget->RawParent)
	{
		Widget->bNeedsDesiredSize = true;
	}
}

void SWidget::SetVisibility(const TAttribute<EVisibility>& InVisibility)
{
	Visibility = InVisibility;
	Invalidate(EInvalidateWidgetReason::Visibility);
}

bool SWidget::FindChildGeometry(const FGeometry& MyGeometry, const SWidget* Descendant, FGeometry& OutGeometry) const
{
	if (Descendant == this)
	{
		OutGeometry = MyGeometry;
		return true;
	}
	// The chain from the descendant up to this widget tells which child to arrange at each level.
	TArray<const SWidget*> Chain;
	for (const SWidget* Widget = Descendant; Widget; Widget = Widget->RawParent)
	{
		if (Widget == this)
		{
			break;
		}
		Chain.Add(Widget);
		if (!Widget->RawParent)
		{
			return false;
		}
	}
	FGeometry Current = MyGeometry;
	const SWidget* CurrentWidget = this;
	for (int32 Index = Chain.Num() - 1; Index >= 0; --Index)
	{
		FArrangedChildren Arranged(EVisibility::All);
		CurrentWidget->ArrangeChildren(Current, Arranged);
		bool bFound = false;
		for (const FArrangedWidget& Child : Arranged)
		{
			if (&Child.Widget.Get() == Chain[Index])
			{
				Current = Child.Geometry;
				CurrentWidget = Chain[Index];
				bFound = true;
				break;
			}
		}
		if (!bFound)
		{
			return false;
		}
	}
	OutGeometry = Current;
	return true;
}

int32 SWidget::Paint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
					 int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	PersistentGeometry = AllottedGeometry;
	const EVisibility CurrentVisibility = Visibility.Get();
	if (!CurrentVisibility.IsVisible())
	{
		return LayerId;
	}

	const bool bEnabled = bParentEnabled && IsEnabled();
	bEnabledInTree = bParentEnabled;

	// Work stays proportional to what is visible: nothing outside the culling rect is ticked, drawn
	// or recorded (the rows of a long list scrolled out of view wait until they are seen again).
	const FSlateRect Bounds = AllottedGeometry.GetRenderBoundingRect();
	FSlateRect CullingRect = MyCullingRect.IntersectionWith(Bounds);
	if (CullingRect.IsEmpty() && !(Bounds.GetSize().X == 0.f || Bounds.GetSize().Y == 0.f))
	{
		return LayerId;
	}
	if (bCanTick)
	{
		const_cast<SWidget*>(this)->Tick(AllottedGeometry, Args.GetCurrentTime(), Args.GetDeltaTime());
	}
	LastPaintFrame = Args.GetFrameNumber();

	const bool bClips = Clipping != EWidgetClipping::Inherit && Clipping != EWidgetClipping::OnDemand;
	if (bClips)
	{
		FSlateClippingZone Zone(AllottedGeometry.ToPaintGeometry());
		Zone.SetShouldIntersectParent(Clipping != EWidgetClipping::ClipToBoundsWithoutIntersecting);
		OutDrawElements.PushClip(Zone);
		CullingRect = Clipping == EWidgetClipping::ClipToBoundsWithoutIntersecting ? Bounds : CullingRect;
	}
	else
	{
		CullingRect = MyCullingRect;
	}

	const bool bSelfHittestable = Args.GetInheritedHittestability() && CurrentVisibility.IsHitTestVisible();
	if (FHittestGrid* Grid = Args.GetHittestGrid())
	{
		Grid->AddWidget(this, AllottedGeometry, MyCullingRect, bSelfHittestable, bEnabled && SupportsKeyboardFocus());
	}

	FWidgetStyle ContentStyle = InWidgetStyle;
	ContentStyle.BlendOpacity(RenderOpacity);
	const FPaintArgs ChildArgs =
		Args.WithNewParent(this).WithInheritedHittestability(Args.GetInheritedHittestability() && CurrentVisibility.AreChildrenHitTestVisible());
	const int32 NewLayerId = OnPaint(ChildArgs, AllottedGeometry, CullingRect, OutDrawElements, LayerId, ContentStyle, bEnabled);

	if (bClips)
	{
		OutDrawElements.PopClip();
	}
	return NewLayerId;
}

bool SWidget::WasPaintedLastFrame() const
{
	return FSlateApplicationBase::IsInitialized() && LastPaintFrame != 0 && LastPaintFrame == FSlateApplicationBase::Get().GetLastPaintedFrame();
}

bool SWidget::HasKeyboardFocus() const
{
	return HasUserFocus(0).IsSet();
}

TOptional<EFocusCause> SWidget::HasUserFocus(int32 UserIndex) const
{
	return FSlateApplicationBase::IsInitialized() ? FSlateApplicationBase::Get().HasUserFocus(this, UserIndex) : TOptional<EFocusCause>();
}

TOptional<EFocusCause> SWidget::HasAnyUserFocus() const
{
	return FSlateApplicationBase::IsInitialized() ? FSlateApplicationBase::Get().HasAnyUserFocus(this) : TOptional<EFocusCause>();
}

bool SWidget::HasFocusedDescendants() const
{
	return FSlateApplicationBase::IsInitialized() && FSlateApplicationBase::Get().HasFocusedDescendants(this);
}

bool SWidget::HasUserFocusedDescendants(int32 UserIndex) const
{
	return FSlateApplicationBase::IsInitialized() && FSlateApplicationBase::Get().HasUserFocusedDescendants(this, UserIndex);
}

bool SWidget::HasMouseCapture() const
{
	return FSlateApplicationBase::IsInitialized() && FSlateApplicationBase::Get().HasMouseCapture(this);
}

bool SWidget::IsDirectlyHovered() const
{
	return FSlateApplicationBase::IsInitialized() && FSlateApplicationBase::Get().IsWidgetDirectlyHovered(this);
}

FReply SWidget::OnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	return FReply::Unhandled();
}

FReply SWidget::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	if (SupportsKeyboardFocus() && FSlateApplicationBase::IsInitialized())
	{
		const EUINavigation Direction = FSlateApplicationBase::Get().GetNavigationDirectionFromKey(InKeyEvent);
		if (Direction != EUINavigation::Invalid)
		{
			const ENavigationGenesis Genesis = InKeyEvent.GetKey().IsGamepadKey() ? ENavigationGenesis::Controller : ENavigationGenesis::Keyboard;
			return FReply::Handled().SetNavigation(Direction, Genesis);
		}
	}
	return FReply::Unhandled();
}

FReply SWidget::OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	return FReply::Unhandled();
}

FReply SWidget::OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent)
{
	return FReply::Unhandled();
}

FReply SWidget::OnAnalogValueChanged(const FGeometry& MyGeometry, const FAnalogInputEvent& InAnalogInputEvent)
{
	return FReply::Unhandled();
}

FReply SWidget::OnPreviewMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return FReply::Unhandled();
}

FReply SWidget::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return FReply::Unhandled();
}

FReply SWidget::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return FReply::Unhandled();
}

FReply SWidget::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return FReply::Unhandled();
}

FReply SWidget::OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return FReply::Unhandled();
}

FReply SWidget::OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return FReply::Unhandled();
}

void SWidget::OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
}

void SWidget::OnMouseLeave(const FPointerEvent& MouseEvent)
{
}

void SWidget::OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
}

FCursorReply SWidget::OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const
{
	const TOptional<EMouseCursor::Type> TheCursor = Cursor.Get();
	return TheCursor.IsSet() ? FCursorReply::Cursor(TheCursor.GetValue()) : FCursorReply::Unhandled();
}

FReply SWidget::OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent)
{
	return FReply::Unhandled();
}

void SWidget::OnFocusLost(const FFocusEvent& InFocusEvent)
{
}

void SWidget::OnFocusChanging(const FWeakWidgetPath& PreviousFocusPath, const FWidgetPath& NewWidgetPath, const FFocusEvent& InFocusEvent)
{
}

FNavigationReply SWidget::OnNavigation(const FGeometry& MyGeometry, const FNavigationEvent& InNavigationEvent)
{
	const EUINavigation Direction = InNavigationEvent.GetNavigationType();
	if (const TSharedPtr<FNavigationMetaData> NavigationMetaData = GetMetaData<FNavigationMetaData>())
	{
		switch (NavigationMetaData->GetBoundaryRule(Direction))
		{
			case EUINavigationRule::Explicit:
				return FNavigationReply::Explicit(NavigationMetaData->GetFocusRecipient(Direction));
			case EUINavigationRule::Custom:
				return FNavigationReply::Custom(NavigationMetaData->GetFocusDelegate(Direction));
			case EUINavigationRule::CustomBoundary:
				return FNavigationReply::CustomBoundary(NavigationMetaData->GetFocusDelegate(Direction));
			case EUINavigationRule::Stop:
				return FNavigationReply::Stop();
			case EUINavigationRule::Wrap:
				return FNavigationReply::Wrap();
			default:
				break;
		}
	}
	return FNavigationReply::Escape();
}

void SWidget::AssignParentWidget(const TSharedPtr<SWidget>& InParent)
{
	// The null widget stands in many slots at once and so has no parent.
	if (this == &SNullWidget::NullWidget.Get())
	{
		return;
	}
	ParentWidgetPtr = InParent;
	RawParent = InParent.Get();
	if (RawParent)
	{
		Invalidate(EInvalidateWidgetReason::Layout);
	}
}

void SWidget::ConditionallyDetatchParentWidget(const SWidget* InExpectedParent)
{
	if (RawParent == InExpectedParent && this != &SNullWidget::NullWidget.Get())
	{
		ParentWidgetPtr.Reset();
		RawParent = nullptr;
	}
}

bool SWidget::IsDescendantOf(const SWidget* Ancestor) const
{
	for (const SWidget* Widget = this; Widget; Widget = Widget->RawParent)
	{
		if (Widget == Ancestor)
		{
			return true;
		}
	}
	return false;
}

FString SWidget::ToString() const
{
	FString Result = TypeName.ToString();
	if (!Tag.IsNone())
	{
		Result += TEXT(" [");
		Result += Tag.ToString();
		Result += TEXT("]");
	}
	return Result;
}
