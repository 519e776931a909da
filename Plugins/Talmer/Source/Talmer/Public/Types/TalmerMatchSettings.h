#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "TalmerMatchSettings.generated.h"

// The settings of one match. The lobby edits them and the session starts the match with them, so
// they sit below both.
USTRUCT(BlueprintType)
struct FTalmerMatchSettings
{
	GENERATED_BODY()

	// Index into the project's map list.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 MapIndex = 0;

	// Index into the project's mode list.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 ModeIndex = 0;

	// 0 means no limit.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 TimeLimitMinutes = 10;

	// 0 means none.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 ScoreLimit = 0;

	// 0 and 1 mean every player for himself.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 Teams = 0;

	bool operator==(const FTalmerMatchSettings& Other) const
	{
		return MapIndex == Other.MapIndex && ModeIndex == Other.ModeIndex && TimeLimitMinutes == Other.TimeLimitMinutes && ScoreLimit == Other.ScoreLimit && Teams == Other.Teams;
	}
	bool operator!=(const FTalmerMatchSettings& Other) const { return !(*this == Other); }
};
