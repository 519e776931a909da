#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"
#include "Style/TalmerStyleTypes.h"
#include "Types/SlateEnums.h"

class UWidget;

// What the button's content setters and its style layout both read of a look, so a label set
// later is fitted and placed as the first one was.
namespace TalmerButtonLook
{
	// Per look: the label's font and placement and the button's height (0: the style's menu
	// button height).
	struct FButtonLook
	{
		ETalmerFont Font;
		ETextJustify Justification;
		bool bUpperCase;
		float LeftPad;
		float RightPad;
		float Height;
	};

	FButtonLook GetLook(ETalmerButtonStyle Style);

	// The menu-entry font, set smaller where the label, as it reads now and drawn in upper case,
	// is wider than the room.
	FSlateFontInfo FitMenuLabel(const FText& Label, FSlateFontInfo Font, float Room);

	// Parts of the look never take the pointer: the button itself does.
	void Show(UWidget* Widget, bool bShown);
}
