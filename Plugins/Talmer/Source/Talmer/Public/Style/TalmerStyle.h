#pragma once

#include "CoreMinimal.h"
#include "Engine/DataAsset.h"
#include "Engine/Texture2D.h"
#include "Fonts/SlateFontInfo.h"
#include "InputCoreTypes.h"
#include "Layout/Margin.h"
#include "Sound/SoundBase.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerStyleTypes.h"
#include "Style/TalmerTexture.h"
#include "Types/TalmerGamepadStyle.h"
#include "Types/TalmerMainMenuLayout.h"
#include "Types/TalmerMenuBackgroundType.h"
#include "UObject/SoftObjectPtr.h"

#include "TalmerStyle.generated.h"

class UFont;

// The look and sound of the whole interface: palette, fonts and sizes, spacing, screen
// transitions (from UTalmerStyleLook, which most widgets read alone), UI sounds, menu music, menu
// background, gamepad prompts and texture overrides. Widgets never keep these values: they ask
// TalmerUI::GetStyle (or TalmerUI::GetStyleLook) for the effective style whenever they need one (see
// Style/TalmerUIStyle.h). Colours are linear.
UCLASS(BlueprintType)
class TALMER_API UTalmerStyle : public UTalmerStyleLook
{
	GENERATED_BODY()

public:
	UTalmerStyle();

	// Overwrites the palette and the preset's spacing and motion fields, then marks the style
	// Custom. Custom (or a value outside the list) only marks it Custom.
	UFUNCTION(BlueprintCallable)
	void ApplyPreset(ETalmerStylePreset InPreset);

	// The font of a text role: the style's font family (else the engine font) at the role's
	// size, typeface and letter spacing.
	UFUNCTION(BlueprintPure)
	FSlateFontInfo GetFont(ETalmerFont Font) const;

	// The sound of a UI sound slot; null for an empty slot and for Count and beyond.
	UFUNCTION(BlueprintPure)
	USoundBase* GetUISound(ETalmerUISound Sound) const;

	// UI sounds, one per ETalmerUISound value in its order

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundBase> HoverSound;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundBase> ConfirmSound;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundBase> BackSound;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundBase> TabSound;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundBase> SliderTickSound;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundBase> ToggleOnSound;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundBase> ToggleOffSound;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundBase> ErrorSound;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundBase> MenuOpenSound;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundBase> MenuCloseSound;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundBase> ListenSound;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundBase> KeyBoundSound;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundBase> AppliedSound;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundBase> CountdownTickSound;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundBase> NotificationSound;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float UISoundVolume;

	// Shortest time between two hover sounds, in seconds.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float HoverSoundInterval;

	// Shortest time between two slider ticks, in seconds.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float SliderSoundInterval;

	// Menu background

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerMenuBackground MenuBackground;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TSoftObjectPtr<UTexture2D> MenuBackgroundImage;

	// Path of the media file played as the background.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FString MenuBackgroundVideo;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor MenuBackgroundColor;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MenuBackgroundDim;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float LiveSceneDim;

	// Menu music

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundBase> MenuMusic;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MusicVolume;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MusicFadeInSeconds;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MusicFadeOutSeconds;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bLoopMusic;

	// Seconds into the track where the music starts.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MusicStartTime;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bKeepMusicInPauseMenu;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundBase> PauseMenuMusic;

	// Prompts and textures

	// The prompts shown until the player chooses a gamepad style.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerGamepadStyle DefaultGamepadStyle;

	// Textures drawn for keys instead of the built-in key caps.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TMap<FKey, TObjectPtr<UTexture2D>> KeyIcons;

	// Textures used instead of the ones the interface draws itself.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TMap<ETalmerTexture, TObjectPtr<UTexture2D>> Textures;
};
