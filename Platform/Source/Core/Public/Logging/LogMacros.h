#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

namespace ELogVerbosity
{
	enum Type : uint8
	{
		NoLogging = 0,
		Fatal,
		Error,
		Warning,
		Display,
		Log,
		Verbose,
		VeryVerbose,
		All = VeryVerbose
	};
}

struct FLogCategoryBase
{
	explicit FLogCategoryBase(const TCHAR* InName, ELogVerbosity::Type InDefault)
		: Name(InName), Verbosity(InDefault) {}
	const TCHAR* Name;
	ELogVerbosity::Type Verbosity;
};

// Log sink: messages go to stderr (Warning and worse, unless echo is off) and to an in-memory
// capture tests can read. Thread-safe; Fatal is logged like an error and never aborts.
namespace FLogSink
{
	void Write(const FLogCategoryBase& Category, ELogVerbosity::Type Verbosity, const FString& Message);
	// Lines logged since the last Reset, as "Category: Verbosity: Message".
	const TArray<FString>& GetCapturedLines();
	void ResetCaptured();
	void SetEchoToConsole(bool bEcho);
	int32 CountWarningsAndErrors();
}

#define DECLARE_LOG_CATEGORY_EXTERN(CategoryName, DefaultVerbosity, CompileTimeVerbosity) extern FLogCategoryBase CategoryName;
#define DEFINE_LOG_CATEGORY(CategoryName) FLogCategoryBase CategoryName(TEXT(#CategoryName), ELogVerbosity::Log);
#define DEFINE_LOG_CATEGORY_STATIC(CategoryName, DefaultVerbosity, CompileTimeVerbosity) static FLogCategoryBase CategoryName(TEXT(#CategoryName), ELogVerbosity::DefaultVerbosity);

// The macro parameter must not be called Verbosity: it would also replace the member name.
#define UE_LOG(CategoryName, VerbosityLevel, Format, ...)                                                                     \
	do                                                                                                                        \
	{                                                                                                                         \
		if (ELogVerbosity::VerbosityLevel <= (CategoryName).Verbosity)                                                        \
		{                                                                                                                     \
			FLogSink::Write(CategoryName, ELogVerbosity::VerbosityLevel, FString::Printf(Format __VA_OPT__(, ) __VA_ARGS__)); \
		}                                                                                                                     \
	} while (0)

DECLARE_LOG_CATEGORY_EXTERN(LogTemp, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(LogCore, Log, All);
