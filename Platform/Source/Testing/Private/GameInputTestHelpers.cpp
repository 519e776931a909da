/*
 * Feeds synthetic key, axis and mouse input to a player controller and reads back its input mode
 * and cursor state. The senders go straight to the controller's InputKey or InputAxis and give
 * false when the controller or its PlayerInput is null; the readers accept a null controller too.
 */
#include "GameInputTestHelpers.h"

#include "Engine/LocalPlayer.h"

APlayerController* FGameInputTestHelpers::GetController(ULocalPlayer* Player)
{
	return Player ? Player->GetPlayerController(nullptr) : nullptr;
}

bool FGameInputTestHelpers::PressKey(APlayerController* Controller, const FKey& Key)
{
	return Controller && Controller->PlayerInput && Controller->InputKey(Key, IE_Pressed, 1.f, Key.IsGamepadKey());
}

bool FGameInputTestHelpers::ReleaseKey(APlayerController* Controller, const FKey& Key)
{
	return Controller && Controller->PlayerInput && Controller->InputKey(Key, IE_Released, 0.f, Key.IsGamepadKey());
}

bool FGameInputTestHelpers::TapKey(APlayerController* Controller, const FKey& Key)
{
	// No frame is ticked between the press and the release.
	return PressKey(Controller, Key) && ReleaseKey(Controller, Key);
}

bool FGameInputTestHelpers::SetAnalog(APlayerController* Controller, const FKey& Key, float Value)
{
	return Controller && Controller->PlayerInput && Controller->InputAxis(Key, Value, 0.f, 1, Key.IsGamepadKey());
}

bool FGameInputTestHelpers::MoveMouse(APlayerController* Controller, float DeltaX, float DeltaY)
{
	if (!Controller || !Controller->PlayerInput)
	{
		return false;
	}
	if (DeltaX != 0.f)
	{
		Controller->InputAxis(EKeys::MouseX, DeltaX, 0.f, 1, false);
	}
	if (DeltaY != 0.f)
	{
		Controller->InputAxis(EKeys::MouseY, DeltaY, 0.f, 1, false);
	}
	// True means there was a PlayerInput to send to, even with both deltas zero; the results of
	// InputAxis are not passed on.
	return true;
}

FAppliedInputMode FGameInputTestHelpers::GetInputMode(const APlayerController* Controller)
{
	return Controller ? Controller->GetAppliedInputMode() : FAppliedInputMode();
}

bool FGameInputTestHelpers::IsMouseCursorShown(const APlayerController* Controller)
{
	return Controller && Controller->ShouldShowMouseCursor();
}
