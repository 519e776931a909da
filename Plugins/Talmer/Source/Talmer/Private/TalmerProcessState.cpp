#include "TalmerProcessState.h"

#include "Menu/TalmerMenuSubsystem.h"
#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "Style/TalmerIcons.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProcessResets.h"
#include "Widgets/TalmerUIState.h"

void TalmerProcessState::Reset()
{
	// The menus first: they hold the pre-processor the UI calls into.
	UTalmerMenuSubsystem::ResetProcessState();
	TalmerProcessResets::ForgetEditingField();
	TalmerUI::ReleaseIconTextures();
	TalmerUI::ResetStyleState();
	TalmerUI::ResetWidgetState();
	TalmerProcessResets::ForgetMenuLayout();
	TalmerProcessResets::ForgetBuiltInSettingsLayout();
	TalmerProcessResets::ForgetSettingsNameWarnings();
	// Together: the example's defaults live among the mappings added in code, and the flag that
	// says they were added must go with them.
	TalmerInput::ResetDefaultMappings();
	TalmerProcessResets::ForgetExampleInputMappings();
}
