/*
 * Lets a style either fix a colour or defer the choice until painting, when GetColor resolves the
 * stored rule against the FWidgetStyle passed in. The same value can therefore give different
 * colours under different parents.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/Color.h"
#include "Styling/WidgetStyle.h"

enum class ESlateColorStylingMode : uint8
{
	UseColor_Specified,
	UseColor_Foreground,
	UseColor_Foreground_Subdued,
};

// A linear colour, or "whatever the foreground is where this is painted".
struct FSlateColor
{
	FSlateColor() = default;
	FSlateColor(const FLinearColor& InColor)
		: SpecifiedColor(InColor) {}
	FSlateColor(const FColor& InColor)
		: SpecifiedColor(FLinearColor(InColor)) {}

	static FSlateColor UseForeground() { return FSlateColor(ESlateColorStylingMode::UseColor_Foreground); }
	static FSlateColor UseSubduedForeground() { return FSlateColor(ESlateColorStylingMode::UseColor_Foreground_Subdued); }

	// The style's tint is not applied here. After SetForegroundColor with (1, 0.5, 0, 1), the
	// subdued rule yields (0.6, 0.3, 0, 1).
	FLinearColor GetColor(const FWidgetStyle& InWidgetStyle) const
	{
		switch (ColorUseRule)
		{
			case ESlateColorStylingMode::UseColor_Foreground:
				return InWidgetStyle.GetForegroundColor();
			case ESlateColorStylingMode::UseColor_Foreground_Subdued:
				return InWidgetStyle.GetSubduedForegroundColor();
			default:
				return SpecifiedColor;
		}
	}
	// Stays white for the two foreground rules, whose constructor sets no colour, so check
	// IsColorSpecified first.
	const FLinearColor& GetSpecifiedColor() const { return SpecifiedColor; }
	bool IsColorSpecified() const { return ColorUseRule == ESlateColorStylingMode::UseColor_Specified; }
	ESlateColorStylingMode GetColorUseRule() const { return ColorUseRule; }

	// The rule counts too: a specified white differs from UseForeground, though both store white.
	bool operator==(const FSlateColor& O) const { return ColorUseRule == O.ColorUseRule && SpecifiedColor == O.SpecifiedColor; }
	bool operator!=(const FSlateColor& O) const { return !(*this == O); }

private:
	explicit FSlateColor(ESlateColorStylingMode InRule)
		: ColorUseRule(InRule) {}

	FLinearColor SpecifiedColor = FLinearColor::White;
	ESlateColorStylingMode ColorUseRule = ESlateColorStylingMode::UseColor_Specified;
};
