#include "Save/TalmerSaveCard.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/Texture2D.h"
#include "InputCoreTypes.h"
#include "Save/TalmerSaveScreen.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include <cmath>

namespace
{
	const FVector2D CardThumbnailSize(167.f, 94.f);

	FLinearColor Mix(const FLinearColor& A, const FLinearColor& B, float Alpha)
	{
		return FLinearColor(A.R + (B.R - A.R) * Alpha, A.G + (B.G - A.G) * Alpha, A.B + (B.B - A.B) * Alpha, A.A + (B.A - A.A) * Alpha);
	}

	void Show(UWidget* Widget, bool bShown)
	{
		if (Widget)
		{
			Widget->SetVisibility(bShown ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
		}
	}
}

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

void UTalmerSaveCard::Setup(UTalmerSaveScreen* InOwnerScreen, const FTalmerSaveSlot& InSlot, bool bInNewSlot)
{
	OwnerScreen = InOwnerScreen;
	SlotInfo = InSlot;
	bNewSlot = bInNewSlot;
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (Thumbnail)
	{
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

void UTalmerSaveCard::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Tree || !Style)
	{
		return;
	}
	USizeBox* Root = TalmerUI::MakeSizeBox(Tree, TEXT("Root"), 0.f, 118.f);
	if (!Root)
	{
		return;
	}
	Tree->RootWidget = Root;
	UOverlay* Stack = TalmerUI::Construct<UOverlay>(Tree, TEXT("Stack"));
	TalmerUI::AddChild(Root, Stack);
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Background"), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, FLinearColor::White)));
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Outline"), TalmerUI::MakeBoxBrush(ETalmerTexture::PanelOutline, FLinearColor::White)));

	UHorizontalBox* Line = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Line"));
	TalmerUI::AddChild(Stack, Line, HAlign_Fill, VAlign_Fill, FMargin(12.f));

	USizeBox* ThumbBox = TalmerUI::MakeSizeBox(Tree, TEXT("ThumbBox"), CardThumbnailSize.X, CardThumbnailSize.Y);
	TalmerUI::AddChild(Line, ThumbBox, HAlign_Left, VAlign_Center);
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
	FindNamedWidget(Background, TEXT("Background"));
	FindNamedWidget(Outline, TEXT("Outline"));
	FindNamedWidget(Thumbnail, TEXT("Thumbnail"));
	FindNamedWidget(PlusText, TEXT("PlusText"));
	FindNamedWidget(NameText, TEXT("NameText"));
	FindNamedWidget(DetailsText, TEXT("DetailsText"));
	FindNamedWidget(DateText, TEXT("DateText"));
}

void UTalmerSaveCard::NativeConstruct()
{
	Super::NativeConstruct();
	TalmerUI::SetFocusable(this, true);
	ApplyHighlight();
}

void UTalmerSaveCard::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	const float Target = TalmerUI::IsHighlighted(bHovered, bFocused) ? 1.f : 0.f;
	HighlightAlpha = TalmerUI::Approach(HighlightAlpha, Target, Style ? Style->HighlightSpeed : 14.f, InDeltaTime);
	ApplyHighlight();
}

void UTalmerSaveCard::ApplyHighlight()
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Style)
	{
		return;
	}
	if (Background)
	{
		Background->SetColorAndOpacity(Mix(Style->Surface, Style->SurfaceHighlight, HighlightAlpha));
	}
	if (Outline)
	{
		Outline->SetColorAndOpacity(Mix(Style->Border, Style->Accent, HighlightAlpha));
	}
}

bool UTalmerSaveCard::IsActivationKey(const FKey& Key)
{
	return Key == EKeys::Enter || Key == EKeys::SpaceBar || Key == EKeys::Gamepad_FaceButton_Bottom;
}

void UTalmerSaveCard::Activate()
{
	bPressed = false;
	UTalmerSaveScreen* Screen = OwnerScreen.Get();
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

FReply UTalmerSaveCard::NativeOnFocusReceived(const FGeometry& InGeometry, const FFocusEvent& InFocusEvent)
{
	FReply Reply = Super::NativeOnFocusReceived(InGeometry, InFocusEvent);
	bFocused = true;
	PlayMenuSound(ETalmerUISound::Hover);
	if (UTalmerSaveScreen* Screen = OwnerScreen.Get())
	{
		Screen->ShowPreview(this);
	}
	return FReply::Handled();
}

void UTalmerSaveCard::NativeOnFocusLost(const FFocusEvent& InFocusEvent)
{
	Super::NativeOnFocusLost(InFocusEvent);
	bFocused = false;
}

FReply UTalmerSaveCard::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	if (!IsActivationKey(InKeyEvent.GetKey()))
	{
		return Super::NativeOnKeyDown(InGeometry, InKeyEvent);
	}
	// A repeat means the key was held: releasing it then does not activate.
	bPressed = !InKeyEvent.IsRepeat();
	return FReply::Handled();
}

FReply UTalmerSaveCard::NativeOnKeyUp(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	if (!IsActivationKey(InKeyEvent.GetKey()) || !bPressed)
	{
		return Super::NativeOnKeyUp(InGeometry, InKeyEvent);
	}
	Activate();
	return FReply::Handled();
}

FReply UTalmerSaveCard::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return Super::NativeOnMouseButtonDown(InGeometry, InMouseEvent);
	}
	bPressed = true;
	FReply Reply = FReply::Handled();
	if (!HasAnyUserFocus())
	{
		Reply.SetUserFocus(TakeWidget(), EFocusCause::Mouse);
	}
	return Reply;
}

FReply UTalmerSaveCard::NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !bPressed)
	{
		return Super::NativeOnMouseButtonUp(InGeometry, InMouseEvent);
	}
	Activate();
	return FReply::Handled();
}

void UTalmerSaveCard::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	bHovered = true;
	TalmerUI::SetFocusedWidget(this, true);
	if (TalmerUI::IsUsingMouse())
	{
		PlayMenuSound(ETalmerUISound::Hover);
	}
}

void UTalmerSaveCard::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	bHovered = false;
	bPressed = false;
	TalmerUI::SetFocusedWidget(this, false);
}
