/*
 * Thin static wrappers that pass requests to quit, list screen resolutions and read or change the
 * culture on to the engine's core services.
 */
#include "CoreGlobals.h"
#include "Engine/DisplayModel.h"
#include "Internationalization/Culture.h"
#include "Internationalization/Internationalization.h"
#include "Kismet/KismetInternationalizationLibrary.h"
#include "Kismet/KismetSystemLibrary.h"

void UKismetSystemLibrary::QuitGame(const UObject* WorldContextObject, APlayerController* SpecificPlayer, TEnumAsByte<EQuitPreference::Type> QuitPreference, bool bIgnorePlatformRestrictions)
{
	// This only raises the exit request; control returns to the caller, whose code keeps running.
	RequestEngineExit(TEXT("QuitGame"));
}

bool UKismetSystemLibrary::GetSupportedFullscreenResolutions(TArray<FIntPoint>& Resolutions)
{
	// The caller's array is replaced, not extended, and false means that the list is empty.
	Resolutions = FDisplayModel::Get().GetSupportedFullscreenResolutions();
	return Resolutions.Num() > 0;
}

bool UKismetSystemLibrary::GetConvenientWindowedResolutions(TArray<FIntPoint>& Resolutions)
{
	Resolutions = FDisplayModel::Get().GetConvenientWindowedResolutions();
	return Resolutions.Num() > 0;
}

bool UKismetInternationalizationLibrary::SetCurrentCulture(const FString& Culture, const bool SaveToConfig)
{
	return FInternationalization::Get().SetCurrentCulture(Culture, SaveToConfig);
}

FString UKismetInternationalizationLibrary::GetCurrentCulture()
{
	// This is the culture's code, such as en-US, not a name meant for display.
	return FInternationalization::Get().GetCurrentCulture()->GetName();
}
