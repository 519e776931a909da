#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerMenuBackground.generated.h"

class UFileMediaSource;
class UImage;
class UMediaPlayer;
class UMediaTexture;

// The full-screen layer behind the menu screens: the live scene under a dim, a picture, a looping
// video or a plain colour. It reads the look from its player's menu subsystem once, when it is
// constructed; the menu subsystem makes a new one when the look changes.
UCLASS()
class TALMER_API UTalmerMenuBackground : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	UTalmerMenuBackground();

	// The player of a video background; null otherwise.
	UFUNCTION(BlueprintCallable)
	UMediaPlayer* GetMediaPlayer() const { return MediaPlayer; }

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UImage> Fill;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UImage> BackgroundImage;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UImage> DimImage;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UMediaPlayer> MediaPlayer;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UMediaTexture> MediaTexture;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UFileMediaSource> Source;

protected:
	// Shows the look in force for the owning player.
	void ApplyLook();
	void StopVideo();

	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeConstruct() override;
	void NativeDestruct() override;
};
