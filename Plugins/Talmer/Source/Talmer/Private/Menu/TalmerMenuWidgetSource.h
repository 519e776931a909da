#pragma once

// The menu's answers to what widgets ask of it (see Widgets/TalmerWidgetServices.h).
namespace TalmerMenuWidgetSource
{
	// Makes the menu subsystem the widgets' source of a player's menu.
	void Register();
}
