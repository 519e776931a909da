/*
 * Lists the saves as cards beside a preview, and writes, loads or deletes the selected one;
 * bSaveMode decides whether a press saves or loads. Refresh rebuilds the cards from the save
 * subsystem, a card's focus leads to ShowPreview and its press to ActivateCard. Overwriting,
 * deleting and loading over a paused game ask first, and the dialog's answer continues in
 * HandleDeleteConfirmed, SaveInto or LoadInto. A successful save closes this screen and a
 * successful load closes all of them, while a delete or a failed load rebuilds the list.
 */
#include "Save/TalmerSaveScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/BackgroundBlur.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/Spacer.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Menu/TalmerMenu.h"
#include "Save/TalmerDefaultSaveProvider.h"
#include "Save/TalmerSaveCard.h"
#include "Save/TalmerSaveSubsystem.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerHintBar.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include <cmath>

namespace
{
	const FVector2D PreviewSize(480.f, 270.f);

	void SetFontSize(UTextBlock* Text, float Size)
	{
		if (Text)
		{
			FSlateFontInfo Font = Text->GetFont();
			Font.Size = std::floor(Size + 0.5f);
			Text->SetFont(Font);
		}
	}

	// The explicit size keeps the image area as large as with a real picture. Without a style the
	// colour falls back to grey.
	FSlateBrush MakePlaceholderBrush(const FVector2D& Size)
	{
		const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
		FSlateBrush Brush = TalmerUI::MakeColorBrush(Style ? Style->SurfaceHighlight : FLinearColor::Gray);
		Brush.ImageSize = Size;
		return Brush;
	}
}

UTalmerSaveScreen::UTalmerSaveScreen()
{
	Transition = ETalmerTransition::SlideFromRight;
}

void UTalmerSaveScreen::OnShown()
{
	if (TitleText)
	{
		// Set at each showing, because the default tree is built with the load title whatever the
		// mode is.
		TitleText->SetText(TalmerText::Get(bSaveMode ? TEXT("Menu.SaveGame") : TEXT("Menu.LoadGame")));
	}
	// Runs before the base class, so the cards already exist when its own showing step begins.
	Refresh();
	Super::OnShown();
}

// Tells whether the card for a new save should be offered. With the default provider the storage
// is asked slot by slot, because the length of the list misleads: with three slots, two numbered
// saves and an autosave make three entries although one slot is free, and an unreadable save takes
// a slot without being listed.
bool UTalmerSaveScreen::HasFreeNumberedSlot() const
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const int32 MaxSlots = Project ? Project->MaxSaveSlots : 0;
	UTalmerSaveSubsystem* Saves = UTalmerSaveSubsystem::Get(GetOwningPlayer());
	const UTalmerDefaultSaveProvider* Default = Saves ? Cast<UTalmerDefaultSaveProvider>(Saves->GetProvider()) : nullptr;
	if (!Default)
	{
		// Another provider keeps its slots its own way; its list is all this screen can know.
		return Saves && Saves->ListSaves(GetOwningPlayer()).Num() < MaxSlots;
	}
	for (int32 Index = 0; Index < MaxSlots; ++Index)
	{
		// The user index 0 has to stay equal to the one the default provider saves under.
		if (!UGameplayStatics::DoesSaveGameExist(Default->GetSlotName(Index), 0))
		{
			return true;
		}
	}
	return false;
}

void UTalmerSaveScreen::Refresh()
{
	// Emptied before the early return, so no card of an earlier list stays behind when the widgets
	// are missing.
	Cards.Reset();
	if (!SlotList || !WidgetTree)
	{
		return;
	}
	SlotList->ClearChildren();
	UTalmerSaveSubsystem* Saves = UTalmerSaveSubsystem::Get(GetOwningPlayer());
	const TArray<FTalmerSaveSlot> Slots = Saves ? Saves->ListSaves(GetOwningPlayer()) : TArray<FTalmerSaveSlot>();
	// The card for a new save stands first, and only while a numbered slot is free; without one a
	// press could only fail.
	if (bSaveMode && HasFreeNumberedSlot())
	{
		AddCard(FTalmerSaveSlot(), true);
	}
	for (const FTalmerSaveSlot& Slot : Slots)
	{
		AddCard(Slot, false);
	}
	if (EmptyText)
	{
		// The new save card counts as well, so in save mode the text shows only when there is
		// neither a save nor a free slot.
		EmptyText->SetVisibility(Cards.Num() > 0 ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);
	}
	ShowPreview(Cards.Num() > 0 ? Cards[0].Get() : nullptr);
	// Has to follow ShowPreview, which sets FocusTarget to the first card; cleared earlier, it
	// would be set again before RequestFocus.
	FocusTarget = nullptr;
	RequestFocus();
	// ShowPreview renews the hints only when the kind of selection changes, but the number of
	// cards may have changed too, and the navigate and accept hints depend on it.
	RefreshHints();
}

// Relies on Refresh having checked WidgetTree and SlotList. A card that cannot be made is left
// out.
void UTalmerSaveScreen::AddCard(const FTalmerSaveSlot& Slot, bool bNewSlot)
{
	UTalmerSaveCard* Card = WidgetTree->ConstructWidget<UTalmerSaveCard>(UTalmerSaveCard::StaticClass());
	if (!Card)
	{
		return;
	}
	TalmerUI::AddChild(SlotList, Card, HAlign_Fill, VAlign_Fill, FMargin(0.f, 0.f, 14.f, 10.f));
	Card->Setup(this, Slot, bNewSlot);
	Cards.Add(Card);
}

UTalmerSaveCard* UTalmerSaveScreen::GetSelectedCard() const
{
	return SelectedCard.Get();
}

// False for the new save card, for no selection and for a card that no longer exists.
bool UTalmerSaveScreen::IsSaveCardSelected() const
{
	const UTalmerSaveCard* Card = SelectedCard.Get();
	return Card && !Card->IsNewSlot();
}

// Makes Card the selection and fills the preview from it. Null empties the preview and the
// selection but leaves FocusTarget as it was.
void UTalmerSaveScreen::ShowPreview(UTalmerSaveCard* Card)
{
	// Read before SelectedCard is replaced, since the answer is compared with the new selection at
	// the end.
	const bool bWasSaveCard = IsSaveCardSelected();
	SelectedCard = Card;
	if (Card)
	{
		FocusTarget = Card;
	}
	const bool bSaveCard = Card && !Card->IsNewSlot();
	if (PreviewImage)
	{
		// A save without a picture, the new save card and no card at all get the placeholder.
		if (bSaveCard && Card->SlotInfo.Thumbnail)
		{
			FSlateBrush Brush;
			Brush.SetResourceObject(Card->SlotInfo.Thumbnail);
			Brush.ImageSize = PreviewSize;
			PreviewImage->SetBrush(Brush);
		}
		else
		{
			PreviewImage->SetBrush(MakePlaceholderBrush(PreviewSize));
		}
	}
	if (PreviewName)
	{
		PreviewName->SetText(bSaveCard ? Card->SlotInfo.DisplayName : Card ? TalmerText::Get(TEXT("Save.NewSlot"))
																		   : FText::GetEmpty());
	}
	if (PreviewDetails)
	{
		PreviewDetails->SetText(bSaveCard ? FText::Format(FText::FromString(TEXT("{0}\n{1}\n{2}")), Card->SlotInfo.Details,
														  UTalmerSaveCard::FormatSaveDate(Card->SlotInfo.Timestamp),
														  UTalmerSaveCard::FormatPlayTime(Card->SlotInfo.PlayTimeSeconds))
										  : FText::GetEmpty());
	}
	// Among the hints only Delete depends on which card is selected, so moving from one save to
	// another needs no renewal.
	if (bWasSaveCard != bSaveCard)
	{
		RefreshHints();
	}
}

UWidget* UTalmerSaveScreen::GetDefaultFocusTarget() const
{
	return Cards.Num() > 0 ? Cards[0].Get() : nullptr;
}

// Offers only what can be done now: moving needs at least two cards, accepting at least one, and
// deleting a selected save.
void UTalmerSaveScreen::GetHints(TArray<FTalmerHint>& OutHints) const
{
	if (Cards.Num() > 1)
	{
		AddNavigateHint(OutHints);
	}
	if (Cards.Num() > 0)
	{
		OutHints.Add(FTalmerHint(ETalmerMenuAction::Accept, TalmerText::Get(bSaveMode ? TEXT("Action.Save") : TEXT("Action.Load"))));
	}
	if (IsSaveCardSelected())
	{
		OutHints.Add(FTalmerHint(ETalmerMenuAction::Secondary, TalmerText::Get(TEXT("Action.Delete"))));
	}
	AddBackHint(OutHints);
}

bool UTalmerSaveScreen::HandleMenuAction(ETalmerMenuAction Action)
{
	if (Action == ETalmerMenuAction::Secondary)
	{
		UTalmerSaveCard* Card = SelectedCard.Get();
		UTalmerMenuSubsystem* Menu = GetMenu();
		// The new save card has nothing to delete, so the action is reported as not handled and no
		// dialog opens.
		if (!Card || Card->IsNewSlot() || !Menu)
		{
			return false;
		}
		// The dialog's answer comes later, when the screen or the card may be gone. The screen is
		// therefore held weakly and the slot id copied out of the card.
		TWeakObjectPtr<UTalmerSaveScreen> WeakThis(this);
		const FString SlotId = Card->SlotInfo.SlotId;
		TalmerMenu::ShowConfirm(Menu, TalmerText::Get(TEXT("Dialog.DeleteTitle")), TalmerText::Format(TEXT("Dialog.DeleteBody"), Card->SlotInfo.DisplayName),
								TalmerText::Get(TEXT("Action.Delete")), true, [WeakThis, SlotId]()
								{
							  if (UTalmerSaveScreen* Screen = WeakThis.Get())
							  {
								  Screen->HandleDeleteConfirmed(SlotId);
							  } });
		return true;
	}
	if (Action == ETalmerMenuAction::Back)
	{
		return Super::HandleMenuAction(Action);
	}
	// Accept is not handled here; a press reaches the screen through the card, which calls
	// ActivateCard.
	return false;
}

void UTalmerSaveScreen::HandleDeleteConfirmed(const FString& SlotId)
{
	if (UTalmerSaveSubsystem* Saves = UTalmerSaveSubsystem::Get(GetOwningPlayer()))
	{
		Saves->DeleteSlot(GetOwningPlayer(), SlotId);
	}
	// The result of the delete is not looked at: the list is read again either way and shows what
	// is really stored.
	Refresh();
}

// Carries out a press on a card. In save mode a new slot is written at once and an existing save
// only after a question; in load mode the question comes only while the pause menu is open.
void UTalmerSaveScreen::ActivateCard(UTalmerSaveCard* Card)
{
	UTalmerMenuSubsystem* Menu = GetMenu();
	UTalmerSaveSubsystem* Saves = UTalmerSaveSubsystem::Get(GetOwningPlayer());
	if (!Card || !Menu || !Saves)
	{
		return;
	}
	FocusTarget = Card;
	const FString SlotId = Card->SlotInfo.SlotId;
	TWeakObjectPtr<UTalmerSaveScreen> WeakThis(this);
	if (bSaveMode)
	{
		if (Card->IsNewSlot())
		{
			// The empty id leaves the choice of slot to the provider; the default one takes the
			// first free numbered slot.
			SaveInto(FString());
			return;
		}
		TalmerMenu::ShowConfirm(Menu, TalmerText::Get(TEXT("Dialog.OverwriteTitle")), TalmerText::Format(TEXT("Dialog.OverwriteBody"), Card->SlotInfo.DisplayName),
								TalmerText::Get(TEXT("Action.Save")), false, [WeakThis, SlotId]()
								{
							  if (UTalmerSaveScreen* Screen = WeakThis.Get())
							  {
								  Screen->SaveInto(SlotId);
							  } });
		return;
	}
	// A running game has progress to lose; from the main menu there is none.
	if (GetWorld() && TalmerMenu::IsPauseMenuOpen(Menu))
	{
		TalmerMenu::ShowConfirm(Menu, TalmerText::Get(TEXT("Dialog.LoadTitle")), TalmerText::Get(TEXT("Dialog.UnsavedProgress")), TalmerText::Get(TEXT("Action.Load")), false,
								[WeakThis, SlotId]()
								{
							  if (UTalmerSaveScreen* Screen = WeakThis.Get())
							  {
								  Screen->LoadInto(SlotId);
							  } });
		return;
	}
	LoadInto(SlotId);
}

// Closes the screen on success. On failure it stays open with its list unchanged and only the
// error sound tells the player, who can then pick another slot.
void UTalmerSaveScreen::SaveInto(const FString& SlotId)
{
	UTalmerSaveSubsystem* Saves = UTalmerSaveSubsystem::Get(GetOwningPlayer());
	if (Saves && Saves->SaveToSlot(GetOwningPlayer(), SlotId))
	{
		PlayMenuSound(ETalmerUISound::Notification);
		CloseScreen();
		return;
	}
	PlayMenuSound(ETalmerUISound::Error);
}

void UTalmerSaveScreen::LoadInto(const FString& SlotId)
{
	UTalmerSaveSubsystem* Saves = UTalmerSaveSubsystem::Get(GetOwningPlayer());
	if (!Saves)
	{
		return;
	}
	if (!Saves->LoadFromSlot(GetOwningPlayer(), SlotId))
	{
		PlayMenuSound(ETalmerUISound::Error);
		// The save may have been removed or become unreadable since it was listed, so the cards
		// are built again.
		Refresh();
		return;
	}
	// The loading screen takes over.
	if (UTalmerMenuSubsystem* Menu = GetMenu())
	{
		// Only after LoadFromSlot has succeeded; a refused load has to leave the player on this
		// screen.
		TalmerMenu::CloseAllScreens(Menu);
	}
}

// Builds the default layout: a divider, the list beside the preview panel, and a footer with the
// hints. BindWidgets looks widgets up by the names given here, so a renamed one would no longer be
// filled.
void UTalmerSaveScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Tree || !Style)
	{
		return;
	}
	UVerticalBox* Column = TalmerUI::MakeScreenFrame(Tree, TalmerText::Get(TEXT("Menu.LoadGame")), TalmerUI::ListScreenLook);
	if (!Column)
	{
		return;
	}
	FSlateBrush DividerBrush = TalmerUI::MakeColorBrush(Style->Border);
	DividerBrush.ImageSize = FVector2D(8.f, 1.f);
	TalmerUI::AddChild(Column, TalmerUI::MakeImage(Tree, TEXT("Divider"), DividerBrush), HAlign_Fill, VAlign_Fill, FMargin(0.f, 28.f, 0.f, 0.f));

	UHorizontalBox* Body = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Body"));
	TalmerUI::AddChild(Column, Body, HAlign_Fill, VAlign_Fill, FMargin(0.f, 28.f, 0.f, 0.f), 1.f);

	UOverlay* ListStack = TalmerUI::Construct<UOverlay>(Tree, TEXT("ListStack"));
	TalmerUI::AddChild(Body, ListStack, HAlign_Fill, VAlign_Fill, FMargin(), 1.2f);
	UScrollBox* List = TalmerUI::Construct<UScrollBox>(Tree, TEXT("SlotList"));
	// Scrolls the list along with the focus, so a card reached by keyboard or gamepad comes into
	// view.
	List->SetScrollWhenFocusChanges(EScrollWhenFocusChanges::AnimatedScroll);
	TalmerUI::HideScrollShadows(List);
	TalmerUI::AddChild(ListStack, List);
	// Shares the overlay with the list, so it appears in the list's place when there are no cards.
	// Refresh decides whether it is visible.
	TalmerUI::AddChild(ListStack, TalmerUI::MakeText(Tree, TEXT("EmptyText"), TalmerText::Get(TEXT("Save.Empty")), ETalmerFont::Body, Style->TextMuted), HAlign_Left, VAlign_Top,
					   FMargin(4.f, 10.f, 4.f, 10.f));

	UOverlay* Panel = TalmerUI::Construct<UOverlay>(Tree, TEXT("PreviewPanel"));
	TalmerUI::AddChild(Body, Panel, HAlign_Fill, VAlign_Top, FMargin(44.f, 0.f, 0.f, 0.f), 1.f);
	// Fill, outline and content are added in drawing order; the fill would cover the others if it
	// came later.
	TalmerUI::AddChild(Panel, TalmerUI::MakeImage(Tree, TEXT("PreviewPanelFill"), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, Style->Surface)));
	TalmerUI::AddChild(Panel, TalmerUI::MakeImage(Tree, TEXT("PreviewOutline"), TalmerUI::MakeBoxBrush(ETalmerTexture::PanelOutline, Style->Border)));
	UVerticalBox* PreviewColumn = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("PreviewColumn"));
	TalmerUI::AddChild(Panel, PreviewColumn, HAlign_Fill, VAlign_Fill, FMargin(20.f, 20.f, 20.f, 30.f));
	// Held at 16:9: the thumbnails are pictures of a 16:9 game.
	USizeBox* ImageBox = TalmerUI::MakeSizeBox(Tree, TEXT("PreviewImageBox"), PreviewSize.X, PreviewSize.Y);
	TalmerUI::AddChild(PreviewColumn, ImageBox, HAlign_Left, VAlign_Fill);
	TalmerUI::AddChild(ImageBox, TalmerUI::MakeImage(Tree, TEXT("PreviewImage"), MakePlaceholderBrush(PreviewSize)));
	UTextBlock* Name = TalmerUI::MakeText(Tree, TEXT("PreviewName"), FText::GetEmpty(), ETalmerFont::Heading, Style->Text);
	// SetFontSize rounds to the nearest whole size: a heading size of 32 gives 24.96 and so 25.
	SetFontSize(Name, Style->HeadingSize * 0.78f);
	TalmerUI::AddChild(PreviewColumn, Name, HAlign_Fill, VAlign_Fill, FMargin(0.f, 18.f, 0.f, 0.f));
	UTextBlock* Details = TalmerUI::MakeText(Tree, TEXT("PreviewDetails"), FText::GetEmpty(), ETalmerFont::Body, Style->TextMuted);
	// Details come from the save and can be of any length, so they wrap inside the panel.
	Details->SetAutoWrapText(true);
	TalmerUI::AddChild(PreviewColumn, Details, HAlign_Fill, VAlign_Fill, FMargin(0.f, 8.f, 0.f, 0.f));

	UHorizontalBox* Footer = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Footer"));
	TalmerUI::AddChild(Column, Footer, HAlign_Fill, VAlign_Fill, FMargin(0.f, 24.f, 0.f, 0.f));
	// The empty spacer takes the free width and pushes the hint bar to the right edge.
	TalmerUI::AddChild(Footer, TalmerUI::MakeSpacer(Tree, TEXT("FooterGap"), 0.f, 0.f), HAlign_Fill, VAlign_Fill, FMargin(), 1.f);
	TalmerUI::AddChild(Footer, TalmerUI::Construct<UTalmerHintBar>(Tree, TEXT("HintBar")), HAlign_Right, VAlign_Center);
}

void UTalmerSaveScreen::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(TitleText, TEXT("TitleText"));
	FindNamedWidget(SlotList, TEXT("SlotList"));
	FindNamedWidget(PreviewImage, TEXT("PreviewImage"));
	FindNamedWidget(PreviewName, TEXT("PreviewName"));
	FindNamedWidget(PreviewDetails, TEXT("PreviewDetails"));
	FindNamedWidget(EmptyText, TEXT("EmptyText"));
}
