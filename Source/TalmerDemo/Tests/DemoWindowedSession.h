// One run of the demo program in a 1920 x 1080 window on a private X server, driven with keys by
// another program as a player would: it opens and settles, idles, a dialog opens and closes over
// the main menu, then the settings screen opens and closes over its blurred backdrop. What the run
// leaves is the demo's own frame log, the moments the keys were typed, the idle share of a core
// (and, from a second run with the menu camera at rest, the share when nothing moves) and the
// process's peak resident memory. The windowed tests judge it; the demo benchmark reports
// it. Header-only, like the X server helper it stands on.
#pragma once

#include "XvfbServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace DemoWindowedSession
{
	struct FDemoFrame
	{
		long long Frame = 0;
		double WorkSeconds = 0.0;
		long long PaintedPixels = 0;
		double StartSeconds = 0.0;
	};

	inline std::vector<FDemoFrame> ReadFrameLog(const std::string& Path)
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
	inline std::string Describe(const std::vector<FDemoFrame>& Frames, double Origin)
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

	inline double MonotonicSeconds()
	{
		return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
	}

	// User and system time of another process, in seconds; negative when it cannot be read.
	inline double ProcessCpuSeconds(pid_t Pid)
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

	inline void Wait(double Seconds)
	{
		std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
	}

	// The exit code and the peak resident memory of a child, or -1 when it still ran at the
	// timeout (it is killed then).
	inline int WaitForExitWithPeak(pid_t Pid, double TimeoutSeconds, double& OutPeakMiB)
	{
		const XvfbServer::FClock::time_point Deadline = XvfbServer::DeadlineIn(TimeoutSeconds);
		int Status = 0;
		rusage Usage{};
		while (XvfbServer::FClock::now() < Deadline)
		{
			const pid_t Done = wait4(Pid, &Status, WNOHANG, &Usage);
			if (Done == Pid)
			{
				OutPeakMiB = (double)Usage.ru_maxrss / 1024.0;
				return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128;
			}
			if (Done < 0)
			{
				return -1;
			}
			Wait(0.01);
		}
		kill(Pid, SIGKILL);
		wait4(Pid, &Status, 0, &Usage);
		return -1;
	}

	// Types one key into the focused window. It reached the X server between the two moments
	// (the typing tool's own start and end).
	struct FTypedKey
	{
		double Before = 0.0;
		double After = 0.0;
	};

	// The frames after a key: the first that drew, and the run of drawing frames from it.
	struct FKeyFrames
	{
		std::vector<FDemoFrame> After;
		size_t First = 0;
		size_t End = 0;
		double FramesPerSecond = 0.0;
		double MaxWorkSeconds = 0.0;
	};

	class FSession
	{
	public:
		FSession() = default;
		FSession(const FSession&) = delete;
		FSession& operator=(const FSession&) = delete;

		~FSession()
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

		// Whether the tools a session needs are on this machine.
		bool FindTools()
		{
			XvfbPath = XvfbServer::FindProgram("Xvfb");
			XdotoolPath = XvfbServer::FindProgram("xdotool");
			return !XvfbPath.empty() && !XdotoolPath.empty();
		}

		// Runs the whole session with the demo program at DemoProgram; an empty answer is success,
		// anything else says what went wrong.
		std::string Run(const std::string& DemoProgram)
		{
			const std::string Display = XvfbServer::Start(XvfbPath, "1920x1080x24", XvfbPid);
			if (Display.empty())
			{
				return "the X server did not say which display it took";
			}
			setenv("DISPLAY", Display.c_str(), 1);
			unsetenv("WAYLAND_DISPLAY");
			setenv("SDL_VIDEODRIVER", "x11", 1);
			setenv("SDL_AUDIODRIVER", "dummy", 1);
			char Template[] = "/tmp/TalmerDemoFramesXXXXXX";
			const int Fd = mkstemp(Template);
			if (Fd < 0)
			{
				return "no frame log file could be made";
			}
			close(Fd);
			FrameLogPath = Template;

			// The run's length bounds the session: every step below fits well inside it.
			DemoPid = XvfbServer::Spawn({DemoProgram, "-ResX=1920", "-ResY=1080", "-Windowed", "-TalmerSkipIntro", "-TalmerSkipWarning", "-Seconds=26", "-FrameLog=" + FrameLogPath});
			if (DemoPid <= 0)
			{
				return "the demo did not start";
			}
			if (!FocusAndIdleOnTheMainMenu(IdleStart, IdleEnd, IdleShare))
			{
				return "the demo's window never appeared";
			}

			// Back on the main menu asks whether to quit and Back answers no.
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
			const int ExitCode = WaitForExitWithPeak(DemoPid, 40.0, PeakMiB);
			DemoPid = -1;
			if (ExitCode != 0)
			{
				return "the demo did not end its run cleanly";
			}
			Frames = ReadFrameLog(FrameLogPath);
			if (Frames.size() <= 10u)
			{
				return "no frame log at " + FrameLogPath;
			}
			return std::string();
		}

		// Runs the demo once more on the session's X server, its menu camera at rest, and measures
		// only its idle share on the main menu: what the front end costs while nothing on screen
		// moves, beside what drawing the drifting level adds in Run. Run must have succeeded first.
		std::string RunStill(const std::string& DemoProgram)
		{
			if (XvfbPid <= 0)
			{
				return "no X server: the session did not run";
			}
			DemoPid = XvfbServer::Spawn({DemoProgram, "-ResX=1920", "-ResY=1080", "-Windowed", "-TalmerSkipIntro", "-TalmerSkipWarning", "-Seconds=16", "-StillMenuCamera"});
			if (DemoPid <= 0)
			{
				return "the demo did not start";
			}
			double Start = 0.0;
			double End = 0.0;
			const bool bIdled = FocusAndIdleOnTheMainMenu(Start, End, StillIdleShare);
			double Peak = 0.0;
			const int ExitCode = WaitForExitWithPeak(DemoPid, 30.0, Peak);
			DemoPid = -1;
			if (!bIdled)
			{
				return "the still demo's window never appeared";
			}
			return ExitCode == 0 ? std::string() : "the still demo did not end its run cleanly";
		}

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

		// The four keys whose frames animate: the dialog's open and close, the settings' open and close.
		std::vector<FTypedKey> Keys;
		std::vector<FDemoFrame> Frames;
		double IdleStart = 0.0;
		double IdleEnd = 0.0;
		double IdleShare = 0.0;
		// The idle share with the menu camera at rest (RunStill).
		double StillIdleShare = 0.0;
		double PeakMiB = 0.0;

	private:
		// Focuses the demo's window, passes the title and measures five seconds of the main menu
		// left alone. False when the window never appeared.
		bool FocusAndIdleOnTheMainMenu(double& OutStart, double& OutEnd, double& OutShare)
		{
			bool bFocused = false;
			const XvfbServer::FClock::time_point Deadline = XvfbServer::DeadlineIn(20.0);
			while (!bFocused && XvfbServer::FClock::now() < Deadline)
			{
				bFocused = XvfbServer::RunTool({XdotoolPath, "search", "--sync", "--onlyvisible", "--name", "Talmer Demo", "windowfocus", "--sync", "%1"}) == 0;
			}
			if (!bFocused)
			{
				return false;
			}
			// The title's prompt pulses for as long as it waits, so the still screen is the main menu.
			Wait(1.5);
			TypeKey("space");
			Wait(3.0);

			const double CpuBefore = ProcessCpuSeconds(DemoPid);
			OutStart = MonotonicSeconds();
			Wait(5.0);
			OutEnd = MonotonicSeconds();
			OutShare = (ProcessCpuSeconds(DemoPid) - CpuBefore) / (OutEnd - OutStart);
			return true;
		}

		FTypedKey TypeKey(const char* Key)
		{
			FTypedKey Typed;
			Typed.Before = MonotonicSeconds();
			XvfbServer::RunTool({XdotoolPath, "key", Key});
			Typed.After = MonotonicSeconds();
			return Typed;
		}

		std::string XvfbPath;
		std::string XdotoolPath;
		std::string FrameLogPath;
		pid_t XvfbPid = -1;
		pid_t DemoPid = -1;
	};
}
