#pragma once

#include "CoreMinimal.h"
#include "Engine/DataAsset.h"
#include "UObject/SoftObjectPtr.h"

#include "TalmerLoadingSettings.generated.h"

class UTexture2D;
class UWorld;

// What the loading screen shows for one level.
USTRUCT(BlueprintType)
struct TALMER_API FTalmerMapInfo
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TSoftObjectPtr<UWorld> Map;

	// The loading title when not empty.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText DisplayName;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText Description;

	// Wins over the settings' Backgrounds when set.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TSoftObjectPtr<UTexture2D> Background;
};

// How loadings look, what the new world must reach before one ends, and how long each step may
// take. Without an asset the class defaults apply, so loading works with no content at all.
UCLASS(BlueprintType)
class TALMER_API UTalmerLoadingSettings : public UDataAsset
{
	GENERATED_BODY()

public:
	// The asset the project names, or the class defaults; never null. A changed project setting
	// counts from the next call, and a path that does not load is tried again on every call.
	static const UTalmerLoadingSettings* Get();

	// The first entry whose map's package name is Level (case aside); null when none. Only long
	// package names match: a short map name names no entry.
	const FTalmerMapInfo* FindMapInfo(const FString& Level) const;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TArray<TSoftObjectPtr<UTexture2D>> Backgrounds;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bRandomBackground = true;

	// Opacity of the black layer over a background picture.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float BackgroundDim = 0.35f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TArray<FTalmerMapInfo> Maps;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bShowMapName = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bShowProgressBar = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bShowPercentage = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bShowSpinner = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bShowTips = true;

	// Empty: the three built-in tips.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TArray<FText> Tips;

	// Seconds each tip stays; 0 or less keeps the first one.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float TipInterval = 6.f;

	// Shortest loading in seconds, counted from its start.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MinimumDisplayTime = 1.5f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bWaitForStreamingLevels = true;

	// Part of the asset's format; no readiness check reads it.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bWaitForWorldPartition = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bWaitForPawn = true;

	// Seconds the pawn check waits before it counts as ready.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float PawnTimeout = 10.f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bWaitForShaders = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bPressAnyKeyToContinue = false;

	// Limit in seconds of each of preloading, travelling and waiting for the world.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MaxWaitTime = 60.f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float FadeOutTime = 0.35f;

	// Travels that did not come from OpenLevel get a loading too.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bShowOnAnyTravel = true;
};
