#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/ObjectPtr.h"

#include "ReplicationTestTypes.generated.h"

UENUM()
enum class ERepTestPhase : uint8
{
	Lobby,
	Countdown,
	Match,
};

USTRUCT()
struct FRepTestStat
{
	GENERATED_BODY()

	UPROPERTY()
	FName Name;

	UPROPERTY()
	int32 Value = 0;
};

USTRUCT()
struct FRepTestPlayer
{
	GENERATED_BODY()

	UPROPERTY()
	FString PlayerName;

	UPROPERTY()
	int32 Team = 0;

	UPROPERTY()
	bool bReady = false;

	UPROPERTY()
	float Score = 0.0f;

	UPROPERTY()
	TArray<FRepTestStat> Stats;

	UPROPERTY()
	TObjectPtr<UObject> PlayerState = nullptr;
};

// A lobby-like object: the shapes the lobby replicates, several properties sharing one
// notification, conditions, and remote calls of each kind.
UCLASS()
class URepTestLobby : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(ReplicatedUsing = OnRep_State)
	TArray<FRepTestPlayer> Players;

	UPROPERTY(ReplicatedUsing = OnRep_State)
	ERepTestPhase Phase = ERepTestPhase::Lobby;

	UPROPERTY(ReplicatedUsing = OnRep_State)
	float CountdownEnd = 0.0f;

	UPROPERTY(ReplicatedUsing = OnRep_Chat)
	TArray<FString> Chat;

	UPROPERTY(Replicated)
	TObjectPtr<UObject> Target = nullptr;

	UPROPERTY(Replicated)
	int32 OwnerSecret = 0;

	UPROPERTY(Replicated)
	int32 InitialSeed = 0;

	UPROPERTY(Replicated)
	int32 ForOthers = 0;

	UPROPERTY()
	int32 LocalOnly = 0;

	UFUNCTION()
	void OnRep_State();

	UFUNCTION()
	void OnRep_Chat();

	UFUNCTION(Server, Reliable, WithValidation)
	void ServerSay(const FString& Text, int32 Team);

	UFUNCTION(Client, Reliable)
	void ClientKicked();

	UFUNCTION(NetMulticast, Unreliable)
	void MulticastAnnounce(const FRepTestPlayer& Player, ERepTestPhase NewPhase);

	// UObject
	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;
	int32 GetFunctionCallspace(UFunction* Function, FFrame* Stack) override;
	bool CallRemoteFunction(UFunction* Function, void* Parms, FOutParmRec* OutParms, FFrame* Stack) override;

	// What the notifications saw: the name and, at that moment, the phase, players and chat.
	TArray<FString> NotifyLog;
	// What the bodies of the remote calls ran with.
	TArray<FString> CallLog;
	// A test picks where calls run; -1 keeps the object's own answer (here).
	int32 ForcedCallspace = -1;
	// Calls handed to the remote side: the function and its parameters on the wire.
	TArray<TPair<UFunction*, TArray<uint8>>> SentCalls;
};
