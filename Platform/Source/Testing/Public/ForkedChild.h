#pragma once

#include <cerrno>
#include <csignal>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A copy of the running test process that does one job and is ended from outside, as a player's
// machine ends a game that is killed: the copy shares the disk and everything set up before the
// fork, reports its progress line by line, and is stopped with SIGKILL at a point the parent
// chooses. The copy never runs the parent's tear-down and dies with the parent.
// Header-only, like the other process tools of the harness.
class FForkedChild
{
public:
	FForkedChild() = default;
	FForkedChild(const FForkedChild&) = delete;
	FForkedChild& operator=(const FForkedChild&) = delete;
	~FForkedChild() { KillAndDrain(); }

	// Forks and runs Body in the copy, which leaves when Body returns. False when no copy started.
	bool Start(const std::function<void(FForkedChild&)>& Body)
	{
		KillAndDrain();
		int Fds[2];
		if (pipe(Fds) != 0)
		{
			return false;
		}
		const pid_t Parent = getpid();
		Pid = fork();
		if (Pid < 0)
		{
			close(Fds[0]);
			close(Fds[1]);
			return false;
		}
		if (Pid == 0)
		{
			close(Fds[0]);
			WriteFd = Fds[1];
			// A parent that fails or is killed must not leave the copy running on.
			prctl(PR_SET_PDEATHSIG, SIGKILL);
			if (getppid() != Parent)
			{
				_exit(1);
			}
			Body(*this);
			_exit(0);
		}
		close(Fds[1]);
		ReadFd = Fds[0];
		Pending.clear();
		return true;
	}

	// In the copy: one line to the parent, in one write so that it arrives whole or not at all.
	void Report(const std::string& Line) const
	{
		const std::string Whole = Line + "\n";
		ssize_t Written;
		do
		{
			Written = write(WriteFd, Whole.data(), Whole.size());
		} while (Written < 0 && errno == EINTR);
	}

	// In the parent: the next line. False at the end of the output or when the copy writes nothing
	// for TimeoutSeconds (a copy that hangs must not hang the test).
	bool ReadLine(std::string& OutLine, double TimeoutSeconds)
	{
		while (true)
		{
			const size_t End = Pending.find('\n');
			if (End != std::string::npos)
			{
				OutLine = Pending.substr(0, End);
				Pending.erase(0, End + 1);
				return true;
			}
			if (ReadFd < 0)
			{
				return false;
			}
			pollfd Poll{ReadFd, POLLIN, 0};
			const int Ready = poll(&Poll, 1, static_cast<int>(TimeoutSeconds * 1000.0));
			if (Ready < 0 && errno == EINTR)
			{
				continue;
			}
			if (Ready <= 0 || !ReadMore())
			{
				return false;
			}
		}
	}

	// Kills the copy (SIGKILL), waits for it and returns every whole line it wrote that was not
	// read yet. Nothing when no copy runs.
	std::vector<std::string> KillAndDrain()
	{
		std::vector<std::string> Lines;
		if (Pid > 0)
		{
			kill(Pid, SIGKILL);
			int Status = 0;
			while (waitpid(Pid, &Status, 0) < 0 && errno == EINTR)
			{
			}
			Pid = -1;
		}
		if (ReadFd >= 0)
		{
			// The copy is gone, so the pipe ends once drained.
			while (ReadMore())
			{
			}
			close(ReadFd);
			ReadFd = -1;
		}
		size_t End;
		while ((End = Pending.find('\n')) != std::string::npos)
		{
			Lines.push_back(Pending.substr(0, End));
			Pending.erase(0, End + 1);
		}
		// A line cut off by the kill was never reported.
		Pending.clear();
		return Lines;
	}

private:
	bool ReadMore()
	{
		char Buffer[4096];
		ssize_t Read;
		do
		{
			Read = read(ReadFd, Buffer, sizeof(Buffer));
		} while (Read < 0 && errno == EINTR);
		if (Read <= 0)
		{
			return false;
		}
		Pending.append(Buffer, static_cast<size_t>(Read));
		return true;
	}

	pid_t Pid = -1;
	int ReadFd = -1;
	int WriteFd = -1;
	std::string Pending;
};
