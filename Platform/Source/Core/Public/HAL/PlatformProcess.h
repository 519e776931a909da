#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"

// A process started by CreateProc. Recorded launches get a handle that is valid and already
// finished with exit code 0.
struct FProcHandle
{
	FProcHandle() = default;
	explicit FProcHandle(int32 InPid, bool bInRecorded = false)
		: Pid(InPid), bRecorded(bInRecorded) {}

	bool IsValid() const { return Pid > 0 || bRecorded; }
	void Reset()
	{
		Pid = -1;
		bRecorded = false;
		bReaped = false;
		ReturnCode = 0;
	}

	int32 Pid = -1;
	bool bRecorded = false;
	bool bReaped = false;
	int32 ReturnCode = 0;
};

// What CreateProc was asked to start, kept instead of starting it while recording.
struct FRecordedProcess
{
	FString Executable;
	TArray<FString> Arguments;
	FString WorkingDirectory;
	bool bDetached = false;
};

struct FRecordedURL
{
	FString URL;
	FString Parms;
};

// Processes and the machine we run on. Launching is recorded by default: CreateProc and
// LaunchURL add to a process-wide list that tests read, and start nothing. With recording off
// (the demo) they start programs directly with an argument vector, never through a shell.
struct FPlatformProcess
{
	static const TCHAR* ComputerName();
	static const TCHAR* UserName(bool bOnlyAlphaNumeric = true);
	// Full path of the running program.
	static const TCHAR* ExecutablePath();
	static const TCHAR* ExecutableName(bool bRemoveExtension = true);
	// The program's folder, ending with '/'.
	static const TCHAR* BaseDir();

	// Parms is split into arguments at whitespace; double quotes group words and are removed,
	// \" is a literal quote. Nothing else is special: ';', '$(...)', '|' and '*' reach the program
	// as typed. Pipes are not supported and must be null.
	static FProcHandle CreateProc(const TCHAR* URL, const TCHAR* Parms, bool bLaunchDetached, bool bLaunchHidden, bool bLaunchReallyHidden, uint32* OutProcessID, int32 PriorityModifier, const TCHAR* OptionalWorkingDirectory, void* PipeWriteChild, void* PipeReadChild = nullptr);
	static bool IsProcRunning(FProcHandle& ProcessHandle);
	static void WaitForProc(FProcHandle& ProcessHandle);
	static bool GetProcReturnCode(FProcHandle& ProcessHandle, int32* ReturnCode);
	static void TerminateProc(FProcHandle& ProcessHandle, bool bKillTree = false);
	static void CloseProc(FProcHandle& ProcessHandle);

	// Only http, https and mailto URLs are opened (xdg-open found on PATH and started with the URL
	// as its one argument, no shell); anything else is refused with false and not recorded, as
	// are addresses with white space, control characters, quotes, unpaired surrogates or
	// bidirectional controls (a link that would show other than it goes), and those over 2048
	// characters. Parms is appended to the URL and the whole is checked.
	static bool LaunchURL(const TCHAR* URL, const TCHAR* Parms, FString* Error);
	static bool CanLaunchURL(const TCHAR* URL);

	// Really sleeps, whatever the clock: the virtual clock is not advanced by sleeping, and code
	// on the game thread never sleeps under test.
	static void Sleep(float Seconds);
	static void SleepNoStats(float Seconds) { Sleep(Seconds); }

	// Splits Parms as CreateProc does.
	static TArray<FString> SplitArguments(const FString& Parms);

	// Recorder.
	static void SetLaunchRecording(bool bRecord);
	static bool IsLaunchRecording();
	static TArray<FRecordedProcess> GetRecordedProcesses();
	static TArray<FRecordedURL> GetRecordedURLs();
	// Clears the lists and turns recording back on.
	static void ResetForTests();
};
