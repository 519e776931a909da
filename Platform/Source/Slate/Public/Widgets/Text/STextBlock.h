#pragma once

#include "Fonts/FontMeasure.h"
#include "Fonts/SlateFontInfo.h"
#include "Internationalization/Text.h"
#include "Styling/SlateColor.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

// Text in one font, measured with the renderer's real font metrics. The text is an attribute read
// every frame (so a bound text, or an FText whose culture changed, shows at once); it is wrapped
// at WrapTextAt, or at the width it is given with AutoWrapText, and laid out line by line with
// the font's line height. Re-measuring happens only when the text, font or wrap width changed.
// With the ellipsis overflow policy a line wider than the painted width is drawn cut, ending in
// "…"; the cut lines are kept until the layout or the width changes.
class STextBlock : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(STextBlock)
		: _ColorAndOpacity(FSlateColor::UseForeground()), _ShadowOffset(FVector2D::ZeroVector), _ShadowColorAndOpacity(FLinearColor::Transparent),
		  _Justification(ETextJustify::Left), _AutoWrapText(false), _WrapTextAt(0.f), _LineHeightPercentage(1.f),
		  _TransformPolicy(ETextTransformPolicy::None), _OverflowPolicy(ETextOverflowPolicy::Clip)
	{
	}
	SLATE_ATTRIBUTE(FText, Text)
	SLATE_ATTRIBUTE(FSlateFontInfo, Font)
	SLATE_ATTRIBUTE(FSlateColor, ColorAndOpacity)
	SLATE_ATTRIBUTE(FVector2D, ShadowOffset)
	SLATE_ATTRIBUTE(FLinearColor, ShadowColorAndOpacity)
	SLATE_ATTRIBUTE(ETextJustify, Justification)
	SLATE_ATTRIBUTE(bool, AutoWrapText)
	SLATE_ATTRIBUTE(float, WrapTextAt)
	SLATE_ATTRIBUTE(FMargin, Margin)
	SLATE_ATTRIBUTE(float, LineHeightPercentage)
	SLATE_ATTRIBUTE(float, MinDesiredWidth)
	SLATE_ATTRIBUTE(ETextTransformPolicy, TransformPolicy)
	SLATE_ARGUMENT(ETextOverflowPolicy, OverflowPolicy)
	SLATE_END_ARGS()

	STextBlock();
	void Construct(const FArguments& InArgs);

	const FText& GetText() const { return Text.Get(); }
	void SetText(const TAttribute<FText>& InText);
	void SetFont(const TAttribute<FSlateFontInfo>& InFont);
	void SetColorAndOpacity(const TAttribute<FSlateColor>& InColorAndOpacity) { SetPaintAttribute(ColorAndOpacity, InColorAndOpacity); }
	void SetShadowOffset(const TAttribute<FVector2D>& InShadowOffset);
	void SetShadowColorAndOpacity(const TAttribute<FLinearColor>& InShadowColor) { SetPaintAttribute(ShadowColorAndOpacity, InShadowColor); }
	void SetJustification(const TAttribute<ETextJustify>& InJustification) { SetPaintAttribute(Justification, InJustification); }
	void SetAutoWrapText(const TAttribute<bool>& InAutoWrapText);
	void SetWrapTextAt(const TAttribute<float>& InWrapTextAt);
	void SetMargin(const TAttribute<FMargin>& InMargin);
	void SetLineHeightPercentage(const TAttribute<float>& InLineHeightPercentage);
	void SetMinDesiredWidth(const TAttribute<float>& InMinDesiredWidth);
	void SetTransformPolicy(const TAttribute<ETextTransformPolicy>& InTransformPolicy);
	void SetOverflowPolicy(ETextOverflowPolicy InOverflowPolicy);
	ETextOverflowPolicy GetOverflowPolicy() const { return OverflowPolicy; }

	const FSlateFontInfo& GetFont() const { return Font.Get(); }
	// The text as drawn (after the transform policy).
	const FString& GetDisplayString() const { return DisplayString; }
	// The lines of the last layout.
	const FWrappedText& GetWrappedText() const { return Wrapped; }
	// A line as the last paint drew it (cut with its ellipsis, or whole); empty past the last line.
	FString GetLineAsDrawn(int32 LineIndex) const;
	float GetLineHeight() const;

protected:
	// SWidget
	void CacheVolatileState() override;
	bool PollsEachPrepass() const override;
	bool HasBoundPaintAttributes() const override { return ColorAndOpacity.IsBound() || ShadowColorAndOpacity.IsBound() || Justification.IsBound(); }
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
				  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	void UpdateVolatility();
	float GetWrapWidth() const;
	// Cuts the lines of the last layout to Width (ellipsis policy); only when either changed.
	void UpdateElidedLines(float Width) const;

	TAttribute<FText> Text;
	TAttribute<FSlateFontInfo> Font;
	TAttribute<FSlateColor> ColorAndOpacity;
	TAttribute<FVector2D> ShadowOffset;
	TAttribute<FLinearColor> ShadowColorAndOpacity;
	TAttribute<ETextJustify> Justification;
	TAttribute<bool> AutoWrapText;
	TAttribute<float> WrapTextAt;
	TAttribute<FMargin> Margin;
	TAttribute<float> LineHeightPercentage;
	TAttribute<float> MinDesiredWidth;
	TAttribute<ETextTransformPolicy> TransformPolicy;
	ETextOverflowPolicy OverflowPolicy = ETextOverflowPolicy::Clip;

	// What the last layout was made from, so that a steady frame re-measures nothing.
	FString SourceString;
	FString DisplayString;
	FSlateFontInfo CachedFont;
	ETextTransformPolicy CachedPolicy = ETextTransformPolicy::None;
	mutable float CachedWrapWidth = 0.f;
	mutable FWrappedText Wrapped;
	mutable bool bLayoutDirty = true;
	// The width the last paint gave the text, which automatic wrapping follows.
	mutable float PaintedWidth = 0.f;
	// Bumped whenever Wrapped is laid out again.
	mutable uint32 LayoutSerial = 0;
	// Per line of Wrapped: empty when the line fits, else the cut line with its ellipsis; and the
	// drawn width of each cut line.
	mutable TArray<FString> ElidedLines;
	mutable TArray<float> ElidedWidths;
	mutable uint32 ElidedSerial = 0;
	mutable float ElidedForWidth = -1.f;
};
