/*
 * Decides for one player's keys, mouse buttons, wheel and mouse moves whether the menus use them;
 * the handlers that return a bool say true when the input was taken. A loading screen blocks the
 * menus first, then a running capture takes the input. After those, a key press goes to an edited
 * text field, the scoreboard and the top screen in turn, and with no screen open a pause key may
 * open the pause menu. Presses used by a capture, an action or a waiting screen are kept in
 * ConsumedKeys, which lets their repeats and releases be recognised.
 */
#include "Menu/TalmerMenuInput.h"

#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Menu/TalmerInputProcessor.h"
#include "Menu/TalmerMenuHooks.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "TalmerProjectSettings.h"
#include "Widgets/TalmerScreen.h"
#include "Widgets/TalmerTextField.h"

namespace
{
	bool IsPauseKey(const FKey& Key)
	{
		const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
		return Settings && Settings->PauseKeys.Contains(Key);
	}

	bool IsScoreboardKey(const FKey& Key)
	{
		const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
		return Settings && Settings->bEnableScoreboard && Settings->ScoreboardKeys.Contains(Key);
	}

	// Whether the screen or anything inside it holds some user's focus.
	bool HoldsFocus(const UTalmerScreen* Screen)
	{
		return Screen->HasAnyUserFocus() || Screen->HasFocusedDescendants();
	}
}

bool TalmerMenuInput::IsUnderLoadingScreen(const UTalmerMenuSubsystem& Menu)
{
	const ULocalPlayer* Player = Menu.GetLocalPlayer();
	const UGameInstance* GameInstance = Player ? Player->GetGameInstance() : nullptr;
	const FTalmerMenuHooks& Hooks = TalmerMenuHooks::Get();
	return GameInstance && Hooks.IsLoadingScreenShown && Hooks.IsLoadingScreenShown(*GameInstance);
}

FTalmerMenuInput::FTalmerMenuInput(UTalmerMenuSubsystem& InMenu)
	: Menu(InMenu)
{
}

void FTalmerMenuInput::BeginKeyCapture(TFunction<bool(const FKey&)> Callback, bool bInCaptureAxes)
{
	// A release callback belongs to the capture that set it; left over, it would hear the releases
	// of the new capture (and hold its keys) although nobody asked for them.
	KeyReleaseCallback = nullptr;
	KeyCaptureCallback = MoveTemp(Callback);
	bCaptureAxes = bInCaptureAxes;
	MouseCaptureTravel = FVector2D::ZeroVector;
}

void FTalmerMenuInput::EndKeyCapture()
{
	KeyCaptureCallback = nullptr;
	KeyReleaseCallback = nullptr;
	bCaptureAxes = false;
}

void FTalmerMenuInput::Capture(const FKey& Key)
{
	// Called through a copy: the callback may begin another capture, which replaces it.
	TFunction<bool(const FKey&)> Callback = KeyCaptureCallback;
	// A callback that begins another capture must return false: true would end the new capture
	// along with the old one.
	if (Callback(Key))
	{
		EndKeyCapture();
	}
}

void FTalmerMenuInput::SetDevice(bool bGamepad)
{
	const ETalmerInputDevice NewDevice = bGamepad ? ETalmerInputDevice::Gamepad : ETalmerInputDevice::KeyboardMouse;
	// Each mouse press calls this, so the cursor and the listeners are touched only on a real
	// change of device.
	if (NewDevice == Device)
	{
		return;
	}
	Device = NewDevice;
	APlayerController* PC = Menu.GetPlayerController();
	if (PC && Menu.IsMenuOpen())
	{
		Menu.CursorRevealDelay = 0.f;
		const UTalmerScreen* Top = Menu.GetTopScreen();
		PC->bShowMouseCursor = !bGamepad && (!Top || Top->bShowMouseCursor);
	}
	Menu.OnInputDeviceChanged.Broadcast(NewDevice);
	Menu.OnPromptsChanged.Broadcast();
}

bool FTalmerMenuInput::HandleKey(const FKey& Key, bool bIsRepeat)
{
	if (TalmerMenuInput::IsUnderLoadingScreen(Menu))
	{
		return false;
	}
	if (KeyCaptureCallback)
	{
		if (bIsRepeat)
		{
			// The key that started the capture may still be held down; its repeats are swallowed
			// so that they cannot become the captured key.
			return true;
		}
		// The raw key is remembered, not its axis form, because the release is looked up under the
		// key that went up.
		ConsumedKeys.Add(Key);
		Capture(bCaptureAxes ? TalmerInput::ToAxisKey(Key) : Key);
		return true;
	}

	if (UTalmerTextField* Field = UTalmerTextField::GetEditingField())
	{
		if (Key == EKeys::Escape || Key == EKeys::Gamepad_FaceButton_Right)
		{
			// Editing ends once per press. A repeat that comes after it finds the key in
			// ConsumedKeys further down, so holding Escape does not also close the screen.
			if (!bIsRepeat)
			{
				ConsumedKeys.Add(Key);
				Field->EndEditing(true);
			}
			return true;
		}
		// Letters and the rest of the keyboard belong to the text; gamepad buttons still steer.
		if (!Key.IsGamepadKey())
		{
			return false;
		}
	}

	if (IsScoreboardKey(Key) && !Menu.GetTopScreen())
	{
		const APlayerController* PC = Menu.GetPlayerController();
		const UWorld* World = PC ? PC->GetWorld() : nullptr;
		// In a standalone game the key falls through to the rules below, as if it were no
		// scoreboard key.
		if (World && World->GetNetMode() != NM_Standalone)
		{
			// The game hears the key as well: holding it may mean something in play too.
			ScoreboardKeysHeld.Add(Key);
			Menu.ShowScoreboard(true);
			return false;
		}
	}

	if (bIsRepeat && ConsumedKeys.Contains(Key))
	{
		return true;
	}
	const bool bPauseKey = IsPauseKey(Key);
	UTalmerScreen* Top = Menu.GetTopScreen();
	if (Top)
	{
		if (Top->bClosing)
		{
			return false;
		}
		if (Top->bAnyKeyContinues)
		{
			if (!bIsRepeat)
			{
				ConsumedKeys.Add(Key);
				Top->OnKeyPressed(Key);
			}
			return true;
		}
		TOptional<ETalmerMenuAction> Action = TalmerInput::GetMenuActionForKey(Key);
		// The key table wins; a pause key it has no action for counts as Back, so the key that
		// opened the pause menu can also leave it.
		if (!Action.IsSet() && bPauseKey)
		{
			Action = ETalmerMenuAction::Back;
		}
		if (Action.IsSet())
		{
			if (bIsRepeat)
			{
				// A repeat does not trigger an action. A held Back is swallowed; a repeat of
				// another action is passed on.
				return Action.GetValue() == ETalmerMenuAction::Back;
			}
			if (Top->TriggerAction(Action.GetValue()))
			{
				ConsumedKeys.Add(Key);
				return true;
			}
		}
		// Reached when the key has no action or the screen declined it. With the focus lost, this
		// press is spent on bringing it back.
		if (TalmerInput::IsFocusKey(Key) && !HoldsFocus(Top))
		{
			Top->RestoreFocus();
			return true;
		}
		return false;
	}
	// Without a screen a pause key belongs to the game unless something in play wants the menu.
	if (bPauseKey && !bIsRepeat && Menu.IsPauseMenuEnabled())
	{
		ConsumedKeys.Add(Key);
		Menu.OpenPauseMenu();
		return true;
	}
	return false;
}

bool FTalmerMenuInput::HandleKeyRelease(const FKey& Key)
{
	if (TalmerMenuInput::IsUnderLoadingScreen(Menu))
	{
		// A press the menu took before the loading keeps its release away from the game, but the
		// screen under the loading does not act on it.
		return ConsumedKeys.Remove(Key) > 0;
	}
	if (KeyCaptureCallback && KeyReleaseCallback)
	{
		// This branch returns before the general removal below, so the key has to leave the set
		// here or its next press would look like one already used.
		ConsumedKeys.Remove(Key);
		TFunction<bool(const FKey&)> Callback = KeyReleaseCallback;
		if (Callback(Key))
		{
			EndKeyCapture();
		}
		return true;
	}
	// With two scoreboard keys held, letting go of the first leaves one in the set and the board
	// stays up; the second empties the set and hides it.
	if (ScoreboardKeysHeld.Remove(Key) > 0 && ScoreboardKeysHeld.Num() == 0)
	{
		Menu.ShowScoreboard(false);
	}
	const bool bWasConsumed = ConsumedKeys.Remove(Key) > 0;
	if (bWasConsumed)
	{
		// A waiting screen hears the release only of a key whose press the menu took, not of one
		// that was already down in play.
		UTalmerScreen* Top = Menu.GetTopScreen();
		if (Top && Top->bAnyKeyContinues && !Top->bClosing)
		{
			Top->OnKeyReleased(Key);
		}
	}
	return bWasConsumed;
}

void FTalmerMenuInput::HandleMouseMoveCapture(const FVector2D& Delta)
{
	if (!KeyCaptureCallback || !bCaptureAxes || TalmerMenuInput::IsUnderLoadingScreen(Menu))
	{
		return;
	}
	// The moves are added with their sign, so 3 to the right and 3 back to the left come to 0 and
	// a trembling mouse is not taken for an axis.
	MouseCaptureTravel += Delta;
	const float AbsX = FMath::Abs(MouseCaptureTravel.X);
	const float AbsY = FMath::Abs(MouseCaptureTravel.Y);
	if (AbsX < TalmerInput::MouseCaptureTravelThreshold && AbsY < TalmerInput::MouseCaptureTravelThreshold)
	{
		return;
	}
	// Cleared before the callback runs: if it refuses the axis, the capture goes on and needs the
	// full travel again.
	MouseCaptureTravel = FVector2D::ZeroVector;
	// The axis with the longer travel wins, and a tie goes to MouseX.
	Capture(AbsX >= AbsY ? EKeys::MouseX : EKeys::MouseY);
}

bool FTalmerMenuInput::HandleMouseButtonDown(const FKey& Button)
{
	// Noted before the loading check, so the device is right even for a click the menus do not
	// take.
	SetDevice(false);
	if (TalmerMenuInput::IsUnderLoadingScreen(Menu))
	{
		return false;
	}
	if (KeyCaptureCallback)
	{
		Capture(Button);
		return true;
	}
	UTalmerScreen* Top = Menu.GetTopScreen();
	if (Top && Top->bAnyKeyContinues && !Top->bClosing)
	{
		Top->OnKeyPressed(Button);
		return true;
	}
	return false;
}

bool FTalmerMenuInput::HandleMouseButtonUp(const FKey& Button)
{
	if (KeyCaptureCallback || TalmerMenuInput::IsUnderLoadingScreen(Menu))
	{
		return false;
	}
	UTalmerScreen* Top = Menu.GetTopScreen();
	if (Top && Top->bAnyKeyContinues && !Top->bClosing)
	{
		Top->OnKeyReleased(Button);
		return true;
	}
	return false;
}

bool FTalmerMenuInput::HandleMouseWheel(float WheelDelta)
{
	// Outside a capture the wheel is left to others, and a delta of zero has no direction to turn
	// into a key.
	if (WheelDelta == 0.f || !KeyCaptureCallback || TalmerMenuInput::IsUnderLoadingScreen(Menu))
	{
		return false;
	}
	Capture(WheelDelta > 0.f ? EKeys::MouseScrollUp : EKeys::MouseScrollDown);
	return true;
}
