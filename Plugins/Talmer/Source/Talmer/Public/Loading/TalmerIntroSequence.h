#pragma once

#include "CoreMinimal.h"
#include "Engine/DataAsset.h"
#include "Style/TalmerStyleTypes.h"
#include "UObject/SoftObjectPtr.h"

#include "TalmerIntroSequence.generated.h"

class UMediaSource;
class USoundBase;
class USoundClass;
class UTexture2D;

UENUM(BlueprintType)
enum class ETalmerIntroStepType : uint8
{
	LogoCard,
	Video,
};

// How a logo card comes in.
UENUM(BlueprintType)
enum class ETalmerIntroReveal : uint8
{
	Fade,
	Scale,
	SlideUp,
	None,
};

// One step of the intro: a logo card or a video.
USTRUCT(BlueprintType)
struct TALMER_API FTalmerIntroStep
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerIntroStepType Type = ETalmerIntroStepType::LogoCard;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TSoftObjectPtr<UTexture2D> Logo;

	// A side of 0 or less: 360 high, as wide as the texture's shape asks.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FVector2D LogoSize = FVector2D(0.f, 0.f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor LogoTint = FLinearColor(1.f, 1.f, 1.f, 1.f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText Title;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText Tagline;

	// Always drawn opaque.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor BackgroundColor = FLinearColor(0.008f, 0.009f, 0.012f, 1.f);

	// The tagline takes it at a little over half its strength.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor TextColor = FLinearColor(0.92f, 0.93f, 0.95f, 1.f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerIntroReveal Reveal = ETalmerIntroReveal::Scale;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerEasing Easing = ETalmerEasing::EaseOut;

	// 0 or less: shown whole at once.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float RevealTime = 1.2f;

	// Played once, StingDelay seconds into the card.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TSoftObjectPtr<USoundBase> Sting;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float StingDelay = 0.15f;

	// "{Talmer}/..." is inside the plugin's content.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FString VideoFile;

	// Wins over VideoFile.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TSoftObjectPtr<UMediaSource> MediaSource;

	// None: the project's music class.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TSoftObjectPtr<USoundClass> VideoSoundClass;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float VideoVolume = 1.f;

	// Seconds the step lasts. A card below 0 waits for the player; a video at 0 or less lasts as
	// long as the video, and a longer video is cut at this time.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float Duration = 3.f;

	// No skipping before this.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MinDuration = 0.5f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float FadeIn = 0.6f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float FadeOut = 0.6f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bSkippable = true;

	// Skipping needs a key held for HoldSeconds rather than a press.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bHoldToSkip = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float HoldSeconds = 0.8f;
};

// What the player sees before the title screen or the main menu, step by step.
UCLASS(BlueprintType)
class TALMER_API UTalmerIntroSequence : public UDataAsset
{
	GENERATED_BODY()

public:
	// The project's intro sequence; null when the project names none or it is no intro sequence.
	static UTalmerIntroSequence* Get();

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TArray<FTalmerIntroStep> Steps;

	// Once the player has seen the intro it is not played at start again.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bPlayOnlyOnce = false;

	// Escape and the pause keys end the whole intro; without, they skip like any other key.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bEscapeSkipsAll = true;

	// Kept with the asset; nothing reads it.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bPlayInEditor = true;
};
