// A screen with a backdrop blur opening over the main menu and closing again, drawn into a window
// frame by frame: the menu fades out beneath it (and back in), yet the blur is made from what lies
// under both screens, once, and every frame of the transitions only blends it. Each frame holds the
// pixels of the same frame drawn whole.
#include "Blueprint/WidgetTree.h"
#include "Components/BackgroundBlur.h"
#include "Framework/Application/SlateApplication.h"
#include "Frontend/TalmerMainMenu.h"
#include "Menu/TalmerMenu.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Null/NullApplication.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Rendering/SlateSoftwareRenderer.h"
#include "UITestHelpers.h"
#include "Widgets/SWindow.h"
#include "Widgets/TalmerScreen.h"

#include <gtest/gtest.h>

namespace
{
	constexpr int32 Width = 640;
	constexpr int32 Height = 360;

	class FTalmerScreenBlurTest : public FTalmerUITestBase
	{
	protected:
		void ConfigureGame(FGameTestOptions& Options) override { Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay"); }

		void SetUp() override
		{
			FTalmerUITestBase::SetUp();
			if (HasFatalFailure())
			{
				return;
			}
			FSlateApplication& App = FSlateApplication::Get();
			App.SetViewportSize(FVector2D((float)Width, (float)Height));
			App.GetRootWindow()->SetNativeWindow(Window);
			App.SetRenderEveryFrame(true);
		}

		void TearDown() override
		{
			if (FSlateApplication::IsInitialized())
			{
				FSlateApplication& App = FSlateApplication::Get();
				App.SetCoarseBlursWhileMoving(false);
				App.SetRenderEveryFrame(false);
				App.GetRootWindow()->SetNativeWindow(nullptr);
			}
			FTalmerUITestBase::TearDown();
		}

		UTalmerMenuSubsystem* Menu() const { return UTalmerMenuSubsystem::GetForPlayerController(GetPlayerController()); }

		// Frames of a screen's transition and of the rest after it. Through the rest the blur stays as
		// it is; only the screen's own highlights move.
		void RunTransition(const TCHAR* What)
		{
			const FSlateFrameBuffer& Drawn = FSlateApplication::Get().GetFrameBuffer();
			FSlateFrameBuffer AtRest;
			for (int32 Frame = 0; Frame < 30; ++Frame)
			{
				TickFrames(1);
				if (Frame == 20)
				{
					AtRest = Drawn;
				}
				else if (Frame > 20)
				{
					EXPECT_LT(CompareFrames(Drawn, AtRest, 1).PixelsOverTolerance, Width * Height / 100) << TCHAR_TO_UTF8(What) << ", frame " << Frame;
				}
			}
		}

		const TSharedPtr<FNullWindow> Window = MakeShared<FNullWindow>();
	};
}

TEST_F(FTalmerScreenBlurTest, TheSettingsBlurIsMadeOnceThroughAnOpeningAndAClosingOverTheFadingMainMenu)
{
	ASSERT_NE(Menu(), nullptr);
	ASSERT_NE(Menu()->PushScreen(UTalmerMainMenu::StaticClass()), nullptr);
	TickFrames(40);
	const FSlateSoftwareRenderer& Renderer = *FSlateApplication::Get().GetSoftwareRenderer();
	for (const bool bCoarseWhileMoving : {false, true})
	{
		FSlateApplication::Get().SetCoarseBlursWhileMoving(bCoarseWhileMoving);
		const uint32 Before = Renderer.GetBlursMade();
		UTalmerScreen* Settings = TalmerMenu::OpenSettings(Menu());
		ASSERT_NE(Settings, nullptr);
		const UBackgroundBlur* Blur = Settings->WidgetTree->FindWidget<UBackgroundBlur>(TEXT("Blur"));
		ASSERT_NE(Blur, nullptr);
		RunTransition(TEXT("opened"));
		// The screen shows its own blur again, taken from what was made under the main menu.
		EXPECT_TRUE(Blur->IsVisible());
		Menu()->PopScreen(Settings);
		RunTransition(TEXT("closed"));
		EXPECT_TRUE(Blur->IsVisible()) << "a pooled screen comes back with its blur";
		// Made anew with each frame of the fades, it would be made about thirty times.
		EXPECT_LE(Renderer.GetBlursMade() - Before, 2u) << (bCoarseWhileMoving ? "coarse while moving" : "in full");
	}
}

// Closed while it still fades in, and opened again while it fades out: each turn hands the blur
// over, and the screen ends up with its own.
TEST_F(FTalmerScreenBlurTest, ATransitionTurnedBackHalfWayLeavesTheScreenItsBlur)
{
	ASSERT_NE(Menu(), nullptr);
	ASSERT_NE(Menu()->PushScreen(UTalmerMainMenu::StaticClass()), nullptr);
	TickFrames(40);
	UTalmerScreen* Settings = TalmerMenu::OpenSettings(Menu());
	ASSERT_NE(Settings, nullptr);
	const UBackgroundBlur* Blur = Settings->WidgetTree->FindWidget<UBackgroundBlur>(TEXT("Blur"));
	ASSERT_NE(Blur, nullptr);
	TickFrames(5);
	Menu()->PopScreen(Settings);
	TickFrames(5);
	UTalmerScreen* Again = TalmerMenu::OpenSettings(Menu());
	ASSERT_NE(Again, nullptr);
	TickFrames(40);
	const UBackgroundBlur* AgainBlur = Again->WidgetTree->FindWidget<UBackgroundBlur>(TEXT("Blur"));
	ASSERT_NE(AgainBlur, nullptr);
	EXPECT_TRUE(AgainBlur->IsVisible());
	EXPECT_TRUE(Blur->IsVisible());
	EXPECT_EQ(Menu()->GetScreens().Last(), Again);
}
