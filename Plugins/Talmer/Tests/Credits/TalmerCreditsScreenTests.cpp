/*
 * Runs the credits screen in a live game and measures how its column moves: by itself, under held
 * keys, under the wheel and under a drag. The fixture writes known credits into the project
 * settings before any screen opens; tests then send input, advance simulated time by ticking, and
 * read position and velocity. Position grows from 0 at the top to the scroll end, and a positive
 * velocity moves towards that end. The automatic scroll changes the position but not the reported
 * velocity, which covers manual movement alone.
 */
#include "Blueprint/WidgetTree.h"
#include "Components/TextBlock.h"
#include "Framework/Application/SlateApplication.h"
#include "Frontend/TalmerCreditSection.h"
#include "Frontend/TalmerCreditsScreen.h"
#include "GameTestEngine.h"
#include "Menu/TalmerMenu.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "UITestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
	// Numbering starts at 0 for sections and names alike, so "Person 2.5" is the sixth name of the
	// third section. The screen's widget names, such as Name2_5, use the same indices.
	TArray<FTalmerCreditSection> MakeCredits(int32 Sections, int32 NamesEach)
	{
		TArray<FTalmerCreditSection> Credits;
		for (int32 Section = 0; Section < Sections; ++Section)
		{
			FTalmerCreditSection& Entry = Credits.AddDefaulted_GetRef();
			Entry.Title = FText::FromString(FString::Printf(TEXT("Section %d"), Section));
			for (int32 Name = 0; Name < NamesEach; ++Name)
			{
				Entry.Names.Add(FText::FromString(FString::Printf(TEXT("Person %d.%d"), Section, Name)));
			}
		}
		return Credits;
	}
}

// The credits of a project with a long column, in a full-HD viewport.
class FTalmerCreditsTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override { Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay"); }

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// A fatal failure only returns from the base SetUp, not from this one, so without this
		// check the lines below would run without a working game.
		if (HasFatalFailure())
		{
			return;
		}
		FSlateApplication::Get().SetViewportSize(FVector2D(1920.f, 1080.f));
		// Set before any screen is opened, since the column is built from these. Six sections of
		// eight names make it long enough to scroll.
		GetMutableDefault<UTalmerProjectSettings>()->Credits = MakeCredits(6, 8);
		TalmerMenu::SetPauseMenuEnabled(Menu(), false);
		TickFrames(2);
	}

	UTalmerMenuSubsystem* Menu() const { return TalmerMenu::GetForPlayerController(GetPlayerController()); }

	// Gives null when no credits screen came up, so tests assert on the result. The single tick
	// runs a frame before the scroll end is read.
	UTalmerCreditsScreen* Open()
	{
		UTalmerCreditsScreen* Screen = Cast<UTalmerCreditsScreen>(TalmerMenu::OpenCredits(Menu()));
		TickFrames(1);
		return Screen;
	}

	// Past the start hold and the first frames of scrolling, so the column is under way.
	UTalmerCreditsScreen* OpenScrolling()
	{
		UTalmerCreditsScreen* Screen = Open();
		// About 1.2 of these seconds are the hold; the rest moves the column some 34 units at 42 a
		// second.
		TickSeconds(2.0);
		return Screen;
	}

	// The centre of the viewport size set in SetUp; both must change together.
	FVector2D Middle() const { return FVector2D(960.f, 540.f); }

	// How far the column moves in Seconds.
	float Moved(UTalmerCreditsScreen* Screen, double Seconds)
	{
		const float Before = Screen->GetScrollPosition();
		TickSeconds(Seconds);
		return Screen->GetScrollPosition() - Before;
	}
};

TEST_F(FTalmerCreditsTest, TheColumnHoldsAtTheTopThenScrollsAtItsSpeed)
{
	UTalmerCreditsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	// At 42 units a second, 1000 units last almost 24 seconds, so this test cannot run into the
	// end.
	ASSERT_GT(Screen->GetScrollEnd(), 1000.f);
	// Still inside the hold, even with the frame that Open ticked. The next 0.2 seconds go past
	// it, so the measured two seconds are pure scrolling: 84 units.
	TickSeconds(1.1);
	EXPECT_EQ(Screen->GetScrollPosition(), 0.f);
	TickSeconds(0.2);
	EXPECT_NEAR(Moved(Screen, 2.0), 2.0 * 42.0, 1.0);

	// The column: the title, each section's heading and names, the thanks.
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	UTextBlock* Name = Screen->WidgetTree->FindWidget<UTextBlock>(TEXT("Name2_5"));
	ASSERT_NE(Name, nullptr);
	EXPECT_EQ(Name->GetText().ToString(), TEXT("Person 2.5"));
	// Rounds half up: a body size of 18 would give 22.5 and so a font size of 23.
	EXPECT_EQ(Name->GetFont().Size, (int32)std::floor(Style->BodySize * 1.25f + 0.5f));
	ASSERT_NE(Screen->WidgetTree->FindWidget<UTextBlock>(TEXT("Section5")), nullptr);
	ASSERT_NE(Screen->WidgetTree->FindWidget(TEXT("SectionGap5")), nullptr);
	ASSERT_NE(Screen->WidgetTree->FindWidget<UTextBlock>(TEXT("Thanks")), nullptr);
	// Six sections end at index 5, so a sixth index would mean one too many.
	EXPECT_EQ(Screen->WidgetTree->FindWidget(TEXT("Section6")), nullptr);
}

TEST_F(FTalmerCreditsTest, AtTheEndItHoldsJumpsToTheTopHoldsAndScrollsAgain)
{
	UTalmerCreditsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	// Raised so that the column reaches its end well within the 20 simulated seconds the loop
	// allows.
	Screen->ScrollSpeed = 2000.f;
	const float End = Screen->GetScrollEnd();
	// One sample per frame: when the column reached the end, left it, and moved again.
	double Now = 0.0, ReachedEnd = -1.0, Jumped = -1.0, MovedAgain = -1.0;
	const double Step = FTestEngine::Get().GetOptions().FixedStep;
	// The three times are found strictly in order, and -1 means not seen yet. If the column never
	// moves again, the time limit ends the loop and the assertion after it fails.
	while (Now < 20.0 && MovedAgain < 0.0)
	{
		TickFrames(1);
		Now += Step;
		const float Position = Screen->GetScrollPosition();
		if (ReachedEnd < 0.0 && Position >= End)
		{
			ReachedEnd = Now;
		}
		else if (ReachedEnd >= 0.0 && Jumped < 0.0 && Position < End)
		{
			EXPECT_EQ(Position, 0.f) << "the column jumps straight to the top";
			Jumped = Now;
		}
		else if (Jumped >= 0.0 && Position > 0.f)
		{
			MovedAgain = Now;
		}
	}
	ASSERT_GE(MovedAgain, 0.0);
	// Each event is noticed only at the end of a frame, hence a tolerance of a few steps. The hold
	// at the end is 2.5 seconds, and the one after the jump is 1.5.
	EXPECT_NEAR(Jumped - ReachedEnd, 2.5, 3 * Step);
	EXPECT_NEAR(MovedAgain - Jumped, 1.5, 3 * Step);
}

TEST_F(FTalmerCreditsTest, HeldKeysSpeedUpThenTheColumnCoastsAndTheAutoScrollResumes)
{
	UTalmerCreditsScreen* Screen = OpenScrolling();
	ASSERT_NE(Screen, nullptr);
	FUITestHelpers::PressKey(EKeys::Down);
	TickSeconds(0.5);
	EXPECT_NEAR(Screen->GetScrollVelocity(), 520.f, 5.f);
	EXPECT_NEAR(Moved(Screen, 0.5), 260.0, 5.0);
	FUITestHelpers::ReleaseKey(EKeys::Down);

	// Coasting: the speed falls by e^(-6 dt) a frame.
	const float Before = Screen->GetScrollVelocity();
	// One frame at 60 a second multiplies the speed by e^(-0.1), about 0.905: from 520 to roughly
	// 470.
	TickFrames(1);
	EXPECT_NEAR(Screen->GetScrollVelocity(), Before * std::exp(-6.f / 60.f), 0.5f);
	int32 Frames = 0;
	// Waits for exactly 0: pure decay would never get there, so the screen must cut the speed off
	// once it is low. The frame limit keeps a failure from looping forever.
	while (Screen->GetScrollVelocity() != 0.f && Frames < 600)
	{
		TickFrames(1);
		++Frames;
	}
	// From 520 down to 4 units a second at e^(-6 t): about 0.8 s.
	EXPECT_NEAR(Frames / 60.0, std::log(520.0 / 4.0) / 6.0, 0.1);
	const float Rested = Screen->GetScrollPosition();
	// Together with the next tick this brackets the pause: still at rest after 1.4 seconds, moving
	// by 1.6.
	TickSeconds(1.4);
	EXPECT_EQ(Screen->GetScrollPosition(), Rested) << "the pause after manual input";
	TickSeconds(0.2);
	EXPECT_GT(Screen->GetScrollPosition(), Rested) << "then the column scrolls by itself again";

	// Both directions at once cancel out; the gamepad's keys count as well.
	FUITestHelpers::PressKey(EKeys::Gamepad_DPad_Up);
	FUITestHelpers::PressKey(EKeys::Gamepad_DPad_Down);
	TickSeconds(0.5);
	EXPECT_EQ(Screen->GetScrollVelocity(), 0.f);
	FUITestHelpers::ReleaseKey(EKeys::Gamepad_DPad_Down);
	TickSeconds(0.5);
	EXPECT_NEAR(Screen->GetScrollVelocity(), -520.f, 5.f);
	FUITestHelpers::ReleaseKey(EKeys::Gamepad_DPad_Up);
}

TEST_F(FTalmerCreditsTest, AKeyReleasedWhileFocusWasElsewhereIsNotStuck)
{
	UTalmerCreditsScreen* Screen = OpenScrolling();
	ASSERT_NE(Screen, nullptr);
	FUITestHelpers::PressKey(EKeys::Down);
	TickSeconds(0.3);
	// The dialog takes the focus while Down is held, so the release below does not reach the
	// credits screen.
	TalmerMenu::ShowConfirm(Menu(), FText::FromString(TEXT("Leave?")), FText::GetEmpty(), FText::FromString(TEXT("Yes")), false, []() {});
	TickSeconds(0.5);
	FUITestHelpers::ReleaseKey(EKeys::Down);
	TalmerMenu::GetTopScreen(Menu())->CloseScreen();
	TickSeconds(3.0);
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu()), Screen);
	EXPECT_LT(FMath::Abs(Screen->GetScrollVelocity()), 5.f);
	// The automatic scroll alone covers about 42 units in this second, while a stuck key would
	// cover about 520.
	EXPECT_LT(Moved(Screen, 1.0), 50.f) << "no key drives the column any more";
}

TEST_F(FTalmerCreditsTest, TheWheelPushesByNotchesAndTheColumnStaysInsideItsEnds)
{
	UTalmerCreditsScreen* Screen = OpenScrolling();
	ASSERT_NE(Screen, nullptr);
	struct FCase
	{
		float Delta;
		float Velocity;
	};
	for (const FCase& Case : {FCase{-1.f, 660.f}, FCase{1.f, -660.f}, FCase{-2.f, 1320.f}})
	{
		// Long enough for the last push to die out, so the speeds of two cases do not add up.
		TickSeconds(3.0);
		ASSERT_EQ(Screen->GetScrollVelocity(), 0.f);
		FUITestHelpers::ScrollAt(Middle(), Case.Delta);
		EXPECT_EQ(Screen->GetScrollVelocity(), Case.Velocity) << Case.Delta;
	}

	// Hard towards the top: the column stops at 0; hard towards the end: it stops there.
	for (int32 Notch = 0; Notch < 20; ++Notch)
	{
		FUITestHelpers::ScrollAt(Middle(), 1.f);
	}
	TickSeconds(1.0);
	EXPECT_EQ(Screen->GetScrollPosition(), 0.f);
	EXPECT_EQ(Screen->GetScrollVelocity(), 0.f);
	for (int32 Notch = 0; Notch < 200; ++Notch)
	{
		FUITestHelpers::ScrollAt(Middle(), -1.f);
	}
	TickSeconds(1.0);
	// Exact equality: the position is clamped to the end and the velocity dropped there, not left
	// to coast against it.
	EXPECT_EQ(Screen->GetScrollPosition(), Screen->GetScrollEnd());
	EXPECT_EQ(Screen->GetScrollVelocity(), 0.f);
}

TEST_F(FTalmerCreditsTest, DraggingMovesTheColumnWithThePointerAndFlingsOnRelease)
{
	struct FCase
	{
		const char* What;
		float PixelsPerFrame;
		int32 Frames;
		// At 60 frames a second, 2 pixels a frame are 120 a second and fling at 72. The flick's
		// 3600 would give 2160, which the cap brings down to 1500.
		float ExpectedFling;
	};
	// Pulling up moves the column down the credits (a positive offset); the fling is 0.6 of the
	// smoothed drag speed, never more than 1500.
	const TArray<FCase> Cases = {
		{"slow pull up", -2.f, 60, 0.6f * 120.f},
		{"slow pull down", 2.f, 60, -0.6f * 120.f},
		{"flick", -60.f, 12, 1500.f},
	};
	for (const FCase& Case : Cases)
	{
		UTalmerCreditsScreen* Screen = OpenScrolling();
		ASSERT_NE(Screen, nullptr);
		// Without the automatic scroll, every unit measured below comes from the drag.
		Screen->ScrollSpeed = 0.f;
		// Makes room above the column first: pulling down 2 pixels for 60 frames needs 120 units,
		// more than OpenScrolling has covered.
		FUITestHelpers::ScrollAt(Middle(), -3.f);
		TickSeconds(3.0);
		FVector2D Pointer = Middle();
		FUITestHelpers::MoveMouseTo(Pointer);
		FUITestHelpers::MouseButtonDown(Pointer);
		const float Start = Screen->GetScrollPosition();
		for (int32 Frame = 0; Frame < Case.Frames; ++Frame)
		{
			Pointer.Y += Case.PixelsPerFrame;
			FUITestHelpers::MoveMouseTo(Pointer);
			TickFrames(1);
		}
		// The column follows the pointer one to one with the sign turned: 60 frames at -2 pixels
		// move it by +120.
		EXPECT_NEAR(Screen->GetScrollPosition() - Start, -Case.PixelsPerFrame * Case.Frames, 1.0) << Case.What;
		FUITestHelpers::MouseButtonUp(Pointer);
		EXPECT_NEAR(Screen->GetScrollVelocity(), Case.ExpectedFling, FMath::Abs(Case.ExpectedFling) * 0.05f) << Case.What;
		// The next case opens a new screen, so neither the fling nor the changed scroll speed
		// carries over.
		TalmerMenu::CloseAllScreens(Menu());
		TickSeconds(1.0);
	}
}

TEST_F(FTalmerCreditsTest, MidScrollLooksAsItsReference)
{
	UTalmerCreditsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	// Far enough that the title has left and the sections fill the view.
	TickSeconds(1.2 + 700.0 / 42.0);
	// The time above is the 1.2-second hold plus 700 units at 42 a second, about 17.9 seconds in
	// all.
	FSlateFrameBuffer Frame;
	ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
	FString Message;
	EXPECT_TRUE(FUITestHelpers::MatchesReference(Frame, FString(TEXT(TALMER_TEST_REFERENCE_DIR)) + TEXT("/CreditsMidScroll.png"), 8, 0.005, Message))
		<< TCHAR_TO_UTF8(*Message);
}
