// Toasts: notification cards over every screen of the player.
#include "Menu/TalmerMenuSubsystem.h"

#include "GameFramework/PlayerController.h"
#include "Menu/TalmerWidgetClassSetting.h"
#include "TalmerProjectSettings.h"
#include "Widgets/TalmerToast.h"
#include "Widgets/TalmerUIState.h"

namespace
{
	// Above every screen of the stack.
	constexpr int32 ToastZOrder = 400;
}

// Adds a card to the player's viewport and returns it, or null when there is no controller or the
// widget cannot be created. Nothing is queued for later.
UTalmerToast* UTalmerMenuSubsystem::ShowToast(const FText& Title, const FText& Message, float Seconds, bool bPlaySound)
{
	APlayerController* PC = GetPlayerController();
	if (!PC)
	{
		return nullptr;
	}
	const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
	UClass* Class = TalmerMenu::ResolveWidgetClass(Settings ? Settings->ToastClass.ToSoftObjectPath() : FSoftObjectPath(), UTalmerToast::StaticClass());
	UTalmerToast* Toast = CreateWidget<UTalmerToast>(PC, Class);
	if (!Toast)
	{
		return nullptr;
	}
	Toast->AddToPlayerScreen(ToastZOrder);
	Toast->Setup(Title, Message, Seconds);
	// Set before the card joins the list, so the count equals its own index: with two toasts
	// showing, the third gets 2. Tick renumbers them when one goes.
	Toast->SetStackIndex(Toasts.Num());
	Toasts.Add(Toast);
	if (bPlaySound)
	{
		TalmerUI::PlayUISound(PC, ETalmerUISound::Notification);
	}
	return Toast;
}
