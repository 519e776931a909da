// The demo program itself in a 1920 x 1080 window on a private X server, driven with keys by
// another program as a player would, and judged from the frame log it writes: a key shows on the
// very frame that follows it, an idle menu draws its drifting level again only once it moved by a
// pixel, and frames keep to the display's beat while a screen animates. Skipped where the
// X server or the typing tool is missing.
#include "DemoWindowedSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace DemoWindowedSession;

namespace
{
	class FTalmerDemoWindowedTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			if (!Session.FindTools())
			{
				GTEST_SKIP() << "needs Xvfb and xdotool";
			}
		}

		void RunSession()
		{
			const std::string Failure = Session.Run(TALMER_DEMO_PROGRAM);
			ASSERT_TRUE(Failure.empty()) << Failure;
		}

		FSession Session;
	};
}

TEST_F(FTalmerDemoWindowedTest, ShowsAKeyOnTheFrameAfterItAndDrawsADriftingIdleMenuOnlyOnceItMovedAPixel)
{
	RunSession();
	if (HasFatalFailure())
	{
		return;
	}
	long long IdlePainted = 0;
	for (const FDemoFrame& Frame : Session.Frames)
	{
		IdlePainted += Frame.StartSeconds >= Session.IdleStart && Frame.StartSeconds < Session.IdleEnd ? Frame.PaintedPixels : 0;
	}
	std::printf("idle: %.2f %% of a core over %.1f s, %lld pixels drawn\n", Session.IdleShare * 100.0, Session.IdleEnd - Session.IdleStart, IdlePainted);
	// The menu level's camera drifts without end, slowly: the level moves by less than a pixel of
	// the screen on most beats, and the idle menu is drawn again (the level, and the interface over
	// it) only once it has moved by one. At the drift's quickest that is about every other beat, so
	// well under one frame a beat; a frame drawn on every beat, or between beats, is more.
	const long long WholeFrame = 1920LL * 1080LL;
	EXPECT_LE(IdlePainted, (long long)((Session.IdleEnd - Session.IdleStart) * 50.0) * WholeFrame);

	for (size_t KeyIndex = 0; KeyIndex < Session.Keys.size(); ++KeyIndex)
	{
		SCOPED_TRACE(KeyIndex);
		const FKeyFrames Result = Session.FramesAfter(Session.Keys[KeyIndex]);
		const std::string Log = Describe(Result.After, Session.Keys[KeyIndex].Before);
		ASSERT_LT(Result.First, Result.After.size()) << "nothing was drawn after the key:" << Log;
		// A frame that began once the key had surely arrived, and drew nothing, handled it without
		// showing it.
		EXPECT_TRUE(Result.First == 0 || Result.After[Result.First - 1].StartSeconds < Session.Keys[KeyIndex].After) << "the frame that handled the key drew nothing:" << Log;
		EXPECT_GE(Result.End - Result.First, 3u) << "the screen did not animate:" << Log;
	}
}

// A measure of speed, so off by default: the suites run on shared machines, where a busy
// neighbour makes any frame late. Run it with --gtest_also_run_disabled_tests on a quiet one.
TEST_F(FTalmerDemoWindowedTest, DISABLED_AnimatesAScreenTransitionAtTheDisplayRate)
{
	RunSession();
	if (HasFatalFailure())
	{
		return;
	}
	for (size_t KeyIndex = 0; KeyIndex < Session.Keys.size(); ++KeyIndex)
	{
		SCOPED_TRACE(KeyIndex);
		const FKeyFrames Result = Session.FramesAfter(Session.Keys[KeyIndex]);
		std::printf("key %zu: %zu animated frames at %.1f frames per second, frame work up to %.1f ms\n", KeyIndex, Result.End - Result.First, Result.FramesPerSecond,
					Result.MaxWorkSeconds * 1000.0);
		ASSERT_GE(Result.End - Result.First, 3u) << "the screen did not animate:" << Describe(Result.After, Session.Keys[KeyIndex].Before);
		EXPECT_GE(Result.FramesPerSecond, 55.0) << Describe(Result.After, Session.Keys[KeyIndex].Before);
	}
}
