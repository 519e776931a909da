// The button's look: the tree of named parts it builds for itself, how each of the six looks
// lays them out from the effective style, and the colours, bars and scale that follow its
// highlight, focus, press, selection and lock.

#include "Widgets/TalmerButton.h"

#include "Widgets/TalmerButtonLook.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "Fonts/FontMeasure.h"
#include "Framework/Application/SlateApplication.h"
#include "InputCoreTypes.h"
#include "Internationalization/TextLocalizationManager.h"
#include "Style/TalmerIcons.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Widgets/SWidget.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace TalmerButtonLook
{
	FButtonLook GetLook(ETalmerButtonStyle Style)
	{
		switch (Style)
		{
			case ETalmerButtonStyle::Menu:
				return {ETalmerFont::MenuButton, ETextJustify::Left, true, 30.f, 20.f, 0.f};
			case ETalmerButtonStyle::Tab:
				return {ETalmerFont::Label, ETextJustify::Center, true, 18.f, 18.f, 50.f};
			case ETalmerButtonStyle::Ghost:
				return {ETalmerFont::Body, ETextJustify::Center, false, 10.f, 10.f, 40.f};
			default:
				return {ETalmerFont::Body, ETextJustify::Center, false, 22.f, 22.f, 46.f};
		}
	}

	// A menu entry has a fixed width: a label longer than its room in the language shown is set
	// smaller, down to this share of the font, rather than running out of the entry. Each label is
	// fitted on its own, so entries that fit keep the full size beside one that does not.
	constexpr float SmallestMenuLabel = 0.7f;

	FSlateFontInfo FitMenuLabel(const FText& Label, FSlateFontInfo Font, float Room)
	{
		if (Room <= 0.f || !FSlateApplication::IsInitialized())
		{
			return Font;
		}
		// Measured as it is drawn: a menu entry shows its label in upper case.
		const FString Shown = Label.ToString().ToUpper();
		const TSharedRef<FSlateFontMeasure> Measure = FSlateApplicationBase::GetFontMeasureService();
		const float Width = static_cast<float>(Measure->Measure(Shown, Font).X);
		if (Width <= Room)
		{
			return Font;
		}
		const float Smallest = FMath::FloorToFloat(Font.Size * SmallestMenuLabel);
		Font.Size = FMath::Max(Smallest, FMath::FloorToFloat(Font.Size * Room / Width));
		// Glyph advances are rounded per size, so a label does not narrow exactly with its font: a
		// first guess still too wide goes down a size at a time.
		while (Font.Size > Smallest && Measure->Measure(Shown, Font).X > Room)
		{
			Font.Size -= 1.f;
		}
		return Font;
	}

	void Show(UWidget* Widget, bool bShown)
	{
		if (Widget)
		{
			Widget->SetVisibility(bShown ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
		}
	}
}

namespace
{
	using namespace TalmerButtonLook;

	bool HasPanelLook(ETalmerButtonStyle Style)
	{
		return Style == ETalmerButtonStyle::Standard || Style == ETalmerButtonStyle::Primary || Style == ETalmerButtonStyle::Danger;
	}

	FLinearColor Lerp(const FLinearColor& A, const FLinearColor& B, float T)
	{
		return A + (B - A) * T;
	}

	void SetTextColor(UTextBlock* Text, const FLinearColor& Color)
	{
		if (Text)
		{
			Text->SetColorAndOpacity(FSlateColor(Color));
		}
	}

	void SetImageColor(UImage* Image, const FLinearColor& Color)
	{
		if (Image)
		{
			Image->SetColorAndOpacity(Color);
		}
	}

	void PlaceInOverlay(UWidget* Widget, EHorizontalAlignment HAlign, EVerticalAlignment VAlign, const FMargin& Padding)
	{
		if (UOverlaySlot* Slot = Widget ? Cast<UOverlaySlot>(Widget->Slot) : nullptr)
		{
			Slot->SetHorizontalAlignment(HAlign);
			Slot->SetVerticalAlignment(VAlign);
			Slot->SetPadding(Padding);
		}
	}

	void SetRowPadding(UWidget* Widget, const FMargin& Padding)
	{
		if (UHorizontalBoxSlot* Slot = Widget ? Cast<UHorizontalBoxSlot>(Widget->Slot) : nullptr)
		{
			Slot->SetPadding(Padding);
		}
	}

	constexpr float DisabledOpacity = 0.4f;
	constexpr float LockedOpacity = 0.6f;
}

void UTalmerButton::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	const FLinearColor Accent = Style ? Style->Accent : FLinearColor::White;

	USizeBox* RootBox = TalmerUI::MakeSizeBox(Tree, TEXT("Root"), 0.f, 0.f);
	if (!RootBox)
	{
		return;
	}
	Tree->RootWidget = RootBox;
	UOverlay* Stack = Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("Stack"));
	TalmerUI::AddChild(RootBox, Stack);

	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Background"), TalmerUI::MakeNoBrush()));
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Outline"), TalmerUI::MakeNoBrush()));
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("AccentBar"), TalmerUI::MakeColorBrush(Accent)), HAlign_Left, VAlign_Fill);
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("HoldFill"), TalmerUI::MakeColorBrush(Accent.CopyWithNewOpacity(0.35f))));

	UHorizontalBox* Row = Tree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass(), TEXT("Content"));
	TalmerUI::AddChild(Stack, Row, HAlign_Fill, VAlign_Center);

	USizeBox* IconBox = TalmerUI::MakeSizeBox(Tree, TEXT("IconBox"), 22.f, 22.f);
	if (IconBox)
	{
		IconBox->SetVisibility(ESlateVisibility::Collapsed);
		TalmerUI::AddChild(IconBox, TalmerUI::MakeImage(Tree, TEXT("IconImage"), TalmerUI::MakeNoBrush()));
	}
	TalmerUI::AddChild(Row, IconBox, HAlign_Left, VAlign_Center, FMargin(18.f, 0.f, 0.f, 0.f));

	const FLinearColor TextColor = Style ? Style->Text : FLinearColor::White;
	const FLinearColor MutedColor = Style ? Style->TextMuted : FLinearColor::White;
	TalmerUI::AddChild(Row, TalmerUI::MakeText(Tree, TEXT("LabelText"), FText::GetEmpty(), ETalmerFont::Body, TextColor, ETextJustify::Left), HAlign_Fill, VAlign_Center,
					   FMargin(), 1.f);
	TalmerUI::AddChild(Row, TalmerUI::MakeText(Tree, TEXT("DetailText"), FText::GetEmpty(), ETalmerFont::Small, MutedColor, ETextJustify::Right), HAlign_Right,
					   VAlign_Center, FMargin(12.f, 0.f, 0.f, 0.f));
}

void UTalmerButton::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(Root, TEXT("Root"));
	FindNamedWidget(Background, TEXT("Background"));
	FindNamedWidget(Outline, TEXT("Outline"));
	FindNamedWidget(AccentBar, TEXT("AccentBar"));
	FindNamedWidget(LabelText, TEXT("LabelText"));
	FindNamedWidget(DetailText, TEXT("DetailText"));
	FindNamedWidget(IconImage, TEXT("IconImage"));
	FindNamedWidget(HoldFill, TEXT("HoldFill"));
}

void UTalmerButton::NativeConstruct()
{
	Super::NativeConstruct();
	// A menu entry's label is fitted to the language it shows: a change of language while the
	// button stands (its text follows on its own) fits it again, once, and not in any frame after.
	if (ButtonStyle == ETalmerButtonStyle::Menu && !TextRevisionHandle.IsValid())
	{
		TextRevisionHandle = FTextLocalizationManager::Get().OnTextRevisionChangedEvent.AddUObject(this, &UTalmerButton::FitMenuLabelToRoom);
	}
	ApplyStyleLayout();
	SetIcon(PendingIcon);
	UpdateVisuals();
}

void UTalmerButton::ApplyStyleLayout()
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Style)
	{
		return;
	}
	TalmerUI::SetFocusable(this, ButtonStyle != ETalmerButtonStyle::Tab);
	const FButtonLook Look = GetLook(ButtonStyle);
	const bool bPanel = HasPanelLook(ButtonStyle);
	const bool bAccentBar = ButtonStyle == ETalmerButtonStyle::Menu || ButtonStyle == ETalmerButtonStyle::Tab || ButtonStyle == ETalmerButtonStyle::Primary ||
							ButtonStyle == ETalmerButtonStyle::Ghost;
	const bool bHasDetail = DetailText && !Detail.IsEmpty();

	// A button constructed again (its screen shown again from the pool) keeps the brushes, fonts
	// and sizes it was given while the style and its own properties stay the same; only the parts
	// a press, a hold or a slide leave behind go back to rest.
	const int32 StyleVersion = TalmerUI::GetStyleVersion();
	const int32 TextRevision = FTextLocalizationManager::Get().GetTextRevision();
	const FString& LabelString = Label.ToString();
	const FString& DetailString = Detail.ToString();
	const UObject* const Parts[] = {Root, Background, Outline, AccentBar, LabelText, DetailText, HoldFill};
	static_assert(UE_ARRAY_COUNT(Parts) == UE_ARRAY_COUNT(FAppliedLayout::Parts));
	// Compared where they stand, with nothing copied: this runs for every button each time its
	// screen is shown.
	bool bKept = AppliedLayout.IsSet() && AppliedLayout->Style == Style && AppliedLayout->StyleVersion == StyleVersion && AppliedLayout->TextRevision == TextRevision &&
				 AppliedLayout->ButtonStyle == ButtonStyle && AppliedLayout->MinWidth == MinWidth && AppliedLayout->Label.Equals(LabelString, ESearchCase::CaseSensitive) &&
				 AppliedLayout->Detail.Equals(DetailString, ESearchCase::CaseSensitive);
	for (int32 Index = 0; bKept && Index < (int32)UE_ARRAY_COUNT(Parts); ++Index)
	{
		bKept = AppliedLayout->Parts[Index] == Parts[Index];
	}
	if (bKept)
	{
		Show(Background, bPanel || ButtonStyle == ETalmerButtonStyle::Menu);
		Show(Outline, bPanel);
		Show(AccentBar, bAccentBar);
		if (LabelText)
		{
			LabelText->SetRenderTranslation(FVector2D::ZeroVector);
			Show(LabelText, true);
		}
		if (DetailText)
		{
			Show(DetailText, bHasDetail);
		}
		if (HoldFill)
		{
			HoldFill->SetRenderScale(FVector2D(0.f, 1.f));
			Show(HoldFill, true);
		}
		return;
	}
	FAppliedLayout Applied;
	Applied.Style = Style;
	Applied.StyleVersion = StyleVersion;
	Applied.TextRevision = TextRevision;
	Applied.ButtonStyle = ButtonStyle;
	Applied.MinWidth = MinWidth;
	Applied.Label = LabelString;
	Applied.Detail = DetailString;
	for (int32 Index = 0; Index < (int32)UE_ARRAY_COUNT(Parts); ++Index)
	{
		Applied.Parts[Index] = Parts[Index];
	}
	AppliedLayout = MoveTemp(Applied);

	if (Background)
	{
		if (ButtonStyle == ETalmerButtonStyle::Menu)
		{
			Background->SetBrush(TalmerUI::MakeIconBrush(ETalmerTexture::GradientHorizontal, FVector2D(256.f, 4.f), FLinearColor::White));
		}
		else if (bPanel)
		{
			Background->SetBrush(TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, FLinearColor::White));
		}
	}
	Show(Background, bPanel || ButtonStyle == ETalmerButtonStyle::Menu);
	if (Outline && bPanel)
	{
		Outline->SetBrush(TalmerUI::MakeBoxBrush(ETalmerTexture::PanelOutline, FLinearColor::White));
	}
	Show(Outline, bPanel);

	// A primary button and a ghost button (the column headers) show focus with an underline: a
	// change of shade alone vanishes in presets whose accent is near white or whose muted text is
	// near the text colour. On a primary button it takes the colour of the text on the accent.
	if (AccentBar && bAccentBar)
	{
		const bool bMenu = ButtonStyle == ETalmerButtonStyle::Menu;
		FSlateBrush Bar = TalmerUI::MakeColorBrush(ButtonStyle == ETalmerButtonStyle::Primary ? Style->AccentText : Style->Accent);
		Bar.ImageSize = bMenu ? FVector2D(4.f, 8.f) : FVector2D(8.f, 3.f);
		AccentBar->SetBrush(Bar);
		if (bMenu)
		{
			// A vertical bar at the left edge that grows from its middle.
			PlaceInOverlay(AccentBar, HAlign_Left, VAlign_Fill, FMargin(0.f, 12.f, 0.f, 12.f));
			AccentBar->SetRenderTransformPivot(FVector2D(0.f, 0.5f));
		}
		else
		{
			// An underline that grows from its middle; inside the panel of a primary button.
			const float Inset = ButtonStyle == ETalmerButtonStyle::Primary ? 6.f : 0.f;
			PlaceInOverlay(AccentBar, HAlign_Fill, VAlign_Bottom, FMargin(14.f, 0.f, 14.f, Inset));
			AccentBar->SetRenderTransformPivot(FVector2D(0.5f, 1.f));
		}
	}
	Show(AccentBar, bAccentBar);

	if (Root)
	{
		Root->SetHeightOverride(Look.Height > 0.f ? Look.Height : Style->MenuButtonHeight);
		if (MinWidth > 0.f)
		{
			Root->ClearWidthOverride();
			Root->SetMinDesiredWidth(MinWidth);
		}
		else
		{
			Root->ClearMinDesiredWidth();
			if (ButtonStyle == ETalmerButtonStyle::Menu)
			{
				Root->SetWidthOverride(Style->MenuButtonWidth);
			}
			else
			{
				Root->ClearWidthOverride();
			}
		}
	}

	if (LabelText)
	{
		FSlateFontInfo Font = TalmerUI::GetFont(Look.Font);
		if (ButtonStyle == ETalmerButtonStyle::Menu)
		{
			const float Width = MinWidth > 0.f ? MinWidth : Style->MenuButtonWidth;
			Font = FitMenuLabel(Label, Font, Width - Look.LeftPad - Look.RightPad);
		}
		LabelText->SetFont(Font);
		LabelText->SetJustification(Look.Justification);
		LabelText->SetTextTransformPolicy(Look.bUpperCase ? ETextTransformPolicy::ToUpper : ETextTransformPolicy::None);
		LabelText->SetText(Label);
		LabelText->SetRenderTranslation(FVector2D::ZeroVector);
		Show(LabelText, true);
		SetRowPadding(LabelText, FMargin(Look.LeftPad, 0.f, bHasDetail ? 0.f : Look.RightPad, 0.f));
	}
	if (DetailText)
	{
		DetailText->SetText(Detail);
		Show(DetailText, bHasDetail);
		SetRowPadding(DetailText, FMargin(12.f, 0.f, Look.RightPad, 0.f));
	}
	if (HoldFill)
	{
		HoldFill->SetBrush(TalmerUI::MakeColorBrush(Style->Accent.CopyWithNewOpacity(0.35f)));
		HoldFill->SetRenderTransformPivot(FVector2D(0.f, 0.5f));
		HoldFill->SetRenderScale(FVector2D(0.f, 1.f));
		Show(HoldFill, true);
	}
}

void UTalmerButton::UpdateVisuals()
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Style)
	{
		return;
	}
	const float H = HighlightAmount;
	const float F = FocusAmount;
	const float S = bSelected ? 1.f : 0.f;

	switch (ButtonStyle)
	{
		case ETalmerButtonStyle::Menu:
			SetImageColor(Background, Style->Accent.CopyWithNewOpacity(0.22f * H));
			if (AccentBar)
			{
				AccentBar->SetRenderOpacity(H);
				AccentBar->SetRenderScale(TalmerUI::IsUsingMouse() ? FVector2D(1.f, 1.f) : FVector2D(1.f, 0.35f + 0.65f * F));
			}
			SetTextColor(LabelText, Style->Text.CopyWithNewOpacity(FMath::Lerp(0.72f, Style->Text.A, H)));
			if (LabelText)
			{
				LabelText->SetRenderTranslation(FVector2D(10.f * F, 0.f));
			}
			break;
		case ETalmerButtonStyle::Primary:
		{
			const FLinearColor& A = Style->Accent;
			const float Gain = FMath::Lerp(0.92f, 1.12f, H);
			SetImageColor(Background, FLinearColor(A.R * Gain, A.G * Gain, A.B * Gain, 1.f));
			SetImageColor(Outline, Style->AccentText.CopyWithNewOpacity(0.6f * H));
			SetTextColor(LabelText, Style->AccentText);
			if (AccentBar)
			{
				AccentBar->SetRenderOpacity(H);
				AccentBar->SetRenderScale(FVector2D(1.f, 1.f));
			}
			break;
		}
		case ETalmerButtonStyle::Tab:
			if (AccentBar)
			{
				AccentBar->SetRenderOpacity(bSelected ? 1.f : 0.35f * H);
				AccentBar->SetRenderScale(FVector2D(bSelected ? 1.f : 0.4f + 0.3f * F, 1.f));
			}
			SetTextColor(LabelText, Lerp(Style->TextMuted, Style->Text, FMath::Max(0.7f * H, S)));
			break;
		case ETalmerButtonStyle::Ghost:
			SetTextColor(LabelText, bSelected ? Style->Accent : Lerp(Style->TextMuted, Style->Text, H));
			if (AccentBar)
			{
				AccentBar->SetRenderOpacity(H);
				AccentBar->SetRenderScale(FVector2D(1.f, 1.f));
			}
			break;
		case ETalmerButtonStyle::Danger:
			SetImageColor(Background, Lerp(Style->Surface, Style->SurfaceHighlight, H));
			SetImageColor(Outline, Lerp(Style->Border, Style->Danger, FMath::Max(H, S)));
			SetTextColor(LabelText, Lerp(Style->Text, Style->Danger, 0.35f + 0.65f * H));
			break;
		default:
			SetImageColor(Background, Lerp(Style->Surface, Style->SurfaceHighlight, H));
			SetImageColor(Outline, Lerp(Style->Border, Style->Accent, FMath::Max(H, S)));
			SetTextColor(LabelText, Style->Text);
			break;
	}

	const float Scale = 1.f - 0.025f * PressAmount;
	SetRenderScale(FVector2D(Scale, Scale));
	SetRenderOpacity(!GetIsEnabled() ? DisabledOpacity : (bLocked ? LockedOpacity : 1.f));
}

void UTalmerButton::SetHoldFillScale(float Share)
{
	if (HoldFill)
	{
		HoldFill->SetRenderScale(FVector2D(Share, 1.f));
	}
}
