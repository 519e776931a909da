/*
 * Shows one news item at a time in a small banner and moves on to the next after a set time.
 * ShowItem is the centre: it refreshes the copied list, hides or shows the content, wraps the
 * index and fills the picture, texts and dots. NativeTick calls it when the news revision changes
 * or the time is up, and hovering holds the rotation. Clicking passes the current index on, so the
 * news can open at the same item.
 */
#include "Frontend/TalmerNewsBanner.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Frontend/TalmerNewsPicture.h"
#include "Frontend/TalmerNewsSubsystem.h"
#include "GameFramework/PlayerController.h"
#include "InputCoreTypes.h"
#include "Menu/TalmerMenu.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	const FVector2D BannerPictureSize(150.f, 112.f);
	const FVector2D DotSize(6.f, 6.f);
}

void UTalmerNewsBanner::NativeConstruct()
{
	Super::NativeConstruct();
	// Stands for no item shown yet; a click is not taken while it is negative.
	CurrentItem = -1;
	RotateElapsed = 0.f;
	ShowItem(0);
}

void UTalmerNewsBanner::RefreshItems()
{
	// The list is copied only when it changed, so a banner that rotates through the same news does
	// not allocate.
	const UTalmerNewsSubsystem* News = UTalmerNewsSubsystem::Get(GetOwningPlayer());
	// Once items have been taken they are kept if the subsystem cannot be found.
	if (bItemsTaken && (!News || News->GetRevision() == ItemsRevision))
	{
		return;
	}
	// CopyNews also writes ItemsRevision, the number that this method and NativeTick compare
	// against.
	Items = TalmerNews::CopyNews(GetOwningPlayer(), ItemsRevision);
	bItemsTaken = true;
}

void UTalmerNewsBanner::ShowItem(int32 Index)
{
	RefreshItems();
	// Only the content collapses: the banner itself must keep ticking to see news that arrive later.
	if (UWidget* Root = WidgetTree ? WidgetTree->RootWidget.Get() : nullptr)
	{
		// When shown, the root itself takes no mouse hits, though its children still can.
		Root->SetVisibility(Items.IsEmpty() ? ESlateVisibility::Collapsed : ESlateVisibility::SelfHitTestInvisible);
	}
	if (Items.IsEmpty())
	{
		return;
	}
	const int32 Count = Items.Num();
	// Wraps in both directions. With 3 items, index 3 gives 0, and -1 gives (-1 + 3) % 3 = 2; the
	// added Count is needed because the remainder of a negative number is negative in C++.
	CurrentItem = ((Index % Count) + Count) % Count;
	const FTalmerNewsItem& Item = Items[CurrentItem];
	if (Picture)
	{
		Picture->SetBrush(TalmerNews::MakePictureBrush(Item, CurrentItem, BannerPictureSize));
	}
	if (TagText)
	{
		TagText->SetText(Item.Tag);
	}
	if (TitleText)
	{
		TitleText->SetText(Item.Title);
	}
	UpdateDots();
}

void UTalmerNewsBanner::UpdateDots()
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Dots || !WidgetTree || !Style)
	{
		return;
	}
	// A single item needs no dots, as there is nothing to page through.
	const int32 Wanted = Items.Num() > 1 ? Items.Num() : 0;
	// The dot widgets are remade only when their number changes; moving to another item just
	// recolours them below.
	if (Dots->GetChildrenCount() != Wanted)
	{
		Dots->ClearChildren();
		for (int32 Index = 0; Index < Wanted; ++Index)
		{
			TalmerUI::AddChild(Dots, TalmerUI::MakeImage(WidgetTree, NAME_None, TalmerUI::MakeNoBrush()), HAlign_Left, VAlign_Center, FMargin(0.f, 0.f, 6.f, 0.f));
		}
	}
	for (int32 Index = 0; Index < Wanted; ++Index)
	{
		if (UImage* Dot = Cast<UImage>(Dots->GetChildAt(Index)))
		{
			const FLinearColor Tint = Index == CurrentItem ? Style->Accent : Style->TextMuted.CopyWithNewOpacity(0.4f);
			Dot->SetBrush(TalmerUI::MakeIconBrush(ETalmerTexture::Circle, DotSize, Tint));
		}
	}
}

void UTalmerNewsBanner::NextItem()
{
	// Restarts the time, so the new item stays for a full turn.
	RotateElapsed = 0.f;
	ShowItem(CurrentItem + 1);
}

void UTalmerNewsBanner::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (Style)
	{
		// Moves towards 1 while hovered and back to 0 afterwards, so the outline fades between the
		// border colour and the accent instead of jumping.
		HoverAmount = TalmerUI::Approach(HoverAmount, bHovered ? 1.f : 0.f, Style->HighlightSpeed, InDeltaTime);
		if (Outline)
		{
			Outline->SetColorAndOpacity(Style->Border + (Style->Accent - Style->Border) * HoverAmount);
		}
	}
	const UTalmerNewsSubsystem* News = UTalmerNewsSubsystem::Get(GetOwningPlayer());
	// Comes before the hover test, so changed news appear even under the mouse.
	if (News && News->GetRevision() != ItemsRevision)
	{
		// Keeps the position in the list, or starts at the first item if none was shown. If item 4
		// was shown and the new list has 3 entries, ShowItem wraps it to 1.
		ShowItem(FMath::Max(CurrentItem, 0));
	}
	// Returning here leaves RotateElapsed as it is, so the rotation resumes with the time that was
	// left.
	if (bHovered)
	{
		return;
	}
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	RotateElapsed += InDeltaTime;
	// Falls back to 7 seconds without project settings.
	if (RotateElapsed >= (Project ? Project->NewsRotateSeconds : 7.f))
	{
		RotateElapsed = 0.f;
		ShowItem(CurrentItem + 1);
	}
}

// Takes the left button once an item has been shown, and leaves other clicks to the base class.
// The click counts as handled even if there is no menu to open the news in.
FReply UTalmerNewsBanner::NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (InMouseEvent.GetEffectingButton() == EKeys::LeftMouseButton && CurrentItem >= 0)
	{
		PlayMenuSound(ETalmerUISound::Confirm);
		if (UTalmerMenuSubsystem* Menu = GetMenu())
		{
			TalmerMenu::OpenNews(Menu, CurrentItem);
		}
		return FReply::Handled();
	}
	return Super::NativeOnMouseButtonUp(InGeometry, InMouseEvent);
}

void UTalmerNewsBanner::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	bHovered = true;
}

void UTalmerNewsBanner::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	bHovered = false;
}

void UTalmerNewsBanner::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	USizeBox* Root = TalmerUI::MakeSizeBox(Tree, TEXT("Root"), 440.f, 132.f);
	// Without a style the tree stays without a root, a case that ShowItem checks for.
	if (!Root || !Style)
	{
		return;
	}
	Tree->RootWidget = Root;
	// The overlay draws in the order of adding: background, then the row of content, then the
	// outline over both.
	UOverlay* Stack = TalmerUI::Construct<UOverlay>(Tree, TEXT("Stack"));
	TalmerUI::AddChild(Root, Stack);
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Background"), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, Style->Surface)));
	UHorizontalBox* Row = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Row"));
	// The padding of 10 on each side leaves 132 - 20 = 112 units of height, which matches
	// BannerPictureSize.Y. Changing one of the three means changing the others.
	TalmerUI::AddChild(Stack, Row, HAlign_Fill, VAlign_Fill, FMargin(10.f));
	// The outline is drawn white and coloured by the image tint, so the hover blend moves one value.
	UImage* OutlineImage = TalmerUI::MakeImage(Tree, TEXT("Outline"), TalmerUI::MakeBoxBrush(ETalmerTexture::PanelOutline, FLinearColor::White));
	OutlineImage->SetColorAndOpacity(Style->Border);
	TalmerUI::AddChild(Stack, OutlineImage);

	USizeBox* PictureBox = TalmerUI::MakeSizeBox(Tree, TEXT("PictureBox"), BannerPictureSize.X, 0.f);
	TalmerUI::AddChild(Row, PictureBox, HAlign_Left, VAlign_Fill);
	TalmerUI::AddChild(PictureBox, TalmerUI::MakeImage(Tree, TEXT("Picture"), TalmerUI::MakeNoBrush()));
	UVerticalBox* Texts = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("Texts"));
	TalmerUI::AddChild(Row, Texts, HAlign_Fill, VAlign_Center, FMargin(16.f, 0.f, 6.f, 0.f), 1.f);

	TalmerUI::AddChild(Texts, TalmerUI::MakeText(Tree, TEXT("TagText"), FText::GetEmpty(), ETalmerFont::Label, Style->Accent), HAlign_Left, VAlign_Fill);
	UTextBlock* Title = TalmerUI::MakeText(Tree, TEXT("TitleText"), FText::GetEmpty(), ETalmerFont::Body, Style->Text);
	Title->SetAutoWrapText(true);
	TalmerUI::AddChild(Texts, Title, HAlign_Fill, VAlign_Fill, FMargin(0.f, 4.f, 0.f, 0.f));
	// Starts empty; UpdateDots fills it once the number of items is known.
	TalmerUI::AddChild(Texts, TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Dots")), HAlign_Left, VAlign_Fill, FMargin(0.f, 10.f, 0.f, 0.f));
}

// The names must match those in BuildDefaultTree. The code that uses these widgets tests each for
// null, so a tree that lacks one still works without that part.
void UTalmerNewsBanner::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(Picture, TEXT("Picture"));
	FindNamedWidget(TagText, TEXT("TagText"));
	FindNamedWidget(TitleText, TEXT("TitleText"));
	FindNamedWidget(Dots, TEXT("Dots"));
	FindNamedWidget(Outline, TEXT("Outline"));
}
