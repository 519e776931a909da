#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "MediaPlayer.generated.h"

class UMediaSource;

// Plays one media source at a time. This platform has no video decoder: a player opens a source
// whose file is there and keeps the play state (playing, paused, looping) that a game asks for,
// while the textures it feeds show their clear colour.
UCLASS(BlueprintType)
class MEDIAASSETS_API UMediaPlayer : public UObject
{
	GENERATED_BODY()

public:
	// Closes what was open, then opens Source; with PlayOnOpen it plays at once. False (and
	// closed) for a null source or one that does not validate.
	UFUNCTION(BlueprintCallable)
	bool OpenSource(UMediaSource* Source);

	UFUNCTION(BlueprintCallable)
	void Close();

	// False when nothing is open.
	UFUNCTION(BlueprintCallable)
	bool Play();

	// False when nothing is open.
	UFUNCTION(BlueprintCallable)
	bool Pause();

	UFUNCTION(BlueprintCallable)
	bool SetLooping(bool bLooping);

	UFUNCTION(BlueprintPure)
	bool IsLooping() const { return bLoop; }

	UFUNCTION(BlueprintPure)
	bool IsPlaying() const { return bOpen && bPlaying; }

	UFUNCTION(BlueprintPure)
	bool IsPaused() const { return bOpen && !bPlaying; }

	// A source is open.
	UFUNCTION(BlueprintPure)
	bool IsReady() const { return bOpen; }

	// The address of the open source; empty when closed.
	UFUNCTION(BlueprintPure)
	FString GetUrl() const { return bOpen ? Url : FString(); }

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool PlayOnOpen = true;

private:
	UPROPERTY(Transient)
	bool bLoop = false;

	FString Url;
	bool bOpen = false;
	bool bPlaying = false;
};
