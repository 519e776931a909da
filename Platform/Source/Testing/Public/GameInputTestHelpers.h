#pragma once

#include "CoreMinimal.h"
#include "GameFramework/PlayerController.h"
#include "InputCoreTypes.h"

class ULocalPlayer;

// Game input for tests: keys, buttons and analog values go straight to a player's controller
// (its PlayerInput), the way the game viewport hands them on. They take effect when the
// controller next processes input, that is on the next ticked frame. Widgets and input
// pre-processors are not involved; tests of the user interface send their keys through it.
struct FGameInputTestHelpers
{
	// The controller of the player in its current world; null without one.
	static APlayerController* GetController(ULocalPlayer* Player);

	// False when there is no controller (or no player input yet).
	static bool PressKey(APlayerController* Controller, const FKey& Key);
	static bool ReleaseKey(APlayerController* Controller, const FKey& Key);
	// Press and release in one frame: pressed and released bindings both fire on the next frame.
	static bool TapKey(APlayerController* Controller, const FKey& Key);
	// An analog key's position (sticks -1..1, triggers 0..1); it holds until set again.
	static bool SetAnalog(APlayerController* Controller, const FKey& Key, float Value);
	// Mouse movement for the next frame (MouseX right, MouseY up); frames without movement read 0.
	static bool MoveMouse(APlayerController* Controller, float DeltaX, float DeltaY);

	static bool PressKey(ULocalPlayer* Player, const FKey& Key) { return PressKey(GetController(Player), Key); }
	static bool ReleaseKey(ULocalPlayer* Player, const FKey& Key) { return ReleaseKey(GetController(Player), Key); }
	static bool TapKey(ULocalPlayer* Player, const FKey& Key) { return TapKey(GetController(Player), Key); }
	static bool SetAnalog(ULocalPlayer* Player, const FKey& Key, float Value) { return SetAnalog(GetController(Player), Key, Value); }
	static bool MoveMouse(ULocalPlayer* Player, float DeltaX, float DeltaY) { return MoveMouse(GetController(Player), DeltaX, DeltaY); }

	// What the game last asked of the input mode (kind None when nothing was asked) and cursor.
	static FAppliedInputMode GetInputMode(const APlayerController* Controller);
	static bool IsMouseCursorShown(const APlayerController* Controller);
	static FAppliedInputMode GetInputMode(ULocalPlayer* Player) { return GetInputMode(GetController(Player)); }
	static bool IsMouseCursorShown(ULocalPlayer* Player) { return IsMouseCursorShown(GetController(Player)); }
};
