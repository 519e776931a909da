#pragma once

#include "CoreTypes.h"
#include "Math/Color.h"

// What a parent hands down while painting: the tint (opacity included) multiplied down the tree,
// and the foreground colours that brushes and text set to "use foreground" pick up.
class FWidgetStyle
{
public:
	FWidgetStyle& BlendColorAndOpacityTint(const FLinearColor& InTint)
	{
		ColorAndOpacityTint *= InTint;
		return *this;
	}
	FWidgetStyle& SetColorAndOpacityTint(const FLinearColor& InTint)
	{
		ColorAndOpacityTint = InTint;
		return *this;
	}
	FWidgetStyle& SetForegroundColor(const FLinearColor& InForeground)
	{
		ForegroundColor = InForeground;
		SubduedForegroundColor = InForeground * SubdueAmount;
		SubduedForegroundColor.A = InForeground.A;
		return *this;
	}
	FWidgetStyle& SetSubduedForegroundColor(const FLinearColor& InSubdued)
	{
		SubduedForegroundColor = InSubdued;
		return *this;
	}
	FWidgetStyle& BlendOpacity(float InOpacity)
	{
		ColorAndOpacityTint.A *= InOpacity;
		return *this;
	}

	const FLinearColor& GetColorAndOpacityTint() const { return ColorAndOpacityTint; }
	const FLinearColor& GetForegroundColor() const { return ForegroundColor; }
	const FLinearColor& GetSubduedForegroundColor() const { return SubduedForegroundColor; }

	static constexpr float SubdueAmount = 0.6f;

private:
	FLinearColor ColorAndOpacityTint = FLinearColor::White;
	FLinearColor ForegroundColor = FLinearColor::White;
	FLinearColor SubduedForegroundColor = FLinearColor(SubdueAmount, SubdueAmount, SubdueAmount, 1.f);
};
