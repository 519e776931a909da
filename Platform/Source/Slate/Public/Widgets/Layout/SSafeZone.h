#pragma once

#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Layout/SBox.h"

// Keeps its child inside the title-safe area of the screen: the safe zone's insets become
// padding (in slate units, scaled by SafeAreaScale), on the sides asked for, plus any padding of
// its own.
class SSafeZone : public SBox
{
public:
	SLATE_BEGIN_ARGS(SSafeZone)
		: _HAlign(HAlign_Fill), _VAlign(VAlign_Fill), _Padding(FMargin(0.f)), _IsTitleSafe(false), _SafeAreaScale(FMargin(1.f)), _PadLeft(true),
		  _PadRight(true), _PadTop(true), _PadBottom(true), _Content()
	{
	}
	SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
	SLATE_ARGUMENT(EVerticalAlignment, VAlign)
	SLATE_ATTRIBUTE(FMargin, Padding)
	SLATE_ARGUMENT(bool, IsTitleSafe)
	SLATE_ARGUMENT(FMargin, SafeAreaScale)
	SLATE_ARGUMENT(bool, PadLeft)
	SLATE_ARGUMENT(bool, PadRight)
	SLATE_ARGUMENT(bool, PadTop)
	SLATE_ARGUMENT(bool, PadBottom)
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	void SetSafeAreaScale(const FMargin& InScale)
	{
		SafeAreaScale = InScale;
		Invalidate(EInvalidateWidgetReason::Layout);
	}
	void SetSidesToPad(bool bInPadLeft, bool bInPadRight, bool bInPadTop, bool bInPadBottom);
	// The padding the safe zone adds now, in slate units where it was last laid out.
	FMargin GetSafeMargin() const;

protected:
	// SWidget
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

private:
	FMargin ComputePadding() const;

	TAttribute<FMargin> ExtraPadding;
	FMargin SafeAreaScale = FMargin(1.f);
	bool bPadLeft = true;
	bool bPadRight = true;
	bool bPadTop = true;
	bool bPadBottom = true;
	// Pixels per unit where the zone stands (the viewport's scale, not only the application's);
	// 0 before the first layout.
	mutable float LayoutScale = 0.f;
};
