/*
 * Runs a menu camera in a game advanced by fixed frames and compares its pose with values the
 * tests compute themselves. The fixture spawns the camera at Home; a test then changes its
 * properties, the settings or the open screens, and ticks so that the camera picks the change up.
 * Two motions are checked apart: the actor's own transform glides between home and the points of
 * open screens, while the camera component's relative transform carries the drift and sway.
 * Changes therefore have to come before the tick whose result is read.
 */
#include "Camera/CameraComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/AssetLoader.h"
#include "Engine/World.h"
#include "Frontend/TalmerCreditsScreen.h"
#include "Frontend/TalmerMenuCamera.h"
#include "Frontend/TalmerNewsScreen.h"
#include "Frontend/TalmerTitleScreen.h"
#include "GameFramework/PlayerController.h"
#include "Menu/TalmerMenu.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "UITestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
	::testing::AssertionResult VectorNear(const FVector& Actual, const FVector& Expected, float Tolerance = 0.05f)
	{
		// The tolerance applies to each axis on its own, not to the distance between the points.
		if (Actual.Equals(Expected, Tolerance))
		{
			return ::testing::AssertionSuccess();
		}
		return ::testing::AssertionFailure() << "(" << Actual.X << ", " << Actual.Y << ", " << Actual.Z << ") is not (" << Expected.X << ", " << Expected.Y << ", " << Expected.Z << ")";
	}
}

// A menu camera placed in the gameplay map at a home away from the origin.
class FTalmerMenuCameraTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override { Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay"); }

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// A fatal assertion in the base set-up leaves only that function, so without this check
		// the lines below would run on a game that did not start.
		if (HasFatalFailure())
		{
			return;
		}
		TalmerMenu::SetPauseMenuEnabled(Menu(), false);
		TickFrames(2);
	}

	ATalmerMenuCamera* Spawn(ETalmerStartScreen Start = ETalmerStartScreen::None)
	{
		const FVector Location = Home;
		// Yaw 90 turns the camera's forward axis, local +X, onto world +Y, so an offset applied in
		// world axes by mistake ends up in the wrong place.
		const FRotator Rotation(0.f, 90.f, 0.f);
		ATalmerMenuCamera* Camera = Cast<ATalmerMenuCamera>(GetWorld()->SpawnActor(ATalmerMenuCamera::StaticClass(), &Location, &Rotation));
		if (Camera)
		{
			// Set once the spawn has returned, so the camera meets this value in the ticks that
			// follow.
			Camera->StartScreen = Start;
		}
		return Camera;
	}

	UTalmerMenuSubsystem* Menu() const { return TalmerMenu::GetForPlayerController(GetPlayerController()); }
	static double Step() { return FTestEngine::Get().GetOptions().FixedStep; }

	const FVector Home = FVector(100.f, 200.f, 300.f);
};

// The rest pose and the drift, sway and bob over a cycle with the default settings.
TEST_F(FTalmerMenuCameraTest, DriftSwayAndBobFollowTheClock)
{
	ATalmerMenuCamera* Camera = Spawn();
	ASSERT_NE(Camera, nullptr);
	EXPECT_EQ(Camera->Camera->GetFieldOfView(), 70.f);
	double Elapsed = 0.0;
	// The middle times are the quarters of the 48 s cycle. At 12 s Angle is pi/2, so the sideways
	// drift peaks at 130, the bob is sin(pi + 0.7) * 15 = -9.7 and the pitch is sin(135 degrees) *
	// 0.625 = 0.44.
	for (double At : {0.5, 12.0, 24.0, 36.0, 47.0})
	{
		// Only whole frames can be ticked, so Elapsed adds up the frames really run and the
		// expected angle comes from it rather than from At.
		const int32 Frames = (int32)std::lround((At - Elapsed) / Step());
		TickFrames(Frames);
		Elapsed += Frames * Step();
		const float Angle = (float)(Elapsed * 2.0 * PI / 48.0);
		EXPECT_TRUE(VectorNear(Camera->Camera->GetRelativeLocation(), FVector(0.f, std::sin(Angle) * 130.f, std::sin(2.f * Angle + 0.7f) * 15.f))) << At;
		const FRotator Sway = Camera->Camera->GetRelativeRotation();
		EXPECT_NEAR(Sway.Pitch, std::sin(1.5f * Angle) * 0.625f, 1e-3) << At;
		EXPECT_NEAR(Sway.Yaw, std::sin(Angle + 1.3f) * 2.5f, 1e-3) << At;
		EXPECT_EQ(Sway.Roll, 0.f);
	}

	// A period of 0 holds the angle at 0 instead of dividing by it. The phase offsets remain, so
	// the camera rests at a bob of sin(0.7) * 15 = 9.7 and a yaw of sin(1.3) * 2.5 = 2.4, not at
	// zero.
	Camera->DriftPeriod = 0.f;
	TickFrames(3);
	EXPECT_TRUE(VectorNear(Camera->Camera->GetRelativeLocation(), FVector(0.f, 0.f, std::sin(0.7f) * 15.f)));
	EXPECT_NEAR(Camera->Camera->GetRelativeRotation().Yaw, std::sin(1.3f) * 2.5f, 1e-4);
	EXPECT_NEAR(Camera->Camera->GetRelativeRotation().Pitch, 0.f, 1e-4);
}

// The view target is claimed again whenever something else takes it, but the start screen is a
// single request that closing the screen does not renew.
TEST_F(FTalmerMenuCameraTest, TakesTheViewBackAndAsksForTheStartScreenOnce)
{
	ATalmerMenuCamera* Camera = Spawn(ETalmerStartScreen::TitleScreen);
	ASSERT_NE(Camera, nullptr);
	TickFrames(1);
	EXPECT_EQ(GetPlayerController()->GetViewTarget(), Camera);
	TickSeconds(0.5);
	EXPECT_NE(Cast<UTalmerTitleScreen>(TalmerMenu::GetTopScreen(Menu())), nullptr);

	const FVector Elsewhere(0.f, 0.f, 0.f);
	AActor* Other = GetWorld()->SpawnActor(AActor::StaticClass(), &Elsewhere);
	GetPlayerController()->SetViewTarget(Other);
	TickFrames(1);
	EXPECT_EQ(GetPlayerController()->GetViewTarget(), Camera);

	TalmerMenu::CloseAllScreens(Menu());
	// Four times the wait that was enough for the title screen to open above, so a repeated
	// request would show.
	TickSeconds(2.0);
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu()), nullptr) << "the start screen is asked for once";
}

// The glide covers 1 - e^(-4 dt / BlendSeconds) of the way each frame; reduce motion and a blend
// time of 0 or less cut.
TEST_F(FTalmerMenuCameraTest, TheGlideFactorFollowsBlendSecondsAndReduceMotion)
{
	ATalmerMenuCamera* Camera = Spawn();
	ASSERT_NE(Camera, nullptr);
	UTalmerSettingsSubsystem* Settings = UTalmerSettingsSubsystem::Get(GetWorld());
	ASSERT_NE(Settings, nullptr);
	struct FCase
	{
		float BlendSeconds;
		bool bReduceMotion;
		float Expected;
	};
	const float Dt = 1.f / 60.f;
	// At 1/60 s a blend of 1.2 s covers about 0.054 of the way. Times above 0 are raised to at
	// least 0.05 s, so 0.01 gives 0.736; 0 and below must skip that floor and return 1.
	const FCase Cases[] = {
		{1.2f, false, 1.f - std::exp(-4.f * Dt / 1.2f)},
		{0.01f, false, 1.f - std::exp(-4.f * Dt / 0.05f)},
		{0.f, false, 1.f},
		{-1.f, false, 1.f},
		{1.2f, true, 1.f},
	};
	for (const FCase& Case : Cases)
	{
		Camera->BlendSeconds = Case.BlendSeconds;
		// Written in every case because the setting outlasts the loop pass; the last case leaves
		// it on, hence the reset after the loop.
		Settings->SetValue(TalmerSettingIds::AccessibilityReduceMotion, Case.bReduceMotion ? 1.f : 0.f);
		EXPECT_NEAR(Camera->GetBlendFactor(Dt), Case.Expected, 1e-6) << Case.BlendSeconds << " " << Case.bReduceMotion;
	}
	// 98 % of the way after BlendSeconds.
	Settings->SetValue(TalmerSettingIds::AccessibilityReduceMotion, 0.f);
	Camera->BlendSeconds = 1.2f;
	// 72 frames of 1/60 s make 1.2 s. Each leaves e^(-4/72) of the way, so together they leave
	// e^-4, about 0.018.
	EXPECT_NEAR(std::pow(1.f - Camera->GetBlendFactor(Dt), 72.f), std::exp(-4.f), 1e-4);
}

// The top screen that has a point decides; a screen on top without one leaves the point in use.
TEST_F(FTalmerMenuCameraTest, GlidesToThePointOfTheOpenScreens)
{
	ATalmerMenuCamera* Camera = Spawn();
	ASSERT_NE(Camera, nullptr);
	// Cuts instead of gliding, so one tick is enough to read the final pose.
	Camera->BlendSeconds = 0.f;
	const FVector Elsewhere(-500.f, 40.f, 80.f);
	const FRotator Facing(-10.f, 30.f, 0.f);
	AActor* Mark = GetWorld()->SpawnActor(AActor::StaticClass());
	// A plain actor has no root component, and without one it has no transform to set, so this
	// comes before the move.
	Mark->SetRootComponent(NewObject<USceneComponent>(Mark, TEXT("Root")));
	Mark->SetActorLocationAndRotation(Elsewhere, Facing);
	FTalmerCameraPoint News;
	News.Screen = UTalmerNewsScreen::StaticClass();
	News.Offset = FVector(50.f, 0.f, 0.f);
	News.Rotation = FRotator(0.f, 20.f, 0.f);
	FTalmerCameraPoint NewsAgain;
	NewsAgain.Screen = UTalmerNewsScreen::StaticClass();
	// Far from the first point's 50, so picking the wrong duplicate would also show in the
	// location.
	NewsAgain.Offset = FVector(999.f, 0.f, 0.f);
	FTalmerCameraPoint Credits;
	Credits.Screen = UTalmerCreditsScreen::StaticClass();
	// With a target the pose comes from that actor instead of an offset from home.
	Credits.Target = Mark;
	Camera->ScreenPoints = {News, NewsAgain, Credits};
	TickFrames(1);
	EXPECT_EQ(Camera->GetActivePoint(), -1);
	EXPECT_TRUE(VectorNear(Camera->GetActorLocation(), Home));

	TalmerMenu::OpenNews(Menu(), 0);
	TickFrames(1);
	EXPECT_EQ(Camera->GetActivePoint(), 0) << "the earlier of two points for a class wins";
	// Home faces +Y, so an offset of +X in the home's frame lies along +Y in the world.
	EXPECT_TRUE(VectorNear(Camera->GetActorLocation(), Home + FVector(0.f, 50.f, 0.f)));
	// Home's yaw of 90 plus the point's 20.
	EXPECT_NEAR(Camera->GetActorRotation().Yaw, 110.f, 0.01);

	// The news screen is still open underneath, so two points match and the upper screen's has to
	// win.
	TalmerMenu::OpenCredits(Menu());
	TickFrames(1);
	EXPECT_EQ(Camera->GetActivePoint(), 2);
	EXPECT_TRUE(VectorNear(Camera->GetActorLocation(), Elsewhere));
	EXPECT_NEAR(Camera->GetActorRotation().Pitch, -10.f, 0.01);

	TalmerMenu::ShowConfirm(Menu(), FText::FromString(TEXT("Sure?")), FText::GetEmpty(), FText::FromString(TEXT("Yes")), false, []() {});
	TickFrames(1);
	EXPECT_EQ(Camera->GetActivePoint(), 2) << "a dialog without a point keeps the point below it";

	TalmerMenu::CloseAllScreens(Menu());
	TickSeconds(1.0);
	EXPECT_EQ(Camera->GetActivePoint(), -1);
	EXPECT_TRUE(VectorNear(Camera->GetActorLocation(), Home));

	// A point for the base class matches every screen.
	FTalmerCameraPoint Any;
	// The credits screen only derives from this class, so the match has to accept subclasses.
	Any.Screen = UTalmerScreen::StaticClass();
	Camera->ScreenPoints = {Any};
	TalmerMenu::OpenCredits(Menu());
	TickFrames(1);
	EXPECT_EQ(Camera->GetActivePoint(), 0);
}

TEST_F(FTalmerMenuCameraTest, AGlideCoversItsShareOfTheWayEachFrame)
{
	ATalmerMenuCamera* Camera = Spawn();
	ASSERT_NE(Camera, nullptr);
	FTalmerCameraPoint News;
	News.Screen = UTalmerNewsScreen::StaticClass();
	News.Offset = FVector(100.f, 0.f, 0.f);
	Camera->ScreenPoints = {News};
	// One frame with no screen open, so the glide starts from home.
	TickFrames(1);
	TalmerMenu::OpenNews(Menu(), 0);
	TickFrames(1);
	const float Share = Camera->GetBlendFactor(1.f / 60.f);
	// The share is about 0.054, so the first frame moves some 5.4 of the 100 units. The tolerance
	// is tighter than the default to pin down that single step.
	EXPECT_TRUE(VectorNear(Camera->GetActorLocation(), Home + FVector(0.f, 100.f * Share, 0.f), 0.01f));
	TickSeconds(1.2);
	EXPECT_NEAR(Camera->GetActorLocation().Y, Home.Y + 98.f, 1.f) << "98 % of the way after BlendSeconds";

	// Set before the screens close, so the way back of about 98 units takes one frame.
	UTalmerSettingsSubsystem::Get(GetWorld())->SetValue(TalmerSettingIds::AccessibilityReduceMotion, 1.f);
	TalmerMenu::CloseAllScreens(Menu());
	TickFrames(1);
	EXPECT_TRUE(VectorNear(Camera->GetActorLocation(), Home, 0.01f)) << "reduce motion cuts to the new point";
	// The component's relative location is read because the cut moves only the actor.
	const FVector Drift = Camera->Camera->GetRelativeLocation();
	TickFrames(30);
	EXPECT_FALSE(Camera->Camera->GetRelativeLocation().Equals(Drift, 1e-3f)) << "while the drift goes on";
}

// A point whose screen class cannot be loaded is skipped, and not looked for on disk every tick.
TEST_F(FTalmerMenuCameraTest, AScreenClassThatFailsToLoadIsNotLoadedAgainEveryTick)
{
	int32 Loads = 0;
	// Counts the attempts and returns null, so the file is found but yields no class.
	FAssetLoader::Get().RegisterFileLoader(TEXT("probe"), [&Loads](const FString&, UPackage*, FName)
										   {
											   ++Loads;
											   return (UObject*)nullptr; });
	ASSERT_TRUE(Engine().WriteProjectFile(TEXT("Content/UI/WBP_Broken.probe"), TEXT("not a class")));
	ATalmerMenuCamera* Camera = Spawn();
	ASSERT_NE(Camera, nullptr);
	FTalmerCameraPoint Broken;
	Broken.Screen = TSoftClassPtr<UTalmerScreen>(FSoftObjectPath(TEXT("/Game/UI/WBP_Broken.WBP_Broken_C")));
	FTalmerCameraPoint News;
	News.Screen = UTalmerNewsScreen::StaticClass();
	Camera->ScreenPoints = {Broken, News};
	TalmerMenu::OpenNews(Menu(), 0);
	TickFrames(60);
	// The index still counts the skipped entry: it is a place in ScreenPoints, not among the
	// usable points.
	EXPECT_EQ(Camera->GetActivePoint(), 1) << "the broken point is skipped";
	EXPECT_EQ(Loads, 1);

	// Another path is a new setting: it is tried.
	ASSERT_TRUE(Engine().WriteProjectFile(TEXT("Content/UI/WBP_Other.probe"), TEXT("not a class")));
	// Replaces the path inside the same array element, so a failure remembered by index rather
	// than by path would leave Loads at 1.
	Camera->ScreenPoints[0].Screen = TSoftClassPtr<UTalmerScreen>(FSoftObjectPath(TEXT("/Game/UI/WBP_Other.WBP_Other_C")));
	TickFrames(60);
	EXPECT_EQ(Loads, 2);
	FAssetLoader::Get().UnregisterFileLoader(TEXT("probe"));
}
