/*
 * Shows toasts through the menu subsystem and checks their stacking, fading, texts and sound while
 * time is advanced by hand. Each toast keeps its own elapsed time and finished flag; the menu
 * holds the list, drops toasts that are finished or gone, and moves the rest up. SetUp turns
 * animations on in the shared style, and the one test of the plain look turns them off before it
 * shows its toast. Because removal follows in a later tick, the tests advance once more after a
 * toast finishes before they count again.
 */
#include "AudioDevice.h"
#include "Components/OverlaySlot.h"
#include "Components/TextBlock.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "Menu/TalmerMenu.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "Support/TalmerTestStyle.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerToast.h"

#include <gtest/gtest.h>

class FTalmerToastTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// A fatal assertion here keeps the tests from running without a menu.
		ASSERT_NE(Menu(), nullptr);
		EditableStyle()->bAnimations = true;
		FGameTestEngine::Get().TickFrames(2);
	}

	static UTalmerStyleLook* EditableStyle()
	{
		return TalmerTestStyle::EditableLook(TalmerUI::GetBaseStyle());
	}

	UTalmerMenuSubsystem* Menu() const
	{
		return TalmerMenu::GetForPlayerController(GetPlayerController());
	}

	// Runs one frame of exactly the given length, so a toast's elapsed time is the sum of the
	// steps.
	static void Advance(double Seconds)
	{
		FGameTestEngine::Get().TickOnce(Seconds);
	}

	UTalmerToast* Show(float Seconds, const TCHAR* Title = TEXT("Saved"), const TCHAR* Message = TEXT("Your game was saved."))
	{
		return TalmerMenu::ShowToast(Menu(), FText::FromString(Title), FText::FromString(Message), Seconds, false);
	}

	// Distance of the card from the top of the screen.
	static float CardTop(const UTalmerToast* Toast)
	{
		// A missing toast, card or overlay slot gives -1, which cannot be confused with the
		// expected positions from 40 upward.
		const UOverlaySlot* Slot = Toast && Toast->Card ? Cast<UOverlaySlot>(Toast->Card->Slot) : nullptr;
		return Slot ? Slot->GetPadding().Top : -1.f;
	}
};

TEST_F(FTalmerToastTest, ToastsStackDownwardAndMoveUpWhenTheOldestGoes)
{
	UTalmerToast* First = Show(0.5f);
	UTalmerToast* Second = Show(3.f);
	UTalmerToast* Third = Show(3.f);
	ASSERT_NE(First, nullptr);
	ASSERT_NE(Second, nullptr);
	ASSERT_NE(Third, nullptr);
	EXPECT_EQ(TalmerMenu::GetToastCount(Menu()), 3);
	// The first card sits 40 below the top and each further one 104 lower: 40, 144, 248.
	EXPECT_FLOAT_EQ(CardTop(First), 40.f);
	EXPECT_FLOAT_EQ(CardTop(Second), 144.f);
	EXPECT_FLOAT_EQ(CardTop(Third), 248.f);
	const UOverlaySlot* Slot = Cast<UOverlaySlot>(Third->Card->Slot);
	EXPECT_FLOAT_EQ(Slot->GetPadding().Right, 40.f) << "the cards sit at the right edge";
	EXPECT_EQ(Third->GetVisibility(), ESlateVisibility::HitTestInvisible) << "a card never takes a click";

	// At most 40 frames of 0.02 s, 0.8 s in all: enough for the first toast's 0.5 s, far from the
	// 3 s of the others. The bound keeps the test from hanging if the toast never finishes.
	for (int32 Frame = 0; Frame < 40 && !First->bFinished; ++Frame)
	{
		Advance(0.02);
	}
	ASSERT_TRUE(First->bFinished);
	Advance(0.02);
	EXPECT_FALSE(First->IsInViewport()) << "a finished toast leaves the screen";
	ASSERT_EQ(TalmerMenu::GetToastCount(Menu()), 2);
	EXPECT_EQ(TalmerMenu::GetToasts(Menu())[0], Second);
	// Each remaining card has taken the place of the one above it, 104 higher.
	EXPECT_FLOAT_EQ(CardTop(Second), 40.f);
	EXPECT_FLOAT_EQ(CardTop(Third), 144.f);

	// A toast taken off the screen by someone else is forgotten too.
	Second->RemoveFromParent();
	Advance(0.02);
	ASSERT_EQ(TalmerMenu::GetToastCount(Menu()), 1);
	EXPECT_FLOAT_EQ(CardTop(Third), 40.f);
}

TEST_F(FTalmerToastTest, WithAnimationsTheCardFadesAndSlidesInAndFadesOutAtTheEnd)
{
	// 0.1 s counts as the shortest time, half a second, so the fade-out begins during the fade-in.
	UTalmerToast* Toast = Show(0.1f);
	ASSERT_NE(Toast, nullptr);
	EXPECT_FLOAT_EQ(Toast->Duration, 0.5f);
	// Before its first tick the card is still invisible, so it cannot flash up at full strength.
	EXPECT_FLOAT_EQ(Toast->GetRenderOpacity(), 0.f);
	// Cubic ease-out: fast at first, slow at the end. For 0.4 it gives 1 - 0.6 * 0.6 * 0.6 =
	// 0.784, which leaves a slide of 0.216 * 40 = 8.64.
	auto EaseOut = [](float T)
	{
		return 1.f - (1.f - T) * (1.f - T) * (1.f - T);
	};
	struct FStep
	{
		double Delta;
		float Opacity;
		float Slide;
	};
	// Elapsed 0.1, 0.2 and 0.3: fade-in 0.4, 0.8, 1 (eased); fade-out 1, 0.75, 0.5.
	const FStep Steps[] = {
		{0.1, EaseOut(0.4f), (1.f - EaseOut(0.4f)) * 40.f},
		{0.1, 0.75f, (1.f - EaseOut(0.8f)) * 40.f},
		{0.1, 0.5f, 0.f},
	};
	for (const FStep& Step : Steps)
	{
		Advance(Step.Delta);
		// Set after the step, so that a failure names the time at which the values were read.
		SCOPED_TRACE(testing::Message() << "elapsed " << Toast->Elapsed);
		EXPECT_NEAR(Toast->GetRenderOpacity(), Step.Opacity, 1e-3f);
		EXPECT_NEAR(Toast->Card->GetRenderTransform().Translation.X, Step.Slide, 1e-2f);
		EXPECT_FALSE(Toast->bFinished);
	}
	// 0.3 + 0.25 = 0.55 s, past the duration of 0.5 s.
	Advance(0.25);
	EXPECT_TRUE(Toast->bFinished);
	EXPECT_NEAR(Toast->GetRenderOpacity(), 0.f, 1e-3f);
}

TEST_F(FTalmerToastTest, WithoutAnimationsTheCardIsFullyShownUntilItsTimeIsUp)
{
	EditableStyle()->bAnimations = false;
	UTalmerToast* Toast = Show(1.f);
	ASSERT_NE(Toast, nullptr);
	Advance(0.05);
	EXPECT_FLOAT_EQ(Toast->GetRenderOpacity(), 1.f);
	EXPECT_FLOAT_EQ(Toast->Card->GetRenderTransform().Translation.X, 0.f);
	// Elapsed is now 0.95 s of 1 s. With animations the fade-out would be well under way; here the
	// card must still be fully opaque.
	Advance(0.9);
	EXPECT_FLOAT_EQ(Toast->GetRenderOpacity(), 1.f);
	EXPECT_FALSE(Toast->bFinished);
	// At 1.05 s the toast finishes and turns transparent in the same tick; the menu removes it in
	// the next one.
	Advance(0.1);
	EXPECT_TRUE(Toast->bFinished);
	EXPECT_FLOAT_EQ(Toast->GetRenderOpacity(), 0.f);
	Advance(0.02);
	EXPECT_EQ(TalmerMenu::GetToastCount(Menu()), 0);
	EXPECT_FALSE(Toast->IsInViewport());
}

TEST_F(FTalmerToastTest, AnEmptyTextIsCollapsedAndTheOtherShown)
{
	struct FCase
	{
		const TCHAR* Title;
		const TCHAR* Message;
	};
	const FCase Cases[] = {{TEXT(""), TEXT("Only a message")}, {TEXT("Only a title"), TEXT("")}};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "title '" << FString(Case.Title) << "'");
		UTalmerToast* Toast = Show(2.f, Case.Title, Case.Message);
		ASSERT_NE(Toast, nullptr);
		ASSERT_NE(Toast->TitleText, nullptr);
		ASSERT_NE(Toast->MessageText, nullptr);
		// Exactly one of the two texts is filled in each case, so this flag decides the expected
		// visibility of both.
		const bool bTitle = Case.Title[0] != 0;
		EXPECT_EQ(Toast->TitleText->GetVisibility(), bTitle ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
		EXPECT_EQ(Toast->MessageText->GetVisibility(), bTitle ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);
		EXPECT_EQ(Toast->TitleText->GetText().ToString(), FString(Case.Title));
		EXPECT_EQ(Toast->MessageText->GetText().ToString(), FString(Case.Message));
	}
}

TEST_F(FTalmerToastTest, TheNotificationSoundPlaysOnlyWhenAsked)
{
	USoundWave* Chime = TalmerTestSounds::MakeSound(TEXT("Chime"), 0.2f);
	ASSERT_NE(Chime, nullptr);
	TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Notification, Chime);
	// Counts the plays of this one sound in the audio device's records. The records add up over
	// the test, so the final count of 1 also shows that the quiet toast stayed silent.
	auto Chimes = [this, Chime]()
	{
		int32 Count = 0;
		for (const FAudioPlayRecord& Record : GetWorld()->GetAudioDevice()->GetPlayRecords())
		{
			Count += Record.Sound.Get() == Chime ? 1 : 0;
		}
		return Count;
	};
	ASSERT_NE(TalmerMenu::ShowToast(Menu(), FText::FromString(TEXT("Quiet")), FText::GetEmpty(), 2.f, false), nullptr);
	EXPECT_EQ(Chimes(), 0);
	Advance(0.1);
	ASSERT_NE(TalmerMenu::ShowToast(Menu(), FText::FromString(TEXT("Loud")), FText::GetEmpty(), 2.f, true), nullptr);
	EXPECT_EQ(Chimes(), 1);
}
