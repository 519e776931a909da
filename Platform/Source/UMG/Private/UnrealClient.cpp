/*
 * Keeps the one pending screenshot request in static state: its file name, whether widgets show,
 * and the frame count when it was made. RequestScreenshot fills that state, replacing an earlier
 * request, and OnScreenshotTaken or Reset ends it. A picture set for tests is held apart in
 * TestPicture and stays until it is replaced or cleared, which Reset also does.
 */
#include "UnrealClient.h"

#include "CoreGlobals.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/FileManager.h"
#include "Misc/Paths.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Templates/SharedPointer.h"

bool FScreenshotRequest::bIsScreenshotRequested = false;
bool FScreenshotRequest::bShowUI = true;
FString FScreenshotRequest::Filename;
FString FScreenshotRequest::LastFilename;
uint64 FScreenshotRequest::RequestFrame = 0;

namespace
{
	TUniquePtr<FSlateFrameBuffer>& TestPicture()
	{
		static TUniquePtr<FSlateFrameBuffer> Picture;
		return Picture;
	}
}

bool FScreenshotRequest::SetPictureForTests(int32 Width, int32 Height, const TArray<FColor>& Pixels, FColor Fill)
{
	constexpr int32 MaxSide = 16384;
	// The side limits are tested before the product, which keeps it within int32: 16384 x 16384 is
	// 268,435,456. An empty Pixels is accepted and means Fill everywhere.
	if (Width < 1 || Height < 1 || Width > MaxSide || Height > MaxSide || (Pixels.Num() > 0 && Pixels.Num() != Width * Height))
	{
		return false;
	}
	TUniquePtr<FSlateFrameBuffer> Picture = MakeUnique<FSlateFrameBuffer>(Width, Height);
	FColor* Data = Picture->GetData();
	for (int32 Index = 0; Index < Width * Height; ++Index)
	{
		Data[Index] = Pixels.Num() > 0 ? Pixels[Index] : Fill;
	}
	TestPicture() = std::move(Picture);
	return true;
}

void FScreenshotRequest::ClearPictureForTests()
{
	TestPicture().reset();
}

const FSlateFrameBuffer* FScreenshotRequest::GetPictureForTests()
{
	return TestPicture().get();
}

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
		// The extension comes off so that a number can go before it: Shot.png with a suffix
		// becomes Shot00000.png if that name is free.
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
	// Reached only when the numbers 00000 to 99999 are all taken.
	return Base + TEXT(".png");
}

void FScreenshotRequest::Reset()
{
	ClearPictureForTests();
	bIsScreenshotRequested = false;
	bShowUI = true;
	Filename.Reset();
	RequestFrame = 0;
}

void FScreenshotRequest::OnScreenshotTaken(const FString& WrittenFilename)
{
	// Empty when no file was written; unlike Filename, it outlives Reset.
	LastFilename = WrittenFilename;
	bIsScreenshotRequested = false;
	Filename.Reset();
}
