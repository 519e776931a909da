/*
 * Keeps its child clear of the screen's safe zone by feeding a computed padding into the box it
 * derives from. The padding is a bound attribute, so the box evaluates it during layout. Both
 * layout passes store the current scale in LayoutScale before calling the base, since the padding
 * calculation reads it from there.
 */
#include "Widgets/Layout/SSafeZone.h"

#include "Application/SlateApplicationBase.h"

void SSafeZone::Construct(const FArguments& InArgs)
{
	ExtraPadding = InArgs._Padding;
	SafeAreaScale = InArgs._SafeAreaScale;
	bPadLeft = InArgs._PadLeft;
	bPadRight = InArgs._PadRight;
	bPadTop = InArgs._PadTop;
	bPadBottom = InArgs._PadBottom;
	SBox::Construct(SBox::FArguments().HAlign(InArgs._HAlign).VAlign(InArgs._VAlign)[InArgs._Content.Widget]);
	// The safe zone and the application scale can change at any time; the padding follows them.
	SetPadding(TAttribute<FMargin>::CreateLambda([this]
												 { return ComputePadding(); }));
}

void SSafeZone::SetSidesToPad(bool bInPadLeft, bool bInPadRight, bool bInPadTop, bool bInPadBottom)
{
	bPadLeft = bInPadLeft;
	bPadRight = bInPadRight;
	bPadTop = bInPadTop;
	bPadBottom = bInPadBottom;
}

FMargin SSafeZone::GetSafeMargin() const
{
	if (!FSlateApplicationBase::IsInitialized())
	{
		return FMargin(0.f);
	}
	// Until a layout pass has stored a positive scale, the application's is used; the floor of
	// 0.01 keeps the divisions below from meeting zero. At scale 1.5, 60 pixels with a side scale
	// of 1 become 40 local units.
	const float Scale = FMath::Max(LayoutScale > 0.f ? LayoutScale : FSlateApplicationBase::Get().GetApplicationScale(), 0.01f);
	const FMargin Pixels = FSlateApplicationBase::Get().GetSafeZoneSize();
	return FMargin(bPadLeft ? Pixels.Left * SafeAreaScale.Left / Scale : 0.f, bPadTop ? Pixels.Top * SafeAreaScale.Top / Scale : 0.f,
				   bPadRight ? Pixels.Right * SafeAreaScale.Right / Scale : 0.f, bPadBottom ? Pixels.Bottom * SafeAreaScale.Bottom / Scale : 0.f);
}

FMargin SSafeZone::ComputePadding() const
{
	return GetSafeMargin() + ExtraPadding.Get();
}

FVector2D SSafeZone::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	LayoutScale = LayoutScaleMultiplier;
	return SBox::ComputeDesiredSize(LayoutScaleMultiplier);
}

void SSafeZone::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	LayoutScale = AllottedGeometry.Scale;
	SBox::OnArrangeChildren(AllottedGeometry, ArrangedChildren);
}
