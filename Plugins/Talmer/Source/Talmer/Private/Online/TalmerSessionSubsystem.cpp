/*
 * Holds the session subsystem's lifetime, its regular tick, its state queries and the wording of
 * failures. Initialize hooks the engine's network, travel and login events and starts a ticker;
 * Deinitialize undoes all of these and clears the service delegates. The tick times out unanswered
 * requests, watches the connection and refreshes the advertised state. The request flags, start
 * times and pending callbacks it reads are shared with the code that starts the requests. Refusals
 * cross from host to player as text with a code at its end, written by MakeRefusalReason and read
 * by ReadRefusalReason.
 */
#include "Online/TalmerSessionSubsystem.h"

#include "Containers/Ticker.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Interfaces/OnlineSessionInterface.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Modules/ModuleManager.h"
#include "OnlineSubsystem.h"
#include "OnlineSubsystemUtils.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"

// The LAN service is what a game without a configured service plays on.
TALMER_LINK_MODULE(OnlineSubsystem)
TALMER_LINK_MODULE(OnlineSubsystemNull)

namespace
{
	const FName ProfileNameId(TEXT("Profile.Name"));
}

void UTalmerSessionSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	TWeakObjectPtr<UTalmerSessionSubsystem> Weak(this);
	if (GEngine)
	{
		// The handles are kept because Deinitialize needs them to remove exactly these bindings.
		NetworkFailureHandle = GEngine->OnNetworkFailure().AddUObject(this, &UTalmerSessionSubsystem::HandleNetworkFailure);
		TravelFailureHandle = GEngine->OnTravelFailure().AddUObject(this, &UTalmerSessionSubsystem::HandleTravelFailure);
	}
	PostLoginHandle = FGameModeEvents::GameModePostLoginEvent.AddUObject(this, &UTalmerSessionSubsystem::HandlePostLogin);
	PreLoginHandle = FGameModeEvents::GameModePreLoginEvent.AddUObject(this, &UTalmerSessionSubsystem::HandlePreLogin);
	// A ticker that returns false is dropped, so this one ends by itself if the subsystem has
	// gone.
	TickerHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("TalmerSessions"), TickSeconds, [Weak](float DeltaSeconds)
														{ return Weak.IsValid() && Weak->Tick(DeltaSeconds); });
}

void UTalmerSessionSubsystem::Deinitialize()
{
	// The service can outlive this subsystem, so its delegates are cleared here. If the interface
	// has already gone, there is nothing left to clear.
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
	FGameModeEvents::GameModePreLoginEvent.Remove(PreLoginHandle);
	if (TickerHandle.IsValid())
	{
		FTSTicker::GetCoreTicker().RemoveTicker(TickerHandle);
		TickerHandle.Reset();
	}
	Super::Deinitialize();
}

// NAME_None asks for the default configured service. The world is passed because each game run
// inside the editor has its own instance of the service.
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

// The flag alone is not enough: it may still be set after the named session has gone, so both are
// checked.
bool UTalmerSessionSubsystem::IsHosting() const
{
	return bHosting && IsInSession();
}

// NULL is the name the engine's LAN service gives itself. With no service at all the name is
// NAME_None, so the answer is false.
bool UTalmerSessionSubsystem::IsLANOnly() const
{
	return GetOnlineServiceName() == FName(TEXT("NULL"));
}

FName UTalmerSessionSubsystem::GetOnlineServiceName() const
{
	IOnlineSubsystem* Service = GetService();
	return Service ? Service->GetSubsystemName() : NAME_None;
}

// Hands out the reason once: the first call returns true and clears it, and a second call returns
// false with None unless another loss came between.
bool UTalmerSessionSubsystem::ConsumeLostReason(ETalmerSessionFailure& OutReason)
{
	OutReason = PendingLostReason;
	PendingLostReason = ETalmerSessionFailure::None;
	return OutReason != ETalmerSessionFailure::None;
}

void UTalmerSessionSubsystem::SetPlayerName(const FString& Name)
{
	UGameInstance* GameInstance = GetGameInstance();
	UTalmerSettingsSubsystem* Settings = GameInstance ? GameInstance->GetSubsystem<UTalmerSettingsSubsystem>() : nullptr;
	if (!Settings)
	{
		return;
	}
	// Trimmed before it is cut, so leading spaces do not use up the allowed length. A name of only
	// spaces is stored empty, which GetPlayerName passes over.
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
		// Set to zero rather than reduced by one, so a long frame does not cause several refreshes
		// in a row; they are at least a second apart.
		RefreshTimer = 0.0f;
		RefreshAdvertisedState();
	}
	// Returning true keeps the ticker running.
	return true;
}

// Gives up on requests that have run longer than RequestTimeoutSeconds. Each kind is checked by
// itself, so several can expire in one tick. The delegate is cleared first, since an answer that
// came later could otherwise be taken for that of a newer request.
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
	// A start time of 0 means the clock is not running, so a create that is marked busy but not
	// yet timed cannot expire here.
	if (bCreating && CreateStartTime > 0.0 && Now - CreateStartTime > RequestTimeoutSeconds)
	{
		if (Interface)
		{
			Interface->ClearOnCreateSessionCompleteDelegate_Handle(CreateCompleteHandle);
		}
		bCreating = false;
		CreateStartTime = 0.0;
		LastFailure = ETalmerSessionFailure::Timeout;
		// The callback leaves the member before the broadcasts, so a listener that tries to host
		// again can store its own callback there.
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
			// FailJoin is given the callback directly, so the pending slot is already free when it
			// runs.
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
		// The game stops counting as host even though the service never confirmed the end.
		bHosting = false;
		OnSessionDestroyed.Broadcast(false, ETalmerSessionFailure::Timeout);
		// Everyone who asked to leave while this destroy was running gets the same time-out, and
		// the emptied queue is ready for a new attempt.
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
	// SessionSettings is left alone, because the service never confirmed the new values.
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

// Returns null when a link from the context to its game instance is missing, so callers must test
// the result.
UTalmerSessionSubsystem* UTalmerSessionSubsystem::Get(const UObject* WorldContext)
{
	const UWorld* World = (GEngine && WorldContext) ? GEngine->GetWorldFromContextObject(WorldContext, EGetWorldErrorMode::ReturnNull) : nullptr;
	const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	return GameInstance ? GameInstance->GetSubsystem<UTalmerSessionSubsystem>() : nullptr;
}

FText UTalmerSessionSubsystem::GetFailureText(ETalmerSessionFailure Reason)
{
	// The general message is the starting value, and there is no default case: a code without a
	// case of its own keeps this key instead of showing nothing.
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

namespace
{
	// Marks where the readable text ends and the code's name begins.
	const TCHAR* const RefusalTag = TEXT("?TalmerFailure=");

	// What a host refuses a login with or removes a player for, under the names that travel; no
	// other code is taken from a host's message.
	const struct
	{
		ETalmerSessionFailure Code;
		const TCHAR* Name;
	} RefusalCodes[] = {
		{ETalmerSessionFailure::SessionFull, TEXT("SessionFull")},
		{ETalmerSessionFailure::WrongPassword, TEXT("WrongPassword")},
		{ETalmerSessionFailure::IncompatibleVersion, TEXT("IncompatibleVersion")},
		{ETalmerSessionFailure::Kicked, TEXT("Kicked")},
	};
}

// The text is in the host's language, while the tag lets the player's game recognise the reason
// and word it itself. Kicked gives its text followed by ?TalmerFailure=Kicked; a code outside the
// table gives the text alone.
FString UTalmerSessionSubsystem::MakeRefusalReason(ETalmerSessionFailure Code)
{
	FString Reason = GetFailureText(Code).ToString();
	for (const auto& Each : RefusalCodes)
	{
		if (Each.Code == Code)
		{
			Reason += RefusalTag;
			Reason += Each.Name;
		}
	}
	return Reason;
}

// The reverse of MakeRefusalReason. None means that the message carries no known code, as with the
// engine's own errors, and does not mean that the login went well.
ETalmerSessionFailure UTalmerSessionSubsystem::ReadRefusalReason(const FString& Message)
{
	// Searched from the end, so the last tag counts whatever the text before it contains.
	const int32 Tag = Message.Find(RefusalTag, ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	if (Tag == INDEX_NONE)
	{
		return ETalmerSessionFailure::None;
	}
	// The name is all that follows the tag, so it must close the message. The tag is 15 characters
	// long: found at 10, the name starts at 25. Extra text after the name makes it match no code.
	const FString Name = Message.Mid(Tag + FCString::Strlen(RefusalTag));
	for (const auto& Each : RefusalCodes)
	{
		if (Name.Equals(Each.Name, ESearchCase::IgnoreCase))
		{
			return Each.Code;
		}
	}
	return ETalmerSessionFailure::None;
}

// Tries the command line, the saved profile, the local player's nickname and at last the
// computer's name, passing over empty ones. The command line comes first, so several copies on one
// machine can each be given a name without touching the saved profile.
FString UTalmerSessionSubsystem::GetPlayerName() const
{
	FString Name;
	// This name is returned as given, without the trimming and length limit that SetPlayerName
	// applies.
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
	// There may be no local player, as on a dedicated server, and the nickname is then skipped.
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
