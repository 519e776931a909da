/*
 * Records what the game mode, controllers and replicated objects do, so that tests can compare it
 * with an expected list. Server and clients run in one process and share one journal, so entries
 * from both ends stand in the order they were added. The game mode filters its login steps by net
 * mode, while the board keeps its replication notices in a list of its own.
 */
#include "NetTestTypes.h"

#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerState.h"
#include "Kismet/GameplayStatics.h"
#include "Net/UnrealNetwork.h"

TArray<FString>& FNetJournal::Get()
{
	static TArray<FString> Entries;
	return Entries;
}

void ANetTestPlayerController::ClientWasKicked(const FText& KickReason)
{
	FNetJournal::Add(TEXT("Kicked: ") + KickReason.ToString());
}

// A volume of 10 still passes; 11 is refused.
bool ANetTestPlayerController::ServerShout_Validate(const FString& Text, int32 Volume)
{
	return Volume <= 10;
}

void ANetTestPlayerController::ServerShout_Implementation(const FString& Text, int32 Volume)
{
	FNetJournal::Add(FString::Printf(TEXT("%s: Shout %s %d"), PlayerState ? *PlayerState->GetPlayerName() : TEXT("?"), *Text, Volume));
}

void ANetTestPlayerController::ClientNotice_Implementation(const FString& Text)
{
	FNetJournal::Add(TEXT("Notice ") + Text);
}

ANetTestBoard::ANetTestBoard()
{
	bReplicates = true;
	bAlwaysRelevant = true;
}

void ANetTestBoard::OnRep_Round()
{
	// Title is read when the notice runs, so the entry shows which title the board held by then,
	// not just the new round.
	Notified.Add(FString::Printf(TEXT("Round %d %s"), Round, *Title));
}

void ANetTestBoard::ServerClaim_Implementation(int32 Number)
{
	FNetJournal::Add(FString::Printf(TEXT("Claim %d"), Number));
}

void ANetTestBoard::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(ANetTestBoard, Round);
	DOREPLIFETIME(ANetTestBoard, Title);
	DOREPLIFETIME(ANetTestBoard, Records);
	DOREPLIFETIME(ANetTestBoard, Leader);
}

void UNetTestPurse::ClientCount_Implementation(int32 InCoins)
{
	FNetJournal::Add(FString::Printf(TEXT("Purse %d"), InCoins));
}

void UNetTestPurse::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(UNetTestPurse, Coins);
}

void ANetTestGameMode::JournalOnServer(const FString& Entry) const
{
	// The clients' menus play this game mode too, standalone; only the server's steps count.
	if (GetNetMode() != NM_Standalone)
	{
		FNetJournal::Add(Entry);
	}
}

ANetTestGameMode::ANetTestGameMode()
{
	PlayerControllerClass = ANetTestPlayerController::StaticClass();
	DefaultPawnClass = nullptr;
}

void ANetTestGameMode::PreLogin(const FString& Options, const FString& Address, const FString& UniqueId, FString& ErrorMessage)
{
	JournalOnServer(TEXT("PreLogin ") + UGameplayStatics::ParseOption(Options, TEXT("Name")));
	Super::PreLogin(Options, Address, UniqueId, ErrorMessage);
	// Checked after Super so that this message replaces one Super may have set. A non-empty
	// message refuses the login: "?Name=Mallory?Password=wrong" journals "PreLogin Mallory" but no
	// "Login Mallory".
	if (UGameplayStatics::ParseOption(Options, TEXT("Password")) == TEXT("wrong"))
	{
		ErrorMessage = TEXT("Wrong password.");
	}
}

APlayerController* ANetTestGameMode::Login(UPlayer* NewPlayer, ENetRole InRemoteRole, const FString& Portal, const FString& Options, const FString& UniqueId, FString& ErrorMessage)
{
	JournalOnServer(TEXT("Login ") + UGameplayStatics::ParseOption(Options, TEXT("Name")));
	return Super::Login(NewPlayer, InRemoteRole, Portal, Options, UniqueId, ErrorMessage);
}

void ANetTestGameMode::PostLogin(APlayerController* NewPlayer)
{
	// Journaled before Super, while the name can still be read: a listener to the post-login event
	// may destroy the controller. For Ann, "PostLogin Ann" thus precedes the listener's "Event
	// Ann".
	JournalOnServer(TEXT("PostLogin ") + (NewPlayer && NewPlayer->PlayerState ? NewPlayer->PlayerState->GetPlayerName() : FString()));
	Super::PostLogin(NewPlayer);
}

void ANetTestGameMode::Logout(AController* Exiting)
{
	// A controller without a player state still leaves an entry, with an empty name.
	JournalOnServer(TEXT("Logout ") + (Exiting && Exiting->PlayerState ? Exiting->PlayerState->GetPlayerName() : FString()));
	Super::Logout(Exiting);
}
