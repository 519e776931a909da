#pragma once

#include "CoreMinimal.h"
#include "Engine/Texture2D.h"
#include "Types/TalmerMenuBackgroundType.h"
#include "UObject/ObjectMacros.h"

#include "TalmerMenuBackgroundLook.generated.h"

// What the menu background shows: the style's look, or one that code set in its place.
USTRUCT(BlueprintType)
struct TALMER_API FTalmerMenuBackgroundLook
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerMenuBackground Type = ETalmerMenuBackground::LiveScene;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<UTexture2D> Image = nullptr;

	// Path of the media file played in a loop.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FString Video;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor Color = FLinearColor(0.f, 0.f, 0.f, 1.f);

	// Strength of the darkening layer over the picture or the scene.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float Dim = 0.f;
};
