#pragma once

// The loading screen's answer to what widgets ask of it (see Widgets/TalmerWidgetServices.h).
namespace TalmerLoadingWidgetSource
{
	// Makes the loading subsystem the widgets' source of whether a loading screen is up.
	void Register();
}
