/*
 * Lets the player press a key for a binding slot, checks it and writes it to the settings. Begin
 * shows the overlay and hands the menu callbacks that lead back through the screen to HandleKey
 * and HandleKeyUp, while Tick runs the timeout. An accepted key first closes the capture through
 * End, then goes to TryAssign, which may ask about a conflict, and on to Assign, which stores the
 * result. Conflicts are judged on a snapshot of the screen's binding rows, not on the stored
 * settings alone. Code that continues after End must have copied the row and slot beforehand.
 */
#include "Settings/KeyBinding/TalmerKeyRebinding.h"

#include "Components/TextBlock.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Settings/KeyBinding/TalmerKeySlot.h"
#include "Settings/Rows/TalmerSetting.h"
#include "Settings/Rows/TalmerSettingRow.h"
#include "Settings/Rows/TalmerSettingsScreen.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Types/TalmerDialogButton.h"

namespace
{
	// These names link the dialog's buttons to the answer callback in TryAssign, so both sides
	// must use the same constants.
	const FName AnswerSwap(TEXT("Swap"));
	const FName AnswerReplace(TEXT("Replace"));
	const FName AnswerCancel(TEXT("Cancel"));

	// OutBinding is meaningful only when this returns true. It fails for a missing row, a row
	// without a setting and a setting that has no binding.
	bool GetRowBinding(const UTalmerSettingRow* Row, FTalmerBindingId& OutBinding)
	{
		FName ConflictGroup;
		return Row && Row->Setting && Row->Setting->GetBinding(OutBinding, ConflictGroup);
	}

	ETalmerGamepadStyle GamepadStyleOf(const UTalmerSettingsSubsystem* Settings)
	{
		return Settings ? Settings->GetGamepadStyle() : ETalmerGamepadStyle::Xbox;
	}

	// Rounds up, so 4.2 seconds left shows 5 and 0 appears only when the time is used up. Tick can
	// overshoot the limit, and the clamp keeps a negative number off the screen.
	FText CountdownText(float SecondsLeft)
	{
		return TalmerText::Format(TEXT("Bind.Countdown"), FText::AsNumber(FMath::CeilToInt(FMath::Max(SecondsLeft, 0.f))));
	}

	void SetShown(UWidget* Widget, ESlateVisibility Visibility)
	{
		if (Widget)
		{
			Widget->SetVisibility(Visibility);
		}
	}

	// Whether the other direction of Binding's axis holds Key in one of its slots: the rows when
	// they have that direction, else what is in force. One analog axis mapped with both signs
	// cancels itself out (or, held by the negative direction alone, turns the stick around).
	bool OppositeDirectionHolds(const TArray<FTalmerBindingRow>& Rows, const FTalmerBindingId& Binding, const FKey& Key, const UTalmerSettingsSubsystem* Settings)
	{
		// Digital keys and action mappings leave here. An empty key is no analog axis either, so
		// two empty slots are never taken for a clash.
		if (Binding.Source != ETalmerBindingSource::AxisMapping || !Key.IsAxis1D())
		{
			return false;
		}
		FTalmerBindingId Opposite = Binding;
		// Only the sign of the scale decides: -0.5 gives an opposite of 1, while 0 counts as
		// positive and gives -1.
		Opposite.AxisScale = Binding.AxisScale < 0.f ? 1.f : -1.f;
		const int32 OppositeRow = TalmerInput::FindRow(Rows, Opposite);
		for (int32 Slot = 0; Slot < FTalmerBindingRow::NumSlots; ++Slot)
		{
			// The rows come first because Assign passes its edited copy, where a key may already
			// have moved although the settings still hold the old one.
			const FKey Held = OppositeRow != INDEX_NONE ? Rows[OppositeRow].Keys[Slot] : (Settings ? Settings->GetBindingKey(Opposite, (ETalmerBindingSlot)Slot) : FKey());
			if (Held.GetFName() == Key.GetFName())
			{
				return true;
			}
		}
		return false;
	}
}

// The screen is kept by reference and must outlive this object. Callbacks that may run later hold
// a weak pointer to the screen instead of this object.
FTalmerKeyRebinding::FTalmerKeyRebinding(UTalmerSettingsScreen& InScreen)
	: Screen(InScreen)
{
}

// Later uses test these widgets for null, so a capture also works when a part of the overlay is
// absent.
void FTalmerKeyRebinding::SetOverlay(const FOverlay& InOverlay)
{
	Layer = InOverlay.Layer;
	Title = InOverlay.Title;
	Hint = InOverlay.Hint;
	Countdown = InOverlay.Countdown;
	HintBar = InOverlay.HintBar;
}

UTalmerSettingsSubsystem* FTalmerKeyRebinding::GetSettings() const
{
	return Screen.GetSettings();
}

void FTalmerKeyRebinding::ShowHint(const FText& Text)
{
	if (UTextBlock* Block = Hint.Get())
	{
		Block->SetText(Text);
	}
}

// Builds a fresh snapshot of the keys and modifiers in force. Settings that are unavailable or
// have no binding are left out, and when two share a binding the first one wins.
TArray<FTalmerBindingRow> FTalmerKeyRebinding::CollectBindingRows() const
{
	TArray<FTalmerBindingRow> Result;
	for (UTalmerSetting* Object : Screen.SettingObjects)
	{
		FTalmerBindingId Binding;
		FName ConflictGroup;
		UTalmerSettingsSubsystem* Settings = Object ? Object->GetSettings() : nullptr;
		// GetBinding has to run before FindRow, because it fills the Binding that FindRow searches
		// for.
		if (!Settings || !Object->GetBinding(Binding, ConflictGroup) || !Object->IsAvailable() || TalmerInput::FindRow(Result, Binding) != INDEX_NONE)
		{
			continue;
		}
		FTalmerBindingRow& Row = Result.AddDefaulted_GetRef();
		Row.Binding = Binding;
		Row.Label = Object->GetLabel();
		Row.ConflictGroup = ConflictGroup;
		for (int32 Slot = 0; Slot < FTalmerBindingRow::NumSlots; ++Slot)
		{
			Row.Keys[Slot] = Settings->GetBindingKey(Binding, (ETalmerBindingSlot)Slot);
			Row.Modifiers[Slot] = Settings->GetBindingModifiers(Binding, (ETalmerBindingSlot)Slot);
		}
	}
	return Result;
}

// Does nothing while another capture runs or when the row has no binding. After this the menu
// delivers key presses and releases until End is called.
void FTalmerKeyRebinding::Begin(UTalmerSettingRow* Row, ETalmerBindingSlot Slot)
{
	UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::GetForPlayerController(Screen.GetOwningPlayer());
	FTalmerBindingId Binding;
	if (!Row || !Menu || IsCapturing() || !GetRowBinding(Row, Binding))
	{
		return;
	}
	CaptureRow = Row;
	CaptureSlot = Slot;
	CaptureElapsed = 0.f;
	Screen.PlayMenuSound(ETalmerUISound::Listen);
	if (UTalmerKeySlot* KeySlot = Row->GetKeySlot(Slot))
	{
		KeySlot->SetListening(true);
		Screen.FocusTarget = KeySlot;
	}

	const ETalmerGamepadStyle Style = GamepadStyleOf(GetSettings());
	const bool bGamepadSlot = Slot == ETalmerBindingSlot::Gamepad;
	// These are the keys named in the hint. HandleKey accepts the cancel and clear keys of both
	// devices whichever slot is listening, so a change here must be made there too.
	const FKey CancelKey = bGamepadSlot ? EKeys::Gamepad_Special_Right : EKeys::Escape;
	const FKey ClearKey = bGamepadSlot ? EKeys::Gamepad_Special_Left : EKeys::Delete;
	if (UTextBlock* Block = Title.Get())
	{
		Block->SetText(TalmerText::Format(TEXT("Bind.Title"), Row->Setting->GetLabel()));
	}
	const FText Device = TalmerText::Get(bGamepadSlot ? TEXT("Bind.UseGamepad") : TEXT("Bind.UseKeyboard"));
	const FText Keys = TalmerText::Format2(TEXT("Bind.HintFormat"), TalmerInput::GetKeyLabel(CancelKey, Style), TalmerInput::GetKeyLabel(ClearKey, Style));
	ShowHint(FText::Format(FText::FromString(TEXT("{0}\n{1}")), Device, Keys));
	if (UTextBlock* Block = Countdown.Get())
	{
		Block->SetText(CountdownText(UTalmerSettingsScreen::CaptureTimeoutSeconds));
	}
	SetShown(HintBar.Get(), ESlateVisibility::Collapsed);
	SetShown(Layer.Get(), ESlateVisibility::Visible);
	// End leaves these two values as they were, so a new capture has to reset them or it would
	// start with the modifiers of the last one.
	HeldModifiers = 0;
	bCaptureKeyPressed = false;

	// A stick direction or trigger becomes its whole axis only for a positive direction: the axis
	// at a negative scale beside the positive direction's mapping would cancel the stick, and on
	// its own it would turn the stick around. A negative direction keeps the direction key.
	const bool bCaptureAxes = Binding.Source == ETalmerBindingSource::AxisMapping && !(Binding.AxisScale < 0.f);
	// The menu keeps these callbacks past the screen's end; they reach the capture only while the
	// screen lives.
	TWeakObjectPtr<UTalmerSettingsScreen> WeakScreen(&Screen);
	// End returns at once unless this is set, so it is set before the menu can deliver a key.
	bMenuCaptureStarted = true;
	Menu->BeginKeyCapture(
		[WeakScreen](const FKey& Key)
		{
			UTalmerSettingsScreen* Live = WeakScreen.Get();
			return !Live || Live->HandleCapturedKey(Key);
		},
		bCaptureAxes);
	Menu->SetKeyReleaseCallback([WeakScreen](const FKey& Key)
								{
		UTalmerSettingsScreen* Live = WeakScreen.Get();
		return !Live || Live->HandleCapturedKeyUp(Key); });
}

// Can be called at any time and more than once; only the first call after Begin has an effect. It
// changes no binding, so cancelling and timing out keep the old key.
void FTalmerKeyRebinding::End()
{
	if (!bMenuCaptureStarted)
	{
		return;
	}
	// Cleared before the calls below, so that an End reached from one of them returns at once.
	bMenuCaptureStarted = false;
	if (UTalmerSettingRow* Row = CaptureRow.Get())
	{
		if (UTalmerKeySlot* KeySlot = Row->GetKeySlot(CaptureSlot))
		{
			KeySlot->SetListening(false);
		}
	}
	// Must come after the slot has stopped listening, since the slot is found through this row.
	CaptureRow.Reset();
	SetShown(HintBar.Get(), ESlateVisibility::SelfHitTestInvisible);
	SetShown(Layer.Get(), ESlateVisibility::Collapsed);
	if (UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::GetForPlayerController(Screen.GetOwningPlayer()))
	{
		Menu->EndKeyCapture();
	}
	Screen.RestoreFocus();
}

// With no capture running this only calls End, which then returns at its flag test.
void FTalmerKeyRebinding::Tick(float DeltaTime)
{
	if (!IsCapturing())
	{
		// The row went away (its tab was rebuilt, say): nothing is left to bind.
		End();
		return;
	}
	CaptureElapsed += DeltaTime;
	if (UTextBlock* Block = Countdown.Get())
	{
		Block->SetText(CountdownText(UTalmerSettingsScreen::CaptureTimeoutSeconds - CaptureElapsed));
	}
	if (CaptureElapsed >= UTalmerSettingsScreen::CaptureTimeoutSeconds)
	{
		End();
	}
}

// Returns true when the capture is over and false to keep listening after a rejected key or a held
// modifier. The order of the tests matters, as cancel and clear keys are handled before the checks
// that could refuse them.
bool FTalmerKeyRebinding::HandleKey(const FKey& Key)
{
	UTalmerSettingRow* Row = CaptureRow.Get();
	FTalmerBindingId Binding;
	if (!Row || !GetRowBinding(Row, Binding))
	{
		End();
		return true;
	}
	// Has to precede the reserved test, which also matches Escape and would answer with an error
	// instead of closing.
	if (Key == EKeys::Escape || Key == EKeys::Gamepad_Special_Right)
	{
		Screen.PlayMenuSound(ETalmerUISound::Back);
		End();
		return true;
	}
	// These keys empty the slot, so a capture cannot bind them.
	if (Key == EKeys::Delete || Key == EKeys::BackSpace || Key == EKeys::Gamepad_Special_Left)
	{
		const ETalmerBindingSlot Slot = CaptureSlot;
		End();
		Clear(Row, Slot);
		return true;
	}
	if (!TalmerInput::KeyFitsSlot(CaptureSlot, Key))
	{
		Screen.PlayMenuSound(ETalmerUISound::Error);
		return false;
	}
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	// Combinations are limited to action mappings in the keyboard slots. Elsewhere a modifier
	// passes on as an ordinary key and is bound as soon as it is pressed.
	const bool bCombinations = Project && Project->bAllowKeyCombinations && CaptureSlot != ETalmerBindingSlot::Gamepad && Binding.Source == ETalmerBindingSource::ActionMapping;
	const uint8 ModifierFlag = TalmerInput::GetModifierFlag(Key);
	if (bCombinations && ModifierFlag != 0)
	{
		// The modifier is only remembered here. Ctrl pressed and then K gives K with the Ctrl
		// flag, while Ctrl released alone is settled in HandleKeyUp.
		HeldModifiers |= ModifierFlag;
		bCaptureKeyPressed = false;
		ShowHint(FText::Format(FText::FromString(TEXT("{0} + ...")), TalmerInput::GetModifiersText(HeldModifiers)));
		return false;
	}
	// Set before the checks below, so that letting go of Ctrl after a refused Ctrl combination
	// does not bind Ctrl itself.
	bCaptureKeyPressed = true;
	if (TalmerInput::IsReservedKey(Key))
	{
		Screen.PlayMenuSound(ETalmerUISound::Error);
		ShowHint(TalmerText::Get(TEXT("Bind.Reserved")));
		return false;
	}
	// Refuses the key while the player can still press another one. Assign repeats the test
	// because a swap can also move keys into other rows.
	if (OppositeDirectionHolds(CollectBindingRows(), Binding, Key, GetSettings()))
	{
		Screen.PlayMenuSound(ETalmerUISound::Error);
		return false;
	}
	const uint8 Modifiers = bCombinations ? HeldModifiers : 0;
	const ETalmerBindingSlot Slot = CaptureSlot;
	// The capture closes before the assignment, because TryAssign may open a dialog that needs the
	// player's input.
	End();
	TryAssign(Row, Slot, Key, Modifiers);
	return true;
}

// Only a modifier that HandleKey recorded matters here. Where combinations are not allowed the
// mask stays 0 and a release is ignored.
bool FTalmerKeyRebinding::HandleKeyUp(const FKey& Key)
{
	UTalmerSettingRow* Row = CaptureRow.Get();
	if (!Row)
	{
		End();
		return true;
	}
	const uint8 ModifierFlag = TalmerInput::GetModifierFlag(Key);
	if (ModifierFlag == 0 || (HeldModifiers & ModifierFlag) == 0)
	{
		return false;
	}
	HeldModifiers &= ~ModifierFlag;
	// An ordinary key came after the last modifier, so this release belongs to a combination and
	// not to a modifier meant as the key.
	if (bCaptureKeyPressed)
	{
		return false;
	}
	// A modifier pressed and released alone is the key itself; it has to pass the same checks as
	// any other key, or a project could not keep Shift for its menus.
	if (!TalmerInput::KeyFitsSlot(CaptureSlot, Key))
	{
		Screen.PlayMenuSound(ETalmerUISound::Error);
		return false;
	}
	if (TalmerInput::IsReservedKey(Key))
	{
		Screen.PlayMenuSound(ETalmerUISound::Error);
		ShowHint(TalmerText::Get(TEXT("Bind.Reserved")));
		return false;
	}
	const ETalmerBindingSlot Slot = CaptureSlot;
	End();
	// Other modifiers still held are not added: with Ctrl and Shift down, releasing Shift first
	// binds plain Shift.
	TryAssign(Row, Slot, Key, 0);
	return true;
}

// Stores the empty key without a conflict check, since an empty slot takes no key from another
// row.
void FTalmerKeyRebinding::Clear(UTalmerSettingRow* Row, ETalmerBindingSlot Slot)
{
	UTalmerSettingsSubsystem* Settings = GetSettings();
	FTalmerBindingId Binding;
	if (!Settings || !GetRowBinding(Row, Binding))
	{
		return;
	}
	Settings->SetBinding(Binding, Slot, FKey(), 0);
	Screen.PlayMenuSound(ETalmerUISound::Back);
	Screen.RefreshRows();
}

// Assigns at once when the key is free, otherwise follows the project's conflict policy. Only the
// Ask policy opens a dialog, and then the assignment happens later, in the answer callback.
void FTalmerKeyRebinding::TryAssign(UTalmerSettingRow* Row, ETalmerBindingSlot Slot, const FKey& Key, uint8 Modifiers)
{
	FTalmerBindingId Binding;
	if (!GetRowBinding(Row, Binding))
	{
		return;
	}
	const TArray<FTalmerBindingRow> Rows = CollectBindingRows();
	const int32 RowIndex = TalmerInput::FindRow(Rows, Binding);
	int32 OtherRow = INDEX_NONE;
	ETalmerBindingSlot OtherSlot = ETalmerBindingSlot::Primary;
	// A binding missing from the snapshot also takes this branch, but Assign looks it up again and
	// returns without a change.
	if (RowIndex == INDEX_NONE || !TalmerInput::FindConflict(Rows, RowIndex, Slot, Key, Modifiers, OtherRow, OtherSlot))
	{
		Assign(Row, Slot, Key, ETalmerConflictPolicy::Allow, Modifiers);
		return;
	}
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const ETalmerConflictPolicy Policy = Project ? Project->ConflictPolicy : ETalmerConflictPolicy::Ask;
	UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::GetForPlayerController(Screen.GetOwningPlayer());
	if (Policy != ETalmerConflictPolicy::Ask || !Menu)
	{
		// Without a menu there is nobody to ask, so Ask falls back to Swap. Other policies are
		// passed on unchanged.
		Assign(Row, Slot, Key, Policy == ETalmerConflictPolicy::Ask ? ETalmerConflictPolicy::Swap : Policy, Modifiers);
		return;
	}

	Screen.PlayMenuSound(ETalmerUISound::Notification);
	const ETalmerGamepadStyle Style = GamepadStyleOf(GetSettings());
	FText KeyText = TalmerInput::GetKeyLabel(Key, Style);
	if (Modifiers != 0)
	{
		KeyText = FText::Format(FText::FromString(TEXT("{0} + {1}")), TalmerInput::GetModifiersText(Modifiers), KeyText);
	}
	TArray<FTalmerDialogButton> Buttons;
	// Each button is filled in before the next is added, because a growing array can move its
	// elements and leave the earlier reference dangling.
	FTalmerDialogButton& Cancel = Buttons.AddDefaulted_GetRef();
	Cancel.Id = AnswerCancel;
	Cancel.Label = TalmerText::Get(TEXT("Action.Cancel"));
	FTalmerDialogButton& Replace = Buttons.AddDefaulted_GetRef();
	Replace.Id = AnswerReplace;
	Replace.Label = TalmerText::Get(TEXT("Bind.Replace"));
	FTalmerDialogButton& Swap = Buttons.AddDefaulted_GetRef();
	Swap.Id = AnswerSwap;
	Swap.Label = TalmerText::Get(TEXT("Bind.Swap"));
	Swap.bPrimary = true;

	// The dialog can still be open after the screen or the row is gone, so both are held weakly
	// and checked when the answer arrives.
	TWeakObjectPtr<UTalmerSettingsScreen> WeakScreen(&Screen);
	TWeakObjectPtr<UTalmerSettingRow> WeakRow(Row);
	Menu->ShowDialog(
		TalmerText::Get(TEXT("Bind.ConflictTitle")), TalmerText::Format2(TEXT("Bind.ConflictBody"), KeyText, Rows[OtherRow].Label), MoveTemp(Buttons),
		[WeakScreen, WeakRow, Slot, Key, Modifiers](FName Answer)
		{
			FTalmerKeyRebinding* Rebinding = WeakScreen.IsValid() ? WeakScreen->GetKeyRebinding() : nullptr;
			UTalmerSettingRow* AnsweredRow = WeakRow.Get();
			if (!Rebinding || !AnsweredRow)
			{
				return;
			}
			// Cancel and any other answer match neither branch and leave the bindings as they are.
			if (Answer == AnswerSwap)
			{
				Rebinding->Assign(AnsweredRow, Slot, Key, ETalmerConflictPolicy::Swap, Modifiers);
			}
			else if (Answer == AnswerReplace)
			{
				Rebinding->Assign(AnsweredRow, Slot, Key, ETalmerConflictPolicy::Replace, Modifiers);
			}
		},
		0.f, NAME_None);
}

// Tries the change on a copy of the rows, checks the outcome and only then writes. A refused swap
// therefore leaves no half of itself in the settings.
void FTalmerKeyRebinding::Assign(UTalmerSettingRow* Row, ETalmerBindingSlot Slot, const FKey& Key, ETalmerConflictPolicy Policy, uint8 Modifiers)
{
	UTalmerSettingsSubsystem* Settings = GetSettings();
	FTalmerBindingId Binding;
	if (!Settings || !GetRowBinding(Row, Binding))
	{
		return;
	}
	// Collected again, since bindings may have changed while a dialog was open. Before and After
	// are compared by index, so both must keep the same row order.
	const TArray<FTalmerBindingRow> Before = CollectBindingRows();
	TArray<FTalmerBindingRow> After = Before;
	const int32 RowIndex = TalmerInput::FindRow(After, Binding);
	if (RowIndex == INDEX_NONE)
	{
		return;
	}
	const TArray<int32> Changed = TalmerInput::AssignKey(After, RowIndex, Slot, Key, Policy, Modifiers);

	// No path may leave one analog axis in both directions of an axis, a swap included.
	for (const int32 Index : Changed)
	{
		for (int32 Each = 0; Each < FTalmerBindingRow::NumSlots; ++Each)
		{
			const FKey& NewKey = After[Index].Keys[Each];
			// Only slots whose key has changed are tested, so a clash that was already stored does
			// not block an unrelated change.
			if (NewKey.GetFName() != Before[Index].Keys[Each].GetFName() && OppositeDirectionHolds(After, After[Index].Binding, NewKey, Settings))
			{
				Screen.PlayMenuSound(ETalmerUISound::Error);
				return;
			}
		}
	}

	// Kept apart from the check above, so that nothing is written until every changed row has
	// passed.
	for (const int32 Index : Changed)
	{
		for (int32 Each = 0; Each < FTalmerBindingRow::NumSlots; ++Each)
		{
			const FTalmerBindingRow& New = After[Index];
			const FTalmerBindingRow& Old = Before[Index];
			// A difference in the modifiers alone is enough: going from K to Ctrl + K keeps the
			// key name but still has to be stored.
			if (New.Keys[Each].GetFName() != Old.Keys[Each].GetFName() || New.Modifiers[Each] != Old.Modifiers[Each])
			{
				Settings->SetBinding(New.Binding, (ETalmerBindingSlot)Each, New.Keys[Each], New.Modifiers[Each]);
			}
		}
	}
	// Also reached when no slot differed, so choosing the key a slot already has is confirmed like
	// a new one.
	Screen.PlayMenuSound(ETalmerUISound::KeyBound);
	Screen.RefreshRows();
}
