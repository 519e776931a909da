#include "MoviePlayer.h"

#include "Engine/Engine.h"
#include "Engine/UserInterfaceSettings.h"
#include "Framework/Application/SlateApplication.h"
#include "Layout/Geometry.h"
#include "Layout/SlateRect.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Styling/WidgetStyle.h"
#include "Types/PaintArgs.h"
#include "Widgets/SWidget.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

DEFINE_LOG_CATEGORY_STATIC(LogMoviePlayer, Log, All);

void FLoadingScreenPainter::Paint(SWidget& Widget, FIntPoint Size, double CurrentTime, float DeltaTime, float LayoutScale)
{
	const int32 Width = FMath::Max(1, Size.X);
	const int32 Height = FMath::Max(1, Size.Y);
	const float Scale = FMath::IsFinite(LayoutScale) && LayoutScale > 0.01f ? LayoutScale : 1.f;
	Widget.SlatePrepass(Scale);
	Elements.ResetElementList();
	const FGeometry Root = FGeometry::MakeRoot(FVector2D((float)Width, (float)Height) / Scale, FSlateLayoutTransform(Scale));
	// No hit-test grid: the loading screen takes no input.
	FPaintArgs Args(nullptr, nullptr, CurrentTime, DeltaTime);
	Args.SetFrameNumber(++FrameNumber);
	Widget.Paint(Args, Root, FSlateRect(0.f, 0.f, (float)Width, (float)Height), Elements, 0, FWidgetStyle(), true);
	Frame.Resize(Width, Height);
	Frame.Clear(FLinearColor::Black);
	Renderer.DrawWindow(Elements, Frame);
}

void FLoadingScreenPainter::ReleaseMemory()
{
	Renderer.ReleaseMemory();
	Elements.ResetElementList();
}

void FLoadingScreenPainter::ReleaseFrame()
{
	if (Frame.GetWidth() > 0)
	{
		Frame = FSlateFrameBuffer();
		FSlateSoftwareRenderer::TrimHeap();
	}
}

namespace
{
	constexpr double PaintInterval = 1.0 / 60.0;
	constexpr double MaxMinimumDisplaySeconds = 10.0;

	class FDefaultGameMoviePlayer final : public IGameMoviePlayer
	{
	public:
		// Checked on every GetMoviePlayer, as an engine started afresh (tests) clears the hooks. An
		// existing binding is left alone, so a call from inside a broadcast cannot drop it.
		void BindToEngine()
		{
			if (!FEngineLoadingHooks::BlockingLoadStarted.IsBoundToObject(this))
			{
				FEngineLoadingHooks::BlockingLoadStarted.AddRaw(this, &FDefaultGameMoviePlayer::OnBlockingLoadStarted);
			}
			if (!FEngineLoadingHooks::BlockingLoadFinished.IsBoundToObject(this))
			{
				FEngineLoadingHooks::BlockingLoadFinished.AddRaw(this, &FDefaultGameMoviePlayer::OnBlockingLoadFinished);
			}
		}

		~FDefaultGameMoviePlayer() override { StopAndJoin(); }

		bool IsMovieEnabled() const override { return IsMoviePlayerEnabled(); }

		void SetupLoadingScreen(const FLoadingScreenAttributes& InAttributes) override
		{
			if (bPlaying.load())
			{
				UE_LOG(LogMoviePlayer, Warning, TEXT("A loading screen is already showing; the new set-up is for the next load"));
			}
			Pending = InAttributes;
		}

		bool LoadingScreenIsPrepared() const override { return Pending.IsValid(); }

		bool PlayMovie() override
		{
			if (!IsMovieEnabled() || bPlaying.load() || !Pending.WidgetLoadingScreen.IsValid())
			{
				return false;
			}
			Playing = Pending;
			Pending = FLoadingScreenAttributes();
			FIntPoint Size = PaintSizeOverride;
			if (Size.X <= 0 || Size.Y <= 0)
			{
				Size = FIntPoint(1280, 720);
				if (FSlateApplication::IsInitialized())
				{
					const FVector2D Viewport = FSlateApplication::Get().GetViewportSize();
					if (Viewport.X >= 1.f && Viewport.Y >= 1.f)
					{
						Size = FIntPoint(FMath::RoundToInt(Viewport.X), FMath::RoundToInt(Viewport.Y));
					}
				}
			}
			// The screen is laid out as the game viewport's widgets are at this size, so a loading
			// screen on the viewport and this one look alike; read here, on the game thread.
			float Scale = 1.f;
			if (const UUserInterfaceSettings* Interface = GetDefault<UUserInterfaceSettings>())
			{
				Scale = Interface->GetDPIScaleBasedOnSize(Size) * (FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetBaseApplicationScale() : 1.f);
			}
			NumPaints.store(0);
			bStopRequested = false;
			bLoadingFinished.store(false);
			bPlaying.store(true);
			StartTime = std::chrono::steady_clock::now();
			// The UI's frame is not drawn until the load is over, and the next one is mostly of
			// another level: what its renderer keeps would only stand beside the loading screen's.
			if (FSlateApplication::IsInitialized())
			{
				FSlateApplication::Get().ReleaseRenderingMemory();
			}
			// The thread gets a plain pointer: the widget's life stays with this object on the game
			// thread, which lets go of it only after the join.
			SWidget* Widget = Playing.WidgetLoadingScreen.Get();
			Thread = std::thread([this, Widget, Size, Scale]
								 { Run(*Widget, Size, Scale); });
			return true;
		}

		void StopMovie() override
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			bStopRequested = true;
			Wake.notify_all();
		}

		void WaitForMovieToFinish(bool bEnterLoadingLoop) override
		{
			bLoadingFinished.store(true);
			if (!Thread.joinable())
			{
				return;
			}
			const double Minimum = FMath::Min((double)Playing.MinimumLoadingScreenDisplayTime, MaxMinimumDisplaySeconds);
			if (Minimum > 0.0)
			{
				std::this_thread::sleep_until(StartTime + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(Minimum)));
			}
			StopAndJoin();
		}

		bool IsLoadingFinished() const override { return bLoadingFinished.load(); }
		bool IsMovieCurrentlyPlaying() const override { return bPlaying.load(); }

		void SetFramePresenter(TFunction<void(const FSlateFrameBuffer&)> InPresenter) override
		{
			if (!bPlaying.load())
			{
				Presenter = std::move(InPresenter);
			}
		}
		void SetPaintSizeOverride(FIntPoint InSize) override { PaintSizeOverride = InSize; }
		int32 GetNumPaints() const override { return NumPaints.load(); }
		double GetLastPlaybackSeconds() const override { return LastPlaybackSeconds; }
		const FSlateFrameBuffer& GetLastFrame() const override { return Painter.GetFrame(); }
		void ReleaseLastFrame() override
		{
			if (!bPlaying.load())
			{
				Painter.ReleaseFrame();
			}
		}

	private:
		void OnBlockingLoadFinished()
		{
			WaitForMovieToFinish(false);
			// A set-up serves the load it was made for, shown or not.
			Pending = FLoadingScreenAttributes();
		}

		void OnBlockingLoadStarted()
		{
			if (!bPlaying.load())
			{
				// Counted per load, so a load that showed nothing reads as zero paints.
				NumPaints.store(0);
			}
			if (LoadingScreenIsPrepared())
			{
				PlayMovie();
			}
		}

		void Run(SWidget& Widget, FIntPoint Size, float Scale)
		{
			using FClock = std::chrono::steady_clock;
			const auto Interval = std::chrono::duration_cast<FClock::duration>(std::chrono::duration<double>(PaintInterval));
			auto Next = StartTime;
			double LastTime = 0.0;
			for (;;)
			{
				const double Now = std::chrono::duration<double>(FClock::now() - StartTime).count();
				Painter.Paint(Widget, Size, Now, (float)(Now - LastTime), Scale);
				LastTime = Now;
				NumPaints.fetch_add(1);
				if (Presenter)
				{
					Presenter(Painter.GetFrame());
				}
				Next += Interval;
				// A paint that ran late starts the next interval from now instead of catching up.
				if (Next < FClock::now())
				{
					Next = FClock::now();
				}
				std::unique_lock<std::mutex> Lock(Mutex);
				if (Wake.wait_until(Lock, Next, [this]
									{ return bStopRequested; }))
				{
					return;
				}
			}
		}

		void StopAndJoin()
		{
			if (!Thread.joinable())
			{
				return;
			}
			StopMovie();
			Thread.join();
			LastPlaybackSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - StartTime).count();
			bPlaying.store(false);
			// The set-up was for this load alone: nothing the renderer kept is drawn again.
			Painter.ReleaseMemory();
			// Let go of the widget here, on the game thread, after the thread is done with it.
			Playing = FLoadingScreenAttributes();
		}

		FLoadingScreenAttributes Pending;
		FLoadingScreenAttributes Playing;
		FLoadingScreenPainter Painter;
		TFunction<void(const FSlateFrameBuffer&)> Presenter;
		FIntPoint PaintSizeOverride = FIntPoint(0, 0);
		std::thread Thread;
		std::mutex Mutex;
		std::condition_variable Wake;
		std::chrono::steady_clock::time_point StartTime;
		double LastPlaybackSeconds = 0.0;
		std::atomic<int32> NumPaints{0};
		std::atomic<bool> bPlaying{false};
		std::atomic<bool> bLoadingFinished{false};
		bool bStopRequested = false;
	};
}

IGameMoviePlayer* GetMoviePlayer()
{
	static FDefaultGameMoviePlayer Player;
	Player.BindToEngine();
	return &Player;
}

IGameMoviePlayer& GetMoviePlayerRef()
{
	return *GetMoviePlayer();
}

bool IsMoviePlayerEnabled()
{
	return !FParse::Param(FCommandLine::Get(), TEXT("nomovie"));
}
