#include "Slate/SGameLayerStack.h"

#include "Blueprint/UserWidget.h"
#include "Engine/LocalPlayer.h"
#include "Layout/ArrangedChildren.h"

SGameLayerStack::SGameLayerStack()
	: Children(this)
{
	SetCanTick(false);
}

void SGameLayerStack::AddLayer(const TSharedRef<SWidget>& Content, int32 ZOrder, ULocalPlayer* Player, bool bForPlayer, UUserWidget* UserWidget)
{
	FLayerSlot* Slot = new FLayerSlot();
	Slot->ZOrder = ZOrder;
	Slot->Sequence = NextSequence++;
	Slot->Player = Player;
	Slot->bForPlayer = bForPlayer;
	Slot->UserWidget = UserWidget;
	Slot->AttachWidget(Content);
	Children.Add(Slot);
	Children.StableSort([](const FLayerSlot& A, const FLayerSlot& B)
						{ return A.ZOrder != B.ZOrder ? A.ZOrder < B.ZOrder : A.Sequence < B.Sequence; });
}

int32 SGameLayerStack::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
							   int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	PaintArrangedChildrenCache.Reset();
	ArrangeChildren(AllottedGeometry, PaintArrangedChildrenCache);
	// A user widget's layer keeps its paint: a still screen (over a level that moves, say) draws
	// what it drew before instead of painting every widget again, and a layer that changes is
	// painted alone. Slate content added as it is may draw what changes without saying so, as it
	// always could on the viewport, so it is painted anew every frame.
	const FPaintArgs KeptArgs = Args.WithPaintKept(true);
	int32 MaxLayerId = LayerId;
	for (const FArrangedWidget& Child : PaintArrangedChildrenCache)
	{
		bool bUserWidget = false;
		for (int32 Index = 0; Index < Children.Num(); ++Index)
		{
			if (&Children[Index].GetWidget().Get() == &Child.Widget.Get())
			{
				bUserWidget = Children[Index].UserWidget.IsValid();
				break;
			}
		}
		const int32 ChildLayer =
			Child.Widget->Paint(bUserWidget ? KeptArgs : Args, Child.Geometry, MyCullingRect, OutDrawElements, MaxLayerId + 1, InWidgetStyle, bParentEnabled);
		MaxLayerId = FMath::Max(MaxLayerId, ChildLayer);
	}
	return MaxLayerId;
}

bool SGameLayerStack::RemoveLayer(const TSharedRef<SWidget>& Content)
{
	return Children.Remove(Content) != INDEX_NONE;
}

void SGameLayerStack::ClearLayers()
{
	Children.Empty();
}

FVector2D SGameLayerStack::ComputeDesiredSize(float) const
{
	// The stack takes the viewport it is given.
	return FVector2D::ZeroVector;
}

float SGameLayerStack::GetScale() const
{
	const float Scale = GetLayerScale ? GetLayerScale() : 1.f;
	return FMath::IsFinite(Scale) && Scale > 0.f ? Scale : 1.f;
}

float SGameLayerStack::GetRelativeLayoutScale(int32 ChildIndex, float LayoutScaleMultiplier) const
{
	// The children measure at the scale they are arranged at: what turns pixels into units while
	// measuring (a safe zone) must see the same scale as when it is placed.
	return GetScale();
}

void SGameLayerStack::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	// Areas are worked out in the layers' units; a player's share of the viewport is the same
	// share of them.
	const float Scale = GetScale();
	const FVector2D FullSize = AllottedGeometry.GetLocalSize() / Scale;
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FLayerSlot& Slot = Children[Index];
		const TSharedRef<SWidget>& Widget = Slot.GetWidget();
		const EVisibility Visibility = Widget->GetVisibility();
		if (!ArrangedChildren.Accepts(Visibility))
		{
			continue;
		}
		FVector2D AreaOrigin = FVector2D::ZeroVector;
		FVector2D AreaSize = FullSize;
		if (Slot.bForPlayer)
		{
			FVector2D FractionOrigin(0.f, 0.f);
			FVector2D FractionSize(1.f, 1.f);
			const ULocalPlayer* Player = Slot.Player.Get();
			if (!Player || !GetPlayerArea || !GetPlayerArea(Player, FractionOrigin, FractionSize))
			{
				// The player left: its widgets are not shown until they are removed.
				continue;
			}
			AreaOrigin = FullSize * FractionOrigin;
			AreaSize = FullSize * FractionSize;
		}
		FVector2D Offset = AreaOrigin;
		FVector2D Size = AreaSize;
		if (const UUserWidget* UserWidget = Slot.UserWidget.Get())
		{
			if (UserWidget->HasViewportPosition())
			{
				const FVector2D WantedSize = UserWidget->GetDesiredSizeInViewport();
				Size = FVector2D(WantedSize.X > 0.f ? WantedSize.X : Widget->GetDesiredSize().X, WantedSize.Y > 0.f ? WantedSize.Y : Widget->GetDesiredSize().Y);
				Offset = AreaOrigin + UserWidget->GetViewportPosition() - Size * UserWidget->GetAlignmentInViewport();
			}
		}
		ArrangedChildren.AddWidget(Visibility, FArrangedWidget(Widget, AllottedGeometry.MakeChild(Widget, Offset * Scale, Size, Scale)));
	}
}
