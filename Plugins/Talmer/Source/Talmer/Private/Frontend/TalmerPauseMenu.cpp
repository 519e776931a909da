/*
 * Supplies the pause menu's entries, decides which of them are available and builds its default
 * look: a shaded panel on the left over the blurred, dimmed game. BuildDefaultTree gives its
 * widgets fixed names and BindWidgets looks up the title and note by those names, so the two must
 * change together. RefreshEntries then updates what can change between showings, and Back runs the
 * same action as the Resume entry.
 */
#include "Frontend/TalmerPauseMenu.h"

#include "Blueprint/WidgetTree.h"
#include "Components/BackgroundBlur.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Components/Spacer.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Frontend/TalmerMenuLayout.h"
#include "Save/TalmerSaveSubsystem.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerHintBar.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include <cmath>

UTalmerPauseMenu::UTalmerPauseMenu()
{
	bPauseGame = true;
	// Slides in from the side where BuildDefaultTree places the panel.
	Transition = ETalmerTransition::SlideFromLeft;
}

// Returned by value, so a caller can filter or reorder the entries without touching the shared
// layout.
TArray<FTalmerMenuEntry> UTalmerPauseMenu::GetLayoutEntries() const
{
	return UTalmerMenuLayout::Get()->PauseMenu;
}

bool UTalmerPauseMenu::IsEntryAvailable_Implementation(const FTalmerMenuEntry& Entry) const
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	UTalmerSaveSubsystem* Saves = UTalmerSaveSubsystem::Get(this);
	// The other players' world goes on: it can be neither saved nor replaced by a save.
	switch (Entry.Action)
	{
		case ETalmerEntryAction::Continue:
			return !IsNetworked() && Super::IsEntryAvailable_Implementation(Entry);
		case ETalmerEntryAction::LoadGame:
			// Needs the project's switch, a game that is not networked and at least one save of
			// this player. Without project settings or a save subsystem the entry is unavailable.
			return Project && Project->bShowLoadInPause && !IsNetworked() && Saves && Saves->HasAnySave(GetOwningPlayer());
		case ETalmerEntryAction::SaveGame:
			return Project && Project->bShowSaveInPause && !IsNetworked() && Saves && Saves->CanSave(GetOwningPlayer());
		default:
			return Super::IsEntryAvailable_Implementation(Entry);
	}
}

// Children of an overlay are drawn in the order they are added: blur, dimming, side panel, hint
// bar. Adding the blur later would blur the menu itself. Without a tree or a style nothing is
// built and the root stays unset.
void UTalmerPauseMenu::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Tree || !Style)
	{
		return;
	}
	const FMargin Pad = Style->ScreenPadding;
	UOverlay* Root = TalmerUI::Construct<UOverlay>(Tree, TEXT("RootOverlay"));
	Tree->RootWidget = Root;
	if (Style->BackgroundBlur > 0.f)
	{
		if (UBackgroundBlur* Blur = TalmerUI::Construct<UBackgroundBlur>(Tree, TEXT("Blur")))
		{
			Blur->SetBlurStrength(Style->BackgroundBlur);
			TalmerUI::AddChild(Root, Blur);
		}
	}
	TalmerUI::AddChild(Root, TalmerUI::MakeImage(Tree, TEXT("Dim"), TalmerUI::MakeColorBrush(Style->Backdrop)));

	USizeBox* SideBox = TalmerUI::MakeSizeBox(Tree, TEXT("SideBox"), 760.f, 0.f);
	TalmerUI::AddChild(Root, SideBox, HAlign_Left, VAlign_Fill);
	UOverlay* ContentOverlay = TalmerUI::Construct<UOverlay>(Tree, TEXT("Content"));
	TalmerUI::AddChild(SideBox, ContentOverlay);
	// A copy, so the lower alpha applies to this panel and not to the style's background colour.
	FLinearColor Shade = Style->Background;
	Shade.A = 0.97f;
	TalmerUI::AddChild(ContentOverlay, TalmerUI::MakeImage(Tree, TEXT("SideShade"), TalmerUI::MakeIconBrush(ETalmerTexture::GradientHorizontal, FVector2D(760.f, 8.f), Shade)));

	UVerticalBox* Column = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("Column"));
	// The column lives inside the 760 wide box, so its widest content is 760 minus the left
	// padding and 40. With a left padding of 90 that leaves 630.
	TalmerUI::AddChild(ContentOverlay, Column, HAlign_Left, VAlign_Fill, FMargin(Pad.Left, Pad.Top + 10.f, 40.f, Pad.Bottom + 34.f));
	TalmerUI::AddChild(Column, TalmerUI::MakeText(Tree, TEXT("PausedLabel"), TalmerText::Get(TEXT("Menu.Paused")), ETalmerFont::Label, Style->Accent), HAlign_Left, VAlign_Fill);
	UTextBlock* Title = TalmerUI::MakeText(Tree, TEXT("TitleText"), TalmerUI::GetGameTitle(), ETalmerFont::Title, Style->Text);
	if (Title)
	{
		FSlateFontInfo Font = TalmerUI::GetFont(ETalmerFont::Title);
		// The panel is narrow, so the title gets 62 percent of the style's size: 64 gives 39.68,
		// rounded to 40.
		Font.Size = static_cast<int32>(std::lround(Style->TitleSize * 0.62));
		Title->SetFont(Font);
	}
	TalmerUI::AddChild(Column, Title, HAlign_Left, VAlign_Fill, FMargin(0.f, 10.f));
	TalmerUI::AddChild(Column, TalmerUI::MakeAccentLine(Tree, TEXT("AccentLine"), 64.f), HAlign_Left, VAlign_Fill, FMargin(2.f, 16.f));
	UTextBlock* Note = TalmerUI::MakeText(Tree, TEXT("NoteText"), TalmerText::Get(TEXT("Menu.OnlineNotPaused")), ETalmerFont::Small, Style->TextMuted);
	if (Note)
	{
		// The note is a whole sentence; unwrapped it would stay on one line and outgrow the
		// column.
		Note->SetAutoWrapText(true);
	}
	TalmerUI::AddChild(Column, Note, HAlign_Left, VAlign_Fill, FMargin(2.f, 18.f));
	// The spacer has no size of its own. Its fill weight of 1 takes the spare height and so pushes
	// the button list to the bottom of the panel.
	TalmerUI::AddChild(Column, TalmerUI::MakeSpacer(Tree, TEXT("Gap"), 0.f, 0.f), HAlign_Fill, VAlign_Fill, FMargin(), 1.f);
	// Left empty here, as this method makes no entry buttons. Keep the name when changing the
	// tree.
	TalmerUI::AddChild(Column, TalmerUI::Construct<UVerticalBox>(Tree, TEXT("ButtonList")), HAlign_Left, VAlign_Bottom);

	// Added to the root rather than the panel, so it sits in the corner of the whole screen.
	TalmerUI::AddChild(Root, TalmerUI::Construct<UTalmerHintBar>(Tree, TEXT("HintBar")), HAlign_Right, VAlign_Bottom, FMargin(0.f, 0.f, Pad.Right, 44.f));
}

// RefreshEntries tests both pointers before use, so a tree without a title or a note is
// acceptable.
void UTalmerPauseMenu::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(TitleText, TEXT("TitleText"));
	FindNamedWidget(NoteText, TEXT("NoteText"));
}

void UTalmerPauseMenu::RefreshEntries()
{
	Super::RefreshEntries();
	if (NoteText)
	{
		// Decided on each refresh, since the same widget may be used in a local and in a networked
		// game. The visible state lets the mouse through, and the collapsed one takes no room in
		// the column.
		NoteText->SetVisibility(IsNetworked() ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
	}
	if (TitleText)
	{
		TitleText->SetText(TalmerUI::GetGameTitle());
	}
}

void UTalmerPauseMenu::GetHints(TArray<FTalmerHint>& OutHints) const
{
	AddNavigateHint(OutHints);
	AddSelectHint(OutHints);
	// Labelled as resuming, because that is what Back does in HandleMenuAction.
	AddBackHint(OutHints, TEXT("Menu.Resume"));
}

// Consumes Back alone; false leaves every other action to the caller. Going through RunAction
// keeps one way out of the menu, whether the player presses Back or picks the entry.
bool UTalmerPauseMenu::HandleMenuAction(ETalmerMenuAction Action)
{
	if (Action != ETalmerMenuAction::Back)
	{
		return false;
	}
	RunAction(ETalmerEntryAction::Resume);
	return true;
}
