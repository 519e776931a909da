// The demo's camera shake as the player sees it: with the pawn's view in the gameplay level, a
// playing shake moves the picture, and the camera-shake setting at 0 takes it back exactly.
#include "Camera/PlayerCameraManager.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "HarnessShake.h"
#include "Menu/TalmerMenu.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "TalmerDemoProjectFixture.h"
#include "UnrealClient.h"

namespace
{
	// Compares captured frames pixel by pixel to show that a playing shake alters the rendered
	// view and that one setting scales it. The fixture opens the gameplay map with the start gates
	// skipped, Shoot captures a frame and CountDifferent measures how far two frames differ. The
	// test takes a still frame, then a shaken one, and judges each later capture against one of
	// these two, so both must exist before the setting is changed.
	class FHarnessShakeViewTest : public FTalmerDemoProjectTest
	{
	protected:
		void ConfigureOptions(FTestEngineOptions& Options) override
		{
			FTalmerDemoProjectTest::ConfigureOptions(Options);
			Options.CommandLine = TEXT("-TalmerSkipIntro -TalmerSkipWarning");
		}
		void ConfigureGame(FGameTestOptions& Options) override
		{
			FTalmerDemoProjectTest::ConfigureGame(Options);
			Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
		}

		// The game's picture, without widgets, as a save's thumbnail takes it.
		TArray<FColor> Shoot()
		{
			TArray<FColor> Picture;
			// The lambda writes into the local Picture by reference, so it has to be removed
			// before the return, or a later screenshot would write into an array that is gone.
			const FDelegateHandle Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda([&Picture](int32, int32, const TArray<FColor>& Pixels)
																								 { Picture = Pixels; });
			FScreenshotRequest::RequestScreenshot(false, false);
			TickFrames(2);
			UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
			EXPECT_FALSE(Picture.IsEmpty());
			return Picture;
		}

		static int32 CountDifferent(const TArray<FColor>& A, const TArray<FColor>& B)
		{
			int32 Different = 0;
			// Only the common length is compared, so an empty picture would count as 0
			// differences; the emptiness check in Shoot covers that case.
			for (int32 I = 0; I < FMath::Min(A.Num(), B.Num()); ++I)
			{
				Different += A[I] != B[I] ? 1 : 0;
			}
			return Different;
		}
	};
}

TEST_F(FHarnessShakeViewTest, AShakeMovesThePictureAndTheCameraShakeSettingAtZeroTakesItBack)
{
	FSlateApplication::Get().SetViewportSize(FVector2D(320.f, 180.f));
	TalmerMenu::SetPauseMenuEnabled(TalmerMenu::GetForPlayerController(GetPlayerController()), false);
	TickSeconds(1.0);
	APlayerCameraManager* Camera = GetPlayerController()->PlayerCameraManager;
	ASSERT_NE(Camera, nullptr);
	const TArray<FColor> Still = Shoot();
	ASSERT_EQ(Still.Num(), 320 * 180);

	ASSERT_NE(Camera->StartCameraShake(UHarnessShake::StaticClass(), 1.f), nullptr);
	TickSeconds(1.0);
	const TArray<FColor> Shaken = Shoot();
	// Of 320 * 180 = 57600 pixels, more than 5760 have to differ.
	EXPECT_GT(CountDifferent(Still, Shaken), (int32)Still.Num() / 10) << "the view is lifted by the shake";

	UTalmerSettingsSubsystem* Settings = UTalmerSettingsSubsystem::Get(GetPlayerController());
	ASSERT_NE(Settings, nullptr);
	// The shake is never stopped, so a match with the still frame has to come from the setting,
	// and the same shake can show again at 1.
	Settings->SetValue(TalmerSettingIds::AccessibilityCameraShake, 0.f);
	TickFrames(2);
	EXPECT_EQ(CountDifferent(Still, Shoot()), 0) << "no shake at all at 0";

	Settings->SetValue(TalmerSettingIds::AccessibilityCameraShake, 1.f);
	TickFrames(2);
	EXPECT_EQ(CountDifferent(Shaken, Shoot()), 0) << "and all of it again at 1";
}
