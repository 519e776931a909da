#include "Lobby/TalmerLobby.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameSession.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Lobby/TalmerLobbyClient.h"
#include "Lobby/TalmerLobbyPresence.h"
#include "Lobby/TalmerLobbyServices.h"
#include "Misc/OutsideText.h"
#include "Net/UnrealNetwork.h"
#include "Online/TalmerSessionSubsystem.h"
#include "Online/TalmerSessionTypes.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"

namespace
{
	constexpr float SyncInterval = 0.25f;
	constexpr float JoinNoticeDelay = 2.f;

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
	return OutsideText::Clean(Text, MaxLength);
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
	// Every client shows the lobby wherever its view is.
	bAlwaysRelevant = true;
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
	// A change goes to the clients with the next net update, not at the actor's idle rate.
	ForceNetUpdate();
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
	FTalmerChatMessage Message;
	Message.Kind = Kind;
	Message.Sender = Sender;
	Message.Text = Text;
	Message.Team = Team;
	Message.Id = NextChatId++;
	// Shifting a full list would change every element and resend all of them; a new line takes
	// the oldest line's slot instead.
	if (ChatRing.Num() < TalmerLobby::ChatCapacity)
	{
		ChatRing.Add(MoveTemp(Message));
	}
	else
	{
		ChatRing[ChatWriteIndex] = MoveTemp(Message);
		ChatWriteIndex = (ChatWriteIndex + 1) % TalmerLobby::ChatCapacity;
	}
	RebuildChat();
	ForceNetUpdate();
	AnnounceNewChat();
}

void ATalmerLobby::RebuildChat()
{
	Chat = ChatRing;
	Chat.StableSort([](const FTalmerChatMessage& A, const FTalmerChatMessage& B)
					{ return A.Id < B.Id; });
	// A ring from a peer is not trusted to hold no more than the chat keeps.
	if (Chat.Num() > TalmerLobby::ChatCapacity)
	{
		Chat.RemoveAt(0, Chat.Num() - TalmerLobby::ChatCapacity);
	}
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
	RebuildChat();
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
	DOREPLIFETIME(ATalmerLobby, ChatRing);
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
	ForceNetUpdate();
	OnLobbyChangedNative.Broadcast();
}

void ATalmerLobby::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	if (HasAuthority())
	{
		SyncTimer += DeltaSeconds;
		// A leaver goes from every list at once rather than at the next regular sync.
		const bool bSomeoneLeft = Players.ContainsByPredicate([](const FTalmerLobbyPlayer& Entry)
															  { return IsGone(Entry.PlayerState) || Entry.PlayerState->IsInactive(); });
		if (SyncTimer >= SyncInterval || bSomeoneLeft)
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
					// The code beside the text tells the player's machine why, in whatever language it runs.
					GameMode->GetGameSession()->KickPlayer(Controller, FText::FromString(UTalmerSessionSubsystem::MakeRefusalReason(ETalmerSessionFailure::Kicked)));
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
		const AGameStateBase* GameState = TalmerLobby::GetAuthorityGameState(*this);
		for (const FTalmerLobbyPlayer& Entry : Players)
		{
			// A player who left since the last sync stays behind.
			if (TalmerLobby::IsDeparted(Entry, GameState))
			{
				continue;
			}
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
		if (!TalmerLobby::IsDeparted(Players[Index], GameState))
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
		// An inactive state is one a leaver left behind (or a refused player's, logged out at once).
		if (IsGone(PlayerState) || PlayerState->IsInactive() || FindPlayer(PlayerState) || KickedPlayers.Contains(PlayerState))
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
