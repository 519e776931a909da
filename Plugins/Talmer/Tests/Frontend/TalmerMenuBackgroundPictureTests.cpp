/*
 * Runs the game and judges the menu background by the colours of single pixels. The fixture fixes
 * the screen at 1920 x 1080; each test hands the menu subsystem a picture or a video, pushes a
 * screen to bring the background up, and reads captured frames. Pixels are sorted into a leading
 * colour or none, so the checks survive dimming and small colour shifts.
 */
#include "Engine/Texture2D.h"
#include "Framework/Application/SlateApplication.h"
#include "Frontend/TalmerMenuBackground.h"
#include "GameTestEngine.h"
#include "Interfaces/IPluginManager.h"
#include "MediaPlayer.h"
#include "Menu/TalmerBackgroundTestTypes.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Misc/Paths.h"
#include "Rendering/SlateFrameBuffer.h"
#include "UITestHelpers.h"

#include <gtest/gtest.h>

namespace
{
	const FColor Green(0, 255, 0, 255);
	const FColor Red(255, 0, 0, 255);
	const FColor Blue(0, 0, 255, 255);

	// Which of red, green and blue clearly leads in the pixel; '-' when none does (black, grey).
	char Dominant(const FColor& Pixel)
	{
		const int32 Channels[3] = {Pixel.R, Pixel.G, Pixel.B};
		for (int32 Index = 0; Index < 3; ++Index)
		{
			// The modulo picks the two other channels: for green, index 1, they are 2 and 0.
			const int32 Others = FMath::Max(Channels[(Index + 1) % 3], Channels[(Index + 2) % 3]);
			// Red at half brightness, (128, 0, 0), still gives 'R': 128 is over 60 and over 0 +
			// 60. (200, 180, 0) gives '-', as red leads by only 20.
			if (Channels[Index] > 60 && Channels[Index] > Others + 60)
			{
				return "RGB"[Index];
			}
		}
		return '-';
	}
}

// What the background draws on a 16:9 screen behind a screen that draws nothing itself.
class FTalmerMenuBackgroundPictureTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// A fatal failure in the base returns from the base's SetUp alone, so it has to be checked
		// here before going on.
		if (HasFatalFailure())
		{
			return;
		}
		FSlateApplication::Get().SetViewportSize(FVector2D(1920.f, 1080.f));
		TickFrames(2);
	}

	UTalmerMenuSubsystem* Menu() const { return UTalmerMenuSubsystem::GetForPlayerController(GetPlayerController()); }

	bool Capture(FSlateFrameBuffer& Frame)
	{
		// One more frame, so that what the test has just changed is painted before the pixels are
		// read.
		TickFrames(1);
		return FUITestHelpers::CaptureFrame(Frame);
	}
};

TEST_F(FTalmerMenuBackgroundPictureTest, AWidePictureCoversTheScreenCroppedAtItsSidesUnderTheDim)
{
	// 1024 x 512: a green band at the far left, then red, then blue for the right half. Filling
	// 1920 x 1080 scales it by 1080 / 512, which leaves 120 pixels off each side: the band.
	UTexture2D* Picture = UTexture2D::CreateTransient(1024, 512);
	ASSERT_NE(Picture, nullptr);
	FByteBulkData& Bulk = Picture->GetPlatformData()->Mips[0].BulkData;
	FColor* Pixels = static_cast<FColor*>(Bulk.Lock(LOCK_READ_WRITE));
	for (int32 Y = 0; Y < 512; ++Y)
	{
		for (int32 X = 0; X < 1024; ++X)
		{
			// The first match wins: columns 0 to 39 are green, 40 to 511 red, 512 to 1023 blue.
			Pixels[Y * 1024 + X] = X < 40 ? Green : X < 512 ? Red
															: Blue;
		}
	}
	Bulk.Unlock();
	// Builds the render resource from the mip, so it has to follow the writing and the unlock.
	Picture->UpdateResource();

	Menu()->SetMenuBackgroundImage(Picture, 0.5f);
	ASSERT_NE(Menu()->PushScreen(UTalmerBackdropTestScreen::StaticClass()), nullptr);
	FSlateFrameBuffer Frame;
	ASSERT_TRUE(Capture(Frame));
	ASSERT_EQ(Frame.GetWidth(), 1920);
	ASSERT_EQ(Frame.GetHeight(), 1080);
	struct FProbe
	{
		int32 X;
		int32 Y;
		char Expected;
	};
	// A picture stretched to fit would show green at x = 2, and one fitted by width would leave 60
	// empty pixels above and below, caught at y = 2 and 1077. The colours meet at x = 960, so 900
	// and 1020 show that the crop is centred.
	const FProbe Probes[] = {
		{2, 2, 'R'},
		{2, 540, 'R'},
		{2, 1077, 'R'},
		{900, 2, 'R'},
		{1917, 2, 'B'},
		{1917, 540, 'B'},
		{1917, 1077, 'B'},
		{1020, 1077, 'B'},
	};
	for (const FProbe& Probe : Probes)
	{
		const FColor Pixel = Frame.GetPixel(Probe.X, Probe.Y);
		EXPECT_EQ(Dominant(Pixel), Probe.Expected) << "at " << Probe.X << ", " << Probe.Y << ": " << TCHAR_TO_UTF8(*Pixel.ToString());
	}
	const FColor Left = Frame.GetPixel(2, 540);
	EXPECT_LT(Left.R, 230) << "the dim darkens the picture";
}

TEST_F(FTalmerMenuBackgroundPictureTest, AVideoPlaysItsClipOnTheScreenAndStartsOverAtItsEnd)
{
	// The media tests' clip: a second each of red, green and blue.
	const TSharedPtr<IPlugin> Plugin = IPluginManager::Get().FindPlugin(TEXT("Talmer"));
	ASSERT_TRUE(Plugin.IsValid());
	FString Clip = FPaths::ConvertRelativePathToFull(Plugin->GetBaseDir() / TEXT("../../Platform/Tests/MediaAssets/Data/Colours.mp4"));
	FPaths::CollapseRelativeDirectories(Clip);
	ASSERT_TRUE(FPaths::FileExists(Clip)) << TCHAR_TO_UTF8(*Clip);

	Menu()->SetMenuBackgroundVideo(Clip, 0.f);
	UTalmerScreen* Screen = Menu()->PushScreen(UTalmerBackdropTestScreen::StaticClass());
	ASSERT_NE(Screen, nullptr);
	UTalmerMenuBackground* Background = Menu()->GetMenuBackgroundWidget();
	ASSERT_NE(Background, nullptr);
	UMediaPlayer* Player = Background->GetMediaPlayer();
	ASSERT_NE(Player, nullptr);

	struct FSample
	{
		double At;
		char Expected;
	};
	// Past 3 s the clip has looped back to its red second.
	const FSample Samples[] = {{0.5, 'R'}, {1.5, 'G'}, {2.5, 'B'}, {3.5, 'R'}, {4.5, 'G'}};
	double Elapsed = 0.0;
	for (const FSample& Sample : Samples)
	{
		// Ticks just the difference to the last sample. The extra frame each capture ticks is not
		// counted in Elapsed, a drift the half-second margin absorbs.
		TickSeconds(Sample.At - Elapsed);
		Elapsed = Sample.At;
		FSlateFrameBuffer Frame;
		ASSERT_TRUE(Capture(Frame));
		const FColor Centre = Frame.GetPixel(Frame.GetWidth() / 2, Frame.GetHeight() / 2);
		const FColor Corner = Frame.GetPixel(3, 3);
		EXPECT_EQ(Dominant(Centre), Sample.Expected) << "at " << Sample.At << " s: " << TCHAR_TO_UTF8(*Centre.ToString());
		EXPECT_EQ(Dominant(Corner), Sample.Expected) << "the clip fills the screen, at " << Sample.At << " s";
	}
	EXPECT_TRUE(Player->IsPlaying());

	Menu()->PopScreen(Screen);
	EXPECT_FALSE(Player->IsReady()) << "the clip stops with the background";
	FSlateFrameBuffer After;
	ASSERT_TRUE(Capture(After));
	// Black, grey or a weak tint passes here; a clear red, green or blue would mean the clip is
	// still drawn.
	EXPECT_EQ(Dominant(After.GetPixel(After.GetWidth() / 2, After.GetHeight() / 2)), '-');
}
