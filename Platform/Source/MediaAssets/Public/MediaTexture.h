#pragma once

#include "CoreMinimal.h"
#include "Engine/Texture2D.h"

#include "MediaTexture.generated.h"

class UMediaPlayer;

// The picture of a media player, usable as any brush's texture. With no decoder on this platform
// it always shows its clear colour, as a player's texture does before the first frame.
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

	// UTexture: fills the picture with ClearColor and hands it to the renderer.
	void UpdateResource() override;

	// Shown while there is no frame.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor ClearColor = FLinearColor(0.f, 0.f, 0.f, 1.f);

private:
	UPROPERTY(Transient)
	TObjectPtr<UMediaPlayer> MediaPlayer;
};
