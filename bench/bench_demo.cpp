// The demo program as a player meets it, measured from the outside: its peak resident memory over
// the headless run that photographs every screen (what `make demo` does without a display), and a
// windowed session on a private X server (steered with keys through a dialog and the settings
// screen) read from the demo's own frame log: frames per second while screens animate, the slowest
// frame of the settings' open and close, the idle share of a core and the peak memory. The headless
// benchmark runs the program once; the windowed one runs it a second time with the menu camera at
// rest for the idle share when nothing moves, and is skipped without Xvfb and xdotool.
#include "DemoWindowedSession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace
{
	void BM_DemoHeadlessPeakMemory(benchmark::State& State)
	{
		double PeakMiB = 0.0;
		for (auto _ : State)
		{
			const pid_t Pid = XvfbServer::Spawn({TALMER_DEMO_PROGRAM, "-headless"});
			if (Pid <= 0 || DemoWindowedSession::WaitForExitWithPeak(Pid, 120.0, PeakMiB) != 0)
			{
				State.SkipWithError("the headless demo did not end cleanly");
				return;
			}
		}
		State.counters["peak_rss_mib"] = PeakMiB;
		State.counters["target_mib"] = 100.0;
	}
	BENCHMARK(BM_DemoHeadlessPeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

	void BM_DemoWindowedSession(benchmark::State& State)
	{
		DemoWindowedSession::FSession Session;
		if (!Session.FindTools())
		{
			State.SkipWithError("needs Xvfb and xdotool");
			return;
		}
		std::string Failure;
		for (auto _ : State)
		{
			Failure = Session.Run(TALMER_DEMO_PROGRAM);
		}
		if (!Failure.empty() || Session.Keys.size() != 4)
		{
			State.SkipWithError(Failure.empty() ? "the session typed other keys than it measures" : Failure.c_str());
			return;
		}
		double SlowestFps = 1e9;
		double SettingsSlowestMs = 0.0;
		for (size_t Index = 0; Index < Session.Keys.size(); ++Index)
		{
			const DemoWindowedSession::FKeyFrames Frames = Session.FramesAfter(Session.Keys[Index]);
			SlowestFps = std::min(SlowestFps, Frames.FramesPerSecond);
			// The last two keys open and close the settings screen.
			if (Index >= 2)
			{
				SettingsSlowestMs = std::max(SettingsSlowestMs, Frames.MaxWorkSeconds * 1000.0);
			}
		}
		State.counters["steered_fps"] = SlowestFps;
		State.counters["settings_slowest_frame_ms"] = SettingsSlowestMs;
		State.counters["idle_cpu_pct"] = Session.IdleShare * 100.0;
		// The same idle with the menu camera at rest: the front end's own upkeep, without the level
		// drawn anew. Left out of the results when that run fails, so the row says it was not measured.
		const std::string StillFailure = Session.RunStill(TALMER_DEMO_PROGRAM);
		if (StillFailure.empty())
		{
			State.counters["idle_still_cpu_pct"] = Session.StillIdleShare * 100.0;
		}
		else
		{
			std::fprintf(stderr, "idle with the menu camera at rest not measured: %s\n", StillFailure.c_str());
		}
		// What the idle share pays for: the menu camera drifts, so the main menu is drawn again
		// whenever its level moved by a pixel; and what each such frame's work took, finer than the
		// share of a core, which the system counts in whole ticks.
		long long IdlePainted = 0;
		double IdlePaintedWork = 0.0;
		for (const DemoWindowedSession::FDemoFrame& Frame : Session.Frames)
		{
			const bool bPainted = Frame.StartSeconds >= Session.IdleStart && Frame.StartSeconds < Session.IdleEnd && Frame.PaintedPixels > 0;
			IdlePainted += bPainted ? 1 : 0;
			IdlePaintedWork += bPainted ? Frame.WorkSeconds : 0.0;
		}
		State.counters["idle_painted_fps"] = Session.IdleEnd > Session.IdleStart ? (double)IdlePainted / (Session.IdleEnd - Session.IdleStart) : 0.0;
		State.counters["idle_painted_work_ms"] = IdlePainted > 0 ? IdlePaintedWork * 1000.0 / (double)IdlePainted : 0.0;
		State.counters["peak_rss_mib"] = Session.PeakMiB;
	}
	BENCHMARK(BM_DemoWindowedSession)->Iterations(1)->Unit(benchmark::kSecond);
}
