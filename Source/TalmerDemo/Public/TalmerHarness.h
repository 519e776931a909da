#pragma once

#include "Containers/Ticker.h"
#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Style/TalmerStyleTypes.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Templates/Function.h"
#include "UObject/WeakObjectPtr.h"

#include "TalmerHarness.generated.h"

class APlayerController;
class UAudioComponent;
class UMySaveDataComponent;
class UTalmerMenuSubsystem;
class UTalmerScreen;
class USoundBase;

// One step of the tour: how long it waits before it runs, and what it does then.
struct FHarnessStep
{
	FString Name;
	float Delay = 0.f;
	TFunction<void()> Action;
	// The walk steps carry their key.
	FKey Key;
	FString Label;
};

// A scripted tour of the front end, started by -TalmerTour: it plays a player through intro,
// title, main menu, credits, a new game, walking, the pause menu, the settings in another language
// and the quit question, checks after each step what the front end did, writes one PASS or FAIL
// line per check into Saved/TalmerTour.txt with eight screenshots, and closes the game. It uses
// only the routes a player or a game has: Slate key and mouse events, the player controller's
// key input and the public operations of the menus. Without the switch it does nothing.
UCLASS()
class UTalmerHarness : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	static constexpr float TimeLimitSeconds = 600.f;
	// A hitch during a wait shortens it by no more than this.
	static constexpr float MaxStepDelta = 0.1f;
	static constexpr const TCHAR* ReportFileName = TEXT("TalmerTour.txt");

	// USubsystem
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	// What the switch starts; idempotent.
	void StartTour();
	// The per-frame callback; false once the tour has finished.
	bool Tick(float DeltaSeconds);

	bool IsRunning() const { return bRunning; }
	float GetElapsed() const { return Elapsed; }
	float GetStepTimer() const { return StepTimer; }
	int32 GetStepIndex() const { return StepIndex; }
	int32 GetNumSteps() const { return Steps.Num(); }
	int32 GetChecks() const { return Checks; }
	int32 GetFailures() const { return Failures; }
	const FString& GetReport() const { return Report; }
	static FString GetReportPath();
	// The UI sounds heard during the tour, in order (not reported).
	const TArray<ETalmerUISound>& GetSoundsHeard() const { return SoundsHeard; }

private:
	struct FLoadingObservation
	{
		float LastProgress = -1.f;
		float LowestProgress = 2.f;
		int32 LoadingFrames = 0;
		int32 ProgressDrops = 0;
		bool bCompleteSeen = false;
		bool bReadyAtComplete = false;
	};

	void BuildSteps();
	void Check(bool bPassed, const FString& Text);
	void Finish();
	void ObserveLoading();

	APlayerController* GetPlayer() const;
	UTalmerMenuSubsystem* GetMenu() const;
	UTalmerScreen* GetTop() const;
	template <class T>
	T* GetTopAs() const
	{
		return Cast<T>(GetTop());
	}
	bool IsCursorHidden() const;
	bool IsCursorShown() const;
	void Shoot(const TCHAR* Name);

	void PressKey(const FKey& Key);
	void KeyDown(const FKey& Key);
	void KeyUp(const FKey& Key);
	void MouseButton(const FVector2D& Position, bool bDown);
	void MouseMove(const FVector2D& From, const FVector2D& To);
	void GameKey(const FKey& Key, bool bPressed);

	FVector GetPawnLocation() const;
	// The game's own data on the player's character; null without a character or without the data.
	UMySaveDataComponent* GetSaveData() const;
	FString DescribeFocus() const;

	void CheckLoading(const FString& Label);
	void CheckInput(const FString& Label);
	void CheckDrag();
	void CheckNavigation(const FString& Label);

	void HandleUISound(ETalmerUISound Sound, USoundBase* Asset);

	// Reflected handlers a script can bind; the steps do not read what they record.
	UFUNCTION()
	void OnAskNode(FString Text);
	UFUNCTION()
	void OnChooseNode(int32 Index);
	UFUNCTION()
	void OnConfirmNode(FName ButtonId);
	UFUNCTION()
	void OnEnvelope(const TArray<float>& Envelope);
	UFUNCTION()
	void OnHarnessMenuEvent(FName EventName);
	UFUNCTION()
	void OnNewGameFired();
	UFUNCTION()
	void OnSaved(FString SlotId, bool bSuccess);

	bool bRunning = false;
	bool bFinished = false;
	float Elapsed = 0.f;
	float StepTimer = 0.f;
	int32 StepIndex = 0;
	TArray<FHarnessStep> Steps;
	int32 Checks = 0;
	int32 Failures = 0;
	FString Report;
	FDelegateHandle TickerHandle;
	FDelegateHandle SoundHandle;
	FLoadingObservation Loading;
	FVector WalkStart = FVector::ZeroVector;
	float CreditsOffset = 0.f;
	FVector2D DragStart = FVector2D::ZeroVector;
	TWeakObjectPtr<UAudioComponent> TitleMusic;
	// The photosensitivity warning between intro and title: on a first start, or on every one where
	// the project asks for it.
	bool bStartWarning = false;
	// The save the tour made to load it again; removed once loaded, so runs leave no saves behind.
	FString TourSlot;

	TArray<ETalmerUISound> SoundsHeard;
	int32 SoundsOutsideUIClass = 0;

	FString LastAskText;
	int32 LastChoice = -1;
	FName LastConfirm;
	float LargestEnvelope = 0.f;
	FName LastMenuEvent;
	bool bNewGameFired = false;
	FString LastSavedSlot;
	bool bLastSaveSucceeded = false;
	int32 SaveCalls = 0;
};
