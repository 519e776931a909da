#pragma once

#include "Components/ActorComponent.h"
#include "CoreMinimal.h"
#include "Lobby/TalmerLobbyTypes.h"

#include "TalmerLobbyClient.generated.h"

class APlayerState;
class ATalmerLobby;

// A player's channel to the lobby on the server: the lobby actor gives one to every player
// controller, so it exists on the server and on that player's machine only. Requests carry no
// sender; the server acts for the player who owns the component and checks every request itself.
UCLASS()
class TALMER_API UTalmerLobbyClient : public UActorComponent
{
	GENERATED_BODY()

public:
	UTalmerLobbyClient();

	UFUNCTION(Server, Reliable)
	void ServerSetProfile(const FString& Name, int32 Icon);

	UFUNCTION(Server, Reliable)
	void ServerSetReady(bool bReady);

	UFUNCTION(Server, Reliable)
	void ServerSetTeam(int32 Team);

	UFUNCTION(Server, Reliable)
	void ServerSay(const FString& Text);

	UFUNCTION(Server, Reliable)
	void ServerStart();

	UFUNCTION(Server, Reliable)
	void ServerCancelStart();

	UFUNCTION(Server, Reliable)
	void ServerSetMatch(const FTalmerMatchSettings& Match);

	UFUNCTION(Server, Reliable)
	void ServerKick(APlayerState* Target);

	UFUNCTION(Client, Reliable)
	void ClientKicked();

	// UActorComponent
	void BeginPlay() override;

	// Set and read by whoever sends the profile.
	bool bProfileSent = false;
	// Platform clock at begin play on this machine.
	double BeginPlayTime = 0.0;

private:
	APlayerState* GetSender() const;
	ATalmerLobby* GetLobby() const;
};
