#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Info.h"
#include "Internationalization/Text.h"

#include "GameSession.generated.h"

class APlayerController;

// The session side of the game mode: who may join, kicking players.
UCLASS(config = Game, notplaceable)
class ENGINE_API AGameSession : public AInfo
{
	GENERATED_BODY()

public:
	AGameSession();

	virtual void InitOptions(const FString& Options);
	// Error text for a player that may not join (empty: may join): a full game.
	virtual FString ApproveLogin(const FString& Options);
	virtual void PostLogin(APlayerController* NewPlayer) {}
	virtual void NotifyLogout(const APlayerController* PC) {}
	// Removes the player from the game: the game mode logs it out and its controller is
	// destroyed. False when there is no such player.
	virtual bool KickPlayer(APlayerController* KickedPlayer, const FText& KickReason);
	virtual bool BanPlayer(APlayerController* BannedPlayer, const FText& BanReason) { return KickPlayer(BannedPlayer, BanReason); }
	virtual int32 GetMaxPlayers() const { return MaxPlayers; }
	// The last kick's reason, as the kicked player would be told.
	const FText& GetLastKickReason() const { return LastKickReason; }

	UPROPERTY(Config)
	int32 MaxPlayers = 16;

	UPROPERTY(Config)
	int32 MaxSpectators = 2;

	UPROPERTY(Transient)
	FName SessionName;

private:
	FText LastKickReason;
};
