#pragma once

#include "AudioDevice.h"
#include "Components/SceneComponent.h"
#include "CoreMinimal.h"
#include "Delegates/Delegate.h"

#include "AudioComponent.generated.h"

class USoundBase;
class USoundClass;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnAudioFinished);
DECLARE_MULTICAST_DELEGATE_OneParam(FOnAudioFinishedNative, UAudioComponent*);

// Plays one sound and controls it while it plays: volume, fades, stop. The finished events come
// on the device's next update after the sound ended or was stopped, never from inside Stop, so a
// handler may safely start another sound.
UCLASS(BlueprintType)
class ENGINE_API UAudioComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	UAudioComponent();

	UFUNCTION(BlueprintCallable)
	void SetSound(USoundBase* NewSound);
	// Starts the sound StartTime seconds in (a sound that is playing starts again).
	UFUNCTION(BlueprintCallable)
	virtual void Play(float StartTime = 0.0f);
	UFUNCTION(BlueprintCallable)
	virtual void Stop();
	UFUNCTION(BlueprintPure)
	virtual bool IsPlaying() const;
	// Plays from StartTime, rising linearly from silence to FadeVolumeLevel over FadeInDuration.
	UFUNCTION(BlueprintCallable)
	virtual void FadeIn(float FadeInDuration, float FadeVolumeLevel = 1.0f, float StartTime = 0.0f, EAudioFaderCurve FadeCurve = EAudioFaderCurve::Linear);
	// Moves linearly from the current fade volume to FadeVolumeLevel over FadeOutDuration, then
	// stops; with no duration it stops at once. Nothing when not playing.
	UFUNCTION(BlueprintCallable)
	virtual void FadeOut(float FadeOutDuration, float FadeVolumeLevel, EAudioFaderCurve FadeCurve = EAudioFaderCurve::Linear);
	UFUNCTION(BlueprintCallable)
	void SetVolumeMultiplier(float NewVolumeMultiplier);
	UFUNCTION(BlueprintCallable)
	void SetPitchMultiplier(float NewPitchMultiplier);

	// The world it plays in: its owner's, or the one given when it was made without an owner.
	void SetPlayWorld(UWorld* InWorld);
	uint64 GetAudioComponentID() const { return ActiveSoundId; }
	// The device's record of the playing sound, null when not playing.
	const FActiveSound* GetActiveSound() const;
	// What a player hears of it now; 0 when not playing.
	float GetEffectiveVolume() const;

	// Called by the device when the playing sound has left it.
	void PlaybackCompleted(uint64 CompletedSoundId, bool bFailedToStart);

	// UActorComponent
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	// UObject
	virtual UWorld* GetWorld() const override;
	virtual void BeginDestroy() override;

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	TObjectPtr<USoundBase> Sound;

	// Plays under this class instead of the sound's own.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundClass> SoundClassOverride;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float VolumeMultiplier = 1.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float PitchMultiplier = 1.0f;

	// Interface sounds go on while the game is paused.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bIsUISound = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bAllowSpatialization = true;

	// Destroys the component once its sound has finished.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bAutoDestroy = false;

	FOnAudioFinished OnAudioFinished;

	FOnAudioFinishedNative OnAudioFinishedNative;

private:
	FAudioDeviceHandle GetAudioDevice() const;
	void StartPlaying(float StartTime, float FadeInDuration, float FadeVolumeLevel);

	TWeakObjectPtr<UWorld> PlayWorld;
	uint64 ActiveSoundId = 0;
};
