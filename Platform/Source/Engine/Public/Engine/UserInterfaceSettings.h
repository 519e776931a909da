#pragma once

#include "CoreMinimal.h"
#include "Engine/DeveloperSettings.h"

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

// The project's interface settings ([/Script/Engine.UserInterfaceSettings] of the engine ini).
// The UI reads the default object each frame, so changes to it show at once.
UCLASS(config = Engine, defaultconfig)
class ENGINE_API UUserInterfaceSettings : public UDeveloperSettings
{
	GENERATED_BODY()

public:
	UUserInterfaceSettings();

	UPROPERTY(Config, EditAnywhere)
	ERenderFocusRule RenderFocusRule = ERenderFocusRule::NavigationOnly;

	// Scales the whole interface on top of any resolution-based scale.
	UPROPERTY(Config, EditAnywhere)
	float ApplicationScale = 1.0f;
};
