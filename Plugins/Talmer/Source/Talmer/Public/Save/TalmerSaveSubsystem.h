#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Math/Color.h"
#include "Save/TalmerSaveSlot.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "UObject/WeakObjectPtr.h"

#include "TalmerSaveSubsystem.generated.h"

class APlayerController;
class UTalmerSaveGame;
class UTexture2D;
class UWorld;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerSaveEvent, UTalmerSaveGame*, SaveGame);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTalmerSavedEvent, FString, SlotId, bool, bSuccess);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerSlotEvent, FString, SlotId);

// Saving and loading for the game instance. Every storage request goes to the provider; this
// class counts the play time, keeps the picture of the next save, runs autosaves and puts the
// player back where a loaded save left them once its level has arrived.
UCLASS()
class TALMER_API UTalmerSaveSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	// The thumbnail width; the height keeps the screenshot's aspect.
	static constexpr int32 ThumbnailTargetWidth = 384;
	// A screenshot that has not arrived by then never will; the next capture may ask again.
	static constexpr double ThumbnailGiveUpSeconds = 2.0;
	// How long a loaded save waits for its level and pawn, counted while no loading runs.
	static constexpr float PendingLoadGiveUpSeconds = 120.f;
	// An armed autosave runs at the latest this long after it was armed.
	static constexpr float AutosaveWaitSeconds = 1.f;
	// Thumbnails larger than this on a side are not decoded: a slot file can declare any size.
	static constexpr int32 MaxThumbnailDimension = 4096;

	// The save subsystem of the context's world's game instance; null outside a game.
	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static UTalmerSaveSubsystem* Get(const UObject* WorldContext);

	// USubsystem
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	// The provider the project names, or the default provider when it names none that works.
	UFUNCTION(BlueprintPure)
	UObject* GetProvider();

	// OnAfterSave follows every attempt, failed ones too.
	UFUNCTION(BlueprintCallable)
	bool SaveToSlot(APlayerController* Player, const FString& SlotId);

	// OnLoadSlot comes first, also when the load then fails.
	UFUNCTION(BlueprintCallable)
	bool LoadFromSlot(APlayerController* Player, const FString& SlotId);

	UFUNCTION(BlueprintCallable)
	bool DeleteSlot(APlayerController* Player, const FString& SlotId);

	UFUNCTION(BlueprintCallable)
	TArray<FTalmerSaveSlot> ListSaves(APlayerController* Player);

	UFUNCTION(BlueprintPure)
	bool HasAnySave(APlayerController* Player);

	UFUNCTION(BlueprintCallable)
	bool CanSave(APlayerController* Player);

	// Arms an autosave into the autosave slot: it runs when a fresh screenshot arrives or after
	// AutosaveWaitSeconds. True means armed, not saved.
	UFUNCTION(BlueprintCallable)
	bool Autosave(APlayerController* Player);

	// Asks for a screenshot of the game without the interface; it becomes the thumbnail of the
	// next save when a later frame delivers it. Nothing while one is on its way or without a
	// game viewport.
	UFUNCTION(BlueprintCallable)
	void CaptureThumbnail();

	bool IsThumbnailPending() const { return ScreenshotHandle.IsValid(); }

	// PNG bytes of the current thumbnail; empty without one.
	UFUNCTION(BlueprintPure)
	TArray<uint8> GetThumbnailPng() const;

	// A transient texture of the PNG; null for anything that is not a PNG of a sane size.
	UFUNCTION(BlueprintCallable)
	static UTexture2D* ThumbnailFromPng(const TArray<uint8>& Png);
	// The two halves of it: the PNG's 8-bit BGRA pixels (false for anything ThumbnailFromPng
	// refuses), and a transient texture of such pixels (null when they do not fill Width x Height).
	static bool DecodeThumbnailPng(const TArray<uint8>& Png, TArray<uint8>& OutBgra, int32& OutWidth, int32& OutHeight);
	static UTexture2D* ThumbnailFromPixels(const TArray<uint8>& Bgra, int32 Width, int32 Height);

	// PNG bytes of 8-bit BGRA pixels; empty when the pixels do not fill Width x Height.
	static TArray<uint8> EncodeThumbnailPng(const TArray<FColor>& Pixels, int32 Width, int32 Height);

	UFUNCTION(BlueprintPure)
	float GetPlayTime() const { return PlayTime; }

	// The new-game road calls this: a save still waiting for its level belongs to the old game.
	UFUNCTION(BlueprintCallable)
	void ResetPlayTime();

	// Arms the restore of Record once a world other than the current one has arrived.
	void SetPendingLoad(UTalmerSaveGame* Record);
	UTalmerSaveGame* GetPendingLoad() const { return PendingLoad; }

	// The long package name of the world's level, without any play-in-editor instance prefix.
	static FString GetLevelName(const UWorld* World);

	UPROPERTY(BlueprintAssignable)
	FTalmerSaveEvent OnBeforeSave;

	UPROPERTY(BlueprintAssignable)
	FTalmerSaveEvent OnAfterLoad;

	UPROPERTY(BlueprintAssignable)
	FTalmerSavedEvent OnAfterSave;

	UPROPERTY(BlueprintAssignable)
	FTalmerSlotEvent OnLoadSlot;

	UPROPERTY(Transient)
	TObjectPtr<UObject> Provider;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerSaveGame> PendingLoad;

	// The last picture taken, 384 wide, rows top to bottom; empty until the first. A picture that
	// arrives malformed leaves the previous one.
	TArray<FColor> ThumbnailPixels;
	int32 ThumbnailWidth = 0;
	int32 ThumbnailHeight = 0;

	float PlayTime = 0.f;
	float PendingLoadTime = 0.f;
	TWeakObjectPtr<UWorld> PendingLoadWorld;
	TWeakObjectPtr<APlayerController> AutosavePlayer;
	float AutosaveDelay = 0.f;

private:
	bool Tick(float DeltaTime);
	void TickPendingLoad(float DeltaTime, UWorld* World, APlayerController* PC);
	void HandleScreenshotCaptured(int32 Width, int32 Height, const TArray<FColor>& Colors);
	void StopWaitingForScreenshot();
	void PerformAutosave();

	FDelegateHandle ScreenshotHandle;
	double ScreenshotRequestTime = 0.0;
	FDelegateHandle TickerHandle;
};
