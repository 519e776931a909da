/*
 * Tests decoding below the level of players and textures. FMediaDecoder is called directly: frames
 * in sequence, seeks, refused input and the audio track. FMediaDecodeWorker is then asked for the
 * frame that belongs to a given time, with waiting switched on so that results do not depend on
 * how fast it decodes. The clip's known colours and its 30 frames a second give the expected
 * values.
 */
#include "Containers/StringConv.h"
#include "MediaDecodeWorker.h"
#include "MediaDecoder.h"

#include <gtest/gtest.h>

namespace
{
	// 64x32, 30 frames a second, a second each of red, green and blue, key frames every half second.
	FString ClipPath()
	{
		return FString(UTF8_TO_TCHAR(TALMER_MEDIA_TEST_DATA "/Colours.mp4"));
	}

	// Red, green or blue: whichever channel of the centre pixel dominates (pixels are BGRA).
	char DominantColour(const FMediaVideoFrame& Frame)
	{
		// For 64x32 the centre is pixel 16 * 64 + 32 = 1056, at byte 4224. The frame must hold
		// decoded pixels, since nothing here checks the array's size.
		const int32 Offset = ((Frame.Height / 2) * Frame.Width + Frame.Width / 2) * 4;
		const uint8 B = Frame.Pixels[Offset];
		const uint8 G = Frame.Pixels[Offset + 1];
		const uint8 R = Frame.Pixels[Offset + 2];
		// The wide margins allow for compression, and a mixed or dark pixel gives '?', which fails
		// the comparison with "rgb".
		return R > 200 && G < 50 && B < 50 ? 'r' : (G > 200 && R < 50 && B < 50 ? 'g' : (B > 200 && R < 50 && G < 50 ? 'b' : '?'));
	}
}

TEST(FMediaDecoderTest, FramesComeInOrderEachTakingOverWhereTheLastEnded)
{
	FMediaDecoder Decoder;
	ASSERT_TRUE(Decoder.Open(ClipPath()));
	EXPECT_EQ(Decoder.GetInfo().Width, 64);
	EXPECT_EQ(Decoder.GetInfo().Height, 32);
	EXPECT_NEAR(Decoder.GetInfo().FrameRate, 30.0, 1e-6);
	EXPECT_TRUE(Decoder.GetInfo().bHasAudio);
	FMediaVideoFrame Frame;
	int32 Count = 0;
	double Expected = 0.0;
	FString Colours;
	while (Decoder.DecodeNextFrame(Frame))
	{
		EXPECT_NEAR(Frame.Time, Expected, 1e-3) << "frame " << Count;
		ASSERT_EQ(Frame.Pixels.Num(), 64 * 32 * 4);
		// Picks frames 15, 45 and 75, the middle of each second, well away from the colour
		// changes.
		if (Count % 30 == 15)
		{
			Colours.AppendChar(DominantColour(Frame));
		}
		// The next frame is expected where this one ends, so a gap or an overlap shows at the
		// frame where it occurs.
		Expected = Frame.GetEndTime();
		++Count;
	}
	EXPECT_EQ(Count, 90);
	EXPECT_EQ(Colours, TEXT("rgb"));
	EXPECT_FALSE(Decoder.DecodeNextFrame(Frame)) << "the end stays the end";
}

TEST(FMediaDecoderTest, ASeekLandsOnTheFrameShowingAtThatTime)
{
	FMediaDecoder Decoder;
	ASSERT_TRUE(Decoder.Open(ClipPath()));
	struct FCase
	{
		double Time;
		double FrameStart;
	};
	// Key frames, the middle of a group, exact frame edges, backwards, and past the end.
	const FCase Cases[] = {{0.0, 0.0}, {0.5, 0.5}, {0.74, 22.0 / 30.0}, {2.0 / 3.0, 20.0 / 30.0}, {0.1, 3.0 / 30.0}, {2.99, 89.0 / 30.0}, {7.0, 89.0 / 30.0}};
	for (const FCase& Case : Cases)
	{
		// One decoder serves all the cases, so a seek starts from wherever the last one left it. A
		// time inside a frame yields that frame: 0.74 * 30 = 22.2 gives frame 22. A time past the
		// end yields the last one, 89.
		ASSERT_TRUE(Decoder.Seek(Case.Time)) << Case.Time;
		FMediaVideoFrame Frame;
		ASSERT_TRUE(Decoder.DecodeNextFrame(Frame)) << Case.Time;
		EXPECT_NEAR(Frame.Time, Case.FrameStart, 1e-3) << "seek to " << Case.Time;
	}
}

TEST(FMediaDecoderTest, WhatIsNoPlayableClipIsRefused)
{
	FMediaDecoder Decoder;
	EXPECT_FALSE(Decoder.Open(FString()));
	EXPECT_FALSE(Decoder.Open(ClipPath() + TEXT(".missing")));
	EXPECT_FALSE(Decoder.Open(FString(UTF8_TO_TCHAR(TALMER_MEDIA_TEST_DATA)))) << "a folder";
	EXPECT_FALSE(Decoder.IsOpen());
	FMediaVideoFrame Frame;
	EXPECT_FALSE(Decoder.DecodeNextFrame(Frame));
	EXPECT_FALSE(Decoder.Seek(1.0));

	TArray<int16> Samples;
	int32 Rate = 0;
	int32 Channels = 0;
	EXPECT_FALSE(FMediaDecoder::DecodeAudioTrack(ClipPath() + TEXT(".missing"), 10.0, Samples, Rate, Channels));
	// Raised before the call, so decoding is cancelled from the outset and must leave Samples
	// empty.
	const std::atomic<bool> Cancelled{true};
	EXPECT_FALSE(FMediaDecoder::DecodeAudioTrack(ClipPath(), 10.0, Samples, Rate, Channels, &Cancelled));
	EXPECT_EQ(Samples.Num(), 0);
	ASSERT_TRUE(FMediaDecoder::DecodeAudioTrack(ClipPath(), 0.5, Samples, Rate, Channels));
	// Half a second of mono at 48 kHz is 0.5 * 48000 = 24000 samples.
	EXPECT_EQ(Samples.Num(), 24000) << "cut at the length asked for";
}

TEST(FMediaDecodeWorkerTest, WaitingTakesExactlyTheFrameForEachTimeAndReusesBuffers)
{
	FMediaDecodeWorker Worker;
	FMediaClipInfo Info;
	ASSERT_TRUE(Worker.Open(ClipPath(), false, 0.0, Info));
	EXPECT_NEAR(Info.Duration, 3.0, 1e-3);
	// Kept across the cases: when TakeFrame returns false, Frame must still hold the picture taken
	// before. Time 2.51 falls in frame 75, which began at 2.5, so nothing new is handed over.
	FMediaVideoFrame Frame;
	struct FCase
	{
		double Time;
		bool bNew;
		double FrameStart;
	};
	// Forward, inside the same frame (nothing new), a jump far ahead, and back.
	const FCase Cases[] = {{0.0, true, 0.0}, {0.01, false, 0.0}, {0.05, true, 1.0 / 30.0}, {2.5, true, 2.5}, {2.51, false, 2.5}, {0.2, true, 0.2}, {2.999, true, 89.0 / 30.0}, {3.0, false, 89.0 / 30.0}};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Worker.TakeFrame(Case.Time, true, Frame), Case.bNew) << Case.Time;
		EXPECT_NEAR(Frame.Time, Case.FrameStart, 1e-3) << Case.Time;
	}
	EXPECT_FALSE(Worker.HasFailed());
	TArray<int16> Samples;
	int32 Rate = 0;
	int32 Channels = 0;
	// The worker was opened with audio off, so even a waiting call has to return rather than wait
	// for a track.
	EXPECT_FALSE(Worker.TakeAudio(true, Samples, Rate, Channels)) << "audio was not asked for";

	FMediaDecodeWorker Broken;
	EXPECT_FALSE(Broken.Open(ClipPath() + TEXT(".missing"), true, 10.0, Info));
	// After a failed open, a waiting call must likewise come back with nothing.
	EXPECT_FALSE(Broken.TakeFrame(0.0, true, Frame));
}
