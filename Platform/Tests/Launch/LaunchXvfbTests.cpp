#include "AudioDevice.h"
#include "CoreGlobals.h"
#include "Engine/DisplayModel.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "EngineAudioOutput.h"
#include "GameFramework/GameUserSettings.h"
#include "GenericPlatform/GenericApplication.h"
#include "HAL/PlatformTime.h"
#include "InputCoreTypes.h"
#include "Kismet/GameplayStatics.h"
#include "LaunchEngineLoop.h"
#include "LaunchTestSupport.h"
#include "MoviePlayer.h"
#include "Styling/CoreStyle.h"
#include "UMGModule.h"
#include "UObject/CoreUObjectDelegates.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SLeafWidget.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"
#include "XlibProbe.h"
#include "XvfbTestFixture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

// The launch loop on a real (virtual) X server: the window opens at the settings' video mode,
// shows the rendered frame, takes a key typed by another program through to the focused widget,
// follows an applied video mode and quits when the window is closed. Skipped where the X server
// or the typing tool is not installed.
namespace
{
	class FXvfbLaunchTest : public FXvfbTestFixture
	{
	protected:
		void SetUp() override
		{
			FXvfbTestFixture::SetUp();
			if (SetUpStopped())
			{
				return;
			}
			ASSERT_TRUE(Project.IsValid());
			// A sound device that plays into nothing: no sound hardware needed.
			setenv("SDL_AUDIODRIVER", "dummy", 1);
			ResetEngineExitRequestForTests();
			FDisplayModel::Get().ResetForTests();
		}

		void TearDown() override
		{
			Loop.Exit();
			ResetEngineExitRequestForTests();
			FXvfbTestFixture::TearDown();
		}

		FLaunchParams MakeParams(const TCHAR* CommandLine)
		{
			FLaunchParams Params;
			Params.CommandLine = CommandLine;
			Params.ProjectDir = Project.GetDir();
			Params.ProjectName = TEXT("LaunchTest");
			Params.Engine.Map = TEXT("none");
			// A guard only: every step below waits a few seconds at most.
			Params.MaxSeconds = 15.0;
			return Params;
		}

		// Runs frames until Done says so, the loop ends or the (real) time is up.
		template <typename PredicateType>
		bool TickUntil(double TimeoutSeconds, PredicateType Done)
		{
			const XvfbServer::FClock::time_point Deadline = XvfbServer::DeadlineIn(TimeoutSeconds);
			while (XvfbServer::FClock::now() < Deadline)
			{
				const bool bRunning = Loop.Tick();
				if (Done())
				{
					return true;
				}
				if (!bRunning)
				{
					return false;
				}
			}
			return false;
		}

		bool ClientSizeIs(int32 Width, int32 Height) const
		{
			int32 W = 0;
			int32 H = 0;
			if (Loop.GetWindow())
			{
				Loop.GetWindow()->GetClientSize(W, H);
			}
			return W == Width && H == Height && FSlateApplication::Get().GetViewportSize() == FVector2D((float)Width, (float)Height);
		}

		FLaunchTestProject Project;
		FLaunchLoop Loop;
	};

	bool IsNear(uint32_t Rgb, const FColor& Expected)
	{
		auto Near = [](int A, int B)
		{ return A - B <= 3 && B - A <= 3; };
		return Near((int)((Rgb >> 16) & 0xFF), Expected.R) && Near((int)((Rgb >> 8) & 0xFF), Expected.G) && Near((int)(Rgb & 0xFF), Expected.B);
	}
}

TEST_F(FXvfbLaunchTest, ShowsTheFrameTakesATypedKeyFollowsSettingsAndQuitsOnClose)
{
	ASSERT_TRUE(Loop.PreInit(MakeParams(TEXT("-ResX=320 -ResY=240 -Windowed"))));
	ASSERT_TRUE(Loop.Init());
	ASSERT_TRUE(Loop.IsWindowed()) << "no window although a display is there";
	EXPECT_FALSE(FPlatformTime::IsVirtualClock());
	const uint64_t WindowId = (uint64_t)(uintptr_t)Loop.GetWindow()->GetOSWindowHandle();
	ASSERT_NE(WindowId, 0u);
	EXPECT_TRUE(ClientSizeIs(320, 240));

	// Sound: the engine's device feeds the output the platform pulls from.
	ASSERT_TRUE(Loop.GetAudioOutput().IsValid());
	EXPECT_EQ(Loop.GetPlatformApplication()->GetAudioOutputSource().Get(), static_cast<IAudioOutputSource*>(Loop.GetAudioOutput().Get()));
	EXPECT_EQ(FAudioDeviceManager::Get().GetMainAudioDevice()->GetOutputSink().Get(), static_cast<IAudioOutputSink*>(Loop.GetAudioOutput().Get()));

	const TSharedRef<SLaunchKeyProbe> KeyProbe = SNew(SLaunchKeyProbe);
	ASSERT_NE(UGameViewportClient::Get(), nullptr);
	UGameViewportClient::Get()->AddViewportWidgetContent(KeyProbe, 0);
	Loop.Tick();
	ASSERT_TRUE(FSlateApplication::Get().SetUserFocus(0, KeyProbe));

	// The rendered frame reaches the screen.
	const FColor Expected = SLaunchKeyProbe::GetFillColor().ToFColor(true);
	uint32_t Centre = 0;
	const bool bShown = TickUntil(5.0, [&]
								  { return XlibProbe::ReadWindowPixel(Probe, WindowId, 160, 120, Centre) && IsNear(Centre, Expected); });
	EXPECT_TRUE(bShown) << std::hex << "centre " << Centre;
	EXPECT_GT(Loop.GetWindow()->GetPresentedFrameCount(), 0);

	// Typed by another program, as a player would, and delivered through Slate to the focus.
	const std::string WindowArg = std::to_string(WindowId);
	XvfbServer::RunTool({XdotoolPath, "windowfocus", WindowArg});
	XvfbServer::FClock::time_point NextKey = XvfbServer::FClock::now();
	const bool bTyped = TickUntil(5.0, [&]
								  {
		if (KeyProbe->Keys.Num() == 0 && XvfbServer::FClock::now() >= NextKey)
		{
			XvfbServer::RunTool({XdotoolPath, "key", "--window", WindowArg, "a"});
			NextKey = XvfbServer::DeadlineIn(0.5);
		}
		return KeyProbe->Keys.Num() > 0 && KeyProbe->Characters.Num() > 0; });
	ASSERT_TRUE(bTyped) << "keys " << KeyProbe->Keys.Num() << ", characters " << KeyProbe->Characters.Num();
	EXPECT_EQ(KeyProbe->Keys[0], EKeys::A);
	EXPECT_EQ(KeyProbe->Characters[0], TEXT('a'));

	// A video mode applied later reaches the window and the UI's viewport.
	UGameUserSettings* Settings = UGameUserSettings::GetGameUserSettings();
	ASSERT_NE(Settings, nullptr);
	Settings->SetScreenResolution(FIntPoint(400, 300));
	Settings->SetFullscreenMode(EWindowMode::Windowed);
	Settings->ApplyResolutionSettings(false);
	EXPECT_TRUE(TickUntil(5.0, [&]
						  { return ClientSizeIs(400, 300); }));

	// The window manager's close button ends the run.
	ASSERT_TRUE(XlibProbe::RequestClose(Probe, WindowId));
	EXPECT_EQ(Loop.Run(), 0);
	EXPECT_TRUE(IsEngineExitRequested()) << "the run ended by its guard, not by the close request";
	EXPECT_EQ(GetEngineExitRequestReason(), FString(TEXT("The window was closed")));
	Loop.Exit();
	EXPECT_FALSE(Loop.GetWindow().IsValid());
}

TEST_F(FXvfbLaunchTest, OpensAtTheStoredWindowModeOnTheRealDesktop)
{
	// Nothing stored: windowed fullscreen on the desktop the display really has.
	ASSERT_TRUE(Loop.PreInit(MakeParams(TEXT("-Seconds=15"))));
	ASSERT_TRUE(Loop.Init());
	ASSERT_TRUE(Loop.IsWindowed());
	EXPECT_EQ(FDisplayModel::Get().GetDesktopResolution(), FIntPoint(1280, 720));
	EXPECT_EQ(FDisplayModel::Get().GetCurrentWindowMode(), EWindowMode::WindowedFullscreen);
	EXPECT_EQ(Loop.GetWindow()->GetWindowMode(), EWindowMode::WindowedFullscreen);
	EXPECT_TRUE(TickUntil(5.0, [&]
						  { return ClientSizeIs(1280, 720); }));

	RequestEngineExit(TEXT("test"));
	EXPECT_FALSE(Loop.Tick());
	EXPECT_EQ(Loop.Run(), 0);
}

// The window follows every video mode the settings apply, keep or revert, on a screen the size of a
// common monitor: its real size on the X server, the UI's viewport and the pixels it shows (a
// panel in the top right and one in the bottom left corner, laid out for the window's real size).
namespace
{
	class SCornerPanels : public SCompoundWidget
	{
	public:
		SLATE_BEGIN_ARGS(SCornerPanels)
		{
		}
		SLATE_END_ARGS()

		void Construct(const FArguments& InArgs)
		{
			ChildSlot[SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top)[SNew(SBox).WidthOverride(40.f).HeightOverride(40.f)[SNew(SBorder).BorderImage(&TopRight)]] +
					  SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Bottom)[SNew(SBox).WidthOverride(40.f).HeightOverride(40.f)[SNew(SBorder).BorderImage(&BottomLeft)]]];
		}

		static FLinearColor GetTopRightColor() { return FLinearColor(0.f, 1.f, 0.f, 1.f); }
		static FLinearColor GetBottomLeftColor() { return FLinearColor(0.f, 0.f, 1.f, 1.f); }

	private:
		FSlateColorBrush TopRight{GetTopRightColor()};
		FSlateColorBrush BottomLeft{GetBottomLeftColor()};
	};

	class FXvfbVideoModeTest : public FXvfbLaunchTest
	{
	protected:
		const char* GetScreenGeometry() const override { return "1920x1080x24"; }

		// The window really is that size, the UI is laid out for it and its corners show the panels,
		// on the X server and in a picture of the frame.
		void ExpectWindowShows(int32 Width, int32 Height, EWindowMode::Type Mode)
		{
			int X = 0;
			int Y = 0;
			int RealWidth = 0;
			int RealHeight = 0;
			uint32_t TopRight = 0;
			uint32_t BottomLeft = 0;
			const FColor TopRightExpected = SCornerPanels::GetTopRightColor().ToFColor(true);
			const FColor BottomLeftExpected = SCornerPanels::GetBottomLeftColor().ToFColor(true);
			const bool bShown = TickUntil(8.0, [&]
										  { return XlibProbe::GetWindowGeometry(Probe, WindowId, X, Y, RealWidth, RealHeight) && RealWidth == Width && RealHeight == Height &&
												   ClientSizeIs(Width, Height) && XlibProbe::ReadWindowPixel(Probe, WindowId, Width - 20, 20, TopRight) && IsNear(TopRight, TopRightExpected) &&
												   XlibProbe::ReadWindowPixel(Probe, WindowId, 20, Height - 20, BottomLeft) && IsNear(BottomLeft, BottomLeftExpected); });
			const FVector2D Viewport = FSlateApplication::Get().GetViewportSize();
			EXPECT_TRUE(bShown) << "real " << RealWidth << "x" << RealHeight << " at " << X << "," << Y << ", viewport " << Viewport.X << "x" << Viewport.Y
								<< std::hex << ", top right " << TopRight << ", bottom left " << BottomLeft;
			EXPECT_EQ(Loop.GetWindow()->GetWindowMode(), Mode);
			if (Mode != EWindowMode::Windowed)
			{
				EXPECT_EQ(X, 0);
				EXPECT_EQ(Y, 0);
			}
			const FSlateFrameBuffer* Picture = FUMGModule::RenderCurrentFrame();
			ASSERT_NE(Picture, nullptr);
			EXPECT_EQ(Picture->GetWidth(), Width);
			EXPECT_EQ(Picture->GetHeight(), Height);
			EXPECT_EQ(Picture->GetPixel(Width - 20, 20), TopRightExpected);
			EXPECT_EQ(Picture->GetPixel(20, Height - 20), BottomLeftExpected);
		}

		void Apply(int32 Width, int32 Height, EWindowMode::Type Mode)
		{
			UGameUserSettings* Settings = UGameUserSettings::GetGameUserSettings();
			Settings->SetScreenResolution(FIntPoint(Width, Height));
			Settings->SetFullscreenMode(Mode);
			Settings->ApplyResolutionSettings(false);
		}

		// What the settings screen does when the player lets the keep-or-revert question time out.
		void RevertByTimeOut()
		{
			const XvfbServer::FClock::time_point Deadline = XvfbServer::DeadlineIn(0.5);
			TickUntil(0.5, [&]
					  { return XvfbServer::FClock::now() >= Deadline; });
			UGameUserSettings* Settings = UGameUserSettings::GetGameUserSettings();
			Settings->RevertVideoMode();
			Settings->ApplyResolutionSettings(false);
		}

		uint64_t WindowId = 0;
	};
}

TEST_F(FXvfbVideoModeTest, TheWindowAndTheUIFollowAppliedKeptAndRevertedVideoModes)
{
	ASSERT_TRUE(Loop.PreInit(MakeParams(TEXT("-Seconds=60"))));
	ASSERT_TRUE(Loop.Init());
	ASSERT_TRUE(Loop.IsWindowed());
	WindowId = (uint64_t)(uintptr_t)Loop.GetWindow()->GetOSWindowHandle();
	ASSERT_NE(WindowId, 0u);
	UGameViewportClient::Get()->AddViewportWidgetContent(SNew(SCornerPanels), 0);
	UGameUserSettings* Settings = UGameUserSettings::GetGameUserSettings();
	ASSERT_NE(Settings, nullptr);
	{
		SCOPED_TRACE("borderless on the desktop at start");
		ExpectWindowShows(1920, 1080, EWindowMode::WindowedFullscreen);
		Settings->ConfirmVideoMode();
	}
	{
		SCOPED_TRACE("vertical sync on and off");
		for (const bool bVSync : {true, false})
		{
			Settings->SetVSyncEnabled(bVSync);
			Settings->ApplyNonResolutionSettings();
			EXPECT_TRUE(TickUntil(2.0, [&]
								  { return Loop.GetWindow()->IsVSyncEnabled() == bVSync; }));
		}
	}
	{
		SCOPED_TRACE("a smaller window, kept");
		Apply(1280, 720, EWindowMode::Windowed);
		ExpectWindowShows(1280, 720, EWindowMode::Windowed);
		Settings->ConfirmVideoMode();
	}
	{
		SCOPED_TRACE("another size, reverted by time-out");
		Apply(1600, 900, EWindowMode::Windowed);
		ExpectWindowShows(1600, 900, EWindowMode::Windowed);
		RevertByTimeOut();
		ExpectWindowShows(1280, 720, EWindowMode::Windowed);
	}
	{
		SCOPED_TRACE("borderless again, kept");
		Apply(1280, 720, EWindowMode::WindowedFullscreen);
		ExpectWindowShows(1920, 1080, EWindowMode::WindowedFullscreen);
		Settings->ConfirmVideoMode();
	}
	{
		SCOPED_TRACE("a window from borderless, reverted by time-out");
		Apply(1600, 900, EWindowMode::Windowed);
		ExpectWindowShows(1600, 900, EWindowMode::Windowed);
		RevertByTimeOut();
		ExpectWindowShows(1920, 1080, EWindowMode::WindowedFullscreen);
	}
	{
		SCOPED_TRACE("fullscreen, reverted by time-out");
		Apply(1920, 1080, EWindowMode::Fullscreen);
		ExpectWindowShows(1920, 1080, EWindowMode::Fullscreen);
		RevertByTimeOut();
		ExpectWindowShows(1920, 1080, EWindowMode::WindowedFullscreen);
	}
	RequestEngineExit(TEXT("test"));
	EXPECT_EQ(Loop.Run(), 0);
}

// A 1920x1080 window with a screen of rows, a pulsing panel and a panel that flips its colour
// for each key: frames per second while the panel pulses, how soon a typed key shows, and what
// the loop costs while nothing moves, all read from the loop's frame log.
namespace
{
	class SPulsingPanel : public SLeafWidget
	{
	public:
		SLATE_BEGIN_ARGS(SPulsingPanel)
		{
		}
		SLATE_END_ARGS()

		void Construct(const FArguments& InArgs) {}

		bool bPulsing = true;

	protected:
		FVector2D ComputeDesiredSize(float) const override { return FVector2D(300.f, 80.f); }
		int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
					  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override
		{
			const float Phase = bPulsing ? (float)FMath::Fmod(Args.GetCurrentTime(), 1.0) : 0.f;
			FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), &Brush, ESlateDrawEffect::None, FLinearColor(Phase, 0.3f, 1.f - Phase));
			return LayerId;
		}

	private:
		FSlateColorBrush Brush{FLinearColor::White};
	};

	class SKeyFlash : public SLeafWidget
	{
	public:
		SLATE_BEGIN_ARGS(SKeyFlash)
		{
		}
		SLATE_END_ARGS()

		void Construct(const FArguments& InArgs) {}

		static FLinearColor GetColor(int32 Keys) { return Keys % 2 == 0 ? FLinearColor(1.f, 0.f, 0.f) : FLinearColor(1.f, 1.f, 0.f); }

		bool SupportsKeyboardFocus() const override { return true; }
		FReply OnKeyDown(const FGeometry&, const FKeyEvent&) override
		{
			++Keys;
			OnKey();
			return FReply::Handled();
		}

		int32 Keys = 0;
		TFunction<void()> OnKey;

	protected:
		FVector2D ComputeDesiredSize(float) const override { return FVector2D(120.f, 120.f); }
		int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
					  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override
		{
			FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), &Brush, ESlateDrawEffect::None, GetColor(Keys));
			return LayerId;
		}

	private:
		FSlateColorBrush Brush{FLinearColor::White};
	};

	double ProcessCpuSeconds()
	{
		rusage Usage = {};
		getrusage(RUSAGE_SELF, &Usage);
		return (double)Usage.ru_utime.tv_sec + (double)Usage.ru_utime.tv_usec * 1e-6 + (double)Usage.ru_stime.tv_sec + (double)Usage.ru_stime.tv_usec * 1e-6;
	}

	double RealSeconds()
	{
		return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
	}

	using FXvfbFrameRateTest = FXvfbVideoModeTest;
}

TEST_F(FXvfbFrameRateTest, AnimatesAtTheDisplayRateShowsAKeyOnTheNextFrameAndIdlesForAlmostNothing)
{
	FLaunchParams Params = MakeParams(TEXT("-Seconds=60 -FrameLog"));
	ASSERT_TRUE(Loop.PreInit(Params));
	ASSERT_TRUE(Loop.Init());
	ASSERT_TRUE(Loop.IsWindowed());
	WindowId = (uint64_t)(uintptr_t)Loop.GetWindow()->GetOSWindowHandle();
	ASSERT_NE(WindowId, 0u);

	static const FSlateColorBrush RowBrush(FLinearColor(0.1f, 0.12f, 0.16f));
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 16.f);
	TSharedRef<SVerticalBox> Rows = SNew(SVerticalBox);
	for (int32 Row = 0; Row < 24; ++Row)
	{
		Rows->AddSlot().AutoHeight().Padding(4.f)[SNew(SBorder).BorderImage(&RowBrush).Padding(6.f)[SNew(STextBlock).Font(Font).Text(FText::FromString(FString::Printf(TEXT("Setting row %d"), Row)))]];
	}
	TSharedPtr<SPulsingPanel> Pulse;
	TSharedPtr<SKeyFlash> Flash;
	UGameViewportClient::Get()->AddViewportWidgetContent(SNew(SOverlay) + SOverlay::Slot()[Rows] +
															 SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Bottom).Padding(40.f)[SAssignNew(Pulse, SPulsingPanel)] +
															 SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(40.f)[SAssignNew(Flash, SKeyFlash)],
														 0);
	int64 KeyFrame = 0;
	Flash->OnKey = [&]
	{ KeyFrame = Loop.GetFrameCount() + 1; };
	ASSERT_TRUE(TickUntil(5.0, [&]
						  { return ClientSizeIs(1920, 1080); }));
	ASSERT_TRUE(FSlateApplication::Get().SetUserFocus(0, Flash));
	const std::string WindowArg = std::to_string(WindowId);
	XvfbServer::RunTool({XdotoolPath, "windowfocus", WindowArg});

	// Types a key and waits for it: the frame that handled it must have shown it, and the screen
	// must show it too. Returns the seconds from the key leaving the typing tool to that frame's end.
	auto TypeKeyAndMeasure = [&]() -> double
	{
		const int32 KeysBefore = Flash->Keys;
		KeyFrame = 0;
		Loop.ClearFrameLog();
		XvfbServer::RunTool({XdotoolPath, "key", "--window", WindowArg, "space"});
		const double Sent = RealSeconds();
		const bool bHandled = TickUntil(3.0, [&]
										{ return Flash->Keys > KeysBefore; });
		EXPECT_TRUE(bHandled) << "the key never arrived";
		if (!bHandled)
		{
			return -1.0;
		}
		double Shown = -1.0;
		for (const FLaunchFrameRecord& Record : Loop.GetFrameLog())
		{
			if (Record.Frame == KeyFrame)
			{
				EXPECT_GT(Record.PaintedPixels, 0) << "the frame that handled the key did not draw it";
				EXPECT_TRUE(Record.bPresented);
				Shown = Record.StartSeconds + Record.WorkSeconds;
			}
		}
		const FColor Expected = SKeyFlash::GetColor(Flash->Keys).ToFColor(true);
		const FGeometry& Geometry = Flash->GetCachedGeometry();
		const FVector2D Centre = Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5f;
		uint32_t Pixel = 0;
		EXPECT_TRUE(XlibProbe::ReadWindowPixel(Probe, WindowId, (int)Centre.X, (int)Centre.Y, Pixel) && IsNear(Pixel, Expected)) << std::hex << Pixel;
		EXPECT_GT(Shown, 0.0) << "the frame that handled the key is not in the log";
		return Shown - Sent;
	};

	// While the panel pulses, frames keep to the display's beat and each draws only the panel.
	TickUntil(0.5, []
			  { return false; });
	Loop.ClearFrameLog();
	TickUntil(2.0, []
			  { return false; });
	const TArray<FLaunchFrameRecord> Animating = Loop.GetFrameLog();
	ASSERT_GT(Animating.Num(), 2);
	// First and last start are taken in the walk: GCC cannot see past the assertion that the log
	// has entries and warns about Last() on an empty one.
	double FirstStart = Animating[0].StartSeconds;
	double LastStart = FirstStart;
	int64 MaxPainted = 0;
	double MaxWork = 0.0;
	double TotalWork = 0.0;
	for (const FLaunchFrameRecord& Record : Animating)
	{
		FirstStart = FMath::Min(FirstStart, Record.StartSeconds);
		LastStart = FMath::Max(LastStart, Record.StartSeconds);
		MaxPainted = FMath::Max(MaxPainted, Record.PaintedPixels);
		MaxWork = FMath::Max(MaxWork, Record.WorkSeconds);
		TotalWork += Record.WorkSeconds;
	}
	const double FramesPerSecond = (double)(Animating.Num() - 1) / (LastStart - FirstStart);
	const double AnimatingLatency = TypeKeyAndMeasure();
	std::printf("animating: %.1f frames per second at 1920x1080 (frame work %.2f ms on average, %.2f ms at most), at most %lld pixels a frame, a key shown %.1f ms "
				"after it was typed\n",
				FramesPerSecond, TotalWork / Animating.Num() * 1000.0, MaxWork * 1000.0, (long long)MaxPainted, AnimatingLatency * 1000.0);
	// The figures above are what to read (the display's rate is met on a quiet machine). The bounds
	// only catch a loop that has lost its way, with room for a loaded machine or a sanitizer build,
	// where the X server itself competes for the cores: a frame drawn whole each time runs at a few
	// frames a second and answers a key a half second late.
	EXPECT_GE(FramesPerSecond, 10.0);
	EXPECT_LE(MaxPainted, (int64)400 * 120) << "more than the pulsing panel was drawn";
	EXPECT_LT(AnimatingLatency, 0.4);

	// Nothing moves: the loop sleeps until a message, and a key wakes it for the very next frame.
	Pulse->bPulsing = false;
	ASSERT_TRUE(TickUntil(2.0, [&]
						  { return Loop.IsIdle(); }));
	const int64 IdleWaitsBefore = Loop.GetIdleWaitCount();
	const double CpuBefore = ProcessCpuSeconds();
	const double IdleStart = RealSeconds();
	Loop.ClearFrameLog();
	TickUntil(5.0, []
			  { return false; });
	const double IdleCpu = ProcessCpuSeconds() - CpuBefore;
	const double IdleSpan = RealSeconds() - IdleStart;
	const double CoreShare = IdleCpu / IdleSpan;
	int64 IdlePainted = 0;
	const int32 IdleFrames = Loop.GetFrameLog().Num();
	for (const FLaunchFrameRecord& Record : Loop.GetFrameLog())
	{
		IdlePainted += Record.PaintedPixels;
	}
	const double IdleLatency = TypeKeyAndMeasure();
	std::printf("idle: %.2f %% of a core over %.1f s (%d frames, %lld idle waits), a key shown %.1f ms after it was typed\n", CoreShare * 100.0, IdleSpan, IdleFrames, (long long)(Loop.GetIdleWaitCount() - IdleWaitsBefore), IdleLatency * 1000.0);
	EXPECT_EQ(IdlePainted, 0);
	EXPECT_GT(Loop.GetIdleWaitCount(), IdleWaitsBefore);
	// A loop that keeps drawing or polling holds a whole core.
	EXPECT_LT(CoreShare, 0.25);
	EXPECT_LT(IdleLatency, 0.4);

	RequestEngineExit(TEXT("test"));
	EXPECT_EQ(Loop.Run(), 0);
}

namespace
{
	// Takes longer to paint than a frame of the display lasts.
	class SSlowPanel : public SPulsingPanel
	{
	protected:
		int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
					  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(25));
			return SPulsingPanel::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
		}
	};
}

// A frame that ran past its beat is followed at once by the next: sleeping a whole period after
// it would halve the rate of a screen that takes a little too long to draw.
TEST_F(FXvfbFrameRateTest, AFrameThatRanLateIsFollowedAtOnce)
{
	FLaunchParams Params = MakeParams(TEXT("-Seconds=60 -FrameLog"));
	ASSERT_TRUE(Loop.PreInit(Params));
	ASSERT_TRUE(Loop.Init());
	ASSERT_TRUE(Loop.IsWindowed());
	UGameViewportClient::Get()->AddViewportWidgetContent(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)[SNew(SSlowPanel)], 0);
	TickUntil(0.3, []
			  { return false; });
	Loop.ClearFrameLog();
	TickUntil(1.0, []
			  { return false; });
	const TArray<FLaunchFrameRecord> Frames = Loop.GetFrameLog();
	ASSERT_GT(Frames.Num(), 5);
	double Waited = 0.0;
	for (int32 Index = 0; Index + 1 < Frames.Num(); ++Index)
	{
		Waited += Frames[Index + 1].StartSeconds - (Frames[Index].StartSeconds + Frames[Index].WorkSeconds);
	}
	const double MeanWait = Waited / (Frames.Num() - 1);
	std::printf("%d frames of %.1f ms work, %.2f ms between one's end and the next's start on average\n", Frames.Num(), Frames[0].WorkSeconds * 1000.0, MeanWait * 1000.0);
	// A whole period (16.7 ms at 60 Hz) between late frames is the fault; a little is the loop.
	EXPECT_LT(MeanWait, 0.006);

	RequestEngineExit(TEXT("test"));
	EXPECT_EQ(Loop.Run(), 0);
}

// A blocking map load in a window: the loading screen the game set up for it is painted on the
// movie thread and shown in the real window while the game thread waits in the load, and the
// game's own frame takes the whole window back after it.
TEST_F(FXvfbLaunchTest, ShowsTheLoadingScreenInTheWindowDuringABlockingLoad)
{
	const TCHAR* PlainMap = TEXT("[GameMode]\nClass=/Script/Engine.GameModeBase\nDefaultPawnClass=None\n");
	Project.WriteFile(TEXT("Content/Maps/Start.umap"), PlainMap);
	Project.WriteFile(TEXT("Content/Maps/Next.umap"), PlainMap);
	FLaunchParams Params = MakeParams(TEXT("-ResX=320 -ResY=240 -Windowed"));
	Params.Engine.Map = TEXT("/Game/Maps/Start");
	ASSERT_TRUE(Loop.PreInit(Params));
	ASSERT_TRUE(Loop.Init());
	ASSERT_TRUE(Loop.IsWindowed());
	const uint64_t WindowId = (uint64_t)(uintptr_t)Loop.GetWindow()->GetOSWindowHandle();
	ASSERT_NE(WindowId, 0u);

	// The game's frame: the probe panel all over the window.
	UGameViewportClient::Get()->AddViewportWidgetContent(SNew(SLaunchKeyProbe), 0);
	const FColor GameColor = SLaunchKeyProbe::GetFillColor().ToFColor(true);
	uint32_t Centre = 0;
	ASSERT_TRUE(TickUntil(5.0, [&]
						  { return XlibProbe::ReadWindowPixel(Probe, WindowId, 160, 120, Centre) && IsNear(Centre, GameColor); }))
		<< std::hex << Centre;

	static const FSlateColorBrush LoadingBrush(FLinearColor(0.f, 0.f, 1.f, 1.f));
	const FColor LoadingColor = FLinearColor(0.f, 0.f, 1.f, 1.f).ToFColor(true);
	IGameMoviePlayer& Player = GetMoviePlayerRef();
	const FDelegateHandle SetUp = FCoreUObjectDelegates::PreLoadMap.AddLambda([&](const FString&)
																			  {
		FLoadingScreenAttributes Attributes;
		Attributes.WidgetLoadingScreen = SNew(SBorder).BorderImage(&LoadingBrush);
		Player.SetupLoadingScreen(Attributes); });
	FEngineLoadingHooks::SimulatedBlockingSeconds = 0.6;

	// The game thread is stuck in the load, so a second thread watches the screen meanwhile.
	std::atomic<bool> bLoadEnded{false};
	std::atomic<bool> bLoadingShown{false};
	std::thread Watcher([&]
						{
		void* Display = XlibProbe::OpenDisplay(DisplayName.c_str());
		const XvfbServer::FClock::time_point Deadline = XvfbServer::DeadlineIn(10.0);
		while (Display && !bLoadEnded.load() && !bLoadingShown.load() && XvfbServer::FClock::now() < Deadline)
		{
			uint32_t Pixel = 0;
			if (XlibProbe::ReadWindowPixel(Display, WindowId, 160, 120, Pixel) && IsNear(Pixel, LoadingColor))
			{
				bLoadingShown.store(true);
			}
		}
		XlibProbe::CloseDisplay(Display); });
	const int32 PresentsBefore = Loop.GetWindow()->GetPresentedFrameCount();
	UGameplayStatics::OpenLevel(FEngineLoop::Get().GetGameInstance(), FName(TEXT("/Game/Maps/Next")));
	const bool bTravelled = TickUntil(5.0, [&]
									  { return Player.GetNumPaints() > 0 && !Player.IsMovieCurrentlyPlaying(); });
	bLoadEnded.store(true);
	Watcher.join();
	FCoreUObjectDelegates::PreLoadMap.Remove(SetUp);
	FEngineLoadingHooks::SimulatedBlockingSeconds = 0.0;

	ASSERT_TRUE(bTravelled) << "the load showed no loading screen";
	EXPECT_TRUE(bLoadingShown.load()) << "the loading screen never reached the window";
	// Every painted frame was presented, besides the game's frames before and after.
	EXPECT_GE(Loop.GetWindow()->GetPresentedFrameCount() - PresentsBefore, Player.GetNumPaints());
	EXPECT_TRUE(TickUntil(5.0, [&]
						  { return XlibProbe::ReadWindowPixel(Probe, WindowId, 20, 20, Centre) && IsNear(Centre, GameColor); }))
		<< "the game's frame did not come back over the loading screen: " << std::hex << Centre;

	RequestEngineExit(TEXT("test"));
	EXPECT_EQ(Loop.Run(), 0);
}
