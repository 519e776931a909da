#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"

#include "KismetInternationalizationLibrary.generated.h"

UCLASS()
class ENGINE_API UKismetInternationalizationLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	// Switches the shown language; with SaveToConfig the game starts in it next time (the user's
	// game settings keep it). False for a culture the game does not know.
	UFUNCTION(BlueprintCallable)
	static bool SetCurrentCulture(const FString& Culture, const bool SaveToConfig = false);

	UFUNCTION(BlueprintPure)
	static FString GetCurrentCulture();
};
