/*
 * Draws the lobby and turns clicks, menu actions and chat input into calls on the lobby subsystem.
 * OnShown subscribes to the subsystem, replays the chat and forces a full rebuild; after that each
 * lobby change runs RefreshLobby, which reads the whole state again and updates the rows, buttons,
 * status and hints. The screen keeps no lobby state as its own truth, only markers of what it last
 * drew: the player signature, the last chat id and the shown countdown second. Edits go to the
 * subsystem and the widgets read their values back from it. Unbind undoes the subscription.
 */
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
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Lobby/TalmerLobby.h"
#include "Lobby/TalmerLobbyPlayerRow.h"
#include "Lobby/TalmerLobbySubsystem.h"
#include "Lobby/TalmerRebuiltWidgets.h"
#include "Menu/TalmerMenu.h"
#include "Online/TalmerSessionLibrary.h"
#include "Online/TalmerSessionSubsystem.h"
#include "Settings/TalmerNativeSetting.h"
#include "Settings/TalmerSettingRow.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerHintBar.h"
#include "Widgets/TalmerTextField.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include <cmath>

namespace
{
	// A button that is not offered takes its box in the button row with it, so the row closes up.
	void ShowButton(UTalmerButton* Button, bool bShown)
	{
		Button->SetVisibility(bShown ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
		if (USizeBox* Box = Cast<USizeBox>(Button->GetParent()))
		{
			// The box itself must not take clicks but the button inside it must, which is what
			// SelfHitTestInvisible allows.
			Box->SetVisibility(bShown ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Collapsed);
		}
	}

	// Given to the value area of each match row so that the controls line up.
	constexpr float MatchValueWidth = 330.f;

	// The result points into the given array, so it is valid only while that array lives
	// unchanged. A null player state is refused first, because it would otherwise match an entry
	// whose player state has not resolved on this machine.
	const FTalmerLobbyPlayer* FindEntry(const TArray<FTalmerLobbyPlayer>& Players, const APlayerState* PlayerState)
	{
		if (!PlayerState)
		{
			return nullptr;
		}
		for (const FTalmerLobbyPlayer& Player : Players)
		{
			if (Player.PlayerState == PlayerState)
			{
				return &Player;
			}
		}
		return nullptr;
	}

	// Calls can be nested: joining a server name with an already joined map and mode gives "Server
	// · Map · Mode".
	FText Dotted(const FText& A, const FText& B)
	{
		return FText::Format(FText::FromString(TEXT("{0} \u00B7 {1}")), A, B);
	}
}

UTalmerLobbyScreen::UTalmerLobbyScreen()
{
	bShowMenuBackground = true;
	// Back is answered in HandleMenuAction, which asks for confirmation before leaving.
	bCloseOnBack = false;
	Transition = ETalmerTransition::Fade;
}

UTalmerLobbySubsystem* UTalmerLobbyScreen::GetLobbies() const
{
	return UTalmerLobbySubsystem::Get(this);
}

// The one test behind focus, hints and menu actions, so the three agree on which button can be
// used. A missing widget is not usable.
bool UTalmerLobbyScreen::IsUsable(const UWidget* Widget) const
{
	return Widget && Widget->IsVisible() && Widget->GetIsEnabled();
}

// Looks up the widgets by the names BuildDefaultTree gives them, then attaches the handlers.
// AddLambda does not look for duplicates, so this must run once per set of widgets: a second
// handler on the ready button would toggle it twice per click, leaving it as it was.
void UTalmerLobbyScreen::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(TitleText, TEXT("TitleText"));
	FindNamedWidget(InfoText, TEXT("InfoText"));
	FindNamedWidget(PlayersLabel, TEXT("PlayersLabel"));
	FindNamedWidget(PlayerList, TEXT("PlayerList"));
	FindNamedWidget(SettingsList, TEXT("SettingsList"));
	FindNamedWidget(ChatPanel, TEXT("ChatPanel"));
	FindNamedWidget(ChatScroll, TEXT("ChatScroll"));
	FindNamedWidget(ChatList, TEXT("ChatList"));
	FindNamedWidget(ChatField, TEXT("ChatField"));
	FindNamedWidget(ReadyButton, TEXT("ReadyButton"));
	FindNamedWidget(TeamButton, TEXT("TeamButton"));
	FindNamedWidget(StartButton, TEXT("StartButton"));
	FindNamedWidget(LeaveButton, TEXT("LeaveButton"));
	FindNamedWidget(CountdownText, TEXT("CountdownText"));
	// -1 stands for no countdown, which matches the empty text the widget starts with.
	ShownCountdown = -1;
	FindNamedWidget(StatusText, TEXT("StatusText"));

	// The handlers belong to the buttons and may run when the screen is gone, so they hold it
	// weakly.
	TWeakObjectPtr<UTalmerLobbyScreen> WeakThis(this);
	// Each handler finds the lobby afresh: a click may land after the level (and its lobby) went.
	auto OnLobby = [WeakThis](void (UTalmerLobbySubsystem::*Action)())
	{
		// Builds a click handler from a subsystem method that takes no arguments. Start, leave and
		// chat have more to decide and get handlers of their own.
		return [WeakThis, Action]()
		{
			UTalmerLobbyScreen* Screen = WeakThis.Get();
			if (UTalmerLobbySubsystem* Lobbies = Screen ? Screen->GetLobbies() : nullptr)
			{
				(Lobbies->*Action)();
			}
		};
	};
	if (ReadyButton)
	{
		ReadyButton->OnClickedNative.AddLambda(OnLobby(&UTalmerLobbySubsystem::ToggleReady));
	}
	if (TeamButton)
	{
		TeamButton->OnClickedNative.AddLambda(OnLobby(&UTalmerLobbySubsystem::CycleTeam));
	}
	if (StartButton)
	{
		StartButton->OnClickedNative.AddLambda([WeakThis]()
											   {
			if (UTalmerLobbyScreen* Screen = WeakThis.Get())
			{
				Screen->HandleStartClicked();
			} });
	}
	if (LeaveButton)
	{
		LeaveButton->OnClickedNative.AddLambda([WeakThis]()
											   {
			if (UTalmerLobbyScreen* Screen = WeakThis.Get())
			{
				Screen->Leave();
			} });
	}
	if (ChatField)
	{
		ChatField->OnCommittedNative.AddLambda([WeakThis](const FString& Text)
											   {
			if (UTalmerLobbyScreen* Screen = WeakThis.Get())
			{
				Screen->HandleChatCommitted(Text);
			} });
	}
}

// One button serves three cases: it cancels a running countdown, starts one, or explains why the
// match cannot start. The button is normally disabled in the last case, but the state may have
// changed since the last refresh, so the rule is asked again here.
void UTalmerLobbyScreen::HandleStartClicked()
{
	UTalmerLobbySubsystem* Lobbies = GetLobbies();
	if (!Lobbies)
	{
		return;
	}
	// Must come before the start test, since during a countdown a click means cancel whatever
	// CanStartMatch would say.
	if (Lobbies->GetPhase() == ETalmerLobbyPhase::Countdown)
	{
		Lobbies->CancelStart();
		return;
	}
	FText Reason;
	if (Lobbies->CanStartMatch(Reason))
	{
		Lobbies->StartMatch();
		return;
	}
	PlayMenuSound(ETalmerUISound::Error);
	if (StatusText)
	{
		StatusText->SetText(Reason);
	}
}

// Text of nothing but blanks is ignored and stays in the field. The trimming serves only this
// test; other text is passed on as typed.
void UTalmerLobbyScreen::HandleChatCommitted(const FString& Text)
{
	UTalmerLobbySubsystem* Lobbies = GetLobbies();
	if (!Lobbies || Text.TrimStartAndEnd().IsEmpty())
	{
		return;
	}
	Lobbies->SendChatMessage(Text);
	if (ChatField)
	{
		ChatField->SetText(FString());
	}
}

// Brings the screen into step with the lobby each time it is shown. Everything drawn earlier is
// thrown away first, because the state may have moved on while the screen was not listening.
void UTalmerLobbyScreen::OnShown()
{
	Super::OnShown();
	UTalmerLobbySubsystem* Lobbies = GetLobbies();
	// The flag keeps a screen that is shown again from subscribing again; Unbind clears it.
	if (Lobbies && !bBound)
	{
		Lobbies->OnLobbyChanged.AddUniqueDynamic(this, &UTalmerLobbyScreen::HandleLobbyChanged);
		Lobbies->OnChatMessage.AddUniqueDynamic(this, &UTalmerLobbyScreen::HandleChat);
		bBound = true;
	}
	TalmerLobbyUI::ClearForRebuild(ChatList);
	// AddChatLine skips any id that is not above LastChatId, so without this reset the replay
	// below would add nothing to the list just emptied.
	LastChatId = 0;
	if (Lobbies)
	{
		for (const FTalmerChatMessage& Message : Lobbies->GetChatMessages())
		{
			AddChatLine(Message);
		}
	}
	if (ChatPanel)
	{
		const UTalmerProjectSettings* Project = GetDefault<UTalmerProjectSettings>();
		ChatPanel->SetVisibility(Project->bEnableLobbyChat ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Collapsed);
	}
	// A real signature holds at least the team count and the host flag, as in "0|0|", so it cannot
	// equal an empty one and RefreshLobby is bound to rebuild the player rows.
	PlayerSignature.Reset();
	for (UTalmerSettingRow* Row : SettingRows)
	{
		if (Row)
		{
			Row->RemoveFromParent();
		}
	}
	// BuildMatchRows does nothing while rows exist. Emptying both arrays makes it create them
	// again, with labels in the current language and the current project settings.
	SettingRows.Reset();
	RowSettings.Reset();
	RefreshLobby();
}

// The flag is cleared even when the subsystem can no longer be found, so a later OnShown
// subscribes afresh.
void UTalmerLobbyScreen::Unbind()
{
	if (UTalmerLobbySubsystem* Lobbies = GetLobbies())
	{
		Lobbies->OnLobbyChanged.RemoveDynamic(this, &UTalmerLobbyScreen::HandleLobbyChanged);
		Lobbies->OnChatMessage.RemoveDynamic(this, &UTalmerLobbyScreen::HandleChat);
	}
	bBound = false;
}

void UTalmerLobbyScreen::NativeDestruct()
{
	// Unsubscribes before the base class tears the widget down, so no lobby event reaches a
	// destructed screen.
	Unbind();
	Super::NativeDestruct();
}

void UTalmerLobbyScreen::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	UTalmerLobbySubsystem* Lobbies = GetLobbies();
	// Set only when the shown second changes: the line is formatted once a second, not each frame.
	const int32 Seconds = Lobbies && Lobbies->GetPhase() == ETalmerLobbyPhase::Countdown ? (int32)std::ceil(FMath::Max(0.f, Lobbies->GetCountdownSeconds())) : -1;
	// Rounding up keeps a second on display until it has fully passed: 4.2 seconds left shows 5
	// and 0.3 shows 1. Outside a countdown the value is -1, which empties the text.
	if (CountdownText && Seconds != ShownCountdown)
	{
		ShownCountdown = Seconds;
		CountdownText->SetText(Seconds < 0 ? FText::GetEmpty() : TalmerText::Format(TEXT("Lobby.StartsIn"), FText::AsNumber(Seconds)));
	}
	// The screen may open before the lobby actor has replicated to this machine.
	if (Lobbies && Lobbies->GetLobbyState() && SettingRows.IsEmpty())
	{
		// This creates the match rows, which ends the condition above. Without it the screen would
		// wait for the next lobby change to fill itself.
		RefreshLobby();
	}
}

void UTalmerLobbyScreen::HandleLobbyChanged()
{
	RefreshLobby();
}

void UTalmerLobbyScreen::HandleChat(FTalmerChatMessage Message)
{
	AddChatLine(Message);
}

// Serves both the replay in OnShown and live messages. Messages have to come in rising id order:
// an id at or below the last one drawn is taken for a repeat and dropped, so a line that arrives
// both ways appears once.
void UTalmerLobbyScreen::AddChatLine(const FTalmerChatMessage& Message)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!ChatList || !WidgetTree || !Style || Message.Id <= LastChatId)
	{
		return;
	}
	LastChatId = Message.Id;
	// The id becomes the number of the widget's name, so id 12 gives ChatLine_12. Names must
	// differ within the tree, because constructing an object under a name already in use there
	// would take over the existing one. Max keeps a negative id from giving an invalid number.
	UTextBlock* Line = TalmerUI::MakeText(WidgetTree, FName(TEXT("ChatLine"), NAME_EXTERNAL_TO_INTERNAL(FMath::Max(0, Message.Id))), UTalmerLobbySubsystem::FormatChatMessage(Message),
										  ETalmerFont::Small, Message.Kind == ETalmerChatKind::Player ? Style->Text : Style->TextMuted);
	if (!Line)
	{
		return;
	}
	Line->SetAutoWrapText(true);
	TalmerUI::AddChild(ChatList, Line, HAlign_Fill, VAlign_Fill, FMargin(0.f, 2.f, 0.f, 2.f));
	// New lines are added at the end, so the child at index 0 is the oldest.
	while (ChatList->GetChildrenCount() > MaxChatLines)
	{
		ChatList->RemoveChildAt(0);
	}
	if (ChatScroll)
	{
		ChatScroll->ScrollToEnd();
	}
	// Only what a player says makes a sound; joins, leaves and other notices are silent.
	if (Message.Kind == ETalmerChatKind::Player)
	{
		PlayMenuSound(ETalmerUISound::Notification);
	}
}

// Adds one row for a setting. The row and its setting are appended together, so SettingRows and
// RowSettings match index by index; a row that could not be created is added to neither.
void UTalmerLobbyScreen::AddMatchRow(UTalmerSetting* Setting)
{
	UTalmerSettingRow* Row = WidgetTree->ConstructWidget<UTalmerSettingRow>(UTalmerSettingRow::StaticClass());
	if (!Row)
	{
		return;
	}
	TalmerUI::AddChild(SettingsList, Row, HAlign_Fill, VAlign_Fill, FMargin(0.f, 0.f, 0.f, 6.f));
	Row->Setup(Setting, nullptr);
	if (Row->WidgetTree)
	{
		// The value area is found by name inside the row's own tree; a row without one keeps its
		// normal layout.
		if (USizeBox* ValueArea = Cast<USizeBox>(Row->WidgetTree->FindWidget(TEXT("ValueArea"))))
		{
			ValueArea->SetWidthOverride(MatchValueWidth);
		}
	}
	SettingRows.Add(Row);
	RowSettings.Add(Setting);
}

// Builds the match settings as ordinary setting rows whose getters and setters go to the lobby.
// Runs on every refresh but does its work only while there are no rows, so open controls are not
// replaced under the player's hands.
void UTalmerLobbyScreen::BuildMatchRows()
{
	if (!SettingsList || !WidgetTree || !SettingRows.IsEmpty())
	{
		return;
	}
	const UTalmerProjectSettings* Project = GetDefault<UTalmerProjectSettings>();
	TWeakObjectPtr<UTalmerLobbyScreen> WeakThis(this);
	// Every edit sends the whole record, so the server clamps it as one.
	auto Change = [WeakThis](TFunction<void(FTalmerMatchSettings&)> Edit)
	{
		// Starts from the lobby's current record and edits one field, so the other fields are sent
		// with their present values and not reset to defaults.
		UTalmerLobbyScreen* Screen = WeakThis.Get();
		if (UTalmerLobbySubsystem* Lobbies = Screen ? Screen->GetLobbies() : nullptr)
		{
			FTalmerMatchSettings Match = Lobbies->GetMatchSettings();
			Edit(Match);
			Lobbies->SetMatchSettings(Match);
		}
	};
	auto Read = [WeakThis]()
	{
		// Read anew on every call, so a row shows the lobby's value, including one changed by the
		// server. Without a subsystem a default record stands in.
		UTalmerLobbyScreen* Screen = WeakThis.Get();
		UTalmerLobbySubsystem* Lobbies = Screen ? Screen->GetLobbies() : nullptr;
		return Lobbies ? Lobbies->GetMatchSettings() : FTalmerMatchSettings();
	};
	auto Editable = [WeakThis](bool bAlso)
	{
		// Asked each time and not fixed when the row is built, because the host role and the phase
		// can change while the screen is open. Only bAlso is fixed, and it carries what is known
		// at build time, such as whether there is more than one map.
		return [WeakThis, bAlso]()
		{
			UTalmerLobbyScreen* Screen = WeakThis.Get();
			UTalmerLobbySubsystem* Lobbies = Screen ? Screen->GetLobbies() : nullptr;
			return bAlso && Lobbies && Lobbies->IsLocalPlayerHost() && Lobbies->GetPhase() == ETalmerLobbyPhase::Lobby && GetDefault<UTalmerProjectSettings>()->bHostEditsMatchSettings;
		};
	};
	auto MakeSetting = [this](const TCHAR* Label, ETalmerSettingType Type)
	{
		UTalmerSetting_Native* Setting = NewObject<UTalmerSetting_Native>(this);
		Setting->DisplayName = TalmerText::Get(Label);
		Setting->Type = Type;
		return Setting;
	};

	UTalmerSetting_Native* MapSetting = MakeSetting(TEXT("MP.Map"), ETalmerSettingType::Choice);
	MapSetting->GetOptionsFunc = []()
	{
		const UTalmerProjectSettings* Settings = GetDefault<UTalmerProjectSettings>();
		TArray<FText> Options;
		// At least one option is always listed, so index 0 has a name to show even when the
		// project defines no maps.
		for (int32 Index = 0; Index < FMath::Max(1, Settings->Maps.Num()); ++Index)
		{
			Options.Add(Settings->GetMapDisplayName(Index));
		}
		return Options;
	};
	MapSetting->GetIndexFunc = [Read]()
	{ return Read().MapIndex; };
	MapSetting->SetIndexFunc = [Change](int32 Index)
	{ Change([Index](FTalmerMatchSettings& Match)
			 { Match.MapIndex = Index; }); };
	// With one map or none there is nothing to choose, so the row only displays it.
	MapSetting->IsEditableFunc = Editable(Project->Maps.Num() > 1);
	AddMatchRow(MapSetting);

	UTalmerSetting_Native* ModeSetting = MakeSetting(TEXT("MP.Mode"), ETalmerSettingType::Choice);
	ModeSetting->GetOptionsFunc = []()
	{
		const UTalmerProjectSettings* Settings = GetDefault<UTalmerProjectSettings>();
		TArray<FText> Options;
		// As with the maps, an empty list still yields one entry.
		for (int32 Index = 0; Index < FMath::Max(1, Settings->Modes.Num()); ++Index)
		{
			Options.Add(Settings->GetModeDisplayName(Index));
		}
		return Options;
	};
	ModeSetting->GetIndexFunc = [Read]()
	{ return Read().ModeIndex; };
	ModeSetting->SetIndexFunc = [Change](int32 Index)
	{ Change([Index](FTalmerMatchSettings& Match)
			 { Match.ModeIndex = Index; }); };
	ModeSetting->IsEditableFunc = Editable(Project->Modes.Num() > 1);
	AddMatchRow(ModeSetting);

	// Whole minutes from 0 to 60, where 0 means no limit and is shown in words.
	UTalmerSetting_Native* TimeSetting = MakeSetting(TEXT("Lobby.TimeLimit"), ETalmerSettingType::Slider);
	TimeSetting->Min = 0.f;
	TimeSetting->Max = 60.f;
	TimeSetting->Step = 1.f;
	TimeSetting->GetNumberFunc = [Read]()
	{ return (float)Read().TimeLimitMinutes; };
	// Rounds because a slider value may fall just short of a whole number: 14.9999 becomes 15,
	// where a plain cast would give 14.
	TimeSetting->SetNumberFunc = [Change](float Value)
	{ Change([Value](FTalmerMatchSettings& Match)
			 { Match.TimeLimitMinutes = (int32)std::lround(Value); }); };
	TimeSetting->FormatNumberFunc = [](float Value)
	{
		const int32 Minutes = (int32)std::lround(Value);
		return Minutes == 0 ? TalmerText::Get(TEXT("Lobby.NoLimit")) : TalmerText::Format(TEXT("Lobby.Minutes"), FText::AsNumber(Minutes));
	};
	TimeSetting->IsEditableFunc = Editable(true);
	AddMatchRow(TimeSetting);

	// From 0 to 100 in steps of 5; 0 again means no limit.
	UTalmerSetting_Native* ScoreSetting = MakeSetting(TEXT("Lobby.ScoreLimit"), ETalmerSettingType::Slider);
	ScoreSetting->Min = 0.f;
	ScoreSetting->Max = 100.f;
	ScoreSetting->Step = 5.f;
	ScoreSetting->GetNumberFunc = [Read]()
	{ return (float)Read().ScoreLimit; };
	ScoreSetting->SetNumberFunc = [Change](float Value)
	{ Change([Value](FTalmerMatchSettings& Match)
			 { Match.ScoreLimit = (int32)std::lround(Value); }); };
	ScoreSetting->FormatNumberFunc = [](float Value)
	{
		const int32 Score = (int32)std::lround(Value);
		return Score == 0 ? TalmerText::Get(TEXT("Lobby.NoLimit")) : FText::AsNumber(Score);
	};
	ScoreSetting->IsEditableFunc = Editable(true);
	AddMatchRow(ScoreSetting);

	// With modes the mode decides the teams; without them the host picks the count.
	if (Project->Modes.IsEmpty())
	{
		// The options are free for all, 2, 3 and 4 teams. There is no choice of one team, so
		// option index and team count differ by one from the second option on, and the getter and
		// setter below must stay each other's inverse.
		UTalmerSetting_Native* TeamsSetting = MakeSetting(TEXT("Lobby.Teams"), ETalmerSettingType::Choice);
		TeamsSetting->GetOptionsFunc = []()
		{ return TArray<FText>{TalmerText::Get(TEXT("Lobby.FreeForAll")), FText::AsNumber(2), FText::AsNumber(3), FText::AsNumber(4)}; };
		TeamsSetting->GetIndexFunc = [Read]()
		{
			const int32 Teams = Read().Teams;
			// 0 or 1 team gives index 0, 2 teams give 1 and 4 give 3. A larger count, such as 6,
			// is held at 3, the last option.
			return Teams < 2 ? 0 : FMath::Min(Teams - 1, 3);
		};
		// Index 0 stores 0 teams, index 1 stores 2 and index 3 stores 4.
		TeamsSetting->SetIndexFunc = [Change](int32 Index)
		{ Change([Index](FTalmerMatchSettings& Match)
				 { Match.Teams = Index <= 0 ? 0 : Index + 1; }); };
		TeamsSetting->IsEditableFunc = Editable(true);
		AddMatchRow(TeamsSetting);
	}
}

// Redraws everything that depends on the lobby from its present state, whatever the change was. It
// is safe to repeat: existing match rows are only refreshed, and the player list is rebuilt only
// when its signature differs.
void UTalmerLobbyScreen::RefreshLobby()
{
	UTalmerLobbySubsystem* Lobbies = GetLobbies();
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Lobbies || !WidgetTree || !Style)
	{
		return;
	}
	const UTalmerProjectSettings* Project = GetDefault<UTalmerProjectSettings>();
	// Comes first so that rows created just now are refreshed by the loop below as well.
	BuildMatchRows();
	for (UTalmerSettingRow* Row : SettingRows)
	{
		if (Row)
		{
			Row->Refresh();
		}
	}

	// A local copy, which has to outlive LocalEntry because that points into it.
	const TArray<FTalmerLobbyPlayer> Players = Lobbies->GetPlayers();
	const FTalmerMatchSettings Match = Lobbies->GetMatchSettings();
	const bool bLocalHost = Lobbies->IsLocalPlayerHost();
	// A single team is no contest between teams, so 1 is treated like 0 and the list has no team
	// headers.
	const int32 NumTeams = Match.Teams >= 2 ? Match.Teams : 0;
	const APlayerController* Controller = GetOwningPlayer();
	const FTalmerLobbyPlayer* LocalEntry = FindEntry(Players, Controller ? Controller->PlayerState.Get() : nullptr);
	const ETalmerLobbyPhase Phase = Lobbies->GetPhase();
	const UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(this);
	const bool bHosting = Sessions && Sessions->IsHosting();
	// The session's settings are read only on the hosting machine. Elsewhere the name stays empty
	// and the place count is left out of the labels below.
	const FTalmerSessionSettings Session = bHosting ? Sessions->GetSessionSettings() : FTalmerSessionSettings();

	if (InfoText)
	{
		const FText MapAndMode = Dotted(Project->GetMapDisplayName(Match.MapIndex), Project->GetModeDisplayName(Match.ModeIndex));
		InfoText->SetText(bHosting && !Session.ServerName.IsEmpty() ? Dotted(FText::FromString(Session.ServerName), MapAndMode) : MapAndMode);
	}
	if (PlayersLabel)
	{
		PlayersLabel->SetText(bHosting ? TalmerText::Format2(TEXT("Lobby.PlayersCount"), FText::AsNumber(Players.Num()), FText::AsNumber(Session.MaxPlayers))
									   : TalmerText::Get(TEXT("Lobby.Players")));
	}
	RebuildPlayerList(Players, NumTeams, bLocalHost);

	if (ReadyButton)
	{
		// The host does not ready up; it gets the start button in place of this one.
		ShowButton(ReadyButton, !bLocalHost);
		ReadyButton->SetLabel(TalmerText::Get(LocalEntry && LocalEntry->bReady ? TEXT("Lobby.SetNotReady") : TEXT("Lobby.SetReady")));
		// Stays enabled during the countdown, so a player can still withdraw. It is disabled until
		// the player's own entry has arrived.
		ReadyButton->SetIsEnabled(LocalEntry && Phase != ETalmerLobbyPhase::Match);
	}
	if (TeamButton)
	{
		ShowButton(TeamButton, NumTeams >= 2 && Project->bAllowTeamSwitch);
		// Teams are fixed once the countdown begins, unlike the ready state.
		TeamButton->SetIsEnabled(Phase == ETalmerLobbyPhase::Lobby);
	}
	FText Reason;
	// Also fills Reason, which the status line shows to the host when the match cannot start.
	const bool bCanStart = Lobbies->CanStartMatch(Reason);
	const bool bCounting = Phase == ETalmerLobbyPhase::Countdown;
	if (StartButton)
	{
		ShowButton(StartButton, bLocalHost);
		StartButton->SetLabel(TalmerText::Get(bCounting ? TEXT("Lobby.CancelStart") : TEXT("Lobby.Start")));
		// While counting, the button cancels, so it must stay enabled even if the start conditions
		// no longer hold.
		StartButton->SetIsEnabled(bCounting || bCanStart);
	}
	if (StatusText)
	{
		// The host reads what blocks the start; the others read whether to press ready or wait for
		// the host.
		if (bLocalHost)
		{
			StatusText->SetText(bCanStart || bCounting ? FText::GetEmpty() : Reason);
		}
		else
		{
			StatusText->SetText(TalmerText::Get(LocalEntry && LocalEntry->bReady ? TEXT("Lobby.WaitHost") : TEXT("Lobby.PressReady")));
		}
	}
	// Must come last, as the hints depend on which buttons the lines above have shown and enabled.
	RefreshHints();
}

// Rebuilds the rows only when the signature of the list changes, since new widgets would lose
// keyboard focus and scroll work for nothing. Otherwise the existing rows are updated in place.
void UTalmerLobbyScreen::RebuildPlayerList(const TArray<FTalmerLobbyPlayer>& Players, int32 NumTeams, bool bLocalHost)
{
	if (!PlayerList)
	{
		return;
	}
	// Two teams seen by the host, with a ready player Ace on the first team, give "2|1|Ace/0/1/0/"
	// followed by the player state's address and a semicolon. The address tells apart two players
	// with the same name.
	FString Signature = FString::Printf(TEXT("%d|%d|"), NumTeams, bLocalHost ? 1 : 0);
	for (const FTalmerLobbyPlayer& Player : Players)
	{
		Signature += FString::Printf(TEXT("%s/%d/%d/%d/%p;"), *Player.PlayerName, Player.Team, Player.bReady ? 1 : 0, Player.bHost ? 1 : 0, (const void*)Player.PlayerState.Get());
	}
	if (Signature.Equals(PlayerSignature, ESearchCase::IgnoreCase))
	{
		// Same rows; what the signature does not tell apart (an icon, a rename in letter case)
		// still has to show.
		for (UTalmerLobbyPlayerRow* Row : PlayerRows)
		{
			// Rows are matched by player state and not by position; a row without a matching entry
			// is left as it is.
			if (const FTalmerLobbyPlayer* Entry = Row ? FindEntry(Players, Row->GetEntry().PlayerState) : nullptr)
			{
				Row->UpdateEntry(*Entry);
			}
		}
		return;
	}
	PlayerSignature = Signature;
	// Clearing the list destroys the kick buttons, and focus on one of them would be lost with it.
	// This has to be noted before the clear so that focus can be requested again at the end.
	bool bKickHadFocus = false;
	for (const UTalmerLobbyPlayerRow* Row : PlayerRows)
	{
		if (Row && Row->KickButton && Row->KickButton->HasKeyboardFocus())
		{
			bKickHadFocus = true;
		}
	}
	TalmerLobbyUI::ClearForRebuild(PlayerList);
	PlayerRows.Reset();

	const APlayerController* Controller = GetOwningPlayer();
	const APlayerState* LocalState = Controller ? Controller->PlayerState.Get() : nullptr;
	// Captures by reference, so it must not outlive this call.
	auto AddRow = [&](const FTalmerLobbyPlayer& Player)
	{
		UTalmerLobbyPlayerRow* Row = WidgetTree->ConstructWidget<UTalmerLobbyPlayerRow>(UTalmerLobbyPlayerRow::StaticClass());
		if (!Row)
		{
			return;
		}
		TalmerUI::AddChild(PlayerList, Row, HAlign_Fill, VAlign_Fill, FMargin(0.f, 0.f, 0.f, 6.f));
		const bool bOwn = LocalState && Player.PlayerState == LocalState;
		// The host may kick anyone but itself or an entry marked as host. The row shows team
		// colors only when there are teams.
		Row->Setup(Player, NumTeams > 0, bLocalHost && !bOwn && !Player.bHost, bOwn);
		PlayerRows.Add(Row);
	};
	// Without teams the players are listed in the lobby's own order, with no headers.
	if (NumTeams == 0)
	{
		for (const FTalmerLobbyPlayer& Player : Players)
		{
			AddRow(Player);
		}
	}
	// Each team gets a header, even an empty one, followed by its players in lobby order. A player
	// is listed under the header whose index equals its team, so teams are expected to lie between
	// 0 and NumTeams - 1.
	for (int32 Team = 0; Team < NumTeams; ++Team)
	{
		int32 Count = 0;
		for (const FTalmerLobbyPlayer& Player : Players)
		{
			Count += Player.Team == Team ? 1 : 0;
		}
		UTextBlock* Header = TalmerUI::MakeText(WidgetTree, FName(*FString::Printf(TEXT("TeamHeader%d"), Team)),
												FText::Format(FText::FromString(TEXT("{0}  ({1})")), TalmerLobby::GetTeamName(Team), FText::AsNumber(Count)), ETalmerFont::Label,
												TalmerLobby::GetTeamColor(Team));
		// The first header needs no gap above it; the later ones are set off from the team before.
		TalmerUI::AddChild(PlayerList, Header, HAlign_Fill, VAlign_Fill, FMargin(2.f, Team == 0 ? 0.f : 14.f, 0.f, 6.f));
		for (const FTalmerLobbyPlayer& Player : Players)
		{
			if (Player.Team == Team)
			{
				AddRow(Player);
			}
		}
	}
	// Focus is requested only if this rebuild took it away, so a player typing in the chat is not
	// interrupted by someone joining.
	if (bKickHadFocus && !PlayerRows.IsEmpty())
	{
		RequestFocus();
	}
}

// Prefers the remembered widget if it can still be used, then start, then ready. A disabled ready
// button is still accepted, and leave is the last resort.
UWidget* UTalmerLobbyScreen::GetDesiredFocusTarget() const
{
	UWidget* Remembered = FocusTarget.Get();
	if (IsUsable(Remembered))
	{
		return Remembered;
	}
	if (IsUsable(StartButton))
	{
		return StartButton;
	}
	if (ReadyButton && ReadyButton->IsVisible())
	{
		return ReadyButton;
	}
	return LeaveButton;
}

// Ready and team switch are listed under the same test HandleMenuAction applies, so a hint does
// not appear for an action that would be refused.
void UTalmerLobbyScreen::GetHints(TArray<FTalmerHint>& OutHints) const
{
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Navigate, TalmerText::Get(TEXT("Hint.Navigate"))));
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Accept, TalmerText::Get(TEXT("Action.Select"))));
	if (IsUsable(ReadyButton))
	{
		OutHints.Add(FTalmerHint(ETalmerMenuAction::Primary, TalmerText::Get(TEXT("Lobby.ToggleReady"))));
	}
	if (IsUsable(TeamButton))
	{
		OutHints.Add(FTalmerHint(ETalmerMenuAction::Secondary, TalmerText::Get(TEXT("Lobby.SwitchTeam"))));
	}
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Back, TalmerText::Get(TEXT("Lobby.Leave"))));
}

// Returns true when the action was used up. Primary and secondary pass through unhandled when
// their button is hidden or disabled, so a shortcut cannot do what the button would not allow.
bool UTalmerLobbyScreen::HandleMenuAction(ETalmerMenuAction Action)
{
	UTalmerLobbySubsystem* Lobbies = GetLobbies();
	if (Action == ETalmerMenuAction::Primary && IsUsable(ReadyButton))
	{
		PlayMenuSound(ETalmerUISound::Confirm);
		if (Lobbies)
		{
			Lobbies->ToggleReady();
		}
		return true;
	}
	if (Action == ETalmerMenuAction::Secondary && IsUsable(TeamButton))
	{
		PlayMenuSound(ETalmerUISound::Confirm);
		if (Lobbies)
		{
			Lobbies->CycleTeam();
		}
		return true;
	}
	if (Action == ETalmerMenuAction::Back)
	{
		PlayMenuSound(ETalmerUISound::Back);
		Leave();
		return true;
	}
	return false;
}

// Asks first and leaves only on confirmation. The screen is held weakly because it may be gone by
// the time the dialog is answered.
void UTalmerLobbyScreen::Leave()
{
	UTalmerMenuSubsystem* Menu = GetMenu();
	if (!Menu)
	{
		return;
	}
	const UTalmerLobbySubsystem* Lobbies = GetLobbies();
	const UWorld* World = GetWorld();
	// Leading the lobby is not enough: on a dedicated server the match goes on without its lead.
	// Only the leader of a listen server, whose machine runs the game, takes it down for the
	// others and gets the stronger warning.
	const bool bEndsTheGame = Lobbies && Lobbies->IsLocalPlayerHost() && World && World->GetNetMode() == NM_ListenServer;
	TWeakObjectPtr<UTalmerLobbyScreen> WeakThis(this);
	TalmerMenu::ShowConfirm(Menu, TalmerText::Get(TEXT("Lobby.LeaveTitle")), TalmerText::Get(bEndsTheGame ? TEXT("Lobby.LeaveHostBody") : TEXT("Lobby.LeaveBody")),
							TalmerText::Get(TEXT("Lobby.Leave")), true, [WeakThis]()
							{
						  if (UTalmerLobbyScreen* Screen = WeakThis.Get())
						  {
							  UTalmerSessionLibrary::LeaveToMainMenu(Screen);
						  } });
}

// Lays the screen out as a column of four parts: head, two columns for players and match, button
// row and footer. Only the two columns take up spare height. The widget names are a contract with
// BindWidgets, and some boxes are also found through their child's parent.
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
	UImage* Backdrop = TalmerUI::MakeImage(Tree, TEXT("Backdrop"), TalmerUI::MakeColorBrush(Style->Background));
	// Left slightly transparent so the menu background still shows through.
	Backdrop->SetOpacity(0.82f);
	TalmerUI::AddChild(Root, Backdrop);

	UVerticalBox* Column = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("Content"));
	TalmerUI::AddChild(Root, Column, HAlign_Fill, VAlign_Fill,
					   FMargin(Style->ScreenPadding.Left * 0.7f, Style->ScreenPadding.Top * 0.55f, Style->ScreenPadding.Right * 0.7f, 28.f));

	UHorizontalBox* Head = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Head"));
	TalmerUI::AddChild(Column, Head);
	UVerticalBox* TitleColumn = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("TitleColumn"));
	// The weight of 1 lets the title take the free width, which pushes the countdown to the right
	// edge.
	TalmerUI::AddChild(Head, TitleColumn, HAlign_Fill, VAlign_Bottom, FMargin(), 1.f);
	UTextBlock* Title = TalmerUI::MakeText(Tree, TEXT("TitleText"), TalmerText::Get(TEXT("Lobby.Title")), ETalmerFont::Title, Style->Text);
	FSlateFontInfo TitleFont = Title->GetFont();
	// Half the title size, rounded to the nearest whole number: 45 gives 22.5 + 0.5 = 23, and 44
	// gives 22.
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
	// The list sits in a scroll box that takes the column's remaining height, so a long list
	// scrolls and does not push the buttons down.
	UScrollBox* PlayerScroll = TalmerUI::Construct<UScrollBox>(Tree, TEXT("PlayerScroll"));
	TalmerUI::HideScrollShadows(PlayerScroll);
	TalmerUI::AddChild(Left, PlayerScroll, HAlign_Fill, VAlign_Fill, FMargin(), 1.f);
	TalmerUI::AddChild(PlayerScroll, TalmerUI::Construct<UVerticalBox>(Tree, TEXT("PlayerList")));

	// The right column is fixed at 620 wide; the player column takes the rest.
	USizeBox* RightBox = TalmerUI::MakeSizeBox(Tree, TEXT("RightColumnBox"), 620.f, 0.f);
	TalmerUI::AddChild(Columns, RightBox, HAlign_Right, VAlign_Fill);
	UVerticalBox* Right = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("RightColumn"));
	TalmerUI::AddChild(RightBox, Right);
	TalmerUI::AddChild(Right, TalmerUI::MakeText(Tree, TEXT("MatchLabel"), TalmerText::Get(TEXT("Lobby.Match")), ETalmerFont::Label, Style->Accent), HAlign_Fill,
					   VAlign_Fill, FMargin(2.f, 0.f, 0.f, 10.f));
	TalmerUI::AddChild(Right, TalmerUI::Construct<UVerticalBox>(Tree, TEXT("SettingsList")));
	UVerticalBox* Chat = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("ChatPanel"));
	// The chat fills the height the settings leave. When the chat panel is collapsed, the settings
	// stay where they are.
	TalmerUI::AddChild(Right, Chat, HAlign_Fill, VAlign_Fill, FMargin(0.f, 18.f, 0.f, 0.f), 1.f);
	TalmerUI::AddChild(Chat, TalmerUI::MakeText(Tree, TEXT("ChatLabel"), TalmerText::Get(TEXT("Lobby.Chat")), ETalmerFont::Label, Style->Accent), HAlign_Fill, VAlign_Fill,
					   FMargin(2.f, 0.f, 0.f, 8.f));
	UOverlay* ChatStack = TalmerUI::Construct<UOverlay>(Tree, TEXT("ChatStack"));
	TalmerUI::AddChild(Chat, ChatStack, HAlign_Fill, VAlign_Fill, FMargin(), 1.f);
	UImage* ChatBackground = TalmerUI::MakeImage(Tree, TEXT("ChatBackground"), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, Style->Surface));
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
		// Limits typing to the project's chat length.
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
	// Takes the free width between the leave button and the others, which keeps those at the right
	// edge.
	TalmerUI::AddChild(Buttons, Status, HAlign_Fill, VAlign_Center, FMargin(16.f, 0.f, 16.f, 0.f), 1.f);
	// Each button is as wide as its longest label in any language, so it keeps its size when the
	// label or the language changes.
	auto AddSized = [&](FName BoxName, UWidget* Button, float Width, float RightGap, std::initializer_list<const TCHAR*> LabelKeys)
	{
		TArray<FString> Labels;
		for (const TCHAR* Key : LabelKeys)
		{
			Labels.Append(TalmerText::GetTranslations(Key));
			// The current text is measured too, in case it is not among the translations.
			Labels.Add(TalmerText::Get(Key).ToString());
		}
		// A standard or primary button's label sits 22 in from each side.
		Width = FMath::Max(Width, FMath::CeilToFloat(TalmerUI::MeasureWidestText(Labels, ETalmerFont::Body)) + 2.f * 22.f + 2.f);
		// With a minimum of 200, a widest label of 170.3 gives 171 + 44 + 2 = 217, while one of
		// 100 gives 146 and stays at 200. The box is the button's direct parent, which ShowButton
		// relies on to collapse it.
		USizeBox* Box = TalmerUI::MakeSizeBox(Tree, BoxName, Width, 0.f);
		TalmerUI::AddChild(Buttons, Box, HAlign_Left, VAlign_Center, FMargin(0.f, 0.f, RightGap, 0.f));
		TalmerUI::AddChild(Box, Button);
	};
	AddSized(TEXT("TeamButtonBox"), TalmerUI::MakeButton(Tree, TEXT("TeamButton"), TalmerText::Get(TEXT("Lobby.SwitchTeam")), ETalmerButtonStyle::Standard), 200.f, 12.f,
			 {TEXT("Lobby.SwitchTeam")});
	AddSized(TEXT("ReadyButtonBox"), TalmerUI::MakeButton(Tree, TEXT("ReadyButton"), TalmerText::Get(TEXT("Lobby.SetReady")), ETalmerButtonStyle::Standard), 200.f, 12.f,
			 {TEXT("Lobby.SetReady"), TEXT("Lobby.SetNotReady")});
	// The last button in the row, so it has no gap to its right. Both of its labels are measured,
	// because it changes to cancel during a countdown.
	AddSized(TEXT("StartButtonBox"), TalmerUI::MakeButton(Tree, TEXT("StartButton"), TalmerText::Get(TEXT("Lobby.Start")), ETalmerButtonStyle::Primary), 220.f, 0.f,
			 {TEXT("Lobby.Start"), TEXT("Lobby.CancelStart")});

	UHorizontalBox* Footer = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Footer"));
	TalmerUI::AddChild(Column, Footer, HAlign_Fill, VAlign_Fill, FMargin(0.f, 12.f, 0.f, 0.f));
	// An empty spacer of weight 1 pushes the hint bar to the right.
	TalmerUI::AddChild(Footer, TalmerUI::MakeSpacer(Tree, TEXT("FooterGap"), 0.f, 0.f), HAlign_Fill, VAlign_Fill, FMargin(), 1.f);
	TalmerUI::AddChild(Footer, TalmerUI::Construct<UTalmerHintBar>(Tree, TEXT("HintBar")), HAlign_Right, VAlign_Center);
}
