/*
 * Shows one hint as a row of key icons with a label beside them, and lets the mouse trigger it.
 * Setup copies the hint and rebuilds the icons for the current input device, filling the named
 * widgets that BuildDefaultTree makes and BindWidgets looks up. A left click released on the row
 * passes the stored action to OnHintClicked, while hovering only changes the label's colour.
 */
#include "Widgets/TalmerHintItem.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/TextBlock.h"
#include "InputCoreTypes.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Widgets/TalmerKeyIcon.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"
#include "Widgets/TalmerWidgetServices.h"

namespace
{
	constexpr float HintIconHeight = 28.f;

	TArray<FKey> KeysOf(const FTalmerHint& Hint, ETalmerInputDevice Device)
	{
		switch (Hint.Action)
		{
			case ETalmerMenuAction::TabPrevious:
				// One hint stands for switching both ways.
				return {TalmerWidgetServices::GetMenuKey(ETalmerMenuAction::TabPrevious, Device), TalmerWidgetServices::GetMenuKey(ETalmerMenuAction::TabNext, Device)};
			case ETalmerMenuAction::Navigate:
				if (Device == ETalmerInputDevice::Gamepad)
				{
					// One stick key stands for all directions here, while the arrow keys are shown
					// as a pair that follows bHorizontal.
					return {EKeys::Gamepad_LeftStick_Up};
				}
				return Hint.bHorizontal ? TArray<FKey>{EKeys::Left, EKeys::Right} : TArray<FKey>{EKeys::Up, EKeys::Down};
			default:
				return {TalmerWidgetServices::GetMenuKey(Hint.Action, Device)};
		}
	}
}

void UTalmerHintItem::Setup(const FTalmerHint& Hint, ETalmerInputDevice Device)
{
	Action = Hint.Action;
	Label = Hint.Label;
	MouseKeys = Hint.MouseKeys;
	bHorizontal = Hint.bHorizontal;
	if (LabelText)
	{
		LabelText->SetText(Label);
	}
	// The hint's data is already stored at this point, so a click reports the right action even
	// when there is no place to put icons.
	if (!Icons || !WidgetTree)
	{
		return;
	}
	// Setup can run again with another hint or device, so the icons of the last run are dropped
	// first.
	Icons->ClearChildren();

	TArray<FKey> Keys;
	if (MouseKeys.Num() > 0)
	{
		// Keys of the mouse or keyboard mean nothing to a player holding a gamepad.
		SetVisibility(Device == ETalmerInputDevice::Gamepad ? ESlateVisibility::Collapsed : ESlateVisibility::Visible);
		Keys = MouseKeys;
	}
	else
	{
		SetVisibility(ESlateVisibility::Visible);
		Keys = KeysOf(Hint, Device);
	}

	for (int32 Index = 0; Index < Keys.Num(); ++Index)
	{
		UTalmerKeyIcon* Icon = WidgetTree->ConstructWidget<UTalmerKeyIcon>(UTalmerKeyIcon::StaticClass());
		if (!Icon)
		{
			continue;
		}
		// SetKey draws at once from IconHeight, so the height has to be set before it.
		Icon->IconHeight = HintIconHeight;
		Icon->SetKey(Keys[Index]);
		TalmerUI::AddChild(Icons, Icon, HAlign_Left, VAlign_Center, FMargin(Index == 0 ? 0.f : 4.f, 0.f, 0.f, 0.f));
	}
}

void UTalmerHintItem::BuildDefaultTree(UWidgetTree* Tree)
{
	UHorizontalBox* Row = Tree ? Tree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass(), TEXT("Row")) : nullptr;
	if (!Row)
	{
		return;
	}
	Tree->RootWidget = Row;
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	TalmerUI::AddChild(Row, Tree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass(), TEXT("Icons")), HAlign_Left, VAlign_Center);
	TalmerUI::AddChild(Row,
					   TalmerUI::MakeText(Tree, TEXT("LabelText"), FText::GetEmpty(), ETalmerFont::Small, Style ? Style->TextMuted : FLinearColor::White,
										  ETextJustify::Left),
					   HAlign_Left, VAlign_Center, FMargin(10.f, 0.f, 0.f, 0.f));
}

void UTalmerHintItem::BindWidgets()
{
	Super::BindWidgets();
	// The names must match those given in BuildDefaultTree.
	FindNamedWidget(Icons, TEXT("Icons"));
	FindNamedWidget(LabelText, TEXT("LabelText"));
}

FReply UTalmerHintItem::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	// The press is claimed so that it does not go on to widgets behind the hint; the action waits
	// for the release.
	if (InMouseEvent.GetEffectingButton() == EKeys::LeftMouseButton)
	{
		return FReply::Handled();
	}
	return Super::NativeOnMouseButtonDown(InGeometry, InMouseEvent);
}

FReply UTalmerHintItem::NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	// Navigate only describes movement and has nothing to run on a click.
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || Action == ETalmerMenuAction::Navigate)
	{
		return Super::NativeOnMouseButtonUp(InGeometry, InMouseEvent);
	}
	// The handler may play a sound of its own. The confirm sound is added only when the count is
	// the same before and after the call, so one click does not play two sounds.
	const int32 SoundsBefore = TalmerUI::GetUISoundCount();
	OnHintClicked.ExecuteIfBound(Action);
	if (TalmerUI::GetUISoundCount() == SoundsBefore)
	{
		PlayMenuSound(ETalmerUISound::Confirm);
	}
	return FReply::Handled();
}

void UTalmerHintItem::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	SetLabelColor(true);
}

void UTalmerHintItem::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	SetLabelColor(false);
}

void UTalmerHintItem::SetLabelColor(bool bHovered)
{
	// Without a style the label keeps the colour it has.
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (LabelText && Style)
	{
		LabelText->SetColorAndOpacity(FSlateColor(bHovered ? Style->Text : Style->TextMuted));
	}
}
