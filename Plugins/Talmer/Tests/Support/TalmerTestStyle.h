// Changes to the process's base style that many test fixtures make, behind a function so that a
// fixture need not include the style asset's header (whose every edit would rebuild its users).
#pragma once

#include "CoreMinimal.h"
#include "Style/TalmerStyleTypes.h"

class USoundBase;
class UTalmerStyle;

namespace TalmerTestStyle
{
	// Puts Sound into Style's slot for Slot, as a project would in its style asset.
	void SetUISound(const UTalmerStyle* Style, ETalmerUISound Slot, USoundBase* Sound);
}
