/*
 * Checks what the audio output produces by feeding it small in-memory waves through a real device
 * and comparing the pulled samples. The fixture connects the output to the device as its sink, so
 * a test starts or changes sounds on the device and then reads interleaved left/right floats from
 * the output. Each change is followed by a device update before the result is checked. Expected
 * values follow from sample / 32768 times the volume, at 48000 output frames a second.
 */
#include "AudioDevice.h"
#include "EngineAudioOutput.h"
#include "Sound/SoundWave.h"
#include "TestEngine.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <vector>

// The device decides who plays at what volume; the output turns that into the samples a player
// hears.
namespace
{
	// A 16-bit PCM RIFF/WAVE image.
	TArray<uint8> MakeWave(uint16 Channels, uint32 SampleRate, const std::vector<int16>& Samples)
	{
		TArray<uint8> Out;
		auto Put32 = [&Out](uint32 V)
		{
			for (int32 I = 0; I < 4; ++I)
			{
				Out.Add((uint8)(V >> (8 * I)));
			}
		};
		auto Put16 = [&Out](uint16 V)
		{
			Out.Add((uint8)V);
			Out.Add((uint8)(V >> 8));
		};
		auto PutTag = [&Out](const char* Tag)
		{
			for (int32 I = 0; I < 4; ++I)
			{
				Out.Add((uint8)Tag[I]);
			}
		};
		const uint32 DataSize = (uint32)Samples.size() * 2;
		PutTag("RIFF");
		// The RIFF size leaves out its own tag and size field: "WAVE", the 24-byte fmt chunk, the
		// data header and the samples. 240 mono samples give 36 + 480 = 516.
		Put32(4 + 8 + 16 + 8 + DataSize);
		PutTag("WAVE");
		PutTag("fmt ");
		Put32(16);
		Put16(1);
		Put16(Channels);
		Put32(SampleRate);
		Put32(SampleRate * Channels * 2);
		Put16((uint16)(Channels * 2));
		Put16(16);
		PutTag("data");
		Put32(DataSize);
		for (int16 Sample : Samples)
		{
			// The cast keeps the two's complement bits, so -16384 is stored as the bytes 00 C0.
			Put16((uint16)Sample);
		}
		return Out;
	}

	class FEngineAudioOutputTest : public FTalmerTestBase
	{
	protected:
		void SetUp() override
		{
			FTalmerTestBase::SetUp();
			InitCoreUObject();
			Output = MakeShared<FEngineAudioOutput>().ToSharedPtr();
			Device.SetOutputSink(Output);
		}

		USoundWave* Wave(uint16 Channels, uint32 Rate, const std::vector<int16>& Samples, bool bLooping = false)
		{
			USoundWave* Result = USoundWave::CreateFromWaveData(MakeWave(Channels, Rate, Samples));
			EXPECT_NE(Result, nullptr);
			if (Result)
			{
				Result->bLooping = bLooping;
				// Rooted so that garbage collection cannot take the wave while a test still uses
				// the raw pointer.
				Result->AddToRoot();
			}
			return Result;
		}

		uint64 Play(USoundWave* Sound, float VolumeMultiplier = 1.f, float StartTime = 0.f)
		{
			FAudioDevice::FStartParams Params;
			Params.Sound = Sound;
			Params.VolumeMultiplier = VolumeMultiplier;
			Params.StartTime = StartTime;
			const uint64 Id = Device.StartSound(Params);
			// A zero time step lets the device process the start without advancing time.
			Device.Update(0.f);
			return Id;
		}

		std::vector<float> Pull(int32 Frames)
		{
			// Filled with a value no test expects, so a sample the output leaves unwritten fails
			// the check instead of passing as silence.
			std::vector<float> Samples((size_t)Frames * 2, 123.f);
			Output->GenerateFrames(Samples.data(), Frames);
			return Samples;
		}

		FAudioDevice Device;
		TSharedPtr<FEngineAudioOutput> Output;
	};
}

TEST_F(FEngineAudioOutputTest, SilenceWhenNothingPlays)
{
	for (float Sample : Pull(64))
	{
		EXPECT_EQ(Sample, 0.f);
	}
}

TEST_F(FEngineAudioOutputTest, MonoAtHalfRateFillsBothSidesAtItsVolumeUntilItEnds)
{
	// 240 frames at 24 kHz last 480 output frames.
	Play(Wave(1, 24000, std::vector<int16>(240, 16384)), 0.5f);
	const std::vector<float> Out = Pull(600);
	for (int32 Frame = 0; Frame < 600; ++Frame)
	{
		// 16384 / 32768 is 0.5, halved by the volume to 0.25.
		const float Expected = Frame < 480 ? 0.25f : 0.f;
		ASSERT_NEAR(Out[Frame * 2], Expected, 1e-6f) << "frame " << Frame;
		ASSERT_NEAR(Out[Frame * 2 + 1], Expected, 1e-6f) << "frame " << Frame;
	}
	// Ended in the output: it does not start over while the device still lists it.
	for (float Sample : Pull(32))
	{
		EXPECT_EQ(Sample, 0.f);
	}
}

TEST_F(FEngineAudioOutputTest, ResamplesLinearlyAndKeepsStereoSides)
{
	// At 24 kHz every second output frame falls half-way between two wave frames.
	Play(Wave(2, 24000, {0, 0, 16384, -16384, 0, 0}));
	const std::vector<float> Out = Pull(5);
	// Output frame 1 lies between wave frames 0 and 1: (0 + 0.5) / 2 = 0.25.
	const float ExpectedLeft[] = {0.f, 0.25f, 0.5f, 0.25f, 0.f};
	for (int32 Frame = 0; Frame < 5; ++Frame)
	{
		EXPECT_NEAR(Out[Frame * 2], ExpectedLeft[Frame], 1e-6f) << "frame " << Frame;
		EXPECT_NEAR(Out[Frame * 2 + 1], -ExpectedLeft[Frame], 1e-6f) << "frame " << Frame;
	}
}

TEST_F(FEngineAudioOutputTest, StartsWhereTheDeviceSaysAndLoopsAround)
{
	// Four frames at the output rate, started two frames in.
	Play(Wave(1, 48000, {1000, 2000, 3000, 4000}, true), 1.f, 2.f / 48000.f);
	const std::vector<float> Out = Pull(6);
	// A start of 2 / 48000 s skips two samples, so 3000 comes first and 1000 follows 4000.
	const int16 Expected[] = {3000, 4000, 1000, 2000, 3000, 4000};
	for (int32 Frame = 0; Frame < 6; ++Frame)
	{
		EXPECT_NEAR(Out[Frame * 2], Expected[Frame] / 32768.f, 1e-6f) << "frame " << Frame;
	}
}

TEST_F(FEngineAudioOutputTest, VoicesAddUpAreClippedAndStopWithTheDevice)
{
	// Looping keeps both voices alive however many frames are pulled; 24576 / 32768 is 0.75.
	USoundWave* Loud = Wave(1, 48000, std::vector<int16>(100, 24576), true);
	const uint64 First = Play(Loud);
	Play(Loud);
	EXPECT_EQ(Output->GetNumVoices(), 2);
	// 0.75 + 0.75 is clipped to full scale.
	EXPECT_FLOAT_EQ(Pull(1)[0], 1.f);

	Device.StopSound(First);
	Device.Update(0.f);
	EXPECT_EQ(Output->GetNumVoices(), 1);
	EXPECT_NEAR(Pull(1)[0], 0.75f, 1e-6f);

	// The voice already playing must take the new volume: 0.75 * 0.5 = 0.375.
	Device.SetTransientMasterVolume(0.5f);
	Device.Update(0.f);
	EXPECT_NEAR(Pull(1)[0], 0.375f, 1e-6f);
}
