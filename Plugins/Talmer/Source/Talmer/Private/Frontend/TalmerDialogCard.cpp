/*
 * Builds the top and bottom of a question card, leaving the space between for the caller's own
 * widgets. Title and message start empty because UTalmerCardScreen finds them by name and fills
 * them when a question begins.
 */
#include "Frontend/TalmerDialogCard.h"

#include "Components/HorizontalBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace TalmerDialogCard
{
	UVerticalBox* MakeHeadedFrame(UWidgetTree* Tree, float CardWidth)
	{
		UVerticalBox* Column = TalmerUI::MakeDialogFrame(Tree, CardWidth);
		const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
		if (!Column || !Style)
		{
			return nullptr;
		}
		TalmerUI::AddChild(Column, TalmerUI::MakeDialogTitle(Tree, FText::GetEmpty()), HAlign_Fill, VAlign_Fill, FMargin(0.f, 18.f, 0.f, 0.f));

		UTextBlock* Body = TalmerUI::MakeText(Tree, TEXT("MessageText"), FText::GetEmpty(), ETalmerFont::Body, Style->TextMuted);
		if (Body)
		{
			Body->SetAutoWrapText(true);
		}
		TalmerUI::AddChild(Column, Body, HAlign_Fill, VAlign_Fill, FMargin(0.f, 12.f, 0.f, 0.f));
		return Column;
	}

	UHorizontalBox* AddButtonRow(UWidgetTree* Tree, UVerticalBox* Column)
	{
		// UTalmerDialog looks this row up by its name to put its buttons in; under another name
		// the card would have none.
		UHorizontalBox* Row = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("ButtonRow"));
		TalmerUI::AddChild(Column, Row, HAlign_Right, VAlign_Fill, FMargin(0.f, 30.f, 0.f, 0.f));
		return Row;
	}
}
