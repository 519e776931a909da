#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "Types/TalmerBindingTypes.h"
#include "UObject/WeakObjectPtr.h"

class UTalmerSettingRow;
class UTalmerSettingsScreen;
class UTalmerSettingsSubsystem;
class UTextBlock;
class UWidget;

// Rebinding one key slot of a settings screen: an overlay asks for the next input, which the menu
// subsystem's key capture delivers; after the conflict check it becomes the slot's key. Every
// change goes through the settings subsystem's SetBinding, so enhanced-input bindings never change.
// Owned by its screen and never outliving it; rows are held weakly, since a tab change may take
// them away in the middle of a capture.
class FTalmerKeyRebinding
{
public:
	// The parts of the screen's tree the capture shows and hides.
	struct FOverlay
	{
		UWidget* Layer = nullptr;
		UTextBlock* Title = nullptr;
		UTextBlock* Hint = nullptr;
		UTextBlock* Countdown = nullptr;
		// Hidden while the overlay shows, so its hints do not speak of keys the capture takes.
		UWidget* HintBar = nullptr;
	};

	explicit FTalmerKeyRebinding(UTalmerSettingsScreen& InScreen);

	void SetOverlay(const FOverlay& InOverlay);

	// Starts listening for Row's Slot. Nothing without a row, a menu or a binding, or while a
	// capture runs.
	void Begin(UTalmerSettingRow* Row, ETalmerBindingSlot Slot);
	// Ends a running capture (cancelled, timed out, or after a key was taken); focus goes back to
	// the slot that listened. Nothing while no capture runs.
	void End();
	// Empties one slot of Row's binding.
	void Clear(UTalmerSettingRow* Row, ETalmerBindingSlot Slot);
	// Assigns by Policy and writes every slot that changed (the other binding's too) back.
	void Assign(UTalmerSettingRow* Row, ETalmerBindingSlot Slot, const FKey& Key, ETalmerConflictPolicy Policy, uint8 Modifiers);
	// One row per distinct binding among all setting objects of the screen, every tab included.
	TArray<FTalmerBindingRow> CollectBindingRows() const;
	// The countdown and time-out of a running capture.
	void Tick(float DeltaTime);

	// The key capture's callbacks; true means the capture is over.
	bool HandleKey(const FKey& Key);
	bool HandleKeyUp(const FKey& Key);
	// Assigns after the conflict check; under Ask a conflict asks the player first.
	void TryAssign(UTalmerSettingRow* Row, ETalmerBindingSlot Slot, const FKey& Key, uint8 Modifiers);

	// A capture runs while its row lives.
	bool IsCapturing() const { return CaptureRow.IsValid(); }
	UTalmerSettingRow* GetRow() const { return CaptureRow.Get(); }
	ETalmerBindingSlot GetSlot() const { return CaptureSlot; }

private:
	void ShowHint(const FText& Text);
	UTalmerSettingsSubsystem* GetSettings() const;

	UTalmerSettingsScreen& Screen;
	TWeakObjectPtr<UWidget> Layer;
	TWeakObjectPtr<UTextBlock> Title;
	TWeakObjectPtr<UTextBlock> Hint;
	TWeakObjectPtr<UTextBlock> Countdown;
	TWeakObjectPtr<UWidget> HintBar;
	TWeakObjectPtr<UTalmerSettingRow> CaptureRow;
	ETalmerBindingSlot CaptureSlot = ETalmerBindingSlot::Primary;
	float CaptureElapsed = 0.f;
	// ETalmerModifierKeys bits held down during the capture.
	uint8 HeldModifiers = 0;
	// A key other than a modifier was pressed during the capture.
	bool bCaptureKeyPressed = false;
	// The menu's capture was started here and not ended yet; a row that went away leaves it set.
	bool bMenuCaptureStarted = false;
};
