#pragma once

#include "CoreMinimal.h"
#include "Layout/Children.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

class ULocalPlayer;
class UUserWidget;

// The game viewport's widget layers: one list ordered by z-order (equal z-orders in the order
// they were added, later on top). A slot covers the whole viewport, or its player's split-screen
// area; a user widget with a position in the viewport sits there at its own size instead.
// Everything on the layers is laid out at the viewport's interface scale, so an area of the
// viewport is that many pixels over the scale in slate units.
class SGameLayerStack : public SPanel
{
public:
	class FLayerSlot : public TSlotBase<FLayerSlot>
	{
	public:
		int32 ZOrder = 0;
		// Order of adding, to keep equal z-orders stable.
		uint64 Sequence = 0;
		// Null: the whole viewport.
		TWeakObjectPtr<ULocalPlayer> Player;
		bool bForPlayer = false;
		// Placement in the viewport, read at every arrange.
		TWeakObjectPtr<UUserWidget> UserWidget;
	};

	SLATE_NO_ARGS(SGameLayerStack)

	SGameLayerStack();
	void Construct(const FArguments& InArgs) {}

	void AddLayer(const TSharedRef<SWidget>& Content, int32 ZOrder, ULocalPlayer* Player, bool bForPlayer, UUserWidget* UserWidget);
	bool RemoveLayer(const TSharedRef<SWidget>& Content);
	void ClearLayers();
	int32 GetNumLayers() const { return Children.Num(); }

	// How the area of the player (0..1 of the viewport) is found; set by the viewport client.
	TFunction<bool(const ULocalPlayer*, FVector2D&, FVector2D&)> GetPlayerArea;
	// The layers' scale on top of the window's; set by the viewport client (1 without).
	TFunction<float()> GetLayerScale;

	// SWidget
	FChildren* GetChildren() override { return &Children; }

protected:
	// SWidget
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	float GetRelativeLayoutScale(int32 ChildIndex, float LayoutScaleMultiplier) const override;
	// The layers' scale is asked of the viewport client, which tells nobody when it changes.
	bool PollsEachPrepass() const override { return true; }
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
				  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	float GetScale() const;

	TPanelChildren<FLayerSlot> Children;
	uint64 NextSequence = 0;
};
