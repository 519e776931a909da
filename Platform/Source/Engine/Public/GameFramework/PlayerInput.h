#pragma once

#include "CoreMinimal.h"
#include "Framework/Commands/InputChord.h"
#include "InputCoreTypes.h"
#include "Math/Vector.h"
#include "UObject/Object.h"

#include "PlayerInput.generated.h"

class APlayerController;
class UInputComponent;

// How the raw value of one analog key is shaped before bindings see it.
USTRUCT(BlueprintType)
struct ENGINE_API FInputAxisProperties
{
	GENERATED_BODY()

	// Values inside it read as 0; the rest is stretched back to the full 0..1 range.
	UPROPERTY(EditAnywhere)
	float DeadZone = 0.2f;

	UPROPERTY(EditAnywhere)
	float Sensitivity = 1.f;

	// Curve applied to the stretched magnitude (1 = linear).
	UPROPERTY(EditAnywhere)
	float Exponent = 1.f;

	UPROPERTY(EditAnywhere)
	bool bInvert = false;

	friend bool operator==(const FInputAxisProperties& A, const FInputAxisProperties& B)
	{
		return A.DeadZone == B.DeadZone && A.Sensitivity == B.Sensitivity && A.Exponent == B.Exponent && A.bInvert == B.bInvert;
	}
};

// The axis properties of one key, as listed in the input settings.
USTRUCT(BlueprintType)
struct ENGINE_API FInputAxisConfigEntry
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere)
	FName AxisKeyName;

	UPROPERTY(EditAnywhere)
	FInputAxisProperties AxisProperties;
};

// One key (with its modifiers) that triggers a named action.
USTRUCT(BlueprintType)
struct ENGINE_API FInputActionKeyMapping
{
	GENERATED_BODY()

	FInputActionKeyMapping() = default;
	FInputActionKeyMapping(const FName InActionName, const FKey InKey = EKeys::Invalid, bool bInShift = false, bool bInCtrl = false, bool bInAlt = false, bool bInCmd = false)
		: ActionName(InActionName), bShift(bInShift), bCtrl(bInCtrl), bAlt(bInAlt), bCmd(bInCmd), Key(InKey)
	{
	}

	friend bool operator==(const FInputActionKeyMapping& A, const FInputActionKeyMapping& B)
	{
		return A.ActionName == B.ActionName && A.Key == B.Key && A.bShift == B.bShift && A.bCtrl == B.bCtrl && A.bAlt == B.bAlt && A.bCmd == B.bCmd;
	}
	// By action name (alphabetically), then key name.
	friend bool operator<(const FInputActionKeyMapping& A, const FInputActionKeyMapping& B)
	{
		if (A.ActionName != B.ActionName)
		{
			return A.ActionName.LexicalLess(B.ActionName);
		}
		return A.Key < B.Key;
	}

	UPROPERTY(EditAnywhere)
	FName ActionName;

	UPROPERTY(EditAnywhere)
	bool bShift = false;

	UPROPERTY(EditAnywhere)
	bool bCtrl = false;

	UPROPERTY(EditAnywhere)
	bool bAlt = false;

	UPROPERTY(EditAnywhere)
	bool bCmd = false;

	UPROPERTY(EditAnywhere)
	FKey Key;
};

// One key that feeds a named axis, multiplied by Scale.
USTRUCT(BlueprintType)
struct ENGINE_API FInputAxisKeyMapping
{
	GENERATED_BODY()

	FInputAxisKeyMapping() = default;
	FInputAxisKeyMapping(const FName InAxisName, const FKey InKey = EKeys::Invalid, const float InScale = 1.f)
		: AxisName(InAxisName), Scale(InScale), Key(InKey)
	{
	}

	friend bool operator==(const FInputAxisKeyMapping& A, const FInputAxisKeyMapping& B)
	{
		return A.AxisName == B.AxisName && A.Key == B.Key && A.Scale == B.Scale;
	}
	friend bool operator<(const FInputAxisKeyMapping& A, const FInputAxisKeyMapping& B)
	{
		if (A.AxisName != B.AxisName)
		{
			return A.AxisName.LexicalLess(B.AxisName);
		}
		if (A.Key != B.Key)
		{
			return A.Key < B.Key;
		}
		return A.Scale < B.Scale;
	}

	UPROPERTY(EditAnywhere)
	FName AxisName;

	UPROPERTY(EditAnywhere)
	float Scale = 1.f;

	UPROPERTY(EditAnywhere)
	FKey Key;
};

// One input event as a device reports it.
struct ENGINE_API FInputKeyParams
{
	FInputKeyParams() = default;
	FInputKeyParams(FKey InKey, EInputEvent InEvent, float InDelta, bool bGamepad = false)
		: Key(InKey), Event(InEvent), Delta(InDelta, 0.f, 0.f), bIsGamepadOverride(bGamepad)
	{
	}

	bool IsAnalog() const { return Key.IsAnalog() && Event == IE_Axis; }
	bool IsGamepad() const { return Key.IsGamepadKey() || bIsGamepadOverride; }
	float GetAxisValue() const { return Delta.X; }

	FKey Key;
	EInputEvent Event = IE_Pressed;
	// Analog value (X; Y too for the 2D axes). For digital keys, how far the key is pressed.
	FVector Delta = FVector(1.f, 0.f, 0.f);
	float DeltaTime = 0.f;
	int32 NumSamples = 1;
	bool bIsGamepadOverride = false;
};

// The input of one player: its own copy of the project's mappings (so a player can rebind keys
// without touching anyone else's), the live state of every key it has seen, and the evaluation
// that turns key state into actions and axis values for the input components of its controller.
//
// Key values: a digital key reads 1 while down. An analog key reads the last value its device
// sent; mouse axes (which report movement, not position) read the sum of this frame's samples
// and fall back to 0 in a frame without samples. Each value is then shaped by the key's axis
// properties when it has any (dead zone, exponent, sensitivity, invert, in that order).
//
// The digital stick directions (Gamepad_LeftStick_Up ...) are pressed when the stick's value
// passes StickDirectionThreshold in that direction and released when it comes back to the
// threshold or below.
UCLASS(config = Input, transient)
class ENGINE_API UPlayerInput : public UObject
{
	GENERATED_BODY()

public:
	static constexpr float StickDirectionThreshold = 0.5f;

	UPlayerInput();

	// Feeds one event. Returns whether some mapping or binding might want the key (always true
	// for valid keys here; the game decides when it processes the stack).
	bool InputKey(const FInputKeyParams& Params);
	bool InputKey(FKey Key, EInputEvent Event, float AmountDepressed, bool bGamepad);
	bool InputAxis(FKey Key, float Delta, float DeltaTime, int32 NumSamples, bool bGamepad);

	// Turns the events since the last call into actions and axis values for the stack (last
	// component first; a component's consumed keys are not seen by the ones below it).
	void ProcessInputStack(const TArray<UInputComponent*>& InputComponentStack, const float DeltaTime, const bool bGamePaused);

	bool IsPressed(FKey InKey) const;
	// A press or release of the key was handled in the last processed frame.
	bool WasJustPressed(FKey InKey) const;
	bool WasJustReleased(FKey InKey) const;
	// The shaped value (after the key's axis properties) and the device's value.
	float GetKeyValue(FKey InKey) const;
	float GetRawKeyValue(FKey InKey) const;
	FVector GetVectorKeyValue(FKey InKey) const;
	bool IsShiftPressed() const;
	bool IsCtrlPressed() const;
	bool IsAltPressed() const;
	bool IsCmdPressed() const;

	// Releases every held key (the releases reach the bindings on the next processed frame) and
	// zeroes every analog value.
	void FlushPressedKeys();

	// Rebuilds the key maps on next use; with bRestoreDefaults the player's mappings and axis
	// configuration are first copied again from the project's input settings.
	void ForceRebuildingKeyMaps(const bool bRestoreDefaults = false);

	// The mappings in force for a name: the player's own, then the engine-defined ones.
	const TArray<FInputActionKeyMapping>& GetKeysForAction(const FName ActionName) const;
	const TArray<FInputAxisKeyMapping>& GetKeysForAxis(const FName AxisName) const;

	void AddActionMapping(const FInputActionKeyMapping& KeyMapping);
	void RemoveActionMapping(const FInputActionKeyMapping& KeyMapping);
	void AddAxisMapping(const FInputAxisKeyMapping& KeyMapping);
	void RemoveAxisMapping(const FInputAxisKeyMapping& KeyMapping);

	// Properties of one key: false (and OutProperties untouched) when the key has none.
	bool GetAxisProperties(const FKey AxisKey, FInputAxisProperties& OutAxisProperties);
	// Sets them for the key, adding an entry when it has none.
	void SetAxisProperties(const FKey AxisKey, const FInputAxisProperties& InAxisProperties);
	float GetMouseSensitivityX();
	float GetMouseSensitivityY();
	bool GetInvertAxisKey(const FKey AxisKey);

	// Mappings that the engine or a game adds in code for every player, in memory only (never
	// written to a config file). Each player input rebuilds its key maps on next use.
	static void AddEngineDefinedActionMapping(const FInputActionKeyMapping& ActionMapping);
	static void AddEngineDefinedAxisMapping(const FInputAxisKeyMapping& AxisMapping);
	static const TArray<FInputActionKeyMapping>& GetEngineDefinedActionMappings();
	static const TArray<FInputAxisKeyMapping>& GetEngineDefinedAxisMappings();

	APlayerController* GetOuterAPlayerController() const;

	// UObject
	void PostInitProperties() override;

	UPROPERTY()
	TArray<FInputAxisConfigEntry> AxisConfig;

	UPROPERTY()
	TArray<FInputActionKeyMapping> ActionMappings;

	UPROPERTY()
	TArray<FInputAxisKeyMapping> AxisMappings;

private:
	struct FKeyState
	{
		FVector RawValue = FVector::ZeroVector;
		FVector Value = FVector::ZeroVector;
		// Mouse movement gathered since the last processed frame.
		FVector RawValueAccumulator = FVector::ZeroVector;
		int32 SampleCountAccumulator = 0;
		bool bDown = false;
		bool bDownPrevious = false;
		bool bConsumed = false;
		// Events since the last processed frame, and those the last processed frame handled.
		int32 EventAccumulator[IE_MAX] = {};
		int32 EventCounts[IE_MAX] = {};
	};

	void ConditionalBuildKeyMappings() const;
	void ConditionalInitAxisProperties();
	float MassageAxisInput(const FKey Key, float RawValue);
	bool KeyEventOccurred(const FKey Key, const EInputEvent Event) const;
	bool IsKeyConsumed(const FKey Key) const;
	void UpdateStickDirection(const FKey AxisKey, float Value, bool bGamepad);

	TMap<FKey, FKeyState> KeyStateMap;
	TMap<FKey, FInputAxisProperties> AxisProperties;
	bool bAxisPropertiesBuilt = false;

	mutable TMap<FName, TArray<FInputActionKeyMapping>> ActionKeyMap;
	mutable TMap<FName, TArray<FInputAxisKeyMapping>> AxisKeyMap;
	mutable bool bKeyMapsBuilt = false;
};
