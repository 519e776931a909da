/*
 * Counts failed assertions in an atomic, so several threads can report at once, and logs each as
 * an error with its expression, file and line; a null expression or file becomes empty text.
 */
#include "Misc/AssertionMacros.h"

#include "Logging/LogMacros.h"

#include <atomic>

namespace
{
	std::atomic<int32> GFailureCount{0};
}

namespace TalmerAssert
{
	void ReportFailure(const char* Expr, const char* File, int Line)
	{
		GFailureCount.fetch_add(1, std::memory_order_relaxed);
		const FString Message = FString(Expr ? Expr : "") + TEXT(" [") + FString(File ? File : "") + TEXT(":") + FString::FromInt(Line) + TEXT("]");
		FLogSink::Write(LogCore, ELogVerbosity::Error, TEXT("Assertion failed: ") + Message);
	}

	int32 GetFailureCount()
	{
		return GFailureCount.load(std::memory_order_relaxed);
	}

	void ResetFailureCount()
	{
		GFailureCount.store(0, std::memory_order_relaxed);
	}
}
