/*
 * Builds and runs the main menu: its widget tree, the placing of its entry buttons, its texts and
 * hints, what Back does, and a delayed dialog that says why an online game was lost. The style
 * picks a left column, a centered column or a bottom bar. That choice lives on in the type of the
 * ButtonList panel, horizontal for the bar and vertical otherwise, which PlaceEntryButton and
 * GetHints read back. BuildDefaultTree leaves the subtitle and version empty, and RefreshEntries
 * fills them from the project settings.
 */
#include "Frontend/TalmerMainMenu.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Components/Spacer.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Containers/Ticker.h"
#include "Frontend/TalmerMenuLayout.h"
#include "Frontend/TalmerNewsBanner.h"
#include "Menu/TalmerMenu.h"
#include "Online/TalmerSessionSubsystem.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Types/TalmerDialogButton.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerHintBar.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	// Works on a copy, so the style's own color stays as it was. The opacity replaces the old
	// alpha and is not multiplied with it.
	FLinearColor WithOpacity(FLinearColor Color, float Opacity)
	{
		Color.A = Opacity;
		return Color;
	}

	// Without a style the menu falls back to the left column.
	ETalmerMainMenuLayout GetArrangement()
	{
		const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
		return Style ? Style->MainMenuLayout : ETalmerMainMenuLayout::LeftColumn;
	}
}

UTalmerMainMenu::UTalmerMainMenu()
{
	bShowMenuBackground = true;
	bCloseOnBack = false;
	Transition = ETalmerTransition::SlideFromLeft;
}

TArray<FTalmerMenuEntry> UTalmerMainMenu::GetLayoutEntries() const
{
	return UTalmerMenuLayout::Get()->MainMenu;
}

// Everything hangs in one overlay, which draws its children in the order they were added. The
// shades therefore come first, then the content, and the footer and banner last.
void UTalmerMainMenu::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Tree || !Style)
	{
		return;
	}
	const ETalmerMainMenuLayout Arrangement = Style->MainMenuLayout;
	const bool bLeft = Arrangement == ETalmerMainMenuLayout::LeftColumn;
	const bool bCentered = Arrangement == ETalmerMainMenuLayout::Centered;
	const FMargin Pad = Style->ScreenPadding;

	UOverlay* Root = TalmerUI::Construct<UOverlay>(Tree, TEXT("RootOverlay"));
	Tree->RootWidget = Root;

	// Only the left column gets a shade at the side, behind its title and buttons; the other
	// arrangements have the bottom shade and vignette alone.
	if (bLeft)
	{
		USizeBox* ShadeBox = TalmerUI::MakeSizeBox(Tree, TEXT("ShadeBox"), 1250.f, 0.f);
		TalmerUI::AddChild(Root, ShadeBox, HAlign_Left, VAlign_Fill);
		TalmerUI::AddChild(ShadeBox,
						   TalmerUI::MakeImage(Tree, TEXT("Shade"), TalmerUI::MakeIconBrush(ETalmerTexture::GradientHorizontal, FVector2D(1250.f, 8.f), WithOpacity(Style->Background, 0.94f))));
	}
	const float BottomShadeHeight = bLeft ? 320.f : (bCentered ? 300.f : 360.f);
	USizeBox* BottomShadeBox = TalmerUI::MakeSizeBox(Tree, TEXT("BottomShadeBox"), 0.f, BottomShadeHeight);
	TalmerUI::AddChild(Root, BottomShadeBox, HAlign_Fill, VAlign_Bottom);
	TalmerUI::AddChild(BottomShadeBox, TalmerUI::MakeImage(Tree, TEXT("BottomShade"), TalmerUI::MakeIconBrush(ETalmerTexture::GradientVertical, FVector2D(8.f, BottomShadeHeight), WithOpacity(FLinearColor::Black, bLeft ? 0.55f : 0.65f))));
	TalmerUI::AddChild(Root, TalmerUI::MakeImage(Tree, TEXT("Vignette"), TalmerUI::MakeIconBrush(ETalmerTexture::Vignette, FVector2D(8.f, 8.f), WithOpacity(FLinearColor::Black, bLeft ? 0.4f : 0.5f))));

	UVerticalBox* ContentBox = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("Content"));
	const ETextJustify Justify = bCentered ? ETextJustify::Center : ETextJustify::Left;
	const EHorizontalAlignment TextAlign = bCentered ? HAlign_Center : HAlign_Left;
	// The content and the footer are separate children of the overlay, so neither pushes the other
	// away; only their margins keep them apart. The bottom bar uses a fixed bottom margin of 96
	// instead of the style's padding.
	if (bLeft)
	{
		TalmerUI::AddChild(Root, ContentBox, HAlign_Left, VAlign_Fill, FMargin(Pad.Left, Pad.Top + 10.f, 0.f, Pad.Bottom + 34.f));
	}
	else if (bCentered)
	{
		TalmerUI::AddChild(Root, ContentBox, HAlign_Center, VAlign_Fill, FMargin(0.f, Pad.Top + 30.f, 0.f, Pad.Bottom + 40.f));
	}
	else
	{
		TalmerUI::AddChild(Root, ContentBox, HAlign_Fill, VAlign_Fill, FMargin(Pad.Left, Pad.Top + 10.f, Pad.Right, 96.f));
	}

	UTextBlock* Title = TalmerUI::MakeText(Tree, TEXT("TitleText"), TalmerUI::GetGameTitle(), ETalmerFont::Title, Style->Text, Justify);
	if (Title)
	{
		Title->SetShadowOffset(FVector2D(0.f, 2.f));
		Title->SetShadowColorAndOpacity(WithOpacity(FLinearColor::Black, 0.45f));
	}
	TalmerUI::AddChild(ContentBox, Title, TextAlign, VAlign_Fill);
	TalmerUI::AddChild(ContentBox, TalmerUI::MakeAccentLine(Tree, TEXT("AccentLine"), 84.f), TextAlign, VAlign_Fill,
					   bCentered ? FMargin(0.f, 16.f) : FMargin(4.f, 16.f));
	TalmerUI::AddChild(ContentBox, TalmerUI::MakeText(Tree, TEXT("SubtitleText"), FText::GetEmpty(), ETalmerFont::Label, Style->TextMuted, Justify), TextAlign, VAlign_Fill,
					   bCentered ? FMargin(0.f, 18.f) : FMargin(4.f, 18.f));
	// An empty gap that takes the spare height and so pushes the buttons down.
	TalmerUI::AddChild(ContentBox, TalmerUI::MakeSpacer(Tree, TEXT("Gap"), 0.f, 0.f), HAlign_Fill, VAlign_Fill, FMargin(), 1.f);

	// Both branches create a panel named ButtonList, so code that looks it up by name works with
	// either. Its type differs, and a change of type here also changes the button look and the
	// navigation hint.
	if (Arrangement == ETalmerMainMenuLayout::BottomBar)
	{
		UOverlay* Bar = TalmerUI::Construct<UOverlay>(Tree, TEXT("ButtonBar"));
		TalmerUI::AddChild(ContentBox, Bar, HAlign_Fill, VAlign_Bottom);
		TalmerUI::AddChild(Bar, TalmerUI::MakeImage(Tree, TEXT("ButtonBarBackground"), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, Style->Surface)));
		TalmerUI::AddChild(Bar, TalmerUI::MakeImage(Tree, TEXT("ButtonBarOutline"), TalmerUI::MakeBoxBrush(ETalmerTexture::PanelOutline, Style->Border)));
		TalmerUI::AddChild(Bar, TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("ButtonList")), HAlign_Center, VAlign_Center, FMargin(14.f, 12.f, 14.f, 12.f));
	}
	else
	{
		TalmerUI::AddChild(ContentBox, TalmerUI::Construct<UVerticalBox>(Tree, TEXT("ButtonList")), TextAlign, bCentered ? VAlign_Center : VAlign_Bottom);
		if (bCentered)
		{
			// The two gaps share the spare height 1 to 0.6, which puts the buttons somewhat below
			// the middle: of 160 spare units, 100 go above and 60 below.
			TalmerUI::AddChild(ContentBox, TalmerUI::MakeSpacer(Tree, TEXT("GapBelow"), 0.f, 0.f), HAlign_Fill, VAlign_Fill, FMargin(), 0.6f);
		}
	}

	UHorizontalBox* Footer = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Footer"));
	TalmerUI::AddChild(Root, Footer, HAlign_Fill, VAlign_Bottom, FMargin(Pad.Left + 4.f, 0.f, Pad.Right, bLeft ? 44.f : 36.f));
	TalmerUI::AddChild(Footer, TalmerUI::MakeText(Tree, TEXT("VersionText"), FText::GetEmpty(), ETalmerFont::Small, WithOpacity(Style->TextMuted, 0.7f)), HAlign_Left, VAlign_Center,
					   FMargin(), 1.f);
	TalmerUI::AddChild(Footer, TalmerUI::Construct<UTalmerHintBar>(Tree, TEXT("HintBar")), HAlign_Right, VAlign_Center);

	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	if (Project && Project->bNewsBanner)
	{
		UTalmerNewsBanner* Banner = TalmerUI::Construct<UTalmerNewsBanner>(Tree, TEXT("NewsBanner"));
		// In the bottom bar arrangement the buttons fill the lower edge, so the banner goes to the
		// top right. Otherwise it sits at the bottom right, with a margin that lifts it over the
		// footer.
		if (Arrangement == ETalmerMainMenuLayout::BottomBar)
		{
			TalmerUI::AddChild(Root, Banner, HAlign_Right, VAlign_Top, FMargin(0.f, Pad.Top + 10.f, Pad.Right, 0.f));
		}
		else
		{
			TalmerUI::AddChild(Root, Banner, HAlign_Right, VAlign_Bottom, FMargin(0.f, 0.f, Pad.Right, bLeft ? 110.f : 100.f));
		}
	}
}

// The names must match those in BuildDefaultTree. RefreshEntries skips any of these texts that is
// missing.
void UTalmerMainMenu::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(TitleText, TEXT("TitleText"));
	FindNamedWidget(SubtitleText, TEXT("SubtitleText"));
	FindNamedWidget(VersionText, TEXT("VersionText"));
}

// Expects the button to be in its list already. The type of its parent decides the look, and the
// button is added to that same parent again with the alignment and padding wanted here.
void UTalmerMainMenu::PlaceEntryButton(UTalmerButton* Button)
{
	if (Cast<UHorizontalBox>(Button->GetParent()))
	{
		Button->ButtonStyle = ETalmerButtonStyle::Standard;
		Button->MinWidth = 150.f;
		TalmerUI::AddChild(Button->GetParent(), Button, HAlign_Left, VAlign_Center, FMargin(4.f, 0.f, 4.f, 0.f));
		return;
	}
	const bool bCentered = GetArrangement() == ETalmerMainMenuLayout::Centered;
	TalmerUI::AddChild(Button->GetParent(), Button, bCentered ? HAlign_Center : HAlign_Left, VAlign_Fill, FMargin(0.f, 2.f, 0.f, 2.f));
}

// Sets the texts again on each call, so changed settings show up without rebuilding the tree.
// Missing settings give an empty subtitle and version.
void UTalmerMainMenu::RefreshEntries()
{
	Super::RefreshEntries();
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	if (TitleText)
	{
		TitleText->SetText(TalmerUI::GetGameTitle());
	}
	if (SubtitleText)
	{
		SubtitleText->SetText(Project ? Project->GameSubtitle : FText::GetEmpty());
	}
	if (VersionText)
	{
		// An empty version clears the whole line; otherwise the label would stand there without a
		// number.
		const bool bHasVersion = Project && !Project->VersionText.IsEmpty();
		VersionText->SetText(bHasVersion ? FText::Format(TalmerText::Get(TEXT("Menu.Version")), FText::FromString(Project->VersionText)) : FText::GetEmpty());
	}
}

void UTalmerMainMenu::GetHints(TArray<FTalmerHint>& OutHints) const
{
	FTalmerHint Navigate(ETalmerMenuAction::Navigate, TalmerText::Get(TEXT("Hint.Navigate")));
	// Asks the actual widget rather than the style, so the hint follows the list that is really in
	// the tree. Without a tree or a horizontal list it stays false.
	Navigate.bHorizontal = WidgetTree && Cast<UHorizontalBox>(WidgetTree->FindWidget(FName(TEXT("ButtonList")))) != nullptr;
	OutHints.Add(Navigate);
	AddSelectHint(OutHints);
}

// Handles Back alone. If the project shows a quit entry, Back does the same as that entry's
// action; otherwise CloseOnBack decides, and its result is returned.
bool UTalmerMainMenu::HandleMenuAction(ETalmerMenuAction Action)
{
	if (Action != ETalmerMenuAction::Back)
	{
		return false;
	}
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	if (Project && Project->bShowQuit)
	{
		RunAction(ETalmerEntryAction::Quit);
		return true;
	}
	return CloseOnBack();
}

void UTalmerMainMenu::OnShown()
{
	Super::OnShown();
	ReportLostGame();
}

// Shows the reason for a lost game once, after a short delay. It does nothing without a session
// subsystem or a reason to report.
void UTalmerMainMenu::ReportLostGame()
{
	UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(this);
	ETalmerSessionFailure Reason = ETalmerSessionFailure::None;
	// The order of the tests matters: Reason stays None until ConsumeLostReason has filled it in.
	if (!Sessions || !Sessions->ConsumeLostReason(Reason) || Reason == ETalmerSessionFailure::None)
	{
		return;
	}
	// The callback runs after this function has returned and perhaps after the menu is gone, so it
	// captures a weak pointer and a copy of the reason.
	TWeakObjectPtr<UTalmerMainMenu> WeakThis = this;
	FTSTicker::GetCoreTicker().AddTicker(TEXT("TalmerLostGameReport"), LostGameDelaySeconds, [WeakThis, Reason](float)
										 {
		UTalmerMainMenu* Self = WeakThis.Get();
		// Menu is null whenever Self is, so the one test of Menu below also covers Self.
		UTalmerMenuSubsystem* Menu = Self ? Self->GetMenu() : nullptr;
		// A menu that closed in the meantime no longer speaks for the player.
		if (!Menu || Self->bClosing)
		{
			return false;
		}
		Self->PlayMenuSound(ETalmerUISound::Error);
		FTalmerDialogButton Ok;
		Ok.Id = FName(TEXT("OK"));
		Ok.Label = TalmerText::Get(TEXT("Action.Confirm"));
		Ok.bPrimary = true;
		TalmerMenu::ShowDialog(Menu, TalmerText::Get(TEXT("MP.LostTitle")), UTalmerSessionSubsystem::GetFailureText(Reason), {Ok}, nullptr, 0.f, NAME_None);
		// Returning false takes the callback off the ticker; true would bring the dialog up again
		// after every delay.
		return false; });
}
