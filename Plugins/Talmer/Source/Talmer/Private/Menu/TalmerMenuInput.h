#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Templates/Function.h"
#include "Types/TalmerInputDevice.h"

class UTalmerMenuSubsystem;

namespace TalmerMenuInput
{
	// Whether a loading of the menu's game instance runs: its screen lies over every menu screen and
	// its key prompt owns the keys, although the pre-processor hears them before any widget does.
	bool IsUnderLoadingScreen(const UTalmerMenuSubsystem& Menu);
}

// The keys of one local player on their way into the menus: the key table that turns them into
// actions for the top screen, the capture that hands the next key to a rebinding, the keys whose
// presses a menu used (so their repeats and releases stay the menu's), the keys holding the
// scoreboard open and the device the player used last.
class FTalmerMenuInput
{
public:
	explicit FTalmerMenuInput(UTalmerMenuSubsystem& InMenu);

	void BeginKeyCapture(TFunction<bool(const FKey&)> Callback, bool bInCaptureAxes);
	void SetKeyReleaseCallback(TFunction<bool(const FKey&)> Callback) { KeyReleaseCallback = MoveTemp(Callback); }
	void EndKeyCapture();
	bool IsCapturingKeys() const { return static_cast<bool>(KeyCaptureCallback); }
	bool IsCapturingKeyReleases() const { return static_cast<bool>(KeyReleaseCallback); }

	ETalmerInputDevice GetDevice() const { return Device; }
	void SetDevice(bool bGamepad);

	bool HandleKey(const FKey& Key, bool bIsRepeat);
	bool HandleKeyRelease(const FKey& Key);
	void HandleMouseMoveCapture(const FVector2D& Delta);
	bool HandleMouseButtonDown(const FKey& Button);
	bool HandleMouseButtonUp(const FKey& Button);
	bool HandleMouseWheel(float WheelDelta);

	const TSet<FKey>& GetConsumedKeys() const { return ConsumedKeys; }
	// The scoreboard went: a screen owns the keys that were holding it open.
	void ForgetScoreboardKeys() { ScoreboardKeysHeld.Reset(); }

private:
	// Hands Key to the capture; true ends it.
	void Capture(const FKey& Key);

	UTalmerMenuSubsystem& Menu;
	TFunction<bool(const FKey&)> KeyCaptureCallback;
	TFunction<bool(const FKey&)> KeyReleaseCallback;
	TSet<FKey> ConsumedKeys;
	TSet<FKey> ScoreboardKeysHeld;
	FVector2D MouseCaptureTravel = FVector2D::ZeroVector;
	ETalmerInputDevice Device = ETalmerInputDevice::KeyboardMouse;
	bool bCaptureAxes = false;
};
