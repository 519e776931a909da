/*
 * Carries a client from opening a connection to being welcomed by the server. InitNetDriver starts
 * the connection, Tick pumps the driver, and the handlers record progress: connected, then login
 * sent, then welcome or failure. A non-empty ConnectionError or bSuccessfullyConnected ends the
 * pumping.
 */
#include "Engine/PendingNetGame.h"

#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "NetControlMessage.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

DEFINE_LOG_CATEGORY_STATIC(LogNet, Log, All);

void UPendingNetGame::Initialize(const FURL& InURL, const FString& InUniqueId)
{
	URL = InURL;
	UniqueId = InUniqueId;
}

bool UPendingNetGame::InitNetDriver()
{
	NetDriver = NewObject<UNetDriver>(GetTransientPackage());
	FString Error;
	if (!NetDriver->InitConnect(this, URL, Error))
	{
		ConnectionError = Error;
		return false;
	}
	UE_LOG(LogNet, Log, TEXT("Connecting to %s"), *URL.ToStringForLog());
	return true;
}

void UPendingNetGame::Tick(float DeltaSeconds)
{
	if (NetDriver == nullptr || !ConnectionError.IsEmpty() || bSuccessfullyConnected)
	{
		return;
	}
	// Not reset by HandleConnected, so connecting and logging in share one timeout.
	ElapsedSeconds += DeltaSeconds;
	NetDriver->TickDispatch(DeltaSeconds);
	// Tested again after the dispatch, which may have brought a welcome or an error; neither
	// should be replaced by a timeout.
	if (ConnectionError.IsEmpty() && !bSuccessfullyConnected && ElapsedSeconds >= ConnectTimeoutSeconds)
	{
		ConnectionError = bConnected ? TEXT("The server did not answer the login") : FString::Printf(TEXT("No server answered at %s:%d"), *URL.Host, URL.Port);
	}
	// The driver is checked again because handling messages may have cleared it.
	if (NetDriver)
	{
		NetDriver->TickFlush(DeltaSeconds);
	}
}

void UPendingNetGame::HandleConnected()
{
	bConnected = true;
	if (NetDriver && NetDriver->ServerConnection)
	{
		NetDriver->ServerConnection->SendControlMessage(FNetControlMessage::MakeLogin(URL.ToString(), UniqueId));
	}
}

void UPendingNetGame::HandleWelcome(const FString& Map, const FString& InGameStateClass, const FString& InControllerClass)
{
	WelcomeMap = Map;
	GameStateClass = InGameStateClass;
	ControllerClass = InControllerClass;
	bSuccessfullyConnected = true;
}

void UPendingNetGame::HandleFailure(const FString& Error)
{
	// The first error is kept. An empty text gets a default, because Tick takes an empty
	// ConnectionError to mean that nothing has failed.
	if (ConnectionError.IsEmpty())
	{
		ConnectionError = Error.IsEmpty() ? FString(TEXT("The connection failed")) : Error;
	}
}

void UPendingNetGame::SendJoin()
{
	bSentJoinRequest = true;
	if (NetDriver && NetDriver->ServerConnection)
	{
		NetDriver->ServerConnection->SendControlMessage(FNetControlMessage::Make(ENetControlMessageType::Join));
		// Flushed here because Tick returns early after the welcome and would no longer send the
		// message.
		NetDriver->TickFlush(0.f);
	}
}
