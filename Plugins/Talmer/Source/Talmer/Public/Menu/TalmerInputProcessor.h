#pragma once

#include "CoreMinimal.h"
#include "Framework/Application/IInputProcessor.h"
#include "InputCoreTypes.h"
#include "Types/TalmerMenuAction.h"
#include "Misc/Optional.h"
#include "Templates/Function.h"

// Sees every key, mouse and gamepad event before any widget and hands it to the menu of the local
// player it belongs to. It keeps no state: everything it decides on lives in the menu subsystems.
class TALMER_API FTalmerInputProcessor : public IInputProcessor
{
public:
	~FTalmerInputProcessor() override = default;

	void Tick(const float DeltaTime, FSlateApplication& SlateApp, TSharedRef<ICursor> Cursor) override {}
	bool HandleKeyDownEvent(FSlateApplication& SlateApp, const FKeyEvent& InKeyEvent) override;
	bool HandleKeyUpEvent(FSlateApplication& SlateApp, const FKeyEvent& InKeyEvent) override;
	bool HandleAnalogInputEvent(FSlateApplication& SlateApp, const FAnalogInputEvent& InAnalogInputEvent) override;
	bool HandleMouseMoveEvent(FSlateApplication& SlateApp, const FPointerEvent& MouseEvent) override;
	bool HandleMouseButtonDownEvent(FSlateApplication& SlateApp, const FPointerEvent& MouseEvent) override;
	bool HandleMouseButtonUpEvent(FSlateApplication& SlateApp, const FPointerEvent& MouseEvent) override;
	bool HandleMouseWheelOrGestureEvent(FSlateApplication& SlateApp, const FPointerEvent& InWheelEvent, const FPointerEvent* InGestureEvent) override;
	const TCHAR* GetDebugName() const override { return TEXT("Talmer"); }
};

namespace TalmerInput
{
	// The menu action a key stands for; unset for keys without one (Enter included: it reaches the
	// focused control).
	TALMER_API TOptional<ETalmerMenuAction> GetMenuActionForKey(const FKey& Key);
	// Keys that move or use focus; they give focus back to a screen that lost it.
	TALMER_API bool IsFocusKey(const FKey& Key);
	// A stick direction or trigger as the axis a rebinding should record; other keys as they are.
	TALMER_API FKey ToAxisKey(const FKey& Key);

	// Set by the local-players join screen while it exists: it sees key presses (user index, key,
	// repeat) before the menus, and one it returns true for is consumed. Reset with the process state.
	TALMER_API TFunction<bool(int32, const FKey&, bool)>& LocalJoinKeyHook();

	// Analog values at or below this are stick noise and change nothing.
	constexpr float AnalogDeviceThreshold = 0.35f;
	// Squared cursor travel above which a mouse movement counts as use of the mouse (2 pixels).
	constexpr float MouseDeviceThresholdSquared = 4.f;
	// Mouse travel on one axis that a capture with axes records as that mouse axis.
	constexpr float MouseCaptureTravelThreshold = 60.f;
}
