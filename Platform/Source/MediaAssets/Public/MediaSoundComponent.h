#pragma once

#include "Components/SceneComponent.h"
#include "CoreMinimal.h"

#include "MediaSoundComponent.generated.h"

class UAudioComponent;
class UMediaPlayer;
class USoundClass;
class USoundWave;

// Plays a media player's audio track through the engine's audio device, in step with the
// player's clock: it sounds while it is started and the player plays, falls silent when the
// player pauses, ends or closes, and starts again from the player's time after a seek or a loop.
// Headless the device is silent, but every start is recorded with its class and volume.
//
// A component without an owning actor plays in the world of its outer chain (a widget's).
UCLASS(BlueprintType)
class MEDIAASSETS_API UMediaSoundComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable)
	void SetMediaPlayer(UMediaPlayer* NewMediaPlayer);

	UFUNCTION(BlueprintPure)
	UMediaPlayer* GetMediaPlayer() const { return MediaPlayer; }

	// Follows the player from its next tick on.
	UFUNCTION(BlueprintCallable)
	void Start();

	UFUNCTION(BlueprintCallable)
	void Stop();

	// The track is sounding now.
	UFUNCTION(BlueprintPure)
	bool IsPlaying() const;

	UFUNCTION(BlueprintCallable)
	void SetVolumeMultiplier(float NewVolumeMultiplier);

	// The component that plays the track; null before it first sounded.
	UAudioComponent* GetAudioComponent() const { return AudioComponent; }

	// From the player's tick: Track is null while the player is not playing; bJumped after a seek
	// or a loop.
	void FollowPlayer(USoundWave* Track, float Time, bool bJumped);

	// UActorComponent
	UWorld* GetWorld() const override;

	// The class the track plays under.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundClass> SoundClass;

	// Interface sounds go on while the game is paused.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bIsUISound = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float VolumeMultiplier = 1.0f;

private:
	void Silence();

	UPROPERTY(Transient)
	TObjectPtr<UMediaPlayer> MediaPlayer;

	UPROPERTY(Transient)
	TObjectPtr<UAudioComponent> AudioComponent;

	bool bStarted = false;
};
