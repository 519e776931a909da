#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Subsystems/GameInstanceSubsystem.h"

#include "TalmerLoadingSubsystem.generated.h"

class UWorld;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerLoadingEvent, FString, Level);

// The game instance's level loading. The menus of every local player read whether a load is in
// progress before they give game input back, and are told when one ends.
UCLASS()
class TALMER_API UTalmerLoadingSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	// The loading subsystem of the context's world's game instance; null outside a game.
	static UTalmerLoadingSubsystem* Get(const UObject* WorldContext);

	// USubsystem
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	// Travels to the level (a long package name). Dropped while a loading runs, and for a level
	// that does not exist, so nothing waits for a world that never comes.
	virtual void OpenLevel(FString Level, FString Options);

	bool IsLoading() const { return bLoadInProgress; }
	bool IsLoadInProgress() const { return bLoadInProgress; }

	// Marks the start of a level load; game input stays with the menus until it ends.
	void BeginLevelLoad();

	// Ends the load: players with open screens get their menu input set up afresh for the new
	// world, players without any get game input back when the project asks for it.
	void EndLevelLoad();

	UPROPERTY(BlueprintAssignable)
	FTalmerLoadingEvent OnLoadingStarted;

	UPROPERTY(BlueprintAssignable)
	FTalmerLoadingEvent OnLoadingFinished;

private:
	void HandlePostLoadMap(UWorld* LoadedWorld);

	FString LoadingLevel;
	FDelegateHandle PostLoadMapHandle;
	bool bLoadInProgress = false;
};
