#include "Widgets/TalmerUserWidget.h"

#include "Blueprint/WidgetTree.h"
#include "Engine/LocalPlayer.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetServices.h"

UTalmerUserWidget::UTalmerUserWidget()
{
	// Every widget of the interface takes the mouse itself.
	SetVisibility(ESlateVisibility::Visible);
}

UTalmerMenuSubsystem* UTalmerUserWidget::GetMenu() const
{
	return TalmerWidgetServices::FindMenu(GetOwningLocalPlayer());
}

UTalmerSettingsSubsystem* UTalmerUserWidget::GetSettings() const
{
	return TalmerWidgetServices::FindSettings(this);
}

ETalmerInputDevice UTalmerUserWidget::GetInputDevice() const
{
	return TalmerWidgetServices::GetInputDevice(GetMenu());
}

void UTalmerUserWidget::PlayMenuSound(ETalmerUISound Sound) const
{
	TalmerUI::PlayUISound(this, Sound);
}

void UTalmerUserWidget::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (WidgetTree && !WidgetTree->RootWidget)
	{
		BuildDefaultTree(WidgetTree);
	}
	BindWidgets();
	bWidgetsBound = true;
}

void UTalmerUserWidget::NativePreConstruct()
{
	Super::NativePreConstruct();
	if (!bWidgetsBound)
	{
		BindWidgets();
	}
}
