#include "TalmerDemoMainMenu.h"

#include "Blueprint/WidgetTree.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Frontend/TalmerMenuLayout.h"
#include "Kismet/KismetSystemLibrary.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "UObject/Class.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	// What a demo button opens; empty names are the layout's own entries.
	struct FDemoExtra
	{
		const TCHAR* Id;
		const TCHAR* Label;
		UTalmerScreen* (*Open)(UTalmerMenuSubsystem&);
	};

	const FDemoExtra Extras[] = {
		{TEXT("ProfileButton"), TEXT("Profile"), [](UTalmerMenuSubsystem& Menu)
		 { return Menu.OpenProfile(); }},
		{TEXT("ControlsButton"), TEXT("Controls"), [](UTalmerMenuSubsystem& Menu)
		 { return Menu.OpenInputGuide(); }},
		{TEXT("BrightnessButton"), TEXT("Brightness"), [](UTalmerMenuSubsystem& Menu)
		 { return Menu.OpenBrightnessCalibration(); }},
		{TEXT("SetupButton"), TEXT("First-Launch Setup"), [](UTalmerMenuSubsystem& Menu)
		 { return Menu.OpenFirstLaunchSetup(); }},
	};

	// The layout's entries this build can run.
	bool IsBuilt(ETalmerEntryAction Action)
	{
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
	const UTalmerStyle* Style = TalmerUI::GetStyle();
	for (const FTalmerMenuEntry& Entry : UTalmerMenuLayout::Get()->MainMenu)
	{
		if (IsBuilt(Entry.Action) || !Entry.bHideWhenUnavailable)
		{
			UTalmerButton* Button = TalmerUI::MakeButton(Tree, Entry.Id, TalmerUI::GetEntryLabel(Entry), ETalmerButtonStyle::Menu);
			Button->SetIsEnabled(IsBuilt(Entry.Action));
			TalmerUI::AddChild(Column, Button, HAlign_Left, VAlign_Fill, FMargin(0.f, 0.f, 0.f, 6.f));
		}
	}
	for (const FDemoExtra& Extra : Extras)
	{
		TalmerUI::AddChild(Column, TalmerUI::MakeButton(Tree, Extra.Id, FText::FromString(Extra.Label), ETalmerButtonStyle::Menu), HAlign_Left, VAlign_Fill,
						   FMargin(0.f, 0.f, 0.f, 6.f));
	}
	TalmerUI::AddChild(Column, TalmerUI::MakeText(Tree, TEXT("ActionText"), FText::FromString(TEXT("Keys, mouse and gamepad all steer this menu")), ETalmerFont::Small, Style->TextMuted),
					   HAlign_Left, VAlign_Fill, FMargin(0.f, 18.f, 0.f, 0.f));
}

void UTalmerDemoMainMenu::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(ActionText, TEXT("ActionText"));
	Buttons.Reset();
	for (const FTalmerMenuEntry& Entry : UTalmerMenuLayout::Get()->MainMenu)
	{
		UTalmerButton* Button = WidgetTree ? WidgetTree->FindWidget<UTalmerButton>(Entry.Id) : nullptr;
		if (!Button || !IsBuilt(Entry.Action))
		{
			continue;
		}
		Buttons.Add(Button);
		const ETalmerEntryAction Action = Entry.Action;
		Button->OnClickedNative.AddWeakLambda(this, [this, Action]()
											  {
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
	return Buttons.Num() > 0 ? Buttons[0].Get() : nullptr;
}

bool UTalmerDemoMainMenu::HandleMenuAction(ETalmerMenuAction Action)
{
	if (ActionText)
	{
		const UEnum* ActionEnum = StaticEnum<ETalmerMenuAction>();
		const FString Name = ActionEnum ? ActionEnum->GetNameStringByValue(static_cast<int64>(Action)) : FString();
		ActionText->SetText(FText::FromString(FString(TEXT("Last menu action: ")) + Name));
	}
	return Super::HandleMenuAction(Action);
}
