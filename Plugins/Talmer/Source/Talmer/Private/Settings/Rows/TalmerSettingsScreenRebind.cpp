// The settings screen's key rebinding: what its rows ask of it (start and end capturing a key,
// assign, clear, the rows of every binding) handed to the rebinding helper the screen owns, which
// holds the capture state and the conflict rules.
#include "Settings/KeyBinding/TalmerKeyRebinding.h"
#include "Settings/Rows/TalmerSettingsScreen.h"

FTalmerKeyRebinding* UTalmerSettingsScreen::GetKeyRebinding() const
{
	return Rebinding.get();
}

void UTalmerSettingsScreen::BeginRebind(UTalmerSettingRow* Row, ETalmerBindingSlot Slot)
{
	Rebinding->Begin(Row, Slot);
}

void UTalmerSettingsScreen::EndRebind()
{
	Rebinding->End();
}

void UTalmerSettingsScreen::ClearBinding(UTalmerSettingRow* Row, ETalmerBindingSlot Slot)
{
	Rebinding->Clear(Row, Slot);
}

bool UTalmerSettingsScreen::HandleCapturedKey(const FKey& Key)
{
	return Rebinding->HandleKey(Key);
}

bool UTalmerSettingsScreen::HandleCapturedKeyUp(const FKey& Key)
{
	return Rebinding->HandleKeyUp(Key);
}

void UTalmerSettingsScreen::TryAssignKey(UTalmerSettingRow* Row, ETalmerBindingSlot Slot, const FKey& Key, uint8 Modifiers)
{
	Rebinding->TryAssign(Row, Slot, Key, Modifiers);
}

void UTalmerSettingsScreen::AssignBinding(UTalmerSettingRow* Row, ETalmerBindingSlot Slot, const FKey& Key, ETalmerConflictPolicy Policy, uint8 Modifiers)
{
	Rebinding->Assign(Row, Slot, Key, Policy, Modifiers);
}

TArray<FTalmerBindingRow> UTalmerSettingsScreen::CollectBindingRows() const
{
	return Rebinding->CollectBindingRows();
}

bool UTalmerSettingsScreen::IsCapturingKey() const
{
	return Rebinding->IsCapturing();
}

UTalmerSettingRow* UTalmerSettingsScreen::GetCaptureRow() const
{
	return Rebinding->GetRow();
}

ETalmerBindingSlot UTalmerSettingsScreen::GetCaptureSlot() const
{
	return Rebinding->GetSlot();
}
