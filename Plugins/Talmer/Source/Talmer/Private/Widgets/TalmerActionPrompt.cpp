/*
 * Shows the key bound to an action as an icon beside a label, for the input device in use.
 * SetAction stores the action and RefreshPrompt draws it; after that NativeTick reads the binding
 * again at intervals and redraws only when it differs from ShownKey, so a rebinding or a change of
 * device appears without an event. BuildDefaultTree and BindWidgets meet through the widget names,
 * which must stay the same in both.
 */
#include "Widgets/TalmerActionPrompt.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/TextBlock.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Widgets/TalmerKeyIcon.h"
#include "Widgets/TalmerWidgetBuilders.h"
#include "Widgets/TalmerWidgetServices.h"

namespace
{
	constexpr float PollSeconds = 0.5f;

	bool IsSameKey(const FKey& A, const FKey& B)
	{
		// Two empty keys share the name None and so count as the same, which keeps an unbound
		// action from redrawing at every poll.
		return A.GetFName() == B.GetFName();
	}
}

UTalmerActionPrompt::UTalmerActionPrompt()
	: IconHeight(30.f)
{
}

void UTalmerActionPrompt::SetAction(FTalmerBindingId InAction, FText InLabel)
{
	Action = InAction;
	Label = InLabel;
	ShownKey = FKey();
	RefreshPrompt();
}

void UTalmerActionPrompt::RefreshPrompt()
{
	const FKey Key = ReadKey();
	// SetAction forgets the shown key first, so the icon is drawn again even for the same key.
	if (KeyIcon && !IsSameKey(Key, ShownKey))
	{
		KeyIcon->SetKey(Key);
	}
	ShownKey = Key;
	if (LabelText)
	{
		LabelText->SetText(Label);
		LabelText->SetVisibility(Label.IsEmpty() ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);
	}
	// Made transparent rather than collapsed: the prompt keeps its place in the layout and goes on
	// ticking, so a key bound later can bring it back.
	SetRenderOpacity(Key.IsValid() ? 1.f : 0.f);
}

FKey UTalmerActionPrompt::GetActionKey(const UObject* WorldContext, FTalmerBindingId InAction, ETalmerInputDevice Device)
{
	// The gamepad has a single slot and does not fall back to a keyboard key; any other device
	// tries the primary slot, then the secondary.
	if (Device == ETalmerInputDevice::Gamepad)
	{
		return TalmerWidgetServices::GetBindingKey(WorldContext, InAction, ETalmerBindingSlot::Gamepad);
	}
	const FKey Primary = TalmerWidgetServices::GetBindingKey(WorldContext, InAction, ETalmerBindingSlot::Primary);
	return Primary.IsValid() ? Primary : TalmerWidgetServices::GetBindingKey(WorldContext, InAction, ETalmerBindingSlot::Secondary);
}

FKey UTalmerActionPrompt::ReadKey() const
{
	return GetActionKey(this, Action, GetInputDevice());
}

void UTalmerActionPrompt::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	UHorizontalBox* Line = Tree ? Tree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass(), TEXT("Line")) : nullptr;
	if (!Line)
	{
		return;
	}
	Tree->RootWidget = Line;
	TalmerUI::AddChild(Line, Tree->ConstructWidget<UTalmerKeyIcon>(UTalmerKeyIcon::StaticClass(), TEXT("KeyIcon")), HAlign_Left, VAlign_Center);
	TalmerUI::AddChild(Line,
					   TalmerUI::MakeText(Tree, TEXT("LabelText"), FText::GetEmpty(), ETalmerFont::Body, Style ? Style->Text : FLinearColor::White, ETextJustify::Left),
					   HAlign_Left, VAlign_Center, FMargin(10.f, 0.f, 0.f, 0.f));
}

void UTalmerActionPrompt::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(KeyIcon, TEXT("KeyIcon"));
	FindNamedWidget(LabelText, TEXT("LabelText"));
}

void UTalmerActionPrompt::NativeConstruct()
{
	Super::NativeConstruct();
	SetVisibility(ESlateVisibility::HitTestInvisible);
	// The icon was constructed first, at its own height: it is redrawn at the prompt's.
	if (KeyIcon && KeyIcon->IconHeight != IconHeight)
	{
		KeyIcon->IconHeight = IconHeight;
		KeyIcon->Refresh();
	}
	RefreshPrompt();
}

void UTalmerActionPrompt::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	PollTime += InDeltaTime;
	if (PollTime < PollSeconds)
	{
		return;
	}
	// The time beyond the interval is dropped, so a frame of 3 seconds leads to one check and not
	// to six.
	PollTime = 0.f;
	if (!IsSameKey(ReadKey(), ShownKey))
	{
		RefreshPrompt();
	}
}
