/*
 * Makes the lobby actor replicate to every client and registers its player array for replication.
 */
#include "BenchNetTypes.h"

#include "Net/UnrealNetwork.h"

ABenchNetLobby::ABenchNetLobby()
{
	bReplicates = true;
	bAlwaysRelevant = true;
}

void ABenchNetLobby::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(ABenchNetLobby, Players);
}
