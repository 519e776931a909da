// The option list the dropdowns, the setting rows and the choose-option action open.
#include "Menu/TalmerMenuSubsystem.h"

#include "Menu/TalmerWidgetClassSetting.h"
#include "TalmerProjectSettings.h"
#include "Widgets/TalmerDropdownPopup.h"

UTalmerScreen* UTalmerMenuSubsystem::ShowDropdown(FText Title, const TArray<FText>& Options, int32 Selected, UWidget* Source, TUniqueFunction<void(int32)> OnChoice)
{
	// Resolved against the option list itself, not any screen: a setting naming a screen of
	// another kind would be pushed, left unconfigured on the stack and never answer.
	const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
	UClass* ListClass = TalmerMenu::ResolveWidgetClass(Settings ? Settings->DropdownClass.ToSoftObjectPath() : FSoftObjectPath(), UTalmerDropdownPopup::StaticClass());
	UTalmerDropdownPopup* Popup = Cast<UTalmerDropdownPopup>(PushScreen(ListClass));
	if (!Popup)
	{
		return nullptr;
	}
	Popup->Setup(Title, Options, Selected, Source, MoveTemp(OnChoice));
	// Closed by a listener of the open event before it held the question: it answers now.
	if (Popup->bClosing)
	{
		Popup->OnClosing();
	}
	return Popup;
}
