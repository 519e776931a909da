// Changes to the process's base style that many test fixtures make; see TalmerTestStyle.h.
#include "Support/TalmerTestStyle.h"

#include "Sound/SoundBase.h"
#include "Style/TalmerStyle.h"

// Writes straight to the field of the slot. The style arrives as const because callers hold the
// base style that way, and the cast lets a test change that shared object in place.
void TalmerTestStyle::SetUISound(const UTalmerStyle* InStyle, ETalmerUISound Slot, USoundBase* Sound)
{
	UTalmerStyle* Style = const_cast<UTalmerStyle*>(InStyle);
	// Without a style there is nothing to write to, so the call does nothing.
	if (!Style)
	{
		return;
	}
	switch (Slot)
	{
		case ETalmerUISound::Hover:
			Style->HoverSound = Sound;
			break;
		case ETalmerUISound::Confirm:
			Style->ConfirmSound = Sound;
			break;
		case ETalmerUISound::Back:
			Style->BackSound = Sound;
			break;
		case ETalmerUISound::Tab:
			Style->TabSound = Sound;
			break;
		case ETalmerUISound::SliderTick:
			Style->SliderTickSound = Sound;
			break;
		case ETalmerUISound::ToggleOn:
			Style->ToggleOnSound = Sound;
			break;
		case ETalmerUISound::ToggleOff:
			Style->ToggleOffSound = Sound;
			break;
		case ETalmerUISound::Error:
			Style->ErrorSound = Sound;
			break;
		case ETalmerUISound::MenuOpen:
			Style->MenuOpenSound = Sound;
			break;
		case ETalmerUISound::MenuClose:
			Style->MenuCloseSound = Sound;
			break;
		case ETalmerUISound::Listen:
			Style->ListenSound = Sound;
			break;
		case ETalmerUISound::KeyBound:
			Style->KeyBoundSound = Sound;
			break;
		case ETalmerUISound::Applied:
			Style->AppliedSound = Sound;
			break;
		case ETalmerUISound::CountdownTick:
			Style->CountdownTickSound = Sound;
			break;
		case ETalmerUISound::Notification:
			Style->NotificationSound = Sound;
			break;
		// Count and values outside the enum have no field; the style stays as it is.
		default:
			break;
	}
}

// Reads through the style's own lookup, so a test sees the sound the style itself would give; a
// null style gives null.
USoundBase* TalmerTestStyle::GetUISound(const UTalmerStyle* Style, ETalmerUISound Slot)
{
	return Style ? Style->GetUISound(Slot) : nullptr;
}

// Returns the same object seen as its base class, not a copy: edits reach whoever reads this
// style.
UTalmerStyleLook* TalmerTestStyle::EditableLook(const UTalmerStyle* Style)
{
	return const_cast<UTalmerStyle*>(Style);
}
