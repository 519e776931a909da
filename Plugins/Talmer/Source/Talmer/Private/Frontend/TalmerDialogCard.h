#pragma once

#include "CoreMinimal.h"

class UHorizontalBox;
class UVerticalBox;
class UWidgetTree;

// The parts both question cards (the dialog and the text prompt) share, so their looks cannot
// drift apart.
namespace TalmerDialogCard
{
	// The dialog frame with "TitleText" and the wrapping "MessageText" under it; null without a
	// tree or a style. Callers add their own middle part, then the button row.
	UVerticalBox* MakeHeadedFrame(UWidgetTree* Tree, float CardWidth);
	// The right-aligned "ButtonRow" that closes the card.
	UHorizontalBox* AddButtonRow(UWidgetTree* Tree, UVerticalBox* Column);
}
