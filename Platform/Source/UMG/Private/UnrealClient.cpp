#include "UnrealClient.h"

#include "CoreGlobals.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/FileManager.h"
#include "Misc/Paths.h"

bool FScreenshotRequest::bIsScreenshotRequested = false;
bool FScreenshotRequest::bShowUI = true;
FString FScreenshotRequest::Filename;
FString FScreenshotRequest::LastFilename;
uint64 FScreenshotRequest::RequestFrame = 0;

void FScreenshotRequest::RequestScreenshot(bool bInShowUI, bool bAddFilenameSuffix)
{
	RequestScreenshot(FString(), bInShowUI, bAddFilenameSuffix);
}

void FScreenshotRequest::RequestScreenshot(const FString& InFilename, bool bInShowUI, bool bAddFilenameSuffix)
{
	FString Base = InFilename.IsEmpty() ? FString(TEXT("ScreenShot")) : InFilename;
	if (FPaths::IsRelative(Base))
	{
		Base = FPaths::ScreenShotDir() + Base;
	}
	if (Base.EndsWith(TEXT(".png")))
	{
		Base.LeftChopInline(4);
	}
	Filename = bAddFilenameSuffix ? MakeNumberedFilename(Base) : Base + TEXT(".png");
	bShowUI = bInShowUI;
	bIsScreenshotRequested = true;
	// Counted in painted frames: the shot shows a frame painted after the request.
	RequestFrame = FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetFrameNumber() : 0;
}

FString FScreenshotRequest::MakeNumberedFilename(const FString& Base)
{
	for (int32 Index = 0; Index < 100000; ++Index)
	{
		const FString Candidate = FString::Printf(TEXT("%s%05d.png"), *Base, Index);
		if (!IFileManager::Get().FileExists(*Candidate))
		{
			return Candidate;
		}
	}
	return Base + TEXT(".png");
}

void FScreenshotRequest::Reset()
{
	bIsScreenshotRequested = false;
	bShowUI = true;
	Filename.Reset();
	RequestFrame = 0;
}

void FScreenshotRequest::OnScreenshotTaken(const FString& WrittenFilename)
{
	LastFilename = WrittenFilename;
	bIsScreenshotRequested = false;
	Filename.Reset();
}
