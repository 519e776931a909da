/*
 * Checks that a clip's sound reaches the audio device in step with its player. A test opens the
 * clip, binds a UMediaSoundComponent to the player, starts it and runs game frames. The device's
 * play records then show how often playback was started, with what settings and from which time.
 * Since the component reacts to the player during a frame, checks of its state come after
 * TickFrames.
 */
#include "AudioDevice.h"
#include "Components/AudioComponent.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameTestEngine.h"
#include "MediaPlayer.h"
#include "MediaSoundComponent.h"
#include "MediaTestClip.h"
#include "Misc/EngineMediaTestReset.h"
#include "Sound/SoundClass.h"
#include "Sound/SoundWave.h"
#include "TestPrinters.h"
#include "UObject/UObjectGlobals.h"

#include <cstdlib>

using namespace MediaTestClip;

namespace
{
	// A running game with a world, so sounds reach the audio device.
	class FMediaSoundTest : public FTalmerGameTestBase
	{
	protected:
		void ConfigureGame(FGameTestOptions& InOutOptions) override { InOutOptions.Map = TEXT("/Talmer/Examples/Maps/Talmer_MainMenu"); }

		void SetUp() override
		{
			// Engine media state is reset before the base class starts the game, so the game does
			// not start with what an earlier test left.
			ResetEngineMediaForTests();
			FTalmerGameTestBase::SetUp();
		}

		// Dereferences the engine and its device without a check, so it may be called only once
		// SetUp has the game running.
		FAudioDevice& Device() { return *GEngine->GetMainAudioDevice(); }

		UMediaPlayer* OpenClip()
		{
			UMediaPlayer* Player = NewObject<UMediaPlayer>(GetTransientPackage());
			Player->AddToRoot();
			EXPECT_TRUE(Player->OpenSource(MakeSource(ColoursPath())));
			return Player;
		}

		// A component of the kind a screen makes: owned by no actor, playing in its outer's world.
		UMediaSoundComponent* MakeSound(UMediaPlayer* Player, USoundClass* Class, float Volume)
		{
			// The world is the outer, which is how a component without an owning actor finds where
			// to play.
			UMediaSoundComponent* Sound = NewObject<UMediaSoundComponent>(GetWorld());
			Sound->AddToRoot();
			Sound->bIsUISound = true;
			Sound->SoundClass = Class;
			Sound->SetVolumeMultiplier(Volume);
			Sound->SetMediaPlayer(Player);
			// Registered last, when class, volume and player are already set.
			Sound->RegisterComponent();
			return Sound;
		}

		USoundClass* MakeClass(const TCHAR* Name)
		{
			USoundClass* Class = NewObject<USoundClass>(GetTransientPackage(), FName(Name));
			Class->AddToRoot();
			return Class;
		}
	};
}

TEST_F(FMediaSoundTest, TheAudioTrackIsTheClipsToneAtItsOwnRate)
{
	UMediaPlayer* Player = OpenClip();
	TickFrames(1);
	USoundWave* Track = Player->GetAudioTrack();
	ASSERT_NE(Track, nullptr) << "under the virtual clock the track is there on the first tick";
	EXPECT_EQ(Track->SampleRate, 48000);
	EXPECT_EQ(Track->NumChannels, 1);
	EXPECT_NEAR(Track->GetDuration(), 3.0f, 0.05f);

	// A 440 Hz sine crosses zero 880 times a second; count over the middle second.
	const TArray<int16>& Samples = Track->GetPCMData();
	// Stops the test here if the track is short, as the loop below indexes up to sample 95999.
	ASSERT_GE(Samples.Num(), 96000);
	int32 Crossings = 0;
	int32 Peak = 0;
	for (int32 Index = 48000; Index < 96000; ++Index)
	{
		// A crossing is a change of sign between neighbours, with zero counted as positive. The
		// loop starts at 48000, so Index - 1 stays in range.
		Crossings += (Samples[Index - 1] < 0) != (Samples[Index] < 0) ? 1 : 0;
		Peak = std::max(Peak, std::abs((int32)Samples[Index]));
	}
	EXPECT_NEAR(Crossings, 880, 10);
	EXPECT_GT(Peak, 1000) << "not silence";
}

TEST_F(FMediaSoundTest, TheSoundFollowsThePlayersClockWithItsClassAndVolume)
{
	USoundClass* Music = MakeClass(TEXT("SC_Video"));
	UMediaPlayer* Player = OpenClip();
	UMediaSoundComponent* Sound = MakeSound(Player, Music, 0.5f);
	TickFrames(3);
	EXPECT_FALSE(Sound->IsPlaying()) << "silent until started";
	EXPECT_TRUE(Device().GetPlayRecords().IsEmpty());

	Sound->Start();
	TickFrames(1);
	ASSERT_TRUE(Sound->IsPlaying());
	ASSERT_EQ(Device().GetPlayRecords().Num(), 1);
	// Copied rather than referenced, as the device's list grows when playback starts again.
	const FAudioPlayRecord First = Device().GetPlayRecords()[0];
	EXPECT_EQ(First.Sound.Get(), Player->GetAudioTrack());
	EXPECT_EQ(First.SoundClass.Get(), Music);
	EXPECT_TRUE(First.bIsUISound);
	EXPECT_FLOAT_EQ(First.VolumeMultiplier, 0.5f);
	EXPECT_NEAR(First.StartTime, Player->GetTime().GetTotalSeconds(), 1e-4) << "it joins the clip where the clock stands";
	TickFrames(30);
	// A component that started the sound anew each frame would still seem to be playing; only the
	// number of records gives it away.
	EXPECT_EQ(Device().GetPlayRecords().Num(), 1) << "steady playback starts nothing new";

	ASSERT_TRUE(Player->Pause());
	TickFrames(1);
	EXPECT_FALSE(Sound->IsPlaying()) << "silent while the player pauses";

	ASSERT_TRUE(Player->Seek(FTimespan::FromSeconds(2.0)));
	ASSERT_TRUE(Player->Play());
	TickFrames(1);
	ASSERT_TRUE(Sound->IsPlaying());
	ASSERT_EQ(Device().GetPlayRecords().Num(), 2);
	EXPECT_NEAR(Device().GetPlayRecords()[1].StartTime, Player->GetTime().GetTotalSeconds(), 1e-4) << "a seek restarts the track at the new time";

	// Enough frames to go from 2 s past the clip's end at 3 s.
	TickFrames(70);
	EXPECT_FALSE(Player->IsPlaying());
	EXPECT_FALSE(Sound->IsPlaying()) << "the end of the clip ends its sound";

	ASSERT_TRUE(Player->Play());
	TickFrames(2);
	EXPECT_TRUE(Sound->IsPlaying());
	Player->Close();
	TickFrames(1);
	EXPECT_FALSE(Sound->IsPlaying()) << "closing the player silences it";
}

TEST_F(FMediaSoundTest, StoppingOrUnbindingTheComponentSilencesIt)
{
	UMediaPlayer* Player = OpenClip();
	// With looping on, the clip never ends by itself, so silence below can come only from the
	// component.
	ASSERT_TRUE(Player->SetLooping(true));
	UMediaSoundComponent* Sound = MakeSound(Player, nullptr, 1.0f);
	Sound->Start();
	TickFrames(2);
	ASSERT_TRUE(Sound->IsPlaying());
	Sound->Stop();
	TickFrames(2);
	EXPECT_FALSE(Sound->IsPlaying());

	Sound->Start();
	TickFrames(1);
	ASSERT_TRUE(Sound->IsPlaying());
	// Counted after the second Start, so the difference below holds only what the loop adds: one
	// start for one pass over the end.
	const int32 Starts = Device().GetPlayRecords().Num();
	TickFrames(200); // past the end: the loop starts the track again from its beginning
	EXPECT_TRUE(Sound->IsPlaying());
	ASSERT_EQ(Device().GetPlayRecords().Num(), Starts + 1);
	EXPECT_LT(Device().GetPlayRecords().Last().StartTime, 0.1f);

	// The player keeps running here; only the binding is removed.
	Sound->SetMediaPlayer(nullptr);
	TickFrames(1);
	EXPECT_FALSE(Sound->IsPlaying());
	EXPECT_EQ(Sound->GetMediaPlayer(), nullptr);
}
