/*
 * A shared base for widgets that finds the menu and settings anew on each call, and at
 * initialization builds a default tree if none exists, then binds its widgets.
 */
#include "Widgets/TalmerUserWidget.h"

#include "Blueprint/WidgetTree.h"
#include "Engine/LocalPlayer.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Widgets/TalmerUIState.h"

UTalmerUserWidget::UTalmerUserWidget()
{
	// Every widget of the interface takes the mouse itself.
	SetVisibility(ESlateVisibility::Visible);
}

UTalmerMenuSubsystem* UTalmerUserWidget::GetMenu() const
{
	return ULocalPlayer::GetSubsystem<UTalmerMenuSubsystem>(GetOwningLocalPlayer());
}

UTalmerSettingsSubsystem* UTalmerUserWidget::GetSettings() const
{
	return UTalmerSettingsSubsystem::Get(this);
}

ETalmerInputDevice UTalmerUserWidget::GetInputDevice() const
{
	const UTalmerMenuSubsystem* Menu = GetMenu();
	return Menu ? Menu->GetInputDevice() : ETalmerInputDevice::KeyboardMouse;
}

void UTalmerUserWidget::PlayMenuSound(ETalmerUISound Sound) const
{
	TalmerUI::PlayUISound(this, Sound);
}

void UTalmerUserWidget::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	// A tree that already has a root is kept. The default must be built before binding, which
	// looks for its widgets.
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
	// Pre-construct can run without initialization, as in the designer; each such run binds here,
	// since the flag stays unset.
	if (!bWidgetsBound)
	{
		BindWidgets();
	}
}
