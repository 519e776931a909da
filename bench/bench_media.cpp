// A 1280x720 video frame on its way to the screen: decoded and converted to BGRA on the player's
// worker, then handed to the media texture on the game thread.
#include "FileMediaSource.h"
#include "HAL/PlatformTime.h"
#include "MediaDecoder.h"
#include "MediaPlayer.h"
#include "MediaTexture.h"
#include "TestEngine.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
	// Four seconds of a moving test pattern, made once per run with Debian's ffmpeg.
	FString BenchClip()
	{
		static std::string Path;
		if (Path.empty())
		{
			const std::string Candidate = "/tmp/talmer-bench-720p-" + std::to_string(getpid()) + ".mp4";
			const std::string Command = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=1280x720:r=30:d=4 "
										"-c:v libx264 -pix_fmt yuv420p -g 30 -crf 23 " +
										Candidate;
			if (std::system(Command.c_str()) == 0)
			{
				Path = Candidate;
			}
		}
		return Path.empty() ? FString() : FString(UTF8_TO_TCHAR(Path.c_str()));
	}
}

// The worker's share: decode the next frame and convert it into a reused BGRA buffer.
static void BM_MediaDecodeFrame720p(benchmark::State& State)
{
	FMediaDecoder Decoder;
	if (!Decoder.Open(BenchClip()))
	{
		State.SkipWithError("no 720p clip (is ffmpeg installed?)");
		return;
	}
	FMediaVideoFrame Frame;
	for (auto _ : State)
	{
		if (!Decoder.DecodeNextFrame(Frame))
		{
			Decoder.Seek(0.0);
			Decoder.DecodeNextFrame(Frame);
		}
		benchmark::DoNotOptimize(Frame.Pixels.GetData());
	}
	State.SetLabel("worker thread");
}
BENCHMARK(BM_MediaDecodeFrame720p)->Unit(benchmark::kMillisecond);

// The game thread's share: one player tick that takes the ready frame from the worker and gives it
// to the texture. The real clock is used so the tick never waits; between ticks the worker gets
// time to have the next frame ready, which is not counted.
static void BM_MediaHandOverFrame720p(benchmark::State& State)
{
	FTestEngineOptions Options;
	Options.bVirtualClock = false;
	if (!FTestEngine::Get().Boot(Options))
	{
		State.SkipWithError("The core did not boot");
		return;
	}
	InitCoreUObject();
	UMediaPlayer* Player = NewObject<UMediaPlayer>(GetTransientPackage());
	Player->AddToRoot();
	UMediaTexture* Texture = NewObject<UMediaTexture>(GetTransientPackage());
	Texture->AddToRoot();
	Texture->SetMediaPlayer(Player);
	Player->SetLooping(true);
	UFileMediaSource* Source = NewObject<UFileMediaSource>(GetTransientPackage());
	Source->SetFilePath(BenchClip());
	if (!Player->OpenSource(Source))
	{
		State.SkipWithError("no 720p clip (is ffmpeg installed?)");
		FTestEngine::Get().Shutdown();
		return;
	}
	int64 Handed = 0;
	int64 Ticks = 0;
	for (auto _ : State)
	{
		State.PauseTiming();
		std::this_thread::sleep_for(std::chrono::milliseconds(12));
		const uint32 Before = Texture->GetResourceData().Revision;
		State.ResumeTiming();
		FTestEngine::Get().TickOnce(1.0 / 30.0);
		State.PauseTiming();
		Handed += Texture->GetResourceData().Revision != Before ? 1 : 0;
		++Ticks;
		State.ResumeTiming();
	}
	State.counters["frames_handed"] = Ticks > 0 ? (double)Handed / (double)Ticks : 0.0;
	State.SetLabel("game thread");
	Player->Close();
	FTestEngine::Get().Shutdown();
}
BENCHMARK(BM_MediaHandOverFrame720p)->Unit(benchmark::kMillisecond)->Iterations(200);
