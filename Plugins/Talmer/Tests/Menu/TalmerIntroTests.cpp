/*
 * Plays intro sequences and checks when their steps begin, fade, can be skipped and end, for
 * cards, videos and an empty list. The fixture puts one sequence of its own into the project
 * settings; Play writes the steps into it and opens the screen through TalmerMenu::PlayIntro, and
 * Run moves the clock on frame by frame. The tests then read step index, opacity and end state
 * from the screen. Because the sequence is shared, a loop over cases ends its intro and runs some
 * frames before the next Play. TearDown puts the project's sequence back and clears the reduce
 * motion setting.
 */
#include "Components/Image.h"
#include "Components/PanelWidget.h"
#include "Components/ProgressBar.h"
#include "Engine/LocalPlayer.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "HAL/FileManager.h"
#include "Loading/TalmerIntroScreen.h"
#include "Loading/TalmerIntroSequence.h"
#include "MediaPlayer.h"
#include "Menu/TalmerMenu.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Sound/SoundBase.h"
#include "Support/TalmerTestSounds.h"
#include "TalmerProjectSettings.h"
#include "UITestHelpers.h"
#include "UObject/Package.h"
#include "Widgets/TalmerUIState.h"

#include <gtest/gtest.h>

namespace
{
	// With a reveal time of 0 the opacity comes from the step's fades alone. Those keep their
	// defaults, which the timings below count as 0.6 s each. A negative duration makes a card
	// without an end.
	FTalmerIntroStep Card(float Duration, float MinDuration = 0.5f)
	{
		FTalmerIntroStep Step;
		Step.Duration = Duration;
		Step.MinDuration = MinDuration;
		Step.Reveal = ETalmerIntroReveal::Fade;
		Step.RevealTime = 0.f;
		Step.Title = FText::FromString(TEXT("Talmer Studio"));
		return Step;
	}

	// A duration of 0 lets the clip decide the length; a positive one cuts it short.
	FTalmerIntroStep Video(const FString& File, float Duration)
	{
		FTalmerIntroStep Step;
		Step.Type = ETalmerIntroStepType::Video;
		Step.VideoFile = File;
		Step.Duration = Duration;
		return Step;
	}
}

// The intro played on request in a level whose pause menu is off, from a sequence the test
// writes; the virtual clock runs in frames of a sixtieth of a second.
class FTalmerIntroTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		ASSERT_NE(Menu(), nullptr);
		TalmerMenu::SetPauseMenuEnabled(Menu(), false);
		Sequence = NewObject<UTalmerIntroSequence>(GetTransientPackage());
		// The fixture is no UObject and its pointer is a raw one, so garbage collection would not
		// see this reference. The root set keeps the sequence alive until TearDown.
		Sequence->AddToRoot();
		UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
		// The settings are the class default object, which outlives the test, so the old value is
		// kept for TearDown.
		SavedSequence = Project->IntroSequence;
		Project->IntroSequence = TSoftObjectPtr<UTalmerIntroSequence>(Sequence);
	}

	void TearDown() override
	{
		// Reset while the base fixture is still up, since the subsystem is found through the
		// player controller.
		if (UTalmerSettingsSubsystem* Settings = UTalmerSettingsSubsystem::Get(GetPlayerController()))
		{
			Settings->SetValue(TalmerSettingIds::AccessibilityReduceMotion, 0.f);
		}
		GetMutableDefault<UTalmerProjectSettings>()->IntroSequence = SavedSequence;
		Sequence->RemoveFromRoot();
		FTalmerUITestBase::TearDown();
	}

	UTalmerMenuSubsystem* Menu() const
	{
		return TalmerMenu::GetForPlayerController(GetPlayerController());
	}

	// Replaces the steps of the one shared sequence, so an earlier intro should be over by then.
	// The result is null if the screen opened is of another class or there is none, which callers
	// check first.
	UTalmerIntroScreen* Play(TArray<FTalmerIntroStep> Steps, bool bEscapeSkipsAll = true)
	{
		Sequence->Steps = MoveTemp(Steps);
		Sequence->bEscapeSkipsAll = bEscapeSkipsAll;
		return Cast<UTalmerIntroScreen>(TalmerMenu::PlayIntro(Menu()));
	}

	void Run(double Seconds)
	{
		// Rounds to whole frames: 0.15 s gives 9 ticks and 0.1 s gives 6. Anything under half a
		// frame runs none.
		const int32 Frames = FMath::RoundToInt(Seconds * 60.0);
		for (int32 Frame = 0; Frame < Frames; ++Frame)
		{
			TickSeconds(1.0 / 60.0);
		}
	}

	float CardOpacity(const UTalmerIntroScreen* Intro) const
	{
		// No real opacity is -1, so a missing card box fails the comparisons instead of passing as
		// invisible.
		return Intro->CardBox ? Intro->CardBox->GetRenderOpacity() : -1.f;
	}

	UTalmerIntroSequence* Sequence = nullptr;
	TSoftObjectPtr<UTalmerIntroSequence> SavedSequence;
};

TEST_F(FTalmerIntroTest, CardsFadeInStayAndFadeOutOnTheirOwnTime)
{
	TArray<USoundBase*> Played;
	// The handler writes into a local array, so it is removed by its handle at the end of the
	// test.
	const FDelegateHandle Handle = TalmerUI::OnUISoundPlayed().AddLambda([&Played](ETalmerUISound, USoundBase* Sound)
																		 { Played.Add(Sound); });
	FTalmerIntroStep Stung = Card(3.f);
	USoundBase* Sting = TalmerTestSounds::MakeSound(TEXT("Sting"));
	Stung.Sting = TSoftObjectPtr<USoundBase>(Sting);
	Stung.StingDelay = 0.2f;
	UTalmerIntroScreen* Intro = Play({Stung, Card(2.f)});
	ASSERT_NE(Intro, nullptr);
	Run(0.15);
	EXPECT_TRUE(Played.IsEmpty()) << "the sting waits its delay";
	// Now at 0.25 s, just past the delay of 0.2 s.
	Run(0.1);
	EXPECT_EQ(Played, TArray<USoundBase*>({Sting}));
	// The first card spans 0 to 3 s and the second 3 to 5 s. So 0.3 s is half way up the first
	// fade, 2.7 s half way down the one that ends at 3 s, and 3.3 s and 4.7 s are the same points
	// of the second card.
	struct FCheck
	{
		double At;
		int32 Step;
		float Opacity;
	};
	// Fades of 0.6 s at both ends of each card.
	const FCheck Checks[] = {
		{0.3, 0, 0.5f},
		{1.5, 0, 1.f},
		{2.7, 0, 0.5f},
		{3.3, 1, 0.5f},
		{4.0, 1, 1.f},
		{4.7, 1, 0.5f},
	};
	// The two runs above, 0.15 s and 0.1 s, are already on the clock; each check runs only the
	// difference.
	double Now = 0.25;
	for (const FCheck& Check : Checks)
	{
		SCOPED_TRACE(Check.At);
		Run(Check.At - Now);
		Now = Check.At;
		EXPECT_EQ(Intro->GetStepIndex(), Check.Step);
		EXPECT_NEAR(CardOpacity(Intro), Check.Opacity, 0.03f);
	}
	EXPECT_FALSE(Intro->HasFinished());
	// Reaches 5.1 s, just past the end of the second card.
	Run(0.4);
	EXPECT_TRUE(Intro->HasFinished());
	EXPECT_FALSE(TalmerMenu::IsIntroPlaying(Menu()));
	EXPECT_EQ(Played.Num(), 1) << "one sting, for the card that has one";
	TalmerUI::OnUISoundPlayed().Remove(Handle);
}

TEST_F(FTalmerIntroTest, KeysSkipAStepOnlyAfterItsMinimumAndHoldingFillsTheBarFromThere)
{
	struct FCase
	{
		const TCHAR* What;
		bool bHold;
		bool bEscapeSkipsAll;
		FKey Key;
		// Seconds the key is held from the press; 0 is a tap.
		double Held;
		// Seconds into the step when the next one begins (0: still on the first at 8 s).
		double Next;
	};
	// Cards of 10 s, skippable after 1 s, with fades of 0.6 s; keys go down at 0.5 s and at 2 s.
	const FCase Cases[] = {
		{TEXT("a tap"), false, true, EKeys::SpaceBar, 0.0, 2.6},
		{TEXT("a tap on a hold-to-skip card"), true, true, EKeys::SpaceBar, 0.0, 0.0},
		{TEXT("a key held through a hold-to-skip card"), true, true, EKeys::SpaceBar, 3.0, 2.0 + 0.8 + 0.6},
		{TEXT("Escape when it skips only a step"), false, false, EKeys::Escape, 0.0, 2.6},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.What));
		FTalmerIntroStep First = Card(10.f, 1.f);
		First.bHoldToSkip = Case.bHold;
		UTalmerIntroScreen* Intro = Play({First, Card(10.f)}, Case.bEscapeSkipsAll);
		ASSERT_NE(Intro, nullptr);
		Run(0.5);
		FUITestHelpers::TapKey(Case.Key);
		// The early tap must be dropped, not kept until the minimum passes at 1 s: at 2 s still no
		// end may be requested.
		Run(1.5);
		EXPECT_FALSE(Intro->IsEndRequested()) << "too early";
		FUITestHelpers::PressKey(Case.Key);
		double Now = 2.0;
		if (Case.Held > 0.0)
		{
			// Half of the 0.8 s that a hold needs, hence a bar at 0.5.
			Run(0.4);
			Now += 0.4;
			EXPECT_NEAR(Intro->SkipBar->GetPercent(), 0.5f, 0.05f) << "the hold counts from the press";
			EXPECT_EQ(Intro->SkipBox->GetVisibility(), ESlateVisibility::HitTestInvisible);
		}
		// The limit of 8 s stays below the card's own 10 s, so a card that ends by itself cannot
		// be taken for a skip.
		const double Until = Case.Next > 0.0 ? Case.Next : 8.0;
		// Stops about 0.05 s before the expected change, and the 0.1 s run afterwards ends about
		// 0.05 s behind it. For a tap at 2 s with a fade of 0.6 s, the step must change between
		// roughly 2.55 s and 2.65 s.
		while (Now < Until - 0.05 && Intro->GetStepIndex() == 0)
		{
			Run(1.0 / 60.0);
			Now += 1.0 / 60.0;
			// With Held at 0 the key goes up after the first frame, which makes the press a tap.
			if (Now >= 2.0 + Case.Held)
			{
				FUITestHelpers::ReleaseKey(Case.Key);
			}
		}
		EXPECT_EQ(Intro->GetStepIndex(), 0) << "not before " << Until;
		Run(0.1);
		EXPECT_EQ(Intro->GetStepIndex(), Case.Next > 0.0 ? 1 : 0) << "at " << Until;
		// The key held for 3 s is still down here, as the loop ends near 3.35 s and its release is
		// due at 5 s. It must not stay down into the next case.
		FUITestHelpers::ReleaseKey(Case.Key);
		Intro->SkipAll();
		Run(1.0);
	}
}

TEST_F(FTalmerIntroTest, EscapeOrBackEndTheWholeIntroAndACardWithoutEndWaitsForTheCap)
{
	struct FCase
	{
		const TCHAR* What;
		FKey Key;
	};
	const FCase Cases[] = {{TEXT("Escape"), EKeys::Escape}, {TEXT("the gamepad's back button"), EKeys::Gamepad_FaceButton_Right}};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.What));
		UTalmerIntroScreen* Intro = Play({Card(-1.f), Card(3.f)});
		ASSERT_NE(Intro, nullptr);
		// 0.2 s is below the card's minimum of 0.5 s. Escape ends the intro regardless of it,
		// while the gamepad button counts as an ordinary skip and does nothing yet.
		Run(0.2);
		FUITestHelpers::TapKey(Case.Key);
		Run(0.1);
		if (Case.Key == EKeys::Escape)
		{
			EXPECT_TRUE(Intro->HasFinished());
		}
		else
		{
			// Any other key is a skip, before the minimum nothing.
			EXPECT_FALSE(Intro->HasFinished());
			Intro->SkipAll();
		}
		EXPECT_FALSE(TalmerMenu::IsIntroPlaying(Menu()));
		Run(1.0);
	}

	UTalmerIntroScreen* Waiting = Play({Card(-1.f)});
	ASSERT_NE(Waiting, nullptr);
	// Nine minutes are 540 s, below the cap of 600 s; the 61 s afterwards pass it. Through Run the
	// same wait would take 32400 ticks.
	for (int32 Minute = 0; Minute < 9; ++Minute)
	{
		TickSeconds(60.0);
	}
	EXPECT_FALSE(Waiting->HasFinished()) << "a card without an end waits for the player";
	TickSeconds(61.0);
	TickSeconds(0.1);
	EXPECT_TRUE(Waiting->HasFinished()) << "but not beyond ten minutes";
}

TEST_F(FTalmerIntroTest, WithReduceMotionARevealOnlyFades)
{
	UTalmerSettingsSubsystem* Settings = UTalmerSettingsSubsystem::Get(GetPlayerController());
	ASSERT_NE(Settings, nullptr);
	struct FCase
	{
		const TCHAR* What;
		ETalmerIntroReveal Reveal;
		bool bReduceMotion;
		float Scale;
		float Offset;
	};
	// Half way through a linear reveal of 1 s.
	const FCase Cases[] = {
		{TEXT("scale"), ETalmerIntroReveal::Scale, false, 0.95f, 0.f},
		{TEXT("slide"), ETalmerIntroReveal::SlideUp, false, 1.f, 24.f},
		{TEXT("scale, reduced"), ETalmerIntroReveal::Scale, true, 1.f, 0.f},
		{TEXT("slide, reduced"), ETalmerIntroReveal::SlideUp, true, 1.f, 0.f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.What));
		// Written for both values, since the setting stays in force from one case to the next.
		Settings->SetValue(TalmerSettingIds::AccessibilityReduceMotion, Case.bReduceMotion ? 1.f : 0.f);
		FTalmerIntroStep Step = Card(5.f);
		Step.Reveal = Case.Reveal;
		Step.Easing = ETalmerEasing::Linear;
		Step.RevealTime = 1.f;
		// Without this the card's fade would run alongside the reveal, and the opacity of 0.5
		// would not come from the reveal alone.
		Step.FadeIn = 0.f;
		UTalmerIntroScreen* Intro = Play({Step});
		ASSERT_NE(Intro, nullptr);
		Run(0.5);
		EXPECT_NEAR(CardOpacity(Intro), 0.5f, 0.03f);
		EXPECT_NEAR(Intro->CardBox->GetRenderTransform().Scale.X, Case.Scale, 0.01f);
		EXPECT_NEAR(Intro->CardBox->GetRenderTransform().Translation.Y, Case.Offset, 1.f);
		Intro->SkipAll();
		Run(1.0);
	}
}

// With nothing to play the intro still ends, but not inside the push that opened it: those who
// hear of the screen opening must find it there.
TEST_F(FTalmerIntroTest, AnEmptyIntroEndsOnItsFirstFrame)
{
	UTalmerIntroScreen* Intro = Play({});
	ASSERT_NE(Intro, nullptr);
	EXPECT_FALSE(Intro->HasFinished());
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu()), Intro);
	TickFrames(1);
	EXPECT_TRUE(Intro->HasFinished());
	EXPECT_FALSE(TalmerMenu::IsIntroPlaying(Menu()));
}

TEST_F(FTalmerIntroTest, AVideoStepLastsAsLongAsItsClipOrItsDurationAndMovesOnWhenItCannotPlay)
{
	// The file exists and has the extension of a video, so only its content can make it fail,
	// unlike the missing file.
	const FString Garbage = FPaths::ConvertRelativePathToFull(FPaths::ProjectSavedDir() / TEXT("IntroTest/NotAVideo.mp4"));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("this is no video"), *Garbage));
	// A clip that cannot play still holds its step for about 0.6 s. The checks sit 0.2 s either
	// side of EndsAt: for 0.6 they look at 0.4 s and 0.8 s.
	struct FCase
	{
		const TCHAR* What;
		FString File;
		float Duration;
		double EndsAt;
	};
	// The shipped clip runs 3 s.
	const FCase Cases[] = {
		{TEXT("the whole clip"), TEXT("{Talmer}/Movies/Intro.mp4"), 0.f, 3.0},
		{TEXT("cut short"), TEXT("{Talmer}/Movies/Intro.mp4"), 2.f, 2.0},
		{TEXT("a missing file"), TEXT("{Talmer}/Movies/Missing.mp4"), 0.f, 0.6},
		{TEXT("a file that is no video"), Garbage, 0.f, 0.6},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.What));
		UTalmerIntroScreen* Intro = Play({Video(Case.File, Case.Duration), Card(5.f)});
		ASSERT_NE(Intro, nullptr);
		TickFrames(1);
		// Held weakly because the intro lets go of its player at the next step, and the object may
		// be collected before it is looked at again.
		TWeakObjectPtr<UMediaPlayer> Player = Intro->MediaPlayer;
		Run(Case.EndsAt - 0.2);
		EXPECT_EQ(Intro->GetStepIndex(), 0);
		Run(0.4);
		EXPECT_EQ(Intro->GetStepIndex(), 1);
		EXPECT_EQ(Intro->MediaPlayer, nullptr);
		if (Player.IsValid())
		{
			EXPECT_FALSE(Player->IsPlaying()) << "the next step stops the video";
		}
		Intro->SkipAll();
		Run(1.0);
	}

	// A clip that stops playing without ending (a stalled stream) does not hold the intro.
	UTalmerIntroScreen* Stalled = Play({Video(TEXT("{Talmer}/Movies/Intro.mp4"), 0.f), Card(5.f)});
	ASSERT_NE(Stalled, nullptr);
	Run(0.5);
	ASSERT_NE(Stalled->MediaPlayer, nullptr);
	// Paused at 0.5 s. The checks then fall at 1.9 s and 2.1 s, around the limit of 2 s, and at
	// 2.8 s when the fade is over. The clip's own end at 3 s is not reached, so it cannot be what
	// moves the intro on.
	Stalled->MediaPlayer->Pause();
	Run(1.4);
	EXPECT_FALSE(Stalled->IsEndRequested());
	Run(0.2);
	EXPECT_TRUE(Stalled->IsEndRequested()) << "two seconds after opening it is given up";
	Run(0.7);
	EXPECT_EQ(Stalled->GetStepIndex(), 1);
	Stalled->SkipAll();
	Run(1.0);

	// Skipping the whole intro mid-video stops the player with its sound.
	UTalmerIntroScreen* Intro = Play({Video(TEXT("{Talmer}/Movies/Intro.mp4"), 0.f)});
	ASSERT_NE(Intro, nullptr);
	Run(1.0);
	TWeakObjectPtr<UMediaPlayer> Player = Intro->MediaPlayer;
	ASSERT_TRUE(Player.IsValid());
	EXPECT_TRUE(Player->IsPlaying());
	EXPECT_GT(Intro->VideoImage->GetRenderOpacity(), 0.9f);
	FUITestHelpers::TapKey(EKeys::Escape);
	// Read straight after the key with no Run in between: the player and its sound must go at
	// once, not after a fade.
	EXPECT_EQ(Intro->MediaPlayer, nullptr);
	EXPECT_EQ(Intro->MediaSound, nullptr);
	EXPECT_FALSE(Player.IsValid() && Player->IsPlaying());
	IFileManager::Get().Delete(*Garbage);
}

// What the player sees of a card, against a picture checked in with the tests. Regenerate with
// TALMER_UPDATE_REFERENCES=1 (see the README).
TEST_F(FTalmerIntroTest, ACardLooksAsItsReference)
{
	// The picture is compared with a stored one, so the viewport needs a fixed size.
	FSlateApplication::Get().SetViewportSize(FVector2D(960.f, 540.f));
	FTalmerIntroStep Step = Card(5.f);
	Step.Tagline = FText::FromString(TEXT("Games for the patient"));
	Step.BackgroundColor = FLinearColor(0.02f, 0.03f, 0.06f, 0.5f);
	UTalmerIntroScreen* Intro = Play({Step});
	ASSERT_NE(Intro, nullptr);
	// At 2 s the fade in is over and the fade out, due at 4.4 s, is far off. The opacity is
	// asserted before the capture, so a half faded card is not compared.
	Run(2.0);
	ASSERT_NEAR(CardOpacity(Intro), 1.f, 1e-3f);

	FSlateFrameBuffer Frame;
	ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
	FString Message;
	EXPECT_TRUE(FUITestHelpers::MatchesReference(Frame, FString(TEXT(TALMER_TEST_REFERENCE_DIR)) + TEXT("/IntroCard.png"), 8, 0.005, Message))
		<< TCHAR_TO_UTF8(*Message);
}
