#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "UObject/ObjectMacros.h"

#include "TalmerBindingTypes.generated.h"

// Where a binding's keys come from in the project's input configuration.
UENUM(BlueprintType)
enum class ETalmerBindingSource : uint8
{
	ActionMapping,
	AxisMapping,
	EnhancedInput,
};

// The three keys a player can give one binding.
UENUM(BlueprintType)
enum class ETalmerBindingSlot : uint8
{
	Primary,
	Secondary,
	Gamepad,
};

// Bit values; a modifier set is a uint8 that ORs them.
UENUM(BlueprintType)
enum class ETalmerModifierKeys : uint8
{
	None = 0,
	Shift = 1,
	Ctrl = 2,
	Alt = 4,
	Cmd = 8,
};

// What happens when a new key binding takes a key that another binding already uses.
UENUM(BlueprintType)
enum class ETalmerConflictPolicy : uint8
{
	Ask,
	Swap,
	Replace,
	Allow,
};

// One input binding of the project: an action, or one direction of an axis.
USTRUCT(BlueprintType)
struct FTalmerBindingId
{
	GENERATED_BODY()

	// The action or axis name of the project's input mappings.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FName Name;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerBindingSource Source = ETalmerBindingSource::ActionMapping;

	// For axis bindings only the sign counts; action bindings carry 1.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float AxisScale = 1.f;
};

// A key the player chose for one slot of a binding, in place of the project's.
USTRUCT(BlueprintType)
struct FTalmerKeyOverride
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FTalmerBindingId Binding;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerBindingSlot Slot = ETalmerBindingSlot::Primary;

	// An empty key means the player cleared the slot.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FKey Key;

	// ETalmerModifierKeys bits; always 0 for axis bindings and for an empty key.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	uint8 Modifiers = 0;
};
