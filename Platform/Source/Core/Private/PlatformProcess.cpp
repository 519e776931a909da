/*
 * Starts and follows child processes, opens web and mail links through the desktop, and answers
 * questions about the running program. Real launches meet in Spawn, but while recording is on,
 * CreateProc and LaunchURL note the request in the shared recorder and start nothing. A child from
 * CreateProc is followed through its FProcHandle, whose bReaped flag is set once its status has
 * been collected. CloseProc passes an unreaped child to the recorder's Unwaited list, which the
 * next real LaunchURL sweeps.
 */
#include "HAL/PlatformProcess.h"

#include "Containers/StringConv.h"
#include "Logging/LogMacros.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <mutex>
#include <pwd.h>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
	struct FLaunchRecorder
	{
		std::mutex Mutex;
		// Recording is the starting mode, so real launches need SetLaunchRecording(false) first.
		bool bRecording = true;
		TArray<FRecordedProcess> Processes;
		TArray<FRecordedURL> URLs;
		// Children of LaunchURL nobody waits for; reaped on later launches so none stay zombies.
		std::vector<pid_t> Unwaited;
	};

	FLaunchRecorder& Recorder()
	{
		static FLaunchRecorder Instance;
		return Instance;
	}

	void ReapUnwaited(FLaunchRecorder& State)
	{
		for (size_t Index = 0; Index < State.Unwaited.size();)
		{
			int Status = 0;
			// With WNOHANG, zero means the child is still running. A pid (now reaped) or -1
			// (nothing to wait for) both drop the entry, and Index stays put because the next
			// entry slides into its place.
			if (::waitpid(State.Unwaited[Index], &Status, WNOHANG) != 0)
			{
				State.Unwaited.erase(State.Unwaited.begin() + (std::ptrdiff_t)Index);
			}
			else
			{
				++Index;
			}
		}
	}

	// Starts the program with exactly these arguments; a name without '/' is looked up in PATH.
	pid_t Spawn(const std::string& Program, const std::vector<std::string>& Arguments, const std::string& WorkingDirectory)
	{
		// Argv borrows pointers from Program and Arguments, so neither may change before the spawn
		// call returns. The closing null marks the end of the list.
		std::vector<char*> Argv;
		Argv.push_back(const_cast<char*>(Program.c_str()));
		for (const std::string& Argument : Arguments)
		{
			Argv.push_back(const_cast<char*>(Argument.c_str()));
		}
		Argv.push_back(nullptr);

		posix_spawn_file_actions_t Actions;
		posix_spawn_file_actions_init(&Actions);
		if (!WorkingDirectory.empty())
		{
			// The directory change happens in the child, so this process keeps its own working
			// directory.
			posix_spawn_file_actions_addchdir_np(&Actions, WorkingDirectory.c_str());
		}
		pid_t Pid = -1;
		const bool bSearchPath = Program.find('/') == std::string::npos;
		const int Result = bSearchPath ? posix_spawnp(&Pid, Program.c_str(), &Actions, nullptr, Argv.data(), environ) : posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, Argv.data(), environ);
		posix_spawn_file_actions_destroy(&Actions);
		// The spawn functions return an error number instead of setting errno, so zero is the one
		// success value.
		return Result == 0 ? Pid : -1;
	}

	FString ReadLinkSelf()
	{
		std::string Buffer(4096, '\0');
		const ssize_t Length = ::readlink("/proc/self/exe", Buffer.data(), Buffer.size() - 1);
		if (Length <= 0)
		{
			return FString();
		}
		// readlink writes no terminator; its return value is what gives the path its length.
		Buffer.resize((size_t)Length);
		return FString(Buffer);
	}

	bool StartsWithScheme(const FString& URL, const TCHAR* Scheme)
	{
		// The strict comparison asks for at least one unit after the scheme: "mailto:" alone is
		// refused, "mailto:a" passes.
		return URL.GetStd().size() > std::char_traits<char16_t>::length(Scheme) && URL.StartsWith(Scheme, ESearchCase::IgnoreCase);
	}

	bool IsWhiteSpace(TCHAR C)
	{
		return C == 0x20 || (C >= 0x09 && C <= 0x0D) || C == 0x85 || C == 0xA0 || C == 0x1680 || (C >= 0x2000 && C <= 0x200B) || C == 0x2028 ||
			   C == 0x2029 || C == 0x202F || C == 0x205F || C == 0x3000 || C == 0xFEFF;
	}

	// What an address handed to the desktop's opener may be: a web or mail link, one word (a
	// handler that splits or unquotes could otherwise see extra arguments), no quotes of any
	// kind, and short enough for every browser.
	bool IsPlainLaunchAddress(const FString& URL)
	{
		constexpr int32 MaxLaunchAddressLength = 2048;
		if (URL.Len() > MaxLaunchAddressLength)
		{
			return false;
		}
		for (const TCHAR C : URL.GetStd())
		{
			if (IsWhiteSpace(C) || C == u'"' || C == u'\'' || C == u'`')
			{
				return false;
			}
		}
		return StartsWithScheme(URL, TEXT("http://")) || StartsWithScheme(URL, TEXT("https://")) || StartsWithScheme(URL, TEXT("mailto:"));
	}

	void UpdateFromStatus(FProcHandle& Handle, int Status)
	{
		Handle.bReaped = true;
		// Follows the shell's convention: exit(3) gives 3, death by SIGKILL (9) gives 137, and a
		// status that is neither gives -1.
		Handle.ReturnCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : (WIFSIGNALED(Status) ? 128 + WTERMSIG(Status) : -1);
	}
}

const TCHAR* FPlatformProcess::ComputerName()
{
	// Computed once and kept for the life of the process, so the returned pointer stays valid. The
	// zeroed buffer keeps its last byte out of gethostname's reach, which guarantees a terminator.
	static const FString Name = []
	{
		char Buffer[256] = {};
		if (::gethostname(Buffer, sizeof(Buffer) - 1) != 0 || !Buffer[0])
		{
			return FString(TEXT("localhost"));
		}
		return FString(Buffer);
	}();
	return *Name;
}

const TCHAR* FPlatformProcess::UserName(bool bOnlyAlphaNumeric)
{
	static const FString Name = []
	{
		const struct passwd* Entry = ::getpwuid(::geteuid());
		if (Entry && Entry->pw_name && Entry->pw_name[0])
		{
			return FString(Entry->pw_name);
		}
		const char* FromEnv = std::getenv("USER");
		return FString(FromEnv && *FromEnv ? FromEnv : "user");
	}();
	// Built from Name, so it must be initialized after it. "j.doe-1" becomes "jdoe1", and a name
	// without letters or digits becomes an empty string.
	static const FString AlphaNumeric = []
	{
		std::u16string Result;
		for (TCHAR C : Name.GetStd())
		{
			if (FChar::IsAlnum(C))
			{
				Result += C;
			}
		}
		return FString(std::move(Result));
	}();
	return bOnlyAlphaNumeric ? *AlphaNumeric : *Name;
}

const TCHAR* FPlatformProcess::ExecutablePath()
{
	static const FString Path = ReadLinkSelf();
	return *Path;
}

const TCHAR* FPlatformProcess::ExecutableName(bool bRemoveExtension)
{
	static const FString Name = []
	{
		const std::u16string Path = FString(ExecutablePath()).GetStd();
		const size_t Slash = Path.rfind(u'/');
		return FString(Slash == std::u16string::npos ? Path : Path.substr(Slash + 1));
	}();
	static const FString NameWithoutExtension = []
	{
		const std::u16string& Full = Name.GetStd();
		const size_t Dot = Full.rfind(u'.');
		// Only the last extension goes, so "game.bin.x" becomes "game.bin"; a leading dot is part
		// of the name, so ".game" stays whole.
		return FString(Dot == std::u16string::npos || Dot == 0 ? Full : Full.substr(0, Dot));
	}();
	return bRemoveExtension ? *NameWithoutExtension : *Name;
}

const TCHAR* FPlatformProcess::BaseDir()
{
	static const FString Dir = []
	{
		const std::u16string Path = FString(ExecutablePath()).GetStd();
		const size_t Slash = Path.rfind(u'/');
		// The trailing slash is kept so callers can append a file name directly: "/opt/game/run"
		// gives "/opt/game/".
		return Slash == std::u16string::npos ? FString(TEXT("./")) : FString(Path.substr(0, Slash + 1));
	}();
	return *Dir;
}

// Walks the text once, with bInArgument telling an empty argument from no argument at all. The
// input -a "b c"d "" yields three arguments: -a, then b cd, then an empty one. A quote that is
// never closed takes in the rest of the text, spaces included.
TArray<FString> FPlatformProcess::SplitArguments(const FString& Parms)
{
	TArray<FString> Arguments;
	const std::u16string& Text = Parms.GetStd();
	std::u16string Current;
	bool bInArgument = false;
	bool bInQuotes = false;
	for (size_t Index = 0; Index < Text.size(); ++Index)
	{
		const char16_t C = Text[Index];
		// A backslash is special only right before a double quote, where the pair becomes a
		// literal quote inside or outside quotes. Any other backslash is kept, so C:\dir passes
		// through unchanged.
		if (C == u'\\' && Index + 1 < Text.size() && Text[Index + 1] == u'"')
		{
			Current += u'"';
			bInArgument = true;
			++Index;
		}
		else if (C == u'"')
		{
			// Quotes group and vanish; "" is an empty argument of its own.
			bInQuotes = !bInQuotes;
			bInArgument = true;
		}
		else if (!bInQuotes && FChar::IsWhitespace(C))
		{
			if (bInArgument)
			{
				Arguments.Add(FString(std::move(Current)));
				// A moved-from string has an unspecified value, so it is cleared before the next
				// argument collects into it.
				Current.clear();
				bInArgument = false;
			}
		}
		else
		{
			Current += C;
			bInArgument = true;
		}
	}
	if (bInArgument)
	{
		Arguments.Add(FString(std::move(Current)));
	}
	return Arguments;
}

FProcHandle FPlatformProcess::CreateProc(const TCHAR* URL, const TCHAR* Parms, bool bLaunchDetached, bool bLaunchHidden, bool bLaunchReallyHidden, uint32* OutProcessID, int32 PriorityModifier, const TCHAR* OptionalWorkingDirectory, void* PipeWriteChild, void* PipeReadChild)
{
	if (OutProcessID)
	{
		*OutProcessID = 0;
	}
	// Pipes are not supported: a request that passes one gets an empty handle instead of a child
	// with unconnected streams.
	if (!URL || !*URL || PipeWriteChild || PipeReadChild)
	{
		return FProcHandle();
	}
	FRecordedProcess Request;
	Request.Executable = FString(URL);
	Request.Arguments = SplitArguments(FString(Parms));
	Request.WorkingDirectory = FString(OptionalWorkingDirectory);
	Request.bDetached = bLaunchDetached;

	FLaunchRecorder& State = Recorder();
	{
		// The lock covers just the mode check and the recording; it is released before the spawn
		// below.
		std::lock_guard<std::mutex> Lock(State.Mutex);
		if (State.bRecording)
		{
			State.Processes.Add(Request);
			// A recorded handle has no pid. IsProcRunning reports it as finished, and waiting,
			// terminating and closing make no system call for it.
			return FProcHandle(-1, true);
		}
	}

	std::vector<std::string> Arguments;
	for (const FString& Argument : Request.Arguments)
	{
		Arguments.push_back(Argument.ToUtf8());
	}
	const pid_t Pid = Spawn(Request.Executable.ToUtf8(), Arguments, Request.WorkingDirectory.ToUtf8());
	if (Pid <= 0)
	{
		UE_LOG(LogCore, Warning, TEXT("Could not start %s"), *Request.Executable);
		return FProcHandle();
	}
	if (OutProcessID)
	{
		*OutProcessID = (uint32)Pid;
	}
	return FProcHandle((int32)Pid);
}

// Polls without blocking, and also collects the exit status the first time it finds the child
// gone. Later calls answer from bReaped, because the kernel may give a reaped pid to an unrelated
// process.
bool FPlatformProcess::IsProcRunning(FProcHandle& ProcessHandle)
{
	if (ProcessHandle.bRecorded || ProcessHandle.Pid <= 0 || ProcessHandle.bReaped)
	{
		return false;
	}
	int Status = 0;
	const pid_t Result = ::waitpid(ProcessHandle.Pid, &Status, WNOHANG);
	if (Result == 0)
	{
		return true;
	}
	if (Result == ProcessHandle.Pid)
	{
		UpdateFromStatus(ProcessHandle, Status);
	}
	else
	{
		// waitpid failed, so no status can be had; marking the handle reaped stops further
		// attempts, and -1 stands for the unknown code.
		ProcessHandle.bReaped = true;
		ProcessHandle.ReturnCode = -1;
	}
	return false;
}

void FPlatformProcess::WaitForProc(FProcHandle& ProcessHandle)
{
	if (ProcessHandle.bRecorded || ProcessHandle.Pid <= 0 || ProcessHandle.bReaped)
	{
		return;
	}
	int Status = 0;
	pid_t Result;
	do
	{
		// A signal handler in this process can interrupt the wait while the child still runs, so
		// EINTR tries again.
		Result = ::waitpid(ProcessHandle.Pid, &Status, 0);
	} while (Result < 0 && errno == EINTR);
	if (Result == ProcessHandle.Pid)
	{
		UpdateFromStatus(ProcessHandle, Status);
	}
	else
	{
		ProcessHandle.bReaped = true;
		ProcessHandle.ReturnCode = -1;
	}
}

bool FPlatformProcess::GetProcReturnCode(FProcHandle& ProcessHandle, int32* ReturnCode)
{
	// IsProcRunning is called for its side effect too: it stores the code read below. When this
	// returns false, the caller's ReturnCode is left untouched.
	if (!ProcessHandle.IsValid() || IsProcRunning(ProcessHandle))
	{
		return false;
	}
	if (ReturnCode)
	{
		*ReturnCode = ProcessHandle.bRecorded ? 0 : ProcessHandle.ReturnCode;
	}
	return true;
}

void FPlatformProcess::TerminateProc(FProcHandle& ProcessHandle, bool bKillTree)
{
	if (!ProcessHandle.bRecorded && ProcessHandle.Pid > 0 && !ProcessHandle.bReaped)
	{
		::kill(ProcessHandle.Pid, SIGTERM);
		// SIGTERM is a request the child may handle first, so this blocks until it has really
		// ended and its status is collected.
		WaitForProc(ProcessHandle);
	}
}

// Gives up the handle without stopping the child.
void FPlatformProcess::CloseProc(FProcHandle& ProcessHandle)
{
	if (!ProcessHandle.bRecorded && ProcessHandle.Pid > 0 && !ProcessHandle.bReaped)
	{
		// Still running: hand it to the reaper so it does not linger as a zombie.
		FLaunchRecorder& State = Recorder();
		std::lock_guard<std::mutex> Lock(State.Mutex);
		State.Unwaited.push_back(ProcessHandle.Pid);
	}
	ProcessHandle.Reset();
}

bool FPlatformProcess::CanLaunchURL(const TCHAR* URL)
{
	if (!URL)
	{
		return false;
	}
	const FString Text(URL);
	if (StringConv::HasUnsafeNameUnits(Text.GetStd()))
	{
		return false;
	}
	return IsPlainLaunchAddress(Text);
}

bool FPlatformProcess::LaunchURL(const TCHAR* URL, const TCHAR* Parms, FString* Error)
{
	if (Error)
	{
		Error->Empty();
	}
	const FString Full = FString(URL) + FString(Parms);
	// The URL must qualify by itself, so Parms cannot supply the scheme. The joined text is
	// checked again because Parms can add spaces, quotes or too much length: a 2000-unit URL with
	// 100 units of Parms is refused.
	if (!CanLaunchURL(URL) || !CanLaunchURL(*Full))
	{
		if (Error)
		{
			*Error = FString(TEXT("Only http, https and mailto links can be opened."));
		}
		return false;
	}

	FLaunchRecorder& State = Recorder();
	// Held through the spawn as well, since Unwaited is changed on both sides of it.
	std::lock_guard<std::mutex> Lock(State.Mutex);
	if (State.bRecording)
	{
		State.URLs.Add(FRecordedURL{FString(URL), FString(Parms)});
		return true;
	}
	ReapUnwaited(State);
	const pid_t Pid = Spawn("xdg-open", {Full.ToUtf8()}, std::string());
	if (Pid <= 0)
	{
		if (Error)
		{
			*Error = FString(TEXT("Could not start xdg-open."));
		}
		return false;
	}
	State.Unwaited.push_back(Pid);
	return true;
}

void FPlatformProcess::Sleep(float Seconds)
{
	// Written as a negation so that NaN returns here along with zero and negative values.
	if (!(Seconds > 0.0f))
	{
		return;
	}
	struct timespec Request;
	Request.tv_sec = (time_t)Seconds;
	// The fraction becomes nanoseconds: 1.25 seconds gives tv_sec 1 and tv_nsec 250000000.
	Request.tv_nsec = (long)((Seconds - (float)Request.tv_sec) * 1e9f);
	// nanosleep writes the unslept remainder back into Request, so an interrupted sleep resumes
	// where it stopped instead of starting over.
	while (::nanosleep(&Request, &Request) != 0 && errno == EINTR)
	{
	}
}

void FPlatformProcess::SetLaunchRecording(bool bRecord)
{
	FLaunchRecorder& State = Recorder();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	State.bRecording = bRecord;
}

bool FPlatformProcess::IsLaunchRecording()
{
	FLaunchRecorder& State = Recorder();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	return State.bRecording;
}

TArray<FRecordedProcess> FPlatformProcess::GetRecordedProcesses()
{
	FLaunchRecorder& State = Recorder();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	return State.Processes;
}

TArray<FRecordedURL> FPlatformProcess::GetRecordedURLs()
{
	FLaunchRecorder& State = Recorder();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	return State.URLs;
}

// Unwaited is kept, because its entries are real children that still have to be reaped.
void FPlatformProcess::ResetForTests()
{
	FLaunchRecorder& State = Recorder();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	State.bRecording = true;
	State.Processes.Empty();
	State.URLs.Empty();
}
