#include "CoreGlobals.h"
#include "Engine/DisplayModel.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/GameUserSettings.h"
#include "HAL/PlatformTime.h"
#include "LaunchEngineLoop.h"
#include "LaunchTestSupport.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Rendering/SlateFrameBuffer.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The launch loop with no display: the virtual clock, the viewport at the applied video mode, and
// the picture of the run written where a newcomer finds it.
namespace
{
	class FHeadlessLaunchTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			ASSERT_TRUE(Project.IsValid());
			// Whatever the machine has, these runs must not find a display.
			unsetenv("DISPLAY");
			unsetenv("WAYLAND_DISPLAY");
			ResetEngineExitRequestForTests();
			FDisplayModel::Get().ResetForTests();
		}
		void TearDown() override
		{
			Loop.Exit();
			ResetEngineExitRequestForTests();
		}

		// A small windowed video mode from the command line, so the frame is quick to check.
		FLaunchParams MakeParams(const TCHAR* CommandLine = TEXT("-ResX=320 -ResY=200 -Windowed"))
		{
			FLaunchParams Params;
			Params.CommandLine = CommandLine;
			Params.ProjectDir = Project.GetDir();
			Params.ProjectName = TEXT("LaunchTest");
			Params.Engine.Map = TEXT("none");
			Params.HeadlessScreenshotName = TEXT("LaunchShot");
			return Params;
		}

		TSharedRef<SLaunchKeyProbe> ShowProbe()
		{
			TSharedRef<SLaunchKeyProbe> Probe = SNew(SLaunchKeyProbe);
			UGameViewportClient* Viewport = UGameViewportClient::Get();
			EXPECT_NE(Viewport, nullptr);
			if (Viewport)
			{
				Viewport->AddViewportWidgetContent(Probe, 0);
			}
			return Probe;
		}

		FLaunchTestProject Project;
		FLaunchLoop Loop;
	};
}

TEST(LaunchSwitches, ModeAndLengthFromTheCommandLine)
{
	struct FCase
	{
		const TCHAR* CommandLine;
		ELaunchMode Mode;
		double Seconds;
	};
	const FCase Cases[] = {
		{TEXT(""), ELaunchMode::Auto, 0.0},
		{TEXT("-headless"), ELaunchMode::Headless, 0.0},
		{TEXT("--headless -Seconds=2.5"), ELaunchMode::Headless, 2.5},
		{TEXT("/Game/Maps/X -nullrhi"), ELaunchMode::Headless, 0.0},
		// The window mode of the settings, not a request for a window.
		{TEXT("-windowed"), ELaunchMode::Auto, 0.0},
		{TEXT("-headlessly"), ELaunchMode::Auto, 0.0},
		{TEXT("-Seconds=-1"), ELaunchMode::Auto, 0.0},
		{TEXT("-Seconds=soon"), ELaunchMode::Auto, 0.0},
		{TEXT("-Seconds=20"), ELaunchMode::Auto, 20.0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.CommandLine).ToUtf8());
		EXPECT_EQ(FLaunchLoop::ParseMode(Case.CommandLine, ELaunchMode::Auto), Case.Mode);
		EXPECT_DOUBLE_EQ(FLaunchLoop::ParseSeconds(Case.CommandLine, 0.0), Case.Seconds);
	}
	EXPECT_EQ(FLaunchLoop::ParseMode(TEXT("-windowed"), ELaunchMode::Windowed), ELaunchMode::Windowed);
}

TEST_F(FHeadlessLaunchTest, RunOfFramesWritesTheViewportAsPng)
{
	FLaunchParams Params = MakeParams();
	// A window is asked for, but there is no display to open one on.
	Params.Mode = ELaunchMode::Windowed;
	Params.MaxFrames = 12;
	ASSERT_TRUE(Loop.PreInit(Params));
	ASSERT_TRUE(Loop.Init());
	EXPECT_FALSE(Loop.IsWindowed());
	EXPECT_FALSE(Loop.GetWindow().IsValid());
	EXPECT_TRUE(FPlatformTime::IsVirtualClock());
	ShowProbe();

	EXPECT_EQ(Loop.Run(), 0);
	EXPECT_EQ(Loop.GetFrameCount(), 12);
	EXPECT_NEAR(Loop.GetElapsedSeconds(), 12.0 / 60.0, 1e-6);

	const FString Filename = Loop.GetScreenshotFilename();
	EXPECT_EQ(Filename, FPaths::ScreenShotDir() + TEXT("LaunchShot.png"));
	EXPECT_TRUE(Filename.StartsWith(Project.GetDir()));
	FSlateFrameBuffer Png;
	ASSERT_TRUE(Png.LoadPng(Filename)) << Filename.ToUtf8();
	EXPECT_EQ(Png.GetWidth(), 320);
	EXPECT_EQ(Png.GetHeight(), 200);
	// The probe fills the viewport: the picture shows it, not a black frame.
	const FColor Expected = SLaunchKeyProbe::GetFillColor().ToFColor(true);
	const FColor Centre = Png.GetPixel(160, 100);
	EXPECT_NEAR(Centre.R, Expected.R, 2);
	EXPECT_NEAR(Centre.G, Expected.G, 2);
	EXPECT_NEAR(Centre.B, Expected.B, 2);
}

TEST_F(FHeadlessLaunchTest, TheFrameLogIsWrittenOneLineAFrame)
{
	FLaunchParams Params = MakeParams(TEXT("-ResX=320 -ResY=200 -Windowed -FrameLog=Frames.csv"));
	Params.MaxFrames = 12;
	Params.MaxFrameLog = 8;
	ASSERT_TRUE(Loop.PreInit(Params));
	ASSERT_TRUE(Loop.Init());
	EXPECT_EQ(Loop.Run(), 0);
	// Bounded: the oldest frames made room for the newest.
	ASSERT_GT(Loop.GetFrameLog().Num(), 0);
	EXPECT_LE(Loop.GetFrameLog().Num(), 8);
	EXPECT_EQ(Loop.GetFrameLog().Last().Frame, 12);
	const int32 Logged = Loop.GetFrameLog().Num();
	Loop.Exit();

	const FString Written = Loop.GetWrittenFrameLogFile();
	EXPECT_EQ(Written, FPaths::ProjectLogDir() + TEXT("Frames.csv"));
	FString Text;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Text, *Written)) << Written.ToUtf8();
	TArray<FString> Lines;
	Text.ParseIntoArray(Lines, TEXT("\n"), true);
	ASSERT_EQ(Lines.Num(), Logged + 1);
	EXPECT_EQ(Lines[0], FString(TEXT("frame,start_ms,work_ms,painted_pixels,presented,start_monotonic_s")));
	EXPECT_TRUE(Lines.Last().StartsWith(TEXT("12,")));
}

TEST_F(FHeadlessLaunchTest, ViewportFollowsEveryAppliedVideoMode)
{
	ASSERT_TRUE(Loop.PreInit(MakeParams()));
	ASSERT_TRUE(Loop.Init());
	Loop.Tick();
	EXPECT_EQ(FSlateApplication::Get().GetViewportSize(), FVector2D(320.f, 200.f));

	UGameUserSettings* Settings = UGameUserSettings::GetGameUserSettings();
	ASSERT_NE(Settings, nullptr);
	Settings->SetScreenResolution(FIntPoint(400, 300));
	Settings->SetFullscreenMode(EWindowMode::Windowed);
	Loop.Tick();
	// Chosen but not applied: nothing moves.
	EXPECT_EQ(FSlateApplication::Get().GetViewportSize(), FVector2D(320.f, 200.f));
	Settings->ApplyResolutionSettings(false);
	Loop.Tick();
	EXPECT_EQ(FSlateApplication::Get().GetViewportSize(), FVector2D(400.f, 300.f));

	// Windowed fullscreen covers the desktop.
	Settings->SetFullscreenMode(EWindowMode::WindowedFullscreen);
	Settings->ApplyResolutionSettings(false);
	Loop.Tick();
	const FIntPoint Desktop = FDisplayModel::Get().GetDesktopResolution();
	EXPECT_EQ(FSlateApplication::Get().GetViewportSize(), FVector2D((float)Desktop.X, (float)Desktop.Y));
}

TEST_F(FHeadlessLaunchTest, AnEarlyExitStillLeavesThePicture)
{
	FLaunchParams Params = MakeParams(TEXT("-headless -ResX=64 -ResY=48 -Windowed"));
	Params.HeadlessSeconds = 3.0;
	ASSERT_TRUE(Loop.PreInit(Params));
	ASSERT_TRUE(Loop.Init());
	ShowProbe();
	EXPECT_TRUE(Loop.Tick());
	RequestEngineExit(TEXT("test"));
	EXPECT_FALSE(Loop.Tick());

	EXPECT_EQ(Loop.Run(), 0);
	EXPECT_EQ(Loop.GetFrameCount(), 2);
	FSlateFrameBuffer Png;
	ASSERT_TRUE(Png.LoadPng(Loop.GetScreenshotFilename()));
	EXPECT_EQ(Png.GetWidth(), 64);
	EXPECT_EQ(Png.GetHeight(), 48);
}

TEST_F(FHeadlessLaunchTest, HeadlessRunsEndByThemselves)
{
	// Nothing bounds the run but the headless length, on the virtual clock.
	FLaunchParams Params = MakeParams();
	Params.HeadlessScreenshotName.Empty();
	Params.HeadlessSeconds = 0.25;
	ASSERT_TRUE(Loop.PreInit(Params));
	ASSERT_TRUE(Loop.Init());
	EXPECT_EQ(Loop.Run(), 0);
	EXPECT_EQ(Loop.GetFrameCount(), 15);
	EXPECT_TRUE(Loop.GetScreenshotFilename().IsEmpty());
	Loop.Exit();

	// -Seconds wins, and the loop boots again after an exit: the engine it boots ticks the UI once
	// a frame, as the first one did, not once for each engine the process has run.
	Params.CommandLine = TEXT("-ResX=320 -ResY=200 -Windowed -Seconds=0.5");
	ASSERT_TRUE(Loop.PreInit(Params));
	ASSERT_TRUE(Loop.Init());
	const uint64 UIFramesBefore = FSlateApplication::Get().GetFrameNumber();
	EXPECT_EQ(Loop.Run(), 0);
	EXPECT_EQ(Loop.GetFrameCount(), 30);
	EXPECT_EQ(FSlateApplication::Get().GetFrameNumber() - UIFramesBefore, 30u);
}

TEST_F(FHeadlessLaunchTest, MissingProjectIsRefused)
{
	FLaunchParams Params = MakeParams();
	Params.ProjectDir = Project.GetDir() + TEXT("does/not/exist");
	EXPECT_FALSE(Loop.PreInit(Params));
	EXPECT_FALSE(Loop.IsInitialized());
}
