// What it costs to bring a frame to a 1920 x 1080 window on a real (virtual) X server, by each way
// a frame can reach it: a changed button's rectangle and the whole frame, through shared-memory
// images, through plain images sent over the connection (a server without shared memory, as a
// remote display is), and through the windowing library's renderer. Real time: the X server does
// part of the work in its own process; beside it the CPU of every thread of this one, which is what
// a window showing many frames a second spends. Skipped without Xvfb.

#include "HAL/PlatformApplication.h"
#include "SDL/SDLApplication.h"
#include "XvfbServer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
	constexpr int32 FrameWidth = 1920;
	constexpr int32 FrameHeight = 1080;

	struct FPathSetup
	{
		const char* Label;
		std::vector<std::string> ServerArguments;
		const char* Presenter;
	};

	const FPathSetup Paths[] = {
		{"shared memory", {}, nullptr},
		{"plain images", {"-extension", "MIT-SHM"}, nullptr},
		{"renderer", {}, "renderer"},
	};

	void BM_Present(benchmark::State& State)
	{
		const FPathSetup& Path = Paths[State.range(0)];
		const bool bWhole = State.range(1) != 0;
		const std::string Xvfb = XvfbServer::FindProgram("Xvfb");
		if (Xvfb.empty())
		{
			State.SkipWithError("needs Xvfb");
			return;
		}
		pid_t Server = -1;
		const std::string Display = XvfbServer::Start(Xvfb, "1920x1080x24", Server, Path.ServerArguments);
		if (Display.empty())
		{
			State.SkipWithError("the X server did not come up");
			return;
		}
		setenv("DISPLAY", Display.c_str(), 1);
		unsetenv("WAYLAND_DISPLAY");
		setenv("SDL_VIDEODRIVER", "x11", 1);
		if (Path.Presenter)
		{
			setenv(TALMER_HINT_FRAME_PRESENTER, Path.Presenter, 1);
		}
		else
		{
			unsetenv(TALMER_HINT_FRAME_PRESENTER);
		}
		{
			TSharedPtr<GenericApplication> App = FPlatformApplication::Create(true).ToSharedPtr();
			FGenericWindowDefinition Definition;
			Definition.Width = FrameWidth;
			Definition.Height = FrameHeight;
			Definition.WindowMode = EWindowMode::Windowed;
			TSharedRef<FGenericWindow> Window = App->MakeWindow();
			App->InitializeWindow(Window, Definition, nullptr, true);
			std::vector<uint32> Pixels((size_t)FrameWidth * FrameHeight, 0xFF203040u);
			// A button's highlight: the rectangle the repaint benchmark's animated button paints.
			const FFrameRegion Changed = bWhole ? FFrameRegion(0, 0, FrameWidth, FrameHeight) : FFrameRegion(810, 500, 300, 80);
			// The first present takes the whole frame either way.
			if (!Window->Present(Pixels.data(), FrameWidth, FrameHeight, FrameWidth * 4))
			{
				State.SkipWithError("the window takes no frames");
			}
			int64 Frame = 0;
			for (auto _ : State)
			{
				Pixels[(size_t)(Changed.Y * FrameWidth + Changed.X)] = 0xFF000000u | (uint32)Frame;
				benchmark::DoNotOptimize(Window->PresentRegion(Pixels.data(), FrameWidth, FrameHeight, FrameWidth * 4, Changed));
				// The window's events keep coming; a real loop reads them every frame too.
				if (++Frame % 32 == 0)
				{
					App->PumpMessages(0.f);
				}
			}
			const FSDLWindow* SDLWindow = dynamic_cast<const FSDLWindow*>(&Window.Get());
			const bool bPathTaken = SDLWindow && (SDLWindow->GetPresentPath() == EFramePresentPath::Renderer) == (Path.Presenter != nullptr);
			State.SetLabel(std::string(Path.Label) + (bWhole ? ", whole frame" : ", 300x80 rectangle") + (bPathTaken ? "" : " (another path was taken)"));
			State.SetItemsProcessed(State.iterations());
			Window->Destroy();
			App.Reset();
		}
		XvfbServer::Stop(Server);
	}
}

BENCHMARK(BM_Present)->ArgsProduct({{0, 1, 2}, {0, 1}})->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
