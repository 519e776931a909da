/*
 * Shows the news as a list of cards on the left and the selected item in full on the right.
 * RebuildList copies the news and makes a card for each item; SelectItem fills the detail side and
 * marks the card. Focusing or clicking a card selects it. NativeTick watches the news revision
 * and, when it changes, rebuilds the list while keeping the position and the focus. SelectedIndex
 * ties the parts together: the focus target and the link button both go by it.
 */
#include "Frontend/TalmerNewsScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Frontend/TalmerNewsPicture.h"
#include "Frontend/TalmerNewsSubsystem.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformProcess.h"
#include "Menu/TalmerMenu.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	const FVector2D DetailPictureSize(720.f, 280.f);
}

UTalmerNewsScreen::UTalmerNewsScreen()
{
	Transition = ETalmerTransition::SlideFromRight;
}

void UTalmerNewsScreen::OnShown()
{
	// The request is used up, so the next news screen opens at the first item again.
	if (UTalmerMenuSubsystem* Menu = TalmerMenu::GetForPlayerController(GetOwningPlayer()))
	{
		InitialItem = TalmerMenu::TakePendingNewsItem(Menu);
	}
	// The order matters: the cards must exist before SelectItem can mark one, and SelectedIndex
	// must be set before GetCardAt looks up the card to focus.
	RebuildList();
	SelectItem(InitialItem);
	FocusTarget = GetCardAt(SelectedIndex);
	Super::OnShown();
}

void UTalmerNewsScreen::RebuildList()
{
	// Also updates ItemsRevision, which stops NativeTick from rebuilding again on the next frame.
	Items = TalmerNews::CopyNews(GetOwningPlayer(), ItemsRevision);
	// Emptied before the early return, so no buttons of an old list remain if there is nowhere to
	// put new ones.
	ItemButtons.Reset();
	if (!CardList || !WidgetTree)
	{
		return;
	}
	CardList->ClearChildren();
	for (int32 Index = 0; Index < Items.Num(); ++Index)
	{
		UTalmerButton* Card = TalmerUI::MakeButton(WidgetTree, NAME_None, Items[Index].Title, ETalmerButtonStyle::Standard);
		if (!Card)
		{
			continue;
		}
		Card->SetDetail(Items[Index].Tag);
		// The handlers hold the screen weakly, so a card that outlives it does nothing. Index is
		// captured by value and belongs to this list; a changed list gets new cards with new
		// handlers.
		TWeakObjectPtr<UTalmerNewsScreen> WeakThis(this);
		Card->OnFocusedNative.AddLambda([WeakThis, Index](UTalmerButton* Focused)
										{
											if (UTalmerNewsScreen* Screen = WeakThis.Get())
											{
												// Remembers the focused card, so the focus target
												// follows the player through the list. Selecting on
												// focus means that moving with keys or a gamepad
												// shows each item without a press.
												Screen->FocusTarget = Focused;
												Screen->SelectItem(Index);
											} });
		Card->OnClickedNative.AddLambda([WeakThis, Index]()
										{
											if (UTalmerNewsScreen* Screen = WeakThis.Get())
											{
												Screen->SelectItem(Index);
											} });
		TalmerUI::AddChild(CardList, Card, HAlign_Fill, VAlign_Fill, FMargin(0.f, 3.f, 0.f, 3.f));
		ItemButtons.Add(Card);
	}
}

// An index outside the list changes nothing, so the earlier selection and its details stay. This
// also covers an empty list, for which every index is outside.
void UTalmerNewsScreen::SelectItem(int32 Index)
{
	if (!Items.IsValidIndex(Index))
	{
		return;
	}
	SelectedIndex = Index;
	const FTalmerNewsItem& Item = Items[Index];
	if (DetailImage)
	{
		// The index chooses the gradient colour for an item without a picture. The banner passes
		// its list position in the same way, so the item has the same colour in both places.
		DetailImage->SetBrush(TalmerNews::MakePictureBrush(Item, Index, DetailPictureSize));
	}
	if (DetailTag)
	{
		DetailTag->SetText(Item.Tag);
	}
	if (DetailTitle)
	{
		DetailTitle->SetText(Item.Title);
	}
	if (DetailBody)
	{
		DetailBody->SetText(Item.Body);
	}
	// A link the platform would refuse gets no button: one that does nothing when pressed would
	// look broken.
	if (LinkButton)
	{
		LinkButton->SetVisibility(Item.HasOpenableLink() ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
	}
	// Goes through all the cards, so the one selected before is cleared in the same pass.
	for (int32 Card = 0; Card < ItemButtons.Num(); ++Card)
	{
		if (ItemButtons[Card])
		{
			ItemButtons[Card]->SetSelected(Card == Index);
		}
	}
}

void UTalmerNewsScreen::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	UTalmerNewsSubsystem* News = UTalmerNewsSubsystem::Get(GetOwningPlayer());
	if (!News || News->GetRevision() == ItemsRevision)
	{
		return;
	}
	// The cards are made anew: the old ones leave the tree, so focus and the focus target must move
	// to the new card of the same item, or navigation would aim at a widget no longer shown.
	APlayerController* PC = GetOwningPlayer();
	// Asked before RebuildList, which takes the old cards out of the tree and empties ItemButtons.
	// Descendants count too, since the focus may sit on a widget inside the card.
	const bool bCardHadFocus = PC && ItemButtons.ContainsByPredicate([PC](const TObjectPtr<UTalmerButton>& Card)
																	 { return Card && (Card->HasUserFocus(PC) || Card->HasUserFocusedDescendants(PC)); });
	const int32 Remembered = SelectedIndex;
	RebuildList();
	// The selection is kept by position and clamped to the new list: position 5 in a list cut to 3
	// items becomes 2. For an empty list SelectItem(0) returns without a change.
	SelectItem(Items.IsEmpty() ? 0 : FMath::Clamp(Remembered, 0, Items.Num() - 1));
	UTalmerButton* Card = GetCardAt(SelectedIndex);
	FocusTarget = Card;
	// Focus moves only if a card had it, so a player who is on the link button or elsewhere is not
	// pulled back to the list.
	if (bCardHadFocus && Card)
	{
		Card->SetUserFocus(PC);
	}
}

// Gives null for an index outside the list, as when there is no news, so callers must allow for
// that.
UTalmerButton* UTalmerNewsScreen::GetCardAt(int32 Index) const
{
	return ItemButtons.IsValidIndex(Index) ? ItemButtons[Index].Get() : nullptr;
}

UWidget* UTalmerNewsScreen::GetDefaultFocusTarget() const
{
	return GetCardAt(SelectedIndex);
}

void UTalmerNewsScreen::GetHints(TArray<FTalmerHint>& OutHints) const
{
	AddNavigateHint(OutHints);
	AddBackHint(OutHints);
}

void UTalmerNewsScreen::OpenLink()
{
	// Feed items are outside input: only a web address the platform accepts is handed to it.
	if (Items.IsValidIndex(SelectedIndex) && Items[SelectedIndex].HasOpenableLink())
	{
		// Goes by SelectedIndex at the moment of the press, so one handler serves whichever item
		// is shown.
		FPlatformProcess::LaunchURL(*Items[SelectedIndex].LinkUrl, nullptr, nullptr);
	}
}

void UTalmerNewsScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	UVerticalBox* Content = TalmerUI::MakeScreenFrame(Tree, TalmerText::Get(TEXT("Menu.News")));
	// The frame has been requested by this point, so without a style the screen keeps its title
	// frame but gets no list or detail side.
	if (!Content || !Style)
	{
		return;
	}
	UHorizontalBox* Body = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Body"));
	TalmerUI::AddChild(Content, Body, HAlign_Fill, VAlign_Fill, FMargin(), 1.f);

	USizeBox* ListBox = TalmerUI::MakeSizeBox(Tree, TEXT("ListBox"), 380.f, 0.f);
	TalmerUI::AddChild(Body, ListBox, HAlign_Left, VAlign_Fill);
	UScrollBox* CardScroll = TalmerUI::Construct<UScrollBox>(Tree, TEXT("CardScroll"));
	// Scrolls a card into view when it gains focus, which keeps the selection visible for players
	// without a mouse.
	CardScroll->SetScrollWhenFocusChanges(EScrollWhenFocusChanges::AnimatedScroll);
	TalmerUI::HideScrollShadows(CardScroll);
	TalmerUI::AddChild(ListBox, CardScroll);
	// Left empty here, since the cards depend on the news; RebuildList fills it.
	TalmerUI::AddChild(CardScroll, TalmerUI::Construct<UVerticalBox>(Tree, TEXT("CardList")));

	UOverlay* Panel = TalmerUI::MakeCard(Tree, TEXT("DetailPanel"));
	TalmerUI::AddChild(Body, Panel, HAlign_Fill, VAlign_Fill, FMargin(30.f, 0.f, 0.f, 0.f), 1.f);
	// The detail side scrolls by itself, so a long text does not move the list.
	UScrollBox* DetailScroll = TalmerUI::Construct<UScrollBox>(Tree, TEXT("DetailScroll"));
	TalmerUI::HideScrollShadows(DetailScroll);
	TalmerUI::AddChild(Panel, DetailScroll, HAlign_Fill, VAlign_Fill, FMargin(26.f));
	UVerticalBox* Column = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("DetailColumn"));
	TalmerUI::AddChild(DetailScroll, Column);

	// Just the height of DetailPictureSize is given; its width of 720 serves as the brush size
	// alone.
	USizeBox* ImageBox = TalmerUI::MakeSizeBox(Tree, TEXT("DetailImageBox"), 0.f, DetailPictureSize.Y);
	TalmerUI::AddChild(Column, ImageBox);
	TalmerUI::AddChild(ImageBox, TalmerUI::MakeImage(Tree, TEXT("DetailImage"), TalmerUI::MakeNoBrush()));
	TalmerUI::AddChild(Column, TalmerUI::MakeText(Tree, TEXT("DetailTag"), FText::GetEmpty(), ETalmerFont::Label, Style->Accent), HAlign_Left, VAlign_Fill,
					   FMargin(0.f, 20.f, 0.f, 0.f));
	UTextBlock* Title = TalmerUI::MakeText(Tree, TEXT("DetailTitle"), FText::GetEmpty(), ETalmerFont::Heading, Style->Text);
	Title->SetAutoWrapText(true);
	TalmerUI::AddChild(Column, Title, HAlign_Fill, VAlign_Fill, FMargin(0.f, 6.f, 0.f, 0.f));
	UTextBlock* BodyText = TalmerUI::MakeText(Tree, TEXT("DetailBody"), FText::GetEmpty(), ETalmerFont::Body, Style->TextMuted);
	BodyText->SetAutoWrapText(true);
	TalmerUI::AddChild(Column, BodyText, HAlign_Fill, VAlign_Fill, FMargin(0.f, 14.f, 0.f, 0.f));
	TalmerUI::AddChild(Column, TalmerUI::MakeButton(Tree, TEXT("LinkButton"), TalmerText::Get(TEXT("News.Open")), ETalmerButtonStyle::Standard, 200.f), HAlign_Left,
					   VAlign_Fill, FMargin(0.f, 22.f, 0.f, 0.f));

	TalmerUI::AddFooter(Tree, Content);
}

void UTalmerNewsScreen::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(CardList, TEXT("CardList"));
	FindNamedWidget(DetailImage, TEXT("DetailImage"));
	FindNamedWidget(DetailTag, TEXT("DetailTag"));
	FindNamedWidget(DetailTitle, TEXT("DetailTitle"));
	FindNamedWidget(DetailBody, TEXT("DetailBody"));
	// The link button belongs to the fixed tree, so it is wired here as soon as it is found. The
	// cards get their handlers in RebuildList, because they are replaced whenever the news change.
	if (FindNamedWidget(LinkButton, TEXT("LinkButton")))
	{
		LinkButton->OnClickedNative.AddUObject(this, &UTalmerNewsScreen::OpenLink);
	}
}
