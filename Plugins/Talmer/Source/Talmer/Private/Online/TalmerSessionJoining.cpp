#include "Online/TalmerSessionSubsystem.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "Interfaces/OnlineSessionInterface.h"
#include "OnlineSessionSettings.h"
#include "TalmerLog.h"

void UTalmerSessionSubsystem::LoseSession(ETalmerSessionFailure Reason)
{
	PendingLostReason = Reason;
	LastFailure = Reason;
	if (bJoining && !bConnecting)
	{
		// The join's caller has not heard yet (a connecting join has): the loss is its end too.
		if (TSharedPtr<IOnlineSession> Interface = BoundInterface.Pin())
		{
			Interface->ClearOnJoinSessionCompleteDelegate_Handle(JoinCompleteHandle);
		}
		FDone Done = MoveTemp(PendingJoinDone);
		PendingJoinDone = nullptr;
		FailJoin(Reason, Done);
	}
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
	// Held here from the start, so whatever ends the join early (a lost session) can answer it.
	PendingJoinDone = MoveTemp(Done);
	const int32 Serial = ++JoinSerial;
	TWeakObjectPtr<UTalmerSessionSubsystem> Weak(this);
	TSharedPtr<FOnlineSessionSearchResult> Engine = Result.OnlineResult;
	DestroyGameSession([Weak, Engine, Password, Serial](ETalmerSessionFailure)
					   {
			UTalmerSessionSubsystem* Self = Weak.Get();
			TSharedPtr<IOnlineSession> Interface = Self ? Self->GetSessionInterface() : nullptr;
			// A join that ended while the old game was left, or was followed by another, stops here.
			if (!Self || !Self->bJoining || Self->JoinSerial != Serial)
			{
				return;
			}
			if (!Interface)
			{
				FDone Pending = MoveTemp(Self->PendingJoinDone);
				Self->PendingJoinDone = nullptr;
				Self->FailJoin(ETalmerSessionFailure::NoOnlineService, Pending);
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
	ClearLobbyCarry();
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
	// The host's refusal at login, or its removal of this player, arrives as the reason it gave.
	const ETalmerSessionFailure Refused = ReadRefusalReason(Message);
	ETalmerSessionFailure Reason = ETalmerSessionFailure::ConnectionLost;
	if (bKicked)
	{
		Reason = ETalmerSessionFailure::Kicked;
	}
	else if (Refused != ETalmerSessionFailure::None)
	{
		Reason = Refused;
	}
	else if (Message == GetFailureText(ETalmerSessionFailure::WrongPassword).ToString())
	{
		// A host of an earlier build sends the text alone; it is known only in a shared language.
		Reason = ETalmerSessionFailure::WrongPassword;
	}
	else if (Message == GetFailureText(ETalmerSessionFailure::SessionFull).ToString())
	{
		Reason = ETalmerSessionFailure::SessionFull;
	}
	else if (FailureType == ENetworkFailure::OutdatedClient || FailureType == ENetworkFailure::OutdatedServer)
	{
		Reason = ETalmerSessionFailure::IncompatibleVersion;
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
