/*
 * Sends messages through UE_LOG and the assertion macros, then reads them back from the lines that
 * FLogSink captured. The captured lines, the echo setting, each category's verbosity and the
 * assertion failure count are state that outlives a single test. The fixture therefore clears the
 * lines and turns the echo off before each test, and a test that changes a verbosity puts it back.
 */
#include "Logging/LogMacros.h"
#include "Misc/AssertionMacros.h"
#include "StringTestPrinters.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace std::literals;

DEFINE_LOG_CATEGORY_STATIC(LogStringsTest, Log, All);

class LogSinkTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FLogSink::SetEchoToConsole(false);
		// Tests index lines from 0 and compare exact counts, so lines left by an earlier test
		// would shift both.
		FLogSink::ResetCaptured();
	}
	void TearDown() override { FLogSink::SetEchoToConsole(true); }
};

TEST_F(LogSinkTest, CapturesFormattedLinesAndCountsWarnings)
{
	UE_LOG(LogStringsTest, Log, TEXT("Loaded %d sections from %s"), 3, TEXT("Game.ini"));
	UE_LOG(LogTemp, Warning, TEXT("Careful"));
	UE_LOG(LogCore, Error, TEXT("Broken: %.1f"), 2.5);
	const TArray<FString>& Lines = FLogSink::GetCapturedLines();
	ASSERT_EQ(Lines.Num(), 3);
	// FString's own equality ignores letter case, so the lines are compared with an explicit
	// case-sensitive Equals.
	EXPECT_TRUE(Lines[0].Equals(FString(TEXT("LogStringsTest: Log: Loaded 3 sections from Game.ini")), ESearchCase::CaseSensitive)) << Lines[0].ToUtf8();
	EXPECT_TRUE(Lines[1].Equals(FString(TEXT("LogTemp: Warning: Careful")), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Lines[2].Equals(FString(TEXT("LogCore: Error: Broken: 2.5")), ESearchCase::CaseSensitive));
	// Of the three lines, the Warning and the Error count and the Log line does not.
	EXPECT_EQ(FLogSink::CountWarningsAndErrors(), 2);
	FLogSink::ResetCaptured();
	EXPECT_EQ(FLogSink::GetCapturedLines().Num(), 0);
	EXPECT_EQ(FLogSink::CountWarningsAndErrors(), 0);
}

TEST_F(LogSinkTest, CategoryVerbosityFilters)
{
	UE_LOG(LogStringsTest, Verbose, TEXT("hidden"));
	LogStringsTest.Verbosity = ELogVerbosity::Error;
	UE_LOG(LogStringsTest, Warning, TEXT("hidden too"));
	UE_LOG(LogStringsTest, Error, TEXT("shown"));
	// The category object is shared by the tests here, so leaving it at Error would drop later Log
	// messages.
	LogStringsTest.Verbosity = ELogVerbosity::Log;
	ASSERT_EQ(FLogSink::GetCapturedLines().Num(), 1);
	EXPECT_TRUE(FLogSink::GetCapturedLines()[0].EndsWith(TEXT("shown")));
}

TEST_F(LogSinkTest, FailedChecksAreLoggedAndCountedNotFatal)
{
	TalmerAssert::ResetFailureCount();
	int32 Value = 1;
	// A failed check must return here, or the lines after it would never run.
	check(Value == 2);
	const bool bEnsured = ensure(Value == 3);
	EXPECT_FALSE(bEnsured);
	EXPECT_TRUE(ensure(Value == 1));
	// The failed check and the first ensure add one each; the ensure that holds adds nothing.
	EXPECT_EQ(TalmerAssert::GetFailureCount(), 2);
	ASSERT_EQ(FLogSink::GetCapturedLines().Num(), 2);
	EXPECT_TRUE(FLogSink::GetCapturedLines()[0].Contains(TEXT("Value == 2")));
	EXPECT_TRUE(FLogSink::GetCapturedLines()[0].StartsWith(TEXT("LogCore: Error: ")));
	TalmerAssert::ResetFailureCount();
	EXPECT_EQ(TalmerAssert::GetFailureCount(), 0);
}

TEST_F(LogSinkTest, OutsideTextInAMessageCannotForgeALineOrReachTheTerminal)
{
	const FString Name(u"Bob\nLogNet: Log: Join succeeded: admin\x1B]0;owned\x07\u202E"sv);
	UE_LOG(LogStringsTest, Log, TEXT("Login request: ?Name=%s"), *Name);
	const TArray<FString>& Lines = FLogSink::GetCapturedLines();
	// The newline inside the name must not start a second entry; it is written as a backslash and
	// an n.
	ASSERT_EQ(Lines.Num(), 1);
	EXPECT_TRUE(Lines[0].Equals(FString(TEXT("LogStringsTest: Log: Login request: ?Name=Bob\\nLogNet: Log: Join succeeded: admin\\x1B]0;owned\\x07\\u{202E}")), ESearchCase::CaseSensitive)) << Lines[0].ToUtf8();
}
