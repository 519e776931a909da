/*
 * Routes raw keys, mouse buttons, mouse movement and the wheel to the player's menus, and keeps
 * the one input processor that all menu subsystems share. The press handlers offer input to a
 * running key capture first; HandleKey then tries an edited text field, the scoreboard, the top
 * screen and finally the pause menu. A handler returns true when the input is used up and must not
 * travel further. ConsumedKeys ties a press to its repeats and its release, so a key swallowed on
 * the way down is also swallowed on the way up.
 */
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Menu/TalmerInputProcessor.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "TalmerProjectSettings.h"
#include "UMGModule.h"
#include "Widgets/TalmerScreen.h"
#include "Widgets/TalmerTextField.h"

namespace
{
	// Returned by reference so that callers can fill or reset the single shared pointer. A
	// function-level static is created on first use, which avoids depending on static
	// initialization order.
	TSharedPtr<FTalmerInputProcessor>& InputProcessorRef()
	{
		static TSharedPtr<FTalmerInputProcessor> Processor;
		return Processor;
	}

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

TSharedPtr<FTalmerInputProcessor> UTalmerMenuSubsystem::GetInputProcessor()
{
	return InputProcessorRef();
}

void UTalmerMenuSubsystem::AcquireInputProcessor()
{
	TSharedPtr<FTalmerInputProcessor>& Processor = InputProcessorRef();
	// The object is made once and kept even if Slate is not up yet; a later call then registers
	// the same one.
	if (!Processor.IsValid())
	{
		Processor = MakeShared<FTalmerInputProcessor>();
	}
	// Menus need the UI running before their first key, as widgets do when they are created; it may
	// also have been brought up again since the processor was made. A second registration with the
	// same application is refused, so this is safe to repeat.
	FUMGModule::EnsureEngineHooks();
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().RegisterInputPreProcessor(Processor);
	}
}

// One live menu is enough to keep the processor. A menu that is going away must already be out of
// the live list, or its entry invalid, or it counts as a user itself.
void UTalmerMenuSubsystem::ReleaseInputProcessorIfUnused()
{
	for (const TWeakObjectPtr<UTalmerMenuSubsystem>& Entry : GetLiveMenus())
	{
		if (Entry.IsValid())
		{
			return;
		}
	}
	ReleaseInputProcessor();
}

void UTalmerMenuSubsystem::ReleaseInputProcessor()
{
	TSharedPtr<FTalmerInputProcessor>& Processor = InputProcessorRef();
	// Slate may already be gone at shutdown; the pointer is then dropped without unregistering.
	if (Processor.IsValid() && FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().UnregisterInputPreProcessor(Processor);
	}
	Processor.Reset();
}

// Prefers the menu whose local player has this controller id and otherwise falls back to the first
// menu with a player controller. With menus for ids 0 and 1, user 5 gets the menu of id 0 if that
// is listed first. Returns null only when no menu has a controller.
UTalmerMenuSubsystem* UTalmerMenuSubsystem::FindMenuForUser(int32 UserIndex)
{
	UTalmerMenuSubsystem* FirstWithController = nullptr;
	for (const TWeakObjectPtr<UTalmerMenuSubsystem>& Entry : GetLiveMenus())
	{
		UTalmerMenuSubsystem* Menu = Entry.Get();
		if (!Menu || !Menu->GetPlayerController())
		{
			continue;
		}
		if (Menu->GetLocalPlayer()->GetControllerId() == UserIndex)
		{
			return Menu;
		}
		if (!FirstWithController)
		{
			FirstWithController = Menu;
		}
	}
	return FirstWithController;
}

// Replaces any capture already running. A release callback has to be set after this call, because
// the call clears it.
void UTalmerMenuSubsystem::BeginKeyCapture(TFunction<bool(const FKey&)> Callback, bool bInCaptureAxes)
{
	// A release callback belongs to the capture that set it; left over, it would hear the releases
	// of the new capture (and hold its keys) although nobody asked for them.
	KeyReleaseCallback = nullptr;
	KeyCaptureCallback = MoveTemp(Callback);
	bCaptureAxes = bInCaptureAxes;
	MouseCaptureTravel = FVector2D::ZeroVector;
}

void UTalmerMenuSubsystem::EndKeyCapture()
{
	KeyCaptureCallback = nullptr;
	KeyReleaseCallback = nullptr;
	bCaptureAxes = false;
}

void UTalmerMenuSubsystem::SetInputDevice(bool bGamepad)
{
	const ETalmerInputDevice Device = bGamepad ? ETalmerInputDevice::Gamepad : ETalmerInputDevice::KeyboardMouse;
	// Without this check the cursor would be reset and both events raised even when the device
	// stays the same.
	if (Device == InputDevice)
	{
		return;
	}
	InputDevice = Device;
	APlayerController* PC = GetPlayerController();
	// The cursor is the menu's to change only while a screen is open. The reveal delay is
	// cancelled because the cursor state is decided right here.
	if (PC && Stack.Num() > 0)
	{
		CursorRevealDelay = 0.f;
		const UTalmerScreen* Top = GetTopScreen();
		PC->bShowMouseCursor = !bGamepad && (!Top || Top->bShowMouseCursor);
	}
	OnInputDeviceChanged.Broadcast(Device);
	OnPromptsChanged.Broadcast();
}

bool UTalmerMenuSubsystem::HandleKey(const FKey& Key, bool bIsRepeat)
{
	if (KeyCaptureCallback)
	{
		if (bIsRepeat)
		{
			return true;
		}
		ConsumedKeys.Add(Key);
		// Called through a copy: the callback may begin another capture, which replaces it.
		TFunction<bool(const FKey&)> Callback = KeyCaptureCallback;
		// Returning true ends whatever capture is current at that moment, so a callback that
		// begins another capture must return false to keep it.
		if (Callback(bCaptureAxes ? TalmerInput::ToAxisKey(Key) : Key))
		{
			EndKeyCapture();
		}
		return true;
	}

	if (UTalmerTextField* Field = UTalmerTextField::GetEditingField())
	{
		if (Key == EKeys::Escape || Key == EKeys::Gamepad_FaceButton_Right)
		{
			if (!bIsRepeat)
			{
				// Remembered because editing is over after this press: while the key is still
				// held, its repeats would otherwise reach the screen as Back.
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

	// Only with no screen open and outside standalone play; in every other case the key continues
	// through the checks below.
	if (IsScoreboardKey(Key) && !GetTopScreen())
	{
		const APlayerController* PC = GetPlayerController();
		const UWorld* World = PC ? PC->GetWorld() : nullptr;
		if (World && World->GetNetMode() != NM_Standalone)
		{
			// The game hears the key as well: holding it may mean something in play too.
			ScoreboardKeysHeld.Add(Key);
			ShowScoreboard(true);
			return false;
		}
	}

	// The press has already done its work, perhaps opening or closing a screen, so holding the key
	// must not act on what is there now.
	if (bIsRepeat && ConsumedKeys.Contains(Key))
	{
		return true;
	}
	const bool bPauseKey = IsPauseKey(Key);
	UTalmerScreen* Top = GetTopScreen();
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
		// A pause key without a menu action of its own acts as Back while a screen is open. An
		// action the key already has wins.
		if (!Action.IsSet() && bPauseKey)
		{
			Action = ETalmerMenuAction::Back;
		}
		if (Action.IsSet())
		{
			if (bIsRepeat)
			{
				// Held Back is swallowed so that it cannot close one screen after another; repeats
				// of other actions are left for the widgets to handle.
				return Action.GetValue() == ETalmerMenuAction::Back;
			}
			if (Top->TriggerAction(Action.GetValue()))
			{
				ConsumedKeys.Add(Key);
				return true;
			}
		}
		// With focus lost, the first navigation key only brings it back and does not move it as
		// well.
		if (TalmerInput::IsFocusKey(Key) && !HoldsFocus(Top))
		{
			Top->RestoreFocus();
			return true;
		}
		return false;
	}
	// Without a screen a pause key belongs to the game unless something in play wants the menu.
	if (bPauseKey && !bIsRepeat && PauseMenuEnableCount > 0)
	{
		ConsumedKeys.Add(Key);
		OpenPauseMenu();
		return true;
	}
	return false;
}

bool UTalmerMenuSubsystem::HandleKeyRelease(const FKey& Key)
{
	// Both callbacks are needed: a capture without a release callback lets releases run through
	// the normal path below.
	if (KeyCaptureCallback && KeyReleaseCallback)
	{
		ConsumedKeys.Remove(Key);
		TFunction<bool(const FKey&)> Callback = KeyReleaseCallback;
		if (Callback(Key))
		{
			EndKeyCapture();
		}
		return true;
	}
	// With two scoreboard keys held, letting go of one leaves the scoreboard up; it hides when the
	// last is released.
	if (ScoreboardKeysHeld.Remove(Key) > 0 && ScoreboardKeysHeld.Num() == 0)
	{
		ShowScoreboard(false);
	}
	const bool bWasConsumed = ConsumedKeys.Remove(Key) > 0;
	if (bWasConsumed)
	{
		UTalmerScreen* Top = GetTopScreen();
		if (Top && Top->bAnyKeyContinues && !Top->bClosing)
		{
			Top->OnKeyReleased(Key);
		}
	}
	return bWasConsumed;
}

// Turns mouse movement into an axis key for captures that accept axes. Movement is summed with its
// sign, so small jitter back and forth cancels out instead of building up to the threshold.
void UTalmerMenuSubsystem::HandleMouseMoveCapture(const FVector2D& Delta)
{
	if (!KeyCaptureCallback || !bCaptureAxes)
	{
		return;
	}
	MouseCaptureTravel += Delta;
	const float AbsX = FMath::Abs(MouseCaptureTravel.X);
	const float AbsY = FMath::Abs(MouseCaptureTravel.Y);
	if (AbsX < TalmerInput::MouseCaptureTravelThreshold && AbsY < TalmerInput::MouseCaptureTravelThreshold)
	{
		return;
	}
	// The longer way wins and a tie goes to X: a travel of (3, -8) past the threshold gives
	// MouseY.
	const FKey Axis = AbsX >= AbsY ? EKeys::MouseX : EKeys::MouseY;
	MouseCaptureTravel = FVector2D::ZeroVector;
	TFunction<bool(const FKey&)> Callback = KeyCaptureCallback;
	if (Callback(Axis))
	{
		EndKeyCapture();
	}
}

bool UTalmerMenuSubsystem::HandleMouseButtonDown(const FKey& Button)
{
	// A click counts as keyboard and mouse use even if a capture or a screen then swallows it.
	SetInputDevice(false);
	if (KeyCaptureCallback)
	{
		TFunction<bool(const FKey&)> Callback = KeyCaptureCallback;
		if (Callback(Button))
		{
			EndKeyCapture();
		}
		return true;
	}
	UTalmerScreen* Top = GetTopScreen();
	if (Top && Top->bAnyKeyContinues && !Top->bClosing)
	{
		Top->OnKeyPressed(Button);
		return true;
	}
	return false;
}

bool UTalmerMenuSubsystem::HandleMouseButtonUp(const FKey& Button)
{
	// The button that was just captured, or is about to be, must not also reach the screen as a
	// release.
	if (KeyCaptureCallback)
	{
		return false;
	}
	UTalmerScreen* Top = GetTopScreen();
	if (Top && Top->bAnyKeyContinues && !Top->bClosing)
	{
		Top->OnKeyReleased(Button);
		return true;
	}
	return false;
}

bool UTalmerMenuSubsystem::HandleMouseWheel(float WheelDelta)
{
	if (WheelDelta == 0.f || !KeyCaptureCallback)
	{
		return false;
	}
	TFunction<bool(const FKey&)> Callback = KeyCaptureCallback;
	if (Callback(WheelDelta > 0.f ? EKeys::MouseScrollUp : EKeys::MouseScrollDown))
	{
		EndKeyCapture();
	}
	return true;
}
