#pragma once

#include "Containers/Ticker.h"
#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "MediaDecoder.h"
#include "Misc/Timespan.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

#include <memory>

#include "MediaPlayer.generated.h"

class FMediaDecodeWorker;
class UMediaSoundComponent;
class UMediaSource;
class UMediaTexture;
class USoundWave;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnMediaPlayerMediaEvent);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnMediaPlayerMediaOpened, FString, OpenedUrl);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnMediaPlayerMediaOpenFailed, FString, FailedUrl);

// Plays one media source at a time. A decoder thread reads the clip; the player's clock moves on
// the core ticker by the engine's frame delta (so under the virtual clock a clip plays exactly as
// fast as the frames are stepped), and each frame it hands the picture for its time to the media
// textures bound to it and keeps its sound components in step.
//
// Events fire from the player's tick on the game thread, never from inside the call that caused
// them: OnMediaOpened or OnMediaOpenFailed on the first tick after OpenSource, OnEndReached on the
// tick the clock passes the end (on every pass while looping).
UCLASS(BlueprintType)
class MEDIAASSETS_API UMediaPlayer : public UObject
{
	GENERATED_BODY()

public:
	// Closes what was open, then opens Source; with PlayOnOpen it plays at once. False (and
	// closed) for a null source, a missing file or one that holds no decodable video. The worker
	// reads the container; this waits only for its verdict.
	UFUNCTION(BlueprintCallable)
	bool OpenSource(UMediaSource* Source);

	UFUNCTION(BlueprintCallable)
	void Close();

	// False when nothing is open. After the end of a clip that does not loop it starts over.
	UFUNCTION(BlueprintCallable)
	bool Play();

	// False when nothing is open.
	UFUNCTION(BlueprintCallable)
	bool Pause();

	// Moves the clock (clamped to the clip); the picture follows on the next tick. False when
	// nothing is open.
	UFUNCTION(BlueprintCallable)
	bool Seek(const FTimespan& Time);

	UFUNCTION(BlueprintCallable)
	bool SetLooping(bool bLooping);

	UFUNCTION(BlueprintPure)
	bool IsLooping() const { return bLoop; }

	UFUNCTION(BlueprintPure)
	bool IsPlaying() const { return IsReady() && bPlaying; }

	UFUNCTION(BlueprintPure)
	bool IsPaused() const { return IsReady() && !bPlaying; }

	// A source is open.
	UFUNCTION(BlueprintPure)
	bool IsReady() const { return Worker != nullptr; }

	// The address of the open source; empty when closed.
	UFUNCTION(BlueprintPure)
	FString GetUrl() const { return IsReady() ? Url : FString(); }

	// The clip's length as its container states it; zero when closed.
	UFUNCTION(BlueprintPure)
	FTimespan GetDuration() const;

	// Where the clock stands in the clip; zero when closed.
	UFUNCTION(BlueprintPure)
	FTimespan GetTime() const;

	// The size of the clip's pictures; zero when closed.
	FIntPoint GetVideoDimensions() const;

	// The clip's audio track as a sound, once the decoder has read it; null without one.
	USoundWave* GetAudioTrack() const { return AudioTrack; }

	// Bound by UMediaTexture::SetMediaPlayer and UMediaSoundComponent::SetMediaPlayer.
	void RegisterTexture(UMediaTexture* Texture);
	void UnregisterTexture(UMediaTexture* Texture);
	void RegisterSound(UMediaSoundComponent* Sound);
	void UnregisterSound(UMediaSoundComponent* Sound);

	// UObject
	void BeginDestroy() override;

	FOnMediaPlayerMediaOpened OnMediaOpened;
	FOnMediaPlayerMediaOpenFailed OnMediaOpenFailed;
	FOnMediaPlayerMediaEvent OnEndReached;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool PlayOnOpen = true;

private:
	enum class EPendingEvent : uint8
	{
		Opened,
		OpenFailed,
		EndReached,
	};

	bool HandleTick(float DeltaSeconds);
	void StartTicking();
	void StopTicking();
	void CloseWorker();
	void UpdateTextures();
	void UpdateSounds();
	void BroadcastPending();

	UPROPERTY(Transient)
	bool bLoop = false;

	UPROPERTY(Transient)
	TObjectPtr<USoundWave> AudioTrack;

	FString Url;
	std::shared_ptr<FMediaDecodeWorker> Worker;
	TArray<TWeakObjectPtr<UMediaTexture>> Textures;
	TArray<TWeakObjectPtr<UMediaSoundComponent>> Sounds;
	TArray<TPair<EPendingEvent, FString>> PendingEvents;
	FDelegateHandle TickHandle;
	// The frame passed from the decoder to the textures; its buffer goes back and forth.
	FMediaVideoFrame HandOverFrame;
	double DurationSeconds = 0.0;
	double TimeSeconds = 0.0;
	FIntPoint Dimensions = FIntPoint(0, 0);
	// The clock jumped (a seek or a loop): sounds start again from the new time.
	bool bJumped = false;
	bool bPlaying = false;
};
