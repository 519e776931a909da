/*
 * Shows a notice with a title, a body and a prompt on a black backdrop, and lets the player go on
 * once a minimum time has passed. BuildDefaultTree creates the text blocks under the names that
 * BindWidgets looks up, and OnShown fills in the texts and restarts ShownTime. NativeTick advances
 * that time, and UpdatePrompt and OnContinue measure it against the same minimum, so the prompt
 * shows from the moment a key is accepted. OnContinue marks the notice as seen, then runs
 * OnComplete if one is set, or else closes the screen.
 */
#include "Loading/TalmerWarningScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	// Without project settings the minimum is zero, so the prompt shows and a key counts from the
	// start.
	float MinSecondsOf(const UTalmerProjectSettings* Project)
	{
		return Project ? Project->WarningMinSeconds : 0.f;
	}
}

UTalmerWarningScreen::UTalmerWarningScreen()
{
	// Closing on Back would go round the minimum time and the seen mark, which are both handled in
	// OnContinue.
	bCloseOnBack = false;
	bShowMouseCursor = false;
	bAnyKeyContinues = true;
}

void UTalmerWarningScreen::OnShown()
{
	Super::OnShown();
	// A screen that is shown again has to wait out the minimum time again.
	ShownTime = 0.f;
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	if (TitleText)
	{
		// A title left empty in the project falls back to the plugin's own text; the body below
		// follows the same rule.
		TitleText->SetText(Project && !Project->WarningTitle.IsEmpty() ? Project->WarningTitle : TalmerText::Get(TEXT("Warn.Title")));
	}
	if (BodyText)
	{
		BodyText->SetText(Project && !Project->WarningText.IsEmpty() ? Project->WarningText : TalmerText::Get(TEXT("Warn.Body")));
	}
	// Sets the opacity for time zero now, so the prompt does not stay visible until the first
	// tick.
	UpdatePrompt();
	// Key presses reach a widget through the focus, so the screen itself must be able to take it.
	TalmerUI::SetFocusable(this, true);
}

void UTalmerWarningScreen::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	ShownTime += InDeltaTime;
	UpdatePrompt();
}

void UTalmerWarningScreen::UpdatePrompt()
{
	if (!PromptText)
	{
		return;
	}
	// The prompt appears only when a key would be taken, and then starts at full strength.
	const float MinSeconds = MinSecondsOf(UTalmerProjectSettings::Get());
	// The cosine swings the opacity between 0.45 and 1, one pulse in about 2.6 seconds (2 pi /
	// 2.4). At ShownTime == MinSeconds it is cos(0), which gives 0.725 + 0.275 = 1.
	const float Opacity = ShownTime < MinSeconds ? 0.f : 0.725f + 0.275f * FMath::Cos(2.4f * (ShownTime - MinSeconds));
	PromptText->SetRenderOpacity(Opacity);
}

void UTalmerWarningScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Tree || !Style)
	{
		return;
	}
	UOverlay* Root = TalmerUI::Construct<UOverlay>(Tree, TEXT("RootOverlay"));
	Tree->RootWidget = Root;
	// An overlay draws its children in the order they were added, so the backdrop goes in first to
	// lie behind the text.
	TalmerUI::AddChild(Root, TalmerUI::MakeImage(Tree, TEXT("Backdrop"), TalmerUI::MakeColorBrush(FLinearColor::Black)));

	USizeBox* MaxWidth = TalmerUI::Construct<USizeBox>(Tree, TEXT("MaxWidth"));
	if (MaxWidth)
	{
		// Limits the width of the column, so the wrapped heading and body break into lines instead
		// of running across a wide screen.
		MaxWidth->SetMaxDesiredWidth(980.f);
	}
	TalmerUI::AddChild(Root, MaxWidth, HAlign_Center, VAlign_Center, FMargin(60.f));
	UVerticalBox* Content = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("Content"));
	TalmerUI::AddChild(MaxWidth, Content);

	TalmerUI::AddChild(Content, TalmerUI::MakeImage(Tree, TEXT("WarningIcon"), TalmerUI::MakeIconBrush(ETalmerTexture::Bolt, FVector2D(56.f, 56.f), Style->Accent)),
					   HAlign_Center, VAlign_Fill);

	// Heading and body start out empty, since OnShown sets their text each time the screen is
	// shown.
	UTextBlock* Heading = TalmerUI::MakeText(Tree, TEXT("TitleText"), FText::GetEmpty(), ETalmerFont::Heading, Style->Text, ETextJustify::Center);
	if (Heading)
	{
		Heading->SetAutoWrapText(true);
	}
	TalmerUI::AddChild(Content, Heading, HAlign_Fill, VAlign_Fill, FMargin(0.f, 24.f, 0.f, 0.f));

	UTextBlock* Body = TalmerUI::MakeText(Tree, TEXT("BodyText"), FText::GetEmpty(), ETalmerFont::Body, Style->TextMuted, ETextJustify::Center);
	if (Body)
	{
		Body->SetAutoWrapText(true);
	}
	TalmerUI::AddChild(Content, Body, HAlign_Fill, VAlign_Fill, FMargin(0.f, 22.f, 0.f, 0.f));

	TalmerUI::AddChild(Content, TalmerUI::MakeText(Tree, TEXT("PromptText"), TalmerText::Get(TEXT("Menu.PressAnyKey")), ETalmerFont::Label, Style->Text, ETextJustify::Center),
					   HAlign_Center, VAlign_Fill, FMargin(0.f, 44.f, 0.f, 0.f));
}

void UTalmerWarningScreen::BindWidgets()
{
	Super::BindWidgets();
	if (!WidgetTree)
	{
		return;
	}
	// These names must stay the same as in BuildDefaultTree. The methods that use the three
	// pointers check them for null first.
	FindNamedWidget(TitleText, TEXT("TitleText"));
	FindNamedWidget(BodyText, TEXT("BodyText"));
	FindNamedWidget(PromptText, TEXT("PromptText"));
}

void UTalmerWarningScreen::OnContinue()
{
	// A key pressed as the screen appears must not wave the notice away unread.
	const float MinSeconds = MinSecondsOf(UTalmerProjectSettings::Get());
	// A key at exactly MinSeconds is accepted, matching UpdatePrompt. bClosing stops further keys
	// from confirming again while the screen closes.
	if (ShownTime < MinSeconds || bClosing)
	{
		return;
	}
	PlayMenuSound(ETalmerUISound::Confirm);
	if (UTalmerSettingsSubsystem* Settings = GetSettings())
	{
		// The flag is stored as a number, hence the test against the middle. Settings are saved
		// only when the mark is new.
		if (Settings->GetValue(TalmerSettingIds::WarningSeen, 0.f) < 0.5f)
		{
			Settings->SetValue(TalmerSettingIds::WarningSeen, 1.f);
			Settings->SaveSettings();
		}
	}
	// The callback is moved to a local before it runs, so it cannot run twice, and it stays alive
	// even if it closes this screen or sets a new OnComplete.
	TUniqueFunction<void()> Complete = MoveTemp(OnComplete);
	OnComplete = nullptr;
	if (Complete)
	{
		Complete();
	}
	else
	{
		CloseScreen();
	}
}
