#include "Lobby/TalmerLobby.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameSession.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Lobby/TalmerLobbyClient.h"
#include "Lobby/TalmerLobbyServices.h"
#include "Net/UnrealNetwork.h"
#include "Online/TalmerSessionTypes.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"

namespace
{
	constexpr float SyncInterval = 0.25f;
	constexpr float JoinNoticeDelay = 2.f;
	// Lets the reliable kick notice reach the client before its connection closes.
	constexpr float KickDelay = 0.5f;

	struct FServicesEntry
	{
		TWeakObjectPtr<UGameInstance> GameInstance;
		TSharedPtr<ITalmerLobbyServices> Services;
	};

	TArray<FServicesEntry>& ServicesRegistry()
	{
		static TArray<FServicesEntry> Registry;
		return Registry;
	}

	const UTalmerProjectSettings& Settings()
	{
		return *UTalmerProjectSettings::Get();
	}

	int32 ClampIndex(int32 Value, int32 Count)
	{
		if (Count < 2 || Value < 0)
		{
			return 0;
		}
		return FMath::Min(Value, Count - 1);
	}

	bool IsGone(const APlayerState* PlayerState)
	{
		return !IsValid(PlayerState) || PlayerState->IsActorBeingDestroyed();
	}

	bool IsLocalOnServer(const APlayerState* PlayerState)
	{
		const APlayerController* Controller = PlayerState ? PlayerState->GetPlayerController() : nullptr;
		return Controller && Controller->IsLocalController();
	}
}

FText TalmerLobby::GetTeamName(int32 Team)
{
	const TArray<FText>& Names = Settings().TeamNames;
	if (Names.IsValidIndex(Team) && !Names[Team].IsEmpty())
	{
		return Names[Team];
	}
	return TalmerText::Format(TEXT("Lobby.TeamN"), FText::AsNumber(Team + 1));
}

FLinearColor TalmerLobby::GetTeamColor(int32 Team)
{
	const TArray<FLinearColor>& Colors = Settings().TeamColors;
	if (Colors.Num() == 0)
	{
		return FLinearColor(1.f, 1.f, 1.f, 1.f);
	}
	// The absolute value of INT_MIN does not fit; its remainder does.
	const int64 Index = FMath::Abs((int64)Team) % Colors.Num();
	return Colors[(int32)Index];
}

int32 TalmerLobby::GetModeTeams(int32 ModeIndex)
{
	const UTalmerProjectSettings& Project = Settings();
	if (Project.Modes.IsValidIndex(ModeIndex))
	{
		return FMath::Clamp(Project.Modes[ModeIndex].Teams, 0, MaxTeams);
	}
	return Project.DefaultMatchSettings.Teams;
}

float TalmerLobby::GetPingMs(const APlayerState* PlayerState)
{
	if (!PlayerState)
	{
		return 0.f;
	}
	return PlayerState->GetPingInMilliseconds() > 0.f ? PlayerState->GetPingInMilliseconds() : (float)PlayerState->GetCompressedPing() * 4.f;
}

FString TalmerLobby::CleanLine(const FString& Text, int32 MaxLength)
{
	FString Clean = Text;
	for (int32 Index = 0; Index < Clean.Len(); ++Index)
	{
		if (Clean[Index] < 0x20 || Clean[Index] == 0x7F)
		{
			Clean[Index] = TEXT(' ');
		}
	}
	Clean.TrimStartAndEndInline();
	const int32 Limit = FMath::Max(0, MaxLength);
	if (Clean.Len() > Limit)
	{
		// Never leave half of a surrogate pair behind.
		int32 Cut = Limit;
		if (Cut > 0 && FChar::IsHighSurrogate(Clean[Cut - 1]))
		{
			--Cut;
		}
		Clean.LeftInline(Cut);
		Clean.TrimEndInline();
	}
	return Clean;
}

ITalmerLobbyServices* TalmerLobby::GetServices(const UObject* WorldContext)
{
	const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
	const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	if (!GameInstance)
	{
		return nullptr;
	}
	for (const FServicesEntry& Entry : ServicesRegistry())
	{
		if (Entry.GameInstance.Get() == GameInstance)
		{
			return Entry.Services.Get();
		}
	}
	return nullptr;
}

void TalmerLobby::SetServices(UGameInstance* GameInstance, TSharedPtr<ITalmerLobbyServices> Services)
{
	TArray<FServicesEntry>& Registry = ServicesRegistry();
	Registry.RemoveAll([GameInstance](const FServicesEntry& Entry)
					   { return !Entry.GameInstance.IsValid() || Entry.GameInstance.Get() == GameInstance; });
	if (GameInstance && Services)
	{
		Registry.Add({GameInstance, MoveTemp(Services)});
	}
}

ATalmerLobby::ATalmerLobby()
{
	bReplicates = true;
	PrimaryActorTick.bCanEverTick = true;
	SetTickableWhenPaused(true);
}

ATalmerLobby* ATalmerLobby::Find(const UObject* WorldContext)
{
	UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
	if (!World)
	{
		return nullptr;
	}
	for (TActorIterator<ATalmerLobby> It(World); It; ++It)
	{
		if (!It->IsPendingKill() && !It->IsActorBeingDestroyed())
		{
			return *It;
		}
	}
	return nullptr;
}

float ATalmerLobby::GetServerTime() const
{
	const UWorld* World = GetWorld();
	if (!World)
	{
		return 0.f;
	}
	if (const AGameStateBase* GameState = World->GetGameState())
	{
		return (float)GameState->GetServerWorldTimeSeconds();
	}
	return World->GetTimeSeconds();
}

float ATalmerLobby::GetTimeRemaining() const
{
	if (Phase != ETalmerLobbyPhase::Match || Match.TimeLimitMinutes < 1)
	{
		return -1.f;
	}
	return FMath::Max(0.f, (float)Match.TimeLimitMinutes * 60.f + MatchStart - GetServerTime());
}

const FTalmerLobbyPlayer* ATalmerLobby::FindPlayer(const APlayerState* PlayerState) const
{
	if (!PlayerState)
	{
		return nullptr;
	}
	return Players.FindByPredicate([PlayerState](const FTalmerLobbyPlayer& Entry)
								   { return Entry.PlayerState == PlayerState; });
}

FTalmerLobbyPlayer* ATalmerLobby::FindEntry(const APlayerState* PlayerState)
{
	return const_cast<FTalmerLobbyPlayer*>(FindPlayer(PlayerState));
}

bool ATalmerLobby::HasPendingKick() const
{
	for (const FPendingKick& Pending : PendingKicks)
	{
		if (Pending.Controller.IsValid())
		{
			return true;
		}
	}
	return false;
}

void ATalmerLobby::Publish()
{
	// The net driver sends this actor on its own rhythm; a change is picked up at the next send.
	if (Phase != LastPhase)
	{
		LastPhase = Phase;
		OnPhaseChangedNative.Broadcast(Phase);
	}
	OnLobbyChangedNative.Broadcast();
}

void ATalmerLobby::SetPhase(ETalmerLobbyPhase NewPhase)
{
	Phase = NewPhase;
	if (Phase != ETalmerLobbyPhase::Countdown)
	{
		// A start that is over in any way must not keep the next one from happening.
		bStarting = false;
	}
}

void ATalmerLobby::ReturnToLobby()
{
	SetPhase(ETalmerLobbyPhase::Lobby);
	CountdownEnd = 0.f;
	Publish();
}

void ATalmerLobby::AddChatMessage(ETalmerChatKind Kind, const FString& Sender, const FString& Text, int32 Team)
{
	if (!HasAuthority())
	{
		return;
	}
	FTalmerChatMessage& Message = Chat.AddDefaulted_GetRef();
	Message.Kind = Kind;
	Message.Sender = Sender;
	Message.Text = Text;
	Message.Team = Team;
	Message.Id = NextChatId++;
	if (Chat.Num() > TalmerLobby::ChatCapacity)
	{
		Chat.RemoveAt(0, Chat.Num() - TalmerLobby::ChatCapacity);
	}
	AnnounceNewChat();
}

void ATalmerLobby::AnnounceNewChat()
{
	// Copies: a listener may add a message of its own.
	const TArray<FTalmerChatMessage> Messages = Chat;
	for (const FTalmerChatMessage& Message : Messages)
	{
		if (Message.Id > LastChatId)
		{
			LastChatId = Message.Id;
			OnChatMessageNative.Broadcast(Message);
		}
	}
}

void ATalmerLobby::OnRep_State()
{
	Publish();
}

void ATalmerLobby::OnRep_Chat()
{
	AnnounceNewChat();
}

void ATalmerLobby::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(ATalmerLobby, Players);
	DOREPLIFETIME(ATalmerLobby, Phase);
	DOREPLIFETIME(ATalmerLobby, Match);
	DOREPLIFETIME(ATalmerLobby, CountdownEnd);
	DOREPLIFETIME(ATalmerLobby, MatchStart);
	DOREPLIFETIME(ATalmerLobby, Chat);
}

void ATalmerLobby::BeginPlay()
{
	Super::BeginPlay();
	LastPhase = Phase;
	if (HasAuthority())
	{
		SyncPlayers();
	}
}

void ATalmerLobby::BeginMatchPhase(const FTalmerMatchSettings& InMatch)
{
	if (!HasAuthority())
	{
		return;
	}
	SetPhase(ETalmerLobbyPhase::Match);
	// The level starts in the match: there is no change to announce, and the players present
	// at begin play did not join it.
	LastPhase = Phase;
	PendingJoinNotices.Empty();
	MatchStart = GetServerTime();
	bTimeLimitReached = false;
	Match = InMatch;
	OnLobbyChangedNative.Broadcast();
}

void ATalmerLobby::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	if (HasAuthority())
	{
		SyncTimer += DeltaSeconds;
		if (SyncTimer >= SyncInterval)
		{
			SyncTimer = 0.f;
			SyncPlayers();
		}

		const float Now = GetServerTime();
		for (int32 Index = PendingKicks.Num() - 1; Index >= 0; --Index)
		{
			if (!PendingKicks[Index].Controller.IsValid())
			{
				PendingKicks.RemoveAt(Index);
			}
			else if (Now >= PendingKicks[Index].Due)
			{
				APlayerController* Controller = PendingKicks[Index].Controller.Get();
				PendingKicks.RemoveAt(Index);
				AGameModeBase* GameMode = GetWorld() ? GetWorld()->GetAuthGameMode() : nullptr;
				if (GameMode && GameMode->GetGameSession())
				{
					GameMode->GetGameSession()->KickPlayer(Controller, TalmerText::Get(TEXT("MP.Error.Kicked")));
				}
			}
		}

		if (Phase == ETalmerLobbyPhase::Countdown && !bStarting)
		{
			TickCountdown();
		}
	}

	if (Phase == ETalmerLobbyPhase::Match && !bTimeLimitReached && Match.TimeLimitMinutes >= 1 && GetTimeRemaining() <= 0.f)
	{
		bTimeLimitReached = true;
		OnTimeLimitReachedNative.Broadcast();
	}
}

void ATalmerLobby::TickCountdown()
{
	if (CheckCanStart())
	{
		if (GetServerTime() < CountdownEnd)
		{
			return;
		}
		// A kicked player is still in the game until the game session removes him: starting now
		// would take him into the match. The countdown waits for the kick to land.
		if (HasPendingKick())
		{
			return;
		}
		if (BeginMatchTravel())
		{
			return;
		}
	}
	if (Phase == ETalmerLobbyPhase::Countdown)
	{
		ReturnToLobby();
	}
}

bool ATalmerLobby::BeginMatchTravel()
{
	bStarting = true;
	ITalmerLobbyServices* Services = TalmerLobby::GetServices(this);
	if (!Services)
	{
		bStarting = false;
		return false;
	}
	if (FTalmerLobbyCarry* Carry = Services->GetCarry())
	{
		Carry->Players.Empty();
		for (const FTalmerLobbyPlayer& Entry : Players)
		{
			FTalmerLobbyPlayer Copy = Entry;
			Copy.PlayerState = nullptr;
			Copy.bReady = false;
			Carry->Players.Add(Copy.Key, Copy);
		}
		Carry->Match = Match;
		Carry->bHasCarried = true;
	}
	if (Services->StartMatch(Match))
	{
		return true;
	}
	bStarting = false;
	return false;
}

void ATalmerLobby::HandleMatchStartFailed()
{
	if (!HasAuthority())
	{
		return;
	}
	bStarting = false;
	if (Phase == ETalmerLobbyPhase::Countdown)
	{
		ReturnToLobby();
	}
}

void ATalmerLobby::SyncPlayers()
{
	UWorld* World = GetWorld();
	if (!HasAuthority() || !World || !World->GetGameState())
	{
		return;
	}
	AGameStateBase* GameState = World->GetGameState();

	for (TActorIterator<APlayerController> It(World); It; ++It)
	{
		APlayerController* Controller = *It;
		if (Controller->HasAuthority() && !Controller->FindComponentByClass<UTalmerLobbyClient>())
		{
			UTalmerLobbyClient* Client = NewObject<UTalmerLobbyClient>(Controller, TEXT("TalmerLobbyClient"));
			Client->SetIsReplicated(true);
			Client->RegisterComponent();
		}
	}

	ITalmerLobbyServices* Services = TalmerLobby::GetServices(this);
	FTalmerLobbyCarry* Carry = Services ? Services->GetCarry() : nullptr;
	bool bChanged = false;

	for (int32 Index = Players.Num() - 1; Index >= 0; --Index)
	{
		APlayerState* PlayerState = Players[Index].PlayerState;
		if (!IsGone(PlayerState) && GameState->PlayerArray.Contains(PlayerState))
		{
			continue;
		}
		const FString Name = Players[Index].PlayerName;
		Players.RemoveAt(Index);
		AddChatMessage(ETalmerChatKind::Left, Name, FString(), 0);
		bChanged = true;
	}

	const TArray<TObjectPtr<APlayerState>> Arrivals = GameState->PlayerArray;
	for (APlayerState* PlayerState : Arrivals)
	{
		if (IsGone(PlayerState) || FindPlayer(PlayerState) || KickedPlayers.Contains(PlayerState))
		{
			continue;
		}
		FTalmerLobbyPlayer Entry;
		Entry.PlayerState = PlayerState;
		const bool bHasNetId = PlayerState->GetUniqueId().IsValid();
		Entry.Key = bHasNetId ? PlayerState->GetUniqueId().ToString() : PlayerState->GetPlayerName();
		Entry.PlayerName = PlayerState->GetPlayerName();

		// A record keyed by a name could be claimed by anyone who connects with that name, and
		// must not hand over the lead: only a net id proves it is the same player.
		const FTalmerLobbyPlayer* Record = nullptr;
		if (Carry && Carry->bHasCarried && !UsedCarriedKeys.Contains(Entry.Key))
		{
			Record = Carry->Players.Find(Entry.Key);
		}
		if (Record)
		{
			UsedCarriedKeys.Add(Entry.Key);
			Entry.Team = Record->Team;
			Entry.Icon = Record->Icon;
			Entry.bHost = bHasNetId && Record->bHost;
			if (!Record->PlayerName.IsEmpty())
			{
				Entry.PlayerName = Record->PlayerName;
				APlayerController* Controller = PlayerState->GetPlayerController();
				AGameModeBase* GameMode = World->GetAuthGameMode();
				if (Record->PlayerName != PlayerState->GetPlayerName() && Controller && GameMode)
				{
					GameMode->ChangeName(Controller, Record->PlayerName, false);
				}
			}
		}
		else
		{
			const int32 NumTeams = FMath::Min(Match.Teams, TalmerLobby::MaxTeams);
			if (NumTeams >= 2)
			{
				TArray<int32> Counts;
				Counts.Init(0, NumTeams);
				for (const FTalmerLobbyPlayer& Other : Players)
				{
					if (Counts.IsValidIndex(Other.Team))
					{
						++Counts[Other.Team];
					}
				}
				int32 Emptiest = 0;
				for (int32 Team = 1; Team < NumTeams; ++Team)
				{
					if (Counts[Team] < Counts[Emptiest])
					{
						Emptiest = Team;
					}
				}
				Entry.Team = Emptiest;
			}
		}
		// On a listen server the lead always starts with the host's own player.
		if (IsLocalOnServer(PlayerState))
		{
			Entry.bHost = true;
		}
		else if (!Record || !bHasNetId)
		{
			Entry.bHost = false;
		}
		Players.Add(Entry);
		bChanged = true;
		if (!Record && Phase != ETalmerLobbyPhase::Match)
		{
			PendingJoinNotices.Add(PlayerState, GetServerTime() + JoinNoticeDelay);
		}
	}

	const float Now = GetServerTime();
	TArray<TWeakObjectPtr<APlayerState>> Settled;
	for (const TPair<TWeakObjectPtr<APlayerState>, float>& Notice : PendingJoinNotices)
	{
		const FTalmerLobbyPlayer* Entry = FindPlayer(Notice.Key.Get());
		if (!Entry)
		{
			Settled.Add(Notice.Key);
		}
		else if (Now >= Notice.Value)
		{
			Settled.Add(Notice.Key);
			AddChatMessage(ETalmerChatKind::Joined, Entry->PlayerName, FString(), 0);
			bChanged = true;
		}
	}
	for (const TWeakObjectPtr<APlayerState>& Key : Settled)
	{
		PendingJoinNotices.Remove(Key);
	}

	for (FTalmerLobbyPlayer& Entry : Players)
	{
		const FString StateName = Entry.PlayerState ? Entry.PlayerState->GetPlayerName() : FString();
		if (!StateName.IsEmpty() && StateName != Entry.PlayerName)
		{
			Entry.PlayerName = StateName;
			bChanged = true;
		}
	}

	// A listen server's own player leads while present, whatever a carried record said.
	const int32 LocalHost = Players.IndexOfByPredicate([](const FTalmerLobbyPlayer& Entry)
													   { return IsLocalOnServer(Entry.PlayerState); });
	bool bSeenHost = false;
	for (int32 Index = 0; Index < Players.Num(); ++Index)
	{
		const bool bShouldLead = LocalHost != INDEX_NONE ? Index == LocalHost : (Players[Index].bHost && !bSeenHost);
		bSeenHost = bSeenHost || bShouldLead;
		if (Players[Index].bHost != bShouldLead)
		{
			Players[Index].bHost = bShouldLead;
			bChanged = true;
		}
	}
	if (!bSeenHost && Players.Num() > 0)
	{
		Players[0].bHost = true;
		bChanged = true;
	}

	if (bChanged)
	{
		Publish();
	}
}

bool ATalmerLobby::AllowChatLine(const APlayerState* PlayerState)
{
	const float Now = GetServerTime();
	TArray<float>& Times = ChatTimes.FindOrAdd(const_cast<APlayerState*>(PlayerState));
	Times.RemoveAll([Now](float Time)
					{ return Now - Time >= TalmerLobby::ChatBurstSeconds; });
	if (Times.Num() >= TalmerLobby::ChatBurstLines)
	{
		return false;
	}
	Times.Add(Now);
	return true;
}

void ATalmerLobby::PlayerSay(APlayerState* PlayerState, const FString& Text)
{
	if (!HasAuthority())
	{
		return;
	}
	const FTalmerLobbyPlayer* Entry = FindPlayer(PlayerState);
	const FString Clean = TalmerLobby::CleanLine(Text, Settings().ChatMaxLength);
	if (!Entry || Clean.IsEmpty() || !Settings().bEnableLobbyChat || !AllowChatLine(PlayerState))
	{
		return;
	}
	AddChatMessage(ETalmerChatKind::Player, Entry->PlayerName, Clean, Entry->Team);
}

void ATalmerLobby::SetPlayerReady(APlayerState* PlayerState, bool bReady)
{
	FTalmerLobbyPlayer* Entry = HasAuthority() ? FindEntry(PlayerState) : nullptr;
	if (!Entry || Phase == ETalmerLobbyPhase::Match || Entry->bReady == bReady)
	{
		return;
	}
	Entry->bReady = bReady;
	Publish();
}

int32 ATalmerLobby::GetTeamCount() const
{
	return FMath::Clamp(Match.Teams, 0, TalmerLobby::MaxTeams);
}

int32 ATalmerLobby::GetTeamCapacity(int32 NumTeams) const
{
	const ITalmerLobbyServices* Services = TalmerLobby::GetServices(this);
	const int32 Base = Services && Services->IsHosting() ? Services->GetMaxPlayers() : FMath::Max(Players.Num(), NumTeams);
	return FMath::Max(1, FMath::DivideAndRoundUp(FMath::Max(0, Base), NumTeams));
}

void ATalmerLobby::SetPlayerTeam(APlayerState* PlayerState, int32 Team)
{
	FTalmerLobbyPlayer* Entry = HasAuthority() ? FindEntry(PlayerState) : nullptr;
	const int32 NumTeams = GetTeamCount();
	if (!Entry || Phase != ETalmerLobbyPhase::Lobby || NumTeams < 2 || !Settings().bAllowTeamSwitch || Team < 0 || Team >= NumTeams || Team == Entry->Team)
	{
		return;
	}
	const int32 InTeam = Players.FilterByPredicate([Team](const FTalmerLobbyPlayer& Other)
												   { return Other.Team == Team; })
							 .Num();
	if (InTeam >= GetTeamCapacity(NumTeams))
	{
		return;
	}
	Entry->Team = Team;
	Entry->bReady = false;
	AddChatMessage(ETalmerChatKind::TeamChanged, Entry->PlayerName, FString::FromInt(Team), Team);
	Publish();
}

bool ATalmerLobby::SetPlayerProfile(APlayerState* PlayerState, const FString& Name, int32 Icon)
{
	if (!HasAuthority() || !PlayerState || ProfiledPlayers.Contains(PlayerState))
	{
		return false;
	}
	const FString Clean = TalmerLobby::CleanLine(Name, TalmerLobby::MaxProfileName);
	APlayerController* Controller = PlayerState->GetPlayerController();
	if (Clean.IsEmpty() || !Controller)
	{
		return false;
	}
	ProfiledPlayers.Add(PlayerState);
	if (AGameModeBase* GameMode = GetWorld() ? GetWorld()->GetAuthGameMode() : nullptr)
	{
		GameMode->ChangeName(Controller, Clean, false);
	}
	FTalmerLobbyPlayer* Entry = FindEntry(PlayerState);
	if (!Entry)
	{
		return true;
	}
	Entry->PlayerName = Clean;
	Entry->Icon = FMath::Clamp(Icon, 0, TalmerLobby::MaxIcon);
	if (PendingJoinNotices.Remove(PlayerState) > 0)
	{
		AddChatMessage(ETalmerChatKind::Joined, Clean, FString(), 0);
	}
	Publish();
	return true;
}

bool ATalmerLobby::CheckCanStart(FText* OutReason) const
{
	if (Phase == ETalmerLobbyPhase::Match)
	{
		return false;
	}
	const UTalmerProjectSettings& Project = Settings();
	const int32 Minimum = FMath::Max(1, Project.MinPlayersToStart);
	if (Players.Num() < Minimum)
	{
		if (OutReason)
		{
			*OutReason = TalmerText::Format(TEXT("Lobby.NeedPlayers"), FText::AsNumber(Minimum));
		}
		return false;
	}
	if (!Project.bRequireAllReady)
	{
		return true;
	}
	for (const FTalmerLobbyPlayer& Entry : Players)
	{
		if (!Entry.bHost && !Entry.bReady)
		{
			if (OutReason)
			{
				*OutReason = TalmerText::Get(TEXT("Lobby.WaitReady"));
			}
			return false;
		}
	}
	return true;
}

bool ATalmerLobby::TryStartCountdown(APlayerState* PlayerState)
{
	const FTalmerLobbyPlayer* Entry = HasAuthority() ? FindPlayer(PlayerState) : nullptr;
	if (!Entry || !Entry->bHost || Phase != ETalmerLobbyPhase::Lobby || !CheckCanStart())
	{
		return false;
	}
	SetPhase(ETalmerLobbyPhase::Countdown);
	CountdownEnd = GetServerTime() + FMath::Max(0.f, Settings().StartCountdownSeconds);
	Publish();
	return true;
}

void ATalmerLobby::CancelCountdown(APlayerState* PlayerState)
{
	const FTalmerLobbyPlayer* Entry = HasAuthority() ? FindPlayer(PlayerState) : nullptr;
	if (Entry && Entry->bHost && Phase == ETalmerLobbyPhase::Countdown)
	{
		ReturnToLobby();
	}
}

bool ATalmerLobby::SetMatch(APlayerState* PlayerState, const FTalmerMatchSettings& NewMatch)
{
	const FTalmerLobbyPlayer* Entry = HasAuthority() ? FindPlayer(PlayerState) : nullptr;
	const UTalmerProjectSettings& Project = Settings();
	if (!Entry || !Entry->bHost || Phase != ETalmerLobbyPhase::Lobby || !Project.bHostEditsMatchSettings)
	{
		return false;
	}
	FTalmerMatchSettings Clamped;
	Clamped.MapIndex = ClampIndex(NewMatch.MapIndex, Project.Maps.Num());
	Clamped.ModeIndex = ClampIndex(NewMatch.ModeIndex, Project.Modes.Num());
	Clamped.TimeLimitMinutes = FMath::Clamp(NewMatch.TimeLimitMinutes, 0, 240);
	Clamped.ScoreLimit = FMath::Clamp(NewMatch.ScoreLimit, 0, 100000);
	Clamped.Teams = Project.Modes.IsValidIndex(Clamped.ModeIndex) ? TalmerLobby::GetModeTeams(Clamped.ModeIndex) : FMath::Clamp(NewMatch.Teams, 0, TalmerLobby::MaxTeams);
	if (Clamped == Match)
	{
		return true;
	}
	const bool bTeamsChanged = Clamped.Teams != Match.Teams;
	Match = Clamped;
	if (bTeamsChanged)
	{
		for (int32 Index = 0; Index < Players.Num(); ++Index)
		{
			Players[Index].Team = Match.Teams < 2 ? 0 : Index % Match.Teams;
		}
	}
	SendSessionUpdate();
	Publish();
	return true;
}

void ATalmerLobby::SendSessionUpdate()
{
	ITalmerLobbyServices* Services = TalmerLobby::GetServices(this);
	if (!Services || !Services->IsHosting())
	{
		return;
	}
	if (bSessionUpdateRunning)
	{
		// Only the latest choice matters; it goes out when the running update ends.
		QueuedSessionMatch = Match;
		return;
	}
	bSessionUpdateRunning = true;
	TWeakObjectPtr<ATalmerLobby> WeakThis(this);
	Services->UpdateSessionMatch(Match.MapIndex, Match.ModeIndex, [WeakThis]()
								 {
			ATalmerLobby* Lobby = WeakThis.Get();
			if (!Lobby)
			{
				return;
			}
			Lobby->bSessionUpdateRunning = false;
			if (Lobby->QueuedSessionMatch.IsSet())
			{
				Lobby->QueuedSessionMatch.Reset();
				Lobby->SendSessionUpdate();
			} });
}

bool ATalmerLobby::Kick(APlayerState* Sender, APlayerState* Target)
{
	const FTalmerLobbyPlayer* SenderEntry = HasAuthority() ? FindPlayer(Sender) : nullptr;
	if (!SenderEntry || !SenderEntry->bHost || !Target || Target == Sender)
	{
		return false;
	}
	const FTalmerLobbyPlayer* TargetEntry = FindPlayer(Target);
	APlayerController* Controller = Target->GetPlayerController();
	AGameModeBase* GameMode = GetWorld() ? GetWorld()->GetAuthGameMode() : nullptr;
	if (!TargetEntry || !Controller || Controller->IsLocalController() || !GameMode || !GameMode->GetGameSession())
	{
		return false;
	}
	const FString Name = TargetEntry->PlayerName;
	if (UTalmerLobbyClient* Client = Controller->FindComponentByClass<UTalmerLobbyClient>())
	{
		Client->ClientKicked();
	}
	PendingKicks.Add({Controller, GetServerTime() + KickDelay});
	KickedPlayers.Add(Target);
	Players.RemoveAll([Target](const FTalmerLobbyPlayer& Entry)
					  { return Entry.PlayerState == Target; });
	AddChatMessage(ETalmerChatKind::Kicked, Name, FString(), 0);
	Publish();
	return true;
}

void ATalmerLobby::ChangeStat(APlayerState* PlayerState, FName Stat, int32 Value, bool bSet)
{
	FTalmerLobbyPlayer* Entry = HasAuthority() ? FindEntry(PlayerState) : nullptr;
	if (!Entry || Stat.IsNone())
	{
		return;
	}
	FTalmerStat* Found = Entry->Stats.FindByPredicate([Stat](const FTalmerStat& Item)
													  { return Item.Name == Stat; });
	if (!Found)
	{
		Found = &Entry->Stats.AddDefaulted_GetRef();
		Found->Name = Stat;
	}
	Found->Value = bSet ? Value : Found->Value + Value;
	Publish();
}
