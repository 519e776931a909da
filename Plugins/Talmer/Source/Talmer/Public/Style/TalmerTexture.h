#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "TalmerTexture.generated.h"

// The small textures the interface draws for itself (panels, outlines, key caps, gamepad and
// mouse glyphs, icons), so that the front end needs no art. A style may replace any of them.
UENUM(BlueprintType)
enum class ETalmerTexture : uint8
{
	Panel,
	PanelOutline,
	Shadow,
	GradientHorizontal,
	GradientVertical,
	Glow,
	Vignette,
	Circle,
	Ring,
	KeyCap,
	KeyCapOutline,
	Pill,
	PillOutline,
	MouseLeft,
	MouseRight,
	MouseMiddle,
	MouseMove,
	PadCross,
	PadCircle,
	PadSquare,
	PadTriangle,
	DPad,
	Stick,
	Trigger,
	Chevron,
	Spinner,
	Noise,
	Backdrop,
	Lock,
	Crown,
	Check,
	Star,
	Shield,
	Diamond,
	Bolt,
	Heart,
	Skull,
	Sun,
};
