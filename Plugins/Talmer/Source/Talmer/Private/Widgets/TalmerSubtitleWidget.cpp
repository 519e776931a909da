/*
 * Shows one subtitle line at a time, fading it in and out by render opacity. Lines come either
 * from code through ShowLine, with an optional speaker and duration, or from the engine's subtitle
 * manager through HandleSubtitleText; both write the same LineText, so the later one wins. Each
 * lays the box out at once, while NativeTick counts the time down and moves Opacity toward shown
 * or hidden. The engine's delegate is bound from NativeConstruct to NativeDestruct.
 */
#include "Widgets/TalmerSubtitleWidget.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Fonts/FontMeasure.h"
#include "Framework/Application/SlateApplication.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "SubtitleManager.h"
#include "TalmerProjectSettings.h"
#include "Widgets/TalmerWidgetBuilders.h"
#include "Widgets/TalmerWidgetServices.h"

namespace
{
	const FLinearColor SpeakerPalette[] = {
		FLinearColor(1.0f, 0.78f, 0.35f, 1.0f),
		FLinearColor(0.5f, 0.82f, 1.0f, 1.0f),
		FLinearColor(0.6f, 1.0f, 0.6f, 1.0f),
		FLinearColor(1.0f, 0.6f, 0.75f, 1.0f),
		FLinearColor(0.82f, 0.7f, 1.0f, 1.0f),
		FLinearColor(0.45f, 1.0f, 0.9f, 1.0f),
	};

	// Line font sizes by the subtitle size option, smallest first.
	const int32 LineFontSizes[] = {20, 26, 34, 44};

	// Opacity per second: a full fade takes 1/6 s, about 0.17 s.
	constexpr float FadeSpeed = 6.f;
	// The box's padding plus a little air, and the bounds of its width.
	constexpr float BoxWidthExtra = 52.f;
	constexpr float MinBoxWidth = 120.f;
	constexpr float MaxBoxWidth = 1180.f;
	// The width assumed when no renderer can measure the line.
	constexpr float UnmeasuredLineWidth = 600.f;
	constexpr float DefaultBackgroundOpacity = 0.6f;

	// Width of the whole line unwrapped, at scale 1. UpdateLayout must pass the same font it gives
	// the text block, or the box would not fit the words.
	float MeasureLineWidth(const FText& Line, const FSlateFontInfo& Font)
	{
		if (!FSlateApplication::IsInitialized())
		{
			return UnmeasuredLineWidth;
		}
		const FSlateRenderer* Renderer = FSlateApplication::Get().GetRenderer();
		if (!Renderer)
		{
			return UnmeasuredLineWidth;
		}
		return (float)Renderer->GetFontMeasureService()->Measure(Line.ToString(), Font, 1.f).X;
	}
}

UTalmerSubtitleWidget::UTalmerSubtitleWidget()
{
}

// A Duration of zero or less starts no countdown, so the line stays until it is cleared or
// replaced. Text and speaker must both be stored before UpdateLayout, which measures one and shows
// the other.
void UTalmerSubtitleWidget::ShowLine(const FText& Text, float Duration, const FText& Speaker)
{
	LineText = Text;
	TimeLeft = Duration;
	bEngineLine = false;
	if (SubtitleText)
	{
		SubtitleText->SetText(Text);
	}
	SpeakerName = Speaker;
	UpdateLayout();
}

void UTalmerSubtitleWidget::ClearLine()
{
	ForgetLine();
}

// Empties only the state. SubtitleText and SpeakerText keep their words, so the line stays
// readable while the tick fades it out.
void UTalmerSubtitleWidget::ForgetLine()
{
	LineText = FText::GetEmpty();
	TimeLeft = 0.f;
	bEngineLine = false;
}

// A colour set in the project settings wins. Otherwise the name's hash picks a palette entry, so a
// speaker keeps one colour without any stored table: a hash of 20 gives 20 % 6 = 2, the third
// entry. Different speakers can share a colour.
FLinearColor UTalmerSubtitleWidget::GetSpeakerColor(FString Speaker)
{
	if (const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get())
	{
		// The map compares its keys as strings do: ignoring letter case.
		if (const FLinearColor* Color = Settings->SpeakerColors.Find(Speaker))
		{
			return *Color;
		}
	}
	const uint32 Hash = GetTypeHash(Speaker.ToLower());
	return SpeakerPalette[Hash % UE_ARRAY_COUNT(SpeakerPalette)];
}

void UTalmerSubtitleWidget::UpdateLayout()
{
	FTalmerSubtitleOptions Options;
	Options.Size = 1.f;
	Options.BackgroundOpacity = DefaultBackgroundOpacity;
	int32 SizeIndex = 1;
	float BackgroundOpacity = DefaultBackgroundOpacity;
	if (TalmerWidgetServices::ReadSubtitleOptions(this, Options))
	{
		// The clamp keeps the index inside the four entries of LineFontSizes: 2.4 rounds to 2 and
		// gives size 34, while 7 becomes 3 and gives 44. Change the bound together with the array.
		SizeIndex = FMath::Clamp(FMath::RoundToInt(Options.Size), 0, 3);
		BackgroundOpacity = FMath::Clamp(Options.BackgroundOpacity, 0.f, 1.f);
	}
	const bool bShowNames = Options.bSpeakerNames;
	const bool bColourNames = Options.bSpeakerColors;
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();

	if (SpeakerText)
	{
		SpeakerText->SetText(SpeakerName);
		// A collapsed name takes no room, so the line below moves up into its place.
		SpeakerText->SetVisibility(SpeakerName.IsEmpty() || !bShowNames ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);
		const FLinearColor NameColour = bColourNames ? GetSpeakerColor(SpeakerName.ToString()) : (Style ? Style->Accent : FLinearColor::White);
		SpeakerText->SetColorAndOpacity(FSlateColor(NameColour));
	}

	if (SubtitleText)
	{
		FSlateFontInfo Font = TalmerUI::GetFont(ETalmerFont::Body);
		Font.Size = (float)LineFontSizes[SizeIndex];
		SubtitleText->SetFont(Font);
		// Looked up by name in the tree on each layout; a tree without a size box of this name
		// keeps its own width.
		if (USizeBox* MaxWidth = WidgetTree ? WidgetTree->FindWidget<USizeBox>(TEXT("MaxWidth")) : nullptr)
		{
			// The box hugs a short line and wraps a long one at its widest.
			const float Width = MeasureLineWidth(LineText, Font);
			// A line measured at 500 gives a box of 552, one of 40 is raised from 92 to 120, and
			// one of 1300 is held at 1180, where the text wraps.
			MaxWidth->SetWidthOverride(FMath::Clamp(Width + BoxWidthExtra, MinBoxWidth, MaxBoxWidth));
		}
	}

	if (Box)
	{
		// The option scales a ceiling of 0.9, so the default 0.6 gives an alpha of 0.54 and even
		// full opacity lets a little of the scene through.
		Box->SetBrushColor(FLinearColor(0.f, 0.f, 0.f, 0.9f * BackgroundOpacity));
	}
}

void UTalmerSubtitleWidget::HandleSubtitleText(const FText& Text)
{
	if (Text.IsEmpty())
	{
		// The engine ends only its own line; a line shown from code stays.
		if (bEngineLine)
		{
			ForgetLine();
		}
		return;
	}
	LineText = Text;
	// The engine clears or replaces its line itself.
	TimeLeft = 0.f;
	if (SubtitleText)
	{
		SubtitleText->SetText(Text);
	}
	// The engine's text arrives without a speaker; a name left from an earlier ShowLine would be
	// shown above the wrong words.
	SpeakerName = FText::GetEmpty();
	UpdateLayout();
	bEngineLine = true;
}

void UTalmerSubtitleWidget::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	const FLinearColor Accent = Style ? Style->Accent : FLinearColor::White;
	const FLinearColor TextColor = Style ? Style->Text : FLinearColor::White;

	// The names given here are the link to the rest of the class: BindWidgets finds Box,
	// SpeakerText and SubtitleText by them, and UpdateLayout finds MaxWidth. Rename them in both
	// places.
	UOverlay* Root = Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("RootOverlay"));
	Tree->RootWidget = Root;

	USizeBox* MaxWidth = TalmerUI::MakeSizeBox(Tree, TEXT("MaxWidth"), 0.f, 0.f);
	TalmerUI::AddChild(Root, MaxWidth, HAlign_Center, VAlign_Bottom, FMargin(60.f, 0.f, 60.f, 96.f));

	const FMargin BoxPadding(24.f, 12.f, 24.f, 12.f);
	UBorder* Background = TalmerUI::MakeBorder(Tree, TEXT("Box"), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, FLinearColor(0.f, 0.f, 0.f, 0.6f), 6.f), BoxPadding);
	TalmerUI::AddChild(MaxWidth, Background);

	UVerticalBox* Column = Tree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("Column"));
	// A border's slot padding is the border's own.
	TalmerUI::AddChild(Background, Column, HAlign_Fill, VAlign_Fill, BoxPadding);

	UTextBlock* Speaker = TalmerUI::MakeText(Tree, TEXT("SpeakerText"), FText::GetEmpty(), ETalmerFont::Label, Accent, ETextJustify::Center);
	TalmerUI::AddChild(Column, Speaker, HAlign_Center, VAlign_Fill, FMargin(0.f, 0.f, 0.f, 4.f));

	UTextBlock* Line = TalmerUI::MakeText(Tree, TEXT("SubtitleText"), FText::GetEmpty(), ETalmerFont::Body, TextColor, ETextJustify::Center);
	Line->SetAutoWrapText(true);
	Line->SetShadowOffset(FVector2D(1.f, 1.f));
	Line->SetShadowColorAndOpacity(FLinearColor(0.f, 0.f, 0.f, 0.8f));
	TalmerUI::AddChild(Column, Line, HAlign_Fill, VAlign_Fill, FMargin(), 1.f);
}

void UTalmerSubtitleWidget::BindWidgets()
{
	FindNamedWidget(Box, TEXT("Box"));
	FindNamedWidget(SpeakerText, TEXT("SpeakerText"));
	FindNamedWidget(SubtitleText, TEXT("SubtitleText"));
}

void UTalmerSubtitleWidget::NativeConstruct()
{
	Super::NativeConstruct();
	// Hidden by opacity and not by collapsing, since a collapsed widget gets no tick and could not
	// fade itself back in.
	SetVisibility(ESlateVisibility::HitTestInvisible);
	// Shown again from nothing: the tick fades a line that is still up back in.
	Opacity = 0.f;
	SetRenderOpacity(0.f);
	if (FSubtitleManager* Manager = FSubtitleManager::GetSubtitleManager())
	{
		// Construct can run again on the same widget; dropping the old binding first keeps one
		// engine line from being handled twice.
		if (SubtitleTextHandle.IsValid())
		{
			Manager->OnSetSubtitleText().Remove(SubtitleTextHandle);
		}
		SubtitleTextHandle = Manager->OnSetSubtitleText().AddUObject(this, &UTalmerSubtitleWidget::HandleSubtitleText);
	}
}

void UTalmerSubtitleWidget::NativeDestruct()
{
	if (SubtitleTextHandle.IsValid())
	{
		if (FSubtitleManager* Manager = FSubtitleManager::GetSubtitleManager())
		{
			Manager->OnSetSubtitleText().Remove(SubtitleTextHandle);
		}
		SubtitleTextHandle.Reset();
	}
	Super::NativeDestruct();
}

void UTalmerSubtitleWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	if (TimeLeft > 0.f)
	{
		TimeLeft -= InDeltaTime;
		if (TimeLeft <= 0.f)
		{
			ForgetLine();
		}
	}
	FTalmerSubtitleOptions Options;
	// When the options can't be read, subtitles count as on. They are read every tick, so
	// switching them off fades out a line already up without forgetting it.
	const bool bSubtitlesOn = !TalmerWidgetServices::ReadSubtitleOptions(this, Options) || Options.bShown;
	const float Target = !LineText.IsEmpty() && bSubtitlesOn ? 1.f : 0.f;
	const float Previous = Opacity;
	Opacity = FMath::FInterpConstantTo(Opacity, Target, InDeltaTime, FadeSpeed);
	if (Opacity != Previous)
	{
		SetRenderOpacity(Opacity);
		// Options may have changed while the line was hidden, so the layout is refreshed during a
		// fade-in. A fade-out keeps the look it had.
		if (Target > 0.f)
		{
			UpdateLayout();
		}
	}
}
