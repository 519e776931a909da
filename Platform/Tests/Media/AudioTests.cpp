/*
 * Plays sounds in a running game world through UGameplayStatics and audio components, then checks
 * what the audio device made of them. Volumes are read back from the component as one effective
 * number, while the device's play records keep what held at the moment of each start. Waves, sound
 * classes and mixes are built in memory, except in one test that loads them from files it writes
 * under the content directory. Fades, finish events and playback positions depend on the clock, so
 * the tests step frames or seconds between an action and the check that follows it.
 */
#include "AudioDevice.h"
#include "Components/AudioComponent.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameTestEngine.h"
#include "Kismet/GameplayStatics.h"
#include "MediaTestSupport.h"
#include "MediaTestTypes.h"
#include "Misc/EngineMediaTestReset.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Sound/AudioSettings.h"
#include "Sound/SoundClass.h"
#include "Sound/SoundMix.h"
#include "Sound/SoundWave.h"
#include "UObject/SoftObjectPath.h"

namespace
{
	// Boots a game on the main menu map for each test and offers small builders for waves and
	// sound classes. Tests address play records by index from 0, so each needs a device with no
	// earlier plays on it.
	class FAudioTest : public FTalmerGameTestBase
	{
	protected:
		void ConfigureGame(FGameTestOptions& InOutOptions) override { InOutOptions.Map = TEXT("/Talmer/Examples/Maps/Talmer_MainMenu"); }

		void SetUp() override
		{
			// Comes before the base set-up, so that it cannot wipe anything the base set-up
			// starts.
			ResetEngineMediaForTests();
			FTalmerGameTestBase::SetUp();
		}

		// Goes through the engine rather than the world, so the records stay readable even while
		// the world itself has no audio device. It dereferences without a check and so needs a
		// main device to exist.
		FAudioDevice& Device() { return *GEngine->GetMainAudioDevice(); }

		// A mono 16-bit wave lasting Seconds at 1 kHz.
		USoundWave* MakeWave(float Seconds)
		{
			// The sample count is the length times the 1000 Hz rate: 0.25 seconds becomes 250
			// samples, and a fraction of a sample is cut off by the cast.
			USoundWave* Wave = USoundWave::CreateFromWaveData(MakeWaveBytes(1, 1, 1000, 16, MakePcm16((int32)(Seconds * 1000.0f), 1)));
			// Rooting keeps garbage collection away from the wave while a test ticks frames.
			Wave->AddToRoot();
			return Wave;
		}

		// Builds a class with its own volume and, given a parent, hangs it in the parent's tree.
		// The link goes through AddChildClass because the chain of parents is what the volume is
		// multiplied along.
		USoundClass* MakeClass(const TCHAR* Name, float Volume, USoundClass* Parent = nullptr)
		{
			USoundClass* Class = NewObject<USoundClass>(GetTransientPackage(), FName(Name));
			Class->Properties.Volume = Volume;
			if (Parent)
			{
				Parent->AddChildClass(Class);
			}
			Class->AddToRoot();
			return Class;
		}

		// A null component gives -1, which matches none of the expected volumes, so the check
		// fails instead of crashing.
		float VolumeOf(const UAudioComponent* Component) const { return Component ? Component->GetEffectiveVolume() : -1.0f; }
	};
}

// Adds one factor at a time to the same two sounds. Song lies under Music and Shot lies beside it
// under Effects, so a change that leaks into the wrong branch shows up in one of them.
TEST_F(FAudioTest, EffectiveVolumeThroughTheClassChainAndTheMix)
{
	USoundClass* Master = MakeClass(TEXT("SC_Master"), 0.8f);
	USoundClass* Music = MakeClass(TEXT("SC_Music"), 1.0f, Master);
	USoundClass* Menu = MakeClass(TEXT("SC_MenuMusic"), 1.0f, Music);
	USoundClass* Effects = MakeClass(TEXT("SC_Effects"), 0.5f, Master);
	USoundMix* Mix = NewObject<USoundMix>();
	// The test holds the mix only in a local pointer, which does not keep an object from being
	// collected.
	Mix->AddToRoot();
	FSoundClassAdjuster MasterAdjuster;
	MasterAdjuster.SoundClassObject = Master;
	MasterAdjuster.VolumeAdjuster = 0.5f;
	// Lets the 0.5 on Master reach the classes below it; both sounds play under child classes, not
	// under Master itself.
	MasterAdjuster.bApplyToChildren = true;
	Mix->SoundClassEffects.Add(MasterAdjuster);

	// The 0.8 is the component's own multiplier, separate from the 0.8 of Master. The last
	// argument turns off auto-destroy, so the component can be stopped and restarted.
	UAudioComponent* Song = UGameplayStatics::SpawnSound2D(GetWorld(), MakeWave(10.0f), 0.8f, 1.0f, 0.0f, nullptr, false, false);
	ASSERT_NE(Song, nullptr);
	// Spawning has already started the sound, so the class is set afterwards and the second Play
	// makes a start that is recorded under it.
	Song->SoundClassOverride = Menu;
	Song->Play();
	UAudioComponent* Shot = UGameplayStatics::SpawnSound2D(GetWorld(), MakeWave(10.0f));
	Shot->SoundClassOverride = Effects;
	Shot->Play();

	// Class volumes multiply down the tree: 0.8 for the menu music, 0.8 x 0.5 for effects.
	EXPECT_FLOAT_EQ(VolumeOf(Song), 0.8f * 0.8f);
	// Shot has the default multiplier of 1, so just Master's 0.8 and its own 0.5 count, giving
	// 0.4.
	EXPECT_FLOAT_EQ(VolumeOf(Shot), 0.8f * 0.5f);

	// An override waits for its mix to be pushed.
	UGameplayStatics::SetSoundMixClassOverride(GetWorld(), Mix, Music, 0.25f, 1.0f, 0.0f, true);
	// Still 0.64: the 0.25 is stored with the mix but has no effect while the mix is inactive.
	EXPECT_FLOAT_EQ(VolumeOf(Song), 0.8f * 0.8f);

	UGameplayStatics::PushSoundMixModifier(GetWorld(), Mix);
	// Pushing brings in both the adjuster on Master (0.5) and the override on Music (0.25), which
	// Menu inherits: 0.5 x 0.25 x 0.64 = 0.08.
	EXPECT_FLOAT_EQ(VolumeOf(Song), 0.5f * 0.25f * 0.8f * 0.8f);
	EXPECT_FLOAT_EQ(VolumeOf(Shot), 0.5f * 0.8f * 0.5f) << "the music override does not reach effects";

	// A device-wide factor on top of classes and mix, which halves Song from 0.08 to 0.04.
	GEngine->GetMainAudioDevice()->SetTransientMasterVolume(0.5f);
	EXPECT_FLOAT_EQ(GetWorld()->GetAudioDevice()->GetTransientMasterVolume(), 0.5f);
	EXPECT_FLOAT_EQ(VolumeOf(Song), 0.5f * 0.5f * 0.25f * 0.8f * 0.8f);

	// An override that stays with its own class.
	UGameplayStatics::SetSoundMixClassOverride(GetWorld(), Mix, Master, 1.0f, 1.0f, 0.0f, false);
	// The override takes the place of the mix's own 0.5 on Master, and as it excludes children,
	// Song gets no factor from Master's adjustment at all. What remains is 0.5 from the device,
	// 0.25 from Music and 0.64, which is 0.08 again.
	EXPECT_FLOAT_EQ(VolumeOf(Song), 0.5f * 0.25f * 0.8f * 0.8f);

	// A second push counts once; popping once leaves it active, twice removes it.
	UGameplayStatics::PushSoundMixModifier(GetWorld(), Mix);
	UGameplayStatics::PopSoundMixModifier(GetWorld(), Mix);
	EXPECT_FLOAT_EQ(VolumeOf(Song), 0.5f * 0.25f * 0.8f * 0.8f);
	UGameplayStatics::PopSoundMixModifier(GetWorld(), Mix);
	// With the mix gone the 0.25 goes too, leaving 0.5 x 0.64 = 0.32; the device factor does not
	// belong to the mix.
	EXPECT_FLOAT_EQ(VolumeOf(Song), 0.5f * 0.8f * 0.8f);

	UGameplayStatics::PushSoundMixModifier(GetWorld(), Mix);
	UGameplayStatics::ClearSoundMixModifiers(GetWorld());
	EXPECT_FALSE(Device().IsSoundMixActive(Mix));

	// What was recorded is what a player heard at each start.
	const TArray<FAudioPlayRecord>& Plays = Device().GetPlayRecords();
	// Records 0 and 2 come from the two spawns, 1 and 3 from the explicit Play calls. The count
	// must hold before the indexing below.
	ASSERT_EQ(Plays.Num(), 4) << "SpawnSound2D plays, Play again restarts";
	EXPECT_EQ(Plays[1].SoundClassPath, Menu->GetPathName());
	// Song was restarted before the mix was pushed, so its record holds 0.64 whatever happened to
	// the volume later.
	EXPECT_FLOAT_EQ(Plays[1].Volume, 0.8f * 0.8f);
	EXPECT_FLOAT_EQ(Plays[1].VolumeMultiplier, 0.8f);
	EXPECT_EQ(Plays[3].SoundClassPath, Effects->GetPathName());
	// Four starts came from two components, and after a frame just one sound for each may be left.
	TickFrames(1);
	EXPECT_EQ(Device().GetActiveSounds().Num(), 2) << "a restart replaces the sound";
}

TEST_F(FAudioTest, OverrideFadesInOverItsTime)
{
	USoundClass* Music = MakeClass(TEXT("SC_Music"), 1.0f);
	USoundMix* Mix = NewObject<USoundMix>();
	Mix->AddToRoot();
	// The mix is active before the override is set, so the fade starts running at once instead of
	// waiting for a push.
	UGameplayStatics::PushSoundMixModifier(GetWorld(), Mix);
	UAudioComponent* Song = UGameplayStatics::SpawnSound2D(GetWorld(), MakeWave(10.0f));
	Song->SoundClassOverride = Music;
	Song->Play();

	// The target volume is 0 and the fade time is 1 second, with children included.
	UGameplayStatics::SetSoundMixClassOverride(GetWorld(), Mix, Music, 0.0f, 1.0f, 1.0f, true);
	// No time has passed since the call, so the fade is still at its starting value.
	EXPECT_FLOAT_EQ(VolumeOf(Song), 1.0f);
	TickSeconds(0.5);
	EXPECT_NEAR(VolumeOf(Song), 0.5f, 0.02f);
	// Takes the total to 1.1 seconds, past the end of the fade, so the exact comparison with 0
	// holds without a tolerance.
	TickSeconds(0.6);
	EXPECT_FLOAT_EQ(VolumeOf(Song), 0.0f);

	// A fade-out time of 0 removes the override immediately; the next check runs without a tick in
	// between.
	UGameplayStatics::ClearSoundMixClassOverride(GetWorld(), Mix, Music, 0.0f);
	EXPECT_FLOAT_EQ(VolumeOf(Song), 1.0f);
}

// Follows one component from creation through fade-in and fade-out to its single finish event.
TEST_F(FAudioTest, FadeInAndOutAreLinearOnTheClock)
{
	UAudioComponent* Music = UGameplayStatics::CreateSound2D(GetWorld(), MakeWave(30.0f), 1.0f, 1.0f, 0.0f, nullptr, false, false);
	ASSERT_NE(Music, nullptr);
	EXPECT_FALSE(Music->IsPlaying()) << "created, not started";
	EXPECT_EQ(Device().GetPlayRecords().Num(), 0);

	// Fades over 2 seconds to a level of 0.8, starting 1.5 seconds into the wave.
	Music->FadeIn(2.0f, 0.8f, 1.5f);
	EXPECT_TRUE(Music->IsPlaying());
	EXPECT_FLOAT_EQ(VolumeOf(Music), 0.0f);
	EXPECT_FLOAT_EQ(Device().GetPlayRecords()[0].StartTime, 1.5f);
	struct FStep
	{
		double Seconds;
		float Volume;
	};
	// Each entry adds to the time already passed: after 0.5, 1, 2 and 3 seconds the level is 0.2,
	// 0.4, 0.8 and still 0.8. The last step shows that the level holds once the fade is over.
	const FStep FadeInSteps[] = {{0.5, 0.2f}, {0.5, 0.4f}, {1.0, 0.8f}, {1.0, 0.8f}};
	for (const FStep& Step : FadeInSteps)
	{
		TickSeconds(Step.Seconds);
		EXPECT_NEAR(VolumeOf(Music), Step.Volume, 0.01f);
	}
	// The start offset counts towards the position: 1.5 plus the 3 seconds ticked above.
	EXPECT_NEAR(Music->GetActiveSound()->PlaybackTime, 1.5f + 3.0f, 0.02f);

	Music->SetVolumeMultiplier(0.5f);
	// The multiplier applies on top of the fade level: 0.5 x 0.8 = 0.4.
	EXPECT_NEAR(VolumeOf(Music), 0.4f, 0.01f);
	// Back to 1, so that the fade-out below starts from 0.8 and its halfway value is 0.4.
	Music->SetVolumeMultiplier(1.0f);

	UMediaTestListener* Listener = NewObject<UMediaTestListener>();
	Music->OnAudioFinished.AddDynamic(Listener, &UMediaTestListener::HandleAudioFinished);
	Music->FadeOut(1.0f, 0.0f);
	TickSeconds(0.5);
	EXPECT_NEAR(VolumeOf(Music), 0.4f, 0.01f);
	EXPECT_TRUE(Music->IsPlaying());
	TickSeconds(0.5);
	EXPECT_FALSE(Music->IsPlaying()) << "a fade-out ends the sound";
	// The finish event is delivered on a frame after the sound ends, so it is counted after one
	// more tick.
	TickFrames(1);
	EXPECT_EQ(Listener->FinishedCount, 1);

	// Fading out what does not play changes nothing.
	Music->FadeOut(1.0f, 0.0f);
	// Gives a wrongly queued second event time to arrive before the count is checked again.
	TickFrames(2);
	EXPECT_EQ(Listener->FinishedCount, 1);
}

// Stop takes effect at once but its finish events wait for the next frame, which is what lets a
// handler restart the same component.
TEST_F(FAudioTest, FinishedEventComesOnALaterFrame)
{
	UAudioComponent* Track = UGameplayStatics::CreateSound2D(GetWorld(), MakeWave(5.0f), 1.0f, 1.0f, 0.0f, nullptr, false, false);
	UMediaTestListener* Listener = NewObject<UMediaTestListener>();
	Track->OnAudioFinished.AddDynamic(Listener, &UMediaTestListener::HandleAudioFinished);
	TArray<UAudioComponent*> Native;
	Track->OnAudioFinishedNative.AddLambda([&Native](UAudioComponent* Component)
										   { Native.Add(Component); });

	Track->Play();
	TickFrames(2);
	Track->Stop();
	EXPECT_FALSE(Track->IsPlaying());
	EXPECT_EQ(Listener->FinishedCount, 0) << "not from inside Stop";
	EXPECT_EQ(Native.Num(), 0);
	TickFrames(1);
	EXPECT_EQ(Listener->FinishedCount, 1);
	EXPECT_EQ(Native, TArray<UAudioComponent*>{Track});

	// A handler may start the next sound; that one then plays on.
	Track->OnAudioFinishedNative.AddLambda([](UAudioComponent* Component)
										   {
		// The 5 second track passes this test, so its finish handler plays it again.
		if (Component->Sound->GetDuration() > 1.0f)
		{
			Component->Play();
		} });
	Track->Play();
	Track->Stop();
	TickFrames(1);
	// The Stop ended the first run, the tick delivered its event and the handler started a new
	// run, which the delivery must not end.
	EXPECT_TRUE(Track->IsPlaying());

	// A sound that runs out finishes by itself, once.
	UAudioComponent* Click = UGameplayStatics::SpawnSound2D(GetWorld(), MakeWave(0.25f));
	ASSERT_NE(Click, nullptr);
	EXPECT_TRUE(Click->bAutoDestroy);
	int32 ClickFinished = 0;
	// The spawned sound is already playing, but no frame has passed, so the handler is in place in
	// time.
	Click->OnAudioFinishedNative.AddLambda([&ClickFinished](UAudioComponent*)
										   { ++ClickFinished; });
	TickSeconds(0.2);
	EXPECT_TRUE(Click->IsPlaying());
	// Takes the total to 0.4 seconds, beyond the 0.25 second wave.
	TickSeconds(0.2);
	EXPECT_EQ(ClickFinished, 1);
	EXPECT_TRUE(Click->IsBeingDestroyed()) << "auto-destroyed once finished";
	TickSeconds(1.0);
	EXPECT_EQ(ClickFinished, 1);
}

TEST_F(FAudioTest, InterfaceSoundsPlayOnWhileTheGamePauses)
{
	USoundWave* Wave = MakeWave(10.0f);
	UAudioComponent* WorldSound = UGameplayStatics::SpawnSound2D(GetWorld(), Wave);
	UAudioComponent* Menu = UGameplayStatics::CreateSound2D(GetWorld(), Wave);
	// Set before Play; the sound spawned into the world above keeps the default and pauses with
	// the game.
	Menu->bIsUISound = true;
	Menu->Play();
	TickSeconds(1.0);
	ASSERT_TRUE(UGameplayStatics::SetGamePaused(GetWorld(), true));
	// One frame under pause comes before the positions are read, so both are measured from inside
	// the pause.
	TickFrames(1);
	const float WorldTime = WorldSound->GetActiveSound()->PlaybackTime;
	const float MenuTime = Menu->GetActiveSound()->PlaybackTime;
	TickSeconds(1.0);
	EXPECT_FLOAT_EQ(WorldSound->GetActiveSound()->PlaybackTime, WorldTime);
	EXPECT_EQ(VolumeOf(WorldSound), 0.0f) << "paused sounds are silent";
	EXPECT_NEAR(Menu->GetActiveSound()->PlaybackTime, MenuTime + 1.0f, 0.02f);
	EXPECT_EQ(VolumeOf(Menu), 1.0f);

	// Fire-and-forget sounds are interface sounds unless told otherwise.
	UGameplayStatics::PlaySound2D(GetWorld(), Wave, 0.5f);
	UGameplayStatics::PlaySound2D(GetWorld(), Wave, 0.5f, 1.0f, 0.0f, nullptr, nullptr, false);
	const TArray<FAudioPlayRecord>& Plays = Device().GetPlayRecords();
	// Two component starts come first, then the two PlaySound2D calls at indexes 2 and 3.
	ASSERT_EQ(Plays.Num(), 4);
	EXPECT_TRUE(Plays[2].bIsUISound);
	EXPECT_FALSE(Plays[2].bHasComponent);
	EXPECT_FLOAT_EQ(Plays[2].Volume, 0.5f);
	// Its last argument made it a world sound, so the requested 0.5 is recorded as 0 during the
	// pause.
	EXPECT_FLOAT_EQ(Plays[3].Volume, 0.0f) << "starts paused";

	UGameplayStatics::SetGamePaused(GetWorld(), false);
	TickFrames(1);
	EXPECT_EQ(VolumeOf(WorldSound), 1.0f);
}

TEST_F(FAudioTest, WorldsWithoutAudioPlayNothing)
{
	USoundWave* Wave = MakeWave(1.0f);
	// Made while audio still works, so the loop can check that an existing component is refused as
	// well as a new one.
	UAudioComponent* Before = UGameplayStatics::CreateSound2D(GetWorld(), Wave);
	ASSERT_NE(Before, nullptr);

	struct FCase
	{
		const TCHAR* Name;
		TFunction<void(UWorld*)> Setup;
	};
	const FCase Cases[] = {
		{TEXT("audio not allowed"), [](UWorld* World)
		 { World->SetAllowAudioPlayback(false); }},
		{TEXT("dedicated server"), [](UWorld* World)
		 { World->SetNetMode(NM_DedicatedServer); }},
	};
	for (const FCase& Case : Cases)
	{
		// Both switches go back first, so each case turns audio off by its own means alone.
		GetWorld()->SetAllowAudioPlayback(true);
		GetWorld()->SetNetMode(NM_Standalone);
		Case.Setup(GetWorld());
		EXPECT_FALSE(GetWorld()->GetAudioDevice().IsValid()) << FString(Case.Name);
		// Returns nothing to check; the record count at the end of the loop body shows whether it
		// played.
		UGameplayStatics::PlaySound2D(GetWorld(), Wave);
		EXPECT_EQ(UGameplayStatics::SpawnSound2D(GetWorld(), Wave), nullptr) << FString(Case.Name);
		EXPECT_EQ(UGameplayStatics::CreateSound2D(GetWorld(), Wave), nullptr) << FString(Case.Name);
		Before->Play();
		EXPECT_FALSE(Before->IsPlaying()) << FString(Case.Name);
		EXPECT_EQ(Device().GetPlayRecords().Num(), 0) << FString(Case.Name);
	}
	// No world, no sound.
	UGameplayStatics::PlaySound2D(nullptr, Wave);
	EXPECT_EQ(UGameplayStatics::SpawnSound2D(nullptr, Wave), nullptr);
	EXPECT_EQ(Device().GetPlayRecords().Num(), 0);
}

TEST_F(FAudioTest, SoundsAndClassesLoadFromContent)
{
	const FString Content = FPaths::ProjectContentDir();
	// 2000 stereo frames at 8000 Hz last 0.25 seconds, the duration expected after loading.
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(MakeWaveBytes(1, 2, 8000, 16, MakePcm16(2000, 2)), *(Content + TEXT("Audio/S_Click.wav"))));
	TArray<uint8> Broken = MakeWaveBytes(1, 2, 8000, 16, MakePcm16(2000, 2));
	// The samples alone need 8000 bytes (2000 frames of two 16-bit channels), so 60 bytes cannot
	// hold them and the load must give null.
	Broken.SetNum(60);
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Broken, *(Content + TEXT("Audio/S_Broken.wav"))));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("[Asset]\nClass=/Script/Engine.SoundClass\nProperties=(Volume=0.5)\n"), *(Content + TEXT("Audio/SC_Master.uasset"))));
	// Names a parent but no volume, so the 0.5 read below can only come from SC_Master.
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("[Asset]\nClass=/Script/Engine.SoundClass\nParentClass=/Game/Audio/SC_Master.SC_Master\n"), *(Content + TEXT("Audio/SC_Music.uasset"))));

	USoundWave* Click = Cast<USoundWave>(FSoftObjectPath(TEXT("/Game/Audio/S_Click.S_Click")).TryLoad());
	ASSERT_NE(Click, nullptr);
	EXPECT_EQ(Click->NumChannels, 2);
	EXPECT_FLOAT_EQ(Click->GetDuration(), 0.25f);
	EXPECT_EQ(FSoftObjectPath(TEXT("/Game/Audio/S_Broken.S_Broken")).TryLoad(), nullptr);

	USoundClass* Music = Cast<USoundClass>(FSoftObjectPath(TEXT("/Game/Audio/SC_Music.SC_Music")).TryLoad());
	ASSERT_NE(Music, nullptr);
	ASSERT_NE(Music->ParentClass, nullptr);
	EXPECT_TRUE(Music->ParentClass->ChildClasses.Contains(Music)) << "both sides of the link";
	EXPECT_FLOAT_EQ(Music->GetHierarchicalVolume(), 0.5f);

	// Sounds that name no class play under the project's default class.
	GetMutableDefault<UAudioSettings>()->DefaultSoundClassName = FSoftObjectPath(TEXT("/Game/Audio/SC_Music.SC_Music"));
	UAudioComponent* Played = UGameplayStatics::SpawnSound2D(GetWorld(), Click);
	EXPECT_FLOAT_EQ(VolumeOf(Played), 0.5f);
	EXPECT_EQ(Device().GetPlayRecords().Last().SoundClassPath, Music->GetPathName());
}

TEST_F(FAudioTest, SoundsOfAWorldStopWhenItGoes)
{
	UAudioComponent* Song = UGameplayStatics::CreateSound2D(GetWorld(), MakeWave(60.0f), 1.0f, 1.0f, 0.0f, nullptr, false, false);
	// Keeps the component in memory across the level change, so it can still be asked whether it
	// plays.
	Song->AddToRoot();
	Song->Play();
	UGameplayStatics::PlaySound2D(GetWorld(), MakeWave(60.0f));
	ASSERT_EQ(Device().GetActiveSounds().Num(), 2);
	UGameplayStatics::OpenLevel(GetWorld(), FName(TEXT("/Talmer/Examples/Maps/Talmer_Lobby")));
	// The new map is reached by ticking, not inside the OpenLevel call.
	ASSERT_TRUE(Game().TickUntilMapIs(TEXT("/Talmer/Examples/Maps/Talmer_Lobby")));
	TickFrames(1);
	EXPECT_EQ(Device().GetActiveSounds().Num(), 0);
	EXPECT_FALSE(Song->IsPlaying());
	Song->RemoveFromRoot();
}
