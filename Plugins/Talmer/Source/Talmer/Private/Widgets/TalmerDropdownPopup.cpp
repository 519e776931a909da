/*
 * Shows a modal card of option buttons and answers its caller with the chosen index, or INDEX_NONE
 * on a cancel. Setup runs after the screen has been pushed: it fills the list, stores the callback
 * and moves focus to the selected option. A click goes through Choose, which closes the screen
 * before answering; a close by another route answers from OnClosing. With a source widget, the
 * tick places the card below it once layout sizes are known; without one it stays centred.
 */
#include "Widgets/TalmerDropdownPopup.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	// The card keeps this far inside the edges of the area it is placed in.
	constexpr float EdgeMargin = 16.f;
	// The gap between the source's bottom edge and the card.
	constexpr float SourceGap = 4.f;
}

UTalmerDropdownPopup::UTalmerDropdownPopup()
{
	bModal = true;
	bPoolable = false;
}

void UTalmerDropdownPopup::Setup(const FText& Title, const TArray<FText>& Options, int32 Selected, UWidget* InSource, TUniqueFunction<void(int32)> InOnChoice)
{
	OnChoice = MoveTemp(InOnChoice);
	Source = InSource;
	const int32 Count = Options.Num();
	// With 5 options, 9 becomes 4; with none, the inner Max keeps the upper bound at 0 rather than
	// -1.
	SelectedIndex = FMath::Clamp(Selected, 0, FMath::Max(Count - 1, 0));
	// Without a source there is nothing to line up with, so the card counts as placed and keeps
	// its centred slot.
	bPositioned = InSource == nullptr;

	if (TitleText)
	{
		TitleText->SetText(Title);
		// Collapsed takes no room, so a list without a title has no gap above its options.
		TitleText->SetVisibility(Title.IsEmpty() ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);
	}

	OptionButtons.Reset();
	if (OptionList && WidgetTree)
	{
		OptionList->ClearChildren();
		// The buttons' handlers hold the popup weakly and copy their own index, as the loop
		// variable is gone by the time of a click.
		TWeakObjectPtr<UTalmerDropdownPopup> WeakThis(this);
		for (int32 Index = 0; Index < Count; ++Index)
		{
			UTalmerButton* Button = TalmerUI::MakeButton(WidgetTree, FName(*FString::Printf(TEXT("Option%d"), Index)), Options[Index], ETalmerButtonStyle::Ghost);
			if (!Button)
			{
				continue;
			}
			Button->OnClickedNative.AddLambda(
				[WeakThis, Index]()
				{
					if (UTalmerDropdownPopup* Popup = WeakThis.Get())
					{
						Popup->Choose(Index);
					}
				});
			TalmerUI::AddChild(OptionList, Button, HAlign_Fill, VAlign_Fill, FMargin(0.f, 1.f, 0.f, 1.f));
			Button->SetSelected(Index == SelectedIndex);
			OptionButtons.Add(Button);
		}
	}

	FocusTarget = OptionButtons.IsValidIndex(SelectedIndex) ? OptionButtons[SelectedIndex] : nullptr;
	bWantsFocus = true;
	// The push focused the screen itself before it had options; focus moves to the option now,
	// as the screen leaves focus alone once it has given it.
	if (!bClosing)
	{
		RestoreFocus();
	}
}

void UTalmerDropdownPopup::Choose(int32 Index)
{
	// A second click while the screen is closing must not start another close or answer.
	if (bClosing)
	{
		return;
	}
	// Taken out before closing, so that the close does not answer "cancelled" in its place.
	TUniqueFunction<void(int32)> Callback = MoveTemp(OnChoice);
	OnChoice = nullptr;
	// Settled before CloseScreen, so whoever is told of the close can already see whether a choice
	// was made.
	bChosen = Index >= 0 && Index < OptionButtons.Num();
	CloseScreen();
	if (Callback)
	{
		Callback(bChosen ? Index : INDEX_NONE);
	}
}

// The callback is moved to a local and the member cleared before the call, so it runs at most once
// even if it leads back here.
void UTalmerDropdownPopup::Answer(int32 Index)
{
	TUniqueFunction<void(int32)> Callback = MoveTemp(OnChoice);
	OnChoice = nullptr;
	if (Callback)
	{
		Callback(Index);
	}
}

void UTalmerDropdownPopup::OnClosing()
{
	Super::OnClosing();
	// After Choose the callback is already taken, so this sends nothing; on another way of closing
	// it reports the cancel.
	Answer(INDEX_NONE);
}

UWidget* UTalmerDropdownPopup::GetDefaultFocusTarget() const
{
	return OptionButtons.IsValidIndex(SelectedIndex) ? OptionButtons[SelectedIndex] : nullptr;
}

void UTalmerDropdownPopup::GetHints(TArray<FTalmerHint>& OutHints) const
{
	AddNavigateHint(OutHints);
	AddSelectHint(OutHints);
	AddBackHint(OutHints, TEXT("Action.Cancel"));
}

void UTalmerDropdownPopup::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	UOverlay* Root = Tree ? Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("RootOverlay")) : nullptr;
	if (!Root || !Style)
	{
		return;
	}
	Tree->RootWidget = Root;
	// Half the style's backdrop opacity: an alpha of 0.8 there gives 0.4 here.
	TalmerUI::AddChild(Root, TalmerUI::MakeImage(Tree, TEXT("Dim"), TalmerUI::MakeColorBrush(Style->Backdrop.CopyWithNewOpacity(Style->Backdrop.A * 0.5f))));

	USizeBox* CardBox = TalmerUI::MakeSizeBox(Tree, TEXT("Card"), 0.f, 0.f);
	CardBox->SetMinDesiredWidth(320.f);
	// Past this height the card stops growing and the options scroll instead.
	CardBox->SetMaxDesiredHeight(520.f);
	TalmerUI::AddChild(Root, CardBox, HAlign_Center, VAlign_Center);

	UOverlay* CardStack = Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("CardStack"));
	TalmerUI::AddChild(CardBox, CardStack);
	// The shadow reaches 40 beyond the card on every side.
	TalmerUI::AddChild(CardStack, TalmerUI::MakeImage(Tree, TEXT("Shadow"), TalmerUI::MakeBoxBrush(ETalmerTexture::Shadow, FLinearColor(0.f, 0.f, 0.f, 0.7f), 48.f)),
					   HAlign_Fill, VAlign_Fill, FMargin(-40.f));
	TalmerUI::AddChild(CardStack, TalmerUI::MakeImage(Tree, TEXT("Panel"), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, Style->Background.CopyWithNewOpacity(0.99f))));
	TalmerUI::AddChild(CardStack, TalmerUI::MakeImage(Tree, TEXT("PanelOutline"), TalmerUI::MakeBoxBrush(ETalmerTexture::PanelOutline, Style->Accent.CopyWithNewOpacity(0.5f))));

	UVerticalBox* Column = Tree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("Content"));
	TalmerUI::AddChild(CardStack, Column, HAlign_Fill, VAlign_Fill, FMargin(10.f));
	TalmerUI::AddChild(Column, TalmerUI::MakeText(Tree, TEXT("TitleText"), FText::GetEmpty(), ETalmerFont::Label, Style->TextMuted, ETextJustify::Left), HAlign_Left,
					   VAlign_Fill, FMargin(12.f, 8.f, 12.f, 6.f));

	UScrollBox* Scroll = Tree->ConstructWidget<UScrollBox>(UScrollBox::StaticClass(), TEXT("OptionScroll"));
	// Moving focus with keys or a gamepad scrolls the focused option into view.
	Scroll->SetScrollWhenFocusChanges(EScrollWhenFocusChanges::AnimatedScroll);
	TalmerUI::HideScrollShadows(Scroll);
	TalmerUI::AddChild(Column, Scroll, HAlign_Fill, VAlign_Fill, FMargin(), 1.f);
	TalmerUI::AddChild(Scroll, Tree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("OptionList")));
}

void UTalmerDropdownPopup::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(Card, TEXT("Card"));
	FindNamedWidget(TitleText, TEXT("TitleText"));
	FindNamedWidget(OptionList, TEXT("OptionList"));
}

void UTalmerDropdownPopup::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	// Sizes are not known until the widgets have been laid out, so placement is retried each tick
	// until it succeeds. After that the card does not follow a source that moves.
	if (!bPositioned)
	{
		UpdatePlacement(MyGeometry);
	}
}

void UTalmerDropdownPopup::UpdatePlacement(const FGeometry& MyGeometry)
{
	const UWidget* SourceWidget = Source.Get();
	// If the source goes away before placement, the card stays centred.
	if (!Card || !SourceWidget)
	{
		return;
	}
	// The card is placed inside its overlay, which sits inside the screen's safe-zone padding:
	// measuring in the overlay's space keeps the card inside the safe area too.
	const UWidget* Area = Card->GetParent();
	const FGeometry& AreaGeometry = Area ? Area->GetCachedGeometry() : MyGeometry;
	const FGeometry& SourceGeometry = SourceWidget->GetCachedGeometry();
	const FVector2D CardSize = Card->GetDesiredSize();
	const FVector2D AreaSize = AreaGeometry.GetLocalSize();
	// A size of about zero means layout has not happened yet; bPositioned stays false and the next
	// tick tries again.
	if (SourceGeometry.GetLocalSize().X <= 1.f || AreaSize.X <= 1.f || CardSize.X <= 1.f)
	{
		return;
	}
	bPositioned = true;

	// Both corners go through absolute space, so a difference in scale between the source and the
	// area is taken into account.
	const FVector2D TopLeft = AreaGeometry.AbsoluteToLocal(SourceGeometry.GetAbsolutePosition());
	const FVector2D BottomRight = AreaGeometry.AbsoluteToLocal(SourceGeometry.GetAbsolutePosition() + SourceGeometry.GetAbsoluteSize());
	const float SourceWidth = BottomRight.X - TopLeft.X;
	const float SourceHeight = BottomRight.Y - TopLeft.Y;

	const float Width = FMath::Max(SourceWidth, CardSize.X);
	// Lines up with the source's left edge but stays inside the margins. In an area 1920 wide with
	// Width 320, a source at 1700 gives 1920 - 320 - 16 = 1584. The inner Max holds the left
	// margin when the card is wider than the area.
	const float Left = TopLeft.X < EdgeMargin ? EdgeMargin : FMath::Min(TopLeft.X, FMath::Max(AreaSize.X - Width - EdgeMargin, EdgeMargin));
	float Top = TopLeft.Y + SourceHeight + SourceGap;
	// A card that would pass the bottom margin is moved up, even over the source. With area height
	// 1080, Top 950 and card height 300, 1250 exceeds 1064, so Top becomes 764.
	if (Top + CardSize.Y > AreaSize.Y - EdgeMargin)
	{
		Top = FMath::Max(AreaSize.Y - CardSize.Y - EdgeMargin, EdgeMargin);
	}

	if (UOverlaySlot* Slot = Cast<UOverlaySlot>(Card->Slot))
	{
		// The padding works as a position only from the top left corner; in a centred slot it
		// would merely shift the card.
		Slot->SetHorizontalAlignment(HAlign_Left);
		Slot->SetVerticalAlignment(VAlign_Top);
		Slot->SetPadding(FMargin(Left, Top, 0.f, 0.f));
	}
	if (USizeBox* CardBox = Cast<USizeBox>(Card))
	{
		// Makes the card at least as wide as its source, matching the Width used to work out Left.
		CardBox->SetMinDesiredWidth(Width);
	}
}
