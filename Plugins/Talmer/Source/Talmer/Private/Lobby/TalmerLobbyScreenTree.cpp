// The lobby screen's default tree: the title with the match line and the countdown, the players
// on the left, the match rows and the chat on the right, and the button row with the status
// line and the hints under them.
#include "Lobby/TalmerLobbyScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/Spacer.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerHintBar.h"
#include "Widgets/TalmerTextField.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include <cmath>

// Builds the screen from the top down. A backdrop and a content column share one overlay, and the
// column stacks the head, the two-column middle, the button row and the footer. Widgets are
// constructed under fixed names and then added to a parent with their alignment, padding and,
// where one should take the spare room, a weight of 1. Colours come from the style look, and
// without it or a tree nothing is built. The player, settings and chat lists and the info,
// countdown and status texts are created empty, and no click handler is bound here.
void UTalmerLobbyScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Tree || !Style)
	{
		return;
	}
	const UTalmerProjectSettings* Project = GetDefault<UTalmerProjectSettings>();
	UOverlay* Root = TalmerUI::Construct<UOverlay>(Tree, TEXT("RootOverlay"));
	if (!Root)
	{
		return;
	}
	Tree->RootWidget = Root;
	// An overlay draws its children in the order they were added, so the backdrop has to go in
	// before the content column or it would cover it.
	UImage* Backdrop = TalmerUI::MakeImage(Tree, TEXT("Backdrop"), TalmerUI::MakeColorBrush(Style->Background));
	// At 0.82, some of what lies behind the screen still shows through.
	Backdrop->SetOpacity(0.82f);
	TalmerUI::AddChild(Root, Backdrop);

	UVerticalBox* Column = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("Content"));
	// The sides and the top scale with the style's screen padding, while the bottom stays at 28.
	// With a left and top padding of 100, the column starts 70 in and 55 down.
	TalmerUI::AddChild(Root, Column, HAlign_Fill, VAlign_Fill,
					   FMargin(Style->ScreenPadding.Left * 0.7f, Style->ScreenPadding.Top * 0.55f, Style->ScreenPadding.Right * 0.7f, 28.f));

	UHorizontalBox* Head = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Head"));
	TalmerUI::AddChild(Column, Head);
	UVerticalBox* TitleColumn = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("TitleColumn"));
	TalmerUI::AddChild(Head, TitleColumn, HAlign_Fill, VAlign_Bottom, FMargin(), 1.f);
	UTextBlock* Title = TalmerUI::MakeText(Tree, TEXT("TitleText"), TalmerText::Get(TEXT("Lobby.Title")), ETalmerFont::Title, Style->Text);
	FSlateFontInfo TitleFont = Title->GetFont();
	// Half the style's title size, rounded to the nearest whole number: 75 gives 37.5, then 38,
	// and 64 gives 32. The font is a local copy, so the new size only counts once SetFont hands it
	// back.
	TitleFont.Size = std::floor(Style->TitleSize * 0.5f + 0.5f);
	Title->SetFont(TitleFont);
	TalmerUI::AddChild(TitleColumn, Title);
	TalmerUI::AddChild(TitleColumn, TalmerUI::MakeText(Tree, TEXT("InfoText"), FText::GetEmpty(), ETalmerFont::Body, Style->TextMuted), HAlign_Fill, VAlign_Fill,
					   FMargin(2.f, 6.f, 0.f, 0.f));
	TalmerUI::AddChild(Head, TalmerUI::MakeText(Tree, TEXT("CountdownText"), FText::GetEmpty(), ETalmerFont::Heading, Style->Accent, ETextJustify::Right), HAlign_Right,
					   VAlign_Bottom);

	UHorizontalBox* Columns = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Columns"));
	TalmerUI::AddChild(Column, Columns, HAlign_Fill, VAlign_Fill, FMargin(0.f, 22.f, 0.f, 0.f), 1.f);
	UVerticalBox* Left = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("LeftColumn"));
	TalmerUI::AddChild(Columns, Left, HAlign_Fill, VAlign_Fill, FMargin(0.f, 0.f, 26.f, 0.f), 1.f);
	TalmerUI::AddChild(Left, TalmerUI::MakeText(Tree, TEXT("PlayersLabel"), TalmerText::Get(TEXT("Lobby.Players")), ETalmerFont::Label, Style->Accent), HAlign_Fill,
					   VAlign_Fill, FMargin(2.f, 0.f, 0.f, 10.f));
	// The player list sits inside a scroll box that takes the height left under its label, so a
	// long list scrolls instead of pushing the button row down.
	UScrollBox* PlayerScroll = TalmerUI::Construct<UScrollBox>(Tree, TEXT("PlayerScroll"));
	TalmerUI::HideScrollShadows(PlayerScroll);
	TalmerUI::AddChild(Left, PlayerScroll, HAlign_Fill, VAlign_Fill, FMargin(), 1.f);
	TalmerUI::AddChild(PlayerScroll, TalmerUI::Construct<UVerticalBox>(Tree, TEXT("PlayerList")));

	// The right column keeps a width of 620 and has no weight, so the left column takes the rest
	// of the row on a wider screen.
	USizeBox* RightBox = TalmerUI::MakeSizeBox(Tree, TEXT("RightColumnBox"), 620.f, 0.f);
	TalmerUI::AddChild(Columns, RightBox, HAlign_Right, VAlign_Fill);
	UVerticalBox* Right = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("RightColumn"));
	TalmerUI::AddChild(RightBox, Right);
	TalmerUI::AddChild(Right, TalmerUI::MakeText(Tree, TEXT("MatchLabel"), TalmerText::Get(TEXT("Lobby.Match")), ETalmerFont::Label, Style->Accent), HAlign_Fill,
					   VAlign_Fill, FMargin(2.f, 0.f, 0.f, 10.f));
	TalmerUI::AddChild(Right, TalmerUI::Construct<UVerticalBox>(Tree, TEXT("SettingsList")));
	UVerticalBox* Chat = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("ChatPanel"));
	// The weight gives the chat the height that the match rows leave over; more rows make the chat
	// shorter, not the column taller.
	TalmerUI::AddChild(Right, Chat, HAlign_Fill, VAlign_Fill, FMargin(0.f, 18.f, 0.f, 0.f), 1.f);
	TalmerUI::AddChild(Chat, TalmerUI::MakeText(Tree, TEXT("ChatLabel"), TalmerText::Get(TEXT("Lobby.Chat")), ETalmerFont::Label, Style->Accent), HAlign_Fill, VAlign_Fill,
					   FMargin(2.f, 0.f, 0.f, 8.f));
	UOverlay* ChatStack = TalmerUI::Construct<UOverlay>(Tree, TEXT("ChatStack"));
	TalmerUI::AddChild(Chat, ChatStack, HAlign_Fill, VAlign_Fill, FMargin(), 1.f);
	UImage* ChatBackground = TalmerUI::MakeImage(Tree, TEXT("ChatBackground"), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, Style->Surface));
	// The opacity is set on the background image alone, so the chat lines added over it stay fully
	// opaque.
	ChatBackground->SetOpacity(0.75f);
	TalmerUI::AddChild(ChatStack, ChatBackground);
	UScrollBox* Scroll = TalmerUI::Construct<UScrollBox>(Tree, TEXT("ChatScroll"));
	TalmerUI::HideScrollShadows(Scroll);
	TalmerUI::AddChild(ChatStack, Scroll, HAlign_Fill, VAlign_Fill, FMargin(14.f, 10.f, 14.f, 10.f));
	TalmerUI::AddChild(Scroll, TalmerUI::Construct<UVerticalBox>(Tree, TEXT("ChatList")));
	UTalmerTextField* Field = TalmerUI::Construct<UTalmerTextField>(Tree, TEXT("ChatField"));
	if (Field)
	{
		Field->HintText = TalmerText::Get(TEXT("Lobby.ChatHint"));
		// SendChatMessage cuts a client's text to this same project setting, so the field and the
		// request share one limit.
		Field->MaxLength = Project->ChatMaxLength;
		TalmerUI::AddChild(Chat, Field, HAlign_Fill, VAlign_Fill, FMargin(0.f, 8.f, 0.f, 0.f));
	}

	UHorizontalBox* Buttons = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("ButtonRow"));
	TalmerUI::AddChild(Column, Buttons, HAlign_Fill, VAlign_Fill, FMargin(0.f, 18.f, 0.f, 0.f));
	TalmerUI::AddChild(Buttons, TalmerUI::MakeButton(Tree, TEXT("LeaveButton"), TalmerText::Get(TEXT("Lobby.Leave")), ETalmerButtonStyle::Danger, 170.f), HAlign_Left,
					   VAlign_Center);
	UTextBlock* Status = TalmerUI::MakeText(Tree, TEXT("StatusText"), FText::GetEmpty(), ETalmerFont::Small, Style->TextMuted, ETextJustify::Right);
	if (Status)
	{
		// Beside buttons made wider by a longer language, a long reason takes two lines.
		Status->SetAutoWrapText(true);
	}
	// The status takes the width between the leave button and the three on the right. Its text is
	// right-justified, so it ends 16 before the team button.
	TalmerUI::AddChild(Buttons, Status, HAlign_Fill, VAlign_Center, FMargin(16.f, 0.f, 16.f, 0.f), 1.f);
	// Each button is as wide as its longest label in any language, so it keeps its size when the
	// label or the language changes.
	auto AddSized = [&](FName BoxName, UWidget* Button, float Width, float RightGap, std::initializer_list<const TCHAR*> LabelKeys)
	{
		TArray<FString> Labels;
		for (const TCHAR* Key : LabelKeys)
		{
			Labels.Append(TalmerText::GetTranslations(Key));
			// The text shown now is measured along with the translations, so the box fits it even
			// if it is not among them.
			Labels.Add(TalmerText::Get(Key).ToString());
		}
		// A standard or primary button's label sits 22 in from each side.
		Width = FMath::Max(Width, FMath::CeilToFloat(TalmerUI::MeasureWidestText(Labels, ETalmerFont::Body)) + 2.f * 22.f + 2.f);
		// The passed width is a minimum. A widest label of 180.3 is rounded up to 181, and 44 for
		// the sides plus 2 to spare make 227, so a 200 box grows to 227. A label of 120 needs only
		// 166, and the box stays at 200.
		USizeBox* Box = TalmerUI::MakeSizeBox(Tree, BoxName, Width, 0.f);
		TalmerUI::AddChild(Buttons, Box, HAlign_Left, VAlign_Center, FMargin(0.f, 0.f, RightGap, 0.f));
		TalmerUI::AddChild(Box, Button);
	};
	AddSized(TEXT("TeamButtonBox"), TalmerUI::MakeButton(Tree, TEXT("TeamButton"), TalmerText::Get(TEXT("Lobby.SwitchTeam")), ETalmerButtonStyle::Standard), 200.f, 12.f,
			 {TEXT("Lobby.SwitchTeam")});
	// Both labels are measured because the button can show either one; with only the first, a
	// longer second label might not fit. A new label for a button has to be added to its list
	// here.
	AddSized(TEXT("ReadyButtonBox"), TalmerUI::MakeButton(Tree, TEXT("ReadyButton"), TalmerText::Get(TEXT("Lobby.SetReady")), ETalmerButtonStyle::Standard), 200.f, 12.f,
			 {TEXT("Lobby.SetReady"), TEXT("Lobby.SetNotReady")});
	// The last button has no gap after it, so it ends flush with the right edge of the row.
	AddSized(TEXT("StartButtonBox"), TalmerUI::MakeButton(Tree, TEXT("StartButton"), TalmerText::Get(TEXT("Lobby.Start")), ETalmerButtonStyle::Primary), 220.f, 0.f,
			 {TEXT("Lobby.Start"), TEXT("Lobby.CancelStart")});

	UHorizontalBox* Footer = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Footer"));
	TalmerUI::AddChild(Column, Footer, HAlign_Fill, VAlign_Fill, FMargin(0.f, 12.f, 0.f, 0.f));
	// The spacer has no size of its own; its weight lets it take the spare width, which pushes the
	// hint bar to the right edge.
	TalmerUI::AddChild(Footer, TalmerUI::MakeSpacer(Tree, TEXT("FooterGap"), 0.f, 0.f), HAlign_Fill, VAlign_Fill, FMargin(), 1.f);
	TalmerUI::AddChild(Footer, TalmerUI::Construct<UTalmerHintBar>(Tree, TEXT("HintBar")), HAlign_Right, VAlign_Center);
}
