// The server browser's default tree (title and network, the player's name, the toolbar, the filter
// buttons, the column headers, the list with its status and spinner, the footer) and the binding of
// its controls to the browser's actions.
#include "Online/TalmerMultiplayerScreen.h"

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
#include "TalmerSessionScreenParts.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerHintBar.h"
#include "Widgets/TalmerTextField.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	constexpr int32 PlayerNameFieldLength = 24;
	constexpr int32 SearchFieldLength = 40;
	constexpr float StatusWrapWidth = 720.f;

	// Makes one column header of a set width and returns its button. The box around it is named
	// after the button, as in MapHeaderCell for MapHeader, which leaves the plain name to the
	// button that BindWidgets looks up.
	UTalmerButton* AddHeaderCell(UWidgetTree* Tree, UHorizontalBox* Row, const TCHAR* Name, const TCHAR* LabelKey, float Width)
	{
		USizeBox* Cell = TalmerUI::MakeSizeBox(Tree, FName(*(FString(Name) + TEXT("Cell"))), TalmerSessionScreens::GetColumnWidth(LabelKey, Width), 0.f);
		TalmerUI::AddChild(Row, Cell, HAlign_Left, VAlign_Center);
		UTalmerButton* Button = TalmerUI::MakeButton(Tree, Name, TalmerText::Get(LabelKey), ETalmerButtonStyle::Ghost);
		TalmerUI::AddChild(Cell, Button);
		return Button;
	}
}

// Only builds and names the widgets; no handler is attached here. The names are the link to
// BindWidgets, which finds each control by the same string, so a name changed here must change
// there too.
void UTalmerMultiplayerScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	UVerticalBox* Content = TalmerSessionScreens::MakeWideFrame(Tree);
	// Every part below hangs from the frame, and the text colours are read straight from the
	// style, so neither can be missing.
	if (!Content || !Style)
	{
		return;
	}
	UHorizontalBox* Head = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Head"));
	TalmerUI::AddChild(Content, Head, HAlign_Fill);
	UVerticalBox* TitleColumn = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("TitleColumn"));
	TalmerUI::AddChild(Head, TitleColumn, HAlign_Fill, VAlign_Bottom, FMargin(), 1.f);
	TalmerUI::AddChild(TitleColumn, TalmerSessionScreens::MakeTitle(Tree, TalmerText::Get(TEXT("Menu.Multiplayer"))), HAlign_Left);
	// The text here is only a starting value; UpdateFilterLabels replaces it with the local
	// network's text or the online service's name, depending on the filter.
	TalmerUI::AddChild(TitleColumn, TalmerUI::MakeText(Tree, TEXT("NetworkText"), TalmerText::Get(TEXT("MP.LocalNetwork")), ETalmerFont::Label, Style->Accent), HAlign_Left,
					   VAlign_Fill, FMargin(2.f, 8.f, 0.f, 0.f));
	UVerticalBox* NameColumn = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("NameColumn"));
	TalmerUI::AddChild(Head, NameColumn, HAlign_Right, VAlign_Bottom);
	TalmerUI::AddChild(NameColumn, TalmerUI::MakeText(Tree, TEXT("NameLabel"), TalmerText::Get(TEXT("MP.PlayerName")), ETalmerFont::Label, Style->TextMuted), HAlign_Left,
					   VAlign_Fill, FMargin(2.f, 0.f, 0.f, 6.f));
	TalmerUI::AddChild(NameColumn, TalmerUI::MakeTextField(Tree, TEXT("NameField"), TalmerText::Get(TEXT("MP.PlayerName")), false, PlayerNameFieldLength, 300.f), HAlign_Fill);

	UHorizontalBox* Toolbar = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Toolbar"));
	TalmerUI::AddChild(Content, Toolbar, HAlign_Fill, VAlign_Fill, FMargin(0.f, 22.f, 0.f, 0.f));
	TalmerUI::AddChild(Toolbar, TalmerUI::MakeTextField(Tree, TEXT("SearchField"), TalmerText::Get(TEXT("MP.SearchHint")), false, SearchFieldLength, 240.f), HAlign_Fill, VAlign_Center,
					   FMargin(), 1.f);
	const FMargin ToolGap(12.f, 0.f, 0.f, 0.f);
	TalmerUI::AddChild(Toolbar, TalmerUI::MakeButton(Tree, TEXT("RefreshButton"), TalmerText::Get(TEXT("MP.Refresh")), ETalmerButtonStyle::Standard, 170.f), HAlign_Left, VAlign_Center,
					   ToolGap);
	TalmerUI::AddChild(Toolbar, TalmerUI::MakeButton(Tree, TEXT("QuickMatchButton"), TalmerText::Get(TEXT("MP.QuickMatch")), ETalmerButtonStyle::Primary, 200.f), HAlign_Left,
					   VAlign_Center, ToolGap);
	TalmerUI::AddChild(Toolbar, TalmerUI::MakeButton(Tree, TEXT("HostButton"), TalmerText::Get(TEXT("MP.Host")), ETalmerButtonStyle::Standard, 200.f), HAlign_Left, VAlign_Center,
					   ToolGap);

	UHorizontalBox* Filters = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Filters"));
	TalmerUI::AddChild(Content, Filters, HAlign_Left, VAlign_Fill, FMargin(0.f, 12.f, 0.f, 0.f));
	// One row per filter button, made in this order from left to right. The labels say what is
	// filtered, and UpdateFilterLabels adds the current value as the button's detail.
	const struct
	{
		const TCHAR* Name;
		const TCHAR* Key;
	} FilterButtons[] = {
		{TEXT("FullFilterButton"), TEXT("MP.FilterFull")},
		{TEXT("PrivateFilterButton"), TEXT("MP.FilterPrivate")},
		{TEXT("NetworkButton"), TEXT("MP.FilterNetwork")},
		{TEXT("MapFilterButton"), TEXT("MP.FilterMap")},
		{TEXT("ModeFilterButton"), TEXT("MP.FilterMode")},
	};
	// The first button gets no left margin, so that the row starts flush with the frame; each
	// later one stands 8 units from its neighbour.
	bool bFirst = true;
	for (const auto& Each : FilterButtons)
	{
		TalmerUI::AddChild(Filters, TalmerUI::MakeButton(Tree, Each.Name, TalmerText::Get(Each.Key), ETalmerButtonStyle::Standard), HAlign_Left, VAlign_Center,
						   FMargin(bFirst ? 0.f : 8.f, 0.f, 0.f, 0.f));
		bFirst = false;
	}

	UHorizontalBox* HeaderRow = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("HeaderRow"));
	TalmerUI::AddChild(Content, HeaderRow, HAlign_Fill, VAlign_Fill, FMargin(0.f, 16.f, 0.f, 4.f));
	// The spacers and the four sized cells ask for 32 + 230 + 190 + 120 + 96 + 12 = 680 units,
	// before GetColumnWidth has its say on the cells. The server name's header has no sized cell
	// and is added directly to the row. A width changed here has to be matched by the list's rows,
	// or the headers no longer stand over their columns.
	TalmerUI::AddChild(HeaderRow, TalmerUI::MakeSpacer(Tree, TEXT("HeaderLock"), 32.f, 0.f), HAlign_Left, VAlign_Center);
	TalmerUI::AddChild(HeaderRow, TalmerUI::MakeButton(Tree, TEXT("NameHeader"), TalmerText::Get(TEXT("MP.ColServer")), ETalmerButtonStyle::Ghost), HAlign_Fill, VAlign_Center,
					   FMargin(), 1.f);
	AddHeaderCell(Tree, HeaderRow, TEXT("MapHeader"), TEXT("MP.ColMap"), 230.f);
	AddHeaderCell(Tree, HeaderRow, TEXT("ModeHeader"), TEXT("MP.ColMode"), 190.f);
	AddHeaderCell(Tree, HeaderRow, TEXT("PlayersHeader"), TEXT("MP.ColPlayers"), 120.f);
	AddHeaderCell(Tree, HeaderRow, TEXT("PingHeader"), TEXT("MP.ColPing"), 96.f);
	TalmerUI::AddChild(HeaderRow, TalmerUI::MakeSpacer(Tree, TEXT("HeaderEnd"), 12.f, 0.f), HAlign_Left, VAlign_Center);

	// An overlay lets the status box lie centred over the same area as the list, so a message or
	// the spinner can come and go without moving the list or the footer.
	UOverlay* ListArea = TalmerUI::Construct<UOverlay>(Tree, TEXT("ListArea"));
	TalmerUI::AddChild(Content, ListArea, HAlign_Fill, VAlign_Fill, FMargin(), 1.f);
	UScrollBox* Scroll = TalmerUI::Construct<UScrollBox>(Tree, TEXT("GameScroll"));
	if (Scroll)
	{
		// When focus moves to a row outside the visible part, the list scrolls there smoothly,
		// which keeps the focused game in view for players using keys or a gamepad.
		Scroll->SetScrollWhenFocusChanges(EScrollWhenFocusChanges::AnimatedScroll);
	}
	TalmerUI::HideScrollShadows(Scroll);
	TalmerUI::AddChild(ListArea, Scroll);
	// Left empty here; the games are not part of the fixed tree.
	TalmerUI::AddChild(Scroll, TalmerUI::Construct<UVerticalBox>(Tree, TEXT("GameList")), HAlign_Fill);
	UVerticalBox* StatusBox = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("StatusBox"));
	TalmerUI::AddChild(ListArea, StatusBox, HAlign_Center, VAlign_Center);
	// The box and the spinner inside it are given the same size of 44, so change both together.
	USizeBox* SpinnerBox = TalmerUI::MakeSizeBox(Tree, TEXT("SpinnerBox"), 44.f, 44.f);
	TalmerUI::AddChild(StatusBox, SpinnerBox, HAlign_Center);
	TalmerUI::AddChild(SpinnerBox, TalmerSessionScreens::MakeSpinner(Tree, 44.f));
	UTextBlock* Status = TalmerUI::MakeText(Tree, TEXT("StatusText"), FText::GetEmpty(), ETalmerFont::Body, Style->TextMuted, ETextJustify::Center);
	if (Status)
	{
		// A set width: the box is as wide as its text, so wrapping at the width last drawn would
		// break a longer message after a shorter one into lines of a word.
		Status->SetWrapTextAt(StatusWrapWidth);
	}
	TalmerUI::AddChild(StatusBox, Status, HAlign_Center, VAlign_Fill, FMargin(0.f, 14.f, 0.f, 0.f));

	UHorizontalBox* Footer = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Footer"));
	TalmerUI::AddChild(Content, Footer, HAlign_Fill, VAlign_Fill, FMargin(0.f, 14.f, 0.f, 0.f));
	TalmerUI::AddChild(Footer, TalmerUI::MakeText(Tree, TEXT("CountText"), FText::GetEmpty(), ETalmerFont::Small, Style->TextMuted), HAlign_Left, VAlign_Center, FMargin(), 1.f);
	TalmerUI::AddChild(Footer, TalmerUI::Construct<UTalmerHintBar>(Tree, TEXT("HintBar")), HAlign_Right, VAlign_Center);
}

// Looks up each control by name and ties it to its action. A control that isn't found is skipped,
// so a tree may leave some out. Old handlers of this screen are removed before new ones are added,
// so the method can run again without one click being answered twice.
void UTalmerMultiplayerScreen::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(TitleText, TEXT("TitleText"));
	FindNamedWidget(NetworkText, TEXT("NetworkText"));
	if (FindNamedWidget(NameField, TEXT("NameField")))
	{
		NameField->OnCommittedNative.RemoveAll(this);
		// Saves the name when the entry is committed, not on every key. The weak lambda isn't
		// called once this screen is gone, even if the field outlives it.
		NameField->OnCommittedNative.AddWeakLambda(this, [this](const FString& Text)
												   { CommitPlayerName(Text); });
	}
	if (FindNamedWidget(SearchField, TEXT("SearchField")))
	{
		SearchField->OnTextChangedNative.RemoveAll(this);
		SearchField->OnTextChangedNative.AddWeakLambda(this, [this](const FString& Text)
													   {
			// Runs at each change of the text and filters the games already found; typing starts
			// no new search.
			Filter.SearchText = Text;
			RebuildList(); });
	}
	// A tree may name this button either way. The second name is tried only when the first finds
	// nothing.
	if (!FindNamedWidget(RefreshButton, TEXT("RefreshButton")))
	{
		FindNamedWidget(RefreshButton, TEXT("FindButton"));
	}
	// Gives a button exactly one click handler from this screen: binding the same button again
	// replaces the earlier handler. A null button is ignored, which lets the calls below pass on
	// the lookup's result untested. The handler receives the screen as its argument, so the small
	// lambdas below need not capture it.
	const auto BindClick = [this](UTalmerButton* Button, TFunction<void(UTalmerMultiplayerScreen&)> Handler)
	{
		if (Button)
		{
			Button->OnClickedNative.RemoveAll(this);
			Button->OnClickedNative.AddWeakLambda(this, [this, Handler]()
												  { Handler(*this); });
		}
	};
	// Passes the member rather than a fresh lookup, since the button may have been found under
	// either of its two names.
	BindClick(RefreshButton, [](UTalmerMultiplayerScreen& Screen)
			  { Screen.Refresh(); });
	BindClick(FindNamedWidget(QuickMatchButton, TEXT("QuickMatchButton")), [](UTalmerMultiplayerScreen& Screen)
			  { Screen.QuickMatch(); });
	BindClick(FindNamedWidget(HostButton, TEXT("HostButton")), [](UTalmerMultiplayerScreen& Screen)
			  { Screen.Host(); });
	BindClick(FindNamedWidget(FullFilterButton, TEXT("FullFilterButton")), [](UTalmerMultiplayerScreen& Screen)
			  {
		// Both hide switches only flip a flag and rebuild the list from what is known. The network
		// button goes through ToggleNetwork instead, because the other network's games have to be
		// searched for first.
		Screen.Filter.bHideFull = !Screen.Filter.bHideFull;
		Screen.RebuildList(); });
	BindClick(FindNamedWidget(PrivateFilterButton, TEXT("PrivateFilterButton")), [](UTalmerMultiplayerScreen& Screen)
			  {
		Screen.Filter.bHidePrivate = !Screen.Filter.bHidePrivate;
		Screen.RebuildList(); });
	BindClick(FindNamedWidget(NetworkButton, TEXT("NetworkButton")), [](UTalmerMultiplayerScreen& Screen)
			  { Screen.ToggleNetwork(); });
	BindClick(FindNamedWidget(MapFilterButton, TEXT("MapFilterButton")), [](UTalmerMultiplayerScreen& Screen)
			  { Screen.CycleMapFilter(); });
	BindClick(FindNamedWidget(ModeFilterButton, TEXT("ModeFilterButton")), [](UTalmerMultiplayerScreen& Screen)
			  { Screen.CycleModeFilter(); });
	// Holds the address of each header member, so that the loop can fill the member and bind its
	// click in one step. A new sortable column needs a row here, one in UpdateFilterLabels and a
	// case in GetHeader.
	const struct
	{
		TObjectPtr<UTalmerButton>* Member;
		const TCHAR* Name;
		ETalmerSessionSort Column;
	} Headers[] = {
		{&NameHeader, TEXT("NameHeader"), ETalmerSessionSort::Name},
		{&MapHeader, TEXT("MapHeader"), ETalmerSessionSort::Map},
		{&ModeHeader, TEXT("ModeHeader"), ETalmerSessionSort::Mode},
		{&PlayersHeader, TEXT("PlayersHeader"), ETalmerSessionSort::Players},
		{&PingHeader, TEXT("PingHeader"), ETalmerSessionSort::Ping},
	};
	for (const auto& Header : Headers)
	{
		// A copy for the lambda to capture by value: the handler is kept by the button and runs
		// long after the table and the loop variable are gone.
		const ETalmerSessionSort Column = Header.Column;
		BindClick(FindNamedWidget(*Header.Member, Header.Name), [Column](UTalmerMultiplayerScreen& Screen)
				  { Screen.SortBy(Column); });
	}
	// These widgets take no input that is handled here, so they are only looked up.
	FindNamedWidget(GameScroll, TEXT("GameScroll"));
	FindNamedWidget(GameList, TEXT("GameList"));
	FindNamedWidget(Spinner, TEXT("Spinner"));
	FindNamedWidget(StatusText, TEXT("StatusText"));
	FindNamedWidget(CountText, TEXT("CountText"));
}
