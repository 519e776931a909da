#pragma once

#include "CoreMinimal.h"
#include "Loading/TalmerLoadingScreenState.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Templates/SharedPointer.h"

#include "TalmerLoadingSubsystem.generated.h"

class UPackage;
class UTalmerLoadingScreen;
class UTexture2D;
class UWorld;
struct FWorldContext;

UENUM(BlueprintType)
enum class ETalmerLoadingPhase : uint8
{
	// No loading runs.
	None,
	Preloading,
	Traveling,
	WaitingForWorld,
	WaitingForInput,
	Finishing,
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerLoadingStarted, FString, Level);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerLoadingFinished, FString, Level);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerLoadingProgress, float, Progress);

// Every level change of the game instance goes through here: OpenLevel shows the loading widget,
// loads the level's package in the background while the old level still plays, travels, waits
// until the new world is ready, optionally for a key, and fades out. Travels that other code
// starts get a loading too when the settings ask for it. During the engine's blocking map load a
// code-built screen is handed to the movie player, whose thread reads the shared state.
UCLASS()
class TALMER_API UTalmerLoadingSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	UTalmerLoadingSubsystem();

	// The loading subsystem of the context's game instance; null at any missing step.
	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static UTalmerLoadingSubsystem* Get(const UObject* WorldContext);

	// Travels to Level (a package name, or an object path whose package is meant) behind the
	// loading screen. Dropped while a loading runs, and for an empty name.
	UFUNCTION(BlueprintCallable)
	virtual void OpenLevel(FString Level, FString Options);

	// Ends the wait for a key; nothing in any other phase.
	UFUNCTION(BlueprintCallable)
	void Continue();

	// The level of the running loading; empty when none runs.
	UFUNCTION(BlueprintPure)
	FString GetLoadingLevel() const { return LevelName; }

	UFUNCTION(BlueprintPure)
	ETalmerLoadingPhase GetPhase() const { return Phase; }

	// Keeps its last value after a loading until the next one begins.
	UFUNCTION(BlueprintPure)
	float GetProgress() const { return State->GetProgress(); }

	UFUNCTION(BlueprintPure)
	bool IsLoading() const { return Phase != ETalmerLoadingPhase::None; }

	// What the menus ask before they give game input back to a new pawn.
	bool IsLoadInProgress() const { return IsLoading(); }

	const FTalmerLoadingScreenState& GetScreenState() const { return *State; }
	TSharedPtr<FTalmerLoadingScreenState> GetSharedScreenState() const { return State; }

	// How ready World is (0..1), and whether every enabled check passes. Games add conditions.
	virtual float GetWorldReadiness(UWorld* World, bool& bOutReady) const;

	// The steps of a loading, public so that game code and tests can drive one.
	void BeginLoading(const FString& Level, bool bFromOpenLevel);
	void FinishLoading();
	// Raises the progress; a lower value changes nothing.
	void SetProgress(float Value);

	// USubsystem
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	UPROPERTY(BlueprintAssignable)
	FTalmerLoadingStarted OnLoadingStarted;

	UPROPERTY(BlueprintAssignable)
	FTalmerLoadingFinished OnLoadingFinished;

	UPROPERTY(BlueprintAssignable)
	FTalmerLoadingProgress OnLoadingProgress;

	UPROPERTY(BlueprintReadOnly, Transient)
	TObjectPtr<UTalmerLoadingScreen> Widget;

	UPROPERTY(BlueprintReadOnly, Transient)
	TObjectPtr<UTexture2D> Background;

	// Held until the new map has arrived, so the blocking load finds the level in memory.
	UPROPERTY(Transient)
	TObjectPtr<UPackage> LoadedPackage;

	UPROPERTY(Transient)
	TObjectPtr<UWorld> LoadedWorld;

protected:
	void TravelToLevel();
	void ShowLoadingWidget();
	void ShowMovieLoadingScreen();

	bool Tick(float DeltaTime);

	void HandlePreLoadMap(const FWorldContext& WorldContext, const FString& MapName);
	void HandlePostLoadMap(UWorld* World);
	void HandleSeamlessTravelStart(UWorld* World, const FString& InLevelName);
	void HandleSeamlessTravelTransition(UWorld* World);

private:
	void HandlePreloadCompleted(int32 Tag, UPackage* Package);
	// Whether an engine event about World concerns this game instance: several run in one process.
	bool IsOwnWorld(const UWorld* World) const;
	void StopMenuMusic() const;

	TSharedPtr<FTalmerLoadingScreenState> State;
	ETalmerLoadingPhase Phase = ETalmerLoadingPhase::None;
	FString LevelName;
	FString Options;
	float Elapsed = 0.f;
	float PhaseTime = 0.f;
	float FadeTime = 0.f;
	// The tag of the package load the running loading waits for; a completion with another tag
	// belongs to an earlier loading and is ignored.
	int32 PreloadTag = 0;
	bool bPreloadDone = false;
	bool bFirstMapLoaded = false;
	bool bSeamless = false;
	FDelegateHandle TickerHandle;
	FDelegateHandle PreLoadMapHandle;
	FDelegateHandle PostLoadMapHandle;
	FDelegateHandle SeamlessStartHandle;
	FDelegateHandle SeamlessTransitionHandle;
};
