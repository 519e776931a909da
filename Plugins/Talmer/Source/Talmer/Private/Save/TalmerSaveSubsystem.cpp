#include "Save/TalmerSaveSubsystem.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "UnrealClient.h"

UTalmerSaveSubsystem* UTalmerSaveSubsystem::Get(const UObject* WorldContext)
{
	const UWorld* World = (GEngine && WorldContext) ? GEngine->GetWorldFromContextObject(WorldContext, EGetWorldErrorMode::ReturnNull) : nullptr;
	const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	return GameInstance ? GameInstance->GetSubsystem<UTalmerSaveSubsystem>() : nullptr;
}

void UTalmerSaveSubsystem::Deinitialize()
{
	if (ScreenshotHandle.IsValid())
	{
		UGameViewportClient::OnScreenshotCaptured().Remove(ScreenshotHandle);
		ScreenshotHandle.Reset();
	}
	Super::Deinitialize();
}

void UTalmerSaveSubsystem::CaptureThumbnail()
{
	if (ScreenshotHandle.IsValid() || !GEngine || !GEngine->GameViewport)
	{
		return;
	}
	ScreenshotHandle = UGameViewportClient::OnScreenshotCaptured().AddUObject(this, &UTalmerSaveSubsystem::HandleScreenshotCaptured);
	FScreenshotRequest::RequestScreenshot(false);
}

void UTalmerSaveSubsystem::HandleScreenshotCaptured(int32 Width, int32 Height, const TArray<FColor>& Colors)
{
	UGameViewportClient::OnScreenshotCaptured().Remove(ScreenshotHandle);
	ScreenshotHandle.Reset();
	if (Width <= 0 || Height <= 0 || static_cast<int64>(Width) * Height != Colors.Num())
	{
		return;
	}
	ThumbnailPixels = Colors;
	ThumbnailWidth = Width;
	ThumbnailHeight = Height;
}
