#pragma once

#include "CoreMinimal.h"
#include "Sound/SoundClass.h"
#include "UObject/Object.h"

#include "SoundMix.generated.h"

// One class adjustment of a mix: while the mix is active, sounds of SoundClassObject (and, with
// bApplyToChildren, of every class below it) play at VolumeAdjuster times their volume.
USTRUCT(BlueprintType)
struct FSoundClassAdjuster
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundClass> SoundClassObject;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float VolumeAdjuster = 1.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float PitchAdjuster = 1.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bApplyToChildren = false;
};

UCLASS(BlueprintType)
class ENGINE_API USoundMix : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	TArray<FSoundClassAdjuster> SoundClassEffects;

	UPROPERTY(EditAnywhere)
	float FadeInTime = 0.2f;

	UPROPERTY(EditAnywhere)
	float FadeOutTime = 0.2f;
};
