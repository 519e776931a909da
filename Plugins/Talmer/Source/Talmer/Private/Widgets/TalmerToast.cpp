/*
 * A notification card that fades and slides in at the top right, stays for its duration and fades
 * out. Setup fills the texts and restarts the clock, SetStackIndex places the card among others,
 * and NativeTick derives opacity and slide from Elapsed alone. At the end the tick only raises
 * bFinished; it does not remove the card. Setup and SetStackIndex act on widgets found by
 * BindWidgets, so they have an effect only after binding.
 */
#include "Widgets/TalmerToast.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	// Shorter requests, zero and negative ones included, are raised to this.
	constexpr float MinimumSeconds = 0.5f;
	constexpr float CardWidth = 420.f;
	// Distance of the first card from the top and right edges, and from one card to the next.
	constexpr float EdgeOffset = 40.f;
	constexpr float StackSpacing = 104.f;
	constexpr float SlideDistance = 40.f;
	// With animations the card fades in over a quarter second and out over its last 0.4 s.
	constexpr float FadeInRate = 4.f;
	constexpr float FadeOutRate = 2.5f;

	// An empty text collapses its block, so a card with only a title leaves no gap for the
	// message. A null block is skipped.
	void ShowTextOrCollapse(UTextBlock* Block, const FText& Text)
	{
		if (!Block)
		{
			return;
		}
		Block->SetText(Text);
		Block->SetVisibility(Text.IsEmpty() ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);
	}
}

UTalmerToast::UTalmerToast()
{
}

void UTalmerToast::Setup(const FText& Title, const FText& Message, float Seconds)
{
	Elapsed = 0.f;
	bFinished = false;
	Duration = FMath::Max(Seconds, MinimumSeconds);
	// A card must never catch a click meant for the screen under it.
	SetVisibility(ESlateVisibility::HitTestInvisible);
	ShowTextOrCollapse(TitleText, Title);
	ShowTextOrCollapse(MessageText, Message);
	// Invisible until the first tick works out the opacity, so the card doesn't flash at full
	// strength before its fade.
	SetRenderOpacity(0.f);
}

// Index 0 puts the top padding at 40, 1 at 144 and 2 at 248. This needs the card to sit directly
// in an overlay; in another kind of slot it stays where it is.
void UTalmerToast::SetStackIndex(int32 Index)
{
	if (UOverlaySlot* CardSlot = Card ? Cast<UOverlaySlot>(Card->Slot) : nullptr)
	{
		CardSlot->SetPadding(FMargin(0.f, EdgeOffset + StackSpacing * Index, EdgeOffset, 0.f));
	}
}

void UTalmerToast::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	const FLinearColor Background = Style ? Style->Background : FLinearColor::Black;
	const FLinearColor Border = Style ? Style->Border : FLinearColor::White;
	const FLinearColor Accent = Style ? Style->Accent : FLinearColor::White;
	const FLinearColor TextColor = Style ? Style->Text : FLinearColor::White;
	const FLinearColor TextMuted = Style ? Style->TextMuted : FLinearColor::White;

	UOverlay* Root = Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("RootOverlay"));
	Tree->RootWidget = Root;

	USizeBox* CardBox = TalmerUI::MakeSizeBox(Tree, TEXT("Card"), CardWidth, 0.f);
	TalmerUI::AddChild(Root, CardBox, HAlign_Right, VAlign_Top, FMargin(0.f, EdgeOffset, EdgeOffset, 0.f));

	// Children draw in the order they are added: shadow, panel, outline, accent bar, then the
	// texts on top.
	UOverlay* CardStack = Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("CardStack"));
	TalmerUI::AddChild(CardBox, CardStack);

	// The shadow reaches 30 units beyond the card on every side.
	UImage* Shadow = TalmerUI::MakeImage(Tree, TEXT("Shadow"), TalmerUI::MakeBoxBrush(ETalmerTexture::Shadow, FLinearColor(0.f, 0.f, 0.f, 0.55f), 48.f));
	TalmerUI::AddChild(CardStack, Shadow, HAlign_Fill, VAlign_Fill, FMargin(-30.f));
	UImage* Panel = TalmerUI::MakeImage(Tree, TEXT("Panel"), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, Background.CopyWithNewOpacity(0.96f)));
	TalmerUI::AddChild(CardStack, Panel);
	UImage* Outline = TalmerUI::MakeImage(Tree, TEXT("PanelOutline"), TalmerUI::MakeBoxBrush(ETalmerTexture::PanelOutline, Border));
	TalmerUI::AddChild(CardStack, Outline);
	FSlateBrush AccentBrush = TalmerUI::MakeColorBrush(Accent);
	AccentBrush.ImageSize = FVector2D(4.f, 4.f);
	UImage* AccentBar = TalmerUI::MakeImage(Tree, TEXT("AccentBar"), AccentBrush);
	TalmerUI::AddChild(CardStack, AccentBar, HAlign_Left, VAlign_Fill, FMargin(0.f, 10.f, 0.f, 10.f));

	UVerticalBox* Column = Tree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("Column"));
	TalmerUI::AddChild(CardStack, Column, HAlign_Fill, VAlign_Fill, FMargin(22.f, 14.f, 18.f, 16.f));

	UTextBlock* Title = TalmerUI::MakeText(Tree, TEXT("TitleText"), FText::GetEmpty(), ETalmerFont::Body, TextColor);
	// GetFont gives the font to copy, so only the typeface changes and the size from the style
	// stays.
	FSlateFontInfo TitleFont = Title->GetFont();
	TitleFont.TypefaceFontName = FName(TEXT("Bold"));
	Title->SetFont(TitleFont);
	Title->SetAutoWrapText(true);
	TalmerUI::AddChild(Column, Title);

	UTextBlock* Message = TalmerUI::MakeText(Tree, TEXT("MessageText"), FText::GetEmpty(), ETalmerFont::Small, TextMuted);
	Message->SetAutoWrapText(true);
	TalmerUI::AddChild(Column, Message, HAlign_Fill, VAlign_Fill, FMargin(0.f, 4.f, 0.f, 0.f));
}

void UTalmerToast::BindWidgets()
{
	FindNamedWidget(TitleText, TEXT("TitleText"));
	FindNamedWidget(MessageText, TEXT("MessageText"));
	FindNamedWidget(Card, TEXT("Card"));
}

void UTalmerToast::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	if (bFinished)
	{
		return;
	}
	Elapsed += InDeltaTime;
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	float FadeIn = 1.f;
	// Without animations the card is fully shown until Duration and gone from then on.
	float FadeOut = Elapsed < Duration ? 1.f : 0.f;
	if (Style && Style->bAnimations)
	{
		FadeIn = FMath::Clamp(Elapsed * FadeInRate, 0.f, 1.f);
		// With 0.2 s left this gives 0.2 * 2.5 = 0.5, and at the end exactly 0, so the card is
		// already invisible when bFinished is set.
		FadeOut = FMath::Clamp((Duration - Elapsed) * FadeOutRate, 0.f, 1.f);
	}
	const float EasedIn = TalmerUI::EaseOut(FadeIn);
	// The lower fade wins because the two can overlap: a card of 0.5 s starts fading out at 0.1 s,
	// before its fade-in ends at 0.25 s.
	SetRenderOpacity(FMath::Min(EasedIn, FadeOut));
	if (Card)
	{
		// The card starts to the right of its place and closes in as EasedIn grows. A render
		// translation leaves the layout alone, so it doesn't disturb the padding set by
		// SetStackIndex.
		Card->SetRenderTranslation(FVector2D((1.f - EasedIn) * SlideDistance, 0.f));
	}
	if (Elapsed >= Duration)
	{
		bFinished = true;
	}
}
