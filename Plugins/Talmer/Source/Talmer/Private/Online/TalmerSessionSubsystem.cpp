#include "Online/TalmerSessionSubsystem.h"

#include "Containers/Ticker.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameSession.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Interfaces/OnlineSessionInterface.h"
#include "Kismet/GameplayStatics.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Lobby/TalmerLobbyTypes.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/Guid.h"
#include "Misc/Parse.h"
#include "Misc/SecureHash.h"
#include "Modules/ModuleManager.h"
#include "Online/TalmerMaps.h"
#include "OnlineSessionSettings.h"
#include "OnlineSubsystem.h"
#include "OnlineSubsystemUtils.h"
#include "Settings/TalmerSettingsSubsystem.h"
#include "TalmerLog.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"

#include <limits>

// The LAN service is what a game without a configured service plays on.
TALMER_LINK_MODULE(OnlineSubsystem)
TALMER_LINK_MODULE(OnlineSubsystemNull)

namespace
{
	const FName KeyName(TEXT("TLR_NAME"));
	const FName KeyBuild(TEXT("TLR_BUILD"));
	const FName KeyMap(TEXT("TLR_MAP"));
	const FName KeyMode(TEXT("TLR_MODE"));
	const FName KeyDedicated(TEXT("TLR_DED"));
	const FName KeyPasswordSalt(TEXT("TLR_PWSALT"));
	const FName KeyPasswordHash(TEXT("TLR_PWHASH"));
	const FName KeyOwner(TEXT("TLR_OWNER"));
	const FName KeyState(TEXT("TLR_STATE"));
	const FName KeyPlayers(TEXT("TLR_PLAYERS"));
	const FName KeyMapName(TEXT("MAPNAME"));
	const FName KeyGameMode(TEXT("GAMEMODE"));
	const FName KeyPresenceSearch(TEXT("PRESENCESEARCH"));
	const FName ProfileNameId(TEXT("Profile.Name"));
	const TCHAR* StateLobby = TEXT("lobby");
	const TCHAR* StateMatch = TEXT("match");
	// Other machines' names are shown in rows and dialogs; nothing they send may outgrow them.
	constexpr int32 MaxAdvertisedTextLength = 64;
	constexpr int32 MaxSearchResults = 500;

	void Advertise(FOnlineSessionSettings& Settings, FName Key, const FString& Value)
	{
		Settings.Set(Key, Value, EOnlineDataAdvertisementType::ViaOnlineServiceAndPing);
	}

	FString ReadSetting(const FOnlineSessionSettings& Settings, FName Key)
	{
		const FOnlineSessionSetting* Setting = Settings.Settings.Find(Key);
		return Setting ? Setting->Data.ToString() : FString();
	}

	// An optional sign, digits and at most one "."; the whole part, held to the range of int32 so
	// a hostile "99999999999" cannot wrap into a small or negative index.
	bool ParseAdvertisedInt(const FString& Text, int32& OutValue)
	{
		if (Text.IsEmpty() || !Text.IsNumeric())
		{
			return false;
		}
		int32 Index = 0;
		bool bNegative = false;
		if (Text[0] == TEXT('+') || Text[0] == TEXT('-'))
		{
			bNegative = Text[0] == TEXT('-');
			++Index;
		}
		int64 Value = 0;
		for (; Index < Text.Len() && Text[Index] != TEXT('.'); ++Index)
		{
			Value = FMath::Min<int64>(Value * 10 + (Text[Index] - TEXT('0')), int64(std::numeric_limits<int32>::max()) + 1);
		}
		Value = bNegative ? -Value : Value;
		OutValue = int32(FMath::Clamp<int64>(Value, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()));
		return true;
	}

	const FTalmerModeOption* FindMode(int32 Index)
	{
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		return Project && Project->Modes.IsValidIndex(Index) ? &Project->Modes[Index] : nullptr;
	}

	// "?Mode=...?game=...<options>" of a valid mode, empty otherwise.
	FString GetModeOptions(int32 ModeIndex)
	{
		const FTalmerModeOption* Mode = FindMode(ModeIndex);
		if (!Mode)
		{
			return FString();
		}
		FString Options = FString::Printf(TEXT("?Mode=%s"), *Mode->Id.ToString());
		if (!Mode->GameMode.IsNull())
		{
			Options += TEXT("?game=") + Mode->GameMode.ToSoftObjectPath().ToString();
		}
		return Options + Mode->Options;
	}

	FString PackageOf(const TSoftObjectPtr<UWorld>& Map)
	{
		FString Path = Map.ToSoftObjectPath().ToString();
		int32 Dot = INDEX_NONE;
		if (Path.FindChar(TEXT('.'), Dot))
		{
			Path.LeftInline(Dot);
		}
		return Path;
	}
}

void UTalmerSessionSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	TWeakObjectPtr<UTalmerSessionSubsystem> Weak(this);
	if (GEngine)
	{
		NetworkFailureHandle = GEngine->OnNetworkFailure().AddUObject(this, &UTalmerSessionSubsystem::HandleNetworkFailure);
		TravelFailureHandle = GEngine->OnTravelFailure().AddUObject(this, &UTalmerSessionSubsystem::HandleTravelFailure);
	}
	PostLoginHandle = FGameModeEvents::GameModePostLoginEvent.AddUObject(this, &UTalmerSessionSubsystem::HandlePostLogin);
	TickerHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("TalmerSessions"), TickSeconds, [Weak](float DeltaSeconds)
														{ return Weak.IsValid() && Weak->Tick(DeltaSeconds); });
}

void UTalmerSessionSubsystem::Deinitialize()
{
	if (TSharedPtr<IOnlineSession> Interface = BoundInterface.Pin())
	{
		Interface->ClearOnCreateSessionCompleteDelegate_Handle(CreateCompleteHandle);
		Interface->ClearOnFindSessionsCompleteDelegate_Handle(FindCompleteHandle);
		Interface->ClearOnJoinSessionCompleteDelegate_Handle(JoinCompleteHandle);
		Interface->ClearOnDestroySessionCompleteDelegate_Handle(DestroyCompleteHandle);
		Interface->ClearOnUpdateSessionCompleteDelegate_Handle(UpdateCompleteHandle);
	}
	if (GEngine)
	{
		GEngine->OnNetworkFailure().Remove(NetworkFailureHandle);
		GEngine->OnTravelFailure().Remove(TravelFailureHandle);
	}
	FGameModeEvents::GameModePostLoginEvent.Remove(PostLoginHandle);
	if (TickerHandle.IsValid())
	{
		FTSTicker::GetCoreTicker().RemoveTicker(TickerHandle);
		TickerHandle.Reset();
	}
	Super::Deinitialize();
}

IOnlineSubsystem* UTalmerSessionSubsystem::GetService() const
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const UGameInstance* GameInstance = GetGameInstance();
	return Online::GetSubsystem(GameInstance ? GameInstance->GetWorld() : nullptr, Project ? Project->OnlineSubsystem : NAME_None);
}

TSharedPtr<IOnlineSession> UTalmerSessionSubsystem::GetSessionInterface() const
{
	IOnlineSubsystem* Service = GetService();
	return Service ? Service->GetSessionInterface() : nullptr;
}

bool UTalmerSessionSubsystem::IsAvailable() const
{
	return GetSessionInterface().IsValid();
}

bool UTalmerSessionSubsystem::IsInSession() const
{
	TSharedPtr<IOnlineSession> Interface = GetSessionInterface();
	return Interface && Interface->GetNamedSession(NAME_GameSession) != nullptr;
}

bool UTalmerSessionSubsystem::IsHosting() const
{
	return bHosting && IsInSession();
}

bool UTalmerSessionSubsystem::IsLANOnly() const
{
	return GetOnlineServiceName() == FName(TEXT("NULL"));
}

FName UTalmerSessionSubsystem::GetOnlineServiceName() const
{
	IOnlineSubsystem* Service = GetService();
	return Service ? Service->GetSubsystemName() : NAME_None;
}

bool UTalmerSessionSubsystem::ConsumeLostReason(ETalmerSessionFailure& OutReason)
{
	OutReason = PendingLostReason;
	PendingLostReason = ETalmerSessionFailure::None;
	return OutReason != ETalmerSessionFailure::None;
}

void UTalmerSessionSubsystem::LoseSession(ETalmerSessionFailure Reason)
{
	PendingLostReason = Reason;
	LastFailure = Reason;
	bJoining = false;
	bConnecting = false;
	JoinStartTime = 0.0;
	OnSessionLost.Broadcast(Reason);
	DestroyGameSession();
}

void UTalmerSessionSubsystem::NotifyKicked()
{
	bKicked = true;
	PendingLostReason = ETalmerSessionFailure::Kicked;
}

void UTalmerSessionSubsystem::SetPlayerName(const FString& Name)
{
	UGameInstance* GameInstance = GetGameInstance();
	UTalmerSettingsSubsystem* Settings = GameInstance ? GameInstance->GetSubsystem<UTalmerSettingsSubsystem>() : nullptr;
	if (!Settings)
	{
		return;
	}
	Settings->SetString(ProfileNameId, Name.TrimStartAndEnd().Left(MaxPlayerNameLength));
	Settings->SaveSettings();
}

bool UTalmerSessionSubsystem::Tick(float DeltaSeconds)
{
	ExpireRequests(FPlatformTime::Seconds());
	WatchConnection();
	RefreshTimer += DeltaSeconds;
	if (RefreshTimer >= 1.0f)
	{
		RefreshTimer = 0.0f;
		RefreshAdvertisedState();
	}
	return true;
}

void UTalmerSessionSubsystem::ExpireRequests(double Now)
{
	TSharedPtr<IOnlineSession> Interface = BoundInterface.Pin();
	if (bSearching && Now - SearchStartTime > RequestTimeoutSeconds)
	{
		// Stopped at the service too, so its late answer cannot end a later search early.
		if (Interface)
		{
			Interface->ClearOnFindSessionsCompleteDelegate_Handle(FindCompleteHandle);
			Interface->CancelFindSessions();
		}
		FinishSearch(false);
	}
	if (bCreating && CreateStartTime > 0.0 && Now - CreateStartTime > RequestTimeoutSeconds)
	{
		if (Interface)
		{
			Interface->ClearOnCreateSessionCompleteDelegate_Handle(CreateCompleteHandle);
		}
		bCreating = false;
		CreateStartTime = 0.0;
		LastFailure = ETalmerSessionFailure::Timeout;
		FDone Done = MoveTemp(PendingCreateDone);
		PendingCreateDone = nullptr;
		OnSessionCreated.Broadcast(false, ETalmerSessionFailure::Timeout);
		OnHostResult.Broadcast(false);
		if (Done)
		{
			Done(ETalmerSessionFailure::Timeout);
		}
	}
	if (bJoining && JoinStartTime > 0.0 && Now - JoinStartTime > RequestTimeoutSeconds)
	{
		if (bConnecting)
		{
			// The host never let this player in; the engine's own time-out may be longer.
			LoseSession(ETalmerSessionFailure::ConnectionFailed);
		}
		else
		{
			if (Interface)
			{
				Interface->ClearOnJoinSessionCompleteDelegate_Handle(JoinCompleteHandle);
			}
			FDone Done = MoveTemp(PendingJoinDone);
			PendingJoinDone = nullptr;
			FailJoin(ETalmerSessionFailure::Timeout, Done);
		}
	}
	if (bDestroying && Now - DestroyStartTime > RequestTimeoutSeconds)
	{
		if (Interface)
		{
			Interface->ClearOnDestroySessionCompleteDelegate_Handle(DestroyCompleteHandle);
		}
		bDestroying = false;
		bHosting = false;
		OnSessionDestroyed.Broadcast(false, ETalmerSessionFailure::Timeout);
		TArray<FDone> Waiting = MoveTemp(PendingLeaveCallbacks);
		PendingLeaveCallbacks.Empty();
		for (FDone& Each : Waiting)
		{
			if (Each)
			{
				Each(ETalmerSessionFailure::Timeout);
			}
		}
	}
	if (bUpdating && Now - UpdateStartTime > RequestTimeoutSeconds)
	{
		if (Interface)
		{
			Interface->ClearOnUpdateSessionCompleteDelegate_Handle(UpdateCompleteHandle);
		}
		bUpdating = false;
		LastFailure = ETalmerSessionFailure::Timeout;
		FDone Done = MoveTemp(PendingUpdateDone);
		PendingUpdateDone = nullptr;
		OnSessionUpdated.Broadcast(false, ETalmerSessionFailure::Timeout);
		if (Done)
		{
			Done(ETalmerSessionFailure::Timeout);
		}
	}
}

// Hosting

bool UTalmerSessionSubsystem::HostGame()
{
	if (!IsAvailable() || bCreating)
	{
		return false;
	}
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	FTalmerSessionSettings Settings;
	Settings.MaxPlayers = Project ? Project->MaxPlayers : Settings.MaxPlayers;
	Settings.bLAN = IsLANOnly() || (Project && Project->DefaultNetwork == ETalmerNetworkFilter::LAN);
	CreateGameSession(Settings, true, FDone());
	return true;
}

void UTalmerSessionSubsystem::CreateGameSession(const FTalmerSessionSettings& Settings, bool bTravel, FDone Done)
{
	ETalmerSessionFailure Refusal = ETalmerSessionFailure::None;
	if (!IsAvailable())
	{
		Refusal = ETalmerSessionFailure::NoOnlineService;
	}
	else if (bCreating || bJoining)
	{
		Refusal = ETalmerSessionFailure::Busy;
	}
	if (Refusal != ETalmerSessionFailure::None)
	{
		LastFailure = Refusal;
		OnSessionCreated.Broadcast(false, Refusal);
		if (Done)
		{
			Done(Refusal);
		}
		return;
	}
	bCreating = true;
	// The leave has its own time-out; the create's starts when the service is asked.
	CreateStartTime = 0.0;
	TWeakObjectPtr<UTalmerSessionSubsystem> Weak(this);
	DestroyGameSession([Weak, Settings, bTravel, Done](ETalmerSessionFailure)
					   {
			if (Weak.IsValid())
			{
				Weak->CreateOnlineSession(Settings, bTravel, Done);
			} });
}

void UTalmerSessionSubsystem::CreateOnlineSession(const FTalmerSessionSettings& Settings, bool bTravel, FDone Done)
{
	TSharedPtr<IOnlineSession> Interface = GetSessionInterface();
	if (!Interface)
	{
		bCreating = false;
		LastFailure = ETalmerSessionFailure::NoOnlineService;
		OnSessionCreated.Broadcast(false, ETalmerSessionFailure::NoOnlineService);
		if (Done)
		{
			Done(ETalmerSessionFailure::NoOnlineService);
		}
		return;
	}
	FTalmerSessionSettings Cleaned = Settings;
	if (IsLANOnly())
	{
		Cleaned.bLAN = true;
	}
	Cleaned.ServerName = Cleaned.ServerName.TrimStartAndEnd();
	if (Cleaned.ServerName.IsEmpty())
	{
		Cleaned.ServerName = GetPlayerName().TrimStartAndEnd();
	}
	Cleaned.ServerName.LeftInline(MaxServerNameLength);

	FOnlineSessionSettings Online = BuildOnlineSettings(Cleaned, false);
	PasswordSalt = FGuid::NewGuid().ToString(EGuidFormats::Digits).ToUpper().Left(12);
	Advertise(Online, KeyPasswordSalt, PasswordSalt);
	Advertise(Online, KeyPasswordHash, HashPassword(PasswordSalt, Cleaned.Password));
	Advertise(Online, KeyOwner, GetPlayerName());
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	Advertise(Online, KeyState, Project && !Project->LobbyMap.IsNull() ? StateLobby : StateMatch);
	LastAdvertisedPlayers = -1;
	LastAdvertisedState.Empty();

	if (TSharedPtr<IOnlineSession> Old = BoundInterface.Pin())
	{
		Old->ClearOnCreateSessionCompleteDelegate_Handle(CreateCompleteHandle);
	}
	BoundInterface = Interface;
	TWeakObjectPtr<UTalmerSessionSubsystem> Weak(this);
	CreateCompleteHandle = Interface->AddOnCreateSessionCompleteDelegate_Handle(IOnlineSession::FOnCreateSessionCompleteDelegate::CreateLambda(
		[Weak, Cleaned, bTravel](FName SessionName, bool bSuccess)
		{
			if (Weak.IsValid() && SessionName == NAME_GameSession && Weak->bCreating)
			{
				FDone Done = MoveTemp(Weak->PendingCreateDone);
				Weak->PendingCreateDone = nullptr;
				Weak->FinishCreate(bSuccess, Cleaned, bTravel, Done);
			}
		}));
	PendingCreateDone = MoveTemp(Done);
	CreateStartTime = FPlatformTime::Seconds();
	if (!Interface->CreateSession(0, NAME_GameSession, Online) && bCreating)
	{
		Interface->ClearOnCreateSessionCompleteDelegate_Handle(CreateCompleteHandle);
		FDone Pending = MoveTemp(PendingCreateDone);
		PendingCreateDone = nullptr;
		FinishCreate(false, Cleaned, false, Pending);
	}
}

void UTalmerSessionSubsystem::FinishCreate(bool bSuccess, const FTalmerSessionSettings& Cleaned, bool bTravel, const FDone& Done)
{
	bCreating = false;
	CreateStartTime = 0.0;
	const ETalmerSessionFailure Code = bSuccess ? ETalmerSessionFailure::None : ETalmerSessionFailure::CreateFailed;
	LastFailure = Code;
	if (bSuccess)
	{
		SessionSettings = Cleaned;
		bHosting = true;
		bKicked = false;
	}
	TWeakObjectPtr<UTalmerSessionSubsystem> Weak(this);
	OnSessionCreated.Broadcast(bSuccess, Code);
	OnHostResult.Broadcast(bSuccess);
	if (Done)
	{
		Done(Code);
	}
	if (bSuccess && bTravel && Weak.IsValid())
	{
		TravelToSessionLevel();
	}
}

FOnlineSessionSettings UTalmerSessionSubsystem::BuildOnlineSettings(const FTalmerSessionSettings& Settings, bool bDedicated) const
{
	FOnlineSessionSettings Online;
	Online.NumPublicConnections = FMath::Clamp(Settings.MaxPlayers, 1, MaxConnections);
	Online.NumPrivateConnections = 0;
	Online.bShouldAdvertise = true;
	Online.bAllowJoinInProgress = Settings.bAllowJoinInProgress;
	Online.bIsLANMatch = Settings.bLAN;
	Online.bIsDedicated = bDedicated;
	Online.bAllowInvites = true;
	const bool bPresence = !Settings.bLAN && !bDedicated;
	Online.bUsesPresence = bPresence;
	Online.bAllowJoinViaPresence = bPresence;
	Online.bUseLobbiesIfAvailable = bPresence;
	Online.BuildUniqueId = 0;

	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	Advertise(Online, KeyName, Settings.ServerName);
	Advertise(Online, KeyBuild, GetBuildKey());
	Advertise(Online, KeyMap, FString::FromInt(Settings.MapIndex));
	Advertise(Online, KeyMode, FString::FromInt(Settings.ModeIndex));
	Advertise(Online, KeyDedicated, bDedicated ? TEXT("1") : TEXT("0"));
	const TSoftObjectPtr<UWorld> Map = Project ? Project->GetSessionMap(Settings.MapIndex) : TSoftObjectPtr<UWorld>();
	Advertise(Online, KeyMapName, Map.IsNull() ? FString() : TalmerMaps::GetAssetName(Map.ToSoftObjectPath()));
	const FTalmerModeOption* Mode = FindMode(Settings.ModeIndex);
	Advertise(Online, KeyGameMode, Mode ? Mode->Id.ToString() : FString(TEXT("Default")));
	for (const TPair<FName, FString>& Custom : Settings.CustomSettings)
	{
		Advertise(Online, Custom.Key, Custom.Value);
	}
	return Online;
}

FString UTalmerSessionSubsystem::HashPassword(const FString& Salt, const FString& Password)
{
	if (Password.IsEmpty())
	{
		return FString();
	}
	const FString Text = Salt + TEXT("|") + Password;
	return FMD5::HashAnsiString(*Text);
}

FString UTalmerSessionSubsystem::SanitizePassword(const FString& Password)
{
	FString Clean = Password.Left(MaxPasswordLength);
	for (int32 Index = 0; Index < Clean.Len(); ++Index)
	{
		const TCHAR C = Clean[Index];
		if (C == TEXT('?') || C == TEXT('=') || C == TEXT('#') || C == TEXT(' ') || C == TEXT('/') || C == TEXT('\\'))
		{
			Clean[Index] = TEXT('_');
		}
	}
	return Clean;
}

FString UTalmerSessionSubsystem::GetBuildKey()
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	if (Project && !Project->SessionBuildKey.IsEmpty())
	{
		return Project->SessionBuildKey;
	}
	FString Version;
	if (GConfig)
	{
		GConfig->GetString(TEXT("/Script/EngineSettings.GeneralProjectSettings"), TEXT("ProjectVersion"), Version, GGameIni);
	}
	return FString(FApp::GetProjectName()) + TEXT(":") + (Version.IsEmpty() ? FString(TEXT("1")) : Version);
}

FString UTalmerSessionSubsystem::CheckLogin(const FString& Options, bool bLocalPlayer, const APlayerController* Joining) const
{
	if (!bHosting || bLocalPlayer)
	{
		return FString();
	}
	const UGameInstance* GameInstance = GetGameInstance();
	const UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	const AGameStateBase* GameState = World ? World->GetGameState() : nullptr;
	if (GameState)
	{
		int32 Players = 0;
		const APlayerState* JoiningState = Joining ? Joining->PlayerState.Get() : nullptr;
		for (const APlayerState* Each : GameState->PlayerArray)
		{
			// Players who left stay listed as inactive; they hold no place.
			Players += Each && Each != JoiningState && !Each->IsInactive() ? 1 : 0;
		}
		if (Players >= FMath::Clamp(SessionSettings.MaxPlayers, 1, MaxConnections))
		{
			return GetFailureText(ETalmerSessionFailure::SessionFull).ToString();
		}
	}
	if (SessionSettings.Password.IsEmpty())
	{
		return FString();
	}
	int32 Query = INDEX_NONE;
	const FString Given = Options.FindChar(TEXT('?'), Query) ? UGameplayStatics::ParseOption(Options.Mid(Query), TEXT("Password")) : FString();
	if (!Given.Equals(SanitizePassword(SessionSettings.Password), ESearchCase::IgnoreCase))
	{
		return GetFailureText(ETalmerSessionFailure::WrongPassword).ToString();
	}
	return FString();
}

void UTalmerSessionSubsystem::RefreshAdvertisedState()
{
	if (!bHosting || bUpdating)
	{
		return;
	}
	const UGameInstance* GameInstance = GetGameInstance();
	const UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	const AGameStateBase* GameState = World ? World->GetGameState() : nullptr;
	if (!GameState || World->IsNetMode(NM_Client))
	{
		return;
	}
	TSharedPtr<IOnlineSession> Interface = GetSessionInterface();
	FOnlineSessionSettings* Live = Interface ? Interface->GetSessionSettings(NAME_GameSession) : nullptr;
	if (!Live)
	{
		return;
	}
	int32 Players = 0;
	for (const APlayerState* Each : GameState->PlayerArray)
	{
		Players += Each ? 1 : 0;
	}
	// Without a lobby actor nothing here knows better than what is advertised.
	const FString State = ReadSetting(*Live, KeyState);
	if (Players == LastAdvertisedPlayers && State.Equals(LastAdvertisedState, ESearchCase::IgnoreCase))
	{
		return;
	}
	LastAdvertisedPlayers = Players;
	LastAdvertisedState = State;
	FOnlineSessionSettings Copy = *Live;
	Advertise(Copy, KeyPlayers, FString::FromInt(Players));
	Advertise(Copy, KeyState, State);
	Interface->UpdateSession(NAME_GameSession, Copy, true);
}

// Finding

bool UTalmerSessionSubsystem::FindGames()
{
	if (!IsAvailable() || bSearching)
	{
		return false;
	}
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	FTalmerSessionFilter Filter;
	Filter.Network = Project ? Project->DefaultNetwork : Filter.Network;
	SearchGames(Filter, FSearchDone());
	return bSearching;
}

void UTalmerSessionSubsystem::SearchGames(const FTalmerSessionFilter& Filter, FSearchDone Done)
{
	TSharedPtr<IOnlineSession> Interface = GetSessionInterface();
	if (!Interface || bSearching)
	{
		const ETalmerSessionFailure Code = Interface ? ETalmerSessionFailure::Busy : ETalmerSessionFailure::NoOnlineService;
		LastFailure = Code;
		OnSessionsSearched.Broadcast(false, Code);
		if (Done)
		{
			Done(Code, TArray<FTalmerSessionResult>());
		}
		return;
	}
	LastFilter = Filter;
	PendingSearchDone = MoveTemp(Done);
	SearchObject = MakeShared<FOnlineSessionSearch>();
	SearchObject->bIsLanQuery = IsLANOnly() || Filter.Network == ETalmerNetworkFilter::LAN;
	SearchObject->MaxSearchResults = FMath::Clamp(Filter.MaxResults, 1, MaxSearchResults);
	SearchObject->PingBucketSize = 50;
	if (!SearchObject->bIsLanQuery)
	{
		SearchObject->QuerySettings.Set(KeyPresenceSearch, true, EOnlineComparisonOp::Equals);
	}
	bSearching = true;
	SearchStartTime = FPlatformTime::Seconds();

	if (TSharedPtr<IOnlineSession> Old = BoundInterface.Pin())
	{
		Old->ClearOnFindSessionsCompleteDelegate_Handle(FindCompleteHandle);
	}
	BoundInterface = Interface;
	TWeakObjectPtr<UTalmerSessionSubsystem> Weak(this);
	TWeakPtr<FOnlineSessionSearch> Asked = SearchObject;
	FindCompleteHandle = Interface->AddOnFindSessionsCompleteDelegate_Handle(IOnlineSession::FOnFindSessionsCompleteDelegate::CreateLambda(
		[Weak, Asked](bool bSuccess)
		{
			TSharedPtr<FOnlineSessionSearch> Search = Asked.Pin();
			// An answer while our search is still open belongs to an older search of the service.
			if (Weak.IsValid() && Search && Search == Weak->SearchObject && Search->SearchState != EOnlineAsyncTaskState::InProgress)
			{
				Weak->FinishSearch(bSuccess);
			}
		}));
	if (!Interface->FindSessions(0, SearchObject.ToSharedRef()) && bSearching)
	{
		FinishSearch(false);
	}
}

void UTalmerSessionSubsystem::FinishSearch(bool bSuccess)
{
	if (!bSearching)
	{
		return;
	}
	bSearching = false;
	FoundGames.Empty();
	FoundGameInfos.Empty();
	if (SearchObject)
	{
		for (const FOnlineSessionSearchResult& Each : SearchObject->SearchResults)
		{
			if (Each.IsValid())
			{
				FoundGames.Add(ReadSearchResult(Each));
			}
		}
	}
	for (int32 Index = 0; Index < FoundGames.Num(); ++Index)
	{
		FTalmerSessionInfo Info;
		Info.Index = Index;
		Info.ServerName = FText::FromString(FoundGames[Index].ServerName);
		Info.Players = FoundGames[Index].Players;
		Info.MaxPlayers = FoundGames[Index].MaxPlayers;
		Info.PingMs = FoundGames[Index].PingMs;
		FoundGameInfos.Add(Info);
	}
	ETalmerSessionFailure Code = ETalmerSessionFailure::None;
	if (!bSuccess)
	{
		Code = FPlatformTime::Seconds() - SearchStartTime >= RequestTimeoutSeconds ? ETalmerSessionFailure::Timeout : ETalmerSessionFailure::SearchFailed;
	}
	LastFailure = Code;
	FSearchDone Done = MoveTemp(PendingSearchDone);
	PendingSearchDone = nullptr;
	const FTalmerSessionFilter Filter = LastFilter;
	TWeakObjectPtr<UTalmerSessionSubsystem> Weak(this);
	OnSessionsSearched.Broadcast(bSuccess, Code);
	OnGamesFound.Broadcast(bSuccess);
	if (Done && Weak.IsValid())
	{
		Done(Code, TalmerSessions::FilterAndSort(FoundGames, Filter));
	}
}

void UTalmerSessionSubsystem::CancelSearch()
{
	if (!bSearching)
	{
		return;
	}
	if (TSharedPtr<IOnlineSession> Interface = BoundInterface.Pin())
	{
		Interface->ClearOnFindSessionsCompleteDelegate_Handle(FindCompleteHandle);
		Interface->CancelFindSessions();
	}
	bSearching = false;
	LastFailure = ETalmerSessionFailure::Cancelled;
	FSearchDone Done = MoveTemp(PendingSearchDone);
	PendingSearchDone = nullptr;
	OnSessionsSearched.Broadcast(false, ETalmerSessionFailure::Cancelled);
	if (Done)
	{
		Done(ETalmerSessionFailure::Cancelled, TArray<FTalmerSessionResult>());
	}
}

TArray<FTalmerSessionResult> UTalmerSessionSubsystem::GetFilteredResults(const FTalmerSessionFilter& Filter) const
{
	return TalmerSessions::FilterAndSort(FoundGames, Filter);
}

FTalmerSessionResult UTalmerSessionSubsystem::ReadSearchResult(const FOnlineSessionSearchResult& Engine)
{
	FTalmerSessionResult Result;
	Result.OnlineResult = MakeShared<FOnlineSessionSearchResult>(Engine);
	const FOnlineSessionSettings& Settings = Engine.Session.SessionSettings;
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();

	Result.BuildKey = ReadSetting(Settings, KeyBuild).Left(MaxAdvertisedTextLength);
	Result.bCompatible = !Result.BuildKey.IsEmpty() && Result.BuildKey.Equals(GetBuildKey(), ESearchCase::IgnoreCase);
	Result.OwnerName = ReadSetting(Settings, KeyOwner);
	if (Result.OwnerName.IsEmpty())
	{
		Result.OwnerName = Engine.Session.OwningUserName;
	}
	Result.OwnerName.LeftInline(MaxPlayerNameLength);
	Result.ServerName = ReadSetting(Settings, KeyName);
	if (Result.ServerName.IsEmpty())
	{
		Result.ServerName = Result.OwnerName;
	}
	Result.ServerName.LeftInline(MaxServerNameLength);

	if (!ParseAdvertisedInt(ReadSetting(Settings, KeyMap), Result.MapIndex))
	{
		Result.MapIndex = -1;
	}
	if (!ParseAdvertisedInt(ReadSetting(Settings, KeyMode), Result.ModeIndex))
	{
		Result.ModeIndex = -1;
	}
	const int32 NumMaps = Project ? Project->Maps.Num() : 0;
	const int32 NumModes = Project ? Project->Modes.Num() : 0;
	if (Result.bCompatible && Project && Result.MapIndex >= 0 && Result.MapIndex < FMath::Max(NumMaps, 1))
	{
		Result.MapName = Project->GetMapDisplayName(Result.MapIndex);
	}
	else
	{
		Result.MapName = FText::FromString(ReadSetting(Settings, KeyMapName).Left(MaxAdvertisedTextLength));
	}
	if (Result.bCompatible && Project && Result.ModeIndex >= 0 && Result.ModeIndex < FMath::Max(NumModes, 1))
	{
		Result.ModeName = Project->GetModeDisplayName(Result.ModeIndex);
	}
	else
	{
		Result.ModeName = FText::FromString(ReadSetting(Settings, KeyGameMode).Left(MaxAdvertisedTextLength));
	}

	// Connection counts come off the wire as well: no sum may wrap, no count leave 0..64.
	const int64 Public = FMath::Clamp<int64>(Settings.NumPublicConnections, 0, MaxConnections);
	const int64 Private = FMath::Clamp<int64>(Settings.NumPrivateConnections, 0, MaxConnections);
	Result.MaxPlayers = int32(FMath::Min<int64>(Public + Private, MaxConnections));
	int32 Players = 0;
	if (!ParseAdvertisedInt(ReadSetting(Settings, KeyPlayers), Players))
	{
		const int64 Open = FMath::Clamp<int64>(Engine.Session.NumOpenPublicConnections, 0, MaxConnections) + FMath::Clamp<int64>(Engine.Session.NumOpenPrivateConnections, 0, MaxConnections);
		Players = int32(FMath::Max<int64>(Result.MaxPlayers - Open, 0));
	}
	Result.Players = FMath::Clamp(Players, 0, Result.MaxPlayers);
	Result.PingMs = FMath::Clamp(Engine.PingInMs, 0, 9999);

	Result.PasswordHash = ReadSetting(Settings, KeyPasswordHash).Left(MaxAdvertisedTextLength);
	Result.PasswordSalt = ReadSetting(Settings, KeyPasswordSalt).Left(MaxAdvertisedTextLength);
	Result.bPasswordProtected = !Result.PasswordHash.IsEmpty();
	Result.bLAN = Settings.bIsLANMatch;
	Result.bDedicated = Settings.bIsDedicated || ReadSetting(Settings, KeyDedicated).Equals(TEXT("1"), ESearchCase::IgnoreCase);
	Result.bInLobby = !ReadSetting(Settings, KeyState).Equals(StateMatch, ESearchCase::IgnoreCase);
	for (const TPair<FName, FOnlineSessionSetting>& Each : Settings.Settings)
	{
		const FString Key = Each.Key.ToString();
		if (Key.StartsWith(TEXT("TLR_"), ESearchCase::IgnoreCase) || Each.Key == KeyMapName || Each.Key == KeyGameMode)
		{
			continue;
		}
		Result.CustomSettings.Add(Each.Key, Each.Value.Data.ToString());
	}
	return Result;
}

bool UTalmerSessionSubsystem::IsConnectString(const FString& Address)
{
	int32 Colon = INDEX_NONE;
	if (!Address.FindLastChar(TEXT(':'), Colon))
	{
		return false;
	}
	const FString Host = Address.Left(Colon);
	const FString Port = Address.Mid(Colon + 1);
	if (Port.IsEmpty() || Port.Len() > 5)
	{
		return false;
	}
	int32 PortValue = 0;
	for (int32 Index = 0; Index < Port.Len(); ++Index)
	{
		const TCHAR C = Port[Index];
		if (C < TEXT('0') || C > TEXT('9'))
		{
			return false;
		}
		PortValue = PortValue * 10 + (C - TEXT('0'));
	}
	if (PortValue < 1 || PortValue > 65535)
	{
		return false;
	}
	TArray<FString> Parts;
	Host.ParseIntoArray(Parts, TEXT("."), false);
	if (Parts.Num() != 4)
	{
		return false;
	}
	for (const FString& Part : Parts)
	{
		if (Part.IsEmpty() || Part.Len() > 3)
		{
			return false;
		}
		int32 Value = 0;
		for (int32 Index = 0; Index < Part.Len(); ++Index)
		{
			const TCHAR C = Part[Index];
			if (C < TEXT('0') || C > TEXT('9'))
			{
				return false;
			}
			Value = Value * 10 + (C - TEXT('0'));
		}
		if (Value > 255)
		{
			return false;
		}
	}
	return true;
}

// Leaving and updating

void UTalmerSessionSubsystem::LeaveSession()
{
	DestroyGameSession();
}

void UTalmerSessionSubsystem::DestroyGameSession(FDone Done)
{
	TSharedPtr<IOnlineSession> Interface = GetSessionInterface();
	if (!Interface || !Interface->GetNamedSession(NAME_GameSession))
	{
		bHosting = false;
		OnSessionDestroyed.Broadcast(true, ETalmerSessionFailure::None);
		if (Done)
		{
			Done(ETalmerSessionFailure::None);
		}
		return;
	}
	if (Done)
	{
		PendingLeaveCallbacks.Add(MoveTemp(Done));
	}
	if (bDestroying)
	{
		return;
	}
	bDestroying = true;
	DestroyStartTime = FPlatformTime::Seconds();
	if (TSharedPtr<IOnlineSession> Old = BoundInterface.Pin())
	{
		Old->ClearOnDestroySessionCompleteDelegate_Handle(DestroyCompleteHandle);
	}
	BoundInterface = Interface;
	TWeakObjectPtr<UTalmerSessionSubsystem> Weak(this);
	DestroyCompleteHandle = Interface->AddOnDestroySessionCompleteDelegate_Handle(IOnlineSession::FOnDestroySessionCompleteDelegate::CreateLambda(
		[Weak](FName SessionName, bool bSuccess)
		{
			if (Weak.IsValid() && SessionName == NAME_GameSession && Weak->bDestroying)
			{
				Weak->FinishDestroy(bSuccess);
			}
		}));
	if (!Interface->DestroySession(NAME_GameSession) && bDestroying)
	{
		Interface->ClearOnDestroySessionCompleteDelegate_Handle(DestroyCompleteHandle);
		bDestroying = false;
		TArray<FDone> Waiting = MoveTemp(PendingLeaveCallbacks);
		PendingLeaveCallbacks.Empty();
		for (FDone& Each : Waiting)
		{
			Each(ETalmerSessionFailure::DestroyFailed);
		}
	}
}

void UTalmerSessionSubsystem::FinishDestroy(bool bSuccess)
{
	bDestroying = false;
	bHosting = false;
	const ETalmerSessionFailure Code = bSuccess ? ETalmerSessionFailure::None : ETalmerSessionFailure::DestroyFailed;
	OnSessionDestroyed.Broadcast(bSuccess, Code);
	TArray<FDone> Waiting = MoveTemp(PendingLeaveCallbacks);
	PendingLeaveCallbacks.Empty();
	for (FDone& Each : Waiting)
	{
		Each(Code);
	}
}

void UTalmerSessionSubsystem::UpdateSession(const FTalmerSessionSettings& Settings, FDone Done)
{
	TSharedPtr<IOnlineSession> Interface = GetSessionInterface();
	FOnlineSessionSettings* Live = Interface ? Interface->GetSessionSettings(NAME_GameSession) : nullptr;
	ETalmerSessionFailure Refusal = ETalmerSessionFailure::None;
	if (!Interface)
	{
		Refusal = ETalmerSessionFailure::NoOnlineService;
	}
	else if (!Live)
	{
		Refusal = ETalmerSessionFailure::NotInSession;
	}
	else if (!bHosting)
	{
		Refusal = ETalmerSessionFailure::NotHost;
	}
	else if (bUpdating)
	{
		Refusal = ETalmerSessionFailure::Busy;
	}
	if (Refusal != ETalmerSessionFailure::None)
	{
		LastFailure = Refusal;
		OnSessionUpdated.Broadcast(false, Refusal);
		if (Done)
		{
			Done(Refusal);
		}
		return;
	}
	FTalmerSessionSettings Copy = Settings;
	Copy.bLAN = Live->bIsLANMatch;
	if (Copy.ServerName.TrimStartAndEnd().IsEmpty())
	{
		Copy.ServerName = SessionSettings.ServerName;
	}
	const FOnlineSessionSettings Built = BuildOnlineSettings(Copy, Live->bIsDedicated);
	FOnlineSessionSettings Merged = *Live;
	Merged.NumPublicConnections = Built.NumPublicConnections;
	Merged.bAllowJoinInProgress = Built.bAllowJoinInProgress;
	for (const TPair<FName, FOnlineSessionSetting>& Each : Built.Settings)
	{
		Merged.Settings.Add(Each.Key, Each.Value);
	}
	Advertise(Merged, KeyPasswordHash, HashPassword(PasswordSalt, Copy.Password));

	bUpdating = true;
	UpdateStartTime = FPlatformTime::Seconds();
	if (TSharedPtr<IOnlineSession> Old = BoundInterface.Pin())
	{
		Old->ClearOnUpdateSessionCompleteDelegate_Handle(UpdateCompleteHandle);
	}
	BoundInterface = Interface;
	TWeakObjectPtr<UTalmerSessionSubsystem> Weak(this);
	UpdateCompleteHandle = Interface->AddOnUpdateSessionCompleteDelegate_Handle(IOnlineSession::FOnUpdateSessionCompleteDelegate::CreateLambda(
		[Weak, Copy](FName SessionName, bool bSuccess)
		{
			if (Weak.IsValid() && SessionName == NAME_GameSession && Weak->bUpdating)
			{
				FDone Pending = MoveTemp(Weak->PendingUpdateDone);
				Weak->PendingUpdateDone = nullptr;
				Weak->FinishUpdate(bSuccess, Copy, Pending);
			}
		}));
	PendingUpdateDone = MoveTemp(Done);
	if (!Interface->UpdateSession(NAME_GameSession, Merged, true) && bUpdating)
	{
		Interface->ClearOnUpdateSessionCompleteDelegate_Handle(UpdateCompleteHandle);
		bUpdating = false;
		LastFailure = ETalmerSessionFailure::UpdateFailed;
		FDone Pending = MoveTemp(PendingUpdateDone);
		PendingUpdateDone = nullptr;
		OnSessionUpdated.Broadcast(false, ETalmerSessionFailure::UpdateFailed);
		if (Pending)
		{
			Pending(ETalmerSessionFailure::UpdateFailed);
		}
	}
}

void UTalmerSessionSubsystem::FinishUpdate(bool bSuccess, const FTalmerSessionSettings& Copy, const FDone& Done)
{
	bUpdating = false;
	const ETalmerSessionFailure Code = bSuccess ? ETalmerSessionFailure::None : ETalmerSessionFailure::UpdateFailed;
	LastFailure = Code;
	if (bSuccess)
	{
		SessionSettings = Copy;
	}
	OnSessionUpdated.Broadcast(bSuccess, Code);
	if (Done)
	{
		Done(Code);
	}
}

FString UTalmerSessionSubsystem::GetSessionLevelOptions() const
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	FString Options = TEXT("listen");
	if (Project && Project->LobbyMap.IsNull())
	{
		Options += GetModeOptions(SessionSettings.ModeIndex);
	}
	return Options;
}

void UTalmerSessionSubsystem::TravelToSessionLevel()
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	if (!Project)
	{
		return;
	}
	const TSoftObjectPtr<UWorld> Level = !Project->LobbyMap.IsNull() ? Project->LobbyMap : Project->GetSessionMap(SessionSettings.MapIndex);
	if (Level.IsNull())
	{
		return;
	}
	UGameInstance* GameInstance = GetGameInstance();
	if (UTalmerLoadingSubsystem* Loading = GameInstance ? GameInstance->GetSubsystem<UTalmerLoadingSubsystem>() : nullptr)
	{
		Loading->OpenLevel(PackageOf(Level), GetSessionLevelOptions());
	}
}

void UTalmerSessionSubsystem::HandlePostLogin(AGameModeBase* GameMode, APlayerController* NewPlayer)
{
	if (!GameMode || !NewPlayer || !bHosting || NewPlayer->IsLocalController())
	{
		return;
	}
	const UWorld* World = GameMode->GetWorld();
	if (!World || World->GetGameInstance() != GetGameInstance())
	{
		return;
	}
	UNetConnection* Connection = NewPlayer->GetNetConnection();
	const FString URL = Connection ? Connection->RequestURL : FString();
	int32 Query = INDEX_NONE;
	const FString Refusal = CheckLogin(URL.FindChar(TEXT('?'), Query) ? URL.Mid(Query) : FString(), false, NewPlayer);
	if (Refusal.IsEmpty())
	{
		return;
	}
	UE_LOG(LogTalmer, Log, TEXT("Refused a player at login: %s"), *Refusal);
	if (AGameSession* GameSession = GameMode->GetGameSession())
	{
		GameSession->KickPlayer(NewPlayer, FText::FromString(Refusal));
	}
	else if (Connection)
	{
		// Without a session object there is no one to kick with; letting the player stay would
		// open a locked game to anyone.
		Connection->Close();
	}
}

// Joining

bool UTalmerSessionSubsystem::JoinGame(int32 Index)
{
	if (!FoundGames.IsValidIndex(Index) || bJoining)
	{
		return false;
	}
	JoinFoundGame(FoundGames[Index], FString(), FDone());
	return true;
}

void UTalmerSessionSubsystem::FailJoin(ETalmerSessionFailure Code, const FDone& Done)
{
	bJoining = false;
	bConnecting = false;
	JoinStartTime = 0.0;
	LastFailure = Code;
	OnSessionJoined.Broadcast(false, Code);
	OnJoinResult.Broadcast(false);
	if (Done)
	{
		Done(Code);
	}
}

void UTalmerSessionSubsystem::JoinFoundGame(const FTalmerSessionResult& Result, const FString& Password, FDone Done)
{
	if (!IsAvailable())
	{
		FailJoin(ETalmerSessionFailure::NoOnlineService, Done);
		return;
	}
	if (bJoining || bCreating)
	{
		// A running join keeps its own state; only the refusal is reported.
		LastFailure = ETalmerSessionFailure::Busy;
		OnSessionJoined.Broadcast(false, ETalmerSessionFailure::Busy);
		OnJoinResult.Broadcast(false);
		if (Done)
		{
			Done(ETalmerSessionFailure::Busy);
		}
		return;
	}
	ETalmerSessionFailure Refusal = ETalmerSessionFailure::None;
	if (!Result.OnlineResult.IsValid() || !Result.OnlineResult->IsValid())
	{
		Refusal = ETalmerSessionFailure::NotFound;
	}
	else if (!Result.bCompatible)
	{
		Refusal = ETalmerSessionFailure::IncompatibleVersion;
	}
	else if (Result.MaxPlayers >= 1 && Result.Players >= Result.MaxPlayers)
	{
		Refusal = ETalmerSessionFailure::SessionFull;
	}
	else if (Result.bPasswordProtected && !Result.CheckPassword(Password))
	{
		Refusal = ETalmerSessionFailure::WrongPassword;
	}
	if (Refusal != ETalmerSessionFailure::None)
	{
		FailJoin(Refusal, Done);
		return;
	}
	bJoining = true;
	bConnecting = false;
	// The leave has its own time-out; the join's starts when the service is asked.
	JoinStartTime = 0.0;
	TWeakObjectPtr<UTalmerSessionSubsystem> Weak(this);
	TSharedPtr<FOnlineSessionSearchResult> Engine = Result.OnlineResult;
	DestroyGameSession([Weak, Engine, Password, Done](ETalmerSessionFailure)
					   {
			UTalmerSessionSubsystem* Self = Weak.Get();
			TSharedPtr<IOnlineSession> Interface = Self ? Self->GetSessionInterface() : nullptr;
			if (!Self || !Self->bJoining)
			{
				return;
			}
			if (!Interface)
			{
				Self->FailJoin(ETalmerSessionFailure::NoOnlineService, Done);
				return;
			}
			if (TSharedPtr<IOnlineSession> Old = Self->BoundInterface.Pin())
			{
				Old->ClearOnJoinSessionCompleteDelegate_Handle(Self->JoinCompleteHandle);
			}
			Self->BoundInterface = Interface;
			Self->JoinCompleteHandle = Interface->AddOnJoinSessionCompleteDelegate_Handle(IOnlineSession::FOnJoinSessionCompleteDelegate::CreateLambda(
				[Weak, Password](FName SessionName, EOnJoinSessionCompleteResult::Type JoinResult)
				{
					if (Weak.IsValid() && SessionName == NAME_GameSession && Weak->bJoining && !Weak->bConnecting)
					{
						FDone Pending = MoveTemp(Weak->PendingJoinDone);
						Weak->PendingJoinDone = nullptr;
						Weak->FinishJoin(JoinResult, Password, Pending);
					}
				}));
			Self->PendingJoinDone = Done;
			Self->JoinStartTime = FPlatformTime::Seconds();
			if (!Interface->JoinSession(0, NAME_GameSession, *Engine) && Self->bJoining && !Self->bConnecting)
			{
				Interface->ClearOnJoinSessionCompleteDelegate_Handle(Self->JoinCompleteHandle);
				FDone Pending = MoveTemp(Self->PendingJoinDone);
				Self->PendingJoinDone = nullptr;
				Self->FailJoin(ETalmerSessionFailure::JoinFailed, Pending);
			} });
}

void UTalmerSessionSubsystem::FinishJoin(int32 JoinResult, const FString& Password, const FDone& Done)
{
	TSharedPtr<IOnlineSession> Interface = GetSessionInterface();
	FString Address;
	ETalmerSessionFailure Code = ETalmerSessionFailure::JoinFailed;
	switch (JoinResult)
	{
		case EOnJoinSessionCompleteResult::Success:
			// Where to connect came from the found game, that is from another machine.
			Code = Interface && Interface->GetResolvedConnectString(NAME_GameSession, Address, NAME_GamePort) && IsConnectString(Address) ? ETalmerSessionFailure::None : ETalmerSessionFailure::ConnectionFailed;
			break;
		case EOnJoinSessionCompleteResult::SessionIsFull:
			Code = ETalmerSessionFailure::SessionFull;
			break;
		case EOnJoinSessionCompleteResult::SessionDoesNotExist:
			Code = ETalmerSessionFailure::NotFound;
			break;
		case EOnJoinSessionCompleteResult::CouldNotRetrieveAddress:
			Code = ETalmerSessionFailure::ConnectionFailed;
			break;
		default:
			break;
	}
	UGameInstance* GameInstance = GetGameInstance();
	APlayerController* Controller = GameInstance ? GameInstance->GetFirstLocalPlayerController() : nullptr;
	if (Code == ETalmerSessionFailure::None && !Controller)
	{
		Code = ETalmerSessionFailure::JoinFailed;
	}
	bHosting = false;
	bKicked = false;
	TWeakObjectPtr<UTalmerSessionSubsystem> Weak(this);
	if (Code != ETalmerSessionFailure::None)
	{
		FailJoin(Code, Done);
		if (Weak.IsValid() && Interface && Interface->GetNamedSession(NAME_GameSession))
		{
			Interface->DestroySession(NAME_GameSession);
		}
		return;
	}
	// Still joining: only a world that is the host's client ends it, so a host that cannot be
	// reached reports ConnectionFailed, not a lost connection.
	bConnecting = true;
	JoinStartTime = FPlatformTime::Seconds();
	LastFailure = Code;
	OnSessionJoined.Broadcast(true, Code);
	OnJoinResult.Broadcast(true);
	if (Done)
	{
		Done(Code);
	}
	if (!Weak.IsValid() || !bConnecting)
	{
		return;
	}
	FString URL = Address;
	if (!Password.IsEmpty())
	{
		URL += TEXT("?Password=") + SanitizePassword(Password);
	}
	Controller = GameInstance ? GameInstance->GetFirstLocalPlayerController() : nullptr;
	if (Controller)
	{
		Controller->ClientTravel(URL, TRAVEL_Absolute, false);
	}
}

void UTalmerSessionSubsystem::WatchConnection()
{
	if (!bConnecting)
	{
		return;
	}
	const UGameInstance* GameInstance = GetGameInstance();
	const UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	if (World && World->IsNetMode(NM_Client) && GameInstance->GetFirstLocalPlayerController())
	{
		bConnecting = false;
		bJoining = false;
		JoinStartTime = 0.0;
	}
}

bool UTalmerSessionSubsystem::IsOwnWorld(const UWorld* World) const
{
	return !World || World->GetGameInstance() == GetGameInstance();
}

void UTalmerSessionSubsystem::HandleNetworkFailure(UWorld* World, UNetDriver* NetDriver, ENetworkFailure::Type FailureType, const FString& Message)
{
	if (!IsOwnWorld(World))
	{
		return;
	}
	// A failure without a world is a connection still being made, so it concerns only a game
	// that joins; a host playing in the same process keeps its session.
	if (!World && !bJoining)
	{
		return;
	}
	if (!IsInSession() && !bJoining)
	{
		return;
	}
	if (World && !World->IsNetMode(NM_Client) && !bJoining)
	{
		return;
	}
	ETalmerSessionFailure Reason = ETalmerSessionFailure::ConnectionLost;
	if (bKicked)
	{
		Reason = ETalmerSessionFailure::Kicked;
	}
	else if (Message == GetFailureText(ETalmerSessionFailure::WrongPassword).ToString())
	{
		// The host's refusal at login arrives as the reason it removed this player for.
		Reason = ETalmerSessionFailure::WrongPassword;
	}
	else if (Message == GetFailureText(ETalmerSessionFailure::SessionFull).ToString())
	{
		Reason = ETalmerSessionFailure::SessionFull;
	}
	else if (FailureType == ENetworkFailure::PendingConnectionFailure || (bJoining && FailureType == ENetworkFailure::ConnectionTimeout))
	{
		Reason = ETalmerSessionFailure::ConnectionFailed;
	}
	UE_LOG(LogTalmer, Log, TEXT("Session lost (%s): %s"), ENetworkFailure::ToString(FailureType), *FURL::HidePassword(Message));
	LoseSession(Reason);
}

void UTalmerSessionSubsystem::HandleTravelFailure(UWorld* World, ETravelFailure::Type FailureType, const FString& Message)
{
	if (!IsOwnWorld(World) || (!IsInSession() && !bJoining))
	{
		return;
	}
	UE_LOG(LogTalmer, Log, TEXT("Session travel failed (%s): %s"), ETravelFailure::ToString(FailureType), *FURL::HidePassword(Message));
	LoseSession(bKicked ? ETalmerSessionFailure::Kicked : ETalmerSessionFailure::ConnectionFailed);
}

FString UTalmerSessionSubsystem::GetMatchURL(const FTalmerMatchSettings& Match) const
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const TSoftObjectPtr<UWorld> Map = Project ? Project->GetSessionMap(Match.MapIndex) : TSoftObjectPtr<UWorld>();
	if (Map.IsNull())
	{
		return FString();
	}
	const UGameInstance* GameInstance = GetGameInstance();
	const UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	FString URL = PackageOf(Map);
	if (World && World->IsNetMode(NM_ListenServer))
	{
		URL += TEXT("?listen");
	}
	URL += GetModeOptions(Match.ModeIndex);
	return URL + FString::Printf(TEXT("?TimeLimit=%d?ScoreLimit=%d?Teams=%d"), Match.TimeLimitMinutes, Match.ScoreLimit, Match.Teams);
}

bool UTalmerSessionSubsystem::StartMatch(const FTalmerMatchSettings& Match)
{
	UGameInstance* GameInstance = GetGameInstance();
	UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	if (!World || World->IsNetMode(NM_Client))
	{
		return false;
	}
	const FString URL = GetMatchURL(Match);
	if (URL.IsEmpty())
	{
		return false;
	}
	SessionSettings.MapIndex = Match.MapIndex;
	SessionSettings.ModeIndex = Match.ModeIndex;
	TSharedPtr<IOnlineSession> Interface = GetSessionInterface();
	if (Interface && Interface->GetNamedSession(NAME_GameSession))
	{
		if (FOnlineSessionSettings* Live = Interface->GetSessionSettings(NAME_GameSession))
		{
			const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
			FOnlineSessionSettings Copy = *Live;
			Advertise(Copy, KeyState, StateMatch);
			Advertise(Copy, KeyMap, FString::FromInt(Match.MapIndex));
			Advertise(Copy, KeyMode, FString::FromInt(Match.ModeIndex));
			Advertise(Copy, KeyMapName, TalmerMaps::GetAssetName(Project->GetSessionMap(Match.MapIndex).ToSoftObjectPath()));
			Interface->UpdateSession(NAME_GameSession, Copy, true);
			LastAdvertisedState = StateMatch;
		}
		Interface->StartSession(NAME_GameSession);
	}
	World->ServerTravel(URL, false, false);
	return true;
}

UTalmerSessionSubsystem* UTalmerSessionSubsystem::Get(const UObject* WorldContext)
{
	const UWorld* World = (GEngine && WorldContext) ? GEngine->GetWorldFromContextObject(WorldContext, EGetWorldErrorMode::ReturnNull) : nullptr;
	const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	return GameInstance ? GameInstance->GetSubsystem<UTalmerSessionSubsystem>() : nullptr;
}

FText UTalmerSessionSubsystem::GetFailureText(ETalmerSessionFailure Reason)
{
	const TCHAR* Key = TEXT("MP.Failed");
	switch (Reason)
	{
		case ETalmerSessionFailure::None:
			return FText::GetEmpty();
		case ETalmerSessionFailure::NoOnlineService:
			Key = TEXT("MP.Unavailable");
			break;
		case ETalmerSessionFailure::Busy:
			Key = TEXT("MP.Error.Busy");
			break;
		case ETalmerSessionFailure::CreateFailed:
			Key = TEXT("MP.Error.Create");
			break;
		case ETalmerSessionFailure::SearchFailed:
			Key = TEXT("MP.Error.Search");
			break;
		case ETalmerSessionFailure::NotFound:
			Key = TEXT("MP.Error.NotFound");
			break;
		case ETalmerSessionFailure::SessionFull:
			Key = TEXT("MP.Error.Full");
			break;
		case ETalmerSessionFailure::WrongPassword:
			Key = TEXT("MP.Error.Password");
			break;
		case ETalmerSessionFailure::IncompatibleVersion:
			Key = TEXT("MP.Error.Version");
			break;
		case ETalmerSessionFailure::Cancelled:
			Key = TEXT("MP.Error.Cancelled");
			break;
		case ETalmerSessionFailure::NotInSession:
			Key = TEXT("MP.Error.NoSession");
			break;
		case ETalmerSessionFailure::NotHost:
			Key = TEXT("MP.Error.NotHost");
			break;
		case ETalmerSessionFailure::UpdateFailed:
			Key = TEXT("MP.Error.Update");
			break;
		case ETalmerSessionFailure::DestroyFailed:
			Key = TEXT("MP.Error.Leave");
			break;
		case ETalmerSessionFailure::Kicked:
			Key = TEXT("MP.Error.Kicked");
			break;
		case ETalmerSessionFailure::ConnectionLost:
			Key = TEXT("MP.Error.Lost");
			break;
		case ETalmerSessionFailure::Timeout:
			Key = TEXT("MP.Error.Timeout");
			break;
		case ETalmerSessionFailure::JoinFailed:
		case ETalmerSessionFailure::ConnectionFailed:
			// The player cannot tell a refused join from a failed connection, nor act differently.
			break;
	}
	return TalmerText::Get(Key);
}

FString UTalmerSessionSubsystem::GetPlayerName() const
{
	FString Name;
	if (FParse::Value(FCommandLine::Get(), TEXT("TalmerPlayerName="), Name) && !Name.IsEmpty())
	{
		return Name;
	}
	UGameInstance* GameInstance = GetGameInstance();
	if (const UTalmerSettingsSubsystem* Settings = GameInstance ? GameInstance->GetSubsystem<UTalmerSettingsSubsystem>() : nullptr)
	{
		Name = Settings->GetString(FName(TEXT("Profile.Name")), FString());
		if (!Name.IsEmpty())
		{
			return Name;
		}
	}
	const APlayerController* PC = GameInstance ? GameInstance->GetFirstLocalPlayerController() : nullptr;
	if (const ULocalPlayer* Player = PC ? PC->GetLocalPlayer() : nullptr)
	{
		Name = Player->GetNickname();
		if (!Name.IsEmpty())
		{
			return Name;
		}
	}
	return FPlatformProcess::ComputerName();
}
