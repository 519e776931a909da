#pragma once

// Process-wide caches that only the file keeping them can reach; TalmerProcessState::Reset calls
// each of them.
namespace TalmerProcessResets
{
	void ForgetEditingField();
	void ForgetBuiltInSettingsLayout();
	void ForgetMenuLayout();
	void ForgetExampleInputMappings();
	void ForgetSettingsNameWarnings();
}
