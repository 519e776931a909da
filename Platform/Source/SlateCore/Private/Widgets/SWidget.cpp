#include "Widgets/SWidget.h"

#include "Application/SlateApplicationBase.h"
#include "Input/HittestGrid.h"
#include "Internationalization/TextLocalizationManager.h"
#include "Layout/WidgetPath.h"
#include "Types/NavigationMetaData.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SNullWidget.h"

#include <cstdio>
#include <cstdlib>

// What a widget painted last time it was painted anew, and everything that painting depended on
// from outside the subtree. Inside it, every change invalidates the widget and its ancestors.
struct SWidget::FKeptPaint
{
	FSlateCachedElements Elements;
	// The widgets painted, in painting order: what input routing and navigation find.
	TArray<FHittestGrid::FEntry> Entries;
	// Those of them that tick (parents first), each as the few bytes a frame drawn again reads of
	// it, with its entry. A row of a list at rest has one, of the dozen widgets it paints: the
	// others are not touched at all while the paint is drawn again.
	struct FTicker
	{
		TWeakPtr<SWidget> Weak;
		SWidget* Widget = nullptr;
		int32 Entry = 0;
	};
	TArray<FTicker> Tickers;
	FHittestGrid::FPlacement Placement;
	int32 Layer = 0;
	bool bValid = false;
	// Every widget kept was last painted in this frame. Those that do not tick hold a stamp that
	// points here rather than a frame, so drawing the paint again marks them all with one write.
	uint64 LastDrawnFrame = 0;

	~FKeptPaint() { ReleaseStamps(); }

	static constexpr uint64 StampBit = 1ull << 63;

	uint64 GetStamp() const { return StampBit | (uint64) reinterpret_cast<uintptr_t>(&LastDrawnFrame); }

	// The frame a widget was last painted in, from its own mark or the kept paint its stamp points to.
	static uint64 GetPaintedFrame(uint64 Mark) { return (Mark & StampBit) ? *reinterpret_cast<const uint64*>((uintptr_t)(Mark & ~StampBit)) : Mark; }

	// Before the widgets kept change or the paint goes, those still stamped from it take the frame
	// it last drew them in: a stamp never outlives its paint nor counts frames that did not draw
	// its widget. A widget stamped here is always among the entries, as stamps are only given to
	// them and the entries change only here.
	void ReleaseStamps()
	{
		const uint64 Stamp = GetStamp();
		for (const FHittestGrid::FEntry& Entry : Entries)
		{
			if (Entry.Widget.IsValid() && Entry.WidgetPtr->LastPaintFrame == Stamp)
			{
				Entry.WidgetPtr->LastPaintFrame = LastDrawnFrame;
			}
		}
	}

	// Every widget kept that does not tick reads its painted frame from here from now on.
	void StampWidgets() const
	{
		const uint64 Stamp = GetStamp();
		for (const FHittestGrid::FEntry& Entry : Entries)
		{
			if (!Entry.WidgetPtr->bCanTick)
			{
				Entry.WidgetPtr->LastPaintFrame = Stamp;
			}
		}
	}

	FGeometry Geometry;
	FSlateRect CullingRect;
	int32 LayerId = 0;
	FLinearColor Tint;
	FLinearColor Foreground;
	FLinearColor SubduedForeground;
	bool bParentEnabled = true;
	bool bHittestable = true;
	int32 TextRevision = 0;
	float ApplicationScale = 1.f;

	bool Holds(const FGeometry& InGeometry, const FSlateRect& InCullingRect, int32 InLayerId, const FWidgetStyle& Style, bool bInParentEnabled,
			   bool bInHittestable, int32 InTextRevision, float InScale) const
	{
		return bValid && Geometry == InGeometry && CullingRect == InCullingRect && LayerId == InLayerId && Tint == Style.GetColorAndOpacityTint() &&
			   Foreground == Style.GetForegroundColor() && SubduedForeground == Style.GetSubduedForegroundColor() && bParentEnabled == bInParentEnabled &&
			   bHittestable == bInHittestable && TextRevision == InTextRevision && ApplicationScale == InScale;
	}

	void SetKey(const FGeometry& InGeometry, const FSlateRect& InCullingRect, int32 InLayerId, const FWidgetStyle& Style, bool bInParentEnabled,
				bool bInHittestable, int32 InTextRevision, float InScale)
	{
		Geometry = InGeometry;
		CullingRect = InCullingRect;
		LayerId = InLayerId;
		Tint = Style.GetColorAndOpacityTint();
		Foreground = Style.GetForegroundColor();
		SubduedForeground = Style.GetSubduedForegroundColor();
		bParentEnabled = bInParentEnabled;
		bHittestable = bInHittestable;
		TextRevision = InTextRevision;
		ApplicationScale = InScale;
	}
};

namespace
{
	int32 CheckKeptPaintSetting = -1;

	// Moves on whenever a mark could be cleared (a widget painted anew, a desired size worked out)
	// or a parent changes. Until it moves, a widget whose walk-up ran in this epoch still has its
	// whole chain marked, so a second mark of it or of anything below it stops there: a screen set
	// up from a pool marks hundreds of parts under the same few ancestors. Per thread, as each
	// thread paints widget trees of its own.
	thread_local uint32 GInvalidationEpoch = 1;

	float CurrentApplicationScale()
	{
		return FSlateApplicationBase::IsInitialized() ? FSlateApplicationBase::Get().GetApplicationScale() : 1.f;
	}
}

void SWidget::SetCheckKeptPaint(bool bInCheck)
{
	CheckKeptPaintSetting = bInCheck ? 1 : 0;
}

bool SWidget::IsCheckingKeptPaint()
{
	if (CheckKeptPaintSetting < 0)
	{
		const char* Value = std::getenv("TALMER_CHECK_KEPT_PAINT");
		CheckKeptPaintSetting = Value && Value[0] == '1' ? 1 : 0;
	}
	return CheckKeptPaintSetting == 1;
}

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

	// Bound attributes read while painting count as polled: nothing says when they change.
	bool bSettled = !IsVolatile() && !PollsEachPrepass() && !HasBoundPaintAttributes() && !EnabledState.IsBound() && !RenderTransform.IsBound() &&
					!RenderTransformPivot.IsBound();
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
		++GInvalidationEpoch;
		if (bSizeChanged || bChildChanged || bVisibilityChanged)
		{
			// Painted after a change and before this prepass (a tick that added rows), the kept
			// paint of this widget and those above it shows the sizes from before.
			MarkPaintInvalidated();
		}
		return bSizeChanged || bVisibilityChanged;
	}
	if (bVisibilityChanged)
	{
		MarkPaintInvalidated();
	}
	return bVisibilityChanged;
}

void SWidget::Invalidate(EInvalidateWidgetReason Reason)
{
	if (Reason == EInvalidateWidgetReason::None)
	{
		return;
	}
	// Every ancestor may keep paint that holds this widget's. The walk goes all the way up: an
	// ancestor marked before and not painted since (culled, collapsed) may have kept-paint holders
	// above it that were painted anew in between. It stops only at a widget walked up from in the
	// same epoch, whose chain is still marked (see GInvalidationEpoch).
	const bool bLayout = ((uint8)Reason & ((uint8)EInvalidateWidgetReason::Layout | (uint8)EInvalidateWidgetReason::Visibility)) != 0;
	if (!bLayout)
	{
		MarkPaintInvalidated();
		return;
	}
	for (SWidget* Widget = this; Widget && Widget->LayoutWalkEpoch != GInvalidationEpoch; Widget = Widget->RawParent)
	{
		Widget->bPaintInvalidated = true;
		Widget->bNeedsDesiredSize = true;
		Widget->LayoutWalkEpoch = GInvalidationEpoch;
		Widget->PaintWalkEpoch = GInvalidationEpoch;
	}
}

void SWidget::MarkPaintInvalidated() const
{
	for (const SWidget* Widget = this; Widget && Widget->PaintWalkEpoch != GInvalidationEpoch; Widget = Widget->RawParent)
	{
		Widget->bPaintInvalidated = true;
		Widget->PaintWalkEpoch = GInvalidationEpoch;
	}
}

void SWidget::SetEnabled(const TAttribute<bool>& InEnabledState)
{
	EnabledState = InEnabledState;
	// A binding makes the prepass walk the subtree again, which tells kept paint it no longer holds.
	Invalidate(InEnabledState.IsBound() ? EInvalidateWidgetReason::Layout : EInvalidateWidgetReason::Paint);
}

void SWidget::SetRenderOpacity(float InOpacity)
{
	if (RenderOpacity != InOpacity)
	{
		RenderOpacity = InOpacity;
		Invalidate(EInvalidateWidgetReason::Paint);
	}
}

void SWidget::SetRenderTransform(const TAttribute<TOptional<FSlateRenderTransform>>& InTransform)
{
	if (RenderTransform.IdenticalTo(InTransform))
	{
		return;
	}
	RenderTransform = InTransform;
	Invalidate(InTransform.IsBound() ? EInvalidateWidgetReason::Layout : EInvalidateWidgetReason::Paint);
}

void SWidget::SetRenderTransformPivot(const TAttribute<FVector2D>& InPivot)
{
	if (RenderTransformPivot.IdenticalTo(InPivot))
	{
		return;
	}
	RenderTransformPivot = InPivot;
	Invalidate(InPivot.IsBound() ? EInvalidateWidgetReason::Layout : EInvalidateWidgetReason::Paint);
}

void SWidget::SetClipping(EWidgetClipping InClipping)
{
	if (Clipping != InClipping)
	{
		Clipping = InClipping;
		Invalidate(EInvalidateWidgetReason::Paint);
	}
}

void SWidget::SetVisibility(const TAttribute<EVisibility>& InVisibility)
{
	// Screens shown again from a pool set every part's visibility as it already stands.
	if (Visibility.IdenticalTo(InVisibility))
	{
		return;
	}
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
	const FSlateRect CullingRect = MyCullingRect.IntersectionWith(Bounds);
	if (CullingRect.IsEmpty() && !(Bounds.GetSize().X == 0.f || Bounds.GetSize().Y == 0.f))
	{
		return LayerId;
	}
	if ((bKeepsPaint || Args.ShouldKeepPaint()) && Args.IsPaintKeepingAllowed() && Args.GetHittestGrid())
	{
		return PaintKept(Args, AllottedGeometry, MyCullingRect, CullingRect, Bounds, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled, bEnabled,
						 CurrentVisibility);
	}
	return PaintAnew(Args, AllottedGeometry, MyCullingRect, CullingRect, Bounds, OutDrawElements, LayerId, InWidgetStyle, bEnabled, CurrentVisibility);
}

int32 SWidget::PaintAnew(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, const FSlateRect& InCullingRect,
						 const FSlateRect& Bounds, FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bEnabled,
						 EVisibility CurrentVisibility) const
{
	// What is drawn now reflects every change made so far; one made by the tick below or while the
	// subtree paints marks it again.
	bPaintInvalidated = false;
	++GInvalidationEpoch;
	const uint64 FrameNumber = Args.GetFrameNumber();
	if (bCanTick && (FrameNumber == 0 || LastTickFrame != FrameNumber))
	{
		LastTickFrame = FrameNumber;
		const_cast<SWidget*>(this)->Tick(AllottedGeometry, Args.GetCurrentTime(), Args.GetDeltaTime());
	}
	LastPaintFrame = FrameNumber;

	FSlateRect CullingRect = InCullingRect;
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
	const FPaintArgs ChildArgs = Args.WithNewParent(this)
									 .WithInheritedHittestability(Args.GetInheritedHittestability() && CurrentVisibility.AreChildrenHitTestVisible())
									 .WithPaintKept(false);
	const int32 NewLayerId = OnPaint(ChildArgs, AllottedGeometry, CullingRect, OutDrawElements, LayerId, ContentStyle, bEnabled);

	if (bClips)
	{
		OutDrawElements.PopClip();
	}
	return NewLayerId;
}

int32 SWidget::PaintKept(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, const FSlateRect& CullingRect,
						 const FSlateRect& Bounds, FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled,
						 bool bEnabled, EVisibility CurrentVisibility) const
{
	FHittestGrid& Grid = *Args.GetHittestGrid();
	const uint64 FrameNumber = Args.GetFrameNumber();
	const int32 TextRevision = FTextLocalizationManager::Get().GetTextRevision();
	const float Scale = CurrentApplicationScale();
	const bool bHittestable = Args.GetInheritedHittestability();
	FKeptPaint* Kept = KeptPaint.get();
	// A settled subtree has nothing volatile, polled or bound in it, as of this frame's prepass.
	bool bHolds = Kept && !bPaintInvalidated && bSubtreeSettled && !Visibility.IsBound() && SettledTextRevision == TextRevision &&
				  Kept->Holds(AllottedGeometry, MyCullingRect, LayerId, InWidgetStyle, bParentEnabled, bHittestable, TextRevision, Scale) &&
				  Kept->Elements.FitsClipOf(OutDrawElements);
	if (bHolds)
	{
		// The ticks come first, in painting order as always, each widget marked painted after its
		// own tick as a paint does. A tick that changes what is drawn invalidates, and the subtree
		// is painted anew (without ticking twice). Every widget kept is still in the subtree, or
		// taking it out would have invalidated: alive, though checked before it is touched.
		const FKeptPaint::FTicker* Tickers = Kept->Tickers.GetData();
		const int32 NumTickers = Kept->Tickers.Num();
		for (int32 Index = 0; Index < NumTickers; ++Index)
		{
			if (!Tickers[Index].Weak.IsValid())
			{
				bHolds = false;
				break;
			}
			SWidget* Widget = Tickers[Index].Widget;
			if (Widget->bCanTick && Widget->LastTickFrame != FrameNumber)
			{
				Widget->LastTickFrame = FrameNumber;
				Widget->Tick(Kept->Entries[Tickers[Index].Entry].Geometry, Args.GetCurrentTime(), Args.GetDeltaTime());
			}
			Widget->LastPaintFrame = FrameNumber;
		}
		if (!bHolds || bPaintInvalidated)
		{
			// Painted anew below, which marks again whatever it paints.
			for (int32 Index = 0; Index < NumTickers; ++Index)
			{
				if (Tickers[Index].Weak.IsValid())
				{
					Tickers[Index].Widget->LastPaintFrame = Kept->LastDrawnFrame;
				}
			}
			bHolds = false;
		}
	}
	if (bHolds)
	{
		Kept->LastDrawnFrame = FrameNumber;
		OutDrawElements.AppendCached(Kept->Elements);
		const bool bChecking = IsCheckingKeptPaint();
		Grid.AppendEntries(Kept->Entries, Kept->Placement, !bChecking);
		if (!bChecking)
		{
			return Kept->Layer;
		}
		// Painted anew after the copy, compared, and dropped: the copy is what the frame draws.
		const FSlateElementListMark AnewMark = OutDrawElements.GetMark();
		const int32 AnewEntries = Grid.GetNumEntries();
		const int32 AnewLayer = PaintAnew(Args, AllottedGeometry, MyCullingRect, CullingRect, Bounds, OutDrawElements, LayerId, InWidgetStyle, bEnabled,
										  CurrentVisibility);
		// Kept between checks, so a steady frame allocates nothing with the check on either.
		static FSlateCachedElements Anew;
		Anew.CopyFrom(OutDrawElements, AnewMark);
		FString Difference;
		bool bSame = Anew.IsSameAs(Kept->Elements, Difference);
		if (bSame && AnewLayer != Kept->Layer)
		{
			bSame = false;
			Difference = FString::Printf(TEXT("layer %d, now %d"), Kept->Layer, AnewLayer);
		}
		const int32 NumAnew = Grid.GetNumEntries() - AnewEntries;
		if (bSame && NumAnew != Kept->Entries.Num())
		{
			bSame = false;
			Difference = FString::Printf(TEXT("%d widgets painted, now %d"), Kept->Entries.Num(), NumAnew);
		}
		for (int32 Index = 0; bSame && Index < Kept->Entries.Num(); ++Index)
		{
			if (!FHittestGrid::IsSameEntry(Kept->Entries[Index], Grid.GetEntry(AnewEntries + Index)))
			{
				bSame = false;
				Difference = FString::Printf(TEXT("hit-test entry %d (%s) differs"), Index, *Kept->Entries[Index].WidgetPtr->ToString());
			}
		}
		// Only the widgets that ticked when the paint was kept are ticked while it is drawn again.
		for (int32 Index = 0, NextTicker = 0; bSame && Index < Kept->Entries.Num(); ++Index)
		{
			const bool bKeptAsTicker = NextTicker < Kept->Tickers.Num() && Kept->Tickers[NextTicker].Entry == Index;
			NextTicker += bKeptAsTicker ? 1 : 0;
			if (!bKeptAsTicker && Kept->Entries[Index].WidgetPtr->bCanTick)
			{
				bSame = false;
				Difference = FString::Printf(TEXT("%s ticks now"), *Kept->Entries[Index].WidgetPtr->ToString());
			}
		}
		if (!bSame)
		{
			// Which widgets were painted then and now tells where the change went unannounced.
			for (int32 Index = 0; Index < FMath::Max(NumAnew, Kept->Entries.Num()); ++Index)
			{
				const FString Then = Kept->Entries.IsValidIndex(Index) ? Kept->Entries[Index].WidgetPtr->ToString() : FString(TEXT("-"));
				const FString Now = Index < NumAnew ? Grid.GetEntry(AnewEntries + Index).WidgetPtr->ToString() : FString(TEXT("-"));
				std::fprintf(stderr, "  painted %d: %s / %s\n", Index, TCHAR_TO_UTF8(*Then), TCHAR_TO_UTF8(*Now));
			}
			for (const SWidget* Up = RawParent; Up; Up = Up->RawParent)
			{
				std::fprintf(stderr, "  under %s%s\n", TCHAR_TO_UTF8(*Up->ToString()), Up->bKeepsPaint ? " (keeps paint)" : "");
			}
			std::fprintf(stderr, "Kept paint of %s no longer holds though nothing in it was invalidated: %s\n", TCHAR_TO_UTF8(*ToString()),
						 TCHAR_TO_UTF8(*Difference));
			std::fflush(stderr);
			std::abort();
		}
		OutDrawElements.TruncateTo(AnewMark);
		Grid.TruncateEntries(AnewEntries);
		// The paint anew marked its widgets with this frame itself; the copy drawn is what stamps them.
		Kept->StampWidgets();
		return Kept->Layer;
	}

	const FSlateElementListMark Mark = OutDrawElements.GetMark();
	const int32 EntriesMark = Grid.GetNumEntries();
	const int32 NewLayerId =
		PaintAnew(Args, AllottedGeometry, MyCullingRect, CullingRect, Bounds, OutDrawElements, LayerId, InWidgetStyle, bEnabled, CurrentVisibility);
	if (!Kept)
	{
		KeptPaint = MakeUnique<FKeptPaint>();
		Kept = KeptPaint.get();
	}
	Kept->ReleaseStamps();
	Kept->Elements.CopyFrom(OutDrawElements, Mark);
	Grid.CopyEntries(EntriesMark, Kept->Entries, Kept->Placement);
	Kept->Tickers.Reset();
	for (int32 Index = 0; Index < Kept->Entries.Num(); ++Index)
	{
		const FHittestGrid::FEntry& Entry = Kept->Entries[Index];
		if (Entry.WidgetPtr->bCanTick)
		{
			Kept->Tickers.Add({Entry.Widget, const_cast<SWidget*>(Entry.WidgetPtr), Index});
		}
	}
	if (IsCheckingKeptPaint())
	{
		// Painted inside another's check, the entries may be dropped again by it.
		Kept->Placement = FHittestGrid::FPlacement();
	}
	Kept->Layer = NewLayerId;
	Kept->LastDrawnFrame = FrameNumber;
	Kept->StampWidgets();
	Kept->SetKey(AllottedGeometry, MyCullingRect, LayerId, InWidgetStyle, bParentEnabled, bHittestable, TextRevision, Scale);
	Kept->bValid = true;
	return NewLayerId;
}

bool SWidget::WasPaintedLastFrame() const
{
	const uint64 PaintedFrame = FKeptPaint::GetPaintedFrame(LastPaintFrame);
	return FSlateApplicationBase::IsInitialized() && PaintedFrame != 0 && PaintedFrame == FSlateApplicationBase::Get().GetLastPaintedFrame();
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
	++GInvalidationEpoch;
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
		++GInvalidationEpoch;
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
