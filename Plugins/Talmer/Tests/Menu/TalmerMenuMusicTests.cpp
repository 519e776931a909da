/*
 * Checks how the menu subsystem starts, fades, replaces, loops and stops its music, and what
 * becomes of it around the pause menu, a paused game and a level change. The fixture writes known
 * sounds and fade times into the shared style; the tests then advance the clock and read the
 * device's play records for starts and the component's effective volume for fades. A replaced or
 * stopped track leaves GetMusicTrack at once but can stay in GetFadingMusic until a later tick
 * drops it, so the tests keep their own pointer to it. An override from SetMenuMusic stands in
 * front of the style's track until the world ends.
 */
#include "AudioDevice.h"
#include "Components/AudioComponent.h"
#include "Engine/World.h"
#include "Frontend/TalmerMenuBackground.h"
#include "Frontend/TalmerPauseMenu.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "Kismet/GameplayStatics.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Menu/TalmerMusicTestTypes.h"
#include "Menu/TalmerStackTestTypes.h"
#include "Menu/TalmerUpkeepTestTypes.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "UITestHelpers.h"
#include "UObject/UnrealType.h"
#include "Widgets/TalmerSubtitleWidget.h"

#include <gtest/gtest.h>

// The menu music of the first player, heard through the engine's sound recorder on the virtual
// clock. The style fades in over 1 s and out over 0.5 s at music volume 0.8; the player's music
// slider stands at full, so what is heard is the style's volume alone.
class FTalmerMenuMusicTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// A fatal failure in SetUp makes googletest skip the test body, so the tests can use
		// Menu() and the tracks without checking them again.
		ASSERT_NE(Menu(), nullptr);
		UTalmerSettingsSubsystem* Settings = UTalmerSettingsSubsystem::Get(GetWorld());
		ASSERT_NE(Settings, nullptr);
		Settings->SetValue(TalmerSettingIds::AudioMusic, 1.f);
		// Thirty seconds is longer than any test here lets a track run, so these two do not end by
		// themselves; the loop test makes its own short sounds.
		TrackA = TalmerTestSounds::MakeSound(TEXT("TrackA"), 30.f);
		TrackB = TalmerTestSounds::MakeSound(TEXT("TrackB"), 30.f);
		ASSERT_NE(TrackA, nullptr);
		ASSERT_NE(TrackB, nullptr);
		UTalmerStyle* Style = EditableStyle();
		Style->MenuMusic = TrackA;
		Style->MusicVolume = 0.8f;
		Style->MusicFadeInSeconds = 1.f;
		Style->MusicFadeOutSeconds = 0.5f;
		Style->MusicStartTime = 0.f;
		Style->bLoopMusic = true;
		FGameTestEngine::Get().TickFrames(2);
	}

	// The cast drops const to write to the very object the menus read, so a change takes effect
	// the next time they look, without any notice to them.
	static UTalmerStyle* EditableStyle()
	{
		return const_cast<UTalmerStyle*>(TalmerUI::GetBaseStyle());
	}

	UTalmerMenuSubsystem* Menu() const
	{
		return UTalmerMenuSubsystem::GetForPlayerController(GetPlayerController());
	}

	// One frame of the given length, not a run of short ones. Work that follows the end of a fade
	// or a sound may need one more frame, hence the small extra steps in the tests.
	static void Advance(double Seconds)
	{
		FGameTestEngine::Get().TickOnce(Seconds);
	}

	// A missing track counts as silence, so a null pointer shows up as a wrong volume instead of a
	// crash.
	static float Heard(const UAudioComponent* Track)
	{
		return Track ? Track->GetEffectiveVolume() : 0.f;
	}

	// A reference to the device's live list: a further start adds to it, so an element taken from
	// it should not be used after the next Play.
	const TArray<FAudioPlayRecord>& Records() const
	{
		return GetWorld()->GetAudioDevice()->GetPlayRecords();
	}

	// How often Sound was started since the test began.
	int32 StartsOf(const USoundBase* Sound) const
	{
		// A loop that starts its sound again adds a record of its own, so it raises this count as
		// well.
		int32 Count = 0;
		for (const FAudioPlayRecord& Record : Records())
		{
			Count += Record.Sound.Get() == Sound ? 1 : 0;
		}
		return Count;
	}

	// Starts the style's track and lets it reach full volume.
	UAudioComponent* PlayFullyFadedIn()
	{
		// Plays whatever GetMenuMusic gives at that moment, which is the override when one is set.
		// The 1.1 s covers the style's fade-in of 1 s; the result is null when there is nothing to
		// play.
		Menu()->PlayMenuMusic();
		Advance(1.1);
		return Menu()->GetMusicTrack();
	}

	// A track from an engine whose device reports a stop from inside Stop.
	void AdoptTrack(UAudioComponent* Track) const
	{
		Menu()->AdoptMusicTrack(Track);
	}

	USoundWave* TrackA = nullptr;
	USoundWave* TrackB = nullptr;
};

// Covers the first start: the flags on the component, the values handed to the audio device, the
// fade-in, and a second request that must change nothing.
TEST_F(FTalmerMenuMusicTest, TheStyleTrackStartsAsATwoDimensionalInterfaceSoundAndFadesIn)
{
	EditableStyle()->MusicStartTime = 0.25f;
	UTalmerMenuSubsystem* Subsystem = Menu();
	EXPECT_FALSE(Subsystem->IsMenuMusicPlaying());
	EXPECT_EQ(Subsystem->GetMenuMusic(), TrackA);

	Subsystem->PlayMenuMusic();
	UAudioComponent* Track = Subsystem->GetMusicTrack();
	ASSERT_NE(Track, nullptr);
	EXPECT_TRUE(Subsystem->IsMenuMusicPlaying());
	EXPECT_TRUE(Track->bIsUISound);
	EXPECT_FALSE(Track->bAllowSpatialization);
	EXPECT_FALSE(Track->bAutoDestroy) << "the menu keeps the component to fade it later";
	ASSERT_EQ(StartsOf(TrackA), 1);
	// Read before the second PlayMenuMusic below, as a new record could move the list's contents.
	const FAudioPlayRecord& Start = Records().Last();
	EXPECT_TRUE(Start.bIsUISound);
	EXPECT_TRUE(Start.bHasComponent);
	// The style's volume is passed as the multiplier; the fade-in works on top of it, so the full
	// 0.8 is recorded while nothing is audible yet.
	EXPECT_FLOAT_EQ(Start.VolumeMultiplier, 0.8f);
	EXPECT_FLOAT_EQ(Start.StartTime, 0.25f);

	// Half of the 1 s fade-in gives 0.8 * 0.5 = 0.4.
	Advance(0.5);
	EXPECT_NEAR(Heard(Track), 0.4f, 0.01f) << "half way through the fade-in";
	Advance(0.6);
	EXPECT_NEAR(Heard(Track), 0.8f, 0.001f);

	// The wanted sound is already playing, so the request neither restarts it nor adds a record.
	Subsystem->PlayMenuMusic();
	EXPECT_EQ(Subsystem->GetMusicTrack(), Track) << "the same track keeps playing";
	EXPECT_EQ(StartsOf(TrackA), 1);
}

// Runs the same change of track with a given time, the style's times and no fade, comparing both
// volumes in the middle and at the end.
TEST_F(FTalmerMenuMusicTest, AnotherTrackCrossFadesOverTheGivenOrTheStyleTimes)
{
	struct FCase
	{
		// What is passed to SetMenuMusic; the two fields below are the times that should result
		// from it.
		float CrossfadeSeconds;
		float FadeOut;
		float FadeIn;
	};
	// A negative time means the style's: out over 0.5 s, in over 1 s.
	const FCase Cases[] = {{2.f, 2.f, 2.f}, {-1.f, 0.5f, 1.f}, {0.f, 0.f, 0.f}};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "cross-fade " << Case.CrossfadeSeconds);
		UTalmerMenuSubsystem* Subsystem = Menu();
		// Each case starts from the style's track, made the override again after the last case's.
		Subsystem->SetMenuMusic(TrackA, 0.f);
		UAudioComponent* Old = PlayFullyFadedIn();
		ASSERT_NE(Old, nullptr);
		ASSERT_EQ(Old->Sound, TrackA);

		Subsystem->SetMenuMusic(TrackB, Case.CrossfadeSeconds);
		UAudioComponent* New = Subsystem->GetMusicTrack();
		ASSERT_NE(New, nullptr);
		EXPECT_EQ(New->Sound, TrackB);
		EXPECT_EQ(Subsystem->GetMenuMusic(), TrackB);

		// Shorter than the shortest fade that is not zero (0.5 s), so both tracks are caught in
		// mid-fade.
		const float Step = 0.25f;
		Advance(Step);
		if (Case.FadeOut > 0.f)
		{
			EXPECT_TRUE(Subsystem->GetFadingMusic().Contains(Old));
			// For the 2 s case this is 0.8 * (1 - 0.125) = 0.7; with the style's 0.5 s it is 0.8 *
			// (1 - 0.5) = 0.4.
			EXPECT_NEAR(Heard(Old), 0.8f * (1.f - Step / Case.FadeOut), 0.01f);
		}
		else
		{
			EXPECT_FALSE(Old->IsPlaying()) << "no cross-fade stops the old track at once";
		}
		// 0.1 for the 2 s case and 0.2 for the style's 1 s. A fade-in of zero is handled apart, as
		// it would divide by zero, and means full volume from the start.
		EXPECT_NEAR(Heard(New), Case.FadeIn > 0.f ? 0.8f * Step / Case.FadeIn : 0.8f, 0.01f);

		Advance(FMath::Max(Case.FadeOut, Case.FadeIn) + 0.1);
		// One more frame, so that a track whose fade ended in the long step is also dropped from
		// the fading list.
		Advance(0.02);
		EXPECT_FALSE(Old->IsPlaying());
		EXPECT_TRUE(Subsystem->GetFadingMusic().IsEmpty()) << "faded tracks are dropped by the tick";
		EXPECT_NEAR(Heard(New), 0.8f, 0.001f);

		// Stops TrackB without a fade, so the next case starts TrackA from silence.
		Subsystem->StopMenuMusic(0.f);
		Advance(0.02);
	}
}

// Sets an override before anything plays, again with the sound already playing, and then with
// null, and counts the starts over the whole run.
TEST_F(FTalmerMenuMusicTest, AnOverrideOfTheSameTrackOrWithoutMusicChangesNothingAudible)
{
	UTalmerMenuSubsystem* Subsystem = Menu();
	Subsystem->SetMenuMusic(TrackB, 2.f);
	EXPECT_EQ(Subsystem->GetMusicTrack(), nullptr) << "nothing plays yet: the override is only stored";
	EXPECT_EQ(StartsOf(TrackB), 0);
	EXPECT_EQ(Subsystem->GetMenuMusic(), TrackB);

	UAudioComponent* Track = PlayFullyFadedIn();
	ASSERT_NE(Track, nullptr);
	EXPECT_EQ(Track->Sound, TrackB) << "the next menu plays the override";

	// The wanted sound stays the same, so in spite of the 2 s there must be no cross-fade and no
	// second start.
	Subsystem->SetMenuMusic(TrackB, 2.f);
	Advance(0.5);
	EXPECT_EQ(Subsystem->GetMusicTrack(), Track);
	EXPECT_TRUE(Subsystem->GetFadingMusic().IsEmpty());
	EXPECT_EQ(StartsOf(TrackB), 1);
	EXPECT_NEAR(Heard(Track), 0.8f, 0.001f);

	// Overriding with silence fades the track out and keeps the menus quiet.
	Subsystem->SetMenuMusic(nullptr, 1.f);
	EXPECT_EQ(Subsystem->GetMusicTrack(), nullptr);
	// A null override is not the same as no override: without one the style's TrackA would be
	// returned here.
	EXPECT_EQ(Subsystem->GetMenuMusic(), nullptr);
	Advance(0.5);
	EXPECT_NEAR(Heard(Track), 0.4f, 0.01f);
	// Asked to play while the override is null, the menu must start nothing and must not fall back
	// to the style's track.
	Subsystem->PlayMenuMusic();
	Advance(0.6);
	EXPECT_FALSE(Subsystem->IsMenuMusicPlaying());
	EXPECT_FALSE(Track->IsPlaying());
	// The single start is that of TrackB at the beginning.
	EXPECT_EQ(StartsOf(TrackA) + StartsOf(TrackB), 1);
}

// Plays a one-second sound from its middle past its end, once with the loop rule and once without.
TEST_F(FTalmerMenuMusicTest, AnEndedTrackLoopsFromItsVeryBeginningOnlyWithTheLoopRule)
{
	for (const bool bLoop : {true, false})
	{
		SCOPED_TRACE(bLoop ? "looping" : "not looping");
		// A new sound for each pass, so StartsOf counts the starts of this pass alone.
		USoundWave* Short = TalmerTestSounds::MakeSound(bLoop ? TEXT("ShortLoop") : TEXT("ShortOnce"), 1.f);
		ASSERT_NE(Short, nullptr);
		UTalmerStyle* Style = EditableStyle();
		Style->MenuMusic = Short;
		Style->bLoopMusic = bLoop;
		Style->MusicStartTime = 0.5f;
		// Without a fade-in the timing below depends on the sound's length alone.
		Style->MusicFadeInSeconds = 0.f;

		UTalmerMenuSubsystem* Subsystem = Menu();
		Subsystem->PlayMenuMusic();
		UAudioComponent* Track = Subsystem->GetMusicTrack();
		ASSERT_NE(Track, nullptr);
		ASSERT_EQ(StartsOf(Short), 1);
		EXPECT_FLOAT_EQ(Records().Last().StartTime, 0.5f);

		// Half a second is left of the sound.
		Advance(0.4);
		EXPECT_EQ(StartsOf(Short), 1);
		// Playback began at 0.5 s of 1 s. After 0.4 s it stands at 0.9 and still plays; these 0.2
		// s carry it past the end, and the short frame after it lets the end be handled.
		Advance(0.2);
		Advance(0.02);
		if (bLoop)
		{
			ASSERT_EQ(StartsOf(Short), 2);
			EXPECT_FLOAT_EQ(Records().Last().StartTime, 0.f) << "the loop starts at the beginning, not at the start time";
			EXPECT_EQ(Subsystem->GetMusicTrack(), Track);
			EXPECT_TRUE(Subsystem->IsMenuMusicPlaying());
		}
		else
		{
			EXPECT_EQ(StartsOf(Short), 1);
			EXPECT_FALSE(Subsystem->IsMenuMusicPlaying());
		}
		// Needed for the looping pass, whose track would otherwise run on into the next one.
		Subsystem->StopMenuMusic(0.f);
		Advance(0.02);
	}
}

// Stops a track while the loop rule is on, with the style's fade, none and a given one, and then
// waits long enough to notice a wrongly restarted loop.
TEST_F(FTalmerMenuMusicTest, AStoppedLoopingTrackStaysSilent)
{
	struct FCase
	{
		float Seconds;
		float ExpectedFade;
	};
	// A negative time means the style's fade-out (0.5 s); 0 stops at once.
	const FCase Cases[] = {{-1.f, 0.5f}, {0.f, 0.f}, {0.2f, 0.2f}};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "stop over " << Case.Seconds);
		UTalmerMenuSubsystem* Subsystem = Menu();
		// The style's track, started as the pause menu's own one is, at full volume.
		Subsystem->StartPauseMenuTrack(TrackA, 0.f);
		UAudioComponent* Track = Subsystem->GetMusicTrack();
		ASSERT_NE(Track, nullptr);
		ASSERT_TRUE(Subsystem->IsPauseMenuTrack());
		// Taken after the start, so any increase later on is an unwanted restart.
		const int32 Starts = StartsOf(TrackA);

		Subsystem->StopMenuMusic(Case.Seconds);
		// The menu lets go of the track at once, even when the sound itself still has a fade ahead
		// of it.
		EXPECT_EQ(Subsystem->GetMusicTrack(), nullptr);
		EXPECT_FALSE(Subsystem->IsMenuMusicPlaying());
		EXPECT_FALSE(Subsystem->IsPauseMenuTrack());
		if (Case.ExpectedFade > 0.f)
		{
			// Half of the expected fade leaves 0.8 * 0.5 = 0.4 whichever time was used.
			Advance(Case.ExpectedFade / 2.f);
			EXPECT_TRUE(Track->IsPlaying());
			EXPECT_NEAR(Heard(Track), 0.4f, 0.01f);
		}
		else
		{
			EXPECT_FALSE(Track->IsPlaying());
		}
		// Its end is reported now; with the loop rule on it must not come back untracked.
		Advance(Case.ExpectedFade + 0.1);
		Advance(0.5);
		EXPECT_FALSE(Track->IsPlaying());
		EXPECT_EQ(StartsOf(TrackA), Starts);
		EXPECT_TRUE(Subsystem->GetFadingMusic().IsEmpty());
		// Stopping does not change the choice of music: the next PlayMenuMusic would start the
		// same sound.
		EXPECT_EQ(Subsystem->GetMenuMusic(), TrackA);
	}
}

// A component may report its end while Stop is still running. The menu must not take that for a
// track that ran out and loop it, so the stop is tested with a component that does exactly this.
TEST_F(FTalmerMenuMusicTest, AStopReportedAtOnceDoesNotStartTheLoopAgain)
{
	UTalmerMenuSubsystem* Subsystem = Menu();
	UAudioComponent* Started = PlayFullyFadedIn();
	ASSERT_NE(Started, nullptr);
	// The same track on a component whose finished event comes from inside Stop, still bound to
	// the menu's loop rule.
	UTalmerAtOnceAudioComponent* Track = NewObject<UTalmerAtOnceAudioComponent>(GetWorld());
	// Made by hand rather than by the engine's spawn functions, so the component has to be told
	// which world to play in.
	Track->SetPlayWorld(GetWorld());
	Track->Sound = TrackA;
	Track->bIsUISound = true;
	// Copies the bindings from the track the menu started itself, so the end of this component
	// reaches the menu's real handler.
	Track->OnAudioFinishedNative = Started->OnAudioFinishedNative;
	Started->Stop();
	Track->Play();
	AdoptTrack(Track);
	// Counted after Play above, so the hand-made start is already included.
	const int32 Starts = StartsOf(TrackA);

	Subsystem->StopMenuMusic(0.f);
	EXPECT_FALSE(Track->IsPlaying()) << "the stopped track was looped back in behind the menu's back";
	EXPECT_EQ(StartsOf(TrackA), Starts);
	EXPECT_EQ(Subsystem->GetMusicTrack(), nullptr);
}

// Checks that the pause track belongs to the pause screen: it fades when that screen closes, the
// menu's track does not come back by itself, and closing another screen leaves the music alone.
TEST_F(FTalmerMenuMusicTest, ThePauseMenuTrackEndsWithThePauseMenuAndTheMenuTrackStartsAgain)
{
	UTalmerMenuSubsystem* Subsystem = Menu();
	UAudioComponent* MenuTrack = PlayFullyFadedIn();
	ASSERT_NE(MenuTrack, nullptr);

	// What the pause menu's opener does with a pause track of its own.
	UTalmerScreen* Below = Subsystem->PushScreen(UTalmerStackTestScreen::StaticClass());
	UTalmerScreen* Pause = Subsystem->PushScreen(UTalmerPauseMenu::StaticClass());
	ASSERT_NE(Pause, nullptr);
	// A time of 0 swaps the tracks without a fade, which is why the menu's track is already silent
	// three lines on.
	Subsystem->StartPauseMenuTrack(TrackB, 0.f);
	UAudioComponent* PauseTrack = Subsystem->GetMusicTrack();
	ASSERT_NE(PauseTrack, nullptr);
	EXPECT_FALSE(MenuTrack->IsPlaying()) << "no cross-fade: the menu track stopped";

	Subsystem->PopScreen(Pause);
	EXPECT_FALSE(Subsystem->IsPauseMenuTrack());
	// Nothing takes the place of the pause track here; the menu's music returns with the next
	// PlayMenuMusic.
	EXPECT_EQ(Subsystem->GetMusicTrack(), nullptr);
	EXPECT_TRUE(Subsystem->GetFadingMusic().Contains(PauseTrack));
	Advance(0.25);
	EXPECT_NEAR(Heard(PauseTrack), 0.4f, 0.01f) << "over the style's fade-out time";

	// A pause track that is the menu's own sound is still restarted as the menu's track.
	Subsystem->StartPauseMenuTrack(TrackA, 0.f);
	const int32 Starts = StartsOf(TrackA);
	Subsystem->PlayMenuMusic();
	// Normally a sound already playing is kept. A pause track is the exception: it is started anew
	// as the menu's own, which also clears the pause mark.
	EXPECT_EQ(StartsOf(TrackA), Starts + 1);
	EXPECT_FALSE(Subsystem->IsPauseMenuTrack());

	// Closing another screen leaves the music alone.
	Subsystem->PopScreen(Below);
	EXPECT_TRUE(Subsystem->IsMenuMusicPlaying());
}

// Plays the menu's music next to an ordinary game sound, pauses through a screen, and compares how
// far the two playback positions move.
TEST_F(FTalmerMenuMusicTest, TheMusicPlaysOnWhileAMenuPausesTheGame)
{
	EditableStyle()->MusicFadeInSeconds = 0.f;
	UTalmerMenuSubsystem* Subsystem = Menu();
	Subsystem->PlayMenuMusic();
	UAudioComponent* Track = Subsystem->GetMusicTrack();
	ASSERT_NE(Track, nullptr);
	// The last argument turns auto-destroy off, so the component can still be read later in the
	// test.
	UAudioComponent* GameSound = UGameplayStatics::SpawnSound2D(GetWorld(), TrackB, 1.f, 1.f, 0.f, nullptr, false, false);
	ASSERT_NE(GameSound, nullptr);

	ASSERT_NE(Subsystem->PushScreen(UTalmerUpkeepPausingScreen::StaticClass()), nullptr);
	ASSERT_TRUE(FGameTestEngine::Get().IsGamePaused());
	// A frame under pause before the positions are read, so that both readings below are taken
	// with the pause in force.
	Advance(0.02);
	ASSERT_NE(Track->GetActiveSound(), nullptr);
	ASSERT_NE(GameSound->GetActiveSound(), nullptr);
	const float MusicTime = Track->GetActiveSound()->PlaybackTime;
	const float GameTime = GameSound->GetActiveSound()->PlaybackTime;

	Advance(0.5);
	EXPECT_NEAR(Track->GetActiveSound()->PlaybackTime - MusicTime, 0.5f, 0.01f);
	EXPECT_NEAR(Heard(Track), 0.8f, 0.001f);
	EXPECT_FLOAT_EQ(GameSound->GetActiveSound()->PlaybackTime, GameTime) << "the game's own sounds wait";
	EXPECT_FLOAT_EQ(Heard(GameSound), 0.f);
}

// Loads up the menu with a playing track, a fading one, an override, a background and a subtitle
// line, then changes level and checks which of these remain.
TEST_F(FTalmerMenuMusicTest, TheEndOfTheWorldStopsTheMusicAndForgetsTheOverrideButNotTheBackgroundLook)
{
	UTalmerMenuSubsystem* Subsystem = Menu();
	Subsystem->SetMenuMusic(TrackB, 0.f);
	UAudioComponent* Track = PlayFullyFadedIn();
	ASSERT_NE(Track, nullptr);
	// Puts both kinds of music in play before the travel: TrackB is fading out while TrackA plays
	// as the override.
	Subsystem->SetMenuMusic(TrackA, 1.f);
	ASSERT_EQ(Subsystem->GetFadingMusic().Num(), 1);
	Subsystem->SetMenuBackgroundColor(FLinearColor(0.2f, 0.3f, 0.4f, 1.f));
	UTalmerScreen* Screen = Subsystem->PushScreen(UTalmerStackTestScreen::StaticClass());
	ASSERT_NE(Screen, nullptr);
	Screen->bShowMenuBackground = true;
	// The flag was set after the screen had been pushed, so the background is brought up to date
	// by hand.
	Subsystem->UpdateMenuBackground();
	// Held weakly: the travel collects what belonged to the old world.
	TWeakObjectPtr<UTalmerMenuBackground> OldBackground = Subsystem->GetMenuBackgroundWidget();
	TWeakObjectPtr<UTalmerSubtitleWidget> OldLine = Subsystem->GetSubtitleWidget();
	ASSERT_TRUE(OldBackground.IsValid());
	ASSERT_TRUE(OldLine.IsValid());

	UGameplayStatics::OpenLevel(GetWorld(), FName(TEXT("/Talmer/Examples/Maps/Talmer_MainMenu")));
	ASSERT_TRUE(FGameTestEngine::Get().TickUntilMapIs(TEXT("/Talmer/Examples/Maps/Talmer_MainMenu")));

	ASSERT_EQ(Menu(), Subsystem) << "the menu belongs to the local player, which stays";
	EXPECT_EQ(Subsystem->GetMusicTrack(), nullptr);
	EXPECT_TRUE(Subsystem->GetFadingMusic().IsEmpty());
	EXPECT_EQ(Subsystem->GetMenuMusic(), TrackA) << "the style's track again";
	// The override was TrackA as well, so the line before cannot tell a forgotten override from
	// one that stayed. With another track in the style, only a forgotten override lets TrackB
	// show.
	EditableStyle()->MenuMusic = TrackB;
	EXPECT_EQ(Subsystem->GetMenuMusic(), TrackB) << "no override is left to stand in front of the style's track";
	EditableStyle()->MenuMusic = TrackA;
	// Unlike the music override, the chosen background look stays with the menu across levels.
	EXPECT_EQ(Subsystem->GetMenuBackgroundLook().Type, ETalmerMenuBackground::Color);
	Advance(0.1);
	EXPECT_FALSE(Subsystem->IsMenuMusicPlaying());

	// The old world's widgets left the screen with it; the new world gets one subtitle line of its own.
	EXPECT_FALSE(OldBackground.IsValid());
	EXPECT_FALSE(OldLine.IsValid());
	EXPECT_NE(Subsystem->GetSubtitleWidget(), nullptr);
}

// The member of that name as reflection finds it; null when the class reflects none.
template <typename T>
static const T* ReflectedMember(const UObject* Object, const TCHAR* Name)
{
	// The lookup goes by name alone and the value is then read as T without a check, so T has to
	// match the member's declared type.
	const FProperty* Property = Object->GetClass()->FindPropertyByName(FName(Name));
	return Property ? Property->ContainerPtrToValuePtr<T>(Object) : nullptr;
}

// Scripts and the editor's debugger see the menu's stack, music and background override by name;
// what they read is what the menu works on, not a copy that could fall behind.
TEST_F(FTalmerMenuMusicTest, ScriptsReadTheStackTheMusicAndTheBackgroundOverrideTheMenuWorksOn)
{
	UTalmerMenuSubsystem* Subsystem = Menu();
	const auto* Stack = ReflectedMember<TArray<UTalmerScreen*>>(Subsystem, TEXT("Stack"));
	const auto* Music = ReflectedMember<UAudioComponent*>(Subsystem, TEXT("Music"));
	const auto* Fading = ReflectedMember<TArray<UAudioComponent*>>(Subsystem, TEXT("FadingMusic"));
	const auto* Override = ReflectedMember<USoundBase*>(Subsystem, TEXT("MusicOverride"));
	const auto* Look = ReflectedMember<FTalmerMenuBackgroundLook>(Subsystem, TEXT("MenuBackgroundOverride"));
	ASSERT_NE(Stack, nullptr);
	ASSERT_NE(Music, nullptr);
	ASSERT_NE(Fading, nullptr);
	ASSERT_NE(Override, nullptr);
	ASSERT_NE(Look, nullptr);

	// The look before anyone sets one: the live scene, with opaque black and no dimming.
	EXPECT_EQ(Look->Type, ETalmerMenuBackground::LiveScene);
	EXPECT_EQ(Look->Color, FLinearColor(0.f, 0.f, 0.f, 1.f));
	EXPECT_EQ(Look->Dim, 0.f);

	UTalmerScreen* Screen = Subsystem->PushScreen(UTalmerStackTestScreen::StaticClass());
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(*Stack, Subsystem->GetScreens());
	EXPECT_EQ(Stack->Last(), Screen);

	UAudioComponent* First = PlayFullyFadedIn();
	ASSERT_NE(First, nullptr);
	EXPECT_EQ(*Music, First);
	Subsystem->SetMenuMusic(TrackB, 1.f);
	EXPECT_EQ(*Override, TrackB);
	// The same address now gives the new track, while the first one has moved to the fading list.
	EXPECT_NE(*Music, First);
	EXPECT_EQ(*Music, Subsystem->GetMusicTrack());
	EXPECT_EQ(*Fading, TArray<UAudioComponent*>({First}));

	// A null image is accepted and still switches the type to Image; the second argument becomes
	// the dimming.
	Subsystem->SetMenuBackgroundImage(nullptr, 0.35f);
	EXPECT_EQ(Look->Type, ETalmerMenuBackground::Image);
	EXPECT_FLOAT_EQ(Look->Dim, 0.35f);

	Subsystem->PopScreen(Screen);
	EXPECT_TRUE(Stack->IsEmpty());
}
