// The example levels as a player sees them: the menu camera's points frame the menu level's shapes
// differently, and the gameplay level is seen from the pawn's eyes, under the interface.
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "Frontend/TalmerMenuCamera.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Interfaces/IPluginManager.h"
#include "Menu/TalmerMenu.h"
#include "Rendering/SlateFrameBuffer.h"
#include "UITestHelpers.h"
#include "UnrealClient.h"

#include <gtest/gtest.h>

namespace
{
	constexpr int32 Width = 480;
	constexpr int32 Height = 270;

	FString ReferencePath(const TCHAR* Name)
	{
		TSharedPtr<IPlugin> Plugin = IPluginManager::Get().FindPlugin(TEXT("Talmer"));
		return Plugin.IsValid() ? Plugin->GetBaseDir() / TEXT("Tests/References") / Name : FString();
	}

	// How many of the sampled pixels differ from the first one.
	int32 CountUnlikeFirst(const FSlateFrameBuffer& Frame, int32 X0, int32 Y0, int32 X1, int32 Y1)
	{
		const FColor First = Frame.GetPixel(X0, Y0);
		int32 Unlike = 0;
		for (int32 Y = Y0; Y < Y1; Y += 4)
		{
			for (int32 X = X0; X < X1; X += 4)
			{
				const FColor Pixel = Frame.GetPixel(X, Y);
				Unlike += (FMath::Abs((int32)Pixel.R - First.R) + FMath::Abs((int32)Pixel.G - First.G) + FMath::Abs((int32)Pixel.B - First.B)) > 24 ? 1 : 0;
			}
		}
		return Unlike;
	}

	// Pixels of about the colour of one of the level's shapes as the sun lights it.
	int32 CountLike(const FSlateFrameBuffer& Frame, const FColor& Colour)
	{
		int32 Like = 0;
		for (const FColor& Pixel : Frame.GetPixels())
		{
			Like += (FMath::Abs((int32)Pixel.R - Colour.R) + FMath::Abs((int32)Pixel.G - Colour.G) + FMath::Abs((int32)Pixel.B - Colour.B)) < 60 ? 1 : 0;
		}
		return Like;
	}

	const FColor OrangeBall(240, 160, 70, 255);
	const FColor RedCone(225, 90, 80, 255);

	class FTalmerSceneViewTest : public FTalmerUITestBase
	{
	protected:
		void SetUp() override
		{
			FTalmerUITestBase::SetUp();
			if (HasFatalFailure())
			{
				return;
			}
			FSlateApplication::Get().SetViewportSize(FVector2D((float)Width, (float)Height));
			Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda([this](int32 W, int32 H, const TArray<FColor>& Pixels)
																		   {
				Shot.Resize(W, H);
				for (int32 Index = 0; Index < Pixels.Num(); ++Index)
				{
					Shot.GetData()[Index] = Pixels[Index];
				}
				++Shots; });
		}
		void TearDown() override
		{
			UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
			FTalmerUITestBase::TearDown();
		}

		// What the game draws without any widget.
		FSlateFrameBuffer ShootWithoutWidgets()
		{
			const int32 Before = Shots;
			FScreenshotRequest::RequestScreenshot(false, false);
			TickFrames(2);
			EXPECT_EQ(Shots, Before + 1);
			return Shot;
		}

		UTalmerMenuSubsystem* Menu() const { return TalmerMenu::GetForPlayerController(GetPlayerController()); }

		FSlateFrameBuffer Shot;
		int32 Shots = 0;
		FDelegateHandle Handle;
	};

	class FTalmerMenuLevelViewTest : public FTalmerSceneViewTest
	{
	protected:
		void ConfigureGame(FGameTestOptions& Options) override { Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_MainMenu"); }
	};

	class FTalmerGameplayLevelViewTest : public FTalmerSceneViewTest
	{
	protected:
		void ConfigureGame(FGameTestOptions& Options) override { Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay"); }
	};
}

TEST_F(FTalmerMenuLevelViewTest, EachScreensCameraPointShowsTheLevelFromItsOwnSide)
{
	TickSeconds(3.0);
	ATalmerMenuCamera* Camera = nullptr;
	for (TActorIterator<ATalmerMenuCamera> It(GetWorld()); It; ++It)
	{
		Camera = *It;
	}
	ASSERT_NE(Camera, nullptr) << "the menu level places its camera";
	EXPECT_EQ(GetPlayerController()->GetViewTarget(), static_cast<AActor*>(Camera));
	const FSlateFrameBuffer Home = ShootWithoutWidgets();
	EXPECT_GT(CountUnlikeFirst(Home, 0, 0, Width, Height), 500) << "a scene, not a fill";

	TalmerMenu::OpenSettings(Menu());
	// Long enough for the glide to end, short enough that the drift has barely moved.
	TickSeconds(2.5);
	ASSERT_EQ(Camera->GetActivePoint(), 0);
	const FSlateFrameBuffer Settings = ShootWithoutWidgets();
	EXPECT_FALSE(CompareFrames(Home, Settings, 24).IsWithin(0.1)) << "the settings' point looks elsewhere";
	// Home shows the orange ball on its block, the settings' point the red cone instead.
	EXPECT_GT(CountLike(Home, OrangeBall), 1000);
	EXPECT_LT(CountLike(Home, RedCone), 100);
	EXPECT_GT(CountLike(Settings, RedCone), 2000);
	EXPECT_LT(CountLike(Settings, OrangeBall), 100);

	FString Message;
	EXPECT_TRUE(FUITestHelpers::MatchesReference(Home, ReferencePath(TEXT("MenuLevelHome.png")), 8, 0.01, Message)) << TCHAR_TO_UTF8(*Message);
	EXPECT_TRUE(FUITestHelpers::MatchesReference(Settings, ReferencePath(TEXT("MenuLevelSettingsPoint.png")), 8, 0.01, Message)) << TCHAR_TO_UTF8(*Message);

	// The screens are drawn over the level: with them the picture differs, and the level still
	// shows at the screen's edges, where the settings screen leaves it uncovered.
	FSlateFrameBuffer WithScreen;
	ASSERT_TRUE(FUITestHelpers::CaptureFrame(WithScreen));
	EXPECT_FALSE(CompareFrames(Settings, WithScreen, 8).IsWithin(0.05));
	EXPECT_GT(CountUnlikeFirst(WithScreen, 0, 0, Width, Height), 500);
}

TEST_F(FTalmerGameplayLevelViewTest, TheLevelIsSeenFromThePawnsEyes)
{
	TalmerMenu::SetPauseMenuEnabled(Menu(), false);
	TickSeconds(1.0);
	APawn* Pawn = GetPlayerController()->GetPawn();
	ASSERT_NE(Pawn, nullptr);
	EXPECT_EQ(GetPlayerController()->GetViewTarget(), static_cast<AActor*>(Pawn));
	const FSlateFrameBuffer View = ShootWithoutWidgets();
	// Sky above the far wall, the yard's floor below, things in between.
	const FColor Sky = View.GetPixel(Width / 2, 3);
	const FColor Floor = View.GetPixel(Width / 2, Height - 3);
	EXPECT_GT(Sky.B, Floor.B + 40);
	EXPECT_GT(CountUnlikeFirst(View, 0, Height / 3, Width, Height), 300);
	FString Message;
	EXPECT_TRUE(FUITestHelpers::MatchesReference(View, ReferencePath(TEXT("GameplayPawnView.png")), 8, 0.01, Message)) << TCHAR_TO_UTF8(*Message);
}
