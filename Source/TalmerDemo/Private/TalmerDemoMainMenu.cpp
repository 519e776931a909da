/*
 * Builds the demo's main menu from two sources: the entries of the shared menu layout and a fixed
 * table of extra buttons that open further screens. BuildDefaultTree creates the buttons under
 * their ids, and BindWidgets later finds them again by the same ids, so both walk the same two
 * lists and have to agree on the names. IsBuilt tells both passes which layout entries work here.
 * BindWidgets also fills Buttons in screen order, and the focus target is taken from the front of
 * that list.
 */
#include "TalmerDemoMainMenu.h"

#include "Blueprint/WidgetTree.h"
#include "Components/VerticalBox.h"
#include "Frontend/TalmerMenuLayout.h"
#include "Kismet/KismetSystemLibrary.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Style/TalmerUIStyle.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	// A demo button: its name, the text-table key of its label and what it opens.
	struct FDemoExtra
	{
		const TCHAR* Id;
		const TCHAR* LabelKey;
		// A plain function pointer is enough because the lambdas in the table capture nothing. The
		// click handler ignores the returned screen.
		UTalmerScreen* (*Open)(UTalmerMenuSubsystem&);
	};

	const FDemoExtra Extras[] = {
		{TEXT("ProfileButton"), TEXT("Menu.Profile"), [](UTalmerMenuSubsystem& Menu)
		 { return Menu.OpenProfile(); }},
		{TEXT("ControlsButton"), TEXT("Menu.Controls"), [](UTalmerMenuSubsystem& Menu)
		 { return Menu.OpenInputGuide(); }},
		{TEXT("BrightnessButton"), TEXT("Bright.Title"), [](UTalmerMenuSubsystem& Menu)
		 { return Menu.OpenBrightnessCalibration(); }},
		{TEXT("SetupButton"), TEXT("Set.RunSetup"), [](UTalmerMenuSubsystem& Menu)
		 { return Menu.OpenFirstLaunchSetup(); }},
	};

	// The layout's entries this build can run.
	bool IsBuilt(ETalmerEntryAction Action)
	{
		// Entries with another action are hidden or shown disabled by BuildDefaultTree, and
		// BindWidgets gives them no click handler.
		return Action == ETalmerEntryAction::Settings || Action == ETalmerEntryAction::Quit;
	}
}

UTalmerDemoMainMenu::UTalmerDemoMainMenu()
{
	// The main menu is the bottom of the stack: back never leaves it.
	bCloseOnBack = false;
	bShowMouseCursor = true;
}

void UTalmerDemoMainMenu::BuildDefaultTree(UWidgetTree* Tree)
{
	UVerticalBox* Column = TalmerUI::MakeScreenFrame(Tree, TalmerUI::GetGameTitle());
	if (!Column)
	{
		return;
	}
	for (const FTalmerMenuEntry& Entry : UTalmerMenuLayout::Get()->MainMenu)
	{
		// An entry that cannot run still gets a greyed-out button unless it asks to be hidden. A
		// Settings entry is shown enabled either way; a NewGame entry is shown disabled with
		// bHideWhenUnavailable off and left out with it on.
		if (IsBuilt(Entry.Action) || !Entry.bHideWhenUnavailable)
		{
			UTalmerButton* Button = TalmerUI::MakeButton(Tree, Entry.Id, TalmerUI::GetEntryLabel(Entry), ETalmerButtonStyle::Menu);
			Button->SetIsEnabled(IsBuilt(Entry.Action));
			TalmerUI::AddChild(Column, Button, HAlign_Left, VAlign_Fill, FMargin(0.f, 0.f, 0.f, 6.f));
		}
	}
	for (const FDemoExtra& Extra : Extras)
	{
		TalmerUI::AddChild(Column, TalmerUI::MakeButton(Tree, Extra.Id, TalmerText::Get(Extra.LabelKey), ETalmerButtonStyle::Menu), HAlign_Left, VAlign_Fill,
						   FMargin(0.f, 0.f, 0.f, 6.f));
	}
}

void UTalmerDemoMainMenu::BindWidgets()
{
	Super::BindWidgets();
	// A repeated call starts from an empty list, so no button is listed twice.
	Buttons.Reset();
	for (const FTalmerMenuEntry& Entry : UTalmerMenuLayout::Get()->MainMenu)
	{
		UTalmerButton* Button = WidgetTree ? WidgetTree->FindWidget<UTalmerButton>(Entry.Id) : nullptr;
		// Disabled entries stay out of Buttons too, so the desired focus is never a button that
		// does nothing.
		if (!Button || !IsBuilt(Entry.Action))
		{
			continue;
		}
		Buttons.Add(Button);
		// The handler runs on a later click, so it captures the action by value instead of the
		// loop's reference.
		const ETalmerEntryAction Action = Entry.Action;
		Button->OnClickedNative.AddWeakLambda(this, [this, Action]()
											  {
			// Looked up at click time. Settings needs the subsystem, while Quit works without it.
			UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::GetForPlayerController(GetOwningPlayer());
			if (Action == ETalmerEntryAction::Settings && Menu)
			{
				Menu->OpenSettings();
			}
			else if (Action == ETalmerEntryAction::Quit)
			{
				UKismetSystemLibrary::QuitGame(this, GetOwningPlayer(), EQuitPreference::Quit, false);
			} });
	}
	for (const FDemoExtra& Extra : Extras)
	{
		UTalmerButton* Button = WidgetTree ? WidgetTree->FindWidget<UTalmerButton>(FName(Extra.Id)) : nullptr;
		if (!Button)
		{
			continue;
		}
		Buttons.Add(Button);
		auto* Open = Extra.Open;
		Button->OnClickedNative.AddWeakLambda(this, [this, Open]()
											  {
			if (UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::GetForPlayerController(GetOwningPlayer()))
			{
				Open(*Menu);
			} });
	}
}

UWidget* UTalmerDemoMainMenu::GetDesiredFocusTarget() const
{
	// Layout entries are bound before the extras, so this is the first runnable layout entry, or
	// the first extra if the layout has none.
	return Buttons.Num() > 0 ? Buttons[0].Get() : nullptr;
}
