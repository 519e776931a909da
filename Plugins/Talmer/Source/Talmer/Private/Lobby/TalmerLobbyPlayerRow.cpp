/*
 * Shows one lobby player as a line of widgets: team bar, crown, icon, name, ready state, ping and
 * kick button. BuildDefaultTree creates the widgets, BindWidgets finds them again by name, and
 * Setup fills them from an entry the row keeps as its own copy. Later entries go through
 * UpdateEntry, which redraws only when something visible differs, while the ping is read on each
 * tick. A kick is confirmed in a dialog before it reaches the lobby subsystem.
 */
#include "Lobby/TalmerLobbyPlayerRow.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/World.h"
#include "Lobby/TalmerLobby.h"
#include "Lobby/TalmerLobbySubsystem.h"
#include "Menu/TalmerMenu.h"
#include "Misc/OutsideText.h"
#include "Settings/Values/TalmerProfile.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include <cmath>

namespace
{
	// Shared by the default tree and Setup, so swapping in the player's icon does not change its
	// size.
	constexpr float ProfileIconSize = 24.f;

	// Hidden, unlike Collapsed, keeps the widget's space, so the columns stay in line whether or
	// not a row shows its crown or check mark.
	void ShowIf(UWidget* Widget, bool bShown)
	{
		if (Widget)
		{
			Widget->SetVisibility(bShown ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Hidden);
		}
	}

	// Everything a row shows of its player, letter case and icon included.
	bool ShowsTheSame(const FTalmerLobbyPlayer& A, const FTalmerLobbyPlayer& B)
	{
		// FString's == ignores letter case, so the name needs an explicit case-sensitive compare:
		// a rename from "ace" to "Ace" has to count as a change.
		return A.PlayerState == B.PlayerState && A.PlayerName.Equals(B.PlayerName, ESearchCase::CaseSensitive) && A.Team == B.Team && A.bReady == B.bReady &&
			   A.bHost == B.bHost && A.Icon == B.Icon;
	}
}

// Stores the entry and the three flags before drawing, because UpdateEntry later calls this again
// with the stored flags. Widgets that were not found are skipped.
void UTalmerLobbyPlayerRow::Setup(const FTalmerLobbyPlayer& InEntry, bool bInShowTeams, bool bInCanKick, bool bInOwnEntry)
{
	Entry = InEntry;
	bShowTeams = bInShowTeams;
	bCanKick = bInCanKick;
	bOwnEntry = bInOwnEntry;
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (TeamBar && Style)
	{
		// With teams the bar takes the team's color; without them it only marks the player's own
		// row with the accent.
		TeamBar->SetColorAndOpacity(bShowTeams ? TalmerLobby::GetTeamColor(Entry.Team) : bOwnEntry ? Style->Accent
																								   : Style->Border);
	}
	ShowIf(HostIcon, Entry.bHost);
	if (NameText)
	{
		// Names come from the host's copy of the lobby, which is not trusted to have cleaned them.
		const FText Name = FText::FromString(OutsideText::Clean(Entry.PlayerName, Entry.PlayerName.Len()));
		NameText->SetText(bOwnEntry ? TalmerText::Format(TEXT("Lobby.You"), Name) : Name);
	}
	if (ProfileIcon)
	{
		ProfileIcon->SetBrush(TalmerUI::MakeProfileIconBrush(Entry.Icon, ProfileIconSize));
	}
	// The host counts as set without a ready flag, so its row shows the check mark and full text
	// color too.
	const bool bSet = Entry.bReady || Entry.bHost;
	ShowIf(ReadyIcon, bSet);
	if (ReadyText)
	{
		ReadyText->SetText(TalmerText::Get(Entry.bHost ? TEXT("Lobby.Host") : Entry.bReady ? TEXT("Lobby.Ready")
																						   : TEXT("Lobby.NotReady")));
		if (Style)
		{
			ReadyText->SetColorAndOpacity(bSet ? Style->Text : Style->TextMuted);
		}
	}
	if (KickButton)
	{
		KickButton->SetVisibility(bCanKick ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
	}
}

// Returns true when the row was drawn again. The new entry is stored in both cases, so GetEntry
// does not go stale.
bool UTalmerLobbyPlayerRow::UpdateEntry(const FTalmerLobbyPlayer& InEntry)
{
	if (ShowsTheSame(Entry, InEntry))
	{
		// Statistics change all match long and the row shows none of them.
		Entry = InEntry;
		return false;
	}
	Setup(InEntry, bShowTeams, bCanKick, bOwnEntry);
	return true;
}

// Ping is not part of what UpdateEntry compares, so it is refreshed here. A standalone game, or an
// entry without a player state, shows an empty text.
void UTalmerLobbyPlayerRow::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	if (!PingText)
	{
		return;
	}
	const UWorld* World = GetWorld();
	if (Entry.PlayerState && World && World->GetNetMode() != NM_Standalone)
	{
		const int32 Ping = (int32)std::lround(TalmerLobby::GetPingMs(Entry.PlayerState));
		PingText->SetText(TalmerText::Format(TEXT("MP.Ping"), FText::AsNumber(Ping)));
	}
	else
	{
		PingText->SetText(FText::GetEmpty());
	}
}

// The dialog answers later, when the row may have been replaced or the player may have left. Both
// are therefore held weakly and looked up again on confirmation, and nothing is sent if either is
// gone.
void UTalmerLobbyPlayerRow::HandleKick()
{
	UTalmerMenuSubsystem* Menu = GetMenu();
	if (!Entry.PlayerState || !Menu)
	{
		return;
	}
	TWeakObjectPtr<UTalmerLobbyPlayerRow> WeakThis(this);
	TWeakObjectPtr<APlayerState> WeakTarget(Entry.PlayerState.Get());
	TalmerMenu::ShowConfirm(Menu, TalmerText::Get(TEXT("Lobby.KickTitle")), TalmerText::Format(TEXT("Lobby.KickBody"), FText::FromString(Entry.PlayerName)),
							TalmerText::Get(TEXT("Lobby.Kick")), true, [WeakThis, WeakTarget]()
							{
						  UTalmerLobbyPlayerRow* Row = WeakThis.Get();
						  APlayerState* Target = WeakTarget.Get();
						  UTalmerLobbySubsystem* Lobbies = Row ? UTalmerLobbySubsystem::Get(Row) : nullptr;
						  if (Target && Lobbies)
						  {
							  Lobbies->KickPlayer(Target);
						  } });
}

// The names given here are the ones BindWidgets looks up, so a rename has to be made in both
// places.
void UTalmerLobbyPlayerRow::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Tree || !Style)
	{
		return;
	}
	USizeBox* Root = TalmerUI::MakeSizeBox(Tree, TEXT("Root"), 0.f, 50.f);
	if (!Root)
	{
		return;
	}
	Tree->RootWidget = Root;
	UOverlay* Stack = TalmerUI::Construct<UOverlay>(Tree, TEXT("Stack"));
	TalmerUI::AddChild(Root, Stack);
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Background"), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, Style->Surface)));
	// The image tint multiplies the brush color, so a white brush lets Setup show the team color
	// unchanged.
	FSlateBrush BarBrush = TalmerUI::MakeColorBrush(FLinearColor::White);
	BarBrush.ImageSize = FVector2D(5.f, 5.f);
	UImage* Bar = TalmerUI::MakeImage(Tree, TEXT("TeamBar"), BarBrush);
	Bar->SetColorAndOpacity(Style->Border);
	TalmerUI::AddChild(Stack, Bar, HAlign_Left, VAlign_Fill, FMargin(0.f, 8.f, 0.f, 8.f));

	UHorizontalBox* Line = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Line"));
	TalmerUI::AddChild(Stack, Line, HAlign_Fill, VAlign_Center, FMargin(18.f, 0.f, 8.f, 0.f));
	// A fixed width keeps the names aligned between the host's row and the others.
	USizeBox* CrownBox = TalmerUI::MakeSizeBox(Tree, TEXT("CrownBox"), 28.f, 22.f);
	TalmerUI::AddChild(Line, CrownBox, HAlign_Left, VAlign_Center);
	TalmerUI::AddChild(CrownBox, TalmerUI::MakeImage(Tree, TEXT("HostIcon"), TalmerUI::MakeIconBrush(ETalmerTexture::Crown, FVector2D(22.f, 22.f), FLinearColor(1.f, 0.78f, 0.3f, 1.f))),
					   HAlign_Left, VAlign_Center);
	USizeBox* IconBox = TalmerUI::MakeSizeBox(Tree, TEXT("ProfileIconBox"), 26.f, 26.f);
	TalmerUI::AddChild(Line, IconBox, HAlign_Left, VAlign_Center, FMargin(2.f, 0.f, 4.f, 0.f));
	TalmerUI::AddChild(IconBox, TalmerUI::MakeImage(Tree, TEXT("ProfileIcon"), TalmerUI::MakeProfileIconBrush(0, ProfileIconSize)), HAlign_Center, VAlign_Center);
	TalmerUI::AddChild(Line, TalmerUI::MakeText(Tree, TEXT("NameText"), FText::GetEmpty(), ETalmerFont::Body, Style->Text), HAlign_Fill, VAlign_Center,
					   FMargin(6.f, 0.f, 10.f, 0.f), 1.f);
	TalmerUI::AddChild(Line, TalmerUI::MakeImage(Tree, TEXT("ReadyIcon"), TalmerUI::MakeIconBrush(ETalmerTexture::Check, FVector2D(20.f, 20.f), FLinearColor(0.35f, 0.85f, 0.45f, 1.f))),
					   HAlign_Left, VAlign_Center);
	// As wide as the longest of its words in any language, so the rows keep their columns.
	TArray<FString> States = TalmerText::GetTranslations(TEXT("Lobby.Ready"));
	States.Append(TalmerText::GetTranslations(TEXT("Lobby.NotReady")));
	States.Append(TalmerText::GetTranslations(TEXT("Lobby.Host")));
	// The 8 is the text's left margin below and the 2 is spare room. A widest word of 140.2 gives
	// 141 + 8 + 2 = 151, while one of 100 gives 110 and the minimum of 130 wins.
	const float ReadyWidth = FMath::Max(130.f, FMath::CeilToFloat(TalmerUI::MeasureWidestText(States, ETalmerFont::Small)) + 8.f + 2.f);
	USizeBox* ReadyBox = TalmerUI::MakeSizeBox(Tree, TEXT("ReadyBox"), ReadyWidth, 0.f);
	TalmerUI::AddChild(Line, ReadyBox, HAlign_Left, VAlign_Center);
	TalmerUI::AddChild(ReadyBox, TalmerUI::MakeText(Tree, TEXT("ReadyText"), FText::GetEmpty(), ETalmerFont::Small, Style->TextMuted), HAlign_Fill, VAlign_Center,
					   FMargin(8.f, 0.f, 0.f, 0.f));
	USizeBox* PingBox = TalmerUI::MakeSizeBox(Tree, TEXT("PingBox"), 78.f, 0.f);
	TalmerUI::AddChild(Line, PingBox, HAlign_Left, VAlign_Center);
	TalmerUI::AddChild(PingBox, TalmerUI::MakeText(Tree, TEXT("PingText"), FText::GetEmpty(), ETalmerFont::Small, Style->TextMuted, ETextJustify::Right), HAlign_Fill,
					   VAlign_Center);
	TalmerUI::AddChild(Line, TalmerUI::MakeButton(Tree, TEXT("KickButton"), TalmerText::Get(TEXT("Lobby.Kick")), ETalmerButtonStyle::Danger, 96.f), HAlign_Left,
					   VAlign_Center, FMargin(10.f, 0.f, 0.f, 0.f));
}

// Runs after the tree exists. A name that is not found is tolerated, as the users of these
// pointers test them first. AddUniqueDynamic keeps a repeated call from binding the kick twice.
void UTalmerLobbyPlayerRow::BindWidgets()
{
	FindNamedWidget(Background, TEXT("Background"));
	FindNamedWidget(TeamBar, TEXT("TeamBar"));
	FindNamedWidget(HostIcon, TEXT("HostIcon"));
	FindNamedWidget(ProfileIcon, TEXT("ProfileIcon"));
	FindNamedWidget(ReadyIcon, TEXT("ReadyIcon"));
	FindNamedWidget(NameText, TEXT("NameText"));
	FindNamedWidget(ReadyText, TEXT("ReadyText"));
	FindNamedWidget(PingText, TEXT("PingText"));
	FindNamedWidget(KickButton, TEXT("KickButton"));
	if (KickButton)
	{
		KickButton->OnClicked.AddUniqueDynamic(this, &UTalmerLobbyPlayerRow::HandleKick);
	}
}
