#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Input/CursorReply.h"
#include "Input/Events.h"
#include "Input/NavigationReply.h"
#include "Input/Reply.h"
#include "Layout/ArrangedChildren.h"
#include "Layout/Children.h"
#include "Layout/Clipping.h"
#include "Layout/Geometry.h"
#include "Layout/SlateRect.h"
#include "Layout/Visibility.h"
#include "Misc/Attribute.h"
#include "Misc/Optional.h"
#include "Rendering/DrawElements.h"
#include "Rendering/SlateRenderTransform.h"
#include "Styling/WidgetStyle.h"
#include "Templates/SharedPointer.h"
#include "Types/PaintArgs.h"
#include "Types/SlateEnums.h"
#include "Types/SlateMetaData.h"
#include "UObject/NameTypes.h"

class FWidgetPath;
class FWeakWidgetPath;
class FSlateApplication;
struct FSlateBaseNamedArgs;

// Why a widget asks to be laid out or painted again.
enum class EInvalidateWidgetReason : uint8
{
	None = 0,
	// Its desired size may have changed: recomputed by the next prepass, for it and its ancestors.
	Layout = 1 << 0,
	// What it draws changed (a colour, a brush, a text, a state it shows): kept paint of the
	// subtrees it is in is not drawn again.
	Paint = 1 << 1,
	Visibility = 1 << 2,
};

// Mouse capture ended for this widget (released, or taken by another widget).
class FCaptureLostEvent
{
public:
	FCaptureLostEvent(uint32 InUserIndex, uint32 InPointerIndex)
		: UserIndex(InUserIndex), PointerIndex(InPointerIndex)
	{
	}
	uint32 GetUserIndex() const { return UserIndex; }
	uint32 GetPointerIndex() const { return PointerIndex; }

private:
	uint32 UserIndex = 0;
	uint32 PointerIndex = 0;
};

// The base of every widget. A frame does three passes over the tree: the prepass computes desired
// sizes bottom-up (cached: a widget recomputes only when it, a child or a polled attribute
// changed, and a subtree in which nothing polls and nothing was invalidated is not walked at all),
// painting arranges each widget's children in the geometry it was given and draws them
// (ticking each widget on the way, parents first), and input is routed along paths made from the
// geometries that painting cached. A widget that keeps its paint (a list's rows, the list itself)
// draws again what it drew last while nothing in its subtree was invalidated: every change to
// what a widget draws calls Invalidate, which marks the widget and all its ancestors. Input handlers are named virtual methods; the defaults leave
// every event unhandled.
class SWidget : public TSharedFromThis<SWidget>
{
public:
	SWidget();
	virtual ~SWidget();
	SWidget(const SWidget&) = delete;
	SWidget& operator=(const SWidget&) = delete;

	// The arguments every widget takes (visibility, enabled, render transform, ...); called by SNew.
	void SWidgetConstruct(const FSlateBaseNamedArgs& Args);

	// Layout

	// Computes desired sizes for this widget and its subtree. Returns whether this widget's desired
	// size or visibility changed (so the parent must recompute its own).
	bool SlatePrepass(float InLayoutScaleMultiplier = 1.f);
	const FVector2D& GetDesiredSize() const { return DesiredSize; }
	// The scale of the last prepass, which is the scale the widget is laid out at; unset before.
	TOptional<float> GetPrepassLayoutScaleMultiplier() const { return PrepassLayoutScale > 0.f ? TOptional<float>(PrepassLayoutScale) : TOptional<float>(); }
	// Places the children in the geometry this widget was given.
	void ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const { OnArrangeChildren(AllottedGeometry, ArrangedChildren); }
	virtual FChildren* GetChildren() = 0;
	const FChildren* GetChildren() const { return const_cast<SWidget*>(this)->GetChildren(); }
	// The scale a child is laid out at relative to this widget (scale boxes and DPI scalers change it).
	virtual float GetRelativeLayoutScale(int32 ChildIndex, float LayoutScaleMultiplier) const { return 1.f; }
	void Invalidate(EInvalidateWidgetReason Reason);
	// A widget whose desired size follows attributes bound to functions recomputes it every prepass.
	void SetVolatile(bool bInVolatile) { bVolatile = bInVolatile; }
	bool IsVolatile() const { return bVolatile || bForceVolatile; }
	bool NeedsPrepass() const { return bNeedsDesiredSize; }

	// Finds the geometry of a descendant by arranging the tree down to it from MyGeometry (works for
	// widgets that were not painted, such as those scrolled out of view).
	bool FindChildGeometry(const FGeometry& MyGeometry, const SWidget* Descendant, FGeometry& OutGeometry) const;

	// Painting

	// Ticks, records the widget for hit testing, then draws it; returns the highest layer used.
	int32 Paint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
				int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const;
	virtual void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) {}
	void SetCanTick(bool bInCanTick) { bCanTick = bInCanTick; }
	bool GetCanTick() const { return bCanTick; }

	// The geometry of the last paint (window space).
	const FGeometry& GetCachedGeometry() const { return PersistentGeometry; }
	const FGeometry& GetTickSpaceGeometry() const { return PersistentGeometry; }
	const FGeometry& GetPaintSpaceGeometry() const { return PersistentGeometry; }
	// Whether the last frame painted this widget (it was visible and not culled).
	bool WasPaintedLastFrame() const;
	// A widget that keeps its paint draws what it painted last again in frames in which nothing in
	// its subtree changed (nothing invalidated, volatile, polled or bound, same geometry, clip, layer,
	// style and enabled state), ticking its widgets but painting none of them. Containers also keep
	// their children's paint through FPaintArgs::WithPaintKept.
	void SetKeepsPaint(bool bInKeeps) { bKeepsPaint = bInKeeps; }
	bool KeepsPaint() const { return bKeepsPaint; }
	// Check mode for kept paint: every subtree drawn again from what it kept is also painted anew
	// and the two compared, and a difference (a change nothing invalidated) stops the process with
	// the widget and what differed. Also switched on by TALMER_CHECK_KEPT_PAINT=1.
	static void SetCheckKeptPaint(bool bInCheck);
	static bool IsCheckingKeptPaint();

	// State

	EVisibility GetVisibility() const { return Visibility.Get(); }
	void SetVisibility(const TAttribute<EVisibility>& InVisibility);
	bool IsEnabled() const { return EnabledState.Get(); }
	void SetEnabled(const TAttribute<bool>& InEnabledState);
	// Enabled itself and, as of the last paint, through its ancestors.
	bool IsEnabledInTree() const { return bEnabledInTree && IsEnabled(); }
	float GetRenderOpacity() const { return RenderOpacity; }
	void SetRenderOpacity(float InOpacity);
	const TOptional<FSlateRenderTransform>& GetRenderTransform() const { return RenderTransform.Get(); }
	TOptional<FSlateRenderTransform> GetRenderTransformWithRespectToFlow() const { return RenderTransform.Get(); }
	void SetRenderTransform(const TAttribute<TOptional<FSlateRenderTransform>>& InTransform);
	// As a fraction of the widget's size: (0.5, 0.5) turns and scales about the centre.
	const FVector2D& GetRenderTransformPivot() const { return RenderTransformPivot.Get(); }
	void SetRenderTransformPivot(const TAttribute<FVector2D>& InPivot);
	EWidgetClipping GetClipping() const { return Clipping; }
	void SetClipping(EWidgetClipping InClipping);
	void SetCursor(const TAttribute<TOptional<EMouseCursor::Type>>& InCursor) { Cursor = InCursor; }
	TOptional<EMouseCursor::Type> GetCursor() const { return Cursor.Get(); }

	// Focus (answered by the application; user 0 is the keyboard user)

	virtual bool SupportsKeyboardFocus() const { return false; }
	bool HasKeyboardFocus() const;
	TOptional<EFocusCause> HasUserFocus(int32 UserIndex) const;
	TOptional<EFocusCause> HasAnyUserFocus() const;
	bool HasFocusedDescendants() const;
	bool HasUserFocusedDescendants(int32 UserIndex) const;
	bool HasMouseCapture() const;
	// Hovered by some user's pointer, itself or through a descendant.
	bool IsHovered() const { return bIsHovered; }
	bool IsDirectlyHovered() const;

	// Input handlers

	virtual FReply OnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent);
	// By default a focusable widget turns navigation keys into a navigation request.
	virtual FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent);
	virtual FReply OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent);
	virtual FReply OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent);
	virtual FReply OnAnalogValueChanged(const FGeometry& MyGeometry, const FAnalogInputEvent& InAnalogInputEvent);
	virtual FReply OnPreviewMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	// Unhandled, a double click is routed again as a button press.
	virtual FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	virtual FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	virtual void OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent);
	virtual void OnMouseLeave(const FPointerEvent& MouseEvent);
	virtual void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent);
	virtual FCursorReply OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const;
	virtual FReply OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent);
	virtual void OnFocusLost(const FFocusEvent& InFocusEvent);
	// Sent to every widget on the old and the new focus path before focus moves.
	virtual void OnFocusChanging(const FWeakWidgetPath& PreviousFocusPath, const FWidgetPath& NewWidgetPath, const FFocusEvent& InFocusEvent);
	// By default follows the widget's FNavigationMetaData, else lets the parent decide.
	virtual FNavigationReply OnNavigation(const FGeometry& MyGeometry, const FNavigationEvent& InNavigationEvent);

	// Tree

	TSharedPtr<SWidget> GetParentWidget() const { return ParentWidgetPtr.Pin(); }
	SWidget* GetParentWidgetPtr() const { return RawParent; }
	bool IsParentValid() const { return RawParent != nullptr; }
	void AssignParentWidget(const TSharedPtr<SWidget>& InParent);
	void ConditionallyDetatchParentWidget(const SWidget* InExpectedParent);
	// True for this widget or any widget below it.
	bool IsDescendantOf(const SWidget* Ancestor) const;

	// Identity

	FName GetType() const { return TypeName; }
	FString GetTypeAsString() const { return TypeName.ToString(); }
	void SetTypeName(FName InTypeName) { TypeName = InTypeName; }
	FName GetTag() const { return Tag; }
	void SetTag(FName InTag) { Tag = InTag; }
	FString ToString() const;

	// Metadata

	void AddMetadata(const TSharedRef<ISlateMetaData>& MetaData) { MetaDataList.Add(MetaData); }
	template <typename MetaDataType>
	TSharedPtr<MetaDataType> GetMetaData() const
	{
		for (const TSharedRef<ISlateMetaData>& Entry : MetaDataList)
		{
			if (Entry->IsOfType<MetaDataType>())
			{
				return StaticCastSharedRef<MetaDataType>(Entry).ToSharedPtr();
			}
		}
		return TSharedPtr<MetaDataType>();
	}
	template <typename MetaDataType>
	void RemoveMetaData()
	{
		MetaDataList.RemoveAll([](const TSharedRef<ISlateMetaData>& Entry)
							   { return Entry->IsOfType<MetaDataType>(); });
	}

protected:
	virtual FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const = 0;
	virtual void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const = 0;
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
						  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const = 0;
	// Called by the prepass before desired sizes are computed: a widget re-reads what it polls and
	// invalidates itself when something changed.
	virtual void CacheVolatileState() {}
	// Whether the widget must be visited by every prepass because CacheVolatileState reads
	// something that can change without an Invalidate (a bound attribute, the size of the last
	// layout). A subtree where no widget polls, none is volatile and no visibility is bound is
	// skipped by the prepass until something in it is invalidated or the texts change.
	virtual bool PollsEachPrepass() const { return false; }

	// Stores an attribute the widget reads while painting. Kept paint showing the old value is not
	// drawn again, and a binding (read every frame, nothing says when it changes) makes the next
	// prepass walk the widget, which then keeps its subtree from keeping paint while bound.
	template <typename T>
	void SetPaintAttribute(TAttribute<T>& Attribute, const TAttribute<T>& Value)
	{
		// A pointer may stand for contents that changed behind it (a brush edited in place), so
		// only values compare as unchanged.
		if constexpr (!std::is_pointer_v<T>)
		{
			if (Attribute.IdenticalTo(Value))
			{
				return;
			}
		}
		const bool bBindingChanged = Attribute.IsBound() || Value.IsBound();
		Attribute = Value;
		Invalidate(bBindingChanged ? EInvalidateWidgetReason::Layout : EInvalidateWidgetReason::Paint);
	}
	// Whether an attribute read while painting is bound to a function (see SetPaintAttribute).
	virtual bool HasBoundPaintAttributes() const { return false; }

	// The draw effect for a widget painted enabled or not.
	static ESlateDrawEffect GetDrawEffect(bool bEnabled) { return bEnabled ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect; }

	TAttribute<EVisibility> Visibility;
	TAttribute<bool> EnabledState;
	TAttribute<TOptional<FSlateRenderTransform>> RenderTransform;
	TAttribute<FVector2D> RenderTransformPivot;
	TAttribute<TOptional<EMouseCursor::Type>> Cursor;
	float RenderOpacity = 1.f;
	EWidgetClipping Clipping = EWidgetClipping::Inherit;

private:
	friend class FSlateApplication;
	struct FKeptPaint;

	// This widget and every ancestor no longer draw what they kept.
	void MarkPaintInvalidated() const;
	// Ticks (once a frame), records and draws the widget: the paint every frame had before any was kept.
	int32 PaintAnew(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, const FSlateRect& CullingRect,
					const FSlateRect& Bounds, FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bEnabled,
					EVisibility CurrentVisibility) const;
	// Draws again what the widget kept when nothing it depends on changed, else paints anew and keeps that.
	int32 PaintKept(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, const FSlateRect& CullingRect,
					const FSlateRect& Bounds, FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled,
					bool bEnabled, EVisibility CurrentVisibility) const;

	FVector2D DesiredSize = FVector2D::ZeroVector;
	float PrepassLayoutScale = -1.f;
	mutable FGeometry PersistentGeometry;
	mutable uint64 LastPaintFrame = 0;
	TWeakPtr<SWidget> ParentWidgetPtr;
	SWidget* RawParent = nullptr;
	TArray<TSharedRef<ISlateMetaData>> MetaDataList;
	FName TypeName;
	FName Tag;
	EVisibility LastPrepassVisibility = EVisibility::Collapsed;
	bool bNeedsDesiredSize = true;
	bool bVolatile = false;
	bool bForceVolatile = false;
	bool bCanTick = true;
	bool bIsHovered = false;
	mutable bool bEnabledInTree = true;
	// Nothing in the subtree polls (see PollsEachPrepass) as of the last prepass that walked it,
	// which saw this text revision.
	bool bSubtreeSettled = false;
	int32 SettledTextRevision = 0;
	// Something in the subtree was invalidated since this widget was last painted anew.
	mutable bool bPaintInvalidated = true;
	// The invalidation epochs in which a paint or layout mark last walked up from here.
	mutable uint32 PaintWalkEpoch = 0;
	uint32 LayoutWalkEpoch = 0;
	bool bKeepsPaint = false;
	// Ticked already this frame (a widget drawn from kept paint is ticked before the paint is drawn).
	mutable uint64 LastTickFrame = 0;
	mutable TUniquePtr<FKeptPaint> KeptPaint;
};

// A shared reference to a widget as its own type, from inside it.
template <typename WidgetType>
TSharedRef<WidgetType> SharedThis(WidgetType* This)
{
	return StaticCastSharedRef<WidgetType>(This->AsShared());
}
template <typename WidgetType>
TSharedRef<const WidgetType> SharedThis(const WidgetType* This)
{
	return TSharedRef<const WidgetType>(std::static_pointer_cast<const WidgetType>(This->AsShared().GetStd()));
}
