#pragma once

#include "CoreMinimal.h"
#include "Curves/CurveFloat.h"
#include "Engine/DeveloperSettings.h"
#include "Math/IntPoint.h"

#include "UserInterfaceSettings.generated.h"

// When the focused widget draws its focus rectangle.
UENUM()
enum class ERenderFocusRule : uint8
{
	Always,
	// Unless focus came from a mouse or touch.
	NonPointer,
	// Only when focus came from keyboard or gamepad navigation.
	NavigationOnly,
	Never,
};

// Which length of the viewport the interface scale curve is read at.
UENUM()
enum class EUIScalingRule : uint8
{
	ShortestSide,
	LongestSide,
	Horizontal,
	Vertical,
	// No curve: the scale at which DesignScreenSize fits the viewport on both axes.
	ScaleToFit,
};

// The project's interface settings ([/Script/Engine.UserInterfaceSettings] of the engine ini).
// The UI reads the default object each frame, so changes to it show at once.
UCLASS(config = Engine, defaultconfig)
class ENGINE_API UUserInterfaceSettings : public UDeveloperSettings
{
	GENERATED_BODY()

public:
	UUserInterfaceSettings();

	// The scale of the game viewport's widgets at a viewport of Size pixels: the curve at the
	// length the rule picks, times ApplicationScale. Never below 0.01; an empty size reads 1 from
	// the curve.
	float GetDPIScaleBasedOnSize(FIntPoint Size) const;

	UPROPERTY(Config, EditAnywhere)
	ERenderFocusRule RenderFocusRule = ERenderFocusRule::NavigationOnly;

	UPROPERTY(Config, EditAnywhere)
	EUIScalingRule UIScaleRule = EUIScalingRule::ShortestSide;

	// Scale by viewport length in pixels. The default points keep a layout made for 1080 lines
	// the same share of the screen at every size.
	UPROPERTY(Config, EditAnywhere)
	FRuntimeFloatCurve UIScaleCurve;

	// The size a layout is made for, read by ScaleToFit.
	UPROPERTY(Config, EditAnywhere)
	FIntPoint DesignScreenSize = FIntPoint(1920, 1080);

	// Scales the whole interface on top of the resolution-based scale.
	UPROPERTY(Config, EditAnywhere)
	float ApplicationScale = 1.0f;
};
