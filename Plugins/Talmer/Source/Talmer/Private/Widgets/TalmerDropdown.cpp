/*
 * Shows the current option in a box and opens a popup list to change it, by left click or a
 * confirm key. The popup answers through a callback: HandleChoice stores the index,
 * SetSelectedIndex refreshes the label, and then OnSelectionChanged fires. Setting options or the
 * index from code goes through the same clamping but does not broadcast. Hover and focus feed one
 * highlight amount, which the tick moves and UpdateColors turns into tints.
 */
#include "Widgets/TalmerDropdown.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "InputCoreTypes.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"
#include "Widgets/TalmerWidgetServices.h"

namespace
{
	// Blends each channel, alpha included, without clamping T: from 0.2 to 0.6 at T 0.25 gives
	// 0.3.
	FLinearColor Lerp(const FLinearColor& A, const FLinearColor& B, float T)
	{
		return A + (B - A) * T;
	}

	bool IsConfirmKey(const FKey& Key)
	{
		return Key == EKeys::Enter || Key == EKeys::SpaceBar || Key == EKeys::Gamepad_FaceButton_Bottom;
	}
}

UTalmerDropdown::UTalmerDropdown()
	: SelectedIndex(0), MinWidth(280.f)
{
}

// SelectedIndex is 0 even when there are no options, so the index is checked here and an empty
// list reads as empty text.
FText UTalmerDropdown::GetSelectedOption() const
{
	return Options.IsValidIndex(SelectedIndex) ? Options[SelectedIndex] : FText::GetEmpty();
}

void UTalmerDropdown::Open()
{
	UTalmerMenuSubsystem* Menu = TalmerWidgetServices::FindMenu(GetOwningPlayer());
	if (!Menu || Options.Num() == 0)
	{
		return;
	}
	// Played only once a list can open, so a dropdown without options stays silent.
	PlayMenuSound(ETalmerUISound::Confirm);
	// The list may outlive this widget, so the callback holds it weakly and a late answer is
	// dropped.
	TWeakObjectPtr<UTalmerDropdown> WeakThis(this);
	TalmerWidgetServices::ShowDropdown(Menu, FText::GetEmpty(), Options, SelectedIndex, this,
									   [WeakThis](int32 Index)
									   {
										   if (UTalmerDropdown* Dropdown = WeakThis.Get())
										   {
											   Dropdown->HandleChoice(Index);
										   }
									   });
}

void UTalmerDropdown::HandleChoice(int32 Index)
{
	// A negative index means the list was cancelled: the old selection stays and nobody is
	// notified.
	if (Index < 0)
	{
		return;
	}
	SetSelectedIndex(Index);
	// Sends the clamped index, not the one received. If the options shrank from 5 to 2 while the
	// list was open, picking 4 stores and reports 1. Picking the current option again is reported
	// too.
	OnSelectionChanged.Broadcast(SelectedIndex);
}

void UTalmerDropdown::SetOptions(const TArray<FText>& InOptions, int32 InSelected)
{
	Options = InOptions;
	SetSelectedIndex(InSelected);
}

void UTalmerDropdown::SetSelectedIndex(int32 Index)
{
	const int32 Count = Options.Num();
	// Keeps the index inside the list: with 3 options, 7 becomes 2 and -1 becomes 0. An empty list
	// gives 0.
	SelectedIndex = (Count == 0 || Index < 0) ? 0 : FMath::Min(Index, Count - 1);
	// The label may not be bound yet when the index is set; NativeConstruct sets the index again
	// to fill it in.
	if (ValueText)
	{
		ValueText->SetText(GetSelectedOption());
	}
}

// The names given here are the ones BindWidgets looks up, so both must change together. Overlay
// children draw in the order they are added: background, outline, then the row on top.
void UTalmerDropdown::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	USizeBox* RootBox = TalmerUI::MakeSizeBox(Tree, TEXT("Root"), 0.f, 46.f);
	if (!RootBox)
	{
		return;
	}
	Tree->RootWidget = RootBox;
	UOverlay* Stack = Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("Stack"));
	TalmerUI::AddChild(RootBox, Stack);
	// White brushes leave the tint from UpdateColors unchanged, as the two are multiplied.
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Background"), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, FLinearColor::White)));
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Outline"), TalmerUI::MakeBoxBrush(ETalmerTexture::PanelOutline, FLinearColor::White)));

	UHorizontalBox* Row = Tree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass(), TEXT("Row"));
	TalmerUI::AddChild(Stack, Row, HAlign_Fill, VAlign_Center, FMargin(18.f, 0.f, 14.f, 0.f));
	const FLinearColor TextColor = Style ? Style->Text : FLinearColor::White;
	const FLinearColor MutedColor = Style ? Style->TextMuted : FLinearColor::White;
	// The fill weight of 1 gives the text all the spare width, which pushes the chevron to the
	// right edge.
	TalmerUI::AddChild(Row, TalmerUI::MakeText(Tree, TEXT("ValueText"), FText::GetEmpty(), ETalmerFont::Body, TextColor, ETextJustify::Left), HAlign_Fill, VAlign_Center,
					   FMargin(), 1.f);
	UImage* ChevronImage = TalmerUI::MakeImage(Tree, TEXT("Chevron"), TalmerUI::MakeIconBrush(ETalmerTexture::Chevron, FVector2D(14.f, 14.f), MutedColor));
	if (ChevronImage)
	{
		// The chevron texture points right; turned, it points down at the list it opens.
		ChevronImage->SetRenderTransformAngle(90.f);
	}
	TalmerUI::AddChild(Row, ChevronImage, HAlign_Right, VAlign_Center, FMargin(12.f, 0.f, 0.f, 0.f));
}

void UTalmerDropdown::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(Root, TEXT("Root"));
	FindNamedWidget(Background, TEXT("Background"));
	FindNamedWidget(Outline, TEXT("Outline"));
	FindNamedWidget(Chevron, TEXT("Chevron"));
	FindNamedWidget(ValueText, TEXT("ValueText"));
}

void UTalmerDropdown::NativeConstruct()
{
	Super::NativeConstruct();
	TalmerUI::SetFocusable(this, true);
	if (Root && MinWidth > 0.f)
	{
		Root->SetMinDesiredWidth(MinWidth);
	}
	SetSelectedIndex(SelectedIndex);
	// Colours are set here as well, so the first frame does not show the untinted brushes.
	UpdateColors();
}

void UTalmerDropdown::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	const float Speed = Style ? Style->HighlightSpeed : 0.f;
	// The target is 1 while hovered or focused state counts as highlighted, otherwise 0.
	// HighlightAmount carries over between ticks, so a change of state midway continues from the
	// current blend.
	HighlightAmount = TalmerUI::Approach(HighlightAmount, TalmerUI::IsHighlighted(bHovered, bFocused) ? 1.f : 0.f, Speed, InDeltaTime);
	UpdateColors();
}

void UTalmerDropdown::UpdateColors()
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Style)
	{
		return;
	}
	const float H = HighlightAmount;
	if (Background)
	{
		Background->SetColorAndOpacity(Lerp(Style->Surface, Style->SurfaceHighlight, H));
	}
	if (Outline)
	{
		Outline->SetColorAndOpacity(Lerp(Style->Border, Style->Accent, H));
	}
	if (Chevron)
	{
		Chevron->SetColorAndOpacity(Lerp(Style->TextMuted, Style->Accent, H));
	}
}

FReply UTalmerDropdown::NativeOnFocusReceived(const FGeometry& InGeometry, const FFocusEvent& InFocusEvent)
{
	FReply Reply = Super::NativeOnFocusReceived(InGeometry, InFocusEvent);
	// Focus received again while already focused does not repeat the sound.
	if (!bFocused)
	{
		bFocused = true;
		PlayMenuSound(ETalmerUISound::Hover);
	}
	return Reply;
}

void UTalmerDropdown::NativeOnFocusLost(const FFocusEvent& InFocusEvent)
{
	Super::NativeOnFocusLost(InFocusEvent);
	bFocused = false;
}

FReply UTalmerDropdown::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	// Repeats from a held key go to the parent class, so holding Enter does not open the list
	// again and again.
	if (!IsConfirmKey(InKeyEvent.GetKey()) || InKeyEvent.IsRepeat())
	{
		return Super::NativeOnKeyDown(InGeometry, InKeyEvent);
	}
	Open();
	return FReply::Handled();
}

FReply UTalmerDropdown::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return Super::NativeOnMouseButtonDown(InGeometry, InMouseEvent);
	}
	// Focus first and directly: focus asked for in the reply would land after the list opened
	// and take focus away from it.
	if (!HasAnyUserFocus())
	{
		if (APlayerController* PC = GetOwningPlayer())
		{
			SetUserFocus(PC);
		}
	}
	Open();
	return FReply::Handled();
}

void UTalmerDropdown::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	bHovered = true;
	TalmerUI::SetFocusedWidget(this, true);
	if (TalmerUI::IsUsingMouse())
	{
		PlayMenuSound(ETalmerUISound::Hover);
	}
}

void UTalmerDropdown::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	bHovered = false;
	TalmerUI::SetFocusedWidget(this, false);
}
