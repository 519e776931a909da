/*
 * Draws the screen a player watches while a level loads and passes on the key press or click that
 * ends the wait. The tree is built in code under fixed names, the members are bound by those
 * names, and NativeConstruct fills them from the loading subsystem's state and the settings. From
 * then on each tick pulls progress and tip from that same state, so the subsystem pushes nothing
 * here except ShowContinuePrompt. Input goes the other way, through ContinueLoading to the
 * subsystem's Continue.
 */
#include "Loading/TalmerLoadingScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/ProgressBar.h"
#include "Components/ScaleBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "Loading/TalmerLoadingScreenState.h"
#include "Loading/TalmerLoadingSettings.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	// At 320 degrees a second a full turn takes 1.125 seconds.
	constexpr float SpinnerDegreesPerSecond = 320.f;
	constexpr float ProgressSpeed = 8.f;
	constexpr float TextColumnWidth = 860.f;
	constexpr float BottomOffset = 104.f;
	constexpr int32 ViewportZOrder = 10000;

	// Zero fractional digits, so 0.46 prints as 46%. Built once and reused, as the percent text is
	// formatted on every tick.
	const FNumberFormattingOptions& WholePercent()
	{
		static const FNumberFormattingOptions Options = FNumberFormattingOptions().SetMaximumFractionalDigits(0);
		return Options;
	}

	// A shown widget is HitTestInvisible, so it never takes the mouse from the screen itself; a
	// hidden one is Collapsed and gives its space back to the layout. Null is accepted because a
	// bound or looked-up widget may be absent from the tree.
	void ShowIf(UWidget* Widget, bool bShown)
	{
		if (Widget)
		{
			Widget->SetVisibility(bShown ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
		}
	}
}

UTalmerLoadingScreen::UTalmerLoadingScreen()
{
	BackgroundImage = nullptr;
	TitleText = nullptr;
	DescriptionText = nullptr;
	TipLabel = nullptr;
	TipText = nullptr;
	Spinner = nullptr;
	PercentText = nullptr;
	ProgressBar = nullptr;
	ContinueText = nullptr;
	// Without this the screen could not hold keyboard focus, and NativeOnKeyDown would not hear
	// the key that continues.
	TalmerUI::SetFocusable(this, true);
}

// The names given here are a contract: BindWidgets and the lookups in NativeConstruct and
// ShowContinuePrompt find widgets by these exact strings, so a renamed widget stops being updated.
// Overlay children paint in the order they are added, which puts the backdrop layers first and the
// text, status row and bar above them. Every style value has a fallback for a missing style look.
void UTalmerLoadingScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	const FLinearColor Background = Style ? Style->Background : FLinearColor::Black;
	const FLinearColor Accent = Style ? Style->Accent : FLinearColor::White;
	const FLinearColor Border = Style ? Style->Border : FLinearColor::Gray;
	const FLinearColor TextColor = Style ? Style->Text : FLinearColor::White;
	const FLinearColor TextMuted = Style ? Style->TextMuted : FLinearColor::Gray;
	const FMargin ScreenPadding = Style ? Style->ScreenPadding : FMargin(110.f, 80.f);

	UOverlay* Root = TalmerUI::Construct<UOverlay>(Tree, TEXT("RootOverlay"));
	Tree->RootWidget = Root;
	// Forced to full opacity whatever alpha the style colour carries, so that the world behind the
	// screen does not show through.
	TalmerUI::AddChild(Root, TalmerUI::MakeImage(Tree, TEXT("Background"), TalmerUI::MakeColorBrush(Background.CopyWithNewOpacity(1.f))));
	UScaleBox* Scale = TalmerUI::Construct<UScaleBox>(Tree, TEXT("BackgroundScale"));
	// ScaleToFill keeps the picture's proportions and crops what sticks out, so no bars appear on
	// screens of another shape.
	Scale->SetStretch(EStretch::ScaleToFill);
	TalmerUI::AddChild(Root, Scale);
	TalmerUI::AddChild(Scale, TalmerUI::MakeImage(Tree, TEXT("BackgroundImage"), TalmerUI::MakeColorBrush(FLinearColor::White)));
	TalmerUI::AddChild(Root, TalmerUI::MakeImage(Tree, TEXT("BackgroundDim"), TalmerUI::MakeColorBrush(FLinearColor::Black)));
	TalmerUI::AddChild(Root, TalmerUI::MakeImage(Tree, TEXT("Glow"), TalmerUI::MakeIconBrush(ETalmerTexture::Backdrop, FVector2D(1700.f, 1200.f), Accent.CopyWithNewOpacity(0.16f))), HAlign_Left,
					   VAlign_Bottom);
	// The negative margins push this glow past the top and right edges, leaving only part of it in
	// view.
	TalmerUI::AddChild(Root, TalmerUI::MakeImage(Tree, TEXT("GlowTop"), TalmerUI::MakeIconBrush(ETalmerTexture::Glow, FVector2D(1100.f, 1100.f), Accent.CopyWithNewOpacity(0.05f))), HAlign_Right,
					   VAlign_Top, FMargin(0.f, -420.f, -380.f, 0.f));
	TalmerUI::AddChild(Root, TalmerUI::MakeImage(Tree, TEXT("Vignette"), TalmerUI::MakeIconBrush(ETalmerTexture::Vignette, FVector2D(256.f, 256.f), FLinearColor(0.f, 0.f, 0.f, 0.5f))));

	UVerticalBox* Column = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("Column"));
	TalmerUI::AddChild(Root, Column, HAlign_Left, VAlign_Bottom, FMargin(ScreenPadding.Left, 0.f, 0.f, BottomOffset));
	UTextBlock* Title = TalmerUI::MakeText(Tree, TEXT("TitleText"), TalmerUI::GetGameTitle(), ETalmerFont::Title, TextColor);
	FSlateFontInfo TitleFont = Title->GetFont();
	// The title is 0.7 of the style's title size, rounded to a whole size: the fallback 48 gives
	// 33.6, so 34.
	TitleFont.Size = (float)FMath::RoundToInt(0.7f * (float)(Style ? Style->TitleSize : 48));
	Title->SetFont(TitleFont);
	TalmerUI::AddChild(Column, Title);
	TalmerUI::AddChild(Column, TalmerUI::MakeAccentLine(Tree, TEXT("AccentLine"), 72.f), HAlign_Left, VAlign_Fill, FMargin(2.f, 16.f, 0.f, 0.f));
	// Auto-wrapped text breaks at the width it is given, so the description, and the tip below,
	// each sit in a box made with TextColumnWidth.
	USizeBox* DescriptionBox = TalmerUI::MakeSizeBox(Tree, TEXT("DescriptionBox"), TextColumnWidth, 0.f);
	TalmerUI::AddChild(Column, DescriptionBox, HAlign_Left, VAlign_Fill, FMargin(2.f, 18.f, 0.f, 0.f));
	UTextBlock* Description = TalmerUI::MakeText(Tree, TEXT("DescriptionText"), FText::GetEmpty(), ETalmerFont::Body, TextColor);
	Description->SetAutoWrapText(true);
	TalmerUI::AddChild(DescriptionBox, Description);
	TalmerUI::AddChild(Column, TalmerUI::MakeText(Tree, TEXT("TipLabel"), TalmerText::Get(TEXT("Menu.Tip")), ETalmerFont::Label, Accent), HAlign_Left, VAlign_Fill,
					   FMargin(2.f, 40.f, 0.f, 0.f));
	USizeBox* TipBox = TalmerUI::MakeSizeBox(Tree, TEXT("TipBox"), TextColumnWidth, 0.f);
	TalmerUI::AddChild(Column, TipBox, HAlign_Left, VAlign_Fill, FMargin(2.f, 10.f, 0.f, 0.f));
	UTextBlock* Tip = TalmerUI::MakeText(Tree, TEXT("TipText"), FText::GetEmpty(), ETalmerFont::Body, TextMuted);
	Tip->SetAutoWrapText(true);
	TalmerUI::AddChild(TipBox, Tip);

	UHorizontalBox* Status = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Status"));
	TalmerUI::AddChild(Root, Status, HAlign_Right, VAlign_Bottom, FMargin(0.f, 0.f, ScreenPadding.Right, BottomOffset));
	UTextBlock* Continue = TalmerUI::MakeText(Tree, TEXT("ContinueText"), TalmerText::Get(TEXT("Menu.PressAnyKey")), ETalmerFont::Label, TextColor);
	// Starts hidden and is revealed by ShowContinuePrompt, which hides LoadingText beside it, so
	// the two labels swap places in the row.
	Continue->SetVisibility(ESlateVisibility::Collapsed);
	TalmerUI::AddChild(Status, Continue, HAlign_Right, VAlign_Center, FMargin(0.f, 0.f, 18.f, 0.f));
	TalmerUI::AddChild(Status, TalmerUI::MakeText(Tree, TEXT("LoadingText"), TalmerText::Get(TEXT("Menu.Loading")), ETalmerFont::Label, TextColor), HAlign_Right, VAlign_Center,
					   FMargin(0.f, 0.f, 18.f, 0.f));
	TalmerUI::AddChild(Status, TalmerUI::MakeText(Tree, TEXT("PercentText"), FText::AsPercent(0.0), ETalmerFont::Label, Accent), HAlign_Right, VAlign_Center, FMargin(0.f, 0.f, 18.f, 0.f));
	UImage* SpinnerImage = TalmerUI::MakeImage(Tree, TEXT("Spinner"), TalmerUI::MakeIconBrush(ETalmerTexture::Spinner, FVector2D(40.f, 40.f), Accent));
	// NativeTick rotates the image around this pivot; the centre makes it spin in place instead of
	// swinging about a corner.
	SpinnerImage->SetRenderTransformPivot(FVector2D(0.5f, 0.5f));
	TalmerUI::AddChild(Status, SpinnerImage, HAlign_Right, VAlign_Center);

	USizeBox* ProgressBox = TalmerUI::MakeSizeBox(Tree, TEXT("ProgressBox"), 0.f, 3.f);
	TalmerUI::AddChild(Root, ProgressBox, HAlign_Fill, VAlign_Bottom);
	UProgressBar* Bar = TalmerUI::Construct<UProgressBar>(Tree, TEXT("ProgressBar"));
	FProgressBarStyle BarStyle;
	BarStyle.BackgroundImage = TalmerUI::MakeColorBrush(Border);
	// The fill is white because the bar multiplies it by the fill colour set below; a tinted brush
	// would darken the accent.
	BarStyle.FillImage = TalmerUI::MakeColorBrush(FLinearColor::White);
	BarStyle.MarqueeImage = TalmerUI::MakeColorBrush(FLinearColor::White);
	TalmerUI::SetProgressBarStyle(Bar, BarStyle);
	Bar->SetFillColorAndOpacity(Accent);
	TalmerUI::AddChild(ProgressBox, Bar);
}

void UTalmerLoadingScreen::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(BackgroundImage, TEXT("BackgroundImage"));
	FindNamedWidget(TitleText, TEXT("TitleText"));
	FindNamedWidget(DescriptionText, TEXT("DescriptionText"));
	FindNamedWidget(TipLabel, TEXT("TipLabel"));
	FindNamedWidget(TipText, TEXT("TipText"));
	FindNamedWidget(Spinner, TEXT("Spinner"));
	FindNamedWidget(PercentText, TEXT("PercentText"));
	FindNamedWidget(ProgressBar, TEXT("ProgressBar"));
	FindNamedWidget(ContinueText, TEXT("ContinueText"));
}

// Takes a snapshot of title, description, background and the show switches; NativeTick refreshes
// only progress and tip. The subsystem must therefore have filled its state before the widget
// reaches the viewport, as BeginLoading does. With no subsystem the game title stands alone,
// without description or tips. Settings needs no null check, since its Get falls back to the class
// defaults.
void UTalmerLoadingScreen::NativeConstruct()
{
	Super::NativeConstruct();
	const UTalmerLoadingSettings* Settings = UTalmerLoadingSettings::Get();
	const UTalmerLoadingSubsystem* Loading = UTalmerLoadingSubsystem::Get(this);
	const FTalmerLoadingScreenState* State = Loading ? &Loading->GetScreenState() : nullptr;
	UTexture2D* Background = Loading ? Loading->Background.Get() : nullptr;

	if (BackgroundImage)
	{
		if (Background)
		{
			BackgroundImage->SetBrushFromTexture(Background, true);
		}
		// The brush is plain white until a texture replaces it, so without a picture the image has
		// to be hidden or it would cover the background colour.
		ShowIf(BackgroundImage, Background != nullptr);
	}
	if (UImage* Dim = WidgetTree ? Cast<UImage>(WidgetTree->FindWidget(TEXT("BackgroundDim"))) : nullptr)
	{
		// The dim layer exists to keep text readable over a picture; with no picture its alpha is
		// 0 and the style's background shows unchanged.
		Dim->SetColorAndOpacity(FLinearColor(0.f, 0.f, 0.f, Background ? Settings->BackgroundDim : 0.f));
	}
	ShowIf(WidgetTree ? WidgetTree->FindWidget(TEXT("Glow")) : nullptr, Background == nullptr);
	if (TitleText)
	{
		// An empty title in the state also falls back to the game title, so the line is not blank.
		TitleText->SetText(State && !State->Title.IsEmpty() ? State->Title : TalmerUI::GetGameTitle());
	}
	if (DescriptionText)
	{
		const FText Description = State ? State->Description : FText::GetEmpty();
		DescriptionText->SetText(Description);
		ShowIf(DescriptionText, !Description.IsEmpty());
	}
	// Label and tip are shown or hidden together, so the label does not stand over an empty line.
	const bool bTips = Settings->bShowTips && State && State->Tips.Num() > 0;
	ShowIf(TipLabel, bTips);
	ShowIf(TipText, bTips);
	ShowIf(Spinner, Settings->bShowSpinner);
	ShowIf(PercentText, Settings->bShowPercentage);
	ShowIf(ProgressBar, Settings->bShowProgressBar);
	// Starts at the progress already reached, so a screen constructed midway, say at 0.6, does not
	// glide up from zero.
	DisplayedProgress = State ? State->GetProgress() : 0.f;
	bWaitingForContinue = false;
}

void UTalmerLoadingScreen::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	Time += InDeltaTime;
	// Wrapped to below 360, so the angle stays small and keeps its float precision however long
	// the loading lasts.
	SpinnerAngle = FMath::Fmod(SpinnerAngle + SpinnerDegreesPerSecond * InDeltaTime, 360.f);
	if (Spinner)
	{
		Spinner->SetRenderTransformAngle(SpinnerAngle);
	}
	const UTalmerLoadingSubsystem* Loading = UTalmerLoadingSubsystem::Get(this);
	if (!Loading)
	{
		return;
	}
	const FTalmerLoadingScreenState& State = Loading->GetScreenState();
	const float Target = State.GetProgress();
	// A finished loading shows full at once; on the way there the bar glides and never overshoots.
	DisplayedProgress = Target >= 1.f ? 1.f : FMath::Min(TalmerUI::Approach(DisplayedProgress, Target, ProgressSpeed, InDeltaTime), Target);
	if (ProgressBar)
	{
		ProgressBar->SetPercent(DisplayedProgress);
	}
	if (PercentText)
	{
		// Whole percents, as the movie player's screen shows them: the glide's fractions would
		// flicker as decimals.
		PercentText->SetText(FText::AsPercent(FMath::RoundToInt(DisplayedProgress * 100.f) / 100.0, &WholePercent()));
	}
	if (TipText)
	{
		// The state measures tips from its StartTime, which BeginLoading takes from this same
		// platform clock; world time would not match it.
		TipText->SetText(State.GetTipAt(FPlatformTime::Seconds()));
	}
	if (bWaitingForContinue && ContinueText)
	{
		// The cosine swings the opacity between 0.45 and 1.0, about once every 2.6 seconds, so the
		// prompt pulses but stays legible.
		ContinueText->SetRenderOpacity(0.725f + 0.275f * FMath::Cos(2.4f * Time));
	}
	K2_OnProgress(DisplayedProgress);
}

// The subsystem calls this once the world is ready and the minimum display time has passed. The
// flag set here is what lets ContinueLoading through; earlier input has no effect.
void UTalmerLoadingScreen::ShowContinuePrompt()
{
	bWaitingForContinue = true;
	ShowIf(ContinueText, true);
	if (UWidget* LoadingLabel = WidgetTree ? WidgetTree->FindWidget(TEXT("LoadingText")) : nullptr)
	{
		LoadingLabel->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (Spinner)
	{
		Spinner->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (APlayerController* PC = GetOwningPlayer())
	{
		// Key events reach this widget only while focus is on it or a child, so focus is requested
		// again now that a key is awaited.
		SetUserFocus(PC);
	}
	K2_OnContinuePrompt();
}

// The flag stays set after the first press, so further input during the fade calls Continue again;
// that does nothing, as the subsystem has left its WaitingForInput phase.
void UTalmerLoadingScreen::ContinueLoading() const
{
	if (!bWaitingForContinue)
	{
		return;
	}
	if (UTalmerLoadingSubsystem* Loading = UTalmerLoadingSubsystem::Get(this))
	{
		Loading->Continue();
	}
}

// Reports the key as handled even while nothing is awaited, so a press during loading does not
// bubble on to other widgets. Gamepad buttons arrive here as keys too.
FReply UTalmerLoadingScreen::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	ContinueLoading();
	return FReply::Handled();
}

// A click counts as any key, and is likewise consumed before the prompt appears.
FReply UTalmerLoadingScreen::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	ContinueLoading();
	return FReply::Handled();
}
