#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "TalmerStyleTypes.generated.h"

// A ready-made look that a style can take on: it overwrites the palette and a few spacing and
// motion fields. Custom keeps the style's own values.
UENUM(BlueprintType)
enum class ETalmerStylePreset : uint8
{
	Custom,
	Clean,
	DarkSciFi,
	Fantasy,
	Minimal,
};

// The text roles of the interface; each has its own size, typeface and letter spacing.
UENUM(BlueprintType)
enum class ETalmerFont : uint8
{
	Title,
	Heading,
	MenuButton,
	Body,
	Small,
	Label,
};

// The interface sounds a style supplies. Count is no sound: it marks the end of the list, and
// sounds played as plain assets are counted under it.
UENUM(BlueprintType)
enum class ETalmerUISound : uint8
{
	Hover,
	Confirm,
	Back,
	Tab,
	SliderTick,
	ToggleOn,
	ToggleOff,
	Error,
	MenuOpen,
	MenuClose,
	Listen,
	KeyBound,
	Applied,
	CountdownTick,
	Notification,
	Count,
};

// The looks of the push button.
UENUM(BlueprintType)
enum class ETalmerButtonStyle : uint8
{
	Menu,
	Standard,
	Primary,
	Tab,
	Danger,
	Ghost,
};

// How a screen enters when it opens.
UENUM(BlueprintType)
enum class ETalmerTransition : uint8
{
	Fade,
	SlideFromLeft,
	SlideFromRight,
	SlideFromBottom,
	Zoom,
};

// The curve a transition follows from 0 to 1 (TalmerUI::Ease).
UENUM(BlueprintType)
enum class ETalmerEasing : uint8
{
	Linear,
	EaseOut,
	EaseInOut,
	Back,
	Exponential,
};
