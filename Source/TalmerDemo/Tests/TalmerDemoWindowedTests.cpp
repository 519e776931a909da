// The demo program itself in a 1920 x 1080 window on a private X server, driven with keys by
// another program as a player would, and judged from the frame log it writes: a key shows on the
// very frame that follows it, an idle menu draws no more than a frame a beat while its level's
// camera drifts, and frames keep to the display's beat while a screen animates. Skipped where the
// X server or the typing tool is missing.
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
	struct FDemoFrame
	{
		long long Frame = 0;
		double WorkSeconds = 0.0;
		long long PaintedPixels = 0;
		double StartSeconds = 0.0;
	};

	std::vector<FDemoFrame> ReadFrameLog(const std::string& Path)
	{
		std::vector<FDemoFrame> Frames;
		std::ifstream In(Path);
		std::string Line;
		std::getline(In, Line);
		while (std::getline(In, Line))
		{
			FDemoFrame Frame;
			double StartMs = 0.0;
			double WorkMs = 0.0;
			int Presented = 0;
			if (std::sscanf(Line.c_str(), "%lld,%lf,%lf,%lld,%d,%lf", &Frame.Frame, &StartMs, &WorkMs, &Frame.PaintedPixels, &Presented, &Frame.StartSeconds) == 6)
			{
				Frame.WorkSeconds = WorkMs / 1000.0;
				Frames.push_back(Frame);
			}
		}
		return Frames;
	}

	// For failure messages: the frames as the log has them, times from Origin.
	std::string Describe(const std::vector<FDemoFrame>& Frames, double Origin)
	{
		std::string Text;
		for (const FDemoFrame& Frame : Frames)
		{
			char Line[128];
			std::snprintf(Line, sizeof(Line), "\n  frame %lld at %+.1f ms: %.1f ms of work, %lld pixels", Frame.Frame, (Frame.StartSeconds - Origin) * 1000.0,
						  Frame.WorkSeconds * 1000.0, Frame.PaintedPixels);
			Text += Line;
		}
		return Text;
	}

	double MonotonicSeconds()
	{
		return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
	}

	// User and system time of another process, in seconds; negative when it cannot be read.
	double ProcessCpuSeconds(pid_t Pid)
	{
		std::ifstream In("/proc/" + std::to_string(Pid) + "/stat");
		std::string Stat((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
		const size_t NameEnd = Stat.rfind(')');
		if (NameEnd == std::string::npos)
		{
			return -1.0;
		}
		std::istringstream Fields(Stat.substr(NameEnd + 2));
		std::string Field;
		unsigned long long User = 0;
		unsigned long long System = 0;
		// After the name: state is field 3; utime and stime are fields 14 and 15.
		for (int Index = 3; Index <= 15 && Fields >> Field; ++Index)
		{
			if (Index == 14)
			{
				User = std::stoull(Field);
			}
			else if (Index == 15)
			{
				System = std::stoull(Field);
			}
		}
		return (double)(User + System) / (double)sysconf(_SC_CLK_TCK);
	}

	void Wait(double Seconds)
	{
		std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
	}

	class FTalmerDemoWindowedTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			XvfbPath = XvfbServer::FindProgram("Xvfb");
			XdotoolPath = XvfbServer::FindProgram("xdotool");
			if (XvfbPath.empty() || XdotoolPath.empty())
			{
				GTEST_SKIP() << "needs Xvfb and xdotool";
			}
			const std::string Display = XvfbServer::Start(XvfbPath, "1920x1080x24", XvfbPid);
			ASSERT_FALSE(Display.empty()) << "the X server did not say which display it took";
			setenv("DISPLAY", Display.c_str(), 1);
			unsetenv("WAYLAND_DISPLAY");
			setenv("SDL_VIDEODRIVER", "x11", 1);
			setenv("SDL_AUDIODRIVER", "dummy", 1);
			char Template[] = "/tmp/TalmerDemoFramesXXXXXX";
			const int Fd = mkstemp(Template);
			ASSERT_GE(Fd, 0);
			close(Fd);
			FrameLogPath = Template;
		}

		void TearDown() override
		{
			if (DemoPid > 0)
			{
				XvfbServer::WaitForExit(DemoPid, 0.0);
			}
			XvfbServer::Stop(XvfbPid);
			if (!FrameLogPath.empty())
			{
				std::remove(FrameLogPath.c_str());
			}
		}

		// Types one key into the focused window. It reached the X server between the two moments
		// (the typing tool's own start and end).
		struct FTypedKey
		{
			double Before = 0.0;
			double After = 0.0;
		};
		FTypedKey TypeKey(const char* Key)
		{
			FTypedKey Typed;
			Typed.Before = MonotonicSeconds();
			XvfbServer::RunTool({XdotoolPath, "key", Key});
			Typed.After = MonotonicSeconds();
			return Typed;
		}

		// Runs the demo in its window: it opens and settles, idles for five seconds, then Back on the
		// main menu asks whether to quit and Back answers no, a dialog's transition over the main
		// menu; then the settings screen opens and closes, a screen's transition over its blurred
		// backdrop. Back does the same whatever saves the project holds. Then its frame log is read.
		void RunSession()
		{
			// The run's length bounds the test: every step below fits well inside it.
			DemoPid = XvfbServer::Spawn({TALMER_DEMO_PROGRAM, "-ResX=1920", "-ResY=1080", "-Windowed", "-TalmerSkipIntro", "-TalmerSkipWarning", "-Seconds=26", "-FrameLog=" + FrameLogPath});
			ASSERT_GT(DemoPid, 0);
			bool bFocused = false;
			const XvfbServer::FClock::time_point Deadline = XvfbServer::DeadlineIn(20.0);
			while (!bFocused && XvfbServer::FClock::now() < Deadline)
			{
				bFocused = XvfbServer::RunTool({XdotoolPath, "search", "--sync", "--onlyvisible", "--name", "Talmer Demo", "windowfocus", "--sync", "%1"}) == 0;
			}
			ASSERT_TRUE(bFocused) << "the demo's window never appeared";
			// The title's prompt pulses for as long as it waits, so the still screen is the main menu.
			Wait(1.5);
			TypeKey("space");
			Wait(3.0);

			const double CpuBefore = ProcessCpuSeconds(DemoPid);
			IdleStart = MonotonicSeconds();
			Wait(5.0);
			IdleEnd = MonotonicSeconds();
			IdleShare = (ProcessCpuSeconds(DemoPid) - CpuBefore) / (IdleEnd - IdleStart);

			for (const char* Key : {"Escape", "Escape"})
			{
				Keys.push_back(TypeKey(Key));
				Wait(1.5);
			}
			// Down stops at the last entry, Quit, and Settings is the third from the end whether or not
			// saves add Continue and Load at the top.
			for (int Step = 0; Step < 12; ++Step)
			{
				TypeKey("Down");
				Wait(0.1);
			}
			for (int Step = 0; Step < 2; ++Step)
			{
				TypeKey("Up");
				Wait(0.3);
			}
			for (const char* Key : {"Return", "Escape"})
			{
				Keys.push_back(TypeKey(Key));
				Wait(1.5);
			}
			ASSERT_EQ(XvfbServer::WaitForExit(DemoPid, 40.0), 0) << "the demo did not end its run cleanly";
			DemoPid = -1;
			Frames = ReadFrameLog(FrameLogPath);
			ASSERT_GT(Frames.size(), 10u) << "no frame log at " << FrameLogPath;
		}

		// The frames after a key: the first that drew, and the run of drawing frames from it.
		struct FKeyFrames
		{
			std::vector<FDemoFrame> After;
			size_t First = 0;
			size_t End = 0;
			double FramesPerSecond = 0.0;
			double MaxWorkSeconds = 0.0;
		};
		FKeyFrames FramesAfter(const FTypedKey& Key) const
		{
			FKeyFrames Result;
			for (const FDemoFrame& Frame : Frames)
			{
				if (Frame.StartSeconds >= Key.Before && Frame.StartSeconds < Key.After + 0.5)
				{
					Result.After.push_back(Frame);
				}
			}
			while (Result.First < Result.After.size() && Result.After[Result.First].PaintedPixels == 0)
			{
				++Result.First;
			}
			Result.End = Result.First;
			while (Result.End < Result.After.size() && Result.After[Result.End].PaintedPixels > 0)
			{
				Result.MaxWorkSeconds = std::max(Result.MaxWorkSeconds, Result.After[Result.End].WorkSeconds);
				++Result.End;
			}
			if (Result.End - Result.First >= 2)
			{
				const double Span = Result.After[Result.End - 1].StartSeconds - Result.After[Result.First].StartSeconds;
				Result.FramesPerSecond = Span > 0.0 ? (double)(Result.End - Result.First - 1) / Span : 0.0;
			}
			return Result;
		}

		std::string XvfbPath;
		std::string XdotoolPath;
		std::string FrameLogPath;
		pid_t XvfbPid = -1;
		pid_t DemoPid = -1;
		std::vector<FTypedKey> Keys;
		std::vector<FDemoFrame> Frames;
		double IdleStart = 0.0;
		double IdleEnd = 0.0;
		double IdleShare = 0.0;
	};
}

TEST_F(FTalmerDemoWindowedTest, ShowsAKeyOnTheFrameAfterItAndDrawsAnIdleMenuOnceABeat)
{
	RunSession();
	if (HasFatalFailure())
	{
		return;
	}
	long long IdlePainted = 0;
	for (const FDemoFrame& Frame : Frames)
	{
		IdlePainted += Frame.StartSeconds >= IdleStart && Frame.StartSeconds < IdleEnd ? Frame.PaintedPixels : 0;
	}
	std::printf("idle: %.2f %% of a core over %.1f s, %lld pixels drawn\n", IdleShare * 100.0, IdleEnd - IdleStart, IdlePainted);
	// The menu level's camera drifts without end, so every frame of the idle menu shows the level
	// anew, and the interface over it with it. What is left to hold: frames keep to the display's
	// beat (no frame drawn between beats, nothing drawn twice), so an idle menu costs a frame a
	// beat and no more.
	const long long WholeFrame = 1920LL * 1080LL;
	EXPECT_LE(IdlePainted, (long long)((IdleEnd - IdleStart) * 62.0) * WholeFrame);

	for (size_t KeyIndex = 0; KeyIndex < Keys.size(); ++KeyIndex)
	{
		SCOPED_TRACE(KeyIndex);
		const FKeyFrames Result = FramesAfter(Keys[KeyIndex]);
		const std::string Log = Describe(Result.After, Keys[KeyIndex].Before);
		ASSERT_LT(Result.First, Result.After.size()) << "nothing was drawn after the key:" << Log;
		// A frame that began once the key had surely arrived, and drew nothing, handled it without
		// showing it.
		EXPECT_TRUE(Result.First == 0 || Result.After[Result.First - 1].StartSeconds < Keys[KeyIndex].After) << "the frame that handled the key drew nothing:" << Log;
		EXPECT_GE(Result.End - Result.First, 3u) << "the screen did not animate:" << Log;
	}
}

// A measure of speed, so off by default: the suites run on shared machines, where a busy
// neighbour makes any frame late. Run it with --gtest_also_run_disabled_tests on a quiet one.
TEST_F(FTalmerDemoWindowedTest, DISABLED_AnimatesAScreenTransitionAtTheDisplayRate)
{
	RunSession();
	if (HasFatalFailure())
	{
		return;
	}
	for (size_t KeyIndex = 0; KeyIndex < Keys.size(); ++KeyIndex)
	{
		SCOPED_TRACE(KeyIndex);
		const FKeyFrames Result = FramesAfter(Keys[KeyIndex]);
		std::printf("key %zu: %zu animated frames at %.1f frames per second, frame work up to %.1f ms\n", KeyIndex, Result.End - Result.First, Result.FramesPerSecond,
					Result.MaxWorkSeconds * 1000.0);
		ASSERT_GE(Result.End - Result.First, 3u) << "the screen did not animate:" << Describe(Result.After, Keys[KeyIndex].Before);
		EXPECT_GE(Result.FramesPerSecond, 55.0) << Describe(Result.After, Keys[KeyIndex].Before);
	}
}
