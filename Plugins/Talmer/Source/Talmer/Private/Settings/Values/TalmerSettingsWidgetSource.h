#pragma once

// The settings' answers to what widgets ask of them (see Widgets/TalmerWidgetServices.h).
namespace TalmerSettingsWidgetSource
{
	// Makes the settings the widgets' source of settings and key names.
	void Register();
}
