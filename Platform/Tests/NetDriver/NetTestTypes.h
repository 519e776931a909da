#pragma once

#include "CoreMinimal.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"

#include "NetTestTypes.generated.h"

// What the server's game mode and the clients' controllers were told, in order.
struct FNetJournal
{
	static TArray<FString>& Get();
	static void Add(const FString& Entry) { Get().Add(Entry); }
	static int32 IndexOf(const FString& Entry) { return Get().Find(Entry); }
	static void Reset() { Get().Empty(); }
};

UCLASS()
class ANetTestPlayerController : public APlayerController
{
	GENERATED_BODY()

public:
	void ClientWasKicked(const FText& KickReason) override;
};

// Refuses a login whose Password option is "wrong"; journals the login steps.
UCLASS()
class ANetTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	ANetTestGameMode();

	void PreLogin(const FString& Options, const FString& Address, const FString& UniqueId, FString& ErrorMessage) override;
	APlayerController* Login(UPlayer* NewPlayer, ENetRole InRemoteRole, const FString& Portal, const FString& Options, const FString& UniqueId, FString& ErrorMessage) override;
	void PostLogin(APlayerController* NewPlayer) override;
	void Logout(AController* Exiting) override;

private:
	void JournalOnServer(const FString& Entry) const;
};
