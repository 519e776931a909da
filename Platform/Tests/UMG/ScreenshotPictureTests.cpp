// Screenshots that tests hand in: a picture of a chosen size goes the way a rendered frame would,
// to the listeners at the end of a later frame, or to the file when nobody listens.
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/FileManager.h"
#include "Misc/Paths.h"
#include "Rendering/SlateFrameBuffer.h"
#include "UITestHelpers.h"
#include "UnrealClient.h"

namespace
{
	class FScreenshotPictureTest : public FTalmerUITestBase
	{
	protected:
		void SetUp() override
		{
			FTalmerUITestBase::SetUp();
			Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda([this](int32 Width, int32 Height, const TArray<FColor>& Pixels)
																		   {
				Sizes.Add(FIntPoint(Width, Height));
				LastPixels = Pixels; });
		}
		void TearDown() override
		{
			UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
			FTalmerUITestBase::TearDown();
		}

		TArray<FIntPoint> Sizes;
		TArray<FColor> LastPixels;
		FDelegateHandle Handle;
	};
}

TEST_F(FScreenshotPictureTest, AHandedInPictureIsDeliveredAndWrittenAtItsSize)
{
	struct FCase
	{
		int32 Width;
		int32 Height;
		bool bShowUI;
	};
	// The sizes a thumbnail is made from: wide, one row high, narrower than a thumbnail.
	const FCase Cases[] = {{1920, 1080, false}, {1000, 1, true}, {100, 50, false}};
	const FColor Fill(10, 200, 30, 255);
	for (const FCase& Case : Cases)
	{
		Sizes.Reset();
		ASSERT_TRUE(FScreenshotRequest::SetPictureForTests(Case.Width, Case.Height, TArray<FColor>(), Fill));
		FScreenshotRequest::RequestScreenshot(TEXT("HandedIn"), Case.bShowUI, false);
		EXPECT_TRUE(Sizes.IsEmpty()) << "not before a frame has been painted";
		TickFrames(2);
		ASSERT_EQ(Sizes.Num(), 1) << Case.Width;
		EXPECT_EQ(Sizes[0], FIntPoint(Case.Width, Case.Height));
		ASSERT_EQ(LastPixels.Num(), Case.Width * Case.Height);
		EXPECT_EQ(LastPixels.Last(), Fill);
		// A listener takes the picture in place of the file.
		const FString Filename = FPaths::ScreenShotDir() + TEXT("HandedIn.png");
		IFileManager::Get().Delete(*Filename);
		EXPECT_TRUE(FScreenshotRequest::GetLastScreenshotFilename().IsEmpty());
		EXPECT_FALSE(FPaths::FileExists(Filename));

		// Nobody listening: the picture goes to the file at its size.
		UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
		FScreenshotRequest::RequestScreenshot(TEXT("HandedIn"), Case.bShowUI, false);
		TickFrames(2);
		Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda([this](int32 Width, int32 Height, const TArray<FColor>& Pixels)
																	   {
			Sizes.Add(FIntPoint(Width, Height));
			LastPixels = Pixels; });
		EXPECT_EQ(FScreenshotRequest::GetLastScreenshotFilename(), Filename);
		FSlateFrameBuffer Written;
		ASSERT_TRUE(Written.LoadPng(Filename));
		EXPECT_EQ(Written.GetWidth(), Case.Width);
		EXPECT_EQ(Written.GetHeight(), Case.Height);
		EXPECT_EQ(Written.GetPixel(Case.Width - 1, Case.Height - 1), Fill);
	}

	// Given pixels are used as they are; without the hook the viewport is shot again.
	const TArray<FColor> Pixels = {FColor(255, 0, 0, 255), FColor(0, 0, 255, 255)};
	ASSERT_TRUE(FScreenshotRequest::SetPictureForTests(2, 1, Pixels));
	FScreenshotRequest::RequestScreenshot(false, true);
	TickFrames(2);
	EXPECT_EQ(LastPixels, Pixels);
	FScreenshotRequest::ClearPictureForTests();
	FScreenshotRequest::RequestScreenshot(false, true);
	TickFrames(2);
	const FVector2D Viewport = FSlateApplication::Get().GetViewportSize();
	EXPECT_EQ(Sizes.Last(), FIntPoint(FMath::RoundToInt(Viewport.X), FMath::RoundToInt(Viewport.Y)));
}

TEST_F(FScreenshotPictureTest, AnUnusablePictureIsRefusedAndTheHookKept)
{
	ASSERT_TRUE(FScreenshotRequest::SetPictureForTests(4, 4));
	struct FCase
	{
		int32 Width;
		int32 Height;
		int32 PixelCount;
	};
	const FCase Cases[] = {{0, 10, 0}, {10, -1, 0}, {20000, 1, 0}, {3, 3, 8}};
	for (const FCase& Case : Cases)
	{
		TArray<FColor> Pixels;
		Pixels.SetNum(Case.PixelCount);
		EXPECT_FALSE(FScreenshotRequest::SetPictureForTests(Case.Width, Case.Height, Pixels)) << Case.Width << "x" << Case.Height;
	}
	ASSERT_NE(FScreenshotRequest::GetPictureForTests(), nullptr);
	EXPECT_EQ(FScreenshotRequest::GetPictureForTests()->GetWidth(), 4);
}
