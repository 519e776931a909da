/*
 * Builds a loading screen out of Slate widgets and keeps it in step with a shared state object.
 * Construct does the costly work once: it reads style and settings, makes the brushes, freezes the
 * strings and lays out the overlay. After that only the bound attributes run; each pins the widget
 * weakly and calls a getter, which reads progress or a tip index from State and picks from the
 * prepared texts. The spinner needs no state, only the clock. The images and the bar are given
 * pointers to brushes and a style held as members, so those must stay in place while the widgets
 * live.
 */
#include "Loading/STalmerLoadingScreen.h"

#include "Engine/Texture2D.h"
#include "HAL/PlatformTime.h"
#include "Loading/TalmerLoadingSettings.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Text/TalmerText.h"
#include "Widgets/Images/SImage.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SScaleBox.h"
#include "Widgets/Notifications/SProgressBar.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/TalmerWidgetBuilders.h"
#include "Widgets/Text/STextBlock.h"

namespace
{
	// At this rate the angle runs from 0 to 360 and starts again every 1.125 seconds.
	constexpr float SpinnerDegreesPerSecond = 320.f;
	constexpr float TextColumnWidth = 860.f;
	constexpr float BottomOffset = 104.f;

	// Takes the string as it reads now and marks it culture invariant, so a language change while
	// the screen is up does not alter it.
	FText Fixed(const FText& Text)
	{
		return FText::AsCultureInvariant(Text.ToString());
	}

	// Shown parts still let the pointer through. Collapsed ones take up no room in the layout.
	EVisibility ShownIf(bool bShown)
	{
		return bShown ? EVisibility::HitTestInvisible : EVisibility::Collapsed;
	}
}

void STalmerLoadingScreen::Construct(const FArguments& InArgs)
{
	State = InArgs._State;
	UTexture2D* Background = InArgs._Background;
	const UTalmerLoadingSettings* Settings = UTalmerLoadingSettings::Get();
	// The style may be missing, so every value taken from it has a fallback.
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	const FLinearColor BackgroundColor = Style ? Style->Background : FLinearColor::Black;
	const FLinearColor Accent = Style ? Style->Accent : FLinearColor::White;
	const FLinearColor BorderColor = Style ? Style->Border : FLinearColor::Gray;
	const FLinearColor TextColor = Style ? Style->Text : FLinearColor::White;
	const FLinearColor TextMuted = Style ? Style->TextMuted : FLinearColor::Gray;
	const FMargin ScreenPadding = Style ? Style->ScreenPadding : FMargin(110.f, 80.f);
	const bool bHasBackground = Background != nullptr;

	// Opacity is forced to 1 whatever the style's colour says, or whatever lies behind the screen
	// would show through.
	BackdropBrush = TalmerUI::MakeColorBrush(BackgroundColor.CopyWithNewOpacity(1.f));
	// Dimming applies only over a picture. The glow below is the reverse: it shows at 0.16 without
	// a picture and not at all with one.
	DimBrush = TalmerUI::MakeColorBrush(FLinearColor(0.f, 0.f, 0.f, bHasBackground ? Settings->BackgroundDim : 0.f));
	GlowBrush = TalmerUI::MakeIconBrush(ETalmerTexture::Backdrop, FVector2D(1700.f, 1200.f), Accent.CopyWithNewOpacity(bHasBackground ? 0.f : 0.16f));
	VignetteBrush = TalmerUI::MakeIconBrush(ETalmerTexture::Vignette, FVector2D(256.f, 256.f), FLinearColor(0.f, 0.f, 0.f, 0.5f));
	SpinnerBrush = TalmerUI::MakeIconBrush(ETalmerTexture::Spinner, FVector2D(40.f, 40.f), Accent);
	AccentLineBrush = TalmerUI::MakeColorBrush(Accent);
	AccentLineBrush.ImageSize = FVector2D(72.f, 3.f);
	if (bHasBackground)
	{
		BackgroundBrush.SetResourceObject(Background);
		// The scale box needs the real size to keep the picture's proportions. A 2048x1024 picture
		// on a 1920x1080 area scales by 1080/1024 to 2160x1080, and 120 units are cut off at each
		// side.
		BackgroundBrush.ImageSize = FVector2D((float)Background->GetSizeX(), (float)Background->GetSizeY());
		BackgroundBrush.DrawAs = ESlateBrushDrawType::Image;
	}
	BarStyle.BackgroundImage = TalmerUI::MakeColorBrush(BorderColor);
	BarStyle.FillImage = TalmerUI::MakeColorBrush(Accent);
	BarStyle.MarqueeImage = TalmerUI::MakeColorBrush(Accent);

	const bool bHasTips = State && State->Tips.Num() > 0;
	if (bHasTips)
	{
		// Kept in the order of State->Tips, because GetTipText uses the state's index on this
		// array.
		for (const FText& Tip : State->Tips)
		{
			TipTexts.Add(Fixed(Tip));
		}
	}
	// One text for each whole percent from 0 to 100, so the index is the percent itself and
	// nothing has to be formatted while the screen is painted.
	PercentTexts.Reserve(101);
	for (int32 Percent = 0; Percent <= 100; ++Percent)
	{
		PercentTexts.Add(Fixed(FText::AsPercent((double)Percent / 100.0)));
	}
	// A missing state or an empty title falls back to the game's own title.
	const FText Title = Fixed(State && !State->Title.IsEmpty() ? State->Title : TalmerUI::GetGameTitle());
	const FText Description = State ? Fixed(State->Description) : FText::GetEmpty();

	FSlateFontInfo TitleFont = TalmerUI::GetFont(ETalmerFont::Title);
	// With the fallback size of 48 this is 33.6, rounded to 34.
	TitleFont.Size = (float)FMath::RoundToInt(0.7f * (float)(Style ? Style->TitleSize : 48));
	const FSlateFontInfo BodyFont = TalmerUI::GetFont(ETalmerFont::Body);
	const FSlateFontInfo LabelFont = TalmerUI::GetFont(ETalmerFont::Label);
	// Children never outlive this widget, but a weak hold keeps a stray child painted on its own
	// from reading a widget that is gone.
	const TWeakPtr<STalmerLoadingScreen> WeakSelf = SharedThis(this);
	// Wraps a reader for use as an attribute. The widget is held only for the length of the call,
	// and the reader gets null once it is gone, so every reader passed in must handle null.
	auto Bound = [WeakSelf](auto Read)
	{
		return [WeakSelf, Read]
		{
			const TSharedPtr<STalmerLoadingScreen> Screen = WeakSelf.Pin();
			return Read(Screen.Get());
		};
	};

	const TSharedRef<SVerticalBox> Column = SNew(SVerticalBox);
	Column->AddSlot().AutoHeight()[SNew(STextBlock).Text(Title).Font(TitleFont).ColorAndOpacity(FSlateColor(TextColor)).TransformPolicy(ETextTransformPolicy::ToUpper)];
	// Left alignment keeps the line at its own width; filling the slot would stretch it across the
	// column.
	Column->AddSlot().AutoHeight().HAlign(HAlign_Left).Padding(2.f, 16.f, 0.f, 0.f)[SNew(SImage).Image(&AccentLineBrush)];
	// Collapsing the box rather than the text inside also drops the slot's padding, so an empty
	// description leaves no gap.
	Column->AddSlot().AutoHeight().Padding(2.f, 18.f, 0.f, 0.f)
		[SNew(SBox).WidthOverride(TextColumnWidth).Visibility(ShownIf(!Description.IsEmpty()))[SNew(STextBlock).Text(Description).Font(BodyFont).ColorAndOpacity(FSlateColor(TextColor)).AutoWrapText(true)]];
	// Tips need both the setting and at least one tip; the heading and the tip itself share this
	// value so that neither shows alone.
	const EVisibility TipVisibility = ShownIf(Settings->bShowTips && bHasTips);
	Column->AddSlot().AutoHeight().Padding(2.f, 40.f, 0.f, 0.f)
		[SNew(STextBlock).Text(Fixed(TalmerText::Get(TEXT("Menu.Tip")))).Font(LabelFont).ColorAndOpacity(FSlateColor(Accent)).TransformPolicy(ETextTransformPolicy::ToUpper).Visibility(TipVisibility)];
	Column->AddSlot().AutoHeight().Padding(2.f, 10.f, 0.f, 0.f)
		[SNew(SBox).WidthOverride(TextColumnWidth).Visibility(TipVisibility)[SNew(STextBlock).Text(TAttribute<FText>::CreateLambda(Bound([](const STalmerLoadingScreen* Screen)
																																		 { return Screen ? Screen->GetTipText(FPlatformTime::Seconds()) : FText::GetEmpty(); })))
																				 .Font(BodyFont)
																				 .ColorAndOpacity(FSlateColor(TextMuted))
																				 .AutoWrapText(true)]];

	const TSharedRef<SHorizontalBox> Status = SNew(SHorizontalBox);
	Status->AddSlot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 18.f, 0.f)[SNew(STextBlock).Text(Fixed(TalmerText::Get(TEXT("Menu.Loading")))).Font(LabelFont).ColorAndOpacity(FSlateColor(TextColor)).TransformPolicy(ETextTransformPolicy::ToUpper)];
	Status->AddSlot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 18.f, 0.f)[SNew(STextBlock).Text(TAttribute<FText>::CreateLambda(Bound([](const STalmerLoadingScreen* Screen)
																																				 { return Screen ? Screen->GetPercentText() : FText::GetEmpty(); })))
																						 .Font(LabelFont)
																						 .ColorAndOpacity(FSlateColor(Accent))
																						 .Visibility(ShownIf(Settings->bShowPercentage))];
	// The pivot at the centre makes the spinner turn in place.
	Status->AddSlot().AutoWidth().VAlign(VAlign_Center)
		[SNew(SImage)
			 .Image(&SpinnerBrush)
			 .Visibility(ShownIf(Settings->bShowSpinner))
			 .RenderTransformPivot(FVector2D(0.5f, 0.5f))
			 .RenderTransform(TAttribute<TOptional<FSlateRenderTransform>>::CreateLambda(Bound([](const STalmerLoadingScreen* Screen)
																							   { return TOptional<FSlateRenderTransform>(FSlateRenderTransform::MakeRotation(Screen ? Screen->GetSpinnerAngle(FPlatformTime::Seconds()) : 0.f)); })))];

	const TSharedRef<SWidget> Bar = SNew(SBox).HeightOverride(3.f).Visibility(ShownIf(Settings->bShowProgressBar))
										[SNew(SProgressBar).Style(&BarStyle).Percent(TAttribute<TOptional<float>>::CreateLambda(Bound([](const STalmerLoadingScreen* Screen)
																																	  { return TOptional<float>(Screen ? Screen->GetPercent() : 0.f); })))];

	// Later slots paint over earlier ones: backdrop, picture, dimming, glow and vignette come
	// first, so the texts and the bar stay readable on top.
	const TSharedRef<SOverlay> Root = SNew(SOverlay);
	Root->AddSlot()[SNew(SImage).Image(&BackdropBrush)];
	Root->AddSlot()[SNew(SScaleBox).Stretch(EStretch::ScaleToFill).Visibility(ShownIf(bHasBackground))[SNew(SImage).Image(&BackgroundBrush)]];
	Root->AddSlot()[SNew(SImage).Image(&DimBrush)];
	Root->AddSlot().HAlign(HAlign_Left).VAlign(VAlign_Bottom)[SNew(SImage).Image(&GlowBrush)];
	Root->AddSlot()[SNew(SImage).Image(&VignetteBrush)];
	Root->AddSlot().HAlign(HAlign_Left).VAlign(VAlign_Bottom).Padding(ScreenPadding.Left, 0.f, 0.f, BottomOffset)[Column];
	Root->AddSlot().HAlign(HAlign_Right).VAlign(VAlign_Bottom).Padding(0.f, 0.f, ScreenPadding.Right, BottomOffset)[Status];
	Root->AddSlot().HAlign(HAlign_Fill).VAlign(VAlign_Bottom)[Bar];
	ChildSlot[Root];
}

// Clamped here so that the bar and the percent text agree even if the state reports a value out of
// range. Without a state it is 0.
float STalmerLoadingScreen::GetPercent() const
{
	return State ? FMath::Clamp(State->GetProgress(), 0.f, 1.f) : 0.f;
}

// Rounds to the nearest percent: 0.994 reads 99 and 0.996 already reads 100. The count check
// covers a call made before Construct has filled the array.
FText STalmerLoadingScreen::GetPercentText() const
{
	return PercentTexts.Num() == 101 ? PercentTexts[FMath::Clamp(FMath::RoundToInt(GetPercent() * 100.f), 0, 100)] : FText::GetEmpty();
}

// No state, no current tip or an index past the tips copied in Construct gives an empty text.
FText STalmerLoadingScreen::GetTipText(double Now) const
{
	const int32 Index = State ? State->GetTipIndexAt(Now) : INDEX_NONE;
	return TipTexts.IsValidIndex(Index) ? TipTexts[Index] : FText::GetEmpty();
}

// The remainder is taken in double before the cast, because the clock can be large and a float
// would make the motion jerk. At 1.5 seconds, 480 wraps to 120.
float STalmerLoadingScreen::GetSpinnerAngle(double Now) const
{
	return (float)FMath::Fmod(Now * (double)SpinnerDegreesPerSecond, 360.0);
}
