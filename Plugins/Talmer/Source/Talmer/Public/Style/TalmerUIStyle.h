#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"
#include "Types/TalmerMainMenuLayout.h"
#include "Style/TalmerStyleTypes.h"

class UTalmerStyle;

// The effective style of the process: the project's style with the runtime preset override and
// the player's accessibility options applied. Game thread only.
//
// The style version starts at 1 and rises by one whenever the preset override or the
// accessibility options change; screens record the version they were built with and are rebuilt
// when it moves on.
namespace TalmerUI
{
	// The project's style (its Style setting), or the built-in default style when that names
	// nothing that loads as a style. Never null once the object system runs.
	TALMER_API const UTalmerStyle* GetBaseStyle();

	// The style every widget reads, each time it needs a value: the configured style itself
	// while nothing is applied on top of it, else a copy with the preset, high contrast and text
	// scale applied, made again only when the version or the configured style changes.
	TALMER_API const UTalmerStyle* GetStyle();

	TALMER_API FSlateFontInfo GetFont(ETalmerFont Font);

	// Text scale is clamped to 0.75..2 and the safe zone to 0.5..1. The version rises only when
	// one of the three differs from what is stored.
	TALMER_API void SetAccessibilityOptions(bool bHighContrast, float TextScale, float SafeZone);
	// Share of the screen the interface uses (1 is all of it).
	TALMER_API float GetSafeZone();

	// Applies Preset (Custom: the configured style's own palette) and MainMenuLayout over the
	// configured style until cleared.
	TALMER_API void SetPresetOverride(ETalmerStylePreset Preset, ETalmerMainMenuLayout MainMenuLayout);
	TALMER_API void ClearPresetOverride();

	TALMER_API int32 GetStyleVersion();

	// t is clamped to 0..1; values outside the list ease out.
	TALMER_API float Ease(ETalmerEasing Easing, float T);
	TALMER_API float EaseOut(float T);

	// Back to the state of a fresh process: no cached styles, no override, default options and
	// version 1. For the test harness, between boots of the object system.
	TALMER_API void ResetStyleState();
}
