#include "Logging/LogMacros.h"

#include "Misc/OutsideText.h"

#include <cstdio>
#include <mutex>

DEFINE_LOG_CATEGORY(LogTemp);
DEFINE_LOG_CATEGORY(LogCore);

namespace
{
	// Function-local so that names and checks logged during static initialisation of other
	// files find the sink ready.
	struct FLogSinkState
	{
		std::mutex Mutex;
		TArray<FString> Captured;
		int32 WarningsAndErrors = 0;
		bool bEchoToConsole = true;
	};

	FLogSinkState& GetState()
	{
		static FLogSinkState State;
		return State;
	}

	// A long demo run must not grow the capture without bound; tests stay far below this.
	constexpr int32 MaxCapturedLines = 65536;
	constexpr int32 CapturedLinesDroppedAtOnce = 16384;

	const TCHAR* VerbosityName(ELogVerbosity::Type Verbosity)
	{
		switch (Verbosity)
		{
			case ELogVerbosity::Fatal:
				return TEXT("Fatal");
			case ELogVerbosity::Error:
				return TEXT("Error");
			case ELogVerbosity::Warning:
				return TEXT("Warning");
			case ELogVerbosity::Display:
				return TEXT("Display");
			case ELogVerbosity::Log:
				return TEXT("Log");
			case ELogVerbosity::Verbose:
				return TEXT("Verbose");
			case ELogVerbosity::VeryVerbose:
				return TEXT("VeryVerbose");
			default:
				return TEXT("Log");
		}
	}
}

namespace FLogSink
{
	void Write(const FLogCategoryBase& Category, ELogVerbosity::Type Verbosity, const FString& Message)
	{
		if (Verbosity == ELogVerbosity::NoLogging)
		{
			return;
		}
		FString Line(Category.Name ? Category.Name : TEXT("LogUnknown"));
		Line += TEXT(": ");
		Line += VerbosityName(Verbosity);
		Line += TEXT(": ");
		// Messages carry names and texts of other players: escaped, a message stays one line
		// and cannot send a control sequence to the terminal.
		Line += OutsideText::EscapeForLog(Message);

		FLogSinkState& State = GetState();
		std::lock_guard<std::mutex> Lock(State.Mutex);
		const bool bWarningOrWorse = Verbosity <= ELogVerbosity::Warning;
		if (bWarningOrWorse)
		{
			++State.WarningsAndErrors;
			if (State.bEchoToConsole)
			{
				const std::string Utf8 = Line.ToUtf8();
				std::fprintf(stderr, "%s\n", Utf8.c_str());
			}
		}
		if (State.Captured.Num() >= MaxCapturedLines)
		{
			State.Captured.RemoveAt(0, CapturedLinesDroppedAtOnce);
		}
		State.Captured.Add(std::move(Line));
	}

	const TArray<FString>& GetCapturedLines()
	{
		return GetState().Captured;
	}

	void ResetCaptured()
	{
		FLogSinkState& State = GetState();
		std::lock_guard<std::mutex> Lock(State.Mutex);
		State.Captured.Reset();
		State.WarningsAndErrors = 0;
	}

	void SetEchoToConsole(bool bEcho)
	{
		FLogSinkState& State = GetState();
		std::lock_guard<std::mutex> Lock(State.Mutex);
		State.bEchoToConsole = bEcho;
	}

	int32 CountWarningsAndErrors()
	{
		FLogSinkState& State = GetState();
		std::lock_guard<std::mutex> Lock(State.Mutex);
		return State.WarningsAndErrors;
	}
}
