#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

// A private X server for one test, and the tools that act on it as a person would. Programs are
// started without a shell, every wait is bounded, and the server is always ended.
// Header-only: the host tests use it without linking the rest of the harness.
namespace XvfbServer
{
	using FClock = std::chrono::steady_clock;

	inline FClock::time_point DeadlineIn(double Seconds)
	{
		return FClock::now() + std::chrono::duration_cast<FClock::duration>(std::chrono::duration<double>(Seconds));
	}

	inline std::string FindProgram(const char* Name)
	{
		const char* Path = std::getenv("PATH");
		const std::string Dirs = Path ? Path : "/usr/local/bin:/usr/bin:/bin";
		size_t Start = 0;
		while (Start <= Dirs.size())
		{
			const size_t End = Dirs.find(':', Start);
			const std::string Dir = Dirs.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
			const std::string Candidate = (Dir.empty() ? std::string(".") : Dir) + "/" + Name;
			if (access(Candidate.c_str(), X_OK) == 0)
			{
				return Candidate;
			}
			if (End == std::string::npos)
			{
				break;
			}
			Start = End + 1;
		}
		return std::string();
	}

	// Starts a program with its output thrown away; PassFd, when given, is its descriptor 3.
	inline pid_t Spawn(const std::vector<std::string>& Arguments, int PassFd = -1)
	{
		std::vector<char*> Argv;
		for (const std::string& Argument : Arguments)
		{
			Argv.push_back(const_cast<char*>(Argument.c_str()));
		}
		Argv.push_back(nullptr);
		posix_spawn_file_actions_t Actions;
		posix_spawn_file_actions_init(&Actions);
		posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
		posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
		posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
		if (PassFd >= 0)
		{
			posix_spawn_file_actions_adddup2(&Actions, PassFd, 3);
		}
		pid_t Pid = -1;
		const int Result = posix_spawn(&Pid, Argv[0], &Actions, nullptr, Argv.data(), environ);
		posix_spawn_file_actions_destroy(&Actions);
		return Result == 0 ? Pid : -1;
	}

	// The exit code, or -1 when it still ran at the timeout (it is killed then).
	inline int WaitForExit(pid_t Pid, double TimeoutSeconds)
	{
		const FClock::time_point Deadline = DeadlineIn(TimeoutSeconds);
		int Status = 0;
		while (FClock::now() < Deadline)
		{
			const pid_t Done = waitpid(Pid, &Status, WNOHANG);
			if (Done == Pid)
			{
				return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128;
			}
			if (Done < 0)
			{
				return -1;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
		kill(Pid, SIGKILL);
		waitpid(Pid, &Status, 0);
		return -1;
	}

	inline int RunTool(const std::vector<std::string>& Arguments)
	{
		const pid_t Pid = Spawn(Arguments);
		return Pid > 0 ? WaitForExit(Pid, 5.0) : -1;
	}

	// ":N" from the display number the server writes (and a newline); empty on timeout.
	inline std::string ReadDisplayNumber(int Fd, double TimeoutSeconds)
	{
		const FClock::time_point Deadline = DeadlineIn(TimeoutSeconds);
		fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) | O_NONBLOCK);
		std::string Number;
		while (FClock::now() < Deadline)
		{
			char Buffer[16];
			const ssize_t Read = read(Fd, Buffer, sizeof(Buffer));
			if (Read > 0)
			{
				Number.append(Buffer, (size_t)Read);
				const size_t NewLine = Number.find('\n');
				if (NewLine != std::string::npos)
				{
					Number.resize(NewLine);
					return Number.empty() ? Number : ":" + Number;
				}
				continue;
			}
			if (Read == 0)
			{
				break;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
		return std::string();
	}

	// Starts a server that picks a free display itself (so two runs never race for one); the
	// display name, or empty when it did not come up (the server is then already ended).
	// ExtraArguments go to the server as they are (for example "-extension", "MIT-SHM" to start one
	// without shared memory, as a remote display is).
	inline std::string Start(const std::string& XvfbPath, const char* ScreenGeometry, pid_t& OutPid, const std::vector<std::string>& ExtraArguments = {})
	{
		OutPid = -1;
		int Pipe[2] = {-1, -1};
		if (pipe2(Pipe, O_CLOEXEC) != 0)
		{
			return std::string();
		}
		std::vector<std::string> Arguments = {XvfbPath, "-displayfd", "3", "-screen", "0", ScreenGeometry, "-nolisten", "tcp"};
		Arguments.insert(Arguments.end(), ExtraArguments.begin(), ExtraArguments.end());
		OutPid = Spawn(Arguments, Pipe[1]);
		close(Pipe[1]);
		const std::string Display = OutPid > 0 ? ReadDisplayNumber(Pipe[0], 5.0) : std::string();
		close(Pipe[0]);
		if (Display.empty() && OutPid > 0)
		{
			kill(OutPid, SIGKILL);
			WaitForExit(OutPid, 5.0);
			OutPid = -1;
		}
		return Display;
	}

	inline void Stop(pid_t& Pid)
	{
		if (Pid > 0)
		{
			kill(Pid, SIGTERM);
			WaitForExit(Pid, 5.0);
			Pid = -1;
		}
	}
}
