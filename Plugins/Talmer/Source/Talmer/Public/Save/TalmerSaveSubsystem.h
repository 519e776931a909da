#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Math/Color.h"
#include "Subsystems/GameInstanceSubsystem.h"

#include "TalmerSaveSubsystem.generated.h"

// Saving and loading for the game instance. The picture of the next save is taken from the game
// before a menu covers it.
UCLASS()
class TALMER_API UTalmerSaveSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	// The save subsystem of the context's world's game instance; null outside a game.
	static UTalmerSaveSubsystem* Get(const UObject* WorldContext);

	// USubsystem
	void Deinitialize() override;

	// Asks for a screenshot of the game without the interface; it becomes the thumbnail of the
	// next save when a later frame delivers it. Nothing while one is on its way or without a
	// game viewport.
	UFUNCTION(BlueprintCallable)
	void CaptureThumbnail();

	bool IsThumbnailPending() const { return ScreenshotHandle.IsValid(); }

	// The last picture taken, rows top to bottom; empty until the first. A picture that arrives
	// malformed leaves the previous one.
	TArray<FColor> ThumbnailPixels;
	int32 ThumbnailWidth = 0;
	int32 ThumbnailHeight = 0;

private:
	void HandleScreenshotCaptured(int32 Width, int32 Height, const TArray<FColor>& Colors);

	FDelegateHandle ScreenshotHandle;
};
