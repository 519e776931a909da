/*
 * Turns a text attribute into wrapped lines and draws them with optional shadow, justification and
 * ellipsis. CacheVolatileState copies the current text and font into plain members and marks the
 * layout dirty, ComputeDesiredSize wraps them when needed, and OnPaint draws the lines that wrap
 * left behind. Automatic wrapping depends on the painted width, so OnPaint records that width and
 * may ask for another layout. LayoutSerial ties the shortened lines to the wrap they were cut
 * from.
 */
#include "Widgets/Text/STextBlock.h"

#include "Application/SlateApplicationBase.h"
#include "Styling/CoreStyle.h"

STextBlock::STextBlock()
{
	SetCanTick(false);
}

void STextBlock::Construct(const FArguments& InArgs)
{
	Text = InArgs._Text;
	Font = InArgs._Font.IsSet() ? InArgs._Font : TAttribute<FSlateFontInfo>(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 10.f));
	ColorAndOpacity = InArgs._ColorAndOpacity;
	ShadowOffset = InArgs._ShadowOffset;
	ShadowColorAndOpacity = InArgs._ShadowColorAndOpacity;
	Justification = InArgs._Justification;
	AutoWrapText = InArgs._AutoWrapText;
	WrapTextAt = InArgs._WrapTextAt;
	Margin = InArgs._Margin;
	LineHeightPercentage = InArgs._LineHeightPercentage;
	MinDesiredWidth = InArgs._MinDesiredWidth;
	TransformPolicy = InArgs._TransformPolicy;
	OverflowPolicy = InArgs._OverflowPolicy;
	// These two come last because they read the attributes assigned above; CacheVolatileState also
	// reaches the wrap settings and the margin through GetWrapWidth.
	UpdateVolatility();
	CacheVolatileState();
}

void STextBlock::UpdateVolatility()
{
	// Bound text and fonts are compared every prepass; the others change the size directly.
	SetVolatile(ShadowOffset.IsBound() || AutoWrapText.IsBound() || WrapTextAt.IsBound() || Margin.IsBound() || LineHeightPercentage.IsBound() ||
				MinDesiredWidth.IsBound() || TransformPolicy.IsBound());
}

void STextBlock::SetText(const TAttribute<FText>& InText)
{
	Text = InText;
	// The cache compares before it invalidates, so setting the same text again asks for no new
	// layout by itself.
	CacheVolatileState();
}

void STextBlock::SetFont(const TAttribute<FSlateFontInfo>& InFont)
{
	Font = InFont;
	CacheVolatileState();
}

void STextBlock::SetShadowOffset(const TAttribute<FVector2D>& InShadowOffset)
{
	ShadowOffset = InShadowOffset;
	UpdateVolatility();
	// The line breaks do not depend on the shadow, which is added to the size after wrapping, so
	// bLayoutDirty is left alone.
	Invalidate(EInvalidateWidgetReason::Layout);
}

void STextBlock::SetAutoWrapText(const TAttribute<bool>& InAutoWrapText)
{
	AutoWrapText = InAutoWrapText;
	UpdateVolatility();
	bLayoutDirty = true;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void STextBlock::SetWrapTextAt(const TAttribute<float>& InWrapTextAt)
{
	WrapTextAt = InWrapTextAt;
	UpdateVolatility();
	bLayoutDirty = true;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void STextBlock::SetMargin(const TAttribute<FMargin>& InMargin)
{
	Margin = InMargin;
	UpdateVolatility();
	// The side margins narrow the automatic wrap width, so the lines may break elsewhere.
	bLayoutDirty = true;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void STextBlock::SetLineHeightPercentage(const TAttribute<float>& InLineHeightPercentage)
{
	LineHeightPercentage = InLineHeightPercentage;
	UpdateVolatility();
	// Scales the height of lines already wrapped; the breaks stay valid and only the desired size
	// has to be computed again.
	Invalidate(EInvalidateWidgetReason::Layout);
}

void STextBlock::SetMinDesiredWidth(const TAttribute<float>& InMinDesiredWidth)
{
	MinDesiredWidth = InMinDesiredWidth;
	UpdateVolatility();
	Invalidate(EInvalidateWidgetReason::Layout);
}

void STextBlock::SetTransformPolicy(const TAttribute<ETextTransformPolicy>& InTransformPolicy)
{
	TransformPolicy = InTransformPolicy;
	UpdateVolatility();
	CacheVolatileState();
}

void STextBlock::SetOverflowPolicy(ETextOverflowPolicy InOverflowPolicy)
{
	// Only what is drawn changes; the text still asks for its whole width.
	OverflowPolicy = InOverflowPolicy;
}

// A positive WrapTextAt wins and is used as it is, without taking off the margins. Otherwise
// automatic wrapping uses the last painted width: 200 with side margins of 10 gives 180. The
// result is 0 when neither applies, which includes automatic wrapping before a positive width was
// painted.
float STextBlock::GetWrapWidth() const
{
	const float FixedWrap = WrapTextAt.Get();
	if (FixedWrap > 0.f)
	{
		return FixedWrap;
	}
	if (AutoWrapText.Get() && PaintedWidth > 0.f)
	{
		const FMargin& TextMargin = Margin.Get();
		// Margins wider than the widget must not give 0 here, since that is the result for text
		// without a wrap width.
		return FMath::Max(1.f, PaintedWidth - TextMargin.Left - TextMargin.Right);
	}
	return 0.f;
}

bool STextBlock::PollsEachPrepass() const
{
	// A wrapping text follows the width it was last painted at, which its paint tells it of.
	return Text.IsBound() || Font.IsBound() || AutoWrapText.IsBound();
}

void STextBlock::CacheVolatileState()
{
	const FString& Source = Text.Get().ToString();
	const FSlateFontInfo& CurrentFont = Font.Get();
	const ETextTransformPolicy Policy = TransformPolicy.Get();
	// Compared with the untransformed source, because under ToUpper "Play" would differ from the
	// displayed "PLAY" on every call. Case counts, so a change from "start" to "Start" is noticed.
	const bool bTextChanged = !Source.Equals(SourceString, ESearchCase::CaseSensitive) || Policy != CachedPolicy;
	if (bTextChanged)
	{
		// Assigned, not built anew, so the strings keep their memory for the next text.
		SourceString = Source;
		CachedPolicy = Policy;
		DisplayString = Source;
		if (Policy != ETextTransformPolicy::None)
		{
			for (int32 Index = 0; Index < DisplayString.Len(); ++Index)
			{
				DisplayString[Index] = Policy == ETextTransformPolicy::ToUpper ? FChar::ToUpper(DisplayString[Index]) : FChar::ToLower(DisplayString[Index]);
			}
		}
	}
	const bool bFontChanged = !(CurrentFont == CachedFont);
	if (bFontChanged)
	{
		CachedFont = CurrentFont;
	}
	// CachedWrapWidth is only read here. ComputeDesiredSize updates it once the text has really
	// been wrapped at the new width.
	if (bTextChanged || bFontChanged || GetWrapWidth() != CachedWrapWidth)
	{
		bLayoutDirty = true;
		Invalidate(EInvalidateWidgetReason::Layout);
	}
}

float STextBlock::GetLineHeight() const
{
	// Uses the line height found by the last wrap, so ComputeDesiredSize calls this after
	// wrapping.
	return Wrapped.LineHeight * LineHeightPercentage.Get();
}

FVector2D STextBlock::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const float WrapWidth = GetWrapWidth();
	if (bLayoutDirty || WrapWidth != CachedWrapWidth)
	{
		// Layout in slate units: text is measured at scale 1 and drawn scaled with everything else.
		FSlateApplicationBase::GetFontMeasureService()->WrapText(DisplayString, CachedFont, WrapWidth, 1.f, Wrapped);
		CachedWrapWidth = WrapWidth;
		bLayoutDirty = false;
		// Makes the shortened lines stale even when the new wrap has the same number of lines and
		// is painted at the same width.
		++LayoutSerial;
	}
	const FMargin& TextMargin = Margin.Get();
	const FVector2D Shadow = ShadowOffset.Get().GetAbs();
	// Text without lines still takes the height of one.
	const int32 NumLines = FMath::Max(1, Wrapped.Lines.Num());
	const float Height = NumLines * GetLineHeight();
	const float Width = FMath::Max(Wrapped.Size.X, MinDesiredWidth.Get(0.f));
	// The minimum width applies to the text alone, before shadow and margin. Two lines of height
	// 16, 80 wide, with a minimum of 100, a shadow of (-2, 2) and margins of 5 give 112 by 44.
	return FVector2D(Width, Height) + Shadow + TextMargin.GetDesiredSize();
}

// Reads the shortened lines as the last paint left them and does not refresh them. A line that was
// not cut comes straight from DisplayString, and an index out of range gives an empty string.
FString STextBlock::GetLineAsDrawn(int32 LineIndex) const
{
	if (!Wrapped.Lines.IsValidIndex(LineIndex))
	{
		return FString();
	}
	if (OverflowPolicy == ETextOverflowPolicy::Ellipsis && ElidedLines.IsValidIndex(LineIndex) && !ElidedLines[LineIndex].IsEmpty())
	{
		return ElidedLines[LineIndex];
	}
	const FWrappedTextLine& Line = Wrapped.Lines[LineIndex];
	return DisplayString.Mid(Line.StartIndex, Line.EndIndex - Line.StartIndex);
}

void STextBlock::UpdateElidedLines(float Width) const
{
	// The cuts depend on the wrapped text and the available width, so they are kept until one of
	// these changes.
	if (ElidedSerial == LayoutSerial && ElidedForWidth == Width && ElidedLines.Num() == Wrapped.Lines.Num())
	{
		return;
	}
	ElidedSerial = LayoutSerial;
	ElidedForWidth = Width;
	ElidedLines.SetNum(Wrapped.Lines.Num());
	ElidedWidths.SetNum(Wrapped.Lines.Num());
	const TSharedRef<FSlateFontMeasure> Measure = FSlateApplicationBase::GetFontMeasureService();
	static const FString Ellipsis(TEXT("\u2026"));
	for (int32 LineIndex = 0; LineIndex < Wrapped.Lines.Num(); ++LineIndex)
	{
		const FWrappedTextLine& Line = Wrapped.Lines[LineIndex];
		// An empty entry means the line fits and is drawn from DisplayString. A cut line is never
		// empty, as it ends in the ellipsis.
		ElidedLines[LineIndex].Reset();
		ElidedWidths[LineIndex] = Line.Width;
		// Half a unit of slack: a line measured at exactly the room it got is not cut.
		if (Line.Width <= Width + 0.5f)
		{
			continue;
		}
		// Negative when not even the ellipsis fits; the search then ends at 0 and the ellipsis
		// stands alone.
		const float Room = Width - Measure->Measure(Ellipsis, CachedFont).X;
		// The longest start of the line that leaves room for the ellipsis.
		int32 Low = 0;
		int32 High = Line.EndIndex - Line.StartIndex;
		while (Low < High)
		{
			// Rounded up so the search ends: with Low 3 and High 4 this tries 4, while rounding
			// down would try 3 and, if that fits, repeat forever.
			const int32 Mid = (Low + High + 1) / 2;
			if (Measure->Measure(DisplayString, Line.StartIndex, Line.StartIndex + Mid, CachedFont).X <= Room)
			{
				Low = Mid;
			}
			else
			{
				High = Mid - 1;
			}
		}
		int32 End = Line.StartIndex + Low;
		// Never between the halves of a surrogate pair, and no blank before the ellipsis.
		if (End > Line.StartIndex && FChar::IsHighSurrogate(DisplayString[End - 1]))
		{
			--End;
		}
		while (End > Line.StartIndex && FChar::IsWhitespace(DisplayString[End - 1]))
		{
			--End;
		}
		FString& Cut = ElidedLines[LineIndex];
		Cut = DisplayString.Mid(Line.StartIndex, End - Line.StartIndex) + Ellipsis;
		// Measured again as a whole, since blanks may have been dropped and justification needs
		// the width actually drawn.
		ElidedWidths[LineIndex] = Measure->Measure(Cut, CachedFont).X;
	}
}

// Shadows go on LayerId and text on the layer above, so no line's shadow covers another line's
// text. Returns the highest layer used, which is LayerId itself when there is no text.
int32 STextBlock::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
						  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// Painted at another width, a wrapping text is wrapped again before the next paint.
	const float WrapWidthBefore = GetWrapWidth();
	// Set between the two GetWrapWidth calls so their results can be compared, and before the
	// early return so that empty text also learns its width.
	PaintedWidth = AllottedGeometry.GetLocalSize().X;
	const float WrapWidth = GetWrapWidth();
	// Lines already wrapped at the new width need no further layout. Otherwise this paint still
	// draws the old lines.
	if (WrapWidth != WrapWidthBefore && WrapWidth != CachedWrapWidth)
	{
		const_cast<STextBlock*>(this)->Invalidate(EInvalidateWidgetReason::Layout);
	}
	if (DisplayString.IsEmpty())
	{
		return LayerId;
	}
	const ESlateDrawEffect Effect = GetDrawEffect(bParentEnabled);
	const FLinearColor Color = ColorAndOpacity.Get().GetColor(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint();
	const FVector2D Shadow = ShadowOffset.Get();
	const FLinearColor ShadowColor = ShadowColorAndOpacity.Get() * InWidgetStyle.GetColorAndOpacityTint();
	const bool bDrawShadow = ShadowColor.A > 0.f && !Shadow.IsZero();
	const FMargin& TextMargin = Margin.Get();
	const float LineHeight = GetLineHeight();
	// Takes off the same shadow and margin room that ComputeDesiredSize added.
	const float ContentWidth = AllottedGeometry.GetLocalSize().X - TextMargin.Left - TextMargin.Right - FMath::Abs(Shadow.X);
	const ETextJustify Justify = Justification.Get();
	const bool bElide = OverflowPolicy == ETextOverflowPolicy::Ellipsis;
	if (bElide)
	{
		UpdateElidedLines(FMath::Max(0.f, ContentWidth));
	}

	for (int32 LineIndex = 0; LineIndex < Wrapped.Lines.Num(); ++LineIndex)
	{
		const FWrappedTextLine& Line = Wrapped.Lines[LineIndex];
		const bool bCut = bElide && !ElidedLines[LineIndex].IsEmpty();
		const FString& LineText = bCut ? ElidedLines[LineIndex] : DisplayString;
		// Start and End index into LineText: a cut line is a string of its own, while a whole one
		// is a range of DisplayString.
		const int32 Start = bCut ? 0 : Line.StartIndex;
		const int32 End = bCut ? LineText.Len() : Line.EndIndex;
		const float LineWidth = bCut ? ElidedWidths[LineIndex] : Line.Width;
		float X = TextMargin.Left;
		if (Justify == ETextJustify::Center)
		{
			// With 200 units of room and a line of 120, this adds 40, and right justification adds
			// 80. A line wider than the room gets a negative shift.
			X += (ContentWidth - LineWidth) * 0.5f;
		}
		else if (Justify == ETextJustify::Right)
		{
			X += ContentWidth - LineWidth;
		}
		// A shadow with a negative offset lies left of or above the text, so the text moves over
		// by that much and the shadow starts at the margin.
		const FVector2D Position(X + FMath::Max(0.f, -Shadow.X), TextMargin.Top + LineIndex * LineHeight + FMath::Max(0.f, -Shadow.Y));
		const FVector2D LineSize(LineWidth, LineHeight);
		if (bDrawShadow)
		{
			FSlateDrawElement::MakeText(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(Position + Shadow, LineSize), LineText, Start, End, CachedFont,
										Effect, ShadowColor);
		}
		FSlateDrawElement::MakeText(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(Position, LineSize), LineText, Start, End, CachedFont, Effect,
									Color);
	}
	return LayerId + 1;
}
