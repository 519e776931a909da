#pragma once

#include "CoreMinimal.h"
#include "Loading/TalmerIntroSequence.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerIntroScreen.generated.h"

class UImage;
class UMediaPlayer;
class UMediaSoundComponent;
class UMediaSource;
class UMediaTexture;
class UPanelWidget;
class UProgressBar;
class UTextBlock;

// Plays the project's intro sequence step by step, each fading in and out and skippable as the
// step allows, and hands on to the player's menu once it is over.
UCLASS()
class TALMER_API UTalmerIntroScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerIntroScreen();

	UPROPERTY(Transient, BlueprintReadOnly)
	UImage* Background = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UImage* VideoImage = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UPanelWidget* CardBox = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UImage* LogoImage = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UTextBlock* TitleText = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UTextBlock* TaglineText = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UPanelWidget* SkipBox = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UTextBlock* SkipText = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UProgressBar* SkipBar = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UMediaPlayer* MediaPlayer = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UMediaTexture* MediaTexture = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UMediaSoundComponent* MediaSound = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UMediaSource* OpenedSource = nullptr;

	UFUNCTION(BlueprintPure)
	int32 GetStepIndex() const { return StepIndex; }

	// Asks the current step to fade out, when it may be skipped now.
	UFUNCTION(BlueprintCallable)
	void SkipStep();

	// Ends the whole intro; the menu then opens the title screen or the main menu. Once only.
	UFUNCTION(BlueprintCallable)
	void SkipAll();

	UFUNCTION()
	void HandleVideoEnded();

	UFUNCTION()
	void HandleVideoOpenFailed(FString FailedUrl);

	// A step's look has been set up.
	UFUNCTION(BlueprintImplementableEvent)
	void K2_OnStepStarted(int32 InStepIndex);

	float GetStepTime() const { return StepTime; }
	bool IsEndRequested() const { return EndRequestedAt >= 0.f; }
	bool HasFinished() const { return bFinished; }

	// UTalmerScreen
	void OnShown() override;
	void OnKeyPressed(const FKey& Key) override;
	void OnKeyReleased(const FKey& Key) override;
	bool HandleMenuAction(ETalmerMenuAction Action) override;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	void NativeDestruct() override;

private:
	void Advance(float DeltaSeconds, bool bKeyHeld);
	void RequestSkip();
	void RequestEnd();
	void StartStep();
	void StartVideo(const FTalmerIntroStep& Step);
	void ShowCard(const FTalmerIntroStep& Step);
	void UpdateLook(const FTalmerIntroStep& Step);
	void EndIntro();
	void StopMedia();
	// When a video step ends by itself; below 0 when it has no end of its own.
	float VideoEnd(const FTalmerIntroStep& Step) const;
	float StepEnd(const FTalmerIntroStep& Step) const;

	TArray<FTalmerIntroStep> Steps;
	TSet<FKey> HeldKeys;
	int32 StepIndex = 0;
	int32 StartedIndex = -1;
	float StepTime = 0.f;
	float HoldTime = 0.f;
	float EndRequestedAt = -1.f;
	float MediaDuration = -1.f;
	// When the step's video was asked to open; below 0 without one.
	float VideoOpenedAt = -1.f;
	float TimeSinceKey = 10.f;
	bool bDone = false;
	bool bStingPlayed = false;
	bool bFinished = false;
};
