#pragma once

#include "CoreMinimal.h"
#include "Engine/DataAsset.h"

#include "TalmerIntroSequence.generated.h"

UENUM(BlueprintType)
enum class ETalmerIntroStepType : uint8
{
	LogoCard,
	Video,
};

// One step of the intro: a logo card or a video.
USTRUCT(BlueprintType)
struct TALMER_API FTalmerIntroStep
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerIntroStepType Type = ETalmerIntroStepType::LogoCard;

	// Seconds the step lasts.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float Duration = 3.f;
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
};
