/*
 * Builds the interface's widget trees in code. Small makers each construct one named widget and
 * set its look from the style, AddChild puts it into a panel and lays out its slot, and the frame
 * functions combine both into whole screens and dialogs. A frame function makes its overlay the
 * tree's root and returns the vertical box that the caller goes on to fill. Makers hand on a null
 * widget and AddChild ignores one, so calls can be nested without a check at each step. The order
 * of AddChild calls on an overlay is the drawing order, the first being the lowest.
 */
#include "Widgets/TalmerWidgetBuilders.h"

#include "Blueprint/WidgetTree.h"
#include "Components/BackgroundBlur.h"
#include "Components/Border.h"
#include "Components/BorderSlot.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/PanelWidget.h"
#include "Components/ProgressBar.h"
#include "Components/ScrollBox.h"
#include "Components/ScrollBoxSlot.h"
#include "Components/SizeBox.h"
#include "Components/SizeBoxSlot.h"
#include "Components/Spacer.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Components/WrapBoxSlot.h"
#include "Engine/Texture2D.h"
#include "Fonts/FontMeasure.h"
#include "Framework/Application/SlateApplication.h"
#include "Interfaces/IPluginManager.h"
#include "Misc/App.h"
#include "Misc/Paths.h"
#include "Style/TalmerIcons.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerHintBar.h"

namespace
{
	// Side margins of the pills are halved so their round ends keep their shape when stretched.
	bool IsPill(ETalmerTexture Texture)
	{
		return Texture == ETalmerTexture::Pill || Texture == ETalmerTexture::PillOutline;
	}

	// Adds a half and takes the floor, so a tie goes up: 24.5 gives 25, and -2.5 gives -2.
	float RoundHalfUp(float Value)
	{
		return FMath::FloorToFloat(Value + 0.5f);
	}

	// A positive Fill is a weight for sharing the space left over: siblings with 1 and 3 get a
	// quarter and three quarters of it. Zero or less lets the child take its own desired size.
	FSlateChildSize SizeRule(float Fill)
	{
		if (Fill > 0.f)
		{
			FSlateChildSize Size(ESlateSizeRule::Fill);
			Size.Value = Fill;
			return Size;
		}
		return FSlateChildSize(ESlateSizeRule::Automatic);
	}

	// The slot classes have these setters without a common base that declares them, so a template
	// reaches them by name.
	template <typename SlotType>
	void PlaceAligned(SlotType* Slot, EHorizontalAlignment HAlign, EVerticalAlignment VAlign, const FMargin& Padding)
	{
		Slot->SetHorizontalAlignment(HAlign);
		Slot->SetVerticalAlignment(VAlign);
		Slot->SetPadding(Padding);
	}
}

namespace TalmerUI
{
	// The panel decides the class of the slot, so the layout is applied by trying each known
	// class. Fill counts only in vertical and horizontal boxes. A slot of another class keeps its
	// default layout and is still returned.
	UPanelSlot* AddChild(UPanelWidget* Panel, UWidget* Child, EHorizontalAlignment HAlign, EVerticalAlignment VAlign, const FMargin& Padding, float Fill)
	{
		if (!Panel || !Child)
		{
			return nullptr;
		}
		// Null when a panel for a single child, such as a border or a size box, is already
		// occupied; the casts below then all fail and null is returned.
		UPanelSlot* Slot = Panel->AddChild(Child);
		if (UOverlaySlot* Overlay = Cast<UOverlaySlot>(Slot))
		{
			PlaceAligned(Overlay, HAlign, VAlign, Padding);
		}
		else if (UBorderSlot* Border = Cast<UBorderSlot>(Slot))
		{
			PlaceAligned(Border, HAlign, VAlign, Padding);
		}
		else if (USizeBoxSlot* SizeBox = Cast<USizeBoxSlot>(Slot))
		{
			PlaceAligned(SizeBox, HAlign, VAlign, Padding);
		}
		else if (UVerticalBoxSlot* Vertical = Cast<UVerticalBoxSlot>(Slot))
		{
			PlaceAligned(Vertical, HAlign, VAlign, Padding);
			Vertical->SetSize(SizeRule(Fill));
		}
		else if (UHorizontalBoxSlot* Horizontal = Cast<UHorizontalBoxSlot>(Slot))
		{
			PlaceAligned(Horizontal, HAlign, VAlign, Padding);
			Horizontal->SetSize(SizeRule(Fill));
		}
		else if (UScrollBoxSlot* Scroll = Cast<UScrollBoxSlot>(Slot))
		{
			// VAlign is not applied to a scroll box's slot.
			Scroll->SetHorizontalAlignment(HAlign);
			Scroll->SetPadding(Padding);
		}
		else if (UWrapBoxSlot* Wrap = Cast<UWrapBoxSlot>(Slot))
		{
			PlaceAligned(Wrap, HAlign, VAlign, Padding);
		}
		return Slot;
	}

	UTextBlock* MakeText(UWidgetTree* Tree, FName Name, const FText& Text, ETalmerFont Font, const FLinearColor& Color, ETextJustify Justification)
	{
		UTextBlock* Block = Construct<UTextBlock>(Tree, Name);
		if (!Block)
		{
			return nullptr;
		}
		Block->SetText(Text);
		Block->SetFont(GetFont(Font));
		Block->SetColorAndOpacity(FSlateColor(Color));
		Block->SetJustification(Justification);
		// MeasureWidestText repeats this list of upper-case fonts; change both together, or
		// measured widths stop matching what is drawn. The policy changes only the display, and
		// the block's text keeps its own case.
		const bool bUpper = Font == ETalmerFont::Title || Font == ETalmerFont::MenuButton || Font == ETalmerFont::Label;
		Block->SetTextTransformPolicy(bUpper ? ETextTransformPolicy::ToUpper : ETextTransformPolicy::None);
		return Block;
	}

	// Gives the width of the longest text at scale 1, or 0 for an empty list. It lets a caller
	// reserve room before any of the texts is shown.
	float MeasureWidestText(const TArray<FString>& Texts, ETalmerFont Font)
	{
		// The font measuring service comes from the Slate application, which does not exist in a
		// run without an interface.
		if (!FSlateApplication::IsInitialized())
		{
			return 0.f;
		}
		const FSlateFontInfo Info = GetFont(Font);
		const bool bUpper = Font == ETalmerFont::Title || Font == ETalmerFont::MenuButton || Font == ETalmerFont::Label;
		const TSharedRef<FSlateFontMeasure> Measure = FSlateApplicationBase::GetFontMeasureService();
		float Widest = 0.f;
		for (const FString& Text : Texts)
		{
			// Capitals are usually wider, so the text is measured in the case in which MakeText
			// would show it.
			Widest = FMath::Max(Widest, static_cast<float>(Measure->Measure(bUpper ? Text.ToUpper() : Text, Info).X));
		}
		return Widest;
	}

	UImage* MakeImage(UWidgetTree* Tree, FName Name, const FSlateBrush& Brush)
	{
		UImage* Image = Construct<UImage>(Tree, Name);
		if (Image)
		{
			Image->SetBrush(Brush);
		}
		return Image;
	}

	// A width or height of zero or less sets no override, and that side follows the content.
	USizeBox* MakeSizeBox(UWidgetTree* Tree, FName Name, float Width, float Height)
	{
		USizeBox* Box = Construct<USizeBox>(Tree, Name);
		if (Box)
		{
			if (Width > 0.f)
			{
				Box->SetWidthOverride(Width);
			}
			if (Height > 0.f)
			{
				Box->SetHeightOverride(Height);
			}
		}
		return Box;
	}

	USpacer* MakeSpacer(UWidgetTree* Tree, FName Name, float Width, float Height)
	{
		USpacer* Spacer = Construct<USpacer>(Tree, Name);
		if (Spacer)
		{
			Spacer->SetSize(FVector2D(Width, Height));
		}
		return Spacer;
	}

	UBorder* MakeBorder(UWidgetTree* Tree, FName Name, const FSlateBrush& Brush, const FMargin& Padding)
	{
		UBorder* Border = Construct<UBorder>(Tree, Name);
		if (Border)
		{
			Border->SetBrush(Brush);
			Border->SetPadding(Padding);
		}
		return Border;
	}

	UTalmerButton* MakeButton(UWidgetTree* Tree, FName Name, const FText& Label, ETalmerButtonStyle Style, float MinWidth)
	{
		UTalmerButton* Button = Construct<UTalmerButton>(Tree, Name);
		if (Button)
		{
			Button->SetLabel(Label);
			Button->ButtonStyle = Style;
			Button->MinWidth = MinWidth;
		}
		return Button;
	}

	// The size lives in the brush, Width by 3, and counts only as the desired size. The slot must
	// not stretch the line sideways, which is why the frames add it with HAlign_Left.
	UImage* MakeAccentLine(UWidgetTree* Tree, FName Name, float Width)
	{
		const UTalmerStyle* Style = GetStyle();
		FSlateBrush Brush = MakeColorBrush(Style ? Style->Accent : FLinearColor::White);
		Brush.ImageSize = FVector2D(Width, 3.f);
		return MakeImage(Tree, Name, Brush);
	}

	// With no texture set, the Image draw type fills the whole area with the tint.
	FSlateBrush MakeColorBrush(const FLinearColor& Color)
	{
		FSlateBrush Brush;
		Brush.DrawAs = ESlateBrushDrawType::Image;
		Brush.TintColor = FSlateColor(Color);
		return Brush;
	}

	FSlateBrush MakeIconBrush(ETalmerTexture Texture, const FVector2D& ImageSize, const FLinearColor& Tint)
	{
		FSlateBrush Brush;
		UTexture2D* Resource = GetTexture(Texture);
		Brush.SetResourceObject(Resource);
		Brush.ImageSize = ImageSize;
		Brush.TintColor = FSlateColor(Tint);
		// Without its texture an Image brush would show as a solid rectangle of the tint, so
		// nothing is drawn. ImageSize is set either way, and the layout does not shift.
		Brush.DrawAs = Resource ? ESlateBrushDrawType::Image : ESlateBrushDrawType::NoDrawType;
		return Brush;
	}

	// Makes a brush whose corners keep their size while the middle stretches. Size matters only
	// when the texture is missing.
	FSlateBrush MakeBoxBrush(ETalmerTexture Texture, const FLinearColor& Tint, float Size)
	{
		FSlateBrush Brush;
		Brush.TintColor = FSlateColor(Tint);
		UTexture2D* Resource = GetTexture(Texture);
		if (!Resource)
		{
			const float Side = 2.f * (Size < 0.f ? 8.f : Size);
			Brush.DrawAs = ESlateBrushDrawType::Image;
			Brush.ImageSize = FVector2D(Side, Side);
			return Brush;
		}
		// Box margins are fractions of the texture, not pixels, and are held to at least 0.01. For
		// a pill with a margin of 0.5, the sides get 0.25 while top and bottom keep 0.5.
		const float Margin = FMath::Max(GetBoxMargin(Texture), 0.01f);
		const float Side = IsPill(Texture) ? Margin * 0.5f : Margin;
		Brush.SetResourceObject(Resource);
		Brush.DrawAs = ESlateBrushDrawType::Box;
		Brush.Margin = FMargin(Side, Margin, Side, Margin);
		// Slate multiplies the margins by this size to get the drawn corners: a texture 64 wide
		// with a margin of 0.25 has corners 16 wide.
		Brush.ImageSize = FVector2D(static_cast<float>(Resource->GetSizeX()), static_cast<float>(Resource->GetSizeY()));
		return Brush;
	}

	FSlateBrush MakeNoBrush()
	{
		FSlateBrush Brush;
		Brush.DrawAs = ESlateBrushDrawType::NoDrawType;
		return Brush;
	}

	// Stacks blur, backdrop, glow and content in one overlay. The result is null when there is no
	// style, and the tree's root is then left as it was, so callers must check before filling the
	// box.
	UVerticalBox* MakeScreenFrame(UWidgetTree* Tree, const FText& Title, const FScreenFrameLook& Look)
	{
		const UTalmerStyle* Style = GetStyle();
		UOverlay* Root = Construct<UOverlay>(Tree, TEXT("RootOverlay"));
		if (!Root || !Style)
		{
			return nullptr;
		}
		Tree->RootWidget = Root;

		// The blur goes in first because it affects what is already drawn beneath it; added later,
		// it would blur the backdrop and the glow too. A strength of zero creates no widget at
		// all.
		if (Style->BackgroundBlur > 0.f)
		{
			if (UBackgroundBlur* Blur = Construct<UBackgroundBlur>(Tree, TEXT("Blur")))
			{
				Blur->SetBlurStrength(Style->BackgroundBlur * Look.BlurScale);
				AddChild(Root, Blur);
			}
		}
		AddChild(Root, MakeImage(Tree, TEXT("Backdrop"), MakeColorBrush(Style->Background.CopyWithNewOpacity(Look.BackdropOpacity))));
		AddChild(Root, MakeImage(Tree, TEXT("Glow"), MakeIconBrush(ETalmerTexture::Backdrop, Look.GlowSize, Style->Accent.CopyWithNewOpacity(0.08f))), HAlign_Left,
				 VAlign_Bottom);

		const FMargin& Padding = Style->ScreenPadding;
		USizeBox* MaxWidth = MakeSizeBox(Tree, TEXT("MaxWidth"), 0.f, 0.f);
		if (MaxWidth)
		{
			// The side padding lies inside this limit, so it is added on top of the content's
			// width. With 80 on each side and a content width of 1200, the limit is 1360.
			MaxWidth->SetMaxDesiredWidth(Padding.Left + Style->MaxContentWidth + Padding.Right);
		}
		AddChild(Root, MaxWidth, HAlign_Center, VAlign_Fill);

		UVerticalBox* Content = Construct<UVerticalBox>(Tree, TEXT("Content"));
		// Only the left, top and right of the style's padding are used; the bottom is a fixed 40.
		AddChild(MaxWidth, Content, HAlign_Fill, VAlign_Fill, FMargin(Padding.Left, Padding.Top - 10.f, Padding.Right, 40.f));

		UTextBlock* TitleText = MakeText(Tree, TEXT("TitleText"), Title, ETalmerFont::Title, Style->Text, ETextJustify::Left);
		if (TitleText)
		{
			// Starting from the block's own font keeps its typeface and changes only the size. A
			// TitleSize of 72 gives 41.76, rounded to 42.
			FSlateFontInfo Font = TitleText->GetFont();
			Font.Size = RoundHalfUp(0.58f * static_cast<float>(Style->TitleSize));
			TitleText->SetFont(Font);
		}
		AddChild(Content, TitleText, HAlign_Left, VAlign_Fill);
		// A spacer without height that makes the column ask for the full content width. Without it
		// the centred column would be only as wide as its widest child and would shift sideways as
		// the content changed.
		AddChild(Content, MakeSpacer(Tree, TEXT("WidthKeeper"), Style->MaxContentWidth, 0.f), HAlign_Left, VAlign_Fill);
		if (Look.bAccentLine)
		{
			AddChild(Content, MakeAccentLine(Tree, TEXT("AccentLine"), 64.f), HAlign_Left, VAlign_Fill, FMargin(2.f, 14.f, 0.f, 20.f));
		}
		return Content;
	}

	// The card has a fixed width and no height override, so it grows with what the caller adds to
	// the returned column. Here "Content" names the size box, while in MakeScreenFrame it names
	// the returned box.
	UVerticalBox* MakeDialogFrame(UWidgetTree* Tree, float CardWidth)
	{
		const UTalmerStyle* Style = GetStyle();
		UOverlay* Root = Construct<UOverlay>(Tree, TEXT("RootOverlay"));
		if (!Root || !Style)
		{
			return nullptr;
		}
		Tree->RootWidget = Root;

		AddChild(Root, MakeImage(Tree, TEXT("Dim"), MakeColorBrush(Style->Backdrop)));
		USizeBox* Card = MakeSizeBox(Tree, TEXT("Content"), CardWidth, 0.f);
		AddChild(Root, Card, HAlign_Center, VAlign_Center);

		// A size box holds a single child, so the layers of the card need an overlay of their own.
		UOverlay* CardStack = Construct<UOverlay>(Tree, TEXT("CardStack"));
		AddChild(Card, CardStack);
		// The shadow reaches 44 beyond the card on every side.
		AddChild(CardStack, MakeImage(Tree, TEXT("Shadow"), MakeBoxBrush(ETalmerTexture::Shadow, FLinearColor(0.f, 0.f, 0.f, 0.75f), 48.f)), HAlign_Fill, VAlign_Fill,
				 FMargin(-44.f));
		AddChild(CardStack, MakeImage(Tree, TEXT("Panel"), MakeBoxBrush(ETalmerTexture::Panel, Style->Background.CopyWithNewOpacity(0.99f))));
		AddChild(CardStack, MakeImage(Tree, TEXT("PanelOutline"), MakeBoxBrush(ETalmerTexture::PanelOutline, Style->Border)));

		UVerticalBox* Column = Construct<UVerticalBox>(Tree, TEXT("Column"));
		// The side padding comes out of the card's width: a card of 620 leaves 532 for the column.
		AddChild(CardStack, Column, HAlign_Fill, VAlign_Fill, FMargin(44.f, 40.f, 44.f, 36.f));
		AddChild(Column, MakeAccentLine(Tree, TEXT("AccentLine"), 48.f), HAlign_Left, VAlign_Fill);
		return Column;
	}

	// Unlike the frames, this leaves the tree's root alone and, without a style, still returns the
	// bare overlay, so the caller's content has a place to go.
	UOverlay* MakeCard(UWidgetTree* Tree, FName Name)
	{
		const UTalmerStyle* Style = GetStyle();
		UOverlay* Card = Construct<UOverlay>(Tree, Name);
		if (!Card || !Style)
		{
			return Card;
		}
		// The layers are named after the card, "Row" giving "RowBackground" and "RowOutline", so
		// that several cards can share one tree.
		const FString Base = Name.ToString();
		AddChild(Card, MakeImage(Tree, FName(*(Base + TEXT("Background"))), MakeBoxBrush(ETalmerTexture::Panel, Style->Surface)));
		AddChild(Card, MakeImage(Tree, FName(*(Base + TEXT("Outline"))), MakeBoxBrush(ETalmerTexture::PanelOutline, Style->Border)));
		return Card;
	}

	UTextBlock* MakeDialogTitle(UWidgetTree* Tree, const FText& Title)
	{
		const UTalmerStyle* Style = GetStyle();
		UTextBlock* TitleText = MakeText(Tree, TEXT("TitleText"), Title, ETalmerFont::Heading, Style ? Style->Text : FLinearColor::White, ETextJustify::Left);
		// Without a style the title stays white in the unscaled heading font and does not wrap.
		if (TitleText && Style)
		{
			FSlateFontInfo Font = TitleText->GetFont();
			Font.Size = RoundHalfUp(0.82f * static_cast<float>(Style->HeadingSize));
			TitleText->SetFont(Font);
			// A dialog's card has a fixed width, so a long title has to break into lines to fit.
			TitleText->SetAutoWrapText(true);
		}
		return TitleText;
	}

	void AddFooter(UWidgetTree* Tree, UVerticalBox* Box)
	{
		if (!Tree || !Box)
		{
			return;
		}
		UHorizontalBox* Row = Construct<UHorizontalBox>(Tree, TEXT("Footer"));
		AddChild(Box, Row, HAlign_Fill, VAlign_Fill, FMargin(0.f, 20.f, 0.f, 0.f));
		// The gap takes all the spare width of the row and so pushes the hint bar to the right
		// edge.
		AddChild(Row, MakeSpacer(Tree, TEXT("FooterGap"), 1.f, 1.f), HAlign_Fill, VAlign_Fill, FMargin(), 1.f);
		// The screen base binds the bar by this name.
		AddChild(Row, Construct<UTalmerHintBar>(Tree, TEXT("HintBar")), HAlign_Right, VAlign_Center);
	}

	void HideScrollShadows(UScrollBox* ScrollBox)
	{
		if (!ScrollBox)
		{
			return;
		}
		// The setter replaces the whole style, so a copy of the current one is edited to keep its
		// other values.
		FScrollBoxStyle Style = ScrollBox->GetWidgetStyle();
		Style.TopShadowBrush = MakeNoBrush();
		Style.BottomShadowBrush = MakeNoBrush();
		Style.LeftShadowBrush = MakeNoBrush();
		Style.RightShadowBrush = MakeNoBrush();
		ScrollBox->SetWidgetStyle(Style);
	}

	// Removes the scroll bar's background as well as the shadows, so a caller has no need to call
	// HideScrollShadows too.
	void HideButtonBackground(UScrollBox* ScrollBox)
	{
		if (!ScrollBox)
		{
			return;
		}
		HideScrollShadows(ScrollBox);
		// The thumb stays: it is the only sign of where the list stands.
		FScrollBarStyle Bar = ScrollBox->GetWidgetBarStyle();
		Bar.BackgroundBrush = MakeNoBrush();
		ScrollBox->SetWidgetBarStyle(Bar);
	}

	void SetProgressBarStyle(UProgressBar* ProgressBar, const FProgressBarStyle& Style)
	{
		if (!ProgressBar)
		{
			return;
		}
		// Only the three images are taken from Style; everything else stays as the bar already had
		// it.
		FProgressBarStyle Applied = ProgressBar->GetWidgetStyle();
		Applied.BackgroundImage = Style.BackgroundImage;
		Applied.FillImage = Style.FillImage;
		Applied.MarqueeImage = Style.MarqueeImage;
		ProgressBar->SetWidgetStyle(Applied);
	}

	// Turns a configured path into a full one without checking that the file exists.
	// "{Talmer}/Movies/A.mp4" is looked for in the plugin's content folder, "Movies/A.mp4" in the
	// project's, and an absolute path comes back unchanged. An empty path stays empty, as
	// otherwise it would resolve to the content folder itself.
	FString ResolveMediaPath(const FString& Path)
	{
		if (Path.IsEmpty())
		{
			return FString();
		}
		const FString PluginPrefix(TEXT("{Talmer}/"));
		if (Path.StartsWith(PluginPrefix, ESearchCase::IgnoreCase))
		{
			const TSharedPtr<IPlugin> Plugin = IPluginManager::Get().FindPlugin(TEXT("Talmer"));
			// The plugin manager knows where the plugin really lies; the fallback assumes the
			// project's plugin folder.
			const FString ContentDir = Plugin ? Plugin->GetContentDir() : FPaths::ProjectPluginsDir() + TEXT("Talmer/Content");
			return FPaths::ConvertRelativePathToFull(ContentDir / Path.RightChop(PluginPrefix.Len()));
		}
		if (FPaths::IsRelative(Path))
		{
			return FPaths::ConvertRelativePathToFull(FPaths::ProjectContentDir() / Path);
		}
		return Path;
	}

	FText GetGameTitle()
	{
		const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
		if (Settings && !Settings->GameTitle.IsEmpty())
		{
			return Settings->GameTitle;
		}
		// Without a configured title, the project's name is split into words: "MyGame" becomes "My
		// Game".
		return FText::FromString(FName::NameToDisplayString(FString(FApp::GetProjectName()), false));
	}
}
