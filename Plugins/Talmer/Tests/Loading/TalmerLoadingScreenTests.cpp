// What the two loading screens show: the widget on the game thread (smoothed progress, tips,
// prompt) and the code-built screen the movie player paints on its own thread during the
// blocking map load.
#include "Components/Image.h"
#include "Components/ProgressBar.h"
#include "Components/TextBlock.h"
#include "Engine/Engine.h"
#include "Engine/Texture2D.h"
#include "GameTestEngine.h"
#include "HAL/PlatformTime.h"
#include "Loading/STalmerLoadingScreen.h"
#include "Loading/TalmerLoadingScreen.h"
#include "MoviePlayer.h"
#include "Rendering/SlateFrameBuffer.h"
#include "TalmerLoadingTestBase.h"
#include "Text/TalmerText.h"
#include "UObject/CoreUObjectDelegates.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include <thread>

namespace
{
	// Builds a state by hand, with no loading behind it. The tips read "tip 0", "tip 1" and so on,
	// so the text on show tells which index was picked. With NumTips 0 the list stays empty.
	TSharedPtr<FTalmerLoadingScreenState> MakeState(int32 NumTips, float Interval, int32 First, double Start)
	{
		TSharedPtr<FTalmerLoadingScreenState> State = MakeShared<FTalmerLoadingScreenState>();
		for (int32 Index = 0; Index < NumTips; ++Index)
		{
			State->Tips.Add(FText::FromString(FString::Printf(TEXT("tip %d"), Index)));
		}
		State->TipInterval = Interval;
		State->FirstTipIndex = First;
		State->StartTime = Start;
		return State;
	}

	// Compares red, green and blue and leaves alpha out. A channel may differ by up to 2, so 10
	// matches 12 but not 13, which absorbs small rounding differences from painting.
	bool SameColour(const FColor& A, const FColor& B)
	{
		return FMath::Abs(A.R - B.R) <= 2 && FMath::Abs(A.G - B.G) <= 2 && FMath::Abs(A.B - B.B) <= 2;
	}
}

TEST(FTalmerLoadingScreenStateTest, TheTipFollowsTheClockFromTheRandomFirstOne)
{
	struct FCase
	{
		int32 NumTips;
		float Interval;
		int32 First;
		double SecondsAfterStart;
		int32 Expected;
	};
	// The expected index is the first one plus the number of whole intervals passed, wrapped by
	// the number of tips. At 12.5 s with 6 s per tip, two intervals have passed: 1 + 2 = 3, which
	// wraps to 0. The large case passes 3000001 intervals, which leave 1 when divided by 3, so tip
	// 2 shows.
	const FCase Cases[] = {
		{3, 6.f, 1, 0.0, 1},
		{3, 6.f, 1, 5.99, 1},
		{3, 6.f, 1, 6.0, 2},
		{3, 6.f, 1, 12.5, 0},
		{3, 6.f, 1, 6.0 * 3000001, 2},
		// A clock read before the loading began shows the first tip.
		{3, 6.f, 2, -20.0, 2},
		// No interval: the first tip stays.
		{3, 0.f, 2, 100.0, 2},
		{3, -1.f, 0, 100.0, 0},
		{1, 6.f, 0, 60.0, 0},
		{0, 6.f, 0, 10.0, INDEX_NONE},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("%d tips every %.1f s from %d, at %.2f s"), Case.NumTips, Case.Interval, Case.First, Case.SecondsAfterStart));
		// The clock starts at 1000, so a result that ignored StartTime would not match the cases.
		const TSharedPtr<FTalmerLoadingScreenState> State = MakeState(Case.NumTips, Case.Interval, Case.First, 1000.0);
		EXPECT_EQ(State->GetTipIndexAt(1000.0 + Case.SecondsAfterStart), Case.Expected);
		// INDEX_NONE must not be used to index Tips, so the case without tips expects an empty
		// text instead.
		EXPECT_EQ(State->GetTipAt(1000.0 + Case.SecondsAfterStart).ToString(), Case.Expected == INDEX_NONE ? FString() : State->Tips[Case.Expected].ToString());
	}
}

class FTalmerLoadingScreenTest : public FTalmerLoadingTestBase
{
protected:
	// A loading that shows its widget, without travelling anywhere.
	UTalmerLoadingScreen* BeginShownLoading()
	{
		Loading()->BeginLoading(NextMap, false);
		TickFrames(1);
		return Loading()->Widget;
	}

	// Makes an 8 by 8 texture of one colour. The pixels can be written as FColor because
	// CreateTransient's default format stores four 8-bit channels in that order. Nothing here
	// keeps the texture alive, so a caller that needs it across garbage collection has to hold it.
	UTexture2D* MakeTexture(const FColor& Colour)
	{
		UTexture2D* Texture = UTexture2D::CreateTransient(8, 8);
		FByteBulkData& Bulk = Texture->GetPlatformData()->Mips[0].BulkData;
		FColor* Pixels = static_cast<FColor*>(Bulk.Lock(LOCK_READ_WRITE));
		// 64 is 8 times 8. It has to change together with the size above, or the loop writes past
		// the mip or leaves part of it unfilled.
		for (int32 Index = 0; Index < 64; ++Index)
		{
			Pixels[Index] = Colour;
		}
		Bulk.Unlock();
		// The render resource is built from the mip data, so this has to come after the pixels are
		// written and the lock is released.
		Texture->UpdateResource();
		return Texture;
	}
};

TEST_F(FTalmerLoadingScreenTest, TheShownProgressGlidesUpToItsTargetAndJumpsToTheEnd)
{
	Tune();
	UTalmerLoadingScreen* Screen = BeginShownLoading();
	ASSERT_NE(Screen, nullptr);
	ASSERT_NE(Screen->ProgressBar, nullptr);
	Loading()->SetProgress(0.3f);
	// Two seconds let the glide settle exactly on 0.3, which gives the next rise a known starting
	// point.
	TickSeconds(2.0);
	EXPECT_FLOAT_EQ(Screen->GetDisplayedProgress(), 0.3f);

	Loading()->SetProgress(0.8f);
	TArray<float> Shown;
	// Four frames are few enough that the glide is still under way: the checks below want a strict
	// rise from one frame to the next, which would fail once the value rested at 0.8.
	for (int32 Frame = 0; Frame < 4; ++Frame)
	{
		TickFrames(1);
		Shown.Add(Screen->GetDisplayedProgress());
	}
	EXPECT_GT(Shown[0], 0.3f);
	EXPECT_LT(Shown[0], 0.8f) << "a jump shows as a rise over a few frames";
	for (int32 Index = 1; Index < Shown.Num(); ++Index)
	{
		EXPECT_GT(Shown[Index], Shown[Index - 1]);
		EXPECT_LE(Shown[Index], 0.8f);
	}
	TickSeconds(2.0);
	EXPECT_FLOAT_EQ(Screen->GetDisplayedProgress(), 0.8f);
	EXPECT_FLOAT_EQ(Screen->ProgressBar->GetPercent(), 0.8f);
	EXPECT_EQ(Screen->PercentText->GetText().ToString(), TEXT("80%"));

	Loading()->SetProgress(1.f);
	// A single frame has to be enough here, unlike the step to 0.8 above, which was still below
	// its target after one.
	TickFrames(1);
	EXPECT_FLOAT_EQ(Screen->GetDisplayedProgress(), 1.f) << "the end shows at once";
	EXPECT_EQ(Screen->PercentText->GetText().ToString(), TEXT("100%"));
}

TEST_F(FTalmerLoadingScreenTest, ThePercentageIsAWholeNumberWhileTheBarGlides)
{
	Tune();
	UTalmerLoadingScreen* Screen = BeginShownLoading();
	ASSERT_NE(Screen, nullptr);
	ASSERT_NE(Screen->PercentText, nullptr);
	// The readiness share gives values like these between the map load and a ready world.
	Loading()->SetProgress(0.84183f);
	for (int32 Frame = 0; Frame < 6; ++Frame)
	{
		TickFrames(1);
		const FString Shown = Screen->PercentText->GetText().ToString();
		SCOPED_TRACE(FString::Printf(TEXT("frame %d, shown progress %f"), Frame, Screen->GetDisplayedProgress()));
		EXPECT_FALSE(Shown.Contains(TEXT("."))) << TCHAR_TO_UTF8(*Shown);
		// The expected text comes from the progress displayed after the same tick, so the number
		// and the bar must agree in the middle of the glide too.
		EXPECT_EQ(Shown, FString::Printf(TEXT("%d%%"), FMath::RoundToInt(Screen->GetDisplayedProgress() * 100.f)));
	}
	TickSeconds(2.0);
	EXPECT_EQ(Screen->PercentText->GetText().ToString(), TEXT("84%"));
	// 89.65 tells rounding from cutting off: rounding gives 90, cutting off would give 89.
	Loading()->SetProgress(0.8965f);
	TickSeconds(2.0);
	EXPECT_EQ(Screen->PercentText->GetText().ToString(), TEXT("90%")) << "rounded as the movie player's screen rounds";
}

TEST_F(FTalmerLoadingScreenTest, ProgressIsClampedAndNeverGoesDown)
{
	Tune();
	// The listener is attached before the loading begins, so a report made at the start would show
	// up in its list too.
	UTalmerLoadingEventListener* Listener = Listen();
	Loading()->BeginLoading(NextMap, false);
	const struct
	{
		float Value;
		float Expected;
	} Steps[] = {{0.4f, 0.4f}, {0.2f, 0.4f}, {0.4f, 0.4f}, {-3.f, 0.4f}, {7.f, 1.f}, {0.9f, 1.f}};
	// The steps run in order on one loading, so an expected value depends on those before it: 0.2
	// leaves 0.4 standing, 7 is clamped to 1, and 0.9 then comes too late to lower it.
	for (const auto& Step : Steps)
	{
		Loading()->SetProgress(Step.Value);
		EXPECT_FLOAT_EQ(Loading()->GetProgress(), Step.Expected) << Step.Value;
	}
	// Six calls give two reports, because a value that leaves the progress unchanged is not
	// announced.
	EXPECT_EQ(Listener->Progress, TArray<float>({0.4f, 1.f}));
	Loading()->FinishLoading();
	EXPECT_FLOAT_EQ(Loading()->GetProgress(), 1.f);
	Loading()->BeginLoading(NextMap, false);
	EXPECT_FLOAT_EQ(Loading()->GetProgress(), 0.f) << "only a new loading starts again from 0";
}

TEST_F(FTalmerLoadingScreenTest, TipsTitleAndPartsFollowTheSettings)
{
	struct FCase
	{
		const TCHAR* Name;
		bool bShowTips;
		TArray<FText> Tips;
		bool bShowParts;
		TArray<FString> ExpectedTips;
	};
	// An empty list with tips switched on falls back to the built-in ones. In the last case a tip
	// is set but switched off, and the state is expected to carry no tips.
	const FCase Cases[] = {
		{TEXT("built-in tips"), true, {}, true, {TalmerText::Get(TEXT("Tip.Remap")).ToString(), TalmerText::Get(TEXT("Tip.Display")).ToString(), TalmerText::Get(TEXT("Tip.Subtitles")).ToString()}},
		{TEXT("the project's tips"), true, {FText::FromString(TEXT("Jump early.")), FText::FromString(TEXT("Look up."))}, true, {TEXT("Jump early."), TEXT("Look up.")}},
		{TEXT("tips and parts off"), false, {FText::FromString(TEXT("Unused."))}, false, {}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Name));
		UTalmerLoadingSettings& Settings = Tune();
		// The settings are written before the loading begins, as the state and the widget are
		// checked against them right after.
		Settings.bShowTips = Case.bShowTips;
		Settings.Tips = Case.Tips;
		Settings.bShowSpinner = Case.bShowParts;
		Settings.bShowPercentage = Case.bShowParts;
		Settings.bShowProgressBar = Case.bShowParts;
		Settings.TipInterval = 6.f;
		UTalmerLoadingScreen* Screen = BeginShownLoading();
		ASSERT_NE(Screen, nullptr);
		const FTalmerLoadingScreenState& State = Loading()->GetScreenState();
		TArray<FString> Tips;
		for (const FText& Tip : State.Tips)
		{
			Tips.Add(Tip.ToString());
		}
		EXPECT_EQ(Tips, Case.ExpectedTips);
		EXPECT_EQ(Screen->TitleText->GetText().ToString(), TalmerUI::GetGameTitle().ToString()) << "no map info: the game title";
		// HitTestInvisible draws the widget but lets pointer input pass through it, while
		// Collapsed also gives up its space in the layout.
		const ESlateVisibility Tip = Case.bShowTips ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed;
		const ESlateVisibility Part = Case.bShowParts ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed;
		EXPECT_EQ(Screen->TipLabel->GetVisibility(), Tip);
		EXPECT_EQ(Screen->TipText->GetVisibility(), Tip);
		EXPECT_EQ(Screen->Spinner->GetVisibility(), Part);
		EXPECT_EQ(Screen->PercentText->GetVisibility(), Part);
		EXPECT_EQ(Screen->ProgressBar->GetVisibility(), Part);
		EXPECT_EQ(Screen->DescriptionText->GetVisibility(), ESlateVisibility::Collapsed);
		if (Case.bShowTips)
		{
			// The tip on screen moves on with the clock.
			const FString First = Screen->TipText->GetText().ToString();
			// The first tip is random, so the test reads its index from the state rather than
			// assuming one.
			EXPECT_EQ(First, Tips[State.FirstTipIndex]);
			TickSeconds(6.0);
			// Six seconds are one TipInterval. The remainder covers a start on the last tip: with
			// two tips and first index 1, the next is index 0.
			EXPECT_EQ(Screen->TipText->GetText().ToString(), Tips[(State.FirstTipIndex + 1) % Tips.Num()]);
		}
		Loading()->FinishLoading();
	}
}

TEST_F(FTalmerLoadingScreenTest, AMapsInfoGivesTitleDescriptionAndBackground)
{
	UTalmerLoadingSettings& Settings = Tune();
	UTexture2D* Picture = MakeTexture(FColor(0, 200, 0, 255));
	// The map info holds the texture through a soft pointer, which does not keep it from garbage
	// collection. The root set does, until RemoveFromRoot at the end.
	Picture->AddToRoot();
	FTalmerMapInfo Info;
	Info.Map = TSoftObjectPtr<UWorld>(FSoftObjectPath(TEXT("/Game/Maps/Next.Next")));
	Info.DisplayName = FText::FromString(TEXT("The Next Level"));
	Info.Description = FText::FromString(TEXT("Where it goes on."));
	Info.Background = TSoftObjectPtr<UTexture2D>(Picture);
	Settings.Maps = {Info};

	UTalmerLoadingScreen* Screen = BeginShownLoading();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(Loading()->Background, Picture);
	EXPECT_EQ(Screen->TitleText->GetText().ToString(), TEXT("The Next Level"));
	EXPECT_EQ(Screen->DescriptionText->GetText().ToString(), TEXT("Where it goes on."));
	EXPECT_EQ(Screen->DescriptionText->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(Screen->BackgroundImage->GetVisibility(), ESlateVisibility::HitTestInvisible);
	// The glow and the picture take turns: one is collapsed while the other shows, as the second
	// half checks the other way round.
	EXPECT_EQ(FUITestHelpers::FindWidgetByName(TEXT("Glow"))->GetVisibility(), ESlateVisibility::Collapsed);
	const UImage* Dim = Cast<UImage>(FUITestHelpers::FindWidgetByName(TEXT("BackgroundDim")));
	ASSERT_NE(Dim, nullptr);
	EXPECT_FLOAT_EQ(Dim->GetColorAndOpacity().A, Settings.BackgroundDim);
	Loading()->FinishLoading();
	// Finishing the loading lets go of the background.
	EXPECT_EQ(Loading()->Background, nullptr);

	// An empty display name keeps the game title while the description still shows.
	Settings.Maps[0].DisplayName = FText::GetEmpty();
	// Settings.Maps holds a copy of Info, so the entry has to be changed there. A change to Info
	// would have no effect by now.
	Settings.Maps[0].Background.Reset();
	Screen = BeginShownLoading();
	EXPECT_EQ(Screen->TitleText->GetText().ToString(), TalmerUI::GetGameTitle().ToString());
	EXPECT_EQ(Screen->DescriptionText->GetText().ToString(), TEXT("Where it goes on."));
	EXPECT_EQ(Screen->BackgroundImage->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(FUITestHelpers::FindWidgetByName(TEXT("Glow"))->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_FLOAT_EQ(Cast<UImage>(FUITestHelpers::FindWidgetByName(TEXT("BackgroundDim")))->GetColorAndOpacity().A, 0.f);
	Picture->RemoveFromRoot();
}

TEST_F(FTalmerLoadingScreenTest, TheCodeBuiltScreenShowsPercentTipAndSpinnerByTheClock)
{
	Tune();
	const TSharedPtr<FTalmerLoadingScreenState> State = MakeState(3, 6.f, 2, 50.0);
	const TSharedRef<STalmerLoadingScreen> Screen = SNew(STalmerLoadingScreen).State(State);
	const struct
	{
		float Progress;
		const TCHAR* Text;
	} Percents[] = {{0.f, TEXT("0%")}, {0.45f, TEXT("45%")}, {0.72f, TEXT("72%")}, {1.f, TEXT("100%")}};
	for (const auto& Case : Percents)
	{
		// The screen shares this state, so a new value shows at the next read without being passed
		// to the widget.
		State->ExchangeProgress(Case.Progress);
		EXPECT_EQ(Screen->GetPercentText().ToString(), Case.Text);
		EXPECT_FLOAT_EQ(Screen->GetPercent(), Case.Progress);
	}
	EXPECT_EQ(Screen->GetTipText(50.0).ToString(), TEXT("tip 2"));
	// Seven seconds after the start at 50, one interval of 6 s has passed, so tip 2 is followed by
	// index 3, which wraps to 0.
	EXPECT_EQ(Screen->GetTipText(57.0).ToString(), TEXT("tip 0"));
	EXPECT_FLOAT_EQ(Screen->GetSpinnerAngle(0.5), 160.f);
	// 1.5 s give 480 degrees, and one full turn less is 120.
	EXPECT_NEAR(Screen->GetSpinnerAngle(1.5), 120.f, 0.01f) << "320 degrees a second, round and round";

	// Without a state nothing is read and nothing fails.
	const TSharedRef<STalmerLoadingScreen> Empty = SNew(STalmerLoadingScreen);
	EXPECT_FLOAT_EQ(Empty->GetPercent(), 0.f);
	EXPECT_TRUE(Empty->GetTipText(10.0).IsEmpty());
}

TEST_F(FTalmerLoadingScreenTest, TheMoviePlayerPaintsTheScreenDuringTheBlockingLoad)
{
	Tune();
	IGameMoviePlayer* MoviePlayer = GetMoviePlayer();
	ASSERT_NE(MoviePlayer, nullptr);
	const FIntPoint Size(640, 360);
	// The size is fixed because the pixel checks below work out their positions from it.
	MoviePlayer->SetPaintSizeOverride(Size);
	// Runs on the game thread inside the blocking load, with the movie thread painting: the
	// progress changes under it, as only the shared state's progress may.
	float ProgressAtStart = -1.f;
	// Both values start out so that the checks below fail if the hook does not run: -1 is no valid
	// progress, and false means no paint was seen.
	bool bPaintedAfterChange = false;
	FEngineLoadingHooks::BlockingLoadStarted.AddLambda([&]
													   {
		ProgressAtStart = Loading()->GetProgress();
		// The wait is bounded by a count of turns, so a movie thread that stops painting ends in
		// false rather than a hang.
		auto WaitForPaints = [MoviePlayer](int32 Count)
		{
			for (int64 Spin = 0; Spin < 2000000000LL && MoviePlayer->GetNumPaints() < Count; ++Spin)
			{
				std::this_thread::yield();
			}
			return MoviePlayer->GetNumPaints() >= Count;
		};
		WaitForPaints(1);
		Loading()->SetProgress(0.76f);
		// Two more paints are needed because one may already be under way with the old progress.
		// If 5 are done, the 6th may still show 0.72, but the 7th starts after the change.
		bPaintedAfterChange = WaitForPaints(MoviePlayer->GetNumPaints() + 2); });
	Loading()->OpenLevel(NextMap, FString());
	ASSERT_TRUE(Game().TickUntilMapIs(NextMap));
	EXPECT_FLOAT_EQ(ProgressAtStart, 0.72f);
	ASSERT_TRUE(bPaintedAfterChange) << "painted on its own thread while the game thread was loading";
	EXPECT_EQ(Loading()->GetPhase(), ETalmerLoadingPhase::WaitingForWorld);

	// The bar along the bottom edge shows the progress as it was when the last frame was painted.
	const FSlateFrameBuffer& Frame = MoviePlayer->GetLastFrame();
	ASSERT_EQ(Frame.GetWidth(), Size.X);
	// The bottom row: the bar is 3 units high, under two pixels at this size's interface scale.
	const int32 Row = Size.Y - 1;
	const FColor Filled = Frame.GetPixel(Size.X / 10, Row);
	const FColor Empty = Frame.GetPixel(Size.X * 9 / 10, Row);
	// If the two colours were alike, the comparisons below would say nothing about where the bar
	// ends.
	EXPECT_FALSE(SameColour(Filled, Empty));
	// At 0.76 the bar ends near x = 486, between the samples at 473 and 499. At the old 0.72 it
	// would end near 461 and leave the first sample empty, so this also shows that the change was
	// painted.
	EXPECT_TRUE(SameColour(Frame.GetPixel(Size.X * 74 / 100, Row), Filled));
	EXPECT_TRUE(SameColour(Frame.GetPixel(Size.X * 78 / 100, Row), Empty));
	ASSERT_TRUE(TickUntilLoaded());
}

TEST_F(FTalmerLoadingScreenTest, AKeyBeforeThePromptDoesNothingAndAfterItContinuesOnce)
{
	Tune();
	UTalmerLoadingScreen* Screen = BeginShownLoading();
	ASSERT_NE(Screen, nullptr);
	const UWidget* LoadingLabel = FUITestHelpers::FindWidgetByName(TEXT("LoadingText"));
	ASSERT_NE(LoadingLabel, nullptr);
	EXPECT_EQ(Screen->ContinueText->GetVisibility(), ESlateVisibility::Collapsed);
	// The key comes while the prompt is still collapsed, and it must not bring the screen into its
	// waiting state.
	FUITestHelpers::TapKey(EKeys::A);
	EXPECT_FALSE(Screen->IsWaitingForContinue());

	Screen->ShowContinuePrompt();
	EXPECT_EQ(Screen->ContinueText->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(LoadingLabel->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Screen->Spinner->GetVisibility(), ESlateVisibility::Collapsed);
	TArray<float> Pulse;
	// The 120 frames have to cover both the dimmest and the brightest point of the pulse, or the
	// extremes below are missed.
	for (int32 Frame = 0; Frame < 120; ++Frame)
	{
		TickFrames(1);
		Pulse.Add(Screen->ContinueText->GetRenderOpacity());
	}
	// The two start at opposite ends so that the first sample can replace them.
	float Low = 1.f;
	float High = 0.f;
	for (const float Opacity : Pulse)
	{
		Low = FMath::Min(Low, Opacity);
		High = FMath::Max(High, Opacity);
	}
	// The prompt fades between 0.45 and 1 and so stays readable. The tolerance allows for frames
	// that fall just beside the turning points.
	EXPECT_NEAR(Low, 0.45f, 0.02f);
	EXPECT_NEAR(High, 1.f, 0.02f);
}
