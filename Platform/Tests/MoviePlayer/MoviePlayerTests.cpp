// The loading screen of blocking map loads: painted on a thread of its own while the game thread
// is busy in LoadMap, and finished before LoadMap goes on.
#include "Brushes/SlateColorBrush.h"
#include "Brushes/SlateImageBrush.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameTestEngine.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/CommandLine.h"
#include "MoviePlayer.h"
#include "Rendering/SlateSoftwareRenderer.h"
#include "Styling/CoreStyle.h"
#include "UITestHelpers.h"
#include "UObject/CoreUObjectDelegates.h"
#include "Widgets/Images/SImage.h"
#include "Widgets/Layout/SBackgroundBlur.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Notifications/SProgressBar.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"

#include <atomic>
#include <thread>

namespace
{
	const TCHAR* StartMap = TEXT("/Game/Maps/Start");
	const TCHAR* NextMap = TEXT("/Game/Maps/Next");
	const TCHAR* PlainMap = TEXT("[GameMode]\nClass=/Script/Engine.GameModeBase\nDefaultPawnClass=None\n");
	const FIntPoint PaintSize(320, 180);
	const FLinearColor Fill(1.f, 0.f, 0.f, 1.f);

	// What the game shares with the loading screen: written on the game thread with atomics, read by
	// the screen's attributes on the movie thread.
	struct FSharedLoadingState
	{
		std::atomic<float> Progress{0.f};
		std::atomic<int32> ReadsOnGameThread{0};
		std::atomic<int32> ReadsElsewhere{0};
		std::thread::id GameThread = std::this_thread::get_id();
	};

	// A small green texture, as a loading screen's background picture would be.
	UTexture2D* MakeGreenTexture()
	{
		UTexture2D* Texture = UTexture2D::CreateTransient(4, 4);
		FByteBulkData& Bulk = Texture->GetPlatformData()->Mips[0].BulkData;
		uint8* Pixels = static_cast<uint8*>(Bulk.Lock(LOCK_READ_WRITE));
		for (int32 Index = 0; Index < 16; ++Index)
		{
			Pixels[Index * 4 + 0] = 0;
			Pixels[Index * 4 + 1] = 255;
			Pixels[Index * 4 + 2] = 0;
			Pixels[Index * 4 + 3] = 255;
		}
		Bulk.Unlock();
		Texture->UpdateResource();
		return Texture;
	}

	// A progress bar over a blue background, a line of text, and the texture (when given) in the
	// top left corner.
	TSharedRef<SWidget> MakeLoadingScreen(const TSharedRef<FSharedLoadingState>& State, const FSlateBrush* Picture = nullptr)
	{
		static const FSlateColorBrush Background(FLinearColor(0.f, 0.f, 1.f, 1.f));
		return SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)[SNew(SImage).Image(Picture ? Picture : &Background)] + SOverlay::Slot()[SNew(SBorder).BorderImage(&Background)] + SOverlay::Slot()[SNew(STextBlock).Font(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 18.f)).Text(FText::FromString(TEXT("Loading the next map")))] + SOverlay::Slot()[SNew(SProgressBar).FillColorAndOpacity(FSlateColor(Fill)).Percent(TAttribute<TOptional<float>>::CreateLambda([State]
																																																																																																																									   {
						(std::this_thread::get_id() == State->GameThread ? State->ReadsOnGameThread : State->ReadsElsewhere).fetch_add(1);
						return TOptional<float>(State->Progress.load()); }))] +
			   SOverlay::Slot()
				   .HAlign(HAlign_Left)
				   .VAlign(VAlign_Top)
					   [SNew(SImage).Image(Picture).Visibility(Picture ? EVisibility::Visible : EVisibility::Collapsed)];
	}

	// As the loading code sets the screen up for a blocking load.
	FLoadingScreenAttributes LoadingScreenAttributes(const TSharedRef<SWidget>& Widget)
	{
		FLoadingScreenAttributes Attributes;
		Attributes.WidgetLoadingScreen = Widget;
		Attributes.MinimumLoadingScreenDisplayTime = 0.f;
		Attributes.bAutoCompleteWhenLoadingCompletes = true;
		Attributes.bMoviesAreSkippable = false;
		Attributes.bWaitForManualStop = false;
		Attributes.bAllowInEarlyStartup = false;
		Attributes.bAllowEngineTick = false;
		Attributes.PlaybackType = MT_Normal;
		return Attributes;
	}

	class FMoviePlayerTest : public FTalmerUITestBase
	{
	protected:
		void ConfigureOptions(FTestEngineOptions& InOutOptions) override
		{
			InOutOptions.ProjectFiles.Add(TEXT("Content/Maps/Start.umap"), PlainMap);
			InOutOptions.ProjectFiles.Add(TEXT("Content/Maps/Next.umap"), PlainMap);
		}
		void ConfigureGame(FGameTestOptions& InOutOptions) override { InOutOptions.Map = StartMap; }
		void SetUp() override
		{
			FTalmerUITestBase::SetUp();
			Player = GetMoviePlayer();
			Player->SetPaintSizeOverride(PaintSize);
		}

		// Travels with a blocking load, as OpenLevel does.
		void Travel(const TCHAR* Map)
		{
			UGameplayStatics::OpenLevel(GetWorld(), FName(Map));
			TickFrames(1);
			ASSERT_EQ(GetWorld()->GetMapName(), Map);
		}

		IGameMoviePlayer* Player = nullptr;
	};
}

TEST_F(FMoviePlayerTest, PaintsTheLoadingScreenOnItsOwnThreadWhileTheLoadBlocks)
{
	const double BlockingSeconds = 0.5;
	FEngineLoadingHooks::SimulatedBlockingSeconds = BlockingSeconds;
	TSharedRef<FSharedLoadingState> State = MakeShared<FSharedLoadingState>();
	State->Progress.store(0.72f);
	// The picture is drawn from the movie thread while the game thread tears the old world down
	// and collects garbage.
	UTexture2D* Texture = MakeGreenTexture();
	Texture->AddToRoot();
	FSlateBrush Picture;
	Picture.SetResourceObject(Texture);
	Picture.ImageSize = FVector2D(40.f, 40.f);
	TWeakPtr<SWidget> WeakScreen;
	bool bPlayingAtPreLoad = true;
	FCoreUObjectDelegates::PreLoadMap.AddLambda([&](const FString&)
												{
		bPlayingAtPreLoad = Player->IsMovieCurrentlyPlaying();
		TSharedRef<SWidget> Screen = MakeLoadingScreen(State, &Picture);
		WeakScreen = Screen;
		Player->SetupLoadingScreen(LoadingScreenAttributes(Screen)); });
	bool bPlayingAtPostLoad = true;
	bool bFinishedAtPostLoad = false;
	int32 PaintsAtPostLoad = 0;
	FCoreUObjectDelegates::PostLoadMapWithWorld.AddLambda([&](UWorld*)
														  {
		bPlayingAtPostLoad = Player->IsMovieCurrentlyPlaying();
		bFinishedAtPostLoad = Player->IsLoadingFinished();
		PaintsAtPostLoad = Player->GetNumPaints(); });
	std::atomic<int32> Presented{0};
	std::atomic<int32> PresentedOnGameThread{0};
	const std::thread::id GameThread = std::this_thread::get_id();
	Player->SetFramePresenter([&](const FSlateFrameBuffer& Frame)
							  {
		Presented.fetch_add(1);
		if (std::this_thread::get_id() == GameThread || Frame.GetWidth() != PaintSize.X)
		{
			PresentedOnGameThread.fetch_add(1);
		} });

	Travel(NextMap);
	Player->SetFramePresenter(nullptr);

	EXPECT_FALSE(bPlayingAtPreLoad);
	// Joined before the new map was announced: nothing paints after LoadMap returned.
	EXPECT_FALSE(bPlayingAtPostLoad);
	EXPECT_TRUE(bFinishedAtPostLoad);
	EXPECT_EQ(Player->GetNumPaints(), PaintsAtPostLoad);
	const int32 Paints = Player->GetNumPaints();
	EXPECT_GE(Player->GetLastPlaybackSeconds(), BlockingSeconds);
	EXPECT_GE(Paints, (int32)(30.0 * BlockingSeconds));
	EXPECT_GE(Paints / Player->GetLastPlaybackSeconds(), 30.0);
	EXPECT_EQ(Presented.load(), Paints);
	EXPECT_EQ(PresentedOnGameThread.load(), 0);
	// Only the movie thread read the screen's attributes.
	EXPECT_GE(State->ReadsElsewhere.load(), Paints);
	EXPECT_EQ(State->ReadsOnGameThread.load(), 0);

	// The picture: the bar filled to the shared progress over the screen's background.
	const FSlateFrameBuffer& Frame = Player->GetLastFrame();
	ASSERT_EQ(Frame.GetWidth(), PaintSize.X);
	ASSERT_EQ(Frame.GetHeight(), PaintSize.Y);
	const FColor Filled = Frame.GetPixel(PaintSize.X / 2, PaintSize.Y / 2);
	const FColor Empty = Frame.GetPixel(PaintSize.X * 9 / 10, PaintSize.Y / 2);
	EXPECT_GT(Filled.R, 200);
	EXPECT_LT(Filled.B, 50);
	EXPECT_LT(Empty.R, 100);
	const FColor Corner = Frame.GetPixel(10, 10);
	EXPECT_GT(Corner.G, 200);
	EXPECT_LT(Corner.R, 50);
	// Laid out as the viewport's widgets are at this size: the 40-unit picture takes under 18 of
	// the 180 lines, and the bar shows past it.
	EXPECT_EQ(Frame.GetPixel(24, 24), Filled);
	Texture->RemoveFromRoot();
	// The player let go of the screen after the load; the game holds the only reference left.
	EXPECT_FALSE(WeakScreen.IsValid());
	EXPECT_FALSE(Player->LoadingScreenIsPrepared());
	// Once read, the frame's pixels go; the next load paints a whole frame again.
	Player->ReleaseLastFrame();
	EXPECT_EQ(Player->GetLastFrame().GetPixels().Max(), 0);
	Texture->AddToRoot();
	Travel(StartMap);
	Texture->RemoveFromRoot();
	EXPECT_EQ(Player->GetLastFrame().GetWidth(), PaintSize.X);
	EXPECT_EQ(Player->GetLastFrame().GetPixel(24, 24), Filled);
}

// The UI's frame is not drawn while the loading screen paints, so what the UI's renderer kept for
// it (a stretched picture, a blurred backdrop) would only stand beside what the loading screen's
// renderer keeps: it is let go when the screen starts, and the frame after the load still draws
// the pixels a full repaint draws.
TEST_F(FMoviePlayerTest, TheUIsRendererLetsGoOfWhatItKeptWhileTheLoadingScreenPaints)
{
	FSlateApplication& App = FSlateApplication::Get();
	FSlateSoftwareRenderer* UIRenderer = App.GetSoftwareRenderer();
	ASSERT_NE(UIRenderer, nullptr);
	TArray<FColor> Texels;
	for (int32 I = 0; I < 32 * 32; ++I)
	{
		Texels.Add(FColor((uint8)(I * 5), (uint8)(I / 32 * 8), 90, (uint8)(I % 32 * 8)));
	}
	const FSlateImageBrush Stretched(MakeShared<FSlateTextureData>(32, 32, Texels), FVector2D(32.f, 32.f));
	UGameViewportClient::Get()->AddViewportWidgetContent(SNew(SOverlay) + SOverlay::Slot()[SNew(SImage).Image(&Stretched)] +
															 SOverlay::Slot().Padding(60.f)[SNew(SBackgroundBlur).BlurStrength(8.f)],
														 0);
	TickFrames(1);
	// A picture is kept once it is drawn the same two frames running.
	App.RenderFrame(ESlateRepaint::Full);
	App.RenderFrame(ESlateRepaint::Full);
	ASSERT_GT(UIRenderer->GetKeptPictureMemoryBytes(), (SIZE_T)0) << "nothing kept: the case shows nothing";
	ASSERT_GT(UIRenderer->GetBlurMemoryBytes(), (SIZE_T)0);

	SIZE_T KeptDuringLoad = ~(SIZE_T)0;
	FCoreUObjectDelegates::PreLoadMap.AddLambda([&](const FString&)
												{ Player->SetupLoadingScreen(LoadingScreenAttributes(MakeLoadingScreen(MakeShared<FSharedLoadingState>()))); });
	FCoreUObjectDelegates::PostLoadMapWithWorld.AddLambda([&](UWorld*)
														  { KeptDuringLoad = UIRenderer->GetKeptPictureMemoryBytes() + UIRenderer->GetBlurMemoryBytes(); });
	Travel(NextMap);
	EXPECT_GE(Player->GetNumPaints(), 1);
	EXPECT_EQ(KeptDuringLoad, (SIZE_T)0);

	// Whatever the new level shows, the changed-only frame matches one drawn whole.
	UGameViewportClient::Get()->AddViewportWidgetContent(SNew(SOverlay) + SOverlay::Slot()[SNew(SImage).Image(&Stretched)] +
															 SOverlay::Slot().Padding(60.f)[SNew(SBackgroundBlur).BlurStrength(8.f)],
														 0);
	TickFrames(1);
	App.RenderFrame();
	const TArray<FColor> Changed = App.GetFrameBuffer().GetPixels();
	App.RenderFrame(ESlateRepaint::Full);
	EXPECT_TRUE(App.GetFrameBuffer().GetPixels() == Changed);
}

TEST_F(FMoviePlayerTest, ShowsNothingWithoutAWidgetSetUpForThisLoad)
{
	TSharedRef<FSharedLoadingState> State = MakeShared<FSharedLoadingState>();
	struct FCase
	{
		const char* Name;
		bool bSetUp;
		bool bWidget;
	};
	const FCase Cases[] = {
		{"nothing set up", false, false},
		// Movies alone are not shown by this loading screen.
		{"movies without a widget", true, false},
	};
	for (const FCase& Case : Cases)
	{
		if (Case.bSetUp)
		{
			FLoadingScreenAttributes Attributes;
			Attributes.MoviePaths.Add(TEXT("Intro"));
			if (Case.bWidget)
			{
				Attributes.WidgetLoadingScreen = MakeLoadingScreen(State);
			}
			Player->SetupLoadingScreen(Attributes);
		}
		EXPECT_FALSE(Player->PlayMovie()) << Case.Name;
		EXPECT_FALSE(Player->IsMovieCurrentlyPlaying()) << Case.Name;
		Travel(GetWorld()->GetMapName() == StartMap ? NextMap : StartMap);
		EXPECT_EQ(Player->GetNumPaints(), 0) << Case.Name;
	}
	// A set-up serves one load: the next one shows nothing again.
	Player->SetupLoadingScreen(LoadingScreenAttributes(MakeLoadingScreen(State)));
	Travel(StartMap);
	EXPECT_GE(Player->GetNumPaints(), 1);
	Travel(NextMap);
	EXPECT_EQ(Player->GetNumPaints(), 0);
}

TEST_F(FMoviePlayerTest, PlaysOutsideALoadUntilWaitedForAndKeepsItsMinimumTime)
{
	TSharedRef<FSharedLoadingState> State = MakeShared<FSharedLoadingState>();
	FLoadingScreenAttributes Attributes = LoadingScreenAttributes(MakeLoadingScreen(State));
	Attributes.MinimumLoadingScreenDisplayTime = 0.2f;
	Player->SetupLoadingScreen(Attributes);
	ASSERT_TRUE(Player->PlayMovie());
	EXPECT_TRUE(Player->IsMovieCurrentlyPlaying());
	EXPECT_FALSE(Player->IsLoadingFinished());
	EXPECT_FALSE(Player->PlayMovie()) << "already playing";
	// Meanwhile the game thread writes the shared progress and lays out text of its own, through
	// the glyph cache the screen's text uses too.
	FSlateSoftwareRenderer GameRenderer;
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 18.f);
	for (int32 Step = 1; Step <= 100; ++Step)
	{
		State->Progress.store((float)Step / 100.f);
		EXPECT_GT(GameRenderer.GetFontMeasureService()->Measure(FString::Printf(TEXT("Step %d of the game"), Step), Font).X, 0.f);
	}
	Player->WaitForMovieToFinish();
	EXPECT_FALSE(Player->IsMovieCurrentlyPlaying());
	EXPECT_TRUE(Player->IsLoadingFinished());
	EXPECT_GE(Player->GetNumPaints(), 1);
	EXPECT_GE(Player->GetLastPlaybackSeconds(), 0.2);
	// Waiting again, or stopping what does not play, is harmless.
	Player->WaitForMovieToFinish();
	Player->StopMovie();
	EXPECT_FALSE(Player->IsMovieCurrentlyPlaying());
}

TEST_F(FMoviePlayerTest, FollowsTheLoadWhenAskedForFromInsideTheLoadHooks)
{
	// Listeners of the load that run before the player and ask for it must not unhook it.
	FEngineLoadingHooks::ResetForTests();
	bool bPlayingWhenStarted = false;
	FEngineLoadingHooks::BlockingLoadStarted.AddLambda([]
													   { GetMoviePlayer(); });
	FEngineLoadingHooks::BlockingLoadFinished.AddLambda([&bPlayingWhenStarted]
														{ bPlayingWhenStarted = GetMoviePlayer()->IsMovieCurrentlyPlaying(); });
	Player = GetMoviePlayer();
	TSharedRef<FSharedLoadingState> State = MakeShared<FSharedLoadingState>();
	Player->SetupLoadingScreen(LoadingScreenAttributes(MakeLoadingScreen(State)));
	Travel(NextMap);
	EXPECT_TRUE(bPlayingWhenStarted) << "the screen was showing during the load";
	EXPECT_GE(Player->GetNumPaints(), 1);
	EXPECT_FALSE(Player->IsMovieCurrentlyPlaying()) << "and was joined before LoadMap returned";
}

TEST_F(FMoviePlayerTest, ShowsNothingWhenStartedWithoutMovies)
{
	const FString Before = FCommandLine::Get();
	FCommandLine::Set(*(Before + TEXT(" -nomovie")));
	EXPECT_FALSE(IsMoviePlayerEnabled());
	EXPECT_FALSE(Player->IsMovieEnabled());
	TSharedRef<FSharedLoadingState> State = MakeShared<FSharedLoadingState>();
	Player->SetupLoadingScreen(LoadingScreenAttributes(MakeLoadingScreen(State)));
	Travel(NextMap);
	EXPECT_EQ(Player->GetNumPaints(), 0);
	EXPECT_EQ(State->ReadsElsewhere.load(), 0);
	FCommandLine::Set(*Before);
	EXPECT_TRUE(IsMoviePlayerEnabled());
}
