#include "Widgets/TalmerHintBar.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Widgets/TalmerHintItem.h"
#include "Widgets/TalmerWidgetBuilders.h"
#include "Widgets/TalmerWidgetServices.h"

namespace
{
	bool IsSameHint(const FTalmerHint& A, const FTalmerHint& B)
	{
		return A.Action == B.Action && A.bHorizontal == B.bHorizontal && A.MouseKeys == B.MouseKeys && A.Label.EqualTo(B.Label);
	}
}

void UTalmerHintBar::SetHints(const TArray<FTalmerHint>& InHints)
{
	// Screens set their hints on every showing and every tab: the same hints for the same device
	// keep the items already built (a change of prompts rebuilds them through its own event).
	bool bUnchanged = HintBox && HintBox->GetChildrenCount() == InHints.Num() && Hints.Num() == InHints.Num() && Device == GetInputDevice();
	for (int32 Index = 0; bUnchanged && Index < InHints.Num(); ++Index)
	{
		bUnchanged = IsSameHint(Hints[Index], InHints[Index]);
	}
	Hints = InHints;
	if (!bUnchanged)
	{
		Rebuild();
	}
}

void UTalmerHintBar::Rebuild()
{
	if (!HintBox || !WidgetTree)
	{
		return;
	}
	Device = GetInputDevice();
	bPromptsChangedUnseen = false;
	HintBox->ClearChildren();
	for (int32 Index = 0; Index < Hints.Num(); ++Index)
	{
		UTalmerHintItem* Item = WidgetTree->ConstructWidget<UTalmerHintItem>(UTalmerHintItem::StaticClass());
		if (!Item)
		{
			continue;
		}
		Item->Setup(Hints[Index], Device);
		Item->OnHintClicked.BindWeakLambda(this, [this](ETalmerMenuAction Action)
										   { OnHintAction.ExecuteIfBound(Action); });
		TalmerUI::AddChild(HintBox, Item, HAlign_Left, VAlign_Center, FMargin(Index == 0 ? 0.f : 30.f, 0.f, 0.f, 0.f));
	}
}

void UTalmerHintBar::BuildDefaultTree(UWidgetTree* Tree)
{
	if (Tree)
	{
		Tree->RootWidget = Tree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass(), TEXT("HintBox"));
	}
}

void UTalmerHintBar::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(HintBox, TEXT("HintBox"));
}

void UTalmerHintBar::NativeConstruct()
{
	Super::NativeConstruct();
	BindPrompts();
	// A bar shown again (its screen kept in the pool) keeps its items unless the prompts changed
	// while it was away.
	if (bPromptsChangedUnseen || Device != GetInputDevice() || HintBox == nullptr || HintBox->GetChildrenCount() != Hints.Num())
	{
		Rebuild();
	}
}

void UTalmerHintBar::BeginDestroy()
{
	UnbindPrompts();
	Super::BeginDestroy();
}

void UTalmerHintBar::HandlePromptsChanged()
{
	// Away from the screen the change only waits for the next showing.
	if (IsConstructed())
	{
		Rebuild();
	}
	else
	{
		bPromptsChangedUnseen = true;
	}
}

void UTalmerHintBar::BindPrompts()
{
	// The binding stays while the bar's screen waits in the pool, so a change meanwhile is seen when
	// it shows again; a bar constructed again keeps one binding (two would rebuild it twice).
	UTalmerMenuSubsystem* Menu = TalmerWidgetServices::FindMenu(GetOwningPlayer());
	if (Menu && Menu == TalmerWidgetServices::GetKeptMenu(PromptsMenu))
	{
		return;
	}
	UnbindPrompts();
	FSimpleMulticastDelegate* PromptsChanged = TalmerWidgetServices::GetPromptsChanged(Menu);
	if (!PromptsChanged)
	{
		return;
	}
	PromptsHandle = PromptsChanged->AddUObject(this, &UTalmerHintBar::HandlePromptsChanged);
	PromptsMenu = TalmerWidgetServices::KeepMenu(Menu);
}

void UTalmerHintBar::UnbindPrompts()
{
	if (FSimpleMulticastDelegate* PromptsChanged = TalmerWidgetServices::GetPromptsChanged(TalmerWidgetServices::GetKeptMenu(PromptsMenu)))
	{
		PromptsChanged->Remove(PromptsHandle);
	}
	PromptsMenu.Reset();
	PromptsHandle.Reset();
}
