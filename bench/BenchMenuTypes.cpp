/*
 * Builds three menu screens of known content in code, so that each build creates the same widgets.
 * Every BuildDefaultTree makes its widgets through the tree it is given and sets that tree's
 * RootWidget; fonts, colours and ready-made buttons come from the shared TalmerUI helpers. The
 * first two screens have a fixed size, while the third takes its length from a static count, which
 * must be set before the tree is built.
 */
#include "BenchMenuTypes.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/ScrollBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerWidgetBuilders.h"

UBenchMenuScreen::UBenchMenuScreen()
{
	bPoolable = true;
}

// Makes 39 widgets: the border, the column, the title, and 12 lines of three (the box, its label
// and its value).
void UBenchMenuScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	UBorder* Root = Tree->ConstructWidget<UBorder>(UBorder::StaticClass(), TEXT("Root"));
	Root->SetBrushColor(Style->Background);
	Tree->RootWidget = Root;
	UVerticalBox* Column = Tree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("Content"));
	Root->SetContent(Column);
	UTextBlock* Title = Tree->ConstructWidget<UTextBlock>();
	Title->SetFont(TalmerUI::GetFont(ETalmerFont::Title));
	Title->SetText(FText::FromString(TEXT("Options")));
	Column->AddChild(Title);
	for (int32 Row = 0; Row < 12; ++Row)
	{
		UHorizontalBox* Line = Tree->ConstructWidget<UHorizontalBox>();
		UTextBlock* Label = Tree->ConstructWidget<UTextBlock>();
		Label->SetFont(TalmerUI::GetFont(ETalmerFont::Body));
		Label->SetText(FText::FromString(FString::Printf(TEXT("Setting %d"), Row)));
		UTextBlock* Value = Tree->ConstructWidget<UTextBlock>();
		Value->SetFont(TalmerUI::GetFont(ETalmerFont::Body));
		Value->SetText(FText::FromString(TEXT("On")));
		if (UHorizontalBoxSlot* LabelSlot = Cast<UHorizontalBoxSlot>(Line->AddChild(Label)))
		{
			// Fill gives the label all spare width, which pushes the value to the far end of the
			// line.
			LabelSlot->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
		}
		Line->AddChild(Value);
		Column->AddChild(Line);
	}
}

// Each entry serves as both widget name and caption, so "NewGame" is shown without a space.
const TCHAR* const UBenchButtonMenuScreen::ButtonNames[] = {TEXT("Continue"), TEXT("NewGame"), TEXT("Load"), TEXT("Multiplayer"), TEXT("Settings"), TEXT("Credits"), TEXT("Quit")};

void UBenchButtonMenuScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	UVerticalBox* Column = Tree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("Content"));
	Tree->RootWidget = Column;
	TalmerUI::AddChild(Column, TalmerUI::MakeText(Tree, TEXT("Title"), FText::FromString(TEXT("Talmer")), ETalmerFont::Title, TalmerUI::GetStyleLook()->Text), HAlign_Left);
	for (const TCHAR* Name : ButtonNames)
	{
		TalmerUI::AddChild(Column, TalmerUI::MakeButton(Tree, FName(Name), FText::FromString(Name), ETalmerButtonStyle::Menu), HAlign_Left);
	}
}

// Shared by all instances and read while a tree is built; a later change leaves built trees as
// they are. Zero gives an empty list.
int32 UBenchRowsScreen::NumRows = 10;

void UBenchRowsScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	UScrollBox* List = Tree->ConstructWidget<UScrollBox>(UScrollBox::StaticClass(), TEXT("Rows"));
	Tree->RootWidget = List;
	for (int32 Row = 0; Row < NumRows; ++Row)
	{
		UTalmerButton* Button = TalmerUI::MakeButton(Tree, NAME_None, FText::FromString(FString::Printf(TEXT("Row %d"), Row)));
		// A button that could not be made is left out, so the list may then hold fewer than
		// NumRows.
		if (Button)
		{
			Button->SetDetail(FText::FromString(TEXT("Detail")));
			List->AddChild(Button);
		}
	}
}
