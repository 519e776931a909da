/*
 * Tests the virtual clock, the application's time values and the tickers that call functions at
 * intervals. With the virtual clock on, time stands still until it is advanced, so dates and cycle
 * counts can be compared with fixed values. The ticker tests log calls as text in one list, which
 * shows order and elapsed time together. They use a ticker of their own, while the last test uses
 * the shared core ticker and checks that a reset empties it.
 */
#include "Containers/Ticker.h"
#include "HAL/PlatformTime.h"
#include "Misc/App.h"
#include "Misc/DateTime.h"
#include "ServicesTestFixture.h"

#include <limits>
#include <vector>

TEST_F(FServicesTest, VirtualClockMovesOnlyWhenAdvanced)
{
	FPlatformTime::SetVirtualClock(true);
	EXPECT_EQ(FPlatformTime::Seconds(), 0.0);
	// Virtual time zero is noon on this date, and local time equals UTC, so the machine's time
	// zone does not matter.
	EXPECT_EQ(FDateTime::Now(), FDateTime(2026, 1, 1, 12, 0, 0));
	EXPECT_EQ(FDateTime::UtcNow(), FDateTime(2026, 1, 1, 12, 0, 0));

	for (int32 Frame = 0; Frame < 90; ++Frame)
	{
		FPlatformTime::AdvanceVirtualTime(1.0 / 60.0);
	}
	// Ninety steps of 1/60 second make 1.5 seconds, with a tolerance for the rounding in the sum.
	EXPECT_NEAR(FPlatformTime::Seconds(), 1.5, 1e-9);
	EXPECT_EQ(FPlatformTime::Seconds(), FPlatformTime::Seconds());
	EXPECT_EQ(FDateTime::Now(), FDateTime(2026, 1, 1, 12, 0, 1, 500));
	// A virtual cycle is one nanosecond, so 1.5 seconds make 1500000000.
	EXPECT_EQ(FPlatformTime::Cycles64(), 1500000000ull);
	EXPECT_NEAR(FPlatformTime::ToMilliseconds64(FPlatformTime::Cycles64()), 1500.0, 1e-6);

	// Steps backwards and NaN are ignored; a NaN added to the clock would spoil every later sum.
	FPlatformTime::AdvanceVirtualTime(-5.0);
	FPlatformTime::AdvanceVirtualTime(std::numeric_limits<double>::quiet_NaN());
	EXPECT_NEAR(FPlatformTime::Seconds(), 1.5, 1e-9);

	FPlatformTime::SetVirtualTime(3600.0);
	EXPECT_EQ(FDateTime::Now(), FDateTime(2026, 1, 1, 13, 0, 0));

	ResetCoreServicesForTests();
	EXPECT_FALSE(FPlatformTime::IsVirtualClock());
	EXPECT_EQ(FPlatformTime::GetVirtualTime(), 0.0);
	EXPECT_GT(FDateTime::UtcNow().GetYear(), 2000);
	EXPECT_NE(FDateTime::UtcNow(), FDateTime(2026, 1, 1, 13, 0, 0));
}

TEST_F(FServicesTest, AppStateResets)
{
	FApp::SetDeltaTime(0.25);
	FApp::SetCurrentTime(10.0);
	// Copies the current time, so it has to follow SetCurrentTime.
	FApp::UpdateLastTime();
	FApp::SetProjectName(TEXT("TalmerDemo"));
	GFrameCounter = 7;
	EXPECT_EQ(FApp::GetLastTime(), 10.0);
	EXPECT_EQ(FString(FApp::GetProjectName()).ToUtf8(), "TalmerDemo");

	ResetCoreServicesForTests();
	EXPECT_EQ(FApp::GetCurrentTime(), 0.0);
	EXPECT_EQ(FString(FApp::GetProjectName()).ToUtf8(), "");
	EXPECT_EQ(GFrameCounter, 0u);
}

class FTickerTest : public FServicesTest
{
protected:
	FTSTicker Ticker;
	std::vector<std::string> Calls;

	// The callback keeps the Name pointer, so the text must outlive the ticker, as a literal does.
	// Passing false for bKeep makes the ticker fire once.
	FDelegateHandle Add(const char* Name, float Delay, bool bKeep = true)
	{
		return Ticker.AddTicker(TEXT("test"), Delay, [this, Name, bKeep](float Elapsed)
								{
			char Buffer[64];
			std::snprintf(Buffer, sizeof(Buffer), "%s:%.2f", Name, Elapsed);
			Calls.push_back(Buffer);
			return bKeep; });
	}
};

TEST_F(FTickerTest, DelayedTickerFiresWithTimeSinceLastFire)
{
	Add("every", 0.0f);
	Add("second", 1.0f);
	// This makes 2.5 seconds: a delay of zero fires on all 25 ticks, a delay of one second on the
	// 10th and 20th.
	for (int32 Frame = 0; Frame < 25; ++Frame)
	{
		Ticker.Tick(0.1f);
	}
	int32 Every = 0;
	std::vector<std::string> Delayed;
	for (const std::string& Call : Calls)
	{
		if (Call.rfind("every:", 0) == 0)
		{
			++Every;
			EXPECT_EQ(Call, "every:0.10");
		}
		else
		{
			Delayed.push_back(Call);
		}
	}
	EXPECT_EQ(Every, 25);
	// Ten steps of 0.1 add up to a hair under 1.0 in floating point; the ticker still fires on time.
	EXPECT_EQ(Delayed, (std::vector<std::string>{"second:1.00", "second:1.00"}));

	Calls.clear();
	Ticker.Reset();
	Add("big", 0.5f);
	// A step of 2.0 covers the 0.5 delay four times but causes one call with the whole elapsed
	// time; missed calls are not made up.
	Ticker.Tick(2.0f);
	Ticker.Tick(0.1f);
	EXPECT_EQ(Calls, (std::vector<std::string>{"big:2.00"}));
}

TEST_F(FTickerTest, FalseReturnAndRemoveStopATicker)
{
	Add("once", 0.0f, false);
	const FDelegateHandle Keep = Add("keep", 0.0f);
	Ticker.Tick(0.5f);
	Ticker.Tick(0.5f);
	EXPECT_EQ(Calls, (std::vector<std::string>{"once:0.50", "keep:0.50", "keep:0.50"}));
	EXPECT_EQ(Ticker.GetNumTickers(), 1);

	Ticker.RemoveTicker(Keep);
	// Removing a handle twice, or an empty one, does nothing.
	Ticker.RemoveTicker(Keep);
	Ticker.RemoveTicker(FDelegateHandle());
	Ticker.Tick(0.5f);
	EXPECT_EQ(Calls.size(), 3u);
	EXPECT_EQ(Ticker.GetNumTickers(), 0);
}

TEST_F(FTickerTest, ChangesDuringTickAreSafe)
{
	// Captured by reference, because the handles get their values only after the callbacks that
	// use them may have been created.
	FDelegateHandle Later;
	FDelegateHandle Self;
	Ticker.AddTicker(TEXT("remover"), 0.0f, [&](float)
					 {
		Calls.push_back("remover");
		// Later is removed before its turn in the same tick and must not run. The ticker added
		// next waits until the following tick.
		Ticker.RemoveTicker(Later);
		Add("added", 0.0f, false);
		return false; });
	Later = Add("later", 0.0f);
	Self = Ticker.AddTicker(TEXT("self"), 0.0f, [&](float)
							{
		Calls.push_back("self");
		Ticker.RemoveTicker(Self);
		// A tick from inside a tick calls nothing, or "added:1.00" would appear in the list.
		// Returning true afterwards does not undo the removal.
		Ticker.Tick(1.0f);
		return true; });

	Ticker.Tick(0.25f);
	EXPECT_EQ(Calls, (std::vector<std::string>{"remover", "self"}));
	Ticker.Tick(0.25f);
	EXPECT_EQ(Calls, (std::vector<std::string>{"remover", "self", "added:0.25"}));
	EXPECT_EQ(Ticker.GetNumTickers(), 0);
}

TEST_F(FServicesTest, CoreTickerTakesDelegatesAndResets)
{
	int32 Count = 0;
	FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([&Count](float)
																	   { return ++Count < 100; }));
	// Added through FTSTicker and ticked through FTicker, so both names must reach the same
	// ticker.
	FTicker::GetCoreTicker().Tick(0.016f);
	EXPECT_EQ(Count, 1);
	// A delegate with no function bound is refused with an invalid handle.
	EXPECT_FALSE(FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate()).IsValid());

	// The callback asks to stay until the count reaches 100, so a count still at 1 shows that the
	// reset removed it.
	ResetCoreServicesForTests();
	FTSTicker::GetCoreTicker().Tick(0.016f);
	EXPECT_EQ(Count, 1);
}
