#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineBaseTypes.h"
#include "UObject/Object.h"

#include "PendingNetGame.generated.h"

class UNetDriver;

// A client's way into a server, from the travel to "host:port?options" until its map is loaded:
// connects, logs in with the URL, and learns the server's map. The world the client left keeps
// running meanwhile. The engine carries out the rest (Engine.cpp).
UCLASS(transient)
class ENGINE_API UPendingNetGame : public UObject
{
	GENERATED_BODY()

public:
	void Initialize(const FURL& InURL, const FString& InUniqueId);
	bool InitNetDriver();
	void Tick(float DeltaSeconds);
	// After the server's map is loaded: asks the server for a player.
	void SendJoin();

	// Called by the driver.
	void HandleConnected();
	void HandleWelcome(const FString& Map, const FString& InGameStateClass, const FString& InControllerClass);
	void HandleFailure(const FString& Error);

	// Virtual seconds a connection may take to be accepted.
	static constexpr double ConnectTimeoutSeconds = 10.0;

	UPROPERTY(Transient)
	TObjectPtr<UNetDriver> NetDriver;

	FURL URL;
	FString UniqueId;
	// Set when the attempt failed; the engine reports it and drops the pending game.
	FString ConnectionError;
	bool bSuccessfullyConnected = false;
	bool bSentJoinRequest = false;
	FString WelcomeMap;
	FString GameStateClass;
	FString ControllerClass;

private:
	double ElapsedSeconds = 0.0;
	bool bConnected = false;
};
