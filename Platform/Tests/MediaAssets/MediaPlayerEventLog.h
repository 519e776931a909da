#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "MediaPlayerEventLog.generated.h"

// Writes down what a media player announces, in order, as a script's handlers would see it.
UCLASS()
class UMediaPlayerEventLog : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void HandleOpened(FString Url) { Log.Add(TEXT("opened ") + Url); }

	UFUNCTION()
	void HandleOpenFailed(FString Url) { Log.Add(TEXT("failed ") + Url); }

	UFUNCTION()
	void HandleEndReached() { Log.Add(TEXT("end")); }

	TArray<FString> Log;
};
