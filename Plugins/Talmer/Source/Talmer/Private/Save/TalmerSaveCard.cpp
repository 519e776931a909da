// A card of the save screen: a save's thumbnail, name, details, date and play time, or the card
// that makes a new save, handing its focus and its press to the screen.
#include "Save/TalmerSaveCard.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/Texture2D.h"
#include "Save/TalmerSaveScreen.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include <cmath>

namespace
{
	// Used by both Setup and BuildDefaultTree, so the picture area keeps its size whatever the
	// texture's own size is.
	const FVector2D CardThumbnailSize(167.f, 94.f);

	// A shown widget is HitTestInvisible, so it takes no clicks meant for the card, and a hidden
	// one is Collapsed and takes up no room.
	void Show(UWidget* Widget, bool bShown)
	{
		if (Widget)
		{
			Widget->SetVisibility(bShown ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
		}
	}
}

UTalmerSaveCard::UTalmerSaveCard()
{
	// As a button: a key held until it repeats cancels.
	bActivateOnKeyRelease = true;
}

// Rounds down to whole seconds, treats negative time as 0 and leaves out the hours below one hour:
// 75.9 gives "1:15" and 3725 gives "1:02:05".
FText UTalmerSaveCard::FormatPlayTime(float Seconds)
{
	const int64 Whole = FMath::Max<int64>(0, (int64)std::floor((double)Seconds));
	const FString Clock = Whole < 3600 ? FString::Printf(TEXT("%d:%02d"), (int32)(Whole / 60), (int32)(Whole % 60))
									   : FString::Printf(TEXT("%d:%02d:%02d"), (int32)(Whole / 3600), (int32)((Whole / 60) % 60), (int32)(Whole % 60));
	return TalmerText::Format(TEXT("Save.PlayTime"), FText::FromString(Clock));
}

FText UTalmerSaveCard::FormatSaveDate(const FDateTime& Timestamp)
{
	return FText::AsDateTime(Timestamp, EDateTimeStyle::Medium, EDateTimeStyle::Short);
}

// Fills the card for a save or, with bInNewSlot, as the card that makes a new one; InSlot's texts
// and picture are then ignored. Each widget is tested for null, so a layout may leave some out.
void UTalmerSaveCard::Setup(UTalmerSaveScreen* InOwnerScreen, const FTalmerSaveSlot& InSlot, bool bInNewSlot)
{
	OwnerScreen = InOwnerScreen;
	SlotInfo = InSlot;
	bNewSlot = bInNewSlot;
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (Thumbnail)
	{
		// A new slot and a save without a picture both get a plain colour at the same size, which
		// keeps the rows of the list aligned.
		if (!bNewSlot && SlotInfo.Thumbnail)
		{
			FSlateBrush Brush;
			Brush.SetResourceObject(SlotInfo.Thumbnail);
			Brush.ImageSize = CardThumbnailSize;
			Thumbnail->SetBrush(Brush);
		}
		else
		{
			FSlateBrush Brush = TalmerUI::MakeColorBrush(Style ? Style->SurfaceHighlight : FLinearColor::Gray);
			Brush.ImageSize = CardThumbnailSize;
			Thumbnail->SetBrush(Brush);
		}
	}
	Show(PlusText, bNewSlot);
	if (NameText)
	{
		NameText->SetText(bNewSlot ? TalmerText::Get(TEXT("Save.NewSlot")) : SlotInfo.DisplayName);
	}
	if (DetailsText)
	{
		DetailsText->SetText(bNewSlot ? FText::GetEmpty() : SlotInfo.Details);
	}
	if (DateText)
	{
		DateText->SetText(bNewSlot ? FText::GetEmpty()
								   : FText::Format(FText::FromString(TEXT("{0}  \u00B7  {1}")), FormatSaveDate(SlotInfo.Timestamp), FormatPlayTime(SlotInfo.PlayTimeSeconds)));
	}
}

// Lays out the thumbnail on the left and three lines of text on the right. The texts stay empty
// until Setup fills them. BindWidgets finds the widgets by the names given here, so a name has to
// change in both places.
void UTalmerSaveCard::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Tree || !Style)
	{
		return;
	}
	UOverlay* Stack = BuildCardFrame(Tree, 118.f);
	if (!Stack)
	{
		return;
	}

	UHorizontalBox* Line = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Line"));
	TalmerUI::AddChild(Stack, Line, HAlign_Fill, VAlign_Fill, FMargin(12.f));

	USizeBox* ThumbBox = TalmerUI::MakeSizeBox(Tree, TEXT("ThumbBox"), CardThumbnailSize.X, CardThumbnailSize.Y);
	TalmerUI::AddChild(Line, ThumbBox, HAlign_Left, VAlign_Center);
	// An overlay draws its children in the order they are added, so the plus sign has to follow
	// the image to be seen on top of it.
	UOverlay* ThumbStack = TalmerUI::Construct<UOverlay>(Tree, TEXT("ThumbStack"));
	TalmerUI::AddChild(ThumbBox, ThumbStack);
	FSlateBrush ThumbBrush = TalmerUI::MakeColorBrush(Style->SurfaceHighlight);
	ThumbBrush.ImageSize = CardThumbnailSize;
	TalmerUI::AddChild(ThumbStack, TalmerUI::MakeImage(Tree, TEXT("Thumbnail"), ThumbBrush));
	TalmerUI::AddChild(ThumbStack, TalmerUI::MakeText(Tree, TEXT("PlusText"), FText::FromString(TEXT("+")), ETalmerFont::Title, Style->Accent, ETextJustify::Center), HAlign_Center,
					   VAlign_Center);

	UVerticalBox* Info = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("Info"));
	TalmerUI::AddChild(Line, Info, HAlign_Fill, VAlign_Center, FMargin(22.f, 0.f, 8.f, 0.f), 1.f);
	UTextBlock* Name = TalmerUI::MakeText(Tree, TEXT("NameText"), FText::GetEmpty(), ETalmerFont::Body, Style->Text);
	if (Name)
	{
		FSlateFontInfo Font = Name->GetFont();
		Font.TypefaceFontName = FName(TEXT("Bold"));
		// Adding 0.5 before the floor rounds to the nearest whole size: a body size of 18 gives
		// 19.8 and so 20.
		Font.Size = std::floor((float)Style->BodySize * 1.1f + 0.5f);
		Name->SetFont(Font);
	}
	TalmerUI::AddChild(Info, Name, HAlign_Fill, VAlign_Fill);
	TalmerUI::AddChild(Info, TalmerUI::MakeText(Tree, TEXT("DetailsText"), FText::GetEmpty(), ETalmerFont::Small, Style->TextMuted), HAlign_Fill, VAlign_Fill,
					   FMargin(0.f, 6.f, 0.f, 0.f));
	TalmerUI::AddChild(Info, TalmerUI::MakeText(Tree, TEXT("DateText"), FText::GetEmpty(), ETalmerFont::Small, Style->TextMuted.CopyWithNewOpacity(0.75f)), HAlign_Fill,
					   VAlign_Fill, FMargin(0.f, 4.f, 0.f, 0.f));
}

void UTalmerSaveCard::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(Thumbnail, TEXT("Thumbnail"));
	FindNamedWidget(PlusText, TEXT("PlusText"));
	FindNamedWidget(NameText, TEXT("NameText"));
	FindNamedWidget(DetailsText, TEXT("DetailsText"));
	FindNamedWidget(DateText, TEXT("DateText"));
}

void UTalmerSaveCard::HandleActivated()
{
	// Null once the screen is gone; the press then only makes its sound.
	UTalmerSaveScreen* Screen = OwnerScreen.Get();
	// Read before the screen acts. If ActivateCard plays a sound of its own, such as the error of
	// a failed save, the count differs afterwards and Confirm is not played over it.
	const int32 SoundsBefore = TalmerUI::GetUISoundCount();
	if (Screen)
	{
		Screen->ActivateCard(this);
	}
	if (TalmerUI::GetUISoundCount() == SoundsBefore)
	{
		PlayMenuSound(ETalmerUISound::Confirm);
	}
}

// Focus alone selects a card: the screen previews it, and its delete action then applies to this
// card.
void UTalmerSaveCard::HandleCardFocused()
{
	if (UTalmerSaveScreen* Screen = OwnerScreen.Get())
	{
		Screen->ShowPreview(this);
	}
}
