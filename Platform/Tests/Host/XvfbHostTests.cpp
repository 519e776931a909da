#include "GenericPlatform/InputKeyManager.h"
#include "HAL/PlatformApplication.h"
#include "HAL/PlatformAudioOutput.h"
#include "HostTestHandler.h"
#include "InputCoreTypes.h"
#include "SDL/SDLApplication.h"
#include "XlibProbe.h"
#include "XvfbTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

// The windowed host on a real (virtual) X server: a frame reaches the screen, a key typed by
// another program reaches the message handler, and a close request from outside reaches it too.
// Skipped where the X server or the typing tool is not installed.
namespace
{
	using XvfbServer::FClock;

	// Pumps the application until Done says so or the time is up.
	template <typename PredicateType>
	bool PumpUntil(GenericApplication& App, double TimeoutSeconds, PredicateType Done)
	{
		const FClock::time_point Deadline = XvfbServer::DeadlineIn(TimeoutSeconds);
		while (FClock::now() < Deadline)
		{
			App.PumpMessages(1.0f / 60.0f);
			App.Tick(1.0f / 60.0f);
			if (Done())
			{
				return true;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(15));
		}
		return false;
	}

	// A steady tone, counting what was pulled.
	class FToneSource : public IAudioOutputSource
	{
	public:
		virtual void GenerateFrames(float* OutSamples, int32 NumFrames) override
		{
			for (int32 Index = 0; Index < NumFrames * NumChannels; ++Index)
			{
				OutSamples[Index] = (Index / NumChannels) % 100 < 50 ? 0.25f : -0.25f;
			}
			FramesPulled += NumFrames;
			++Pulls;
		}
		int64 FramesPulled = 0;
		int32 Pulls = 0;
	};

	using XvfbHost = FXvfbTestFixture;
}

TEST_F(XvfbHost, ShowsAFrameTakesATypedKeyAndHearsTheCloseRequest)
{
	TSharedPtr<GenericApplication> App = FPlatformApplication::Create(true).ToSharedPtr();
	const TSharedRef<FRecordingMessageHandler> Handler = MakeShared<FRecordingMessageHandler>();
	App->SetMessageHandler(Handler);

	FGenericWindowDefinition Definition;
	Definition.Title = TEXT("Host test");
	Definition.Width = 320;
	Definition.Height = 240;
	Definition.WindowMode = EWindowMode::Windowed;
	TSharedRef<FGenericWindow> Window = App->MakeWindow();
	App->InitializeWindow(Window, Definition, nullptr, true);
	const uint64_t WindowId = (uint64_t)(uintptr_t)Window->GetOSWindowHandle();
	ASSERT_NE(WindowId, 0u) << "the windowed host was not chosen although a display is there";

	int32 Width = 0;
	int32 Height = 0;
	Window->GetClientSize(Width, Height);
	EXPECT_EQ(Width, 320);
	EXPECT_EQ(Height, 240);

	// A solid frame in the renderer's byte order (B, G, R, A).
	const uint8 Frame[4] = {0x20, 0x80, 0xE0, 0xFF};
	std::vector<uint8> Pixels(320 * 240 * 4);
	for (size_t Index = 0; Index < Pixels.size(); ++Index)
	{
		Pixels[Index] = Frame[Index % 4];
	}
	uint32_t Centre = 0;
	uint32_t Corner = 0;
	const bool bShown = PumpUntil(*App, 5.0, [&]
								  {
		Window->Present(Pixels.data(), 320, 240, 320 * 4);
		return XlibProbe::ReadWindowPixel(Probe, WindowId, 160, 120, Centre) && Centre == 0xE08020u
			&& XlibProbe::ReadWindowPixel(Probe, WindowId, 1, 238, Corner) && Corner == 0xE08020u; });
	EXPECT_TRUE(bShown) << std::hex << "centre " << Centre << " corner " << Corner;

	// The same colour in the other byte order.
	const uint8 RgbaFrame[4] = {0xE0, 0x80, 0x20, 0xFF};
	for (size_t Index = 0; Index < Pixels.size(); ++Index)
	{
		Pixels[Index] = RgbaFrame[Index % 4];
	}
	EXPECT_TRUE(Window->Present(Pixels.data(), 320, 240, 320 * 4, EFramePixelFormat::RGBA8));
	const bool bShownRgba = PumpUntil(*App, 5.0, [&]
									  { return XlibProbe::ReadWindowPixel(Probe, WindowId, 160, 120, Centre) && Centre == 0xE08020u; });
	EXPECT_TRUE(bShownRgba) << std::hex << "centre " << Centre;
	EXPECT_GE(Window->GetPresentedFrameCount(), 2);

	// Typed by another program, as a player would.
	const std::string WindowArg = std::to_string(WindowId);
	XvfbServer::RunTool({XdotoolPath, "windowfocus", WindowArg});
	const bool bTyped = PumpUntil(*App, 5.0, [&]
								  {
		if (Handler->KeyDowns.Num() == 0)
		{
			XvfbServer::RunTool({XdotoolPath, "key", "--window", WindowArg, "a"});
		}
		return Handler->KeyDowns.Num() > 0 && Handler->Chars.Num() > 0; });
	ASSERT_TRUE(bTyped) << "key downs " << Handler->KeyDowns.Num() << ", characters " << Handler->Chars.Num();
	const FRecordingMessageHandler::FKeyMessage& Down = Handler->KeyDowns[0];
	EXPECT_EQ(FInputKeyManager::Get().GetKeyFromCodes((uint32)Down.KeyCode, Down.CharacterCode), EKeys::A);
	EXPECT_EQ(Down.CharacterCode, (uint32)'A');
	EXPECT_FALSE(Down.bIsRepeat);
	EXPECT_EQ(Handler->Chars[0], TEXT('a'));

	// A click and a wheel notch at a place in the window.
	XvfbServer::RunTool({XdotoolPath, "mousemove", "--window", WindowArg, "40", "30", "click", "1", "click", "4"});
	EXPECT_TRUE(PumpUntil(*App, 5.0, [&]
						  { return Handler->MouseUps.Num() > 0 && Handler->WheelDeltas.Num() > 0; }));
	ASSERT_EQ(Handler->MouseDowns.Num(), 1);
	EXPECT_EQ(Handler->MouseDowns[0].Button, EMouseButtons::Left);
	EXPECT_EQ(Handler->MouseDowns[0].CursorPos, FVector2D(40.f, 30.f));
	EXPECT_EQ(Handler->MouseDowns[0].Window, &Window.Get());
	ASSERT_EQ(Handler->MouseUps.Num(), 1);
	EXPECT_EQ(Handler->MouseUps[0].Button, EMouseButtons::Left);
	ASSERT_GE(Handler->WheelDeltas.Num(), 1);
	EXPECT_GT(Handler->WheelDeltas[0], 0.0f);
	EXPECT_EQ(App->Cursor->GetPosition(), FVector2D(40.f, 30.f));

	// The window manager's close button.
	ASSERT_TRUE(XlibProbe::RequestClose(Probe, WindowId));
	EXPECT_TRUE(PumpUntil(*App, 5.0, [&]
						  { return Handler->WindowCloses > 0; }));

	Window->Destroy();
	EXPECT_EQ(Window->GetOSWindowHandle(), nullptr);
	App.Reset();
}

TEST_F(XvfbHost, HonoursWindowModeAndResolution)
{
	TSharedPtr<GenericApplication> App = FPlatformApplication::Create(true).ToSharedPtr();
	const TSharedRef<FRecordingMessageHandler> Handler = MakeShared<FRecordingMessageHandler>();
	App->SetMessageHandler(Handler);

	FGenericWindowDefinition Definition;
	Definition.Title = TEXT("Host test");
	Definition.Width = 640;
	Definition.Height = 480;
	Definition.WindowMode = EWindowMode::WindowedFullscreen;
	TSharedRef<FGenericWindow> Window = App->MakeWindow();
	App->InitializeWindow(Window, Definition, nullptr, true);
	ASSERT_NE(Window->GetOSWindowHandle(), nullptr);

	auto ClientSizeIs = [&](int32 Width, int32 Height)
	{
		int32 W = 0;
		int32 H = 0;
		Window->GetClientSize(W, H);
		return W == Width && H == Height;
	};
	// Windowed fullscreen covers the desktop whatever size was asked for.
	EXPECT_TRUE(PumpUntil(*App, 5.0, [&]
						  { return ClientSizeIs(1280, 720); }));

	Window->SetWindowMode(EWindowMode::Windowed);
	Window->ReshapeWindow(0, 0, 800, 600);
	EXPECT_TRUE(PumpUntil(*App, 5.0, [&]
						  { return ClientSizeIs(800, 600) && Handler->SizeChanges > 0; }));
	EXPECT_EQ(Window->GetWindowMode(), EWindowMode::Windowed);

	// The display offers one mode only, so fullscreen takes the nearest: the whole screen.
	Window->SetWindowMode(EWindowMode::Fullscreen);
	EXPECT_TRUE(PumpUntil(*App, 5.0, [&]
						  { return ClientSizeIs(1280, 720); }));

	Window->Destroy();
	App.Reset();
}

TEST_F(XvfbHost, PullsSoundOnlyWhileASourceIsSet)
{
	// A sound device that plays into nothing, so the test needs no sound hardware.
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	TSharedPtr<GenericApplication> App = FPlatformApplication::Create(true).ToSharedPtr();
	const TSharedRef<FToneSource> Source = MakeShared<FToneSource>();
	App->Tick(1.0f / 60.0f);
	EXPECT_EQ(Source->Pulls, 0);

	App->SetAudioOutputSource(Source);
	App->Tick(1.0f / 60.0f);
	// The first tick fills the queue ahead (at least 50 ms of sound).
	EXPECT_GE(Source->FramesPulled, IAudioOutputSource::SampleRate / 20);
	// Played sound is topped up as it drains.
	const int64 AfterFirst = Source->FramesPulled;
	EXPECT_TRUE(PumpUntil(*App, 5.0, [&]
						  { return Source->FramesPulled > AfterFirst; }));

	App->SetAudioOutputSource(nullptr);
	const int32 PullsWhenStopped = Source->Pulls;
	for (int32 Frame = 0; Frame < 5; ++Frame)
	{
		App->Tick(1.0f / 60.0f);
	}
	EXPECT_EQ(Source->Pulls, PullsWhenStopped);
	App.Reset();
}

TEST_F(XvfbHost, APresentCarriesOnlyTheChangedRectangleAndAMessageEndsAWait)
{
	TSharedPtr<GenericApplication> App = FPlatformApplication::Create(true).ToSharedPtr();
	const TSharedRef<FRecordingMessageHandler> Handler = MakeShared<FRecordingMessageHandler>();
	App->SetMessageHandler(Handler);
	FGenericWindowDefinition Definition;
	Definition.Width = 320;
	Definition.Height = 240;
	Definition.WindowMode = EWindowMode::Windowed;
	TSharedRef<FGenericWindow> Window = App->MakeWindow();
	App->InitializeWindow(Window, Definition, nullptr, true);
	const uint64_t WindowId = (uint64_t)(uintptr_t)Window->GetOSWindowHandle();
	ASSERT_NE(WindowId, 0u);

	auto Fill = [](std::vector<uint32_t>& Pixels, uint32_t Bgra)
	{ std::fill(Pixels.begin(), Pixels.end(), Bgra); };
	// Packed as the renderer's bytes B, G, R, A read as one little-endian word: 0xAARRGGBB.
	std::vector<uint32_t> Pixels(320 * 240);
	Fill(Pixels, 0xFF2040E0u);
	uint32_t Inside = 0;
	uint32_t Outside = 0;
	ASSERT_TRUE(PumpUntil(*App, 5.0, [&]
						  {
		Window->Present(Pixels.data(), 320, 240, 320 * 4);
		return XlibProbe::ReadWindowPixel(Probe, WindowId, 10, 10, Outside) && Outside == 0x2040E0u; }));

	// Every pixel of the new frame differs, but only a rectangle is said to have changed: only
	// that part is carried to the window.
	Fill(Pixels, 0xFF10C010u);
	EXPECT_TRUE(Window->PresentRegion(Pixels.data(), 320, 240, 320 * 4, FFrameRegion(100, 80, 60, 40)));
	EXPECT_EQ(Window->GetLastPresentedRegion(), FFrameRegion(100, 80, 60, 40));
	const bool bPartShown = PumpUntil(*App, 5.0, [&]
									  { return XlibProbe::ReadWindowPixel(Probe, WindowId, 130, 100, Inside) && Inside == 0x10C010u; });
	EXPECT_TRUE(bPartShown) << std::hex << Inside;
	EXPECT_TRUE(XlibProbe::ReadWindowPixel(Probe, WindowId, 10, 10, Outside));
	EXPECT_EQ(Outside, 0x2040E0u) << "a pixel outside the changed rectangle was carried";

	// A rectangle reaching past the frame is cut to it; one outside it carries nothing.
	EXPECT_TRUE(Window->PresentRegion(Pixels.data(), 320, 240, 320 * 4, FFrameRegion(300, 200, 100, 100)));
	EXPECT_EQ(Window->GetLastPresentedRegion(), FFrameRegion(300, 200, 20, 40));
	EXPECT_FALSE(Window->PresentRegion(Pixels.data(), 320, 240, 320 * 4, FFrameRegion(400, 0, 10, 10)));
	// A frame of a new size is carried whole, whatever it says changed.
	std::vector<uint32_t> Smaller(200 * 100, 0xFF10C010u);
	EXPECT_TRUE(Window->PresentRegion(Smaller.data(), 200, 100, 200 * 4, FFrameRegion(0, 0, 1, 1)));
	EXPECT_EQ(Window->GetLastPresentedRegion(), FFrameRegion(0, 0, 200, 100));

	// A wait ends when a message comes, long before its time, and leaves the message to the pump.
	App->PumpMessages(0.f);
	const int32 KeysBefore = Handler->KeyDowns.Num();
	const std::string WindowArg = std::to_string(WindowId);
	XvfbServer::RunTool({XdotoolPath, "windowfocus", WindowArg});
	XvfbServer::RunTool({XdotoolPath, "key", "--window", WindowArg, "b"});
	const FClock::time_point Before = FClock::now();
	App->WaitForMessages(10.0);
	const double Waited = std::chrono::duration<double>(FClock::now() - Before).count();
	EXPECT_LT(Waited, 5.0);
	EXPECT_TRUE(PumpUntil(*App, 5.0, [&]
						  { return Handler->KeyDowns.Num() > KeysBefore; }));
}

// Each way a frame can reach an X11 window, on a server that shares memory, on one that does not
// (as a remote display), and through the windowing library's renderer: whole frames in both byte
// orders, a changed rectangle alone, a frame of another size stretched to the window, the first
// frame after the window grew carried whole, a frame drawn straight into the window's own pixels,
// and the frame shown again when the window is mapped again, without a new present.
namespace
{
	struct FPresentPathCase
	{
		const char* Name;
		std::vector<std::string> ServerArguments;
		// The frame presenter hint, null to leave the choice to the window.
		const char* Presenter;
		EFramePresentPath Expected;
	};

	// Test names carry the case's name, not its bytes.
	void PrintTo(const FPresentPathCase& Case, std::ostream* Os)
	{
		*Os << Case.Name;
	}

	class XvfbPresentPath : public FXvfbTestFixture, public ::testing::WithParamInterface<FPresentPathCase>
	{
	protected:
		void SetUp() override
		{
			FXvfbTestFixture::SetUp();
			if (GetParam().Presenter)
			{
				setenv(TALMER_HINT_FRAME_PRESENTER, GetParam().Presenter, 1);
			}
			else
			{
				unsetenv(TALMER_HINT_FRAME_PRESENTER);
			}
		}

		std::vector<std::string> GetServerArguments() const override { return GetParam().ServerArguments; }
	};

	const FPresentPathCase PresentPathCases[] = {
		{"SharedMemory", {}, nullptr, EFramePresentPath::X11SharedMemory},
		{"PlainImagesWithoutSharedMemory", {"-extension", "MIT-SHM"}, nullptr, EFramePresentPath::X11PutImage},
		{"Renderer", {}, "renderer", EFramePresentPath::Renderer},
	};
}

TEST_P(XvfbPresentPath, CarriesFramesRectanglesAndNewSizesAndShowsTheFrameAgainWhenMapped)
{
	TSharedPtr<GenericApplication> App = FPlatformApplication::Create(true).ToSharedPtr();
	App->SetMessageHandler(MakeShared<FRecordingMessageHandler>());
	FGenericWindowDefinition Definition;
	Definition.Width = 320;
	Definition.Height = 240;
	Definition.WindowMode = EWindowMode::Windowed;
	TSharedRef<FGenericWindow> Window = App->MakeWindow();
	App->InitializeWindow(Window, Definition, nullptr, true);
	const uint64_t WindowId = (uint64_t)(uintptr_t)Window->GetOSWindowHandle();
	ASSERT_NE(WindowId, 0u);
	const FSDLWindow* SDLWindow = dynamic_cast<const FSDLWindow*>(&Window.Get());
	ASSERT_NE(SDLWindow, nullptr);
	EXPECT_EQ(SDLWindow->GetPresentPath(), GetParam().Expected);

	uint32_t Seen = 0;
	auto Shows = [&](int X, int Y, uint32_t Rgb)
	{
		const bool bShown = PumpUntil(*App, 5.0, [&]
									  { return XlibProbe::ReadWindowPixel(Probe, WindowId, X, Y, Seen) && Seen == Rgb; });
		EXPECT_TRUE(bShown) << std::hex << "at " << std::dec << X << "," << Y << std::hex << " wanted " << Rgb << ", seen " << Seen;
		return bShown;
	};
	// Frames are packed as little-endian words: 0xAARRGGBB for B, G, R, A bytes.
	std::vector<uint32_t> Pixels(320 * 240, 0xFF1080C0u);
	ASSERT_TRUE(Window->Present(Pixels.data(), 320, 240, 320 * 4, EFramePixelFormat::RGBA8));
	Shows(160, 120, 0xC08010u);

	// Alpha says nothing about what the window shows.
	std::fill(Pixels.begin(), Pixels.end(), 0x002040E0u);
	ASSERT_TRUE(Window->Present(Pixels.data(), 320, 240, 320 * 4));
	Shows(0, 0, 0x2040E0u);
	Shows(319, 239, 0x2040E0u);
	EXPECT_EQ(SDLWindow->GetPresentPath(), GetParam().Expected) << "the first image took another path";

	std::fill(Pixels.begin(), Pixels.end(), 0xFF30A050u);
	ASSERT_TRUE(Window->PresentRegion(Pixels.data(), 320, 240, 320 * 4, FFrameRegion(100, 80, 60, 40)));
	EXPECT_EQ(Window->GetLastPresentedRegion(), FFrameRegion(100, 80, 60, 40));
	Shows(159, 119, 0x30A050u);
	EXPECT_TRUE(XlibProbe::ReadWindowPixel(Probe, WindowId, 99, 79, Seen));
	EXPECT_EQ(Seen, 0x2040E0u) << "a pixel outside the changed rectangle was carried";

	// Half the window's size, the bottom right quarter in another colour: stretched over the window.
	std::vector<uint32_t> Half(160 * 120, 0xFF2040E0u);
	for (int Y = 60; Y < 120; ++Y)
	{
		std::fill(Half.begin() + Y * 160 + 80, Half.begin() + Y * 160 + 160, 0xFFE0E000u);
	}
	ASSERT_TRUE(Window->PresentRegion(Half.data(), 160, 120, 160 * 4, FFrameRegion(0, 0, 1, 1)));
	EXPECT_EQ(Window->GetLastPresentedRegion(), FFrameRegion(0, 0, 160, 120));
	Shows(310, 230, 0xE0E000u);
	Shows(170, 130, 0xE0E000u);
	Shows(150, 110, 0x2040E0u);

	// The window grows: a frame of its new size says one pixel changed and is carried whole.
	Window->ReshapeWindow(0, 0, 400, 300);
	const bool bResized = PumpUntil(*App, 5.0, [&]
									{
		int32 Width = 0;
		int32 Height = 0;
		Window->GetClientSize(Width, Height);
		return Width == 400 && Height == 300; });
	ASSERT_TRUE(bResized);
	std::vector<uint32_t> Large(400 * 300, 0xFF802040u);
	ASSERT_TRUE(Window->PresentRegion(Large.data(), 400, 300, 400 * 4, FFrameRegion(0, 0, 1, 1)));
	EXPECT_EQ(Window->GetLastPresentedRegion(), FFrameRegion(0, 0, 400, 300));
	Shows(399, 299, 0x802040u);
	Shows(200, 150, 0x802040u);

	// Drawn straight into what the window shows, where the way to it keeps the window's pixels: the
	// memory holds the frame before, and a present in place carries only the rectangle drawn.
	bool bHolds = false;
	EXPECT_EQ(Window->GetFrameInPlace(320, 240, bHolds), nullptr) << "memory of another size than the window";
	uint32_t* InPlace = static_cast<uint32_t*>(Window->GetFrameInPlace(400, 300, bHolds));
	const bool bOffersMemory = GetParam().Expected != EFramePresentPath::Renderer;
	ASSERT_EQ(InPlace != nullptr, bOffersMemory);
	if (InPlace)
	{
		EXPECT_TRUE(bHolds);
		EXPECT_EQ(InPlace[150 * 400 + 200] & 0xFFFFFFu, 0x802040u);
		for (int Y = 40; Y < 100; ++Y)
		{
			std::fill(InPlace + Y * 400 + 50, InPlace + Y * 400 + 150, 0xFF40C020u);
		}
		ASSERT_TRUE(Window->PresentInPlace(FFrameRegion(50, 40, 100, 60)));
		EXPECT_EQ(Window->GetLastPresentedRegion(), FFrameRegion(50, 40, 100, 60));
		Shows(100, 70, 0x40C020u);
		Shows(200, 150, 0x802040u);
		EXPECT_FALSE(Window->PresentInPlace(FFrameRegion(500, 0, 10, 10))) << "a rectangle off the window";
		// A present from a frame of the caller's carries its rectangle over what was drawn in place.
		ASSERT_TRUE(Window->PresentRegion(Large.data(), 400, 300, 400 * 4, FFrameRegion(50, 40, 100, 60)));
		Shows(100, 70, 0x802040u);

		// The server reads the memory after a present in place returns. Asked for again at once,
		// with no event pumped in between, it is handed out only once the server has read it: what
		// is drawn into it next reaches the window with its own present and not before (here never,
		// the next present being elsewhere).
		const auto Fill = [](uint32_t* Image, int X0, int Y0, int Width, int Height, uint32_t Colour)
		{
			for (int Y = Y0; Y < Y0 + Height; ++Y)
			{
				std::fill(Image + Y * 400 + X0, Image + Y * 400 + X0 + Width, Colour);
			}
		};
		for (uint32_t Round = 0; Round < 6; ++Round)
		{
			const uint32_t Colour = 0x203040u + Round * 0x200000u;
			uint32_t* Image = static_cast<uint32_t*>(Window->GetFrameInPlace(400, 300, bHolds));
			ASSERT_NE(Image, nullptr);
			Fill(Image, 200, 150, 150, 120, 0xFF000000u | Colour);
			ASSERT_TRUE(Window->PresentInPlace(FFrameRegion(200, 150, 150, 120)));
			Image = static_cast<uint32_t*>(Window->GetFrameInPlace(400, 300, bHolds));
			ASSERT_NE(Image, nullptr);
			EXPECT_TRUE(bHolds);
			Fill(Image, 200, 150, 150, 120, 0xFFFFFFFFu);
			ASSERT_TRUE(Window->PresentInPlace(FFrameRegion(300, 0, 10, 10)));
			Shows(275, 210, Colour);
		}
	}
	else
	{
		EXPECT_FALSE(Window->PresentInPlace(FFrameRegion(50, 40, 100, 60)));
	}

	// Unmapped, the window's pixels are gone; mapped again, it shows the frame with no new present.
	const int32 Presents = Window->GetPresentedFrameCount();
	Window->Hide();
	EXPECT_TRUE(PumpUntil(*App, 5.0, [&]
						  { return !XlibProbe::ReadWindowPixel(Probe, WindowId, 0, 0, Seen); }));
	Window->Show();
	Shows(399, 299, 0x802040u);
	Shows(0, 0, 0x802040u);
	EXPECT_EQ(Window->GetPresentedFrameCount(), Presents);

	Window->Destroy();
	App.Reset();
}

INSTANTIATE_TEST_SUITE_P(Paths, XvfbPresentPath, ::testing::ValuesIn(PresentPathCases), [](const ::testing::TestParamInfo<FPresentPathCase>& Info)
						 { return std::string(Info.param.Name); });
