/*
 * Shows the project's title and, below it, the name of the last menu action the screen received.
 * BuildDefaultTree creates the line of text under a fixed name, BindWidgets picks it up by that
 * name, and HandleMenuAction rewrites it before handing the action on to the base class.
 */
#include "TalmerDemoScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Misc/ConfigCacheIni.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "UObject/Class.h"

UTalmerDemoScreen::UTalmerDemoScreen()
{
	// The screen stands in for the main menu, which back never leaves.
	bCloseOnBack = false;
	bShowMouseCursor = true;
}

void UTalmerDemoScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyle* Style = TalmerUI::GetStyle();
	UBorder* Root = Tree->ConstructWidget<UBorder>(UBorder::StaticClass(), TEXT("Root"));
	Root->SetBrushColor(Style->Background);
	Root->SetPadding(Style->ScreenPadding);
	Tree->RootWidget = Root;

	UVerticalBox* Column = Tree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("Content"));
	Root->SetContent(Column);

	UTextBlock* Title = Tree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), TEXT("Title"));
	Title->SetFont(TalmerUI::GetFont(ETalmerFont::Title));
	Title->SetColorAndOpacity(FSlateColor(Style->Accent));
	// This default stays when the project settings hold no ProjectName, because GetString leaves
	// its output alone if the key is missing.
	FString GameTitle = TEXT("Talmer Demo");
	GConfig->GetString(TEXT("/Script/EngineSettings.GeneralProjectSettings"), TEXT("ProjectName"), GameTitle, GGameIni);
	Title->SetText(FText::FromString(GameTitle));
	if (UVerticalBoxSlot* TitleSlot = Cast<UVerticalBoxSlot>(Column->AddChild(Title)))
	{
		TitleSlot->SetPadding(FMargin(0.f, 0.f, 0.f, 24.f));
	}

	UTextBlock* Action = Tree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), TEXT("ActionText"));
	Action->SetFont(TalmerUI::GetFont(ETalmerFont::Body));
	Action->SetColorAndOpacity(FSlateColor(Style->Text));
	Action->SetText(FText::FromString(TEXT("Press a key or a gamepad button")));
	Column->AddChild(Action);
}

void UTalmerDemoScreen::BindWidgets()
{
	Super::BindWidgets();
	// The name must match the one given in BuildDefaultTree, or the prompt never changes.
	FindNamedWidget(ActionText, TEXT("ActionText"));
}

bool UTalmerDemoScreen::HandleMenuAction(ETalmerMenuAction Action)
{
	// Without the text widget nothing is displayed, but the action is still passed on below.
	if (ActionText)
	{
		const UEnum* ActionEnum = StaticEnum<ETalmerMenuAction>();
		// A value the enum does not list gives an empty name, so the line would read "Menu action:
		// " with nothing after it.
		const FString Name = ActionEnum ? ActionEnum->GetNameStringByValue(static_cast<int64>(Action)) : FString();
		ActionText->SetText(FText::FromString(FString(TEXT("Menu action: ")) + Name));
	}
	// Displaying an action does not consume it: the base class still acts on it and decides the
	// result.
	return Super::HandleMenuAction(Action);
}
