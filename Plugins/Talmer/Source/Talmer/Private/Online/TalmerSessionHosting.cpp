/*
 * Creates the session this game hosts, keeps what it advertises up to date and decides who may
 * stay in it. CreateGameSession first leaves any old session, CreateOnlineSession then asks the
 * service, and FinishCreate stores the settings, reports and travels. From then on bHosting and
 * SessionSettings drive the login checks: HandlePreLogin turns players away when no place is free,
 * and HandlePostLogin repeats that test and adds the password through CheckLogin.
 * RefreshAdvertisedState publishes player count and state whenever either has changed. The
 * password and build key helpers also serve the searching and joining side, so both ends must
 * agree on them.
 */
#include "Online/TalmerSessionSubsystem.h"

#include "Engine/GameInstance.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameSession.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "HAL/PlatformTime.h"
#include "Interfaces/OnlineSessionInterface.h"
#include "Kismet/GameplayStatics.h"
#include "Lobby/TalmerLobby.h"
#include "Misc/App.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/Guid.h"
#include "Misc/SecureHash.h"
#include "Online/TalmerMaps.h"
#include "OnlineSessionSettings.h"
#include "TalmerLog.h"
#include "TalmerProjectSettings.h"
#include "TalmerSessionKeys.h"

using namespace TalmerSessionKeys;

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
	// Means only that the request was passed on; whether a session came of it is told by
	// OnSessionCreated and OnHostResult.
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
	// Set before the leave starts, so a second create or a join asked for meanwhile is refused as
	// Busy.
	bCreating = true;
	// The leave has its own time-out; the create's starts when the service is asked.
	CreateStartTime = 0.0;
	TWeakObjectPtr<UTalmerSessionSubsystem> Weak(this);
	// The outcome of the leave is ignored on purpose of the flow: with or without an old session
	// to leave, the create goes on and its own result is what the caller hears.
	DestroyGameSession([Weak, Settings, bTravel, Done](ETalmerSessionFailure)
					   {
			if (Weak.IsValid())
			{
				Weak->CreateOnlineSession(Settings, bTravel, Done);
			} });
}

void UTalmerSessionSubsystem::CreateOnlineSession(const FTalmerSessionSettings& Settings, bool bTravel, FDone Done)
{
	// Fetched anew, since the leave may have taken time and the service can be gone by now.
	// bCreating must then be cleared here, or each later request would be refused as Busy.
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
	// Cut after the fallback, so a long player name is held to the same limit as a typed server
	// name.
	Cleaned.ServerName.LeftInline(MaxServerNameLength);

	FOnlineSessionSettings Online = BuildOnlineSettings(Cleaned, false);
	// Each session gets a fresh salt of 12 hexadecimal digits, so the same password gives a
	// different hash the next time. The salt is advertised beside the hash because a searcher
	// needs both to test a typed password.
	PasswordSalt = FGuid::NewGuid().ToString(EGuidFormats::Digits).ToUpper().Left(12);
	Advertise(Online, KeyPasswordSalt, PasswordSalt);
	Advertise(Online, KeyPasswordHash, HashPassword(PasswordSalt, Cleaned.Password));
	Advertise(Online, KeyOwner, GetPlayerName());
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	Advertise(Online, KeyState, Project && !Project->LobbyMap.IsNull() ? StateLobby : StateMatch);
	// No real count is -1, so the first RefreshAdvertisedState after a create always finds a
	// difference and publishes.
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
				// Moved out before FinishCreate runs, because a listener there may start another
				// create, which stores its own callback in the same member.
				FDone Done = MoveTemp(Weak->PendingCreateDone);
				Weak->PendingCreateDone = nullptr;
				Weak->FinishCreate(bSuccess, Cleaned, bTravel, Done);
			}
		}));
	// Stored before CreateSession is called, as the service may answer inside that call.
	PendingCreateDone = MoveTemp(Done);
	CreateStartTime = FPlatformTime::Seconds();
	// If the delegate already ran during the call, bCreating is false and the caller has its
	// answer. Otherwise the handler is removed first, so a late answer cannot finish the same
	// create twice.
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
		// The login checks read this copy, so it changes only on success and before the
		// broadcasts, whose listeners may already ask for it.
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
	// Travel comes last, after everyone has heard the result, and only if no listener or callback
	// ended this subsystem.
	if (bSuccess && bTravel && Weak.IsValid())
	{
		TravelToSessionLevel();
	}
}

// Holds what follows from the settings alone. Owner, password hash, salt and state are added by
// CreateOnlineSession, and the player count by RefreshAdvertisedState.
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
	// Presence and lobbies belong to a player signed in to an online service, so a LAN game or
	// dedicated server turns all three flags off together.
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

// Hashes salt and password joined by "|", so salt "AB12" with "sesame" hashes "AB12|sesame". An
// empty password gives an empty hash, which ReadSearchResult takes as an open game, so that case
// must stay.
FString UTalmerSessionSubsystem::HashPassword(const FString& Salt, const FString& Password)
{
	if (Password.IsEmpty())
	{
		return FString();
	}
	const FString Text = Salt + TEXT("|") + Password;
	return FMD5::HashAnsiString(*Text);
}

// The password travels as a URL option, where "?", "=" and "#" would end or split it; "a b?c"
// becomes "a_b_c". FinishJoin applies this to the typed password and CheckLogin to the host's, so
// the two still match. A change on one side only would lock players out.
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
	// Without a key of its own the project is told apart by name and version, for example
	// "MyGame:1.2", or "MyGame:1" when no version is set.
	return FString(FApp::GetProjectName()) + TEXT(":") + (Version.IsEmpty() ? FString(TEXT("1")) : Version);
}

// Joining is left out of the count because a player past login already has a state in the list;
// null counts everyone.
int32 UTalmerSessionSubsystem::CountHeldPlaces(const APlayerController* Joining) const
{
	const UGameInstance* GameInstance = GetGameInstance();
	const UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	const AGameStateBase* GameState = World ? World->GetGameState() : nullptr;
	int32 Places = 0;
	if (GameState)
	{
		const APlayerState* JoiningState = Joining ? Joining->PlayerState.Get() : nullptr;
		for (const APlayerState* Each : GameState->PlayerArray)
		{
			// Players who left stay listed as inactive; they hold no place.
			Places += Each && Each != JoiningState && !Each->IsInactive() ? 1 : 0;
		}
	}
	// Players let in and still loading have no state yet, but their places are taken all the
	// same: counting only the states would let a second player in during the first one's load.
	const UNetDriver* Driver = World ? World->GetNetDriver() : nullptr;
	// With two active players and one still loading this gives 3, so a game for four has one place
	// left.
	return Places + (Driver ? Driver->GetNumAdmittedConnections() : 0);
}

void UTalmerSessionSubsystem::HandlePreLogin(AGameModeBase* GameMode, const FUniqueNetIdRepl& UniqueId, FString& ErrorMessage)
{
	// A message already set means another check has refused the player, and its reason is kept.
	if (!GameMode || !bHosting || !ErrorMessage.IsEmpty())
	{
		return;
	}
	const UWorld* World = GameMode->GetWorld();
	// The login event can come from another game instance in the same process, whose players are
	// not ours to count.
	if (!World || World->GetGameInstance() != GetGameInstance() || !World->GetGameState())
	{
		return;
	}
	// The newcomer is not counted yet, so 3 held places of 4 let one more in and 4 of 4 refuse.
	// The password is left to HandlePostLogin, as no options arrive here.
	if (CountHeldPlaces(nullptr) >= FMath::Clamp(SessionSettings.MaxPlayers, 1, MaxConnections))
	{
		ErrorMessage = MakeRefusalReason(ETalmerSessionFailure::SessionFull);
		UE_LOG(LogTalmer, Log, TEXT("Refused a player at login: %s"), *ErrorMessage);
	}
}

// An empty result lets the player stay; any other text is the reason for refusing. Places are
// tested before the password, so a full game answers SessionFull whatever password was given.
FString UTalmerSessionSubsystem::CheckLogin(const FString& Options, bool bLocalPlayer, const APlayerController* Joining) const
{
	if (!bHosting || bLocalPlayer)
	{
		return FString();
	}
	const UGameInstance* GameInstance = GetGameInstance();
	const UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	const AGameStateBase* GameState = World ? World->GetGameState() : nullptr;
	if (GameState && CountHeldPlaces(Joining) >= FMath::Clamp(SessionSettings.MaxPlayers, 1, MaxConnections))
	{
		return MakeRefusalReason(ETalmerSessionFailure::SessionFull);
	}
	if (SessionSettings.Password.IsEmpty())
	{
		return FString();
	}
	int32 Query = INDEX_NONE;
	// Missing options or a missing Password option leave Given empty, which does not match a
	// session that has a password.
	const FString Given = Options.FindChar(TEXT('?'), Query) ? UGameplayStatics::ParseOption(Options.Mid(Query), TEXT("Password")) : FString();
	if (!Given.Equals(SanitizePassword(SessionSettings.Password), ESearchCase::IgnoreCase))
	{
		return MakeRefusalReason(ETalmerSessionFailure::WrongPassword);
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
	// Clients have a game state too, but only the hosting side may publish.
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
		// A leaver's state stays listed, inactive, for the player's return; it holds no place.
		Players += Each && !Each->IsInactive() ? 1 : 0;
	}
	// The lobby knows whether a match is on, also once a start that advertised one fell back or
	// the players came back from their match; without one nothing here knows better than what is
	// advertised.
	const ATalmerLobby* Lobby = ATalmerLobby::Find(World);
	const FString State = Lobby ? FString(Lobby->Phase == ETalmerLobbyPhase::Match ? StateMatch : StateLobby) : ReadSetting(*Live, KeyState);
	// Nothing is sent while count and state are unchanged, so calling this often does not load the
	// service.
	if (Players == LastAdvertisedPlayers && State.Equals(LastAdvertisedState, ESearchCase::IgnoreCase))
	{
		return;
	}
	LastAdvertisedPlayers = Players;
	LastAdvertisedState = State;
	// Live points at the service's own settings; the changes are made to a copy and handed over
	// through UpdateSession.
	FOnlineSessionSettings Copy = *Live;
	Advertise(Copy, KeyPlayers, FString::FromInt(Players));
	Advertise(Copy, KeyState, State);
	Interface->UpdateSession(NAME_GameSession, Copy, true);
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
	// The password is read from the URL the client connected with, from the first "?" on:
	// "/Game/Map?Name=X?Password=abc" gives "?Name=X?Password=abc".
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
		// The reason goes out as the kick text, which HandleNetworkFailure on the other machine
		// reads back into a failure code.
		GameSession->KickPlayer(NewPlayer, FText::FromString(Refusal));
	}
	else if (Connection)
	{
		// Without a session object there is no one to kick with; letting the player stay would
		// open a locked game to anyone.
		Connection->Close();
	}
}
