// The lobby screen between hosting or joining and the match: its buttons and chat field wired to
// the lobby subsystem, the chat lines as they arrive, the countdown, and the player's keys (ready,
// team, leave). The match rows, the refresh from the lobby's state and the default tree live in
// TalmerLobbyScreenMatch.cpp, TalmerLobbyScreenRefresh.cpp and TalmerLobbyScreenTree.cpp.
#include "Lobby/TalmerLobbyScreen.h"

#include "Components/ScrollBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/World.h"
#include "Lobby/TalmerLobby.h"
#include "Lobby/TalmerLobbySubsystem.h"
#include "Lobby/TalmerRebuiltWidgets.h"
#include "Menu/TalmerMenu.h"
#include "Online/TalmerSessionLibrary.h"
#include "Settings/Rows/TalmerSettingRow.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerTextField.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include <cmath>

UTalmerLobbyScreen::UTalmerLobbyScreen()
{
	bShowMenuBackground = true;
	bCloseOnBack = false;
	Transition = ETalmerTransition::Fade;
}

UTalmerLobbySubsystem* UTalmerLobbyScreen::GetLobbies() const
{
	return UTalmerLobbySubsystem::Get(this);
}

bool UTalmerLobbyScreen::IsUsable(const UWidget* Widget) const
{
	return Widget && Widget->IsVisible() && Widget->GetIsEnabled();
}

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
	ShownCountdown = -1;
	FindNamedWidget(StatusText, TEXT("StatusText"));

	TWeakObjectPtr<UTalmerLobbyScreen> WeakThis(this);
	// Each handler finds the lobby afresh: a click may land after the level (and its lobby) went.
	auto OnLobby = [WeakThis](void (UTalmerLobbySubsystem::*Action)())
	{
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

void UTalmerLobbyScreen::HandleStartClicked()
{
	UTalmerLobbySubsystem* Lobbies = GetLobbies();
	if (!Lobbies)
	{
		return;
	}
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

void UTalmerLobbyScreen::OnShown()
{
	Super::OnShown();
	UTalmerLobbySubsystem* Lobbies = GetLobbies();
	if (Lobbies && !bBound)
	{
		Lobbies->OnLobbyChanged.AddUniqueDynamic(this, &UTalmerLobbyScreen::HandleLobbyChanged);
		Lobbies->OnChatMessage.AddUniqueDynamic(this, &UTalmerLobbyScreen::HandleChat);
		bBound = true;
	}
	TalmerLobbyUI::ClearForRebuild(ChatList);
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
	PlayerSignature.Reset();
	for (UTalmerSettingRow* Row : SettingRows)
	{
		if (Row)
		{
			Row->RemoveFromParent();
		}
	}
	SettingRows.Reset();
	RowSettings.Reset();
	RefreshLobby();
}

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
	Unbind();
	Super::NativeDestruct();
}

void UTalmerLobbyScreen::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	UTalmerLobbySubsystem* Lobbies = GetLobbies();
	// Set only when the shown second changes: the line is formatted once a second, not each frame.
	const int32 Seconds = Lobbies && Lobbies->GetPhase() == ETalmerLobbyPhase::Countdown ? (int32)std::ceil(FMath::Max(0.f, Lobbies->GetCountdownSeconds())) : -1;
	if (CountdownText && Seconds != ShownCountdown)
	{
		ShownCountdown = Seconds;
		CountdownText->SetText(Seconds < 0 ? FText::GetEmpty() : TalmerText::Format(TEXT("Lobby.StartsIn"), FText::AsNumber(Seconds)));
	}
	// The screen may open before the lobby actor has replicated to this machine.
	if (Lobbies && Lobbies->GetLobbyState() && SettingRows.IsEmpty())
	{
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

void UTalmerLobbyScreen::AddChatLine(const FTalmerChatMessage& Message)
{
	const UTalmerStyle* Style = TalmerUI::GetStyle();
	if (!ChatList || !WidgetTree || !Style || Message.Id <= LastChatId)
	{
		return;
	}
	LastChatId = Message.Id;
	UTextBlock* Line = TalmerUI::MakeText(WidgetTree, FName(TEXT("ChatLine"), NAME_EXTERNAL_TO_INTERNAL(FMath::Max(0, Message.Id))), UTalmerLobbySubsystem::FormatChatMessage(Message),
										  ETalmerFont::Small, Message.Kind == ETalmerChatKind::Player ? Style->Text : Style->TextMuted);
	if (!Line)
	{
		return;
	}
	Line->SetAutoWrapText(true);
	TalmerUI::AddChild(ChatList, Line, HAlign_Fill, VAlign_Fill, FMargin(0.f, 2.f, 0.f, 2.f));
	while (ChatList->GetChildrenCount() > MaxChatLines)
	{
		ChatList->RemoveChildAt(0);
	}
	if (ChatScroll)
	{
		ChatScroll->ScrollToEnd();
	}
	if (Message.Kind == ETalmerChatKind::Player)
	{
		PlayMenuSound(ETalmerUISound::Notification);
	}
}

UWidget* UTalmerLobbyScreen::GetDefaultFocusTarget() const
{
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

void UTalmerLobbyScreen::GetHints(TArray<FTalmerHint>& OutHints) const
{
	AddNavigateHint(OutHints);
	AddSelectHint(OutHints);
	if (IsUsable(ReadyButton))
	{
		OutHints.Add(FTalmerHint(ETalmerMenuAction::Primary, TalmerText::Get(TEXT("Lobby.ToggleReady"))));
	}
	if (IsUsable(TeamButton))
	{
		OutHints.Add(FTalmerHint(ETalmerMenuAction::Secondary, TalmerText::Get(TEXT("Lobby.SwitchTeam"))));
	}
	AddBackHint(OutHints, TEXT("Lobby.Leave"));
}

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

void UTalmerLobbyScreen::Leave()
{
	UTalmerMenuSubsystem* Menu = GetMenu();
	if (!Menu)
	{
		return;
	}
	const UTalmerLobbySubsystem* Lobbies = GetLobbies();
	const UWorld* World = GetWorld();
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
