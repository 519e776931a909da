#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "TalmerSettingTypes.generated.h"

// The kind of a settings row, which decides how the row shows and changes its value. Choice and
// toggle rows store an option index, slider rows a number.
UENUM(BlueprintType)
enum class ETalmerSettingType : uint8
{
	Choice = 0,
	Toggle = 1,
	Slider = 2,
	KeyBinding = 3,
	Action = 4,
	Header = 5,
};

// How a slider value is written.
UENUM(BlueprintType)
enum class ETalmerValueFormat : uint8
{
	Percent = 0,
	Number = 1,
	Decimal = 2,
	Degrees = 3,
};

// How a choice row presents its options: Auto opens a dropdown from the project's
// DropdownMinOptions on.
UENUM(BlueprintType)
enum class ETalmerDropdownMode : uint8
{
	Auto = 0,
	Always = 1,
	Never = 2,
};
