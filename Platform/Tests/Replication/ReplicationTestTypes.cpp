/*
 * Gives the replication tests an object whose notifications and remote calls leave a trace they
 * can compare. Handlers and call bodies append text to logs, and the lifetime list sets which
 * properties replicate and to whom. A call asks for its callspace first, which a test can force;
 * one bound for the far side is serialised into a list that the test replays on another object.
 */
#include "ReplicationTestTypes.h"

#include "Net/RepLayout.h"
#include "Net/UnrealNetwork.h"

void URepTestLobby::OnRep_State()
{
	NotifyLog.Add(FString::Printf(TEXT("State phase=%d players=%d chat=%d"), (int32)Phase, Players.Num(), Chat.Num()));
}

void URepTestLobby::OnRep_Chat()
{
	NotifyLog.Add(FString::Printf(TEXT("Chat phase=%d players=%d chat=%d"), (int32)Phase, Players.Num(), Chat.Num()));
}

bool URepTestLobby::ServerSay_Validate(const FString& Text, int32 Team)
{
	return Team >= 0 && Team < 8;
}

void URepTestLobby::ServerSay_Implementation(const FString& Text, int32 Team)
{
	CallLog.Add(FString::Printf(TEXT("Say %s %d"), *Text, Team));
}

void URepTestLobby::ClientKicked_Implementation()
{
	CallLog.Add(TEXT("Kicked"));
}

void URepTestLobby::MulticastAnnounce_Implementation(const FRepTestPlayer& Player, ERepTestPhase NewPhase)
{
	CallLog.Add(FString::Printf(TEXT("Announce %s %d stats=%d phase=%d"), *Player.PlayerName, Player.Team, Player.Stats.Num(), (int32)NewPhase));
}

void URepTestLobby::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(URepTestLobby, Players);
	DOREPLIFETIME(URepTestLobby, Phase);
	DOREPLIFETIME(URepTestLobby, CountdownEnd);
	DOREPLIFETIME(URepTestLobby, Chat);
	DOREPLIFETIME(URepTestLobby, Target);
	DOREPLIFETIME_CONDITION(URepTestLobby, OwnerSecret, COND_OwnerOnly);
	DOREPLIFETIME_CONDITION(URepTestLobby, InitialSeed, COND_InitialOnly);
	DOREPLIFETIME_CONDITION(URepTestLobby, ForOthers, COND_SkipOwner);
}

int32 URepTestLobby::GetFunctionCallspace(UFunction* Function, FFrame* Stack)
{
	// Zero counts as a forced choice too; a negative value falls through to the parent's answer.
	return ForcedCallspace >= 0 ? ForcedCallspace : Super::GetFunctionCallspace(Function, Stack);
}

bool URepTestLobby::CallRemoteFunction(UFunction* Function, void* Parms, FOutParmRec* OutParms, FFrame* Stack)
{
	TArray<uint8> Bytes;
	// A call whose parameters cannot be written is reported as not sent and leaves no entry in
	// SentCalls.
	if (!FRemoteCallParams::Write(Function, static_cast<void* const*>(Parms), nullptr, Bytes))
	{
		return false;
	}
	SentCalls.Add(TPair<UFunction*, TArray<uint8>>(Function, Bytes));
	return true;
}
