// Changes to the process's base style that many test fixtures make, behind a function so that a
// fixture need not include the style asset's header (whose every edit would rebuild its users).
#pragma once

#include "CoreMinimal.h"
#include "Style/TalmerStyleTypes.h"

class USoundBase;
class UTalmerStyle;
class UTalmerStyleLook;

namespace TalmerTestStyle
{
	// Puts Sound into Style's slot for Slot, as a project would in its style asset.
	void SetUISound(const UTalmerStyle* Style, ETalmerUISound Slot, USoundBase* Sound);

	// The sound in Style's slot for Slot.
	USoundBase* GetUISound(const UTalmerStyle* Style, ETalmerUISound Slot);

	// Style's palette, fonts, spacing and motion, for a test to change them in place.
	UTalmerStyleLook* EditableLook(const UTalmerStyle* Style);
}
