/*
 * Builds the score table and refreshes it on a timer. RefreshScores takes a snapshot of the
 * players from the game state and the lobby, sorts it and writes it into pooled row widgets
 * through FillRow and GetRowWidgets. Rows are matched to widgets by position, not by player, so a
 * mere change of rank rewrites texts and leaves the panel alone; TeamList is refilled when the
 * sequence of widgets differs from ShownWidgets. BuildHeader has to run before the first row is
 * made, because it measures the ColumnWidths that the row cells are built with.
 */
#include "Lobby/TalmerScoreboard.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/World.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Lobby/TalmerLobby.h"
#include "Settings/Values/TalmerProfile.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include <cmath>

namespace
{
	const FName ScoreColumn(TEXT("Score"));
	const FName PingColumn(TEXT("Ping"));
	const FName KillsColumn(TEXT("Kills"));
	const FName DeathsColumn(TEXT("Deaths"));

	// Null marks a column without a translated header, such as a stat the project adds under its
	// own name; both callers check for it.
	const TCHAR* GetColumnHeaderKey(FName Column)
	{
		if (Column == ScoreColumn)
		{
			return TEXT("Score.Score");
		}
		if (Column == PingColumn)
		{
			return TEXT("MP.ColPing");
		}
		if (Column == KillsColumn)
		{
			return TEXT("Score.Kills");
		}
		if (Column == DeathsColumn)
		{
			return TEXT("Score.Deaths");
		}
		return nullptr;
	}

	FText GetColumnHeader(FName Column)
	{
		const TCHAR* Key = GetColumnHeaderKey(Column);
		// A column without a key shows its raw name, so a project stat still gets a readable
		// header.
		return Key ? TalmerText::Get(Key) : FText::FromName(Column);
	}

	// Room between a header and the one before it, so that two wide headers never touch.
	constexpr float HeaderGap = 16.f;

	// The first stat with a matching name wins. A player without a lobby entry and a stat that is
	// not listed both read as 0, so a caller cannot tell "missing" from a real zero.
	int32 GetStat(const FTalmerLobbyPlayer* Entry, FName Stat)
	{
		if (!Entry)
		{
			return 0;
		}
		for (const FTalmerStat& Each : Entry->Stats)
		{
			if (Each.Name == Stat)
			{
				return Each.Value;
			}
		}
		return 0;
	}

	// Score and ping come from the player state and work without a lobby; every other column,
	// kills and deaths included, is looked up in the lobby entry. PlayerState must not be null,
	// while Entry may be.
	int32 GetColumnValue(FName Column, const APlayerState* PlayerState, const FTalmerLobbyPlayer* Entry)
	{
		if (Column == ScoreColumn)
		{
			// Rounds to the nearest whole number, halves away from zero: 2.5 shows as 3.
			return (int32)std::lround(PlayerState->GetScore());
		}
		if (Column == PingColumn)
		{
			return (int32)std::lround(TalmerLobby::GetPingMs(PlayerState));
		}
		return GetStat(Entry, Column);
	}

	// Ping measures the connection, not the play: it neither ranks players nor adds up for a team.
	bool FirstColumnRanks(const TArray<FName>& Columns)
	{
		// The empty check also guards the callers: RefreshScores reads Values[0] only when this is
		// true, and without columns that array is empty.
		return !Columns.IsEmpty() && Columns[0] != PingColumn;
	}
}

UTalmerScoreboard::UTalmerScoreboard()
{
}

void UTalmerScoreboard::NativeConstruct()
{
	Super::NativeConstruct();
	SetVisibility(ESlateVisibility::HitTestInvisible);
	// Fills the board at once, so it does not stand empty until the first interval has passed.
	RefreshScores();
}

void UTalmerScoreboard::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	RefreshTimer += InDeltaTime;
	if (RefreshTimer >= RefreshInterval)
	{
		// Starting again from zero drops any overshoot, so a long frame causes one refresh and not
		// several in a row.
		RefreshTimer = 0.f;
		RefreshScores();
	}
}

void UTalmerScoreboard::BuildHeader(const TArray<FName>& Columns)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	// RefreshScores calls this on each refresh, so a style that was not ready is tried again,
	// while a header row that already has children is left as it is.
	if (!HeaderRow || HeaderRow->HasAnyChildren() || !Style)
	{
		return;
	}
	TalmerUI::AddChild(HeaderRow, TalmerUI::MakeText(WidgetTree, TEXT("HeadName"), TalmerText::Get(TEXT("Score.Player")), ETalmerFont::Label, Style->TextMuted), HAlign_Left,
					   VAlign_Center, FMargin(), 1.f);
	// Each column is as wide as its header in the longest of the languages, so a long
	// translation neither runs into the next header nor moves the columns with the language.
	ColumnWidths.Reset();
	for (const FName Column : Columns)
	{
		const TCHAR* Key = GetColumnHeaderKey(Column);
		TArray<FString> Headers = Key ? TalmerText::GetTranslations(Key) : TArray<FString>();
		// The header in use is measured too. It covers columns without a key, whose translation
		// list is empty.
		Headers.Add(GetColumnHeader(Column).ToString());
		// CellWidth is the lower limit. A widest header of 83.2 rounds up to 84 and gets 16 of
		// gap, so the column is 100 wide unless CellWidth is larger.
		ColumnWidths.Add(FMath::Max(CellWidth, FMath::CeilToFloat(TalmerUI::MeasureWidestText(Headers, ETalmerFont::Label)) + HeaderGap));
	}
	for (int32 Index = 0; Index < Columns.Num(); ++Index)
	{
		USizeBox* Cell = TalmerUI::MakeSizeBox(WidgetTree, FName(*FString::Printf(TEXT("HeadCell%d"), Index)), ColumnWidths[Index], 0.f);
		TalmerUI::AddChild(Cell, TalmerUI::MakeText(WidgetTree, FName(*FString::Printf(TEXT("Head%d"), Index)), GetColumnHeader(Columns[Index]), ETalmerFont::Label,
													Style->TextMuted, ETextJustify::Right));
		TalmerUI::AddChild(HeaderRow, Cell, HAlign_Right, VAlign_Center);
	}
}

void UTalmerScoreboard::RefreshScores()
{
	const UWorld* World = GetWorld();
	const AGameStateBase* GameState = World ? World->GetGameState() : nullptr;
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	// FillRow and GetRowWidgets use the style, the tree and TeamList without checking them again,
	// so this return has to stay ahead of them.
	if (!GameState || !TeamList || !WidgetTree || !Style)
	{
		return;
	}
	const UTalmerProjectSettings* Project = GetDefault<UTalmerProjectSettings>();
	const ATalmerLobby* Lobby = ATalmerLobby::Find(this);
	const TArray<FName>& Columns = Project->ScoreboardColumns;
	BuildHeader(Columns);

	if (InfoText)
	{
		FText Info;
		if (Lobby)
		{
			Info = Project->GetModeDisplayName(Lobby->Match.ModeIndex);
			const float Remaining = Lobby->GetTimeRemaining();
			// A negative time means there is no clock to show, and the line then holds the mode
			// name alone.
			if (Remaining >= 0.f)
			{
				// Rounding up keeps the last second visible until it is over: 64.2 becomes 65 and
				// shows as 1:05, and 0:00 appears only when no time is left.
				const int32 Seconds = FMath::Max(0, (int32)std::ceil(Remaining));
				const FText Clock = FText::FromString(FString::Printf(TEXT("%d:%02d"), Seconds / 60, Seconds % 60));
				Info = FText::Format(FText::FromString(TEXT("{0} \u00B7 {1}")), Info, TalmerText::Format(TEXT("Score.TimeLeft"), Clock));
			}
		}
		InfoText->SetText(Info);
	}

	const APlayerController* Owner = GetOwningPlayer();
	const APlayerState* LocalState = Owner ? Owner->PlayerState.Get() : nullptr;
	const bool bRanks = FirstColumnRanks(Columns);
	TArray<FScoreRow> Rows;
	Rows.Reserve(GameState->PlayerArray.Num());
	for (const APlayerState* PlayerState : GameState->PlayerArray)
	{
		if (!PlayerState || PlayerState->IsInactive())
		{
			continue;
		}
		const FTalmerLobbyPlayer* Entry = Lobby ? Lobby->FindPlayer(PlayerState) : nullptr;
		FScoreRow& Row = Rows.AddDefaulted_GetRef();
		// The lobby entry is preferred. Without one the player still gets a row, with the engine's
		// player name, team 0 and icon 0.
		Row.Name = Entry ? Entry->PlayerName : PlayerState->GetPlayerName();
		Row.Team = Entry ? Entry->Team : 0;
		Row.Icon = Entry ? Entry->Icon : 0;
		Row.Values.Reserve(Columns.Num());
		for (const FName Column : Columns)
		{
			Row.Values.Add(GetColumnValue(Column, PlayerState, Entry));
		}
		Row.bLocal = PlayerState == LocalState;
		// With no ranking column all keys are equal, and the stable sort below then leaves the
		// rows in the order of PlayerArray.
		Row.SortKey = bRanks ? (float)Row.Values[0] : 0.f;
	}
	// Stable: players level on points keep the order the game lists them in.
	Rows.StableSort([](const FScoreRow& A, const FScoreRow& B)
					{ return A.SortKey > B.SortKey; });

	// FillRow counts this up to hand out pooled rows from the first one on, so it must restart
	// before each pass.
	RowCounter = 0;
	TArray<UWidget*> Wanted;
	Wanted.Reserve(Rows.Num() + 8);
	// Zero stands for one flat list. A match with a single team counts as that too, since one team
	// header would divide nothing.
	const int32 Teams = Lobby && Lobby->Match.Teams > 1 ? Lobby->Match.Teams : 0;
	if (Teams == 0)
	{
		for (const FScoreRow& Row : Rows)
		{
			Wanted.Add(FillRow(Row, false));
		}
	}
	for (int32 Team = 0; Team < Teams; ++Team)
	{
		int32 Sum = 0;
		for (const FScoreRow& Row : Rows)
		{
			// The condition covers both tests: a row adds its first value if it is in this team
			// and the column ranks. Members with 12 and 7 give the header 19.
			Sum += Row.Team == Team && bRanks ? Row.Values[0] : 0;
		}
		UTextBlock* Header = GetTeamHeader(Team);
		Header->SetText(FText::Format(FText::FromString(TEXT("{0}  \u00B7  {1}")), TalmerLobby::GetTeamName(Team), FText::AsNumber(Sum)));
		Header->SetColorAndOpacity(TalmerLobby::GetTeamColor(Team));
		Wanted.Add(Header);
		// Rows is already sorted as a whole, so picking out one team keeps its members in rank
		// order.
		for (const FScoreRow& Row : Rows)
		{
			if (Row.Team == Team)
			{
				Wanted.Add(FillRow(Row, true));
			}
		}
	}
	// Texts and colours were already written into the widgets above, so with the same widgets in
	// the same order there is nothing left to do. Teams of two and one give header, row, row,
	// header, row; if one player changes sides, the second header moves and the list is refilled.
	if (Wanted == ShownWidgets)
	{
		return;
	}
	TeamList->ClearChildren();
	for (UWidget* Widget : Wanted)
	{
		// Headers and rows share one list, and being found in TeamHeaders tells them apart. The
		// index is also the team number, which gives the first header less space above it than the
		// later ones.
		const int32 Team = TeamHeaders.IndexOfByKey(Widget);
		if (Team != INDEX_NONE)
		{
			TalmerUI::AddChild(TeamList, Widget, HAlign_Left, VAlign_Fill, FMargin(14.f, Team == 0 ? 4.f : 16.f, 0.f, 6.f));
		}
		else
		{
			TalmerUI::AddChild(TeamList, Widget, HAlign_Fill, VAlign_Fill, FMargin(0.f, 0.f, 0.f, 4.f));
		}
	}
	ShownWidgets = MoveTemp(Wanted);
}

// Creates headers up to the requested team and keeps them for later refreshes, so the index in
// TeamHeaders equals the team number. The caller sets text and colour each time.
UTextBlock* UTalmerScoreboard::GetTeamHeader(int32 Team)
{
	while (TeamHeaders.Num() <= Team)
	{
		UTextBlock* Header = TalmerUI::MakeText(WidgetTree, FName(*FString::Printf(TEXT("ScoreTeam%d"), TeamHeaders.Num())), FText::GetEmpty(), ETalmerFont::Label,
												FLinearColor::White);
		TeamHeaders.Add(Header);
		KeptWidgets.Add(Header);
	}
	return TeamHeaders[Team];
}

// Empties the pools so that rows can be made again with another number of cells. The new widgets
// reuse names such as ScoreRow0, so the old ones must give up theirs first. ShownWidgets is
// cleared as well, or it would go on describing a list that no longer exists.
void UTalmerScoreboard::DropKeptWidgets()
{
	TeamList->ClearChildren();
	auto GiveUpName = [](UWidget* Widget)
	{
		if (Widget)
		{
			Widget->Rename(TEXT("None"));
		}
	};
	for (UWidget* Widget : KeptWidgets)
	{
		// The walk on the next line visits what lies below the widget, so the widget itself is
		// renamed here.
		GiveUpName(Widget);
		UWidgetTree::ForWidgetAndChildren(Widget, GiveUpName);
	}
	KeptWidgets.Reset();
	RowWidgets.Reset();
	TeamHeaders.Reset();
	ShownWidgets.Reset();
}

// Returns the pooled row N and makes the missing rows up to it. The reference points into
// RowWidgets, which may move when it grows, so it should not be kept past the next call.
UTalmerScoreboard::FRowWidgets& UTalmerScoreboard::GetRowWidgets(int32 N, int32 NumValues)
{
	if (RowWidgets.IsValidIndex(N) && RowWidgets[N].Values.Num() != NumValues)
	{
		// The columns changed under a shown board: every row starts over.
		DropKeptWidgets();
	}
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	while (RowWidgets.Num() <= N)
	{
		const int32 Index = RowWidgets.Num();
		FRowWidgets& Made = RowWidgets.AddDefaulted_GetRef();
		Made.Row = TalmerUI::Construct<UOverlay>(WidgetTree, FName(*FString::Printf(TEXT("ScoreRow%d"), Index)));
		Made.Background = TalmerUI::MakeImage(WidgetTree, FName(*FString::Printf(TEXT("ScoreRowBg%d"), Index)), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, Style->Surface));
		TalmerUI::AddChild(Made.Row, Made.Background);
		UHorizontalBox* Line = TalmerUI::Construct<UHorizontalBox>(WidgetTree, FName(*FString::Printf(TEXT("ScoreLine%d"), Index)));
		TalmerUI::AddChild(Made.Row, Line, HAlign_Fill, VAlign_Center, FMargin(14.f, 9.f, 14.f, 9.f));
		Made.Icon = TalmerUI::MakeImage(WidgetTree, FName(*FString::Printf(TEXT("ScoreIcon%d"), Index)), TalmerUI::MakeProfileIconBrush(0, 22.f));
		TalmerUI::AddChild(Line, Made.Icon, HAlign_Left, VAlign_Center, FMargin(0.f, 0.f, 10.f, 0.f));
		Made.Name = TalmerUI::MakeText(WidgetTree, FName(*FString::Printf(TEXT("ScoreName%d"), Index)), FText::GetEmpty(), ETalmerFont::Body, Style->Text);
		// The name takes all the spare width, which pushes the fixed-width cells to the right edge
		// and lines them up from row to row.
		TalmerUI::AddChild(Line, Made.Name, HAlign_Left, VAlign_Center, FMargin(), 1.f);
		for (int32 Value = 0; Value < NumValues; ++Value)
		{
			// Falls back to CellWidth when BuildHeader measured nothing, for example because there
			// is no HeaderRow.
			const float Width = ColumnWidths.IsValidIndex(Value) ? ColumnWidths[Value] : CellWidth;
			USizeBox* Cell = TalmerUI::MakeSizeBox(WidgetTree, FName(*FString::Printf(TEXT("ScoreCell%d_%d"), Index, Value)), Width, 0.f);
			UTextBlock* Text =
				TalmerUI::MakeText(WidgetTree, FName(*FString::Printf(TEXT("ScoreValue%d_%d"), Index, Value)), FText::GetEmpty(), ETalmerFont::Body, Style->Text, ETextJustify::Right);
			TalmerUI::AddChild(Cell, Text);
			TalmerUI::AddChild(Line, Cell, HAlign_Right, VAlign_Center);
			Made.Values.Add(Text);
		}
		KeptWidgets.Add(Made.Row);
	}
	return RowWidgets[N];
}

// Writes one player into the next pooled row. Since that row may have shown someone else before,
// everything that depends on the player is set again, the highlight included.
UWidget* UTalmerScoreboard::FillRow(const FScoreRow& Row, bool bTeamMode)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	FRowWidgets& Widgets = GetRowWidgets(RowCounter++, Row.Values.Num());
	Widgets.Background->SetBrush(TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, Row.bLocal ? Style->SurfaceHighlight : Style->Surface.CopyWithNewOpacity(0.7f)));
	// The team bar is made the first time a row is used in team mode. RowCounter has already moved
	// on, so the first row, with the counter at 1, names its bar ScoreRowBar0.
	if (bTeamMode && !Widgets.Bar)
	{
		FSlateBrush Bar = TalmerUI::MakeColorBrush(FLinearColor::White);
		Bar.ImageSize = FVector2D(4.f, 4.f);
		Widgets.Bar = TalmerUI::MakeImage(WidgetTree, FName(*FString::Printf(TEXT("ScoreRowBar%d"), RowCounter - 1)), Bar);
		// Between the background and the line, at the row's left edge.
		Widgets.Row->InsertChildAt(1, Widgets.Bar);
		if (UOverlaySlot* Slot = Cast<UOverlaySlot>(Widgets.Bar->Slot))
		{
			Slot->SetHorizontalAlignment(HAlign_Left);
			Slot->SetVerticalAlignment(VAlign_Fill);
			Slot->SetPadding(FMargin(0.f, 6.f, 0.f, 6.f));
		}
	}
	if (Widgets.Bar)
	{
		// A bar stays with its row once made, so it has to be collapsed when the row is reused in
		// a list without teams.
		Widgets.Bar->SetVisibility(bTeamMode ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
		if (bTeamMode)
		{
			FSlateBrush Bar = Widgets.Bar->GetBrush();
			Bar.TintColor = FSlateColor(TalmerLobby::GetTeamColor(Row.Team));
			Widgets.Bar->SetBrush(Bar);
		}
	}
	Widgets.Icon->SetBrush(TalmerUI::MakeProfileIconBrush(Row.Icon, 22.f));
	Widgets.Name->SetText(FText::FromString(Row.Name));
	for (int32 Index = 0; Index < Row.Values.Num(); ++Index)
	{
		Widgets.Values[Index]->SetText(FText::AsNumber(Row.Values[Index]));
	}
	return Widgets.Row;
}

// Lays out the board in code. The names TitleText, InfoText, HeaderRow and TeamList are the ones
// BindWidgets looks up, so both places must change together.
void UTalmerScoreboard::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Tree || !Style)
	{
		return;
	}
	UOverlay* Root = TalmerUI::Construct<UOverlay>(Tree, TEXT("RootOverlay"));
	if (!Root)
	{
		return;
	}
	Tree->RootWidget = Root;
	USizeBox* Card = TalmerUI::MakeSizeBox(Tree, TEXT("Card"), 1040.f, 0.f);
	TalmerUI::AddChild(Root, Card, HAlign_Center, VAlign_Center, FMargin(40.f));
	UOverlay* CardStack = TalmerUI::Construct<UOverlay>(Tree, TEXT("CardStack"));
	TalmerUI::AddChild(Card, CardStack);
	FSlateBrush ShadowBrush = TalmerUI::MakeBoxBrush(ETalmerTexture::Shadow, FLinearColor(0.f, 0.f, 0.f, 0.6f), 48.f);
	// The negative padding lets the shadow reach 40 units beyond the card on each side. It is
	// added first because an overlay draws later children on top.
	TalmerUI::AddChild(CardStack, TalmerUI::MakeImage(Tree, TEXT("Shadow"), ShadowBrush), HAlign_Fill, VAlign_Fill, FMargin(-40.f));
	TalmerUI::AddChild(CardStack, TalmerUI::MakeImage(Tree, TEXT("Panel"), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, Style->Background.CopyWithNewOpacity(0.9f))));
	TalmerUI::AddChild(CardStack, TalmerUI::MakeImage(Tree, TEXT("PanelOutline"), TalmerUI::MakeBoxBrush(ETalmerTexture::PanelOutline, Style->Border)));
	UVerticalBox* Column = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("Column"));
	TalmerUI::AddChild(CardStack, Column, HAlign_Fill, VAlign_Fill, FMargin(36.f, 28.f, 36.f, 28.f));
	UHorizontalBox* Head = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Head"));
	TalmerUI::AddChild(Column, Head);
	TalmerUI::AddChild(Head, TalmerUI::MakeText(Tree, TEXT("TitleText"), TalmerText::Get(TEXT("Score.Title")), ETalmerFont::Heading, Style->Text), HAlign_Left,
					   VAlign_Bottom, FMargin(), 1.f);
	TalmerUI::AddChild(Head, TalmerUI::MakeText(Tree, TEXT("InfoText"), FText::GetEmpty(), ETalmerFont::Body, Style->TextMuted, ETextJustify::Right), HAlign_Right,
					   VAlign_Bottom);
	// The 14 units at the left and right match the padding inside each row, which keeps the
	// headers above their values.
	TalmerUI::AddChild(Column, TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("HeaderRow")), HAlign_Fill, VAlign_Fill, FMargin(14.f, 18.f, 14.f, 6.f));
	UScrollBox* Scroll = TalmerUI::Construct<UScrollBox>(Tree, TEXT("TeamScroll"));
	TalmerUI::HideScrollShadows(Scroll);
	TalmerUI::AddChild(Column, Scroll, HAlign_Fill, VAlign_Fill, FMargin(), 1.f);
	TalmerUI::AddChild(Scroll, TalmerUI::Construct<UVerticalBox>(Tree, TEXT("TeamList")));
}

// RefreshScores and BuildHeader check InfoText, HeaderRow and TeamList before use, so a layout
// without the info line or the header still shows its rows.
void UTalmerScoreboard::BindWidgets()
{
	FindNamedWidget(TitleText, TEXT("TitleText"));
	FindNamedWidget(InfoText, TEXT("InfoText"));
	FindNamedWidget(HeaderRow, TEXT("HeaderRow"));
	FindNamedWidget(TeamList, TEXT("TeamList"));
}
