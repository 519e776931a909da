/*
 * Builds and drives the pieces that the session screens have in common. The Make functions
 * construct named widgets in the caller's tree, taking colours and sizes from the current style;
 * SetStatus, TurnSpinner and ShowOrCollapse then change those widgets while the screen runs. No
 * state is kept here: the spinner's angle belongs to the caller and is passed in on each turn.
 */
#include "TalmerSessionScreenParts.h"

#include "Blueprint/WidgetTree.h"
#include "Components/BackgroundBlur.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include <cmath>

namespace TalmerSessionScreens
{
	UVerticalBox* MakeWideFrame(UWidgetTree* Tree)
	{
		const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
		UOverlay* Root = TalmerUI::Construct<UOverlay>(Tree, TEXT("RootOverlay"));
		if (!Root || !Style)
		{
			return nullptr;
		}
		Tree->RootWidget = Root;
		// An overlay draws its children in the order they are added, so the blur must come first,
		// then the tinted backdrop, then the content.
		if (Style->BackgroundBlur > 0.f)
		{
			if (UBackgroundBlur* Blur = TalmerUI::Construct<UBackgroundBlur>(Tree, TEXT("Blur")))
			{
				Blur->SetBlurStrength(Style->BackgroundBlur * 1.5f);
				TalmerUI::AddChild(Root, Blur);
			}
		}
		TalmerUI::AddChild(Root, TalmerUI::MakeImage(Tree, TEXT("Backdrop"), TalmerUI::MakeColorBrush(Style->Background.CopyWithNewOpacity(0.93f))));
		UVerticalBox* Content = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("Content"));
		const FMargin& Padding = Style->ScreenPadding;
		// The sides and top scale with the style while the bottom is fixed: a padding of 100 left
		// and 50 top gives 80 and 30, with 30 below.
		TalmerUI::AddChild(Root, Content, HAlign_Fill, VAlign_Fill, FMargin(Padding.Left * 0.8f, Padding.Top * 0.6f, Padding.Right * 0.8f, 30.f));
		return Content;
	}

	UImage* MakeSpinner(UWidgetTree* Tree, float Size)
	{
		const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
		UImage* Image = TalmerUI::MakeImage(Tree, TEXT("Spinner"), TalmerUI::MakeIconBrush(ETalmerTexture::Spinner, FVector2D(Size, Size), Style ? Style->Accent : FLinearColor::White));
		if (Image)
		{
			// The centre pivot makes the image turn in place. It starts collapsed until SetStatus
			// reports work.
			Image->SetRenderTransformPivot(FVector2D(0.5f, 0.5f));
			Image->SetVisibility(ESlateVisibility::Collapsed);
		}
		return Image;
	}

	UTextBlock* MakeTitle(UWidgetTree* Tree, const FText& Text)
	{
		const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
		UTextBlock* Title = TalmerUI::MakeText(Tree, TEXT("TitleText"), Text, ETalmerFont::Title, Style ? Style->Text : FLinearColor::White);
		if (Title && Style)
		{
			FSlateFontInfo Font = Title->GetFont();
			// Rounds to the nearest whole size: a title size of 40 gives 23.2, which becomes 23.
			Font.Size = std::floor(0.58f * static_cast<float>(Style->TitleSize) + 0.5f);
			Title->SetFont(Font);
		}
		return Title;
	}

	void SetStatus(UTextBlock* StatusText, UImage* Spinner, const FText& Text, bool bBusy)
	{
		if (StatusText)
		{
			StatusText->SetText(Text);
			StatusText->SetVisibility(Text.IsEmpty() ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);
		}
		if (Spinner)
		{
			Spinner->SetVisibility(bBusy ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
		}
	}

	void TurnSpinner(UImage* Spinner, float& InOutAngle, float DeltaSeconds)
	{
		// A collapsed spinner keeps its angle and carries on from there when shown again.
		if (!Spinner || Spinner->GetVisibility() == ESlateVisibility::Collapsed)
		{
			return;
		}
		// From 350 degrees, a frame of 0.05 seconds adds 15 and wraps 365 to 5. The remainder
		// keeps the sign of its input, so a negative one is lifted back into range below.
		InOutAngle = std::fmod(InOutAngle + SpinnerDegreesPerSecond * DeltaSeconds, 360.f);
		if (InOutAngle < 0.f)
		{
			InOutAngle += 360.f;
		}
		Spinner->SetRenderTransformAngle(InOutAngle);
	}

	void ShowOrCollapse(UWidget* Widget, bool bShown)
	{
		if (Widget)
		{
			Widget->SetVisibility(bShown ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
		}
	}

	// Measures the header in the translations with the sort arrow added, so that neither a
	// language change nor sorting alters the width. If the widest text measures 150.3, the header
	// needs 151 + 22 = 173: a Width of 120 grows to 173, while 230 stays.
	float GetColumnWidth(const TCHAR* HeaderKey, float Width)
	{
		// A ghost button's label sits 10 in from each side.
		constexpr float HeaderPadding = 2.f * 10.f + 2.f;
		TArray<FString> Headers;
		for (const FString& Header : TalmerText::GetTranslations(HeaderKey))
		{
			Headers.Add(Header + TEXT(" \u25BC"));
		}
		// Added on its own so that the text now on screen is measured even if the translations do
		// not include it.
		Headers.Add(TalmerText::Get(HeaderKey).ToString() + TEXT(" \u25BC"));
		return FMath::Max(Width, FMath::CeilToFloat(TalmerUI::MeasureWidestText(Headers, ETalmerFont::Body)) + HeaderPadding);
	}
}
