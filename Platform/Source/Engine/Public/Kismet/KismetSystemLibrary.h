#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Math/IntPoint.h"

#include "KismetSystemLibrary.generated.h"

class APlayerController;

UENUM()
namespace EQuitPreference
{
	enum Type
	{
		Quit,
		// Sends a mobile game to the background; a desktop game quits.
		Background,
	};
}

UCLASS()
class ENGINE_API UKismetSystemLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	// Asks the engine loop to end; it leaves at the end of the current frame.
	UFUNCTION(BlueprintCallable)
	static void QuitGame(const UObject* WorldContextObject, APlayerController* SpecificPlayer, TEnumAsByte<EQuitPreference::Type> QuitPreference, bool bIgnorePlatformRestrictions);

	// The display's fullscreen modes, smallest first; false when it offers none.
	UFUNCTION(BlueprintCallable)
	static bool GetSupportedFullscreenResolutions(TArray<FIntPoint>& Resolutions);
	// Window sizes that fit on the desktop, smallest first; false when none do.
	UFUNCTION(BlueprintCallable)
	static bool GetConvenientWindowedResolutions(TArray<FIntPoint>& Resolutions);
};
