#pragma once

#include "CoreMinimal.h"
#include "Engine/Player.h"
#include "Subsystems/LocalPlayerSubsystem.h"
#include "Subsystems/SubsystemCollection.h"

#include "LocalPlayer.generated.h"

class UGameInstance;
class UWorld;

// A player on this machine, with its controller id (which pad or keyboard it uses) and its
// subsystems. Made by UGameInstance::CreateLocalPlayer; lives as long as it is in the game
// instance's list.
UCLASS(config = Engine, transient)
class ENGINE_API ULocalPlayer : public UPlayer
{
	GENERATED_BODY()

public:
	ULocalPlayer();

	// Called by the game instance once the player is in its list: creates the subsystems.
	virtual void PlayerAdded(int32 InControllerId);
	// Called by the game instance before the player leaves the list: deinitializes the
	// subsystems (newest first) while the player is still whole.
	virtual void PlayerRemoved();

	// Asks the world's game mode to log this player in and spawn its controller.
	virtual bool SpawnPlayActor(const FString& URL, FString& OutError, UWorld* InWorld);

	int32 GetControllerId() const { return ControllerId; }
	void SetControllerId(int32 NewControllerId) { ControllerId = NewControllerId; }
	int32 GetLocalPlayerIndex() const;
	bool IsPrimaryPlayer() const;

	// The name this player goes by: the one set for it, else the machine's user name for the
	// first player and "Player <n>" for the others.
	FString GetNickname() const;
	// The id this player logs in to servers with: the same for the player's whole life (so across
	// reconnects and travel), different for every player of every process.
	FString GetPreferredUniqueNetId() const;
	void SetNickname(const FString& InNickname) { Nickname = InNickname; }

	UGameInstance* GetGameInstance() const;
	// UObject
	UWorld* GetWorld() const override;

	ULocalPlayerSubsystem* GetSubsystemBase(TSubclassOf<ULocalPlayerSubsystem> SubsystemClass) const
	{
		return SubsystemCollection.GetSubsystem<ULocalPlayerSubsystem>(SubsystemClass);
	}
	template <typename TSubsystemClass>
	TSubsystemClass* GetSubsystem() const
	{
		return SubsystemCollection.GetSubsystem<TSubsystemClass>(TSubsystemClass::StaticClass());
	}
	template <typename TSubsystemClass>
	static TSubsystemClass* GetSubsystem(const ULocalPlayer* LocalPlayer)
	{
		return LocalPlayer ? LocalPlayer->GetSubsystem<TSubsystemClass>() : nullptr;
	}
	template <typename TSubsystemClass>
	TArray<TSubsystemClass*> GetSubsystemArray() const
	{
		return SubsystemCollection.GetSubsystemArray<TSubsystemClass>(TSubsystemClass::StaticClass());
	}

	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector);

private:
	int32 ControllerId = 0;
	FString Nickname;
	mutable FString UniqueNetId;
	FSubsystemCollection<ULocalPlayerSubsystem> SubsystemCollection;
};
