/*
 * Builds the settings screen's widgets in code, finds the parts the screen works with, and updates
 * the few that change while it is open. The widget names are the link between the steps:
 * BuildDefaultTree gives them out and BindWidgets looks them up, so a name has to change in both
 * places. Binding must follow building, and it also hands the capture widgets to the rebinding
 * helper. UpdateLivePreview and UpdateTabKeyIcons then work on the bound widgets, skip those that
 * were not found, and write only when something has changed.
 */
#include "Settings/Rows/TalmerSettingsScreen.h"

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
#include "Settings/KeyBinding/TalmerKeyRebinding.h"
#include "Settings/Rows/TalmerSetting.h"
#include "Settings/Screens/TalmerBrightnessPreview.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerHintBar.h"
#include "Widgets/TalmerKeyIcon.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

// The settings screen's default tree, for a screen without a designed one, the parts of any tree
// the screen works with, and what of them changes frame by frame.

namespace
{
	constexpr float PreviewSpeed = 8.f;
	constexpr float TabKeyIconHeight = 28.f;

	// Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2.
	float RoundHalfUp(float Value)
	{
		return FMath::FloorToFloat(Value + 0.5f);
	}

	// Changes a copy of the text's current font and sets it back, so typeface and other font
	// settings stay as they were. A heading size of 28 scaled by 0.78 is 21.84, which is rounded
	// to 22.
	void SetFontSize(UTextBlock* Text, float Size)
	{
		if (Text)
		{
			FSlateFontInfo Font = Text->GetFont();
			Font.Size = RoundHalfUp(Size);
			Text->SetFont(Font);
		}
	}

	// A nine-slice panel image filling its overlay.
	UImage* MakePanelImage(UWidgetTree* Tree, const TCHAR* Name, ETalmerTexture Texture, const FLinearColor& Tint, float Size = -1.f)
	{
		return TalmerUI::MakeImage(Tree, FName(Name), TalmerUI::MakeBoxBrush(Texture, Tint, Size));
	}

	UTalmerKeyIcon* MakeTabKeyIcon(UWidgetTree* Tree, const TCHAR* Name, const FKey& Key)
	{
		UTalmerKeyIcon* Icon = TalmerUI::Construct<UTalmerKeyIcon>(Tree, Name);
		if (Icon)
		{
			Icon->IconHeight = TabKeyIconHeight;
			Icon->SetKey(Key);
		}
		return Icon;
	}
}

// Stacks the tab row, divider, body and footer in one column, with the capture layer above them
// all. TabBox and RowList are left empty here, and the description and capture texts start blank.
void UTalmerSettingsScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Tree || !Style)
	{
		return;
	}
	UVerticalBox* Column = TalmerUI::MakeScreenFrame(Tree, TalmerText::Get(TEXT("Menu.Settings")), TalmerUI::ListScreenLook);
	// The frame has to be made first, since the root is read from the tree afterwards. The root
	// must be an overlay because the capture layer is later laid over the column; with any other
	// root the build stops here.
	UOverlay* Root = Cast<UOverlay>(Tree->RootWidget);
	if (!Column || !Root)
	{
		return;
	}

	// Q and E are only starting keys; UpdateTabKeyIcons replaces them with the menu keys of the
	// input device in use.
	UHorizontalBox* TabRow = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("TabRow"));
	TalmerUI::AddChild(Column, TabRow, HAlign_Fill, VAlign_Fill, FMargin(-6.f, 26.f, 0.f, 0.f));
	TalmerUI::AddChild(TabRow, MakeTabKeyIcon(Tree, TEXT("TabPreviousIcon"), EKeys::Q), HAlign_Left, VAlign_Center, FMargin(0.f, 0.f, 10.f, 0.f));
	TalmerUI::AddChild(TabRow, TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("TabBox")), HAlign_Left, VAlign_Center);
	TalmerUI::AddChild(TabRow, MakeTabKeyIcon(Tree, TEXT("TabNextIcon"), EKeys::E), HAlign_Left, VAlign_Center, FMargin(10.f, 0.f, 0.f, 0.f));

	FSlateBrush DividerBrush = TalmerUI::MakeColorBrush(Style->Border);
	// Only the height of 1 matters here, as the fill alignment stretches the width. The accent
	// line under the description title is aligned left instead, so it keeps its full 40 by 3 size.
	DividerBrush.ImageSize = FVector2D(8.f, 1.f);
	TalmerUI::AddChild(Column, TalmerUI::MakeImage(Tree, TEXT("Divider"), DividerBrush), HAlign_Fill, VAlign_Fill, FMargin(0.f, 2.f, 0.f, 0.f));

	UHorizontalBox* Body = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Body"));
	// The weight of 1 gives the body the height left over by the other parts of the column, so the
	// footer stays at the bottom.
	TalmerUI::AddChild(Column, Body, HAlign_Fill, VAlign_Fill, FMargin(0.f, 26.f, 0.f, 0.f), 1.f);

	UScrollBox* List = TalmerUI::Construct<UScrollBox>(Tree, TEXT("RowList"));
	List->SetScrollWhenFocusChanges(EScrollWhenFocusChanges::AnimatedScroll);
	List->SetScrollbarThickness(FVector2D(4.f, 4.f));
	TalmerUI::HideScrollShadows(List);
	// The current bar style is copied, changed and set back, so the fields not named here keep
	// their values.
	FScrollBarStyle Bar = List->GetWidgetBarStyle();
	Bar.BackgroundBrush = TalmerUI::MakeNoBrush();
	Bar.ThumbBrush = TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, FLinearColor::White);
	Bar.ThumbColor = Style->TextMuted.CopyWithNewOpacity(0.3f);
	List->SetWidgetBarStyle(Bar);
	// List and description panel share the width 1.75 to 1, so the list gets about 64 percent
	// (1.75 of 2.75).
	TalmerUI::AddChild(Body, List, HAlign_Fill, VAlign_Fill, FMargin(), 1.75f);

	UOverlay* Panel = TalmerUI::Construct<UOverlay>(Tree, TEXT("DescriptionPanel"));
	// Aligned to the top, so the panel is as tall as its content and does not stretch down beside
	// a long list.
	TalmerUI::AddChild(Body, Panel, HAlign_Fill, VAlign_Top, FMargin(44.f, 0.f, 0.f, 0.f), 1.f);
	// Overlay children draw in the order they are added: background first, then the outline, then
	// the text column.
	TalmerUI::AddChild(Panel, MakePanelImage(Tree, TEXT("DescriptionBackground"), ETalmerTexture::Panel, Style->Surface));
	TalmerUI::AddChild(Panel, MakePanelImage(Tree, TEXT("DescriptionOutline"), ETalmerTexture::PanelOutline, Style->Border));
	UVerticalBox* Description = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("DescriptionColumn"));
	TalmerUI::AddChild(Panel, Description, HAlign_Fill, VAlign_Fill, FMargin(36.f, 34.f, 36.f, 40.f));

	UTextBlock* DescribedTitle = TalmerUI::MakeText(Tree, TEXT("DescriptionTitle"), FText::GetEmpty(), ETalmerFont::Heading, Style->Text);
	SetFontSize(DescribedTitle, Style->HeadingSize * 0.78f);
	DescribedTitle->SetAutoWrapText(true);
	TalmerUI::AddChild(Description, DescribedTitle, HAlign_Fill, VAlign_Fill);
	FSlateBrush LineBrush = TalmerUI::MakeColorBrush(Style->Accent);
	LineBrush.ImageSize = FVector2D(40.f, 3.f);
	TalmerUI::AddChild(Description, TalmerUI::MakeImage(Tree, TEXT("DescriptionLine"), LineBrush), HAlign_Left, VAlign_Fill, FMargin(0.f, 16.f, 0.f, 0.f));
	UTextBlock* DescribedText = TalmerUI::MakeText(Tree, TEXT("DescriptionText"), FText::GetEmpty(), ETalmerFont::Body, Style->TextMuted);
	DescribedText->SetAutoWrapText(true);
	TalmerUI::AddChild(Description, DescribedText, HAlign_Fill, VAlign_Fill, FMargin(0.f, 18.f, 0.f, 0.f));
	UTextBlock* Restart = TalmerUI::MakeText(Tree, TEXT("RestartText"), TalmerText::Get(TEXT("Desc.RestartNote")), ETalmerFont::Small, Style->Accent);
	Restart->SetAutoWrapText(true);
	// Collapsed rather than hidden, so the note takes no room in the column until it is shown. The
	// image box and the brightness preview below start the same way.
	Restart->SetVisibility(ESlateVisibility::Collapsed);
	TalmerUI::AddChild(Description, Restart, HAlign_Fill, VAlign_Fill, FMargin(0.f, 14.f, 0.f, 0.f));
	USizeBox* ImageBox = TalmerUI::MakeSizeBox(Tree, TEXT("DescriptionImageBox"), 0.f, 0.f);
	// Caps the height the box asks for: a picture 600 units tall asks for 240 and cannot push the
	// rest of the panel away.
	ImageBox->SetMaxDesiredHeight(240.f);
	ImageBox->SetVisibility(ESlateVisibility::Collapsed);
	TalmerUI::AddChild(Description, ImageBox, HAlign_Fill, VAlign_Fill, FMargin(0.f, 22.f, 0.f, 0.f));
	TalmerUI::AddChild(ImageBox, TalmerUI::MakeImage(Tree, TEXT("DescriptionImage"), TalmerUI::MakeNoBrush()));
	UTalmerBrightnessPreview* Preview = TalmerUI::Construct<UTalmerBrightnessPreview>(Tree, TEXT("BrightnessPreview"));
	if (Preview)
	{
		Preview->SetVisibility(ESlateVisibility::Collapsed);
	}
	TalmerUI::AddChild(Description, Preview, HAlign_Fill, VAlign_Fill, FMargin(0.f, 22.f, 0.f, 0.f));

	UHorizontalBox* Footer = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Footer"));
	TalmerUI::AddChild(Column, Footer, HAlign_Fill, VAlign_Fill, FMargin(0.f, 24.f, 0.f, 0.f));
	// The empty spacer takes all the free width and so pushes the hint bar to the right edge.
	TalmerUI::AddChild(Footer, TalmerUI::MakeSpacer(Tree, TEXT("FooterGap"), 1.f, 1.f), HAlign_Fill, VAlign_Fill, FMargin(), 1.f);
	TalmerUI::AddChild(Footer, TalmerUI::Construct<UTalmerHintBar>(Tree, TEXT("HintBar")), HAlign_Right, VAlign_Center);

	// The key-capture overlay, over everything and collapsed until a capture starts.
	UOverlay* Capture = TalmerUI::Construct<UOverlay>(Tree, TEXT("CaptureLayer"));
	Capture->SetVisibility(ESlateVisibility::Collapsed);
	// Added to the root after the screen frame, which is what puts it on top; added earlier, it
	// would be drawn beneath the column.
	TalmerUI::AddChild(Root, Capture);
	TalmerUI::AddChild(Capture, TalmerUI::MakeImage(Tree, TEXT("CaptureDim"), TalmerUI::MakeColorBrush(Style->Backdrop)));
	USizeBox* Card = TalmerUI::MakeSizeBox(Tree, TEXT("CaptureCard"), 620.f, 0.f);
	TalmerUI::AddChild(Capture, Card, HAlign_Center, VAlign_Center);
	UOverlay* CardStack = TalmerUI::Construct<UOverlay>(Tree, TEXT("CaptureStack"));
	TalmerUI::AddChild(Card, CardStack);
	// The negative margin lets the shadow reach 44 units past the card on every side, so a card
	// 620 wide has a shadow 708 wide. It is added first to lie behind the panel.
	TalmerUI::AddChild(CardStack, MakePanelImage(Tree, TEXT("CaptureShadow"), ETalmerTexture::Shadow, FLinearColor(0.f, 0.f, 0.f, 0.75f), 48.f), HAlign_Fill, VAlign_Fill,
					   FMargin(-44.f));
	TalmerUI::AddChild(CardStack, MakePanelImage(Tree, TEXT("CapturePanel"), ETalmerTexture::Panel, Style->Background.CopyWithNewOpacity(0.99f)));
	TalmerUI::AddChild(CardStack, MakePanelImage(Tree, TEXT("CaptureOutline"), ETalmerTexture::PanelOutline, Style->Accent.CopyWithNewOpacity(0.55f)));
	UVerticalBox* CaptureColumn = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("CaptureColumn"));
	TalmerUI::AddChild(CardStack, CaptureColumn, HAlign_Fill, VAlign_Fill, FMargin(44.f, 40.f, 44.f, 40.f));
	UTextBlock* CaptureHeading = TalmerUI::MakeText(Tree, TEXT("CaptureTitle"), FText::GetEmpty(), ETalmerFont::Heading, Style->Text, ETextJustify::Center);
	SetFontSize(CaptureHeading, Style->HeadingSize * 0.78f);
	CaptureHeading->SetAutoWrapText(true);
	TalmerUI::AddChild(CaptureColumn, CaptureHeading, HAlign_Fill, VAlign_Fill);
	UTextBlock* CaptureHelp = TalmerUI::MakeText(Tree, TEXT("CaptureHint"), FText::GetEmpty(), ETalmerFont::Body, Style->TextMuted, ETextJustify::Center);
	CaptureHelp->SetAutoWrapText(true);
	TalmerUI::AddChild(CaptureColumn, CaptureHelp, HAlign_Fill, VAlign_Fill, FMargin(0.f, 16.f, 0.f, 0.f));
	TalmerUI::AddChild(CaptureColumn, TalmerUI::MakeText(Tree, TEXT("CaptureCountdown"), FText::GetEmpty(), ETalmerFont::Small, Style->Accent, ETextJustify::Center),
					   HAlign_Fill, VAlign_Fill, FMargin(0.f, 20.f, 0.f, 0.f));
}

// Works on the default tree and on a designed one, which may lack some of these widgets. A lookup
// through the widget tree gives null for a missing name or another type, so later users of those
// members test them first.
void UTalmerSettingsScreen::BindWidgets()
{
	Super::BindWidgets();
	if (!WidgetTree)
	{
		return;
	}
	FindNamedWidget(TitleText, TEXT("TitleText"));
	FindNamedWidget(TabBox, TEXT("TabBox"));
	FindNamedWidget(RowList, TEXT("RowList"));
	FindNamedWidget(DescriptionTitle, TEXT("DescriptionTitle"));
	FindNamedWidget(DescriptionText, TEXT("DescriptionText"));
	FindNamedWidget(CaptureLayer, TEXT("CaptureLayer"));
	FindNamedWidget(CaptureTitle, TEXT("CaptureTitle"));
	FindNamedWidget(CaptureHint, TEXT("CaptureHint"));
	FindNamedWidget(CaptureCountdown, TEXT("CaptureCountdown"));
	FindNamedWidget(DescriptionImage, TEXT("DescriptionImage"));
	FindNamedWidget(BrightnessPreview, TEXT("BrightnessPreview"));
	FindNamedWidget(RestartText, TEXT("RestartText"));
	// Must come after the lookups above; any earlier, the helper would be given capture widgets
	// that have not been found yet.
	Rebinding->SetOverlay({CaptureLayer, CaptureTitle, CaptureHint, CaptureCountdown, HintBar});
	Blur = WidgetTree->FindWidget<UBackgroundBlur>(TEXT("Blur"));
	Backdrop = WidgetTree->FindWidget<UImage>(TEXT("Backdrop"));
	// Looked up as a plain widget because only its render opacity is changed, so a designed tree
	// can use any widget type under this name.
	Glow = WidgetTree->FindWidget(TEXT("Glow"));
	DescriptionImageBox = WidgetTree->FindWidget(TEXT("DescriptionImageBox"));
	TabPreviousIcon = WidgetTree->FindWidget<UTalmerKeyIcon>(TEXT("TabPreviousIcon"));
	TabNextIcon = WidgetTree->FindWidget<UTalmerKeyIcon>(TEXT("TabNextIcon"));
}

// Fades the screen's backing away so the scene shows through while a setting that previews it is
// described. PreviewAmount runs from 0, the normal look, to 1, the full preview. At 0.5 the
// backdrop has opacity 0.65, the glow 0.5 and the blur half its base strength.
void UTalmerSettingsScreen::UpdateLivePreview(float DeltaTime)
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const UTalmerSetting* Described = DescribedSetting.Get();
	// Capturing a key turns the target back to 0, so the backing returns behind the capture card.
	const float Target = (Project && Project->bLiveGraphicsPreview && Described && Described->PreviewsScene() && !IsCapturingKey()) ? 1.f : 0.f;
	const float Next = TalmerUI::Approach(PreviewAmount, Target, PreviewSpeed, DeltaTime);
	// At rest no widget is touched, so each keeps the look it was built with until the first
	// preview begins.
	if (Next == PreviewAmount)
	{
		return;
	}
	PreviewAmount = Next;
	if (UImage* BackdropImage = Backdrop.Get())
	{
		// Stops at 0.3 instead of fading out fully, so the rows keep some backdrop behind them
		// even at full preview.
		BackdropImage->SetOpacity(1.f - 0.7f * PreviewAmount);
	}
	if (UWidget* GlowWidget = Glow.Get())
	{
		GlowWidget->SetRenderOpacity(1.f - PreviewAmount);
	}
	// A negative value means the base strength has not been read yet. It is read once, at the
	// first change: a style blur of 10 gives 15. Without a style it becomes 0 and stays there.
	if (BaseBlur < 0.f)
	{
		const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
		BaseBlur = Style ? Style->BackgroundBlur * 1.5f : 0.f;
	}
	if (UBackgroundBlur* BlurWidget = Blur.Get())
	{
		BlurWidget->SetBlurStrength((1.f - PreviewAmount) * BaseBlur);
	}
}

// Asks for the keys anew on each call, so a change of input device or menu key shows up without
// any notification. SetKey runs only when the key differs, which spares needless updates.
void UTalmerSettingsScreen::UpdateTabKeyIcons()
{
	const ETalmerInputDevice Device = GetInputDevice();
	if (UTalmerKeyIcon* Icon = TabPreviousIcon.Get())
	{
		const FKey Key = TalmerInput::GetMenuKey(ETalmerMenuAction::TabPrevious, Device);
		if (Icon->Key != Key)
		{
			Icon->SetKey(Key);
		}
	}
	if (UTalmerKeyIcon* Icon = TabNextIcon.Get())
	{
		const FKey Key = TalmerInput::GetMenuKey(ETalmerMenuAction::TabNext, Device);
		if (Icon->Key != Key)
		{
			Icon->SetKey(Key);
		}
	}
}
