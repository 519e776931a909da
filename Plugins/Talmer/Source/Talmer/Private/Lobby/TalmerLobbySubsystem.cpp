// The lobby subsystem's life in a game instance: it spawns the lobby actor when this machine hosts,
// fresh for a lobby level or carrying the lobby's choices into a match level, passes on the actor's
// events, opens the lobby screen once per lobby level, and sends the player's profile. What the
// lobby is now and what the player asks of it live in TalmerLobbySubsystemState.cpp and
// TalmerLobbySubsystemRequests.cpp.
#include "Lobby/TalmerLobbySubsystem.h"

#include "Containers/Ticker.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "HAL/PlatformTime.h"
#include "Lobby/TalmerLobby.h"
#include "Lobby/TalmerLobbyClient.h"
#include "Lobby/TalmerLobbyServices.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Online/TalmerSessionSubsystem.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "TalmerProjectSettings.h"

namespace
{
	const FName ProfileIconId(TEXT("Profile.Icon"));
	// What the editor puts before a map's name when it plays it in place.
	const TCHAR* EditorPlayPrefix = TEXT("UEDPIE_");

	// The level's own name: "/Game/Maps/UEDPIE_0_Arena" (the editor's copy) and "/Game/Maps/Arena"
	// both name "Arena", as a lobby map's asset name does.
	FString GetLevelName(const FString& MapName)
	{
		int32 Slash = INDEX_NONE;
		MapName.FindLastChar(TEXT('/'), Slash);
		const FString Name = MapName.Mid(Slash + 1);
		if (!Name.StartsWith(EditorPlayPrefix, ESearchCase::CaseSensitive))
		{
			return Name;
		}
		int32 Index = FCString::Strlen(EditorPlayPrefix);
		while (Index < Name.Len() && FChar::IsDigit(Name[Index]))
		{
			++Index;
		}
		if (Index < Name.Len() && Name[Index] == TEXT('_'))
		{
			return Name.Mid(Index + 1);
		}
		return Name;
	}

	// A list index the project can show: 0 when the list offers no choice or the value is negative.
	int32 ClampIndex(int32 Value, int32 Count)
	{
		if (Count < 2 || Value < 0)
		{
			return 0;
		}
		return FMath::Min(Value, Count - 1);
	}

	// The lobby's view of the hosted session and the carried result, answered by the session and
	// lobby subsystems of one game instance.
	class FTalmerSessionLobbyServices : public ITalmerLobbyServices
	{
	public:
		explicit FTalmerSessionLobbyServices(UTalmerLobbySubsystem* InLobbies)
			: Lobbies(InLobbies)
		{
		}

		bool IsHosting() const override
		{
			const UTalmerSessionSubsystem* Sessions = GetSessions();
			return Sessions && Sessions->IsHosting();
		}

		int32 GetMaxPlayers() const override
		{
			const UTalmerSessionSubsystem* Sessions = GetSessions();
			return Sessions ? Sessions->GetSessionSettings().MaxPlayers : 0;
		}

		void UpdateSessionMatch(int32 MapIndex, int32 ModeIndex, TFunction<void()> Done) override
		{
			UTalmerSessionSubsystem* Sessions = GetSessions();
			if (!Sessions)
			{
				// The lobby waits for Done before it sends the next edit; it must always come.
				if (Done)
				{
					Done();
				}
				return;
			}
			FTalmerSessionSettings Settings = Sessions->GetSessionSettings();
			Settings.MapIndex = MapIndex;
			Settings.ModeIndex = ModeIndex;
			Sessions->UpdateSession(Settings, [Done = MoveTemp(Done)](ETalmerSessionFailure)
									{
				if (Done)
				{
					Done();
				} });
		}

		bool StartMatch(const FTalmerMatchSettings& Match) override
		{
			UTalmerSessionSubsystem* Sessions = GetSessions();
			return Sessions && Sessions->StartMatch(Match);
		}

		FTalmerLobbyCarry* GetCarry() override { return Lobbies.IsValid() ? &Lobbies->Carried : nullptr; }

		void NoteKicked() override
		{
			// The reason has to be noted before the host drops the connection, or the drop is
			// reported as a plain lost connection.
			if (UTalmerSessionSubsystem* Sessions = GetSessions())
			{
				Sessions->NotifyKicked();
			}
		}

	private:
		UTalmerSessionSubsystem* GetSessions() const
		{
			UGameInstance* GameInstance = Lobbies.IsValid() ? Lobbies->GetGameInstance() : nullptr;
			return GameInstance ? GameInstance->GetSubsystem<UTalmerSessionSubsystem>() : nullptr;
		}

		TWeakObjectPtr<UTalmerLobbySubsystem> Lobbies;
	};
}

UTalmerLobbySubsystem* UTalmerLobbySubsystem::Get(const UObject* WorldContext)
{
	UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
	UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	return GameInstance ? GameInstance->GetSubsystem<UTalmerLobbySubsystem>() : nullptr;
}

void UTalmerLobbySubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	Carried.Match = FTalmerMatchSettings();
	TalmerLobby::SetServices(GetGameInstance(), MakeShared<FTalmerSessionLobbyServices>(this));
	TWeakObjectPtr<UTalmerLobbySubsystem> Weak(this);
	TickerHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("TalmerLobby"), 0.f, [Weak](float DeltaSeconds)
														{
		if (Weak.IsValid())
		{
			Weak->Tick(DeltaSeconds);
		}
		return true; });
	if (GEngine)
	{
		TravelFailureHandle = GEngine->OnTravelFailure().AddLambda([Weak](UWorld* World, ETravelFailure::Type, const FString&)
																   {
			if (Weak.IsValid())
			{
				Weak->HandleTravelFailure(World);
			} });
	}
}

void UTalmerLobbySubsystem::Deinitialize()
{
	if (TickerHandle.IsValid())
	{
		FTSTicker::GetCoreTicker().RemoveTicker(TickerHandle);
		TickerHandle.Reset();
	}
	if (GEngine && TravelFailureHandle.IsValid())
	{
		GEngine->OnTravelFailure().Remove(TravelFailureHandle);
		TravelFailureHandle.Reset();
	}
	if (TalmerLobby::GetServices(GetGameInstance()))
	{
		TalmerLobby::SetServices(GetGameInstance(), nullptr);
	}
	Super::Deinitialize();
}

bool UTalmerLobbySubsystem::Tick(float DeltaSeconds)
{
	UGameInstance* GameInstance = GetGameInstance();
	UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	if (!World || !World->HasBegunPlay())
	{
		return true;
	}
	if (!ATalmerLobby::Find(World))
	{
		SpawnLobby(World);
	}
	ATalmerLobby* Lobby = ATalmerLobby::Find(World);
	if (Lobby != BoundLobby.Get())
	{
		Bind(Lobby);
	}
	APlayerController* Controller = GameInstance->GetFirstLocalPlayerController(World);
	if (Controller && Lobby && Lobby->Phase != ETalmerLobbyPhase::Match && ScreenWorld.Get() != World && GetDefault<UTalmerProjectSettings>()->bOpenLobbyScreen)
	{
		OpenLobbyScreen(World, Controller);
	}
	if (Controller)
	{
		SendProfile(Controller->FindComponentByClass<UTalmerLobbyClient>());
	}
	return true;
}

void UTalmerLobbySubsystem::SpawnLobby(UWorld* World)
{
	const UTalmerProjectSettings* Project = GetDefault<UTalmerProjectSettings>();
	const ENetMode NetMode = World->GetNetMode();
	if (NetMode != NM_DedicatedServer && NetMode != NM_ListenServer)
	{
		return;
	}
	UTalmerSessionSubsystem* Sessions = GetGameInstance()->GetSubsystem<UTalmerSessionSubsystem>();
	if (!Project->bSpawnLobbyState || !Sessions || !Sessions->IsHosting() || !World->GetGameState())
	{
		return;
	}
	FActorSpawnParameters Params;
	Params.Name = FName(TEXT("TalmerLobby"));
	Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	ATalmerLobby* Lobby = World->SpawnActor<ATalmerLobby>(FVector::ZeroVector, FRotator::ZeroRotator, Params);
	if (!Lobby)
	{
		return;
	}
	const FTalmerSessionSettings Session = Sessions->GetSessionSettings();
	const FString LobbyAsset = Project->LobbyMap.IsNull() ? FString() : Project->LobbyMap.GetAssetName();
	if (!LobbyAsset.IsEmpty() && LobbyAsset.Equals(GetLevelName(World->GetMapName()), ESearchCase::IgnoreCase))
	{
		FTalmerMatchSettings Match = Project->DefaultMatchSettings;
		Match.MapIndex = ClampIndex(Session.MapIndex, Project->Maps.Num());
		Match.ModeIndex = ClampIndex(Session.ModeIndex, Project->Modes.Num());
		Match.Teams = TalmerLobby::GetModeTeams(Match.ModeIndex);
		Lobby->Match = Match;
		// A new lobby starts fresh: nothing of an earlier one may reach its match.
		ClearCarried();
		return;
	}
	if (!Carried.bHasCarried)
	{
		Carried.Match = Project->DefaultMatchSettings;
		Carried.Match.MapIndex = Session.MapIndex;
		Carried.Match.ModeIndex = Session.ModeIndex;
		Carried.Match.Teams = TalmerLobby::GetModeTeams(Session.ModeIndex);
		Carried.bHasCarried = true;
	}
	Lobby->BeginMatchPhase(Carried.Match);
}

void UTalmerLobbySubsystem::Bind(ATalmerLobby* Lobby)
{
	BoundLobby = Lobby;
	if (!Lobby)
	{
		return;
	}
	// The previous actor keeps its callbacks: it goes with its level, and the weak reference
	// keeps them from reaching a subsystem that is gone.
	TWeakObjectPtr<UTalmerLobbySubsystem> Weak(this);
	Lobby->OnLobbyChangedNative.AddLambda([Weak]()
										  {
		if (Weak.IsValid())
		{
			Weak->OnLobbyChanged.Broadcast();
		} });
	Lobby->OnChatMessageNative.AddLambda([Weak](const FTalmerChatMessage& Message)
										 {
		if (Weak.IsValid())
		{
			Weak->OnChatMessage.Broadcast(Message);
		} });
	Lobby->OnPhaseChangedNative.AddLambda([Weak](ETalmerLobbyPhase Phase)
										  {
		if (Weak.IsValid())
		{
			Weak->OnPhaseChanged.Broadcast(Phase);
		} });
	Lobby->OnTimeLimitReachedNative.AddLambda([Weak]()
											  {
		if (Weak.IsValid())
		{
			Weak->OnTimeLimitReached.Broadcast();
		} });
	OnLobbyChanged.Broadcast();
}

void UTalmerLobbySubsystem::OpenLobbyScreen(UWorld* World, APlayerController* Controller)
{
	// Remembered first: the screen opens once per lobby level, even when the player closes it.
	ScreenWorld = World;
	if (UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::GetForPlayerController(Controller))
	{
		Menu->CloseAllScreens();
		Menu->OpenLobby();
	}
}

void UTalmerLobbySubsystem::HandleTravelFailure(UWorld* World)
{
	UGameInstance* GameInstance = GetGameInstance();
	UWorld* Own = GameInstance ? GameInstance->GetWorld() : nullptr;
	if (!Own || (World && World != Own))
	{
		return;
	}
	if (ATalmerLobby* Lobby = ATalmerLobby::Find(Own))
	{
		Lobby->HandleMatchStartFailed();
	}
}

bool UTalmerLobbySubsystem::SendProfile(UTalmerLobbyClient* Client)
{
	if (!Client || Client->bProfileSent || !Client->HasBegunPlay())
	{
		return false;
	}
	const APlayerController* Owner = Cast<APlayerController>(Client->GetOwner());
	if (!Owner || !Owner->IsLocalController())
	{
		return false;
	}
	if (FPlatformTime::Seconds() - Client->BeginPlayTime < ProfileDelaySeconds)
	{
		return false;
	}
	UGameInstance* GameInstance = GetGameInstance();
	UTalmerSessionSubsystem* Sessions = GameInstance ? GameInstance->GetSubsystem<UTalmerSessionSubsystem>() : nullptr;
	if (!GameInstance || !GameInstance->GetWorld() || !Sessions)
	{
		return false;
	}
	Client->bProfileSent = true;
	const UTalmerSettingsSubsystem* Settings = GameInstance->GetSubsystem<UTalmerSettingsSubsystem>();
	const int32 Icon = Settings ? FMath::FloorToInt(Settings->GetValue(ProfileIconId, 0.f) + 0.5f) : 0;
	Client->ServerSetProfile(Sessions->GetPlayerName(), Icon);
	return true;
}

void UTalmerLobbySubsystem::ClearCarried()
{
	Carried.Players.Empty();
	Carried.bHasCarried = false;
}
