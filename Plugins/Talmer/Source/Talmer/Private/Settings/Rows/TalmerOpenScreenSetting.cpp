/*
 * Makes an action row that opens a screen: a built-in one picked by BuiltIn, or the class in
 * Screen when BuiltIn is Custom. Execute takes the menu subsystem from Player, which the base
 * class stores in SetContext, and does nothing when there is none. The first-launch setup has its
 * own call on that subsystem; the other screens are resolved to a class and pushed.
 */
#include "Settings/Rows/TalmerOpenScreenSetting.h"

#include "GameFramework/PlayerController.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Settings/Screens/TalmerBrightnessScreen.h"
#include "Settings/Screens/TalmerInputGuideScreen.h"
#include "Settings/Screens/TalmerProfileScreen.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerScreen.h"

UTalmerSetting_OpenScreen::UTalmerSetting_OpenScreen()
	: BuiltIn(ETalmerSettingScreen::Custom)
{
}

UClass* UTalmerSetting_OpenScreen::FindScreenClass() const
{
	// Any screen class of the project will do here: the row only pushes it.
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	switch (BuiltIn)
	{
		case ETalmerSettingScreen::InputGuide:
			return UTalmerMenuSubsystem::ResolveScreenClass(Project->InputGuideScreenClass, UTalmerInputGuideScreen::StaticClass());
		case ETalmerSettingScreen::Brightness:
			return UTalmerMenuSubsystem::ResolveScreenClass(Project->BrightnessScreenClass, UTalmerBrightnessScreen::StaticClass());
		case ETalmerSettingScreen::Profile:
			return UTalmerMenuSubsystem::ResolveScreenClass(Project->ProfileScreenClass, UTalmerProfileScreen::StaticClass());
		// Custom ends here with no class of the plugin to pass along, so the result can be null
		// and Execute has to check it.
		default:
			return UTalmerMenuSubsystem::ResolveScreenClass(Screen, nullptr);
	}
}

ETalmerSettingType UTalmerSetting_OpenScreen::GetSettingType_Implementation() const
{
	return ETalmerSettingType::Action;
}

FText UTalmerSetting_OpenScreen::GetActionLabel_Implementation() const
{
	return ButtonLabel.IsEmpty() ? TalmerText::Get(TEXT("Action.Open")) : ButtonLabel;
}

bool UTalmerSetting_OpenScreen::IsAvailable_Implementation() const
{
	// A custom row with no screen named would be a button that opens nothing; the built-in kinds
	// do not need Screen.
	return BuiltIn != ETalmerSettingScreen::Custom || !Screen.IsNull();
}

void UTalmerSetting_OpenScreen::Execute_Implementation()
{
	UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::GetForPlayerController(Player);
	if (!Menu)
	{
		return;
	}
	// Has to come before FindScreenClass, which has no case for this kind and would go by Screen
	// instead.
	if (BuiltIn == ETalmerSettingScreen::FirstLaunchSetup)
	{
		// Opened this way the setup has no continuation and closes itself when done.
		Menu->OpenFirstLaunchSetup();
		return;
	}
	if (UClass* Class = FindScreenClass())
	{
		Menu->PushScreen(Class);
	}
}

// Used by the base class only while DisplayName is empty. A custom row gets no text from here, so
// it needs a DisplayName to show a label.
FText UTalmerSetting_OpenScreen::DefaultLabel() const
{
	switch (BuiltIn)
	{
		case ETalmerSettingScreen::InputGuide:
			return TalmerText::Get(TEXT("Set.ViewControls"));
		case ETalmerSettingScreen::Brightness:
			return TalmerText::Get(TEXT("Set.Calibrate"));
		case ETalmerSettingScreen::FirstLaunchSetup:
			return TalmerText::Get(TEXT("Set.RunSetup"));
		case ETalmerSettingScreen::Profile:
			return TalmerText::Get(TEXT("Menu.Profile"));
		default:
			return FText::GetEmpty();
	}
}

FText UTalmerSetting_OpenScreen::DefaultDescription() const
{
	switch (BuiltIn)
	{
		case ETalmerSettingScreen::InputGuide:
			return TalmerText::Get(TEXT("Desc.ViewControls"));
		case ETalmerSettingScreen::Brightness:
			return TalmerText::Get(TEXT("Bright.Hint"));
		case ETalmerSettingScreen::FirstLaunchSetup:
			return TalmerText::Get(TEXT("Desc.RunSetup"));
		case ETalmerSettingScreen::Profile:
			return TalmerText::Get(TEXT("Desc.Profile"));
		default:
			return FText::GetEmpty();
	}
}
