#pragma once

#include "CoreMinimal.h"
#include "Engine/Texture2D.h"

#include "MediaTexture.generated.h"

class UMediaPlayer;
struct FMediaVideoFrame;

// The picture of a media player, usable as any brush's texture: the frame for the player's
// current time, handed over on the game thread by the player's tick (the decoding happened on the
// player's worker). Before the first frame it shows its clear colour; after the player closes it
// keeps the last frame.
//
// It is a 2D texture here (in the engine it is a texture of its own kind) so that the renderer
// draws it like every other texture.
UCLASS(BlueprintType)
class MEDIAASSETS_API UMediaTexture : public UTexture2D
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable)
	void SetMediaPlayer(UMediaPlayer* NewMediaPlayer);

	UFUNCTION(BlueprintPure)
	UMediaPlayer* GetMediaPlayer() const { return MediaPlayer; }

	// Shows Frame. With bTakePixels the pixels move in without a copy and Frame gets the texture's
	// previous buffer back; otherwise they are copied.
	void ShowFrame(FMediaVideoFrame& Frame, bool bTakePixels);

	// Whether a frame has arrived since the texture was made.
	bool HasFrame() const { return bHasFrame; }

	// UTexture: before the first frame, fills the picture with ClearColor and hands it to the
	// renderer; once frames come the renderer already has the latest one.
	void UpdateResource() override;

	// Shown while there is no frame.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor ClearColor = FLinearColor(0.f, 0.f, 0.f, 1.f);

private:
	// Keeps the CPU-side description (size, format) in line with the frames shown.
	void SetPlatformSize(int32 InSizeX, int32 InSizeY);

	UPROPERTY(Transient)
	TObjectPtr<UMediaPlayer> MediaPlayer;

	bool bHasFrame = false;
};
