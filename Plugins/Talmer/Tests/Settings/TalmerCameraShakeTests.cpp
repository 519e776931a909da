/*
 * Measures how the camera shake setting scales what camera modifiers do to the view of a running
 * game. A begin and an end modifier enclose the engine's shake in the camera manager's list; one
 * test checks that order, the others its effect. Those take a resting view, store a setting value,
 * call UpdateCamera by hand with a chosen time step and compare the views. The resting view has to
 * come before a shake or a game modifier, or the comparison would lose what it measures.
 */
#include "Camera/CameraModifier_CameraShake.h"
#include "Camera/PlayerCameraManager.h"
#include "Engine/GameInstance.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "Settings/Applier/TalmerCameraShakeScaleBegin.h"
#include "Settings/Applier/TalmerCameraShakeScaleEnd.h"
#include "Settings/TalmerCameraShakeTestTypes.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"

#include <gtest/gtest.h>

UTalmerTestYawShake::UTalmerTestYawShake()
{
	UWaveOscillatorCameraShakePattern* Pattern = CreateDefaultSubobject<UWaveOscillatorCameraShakePattern>(TEXT("Pattern"));
	Pattern->Yaw.Amplitude = 10.f;
	Pattern->Yaw.Frequency = 1.f;
	// Duration 0 lets the shake run without end, and with no blending the full amplitude counts
	// from the start: 10 * sin(2 * pi * 0.25) is 10 degrees at a quarter of a second.
	Pattern->Duration = 0.f;
	Pattern->BlendInTime = 0.f;
	Pattern->BlendOutTime = 0.f;
	SetRootShakePattern(Pattern);
}

class FTalmerCameraShakeTest : public FTalmerGameTestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	// The manager is read from the controller on each call, so the result follows when a test
	// replaces it.
	APlayerCameraManager* Camera() const { return GetPlayerController()->PlayerCameraManager; }
	UTalmerSettingsSubsystem* Settings() const { return GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>(); }

	int32 CountOf(UClass* Class) const
	{
		int32 Count = 0;
		for (UCameraModifier* Modifier : Camera()->GetModifierList())
		{
			// IsA also accepts subclasses, and empty entries in the list count as 0.
			Count += Modifier && Modifier->IsA(Class) ? 1 : 0;
		}
		return Count;
	}

	// Looks at Yaw with no shake running; returns the view the camera computes then.
	FMinimalViewInfo RestingView(float Yaw)
	{
		GetPlayerController()->SetControlRotation(FRotator(0.f, Yaw, 0.f));
		// Passing true ends the shakes at once, without blending out. The update with zero time
		// then recomputes the view without moving time forward.
		Camera()->StopAllCameraShakes(true);
		Camera()->UpdateCamera(0.f);
		return Camera()->GetCameraCacheView();
	}
};

TEST_F(FTalmerCameraShakeTest, ThePairSitsAroundTheEngineShakeOncePerCameraManager)
{
	TickFrames(3);
	ASSERT_TRUE(Camera());
	EXPECT_EQ(CountOf(UTalmerCameraShakeScaleBegin::StaticClass()), 1);
	EXPECT_EQ(CountOf(UTalmerCameraShakeScaleEnd::StaticClass()), 1);
	// Begin, the engine's shake, End: in that order.
	const TArray<TObjectPtr<UCameraModifier>>& List = Camera()->GetModifierList();
	// A class that is not in the list gives -1, so if the engine's shake were missing, the
	// comparison of BeginAt with ShakeAt would fail.
	const int32 BeginAt = List.IndexOfByPredicate([](UCameraModifier* M)
												  { return M->IsA(UTalmerCameraShakeScaleBegin::StaticClass()); });
	const int32 ShakeAt = List.IndexOfByPredicate([](UCameraModifier* M)
												  { return M->IsA(UCameraModifier_CameraShake::StaticClass()); });
	const int32 EndAt = List.IndexOfByPredicate([](UCameraModifier* M)
												{ return M->IsA(UTalmerCameraShakeScaleEnd::StaticClass()); });
	EXPECT_LT(BeginAt, ShakeAt);
	EXPECT_LT(ShakeAt, EndAt);
	const UTalmerCameraShakeScaleEnd* End = Cast<UTalmerCameraShakeScaleEnd>(Camera()->FindCameraModifierByClass(UTalmerCameraShakeScaleEnd::StaticClass()));
	ASSERT_TRUE(End);
	// End keeps a pointer to its partner, which has to be the Begin of this same camera manager.
	EXPECT_EQ(End->Begin, Camera()->FindCameraModifierByClass(UTalmerCameraShakeScaleBegin::StaticClass()));

	// A camera manager of its own (as a new level brings) gets its own pair on the next frame.
	APlayerCameraManager* Old = Camera();
	// The pointer is cleared before the old manager is destroyed, so the controller does not hold
	// a dying manager when it spawns the next.
	GetPlayerController()->PlayerCameraManager = nullptr;
	Old->Destroy();
	GetPlayerController()->SpawnPlayerCameraManager();
	ASSERT_NE(Camera(), Old);
	TickFrames(2);
	EXPECT_EQ(CountOf(UTalmerCameraShakeScaleEnd::StaticClass()), 1);
	EXPECT_EQ(CountOf(UTalmerCameraShakeScaleBegin::StaticClass()), 1);
}

TEST_F(FTalmerCameraShakeTest, TheSettingScalesWhatTheShakesDoToTheView)
{
	TickFrames(2);
	ASSERT_TRUE(Camera() && Settings());
	const FMinimalViewInfo Rest = RestingView(30.f);

	struct FCase
	{
		// Unset means that no value is stored, which is not the same as a stored 0: it leaves the
		// shake at full strength.
		TOptional<float> Stored;
		float ExpectedYawOffset;
	};
	// The setting is held to 0 to 1 and multiplies the 10 degrees: 0.5 gives 5, 3 acts as 1 and -1
	// as 0.
	const FCase Cases[] = {
		{{}, 10.f},
		{1.f, 10.f},
		{0.5f, 5.f},
		{0.f, 0.f},
		{3.f, 10.f},
		{-1.f, 0.f},
	};
	for (const FCase& Case : Cases)
	{
		// In the failure text -99 marks the case without a stored value; no case stores that
		// number.
		SCOPED_TRACE(Case.Stored.IsSet() ? Case.Stored.GetValue() : -99.f);
		if (Case.Stored.IsSet())
		{
			Settings()->SetValue(TEXT("Accessibility.CameraShake"), Case.Stored.GetValue());
		}
		else
		{
			Settings()->ClearValue(TEXT("Accessibility.CameraShake"));
		}
		// A shake left running from the previous case would add its yaw to that of the new one.
		Camera()->StopAllCameraShakes(true);
		ASSERT_TRUE(Camera()->StartCameraShake(UTalmerTestYawShake::StaticClass(), 1.f));
		// A quarter period of the 1 Hz wave is its peak.
		Camera()->UpdateCamera(0.25f);
		EXPECT_NEAR(FRotator::NormalizeAxis(Camera()->GetCameraRotation().Yaw - Rest.Rotation.Yaw), Case.ExpectedYawOffset, 0.001f);
		EXPECT_NEAR(Camera()->GetCameraLocation().X, Rest.Location.X, 0.001f);
	}
}

TEST_F(FTalmerCameraShakeTest, TheGamesOwnModifierBetweenThePairIsScaledTheShortWayRound)
{
	TickFrames(2);
	ASSERT_TRUE(Camera() && Settings());
	const FMinimalViewInfo Rest = RestingView(179.f);
	// Added after the resting view is taken, so Rest holds none of its offsets.
	Camera()->AddNewCameraModifier(UTalmerTestGameShakeModifier::StaticClass());

	// The modifier turns 179 to 181, which normalizes to -179. A plain average of 179 and -179
	// would be 0 and face the other way; the short way gives 180.
	Settings()->SetValue(TEXT("Accessibility.CameraShake"), 0.5f);
	Camera()->UpdateCamera(0.f);
	const FMinimalViewInfo Half = Camera()->GetCameraCacheView();
	// 179 to -179 is a turn of two degrees, so half of it is one.
	EXPECT_NEAR(FRotator::NormalizeAxis(Half.Rotation.Yaw - Rest.Rotation.Yaw), 1.f, 0.001f);
	EXPECT_NEAR(Half.FOV, Rest.FOV + 5.f, 0.001f);
	EXPECT_NEAR(Half.Location.X, Rest.Location.X + 50.f, 0.001f);
	EXPECT_NEAR(Half.Location.Y, Rest.Location.Y - 20.f, 0.001f);

	Settings()->SetValue(TEXT("Accessibility.CameraShake"), 0.f);
	Camera()->UpdateCamera(0.f);
	const FMinimalViewInfo None = Camera()->GetCameraCacheView();
	EXPECT_NEAR(FRotator::NormalizeAxis(None.Rotation.Yaw - Rest.Rotation.Yaw), 0.f, 0.001f);
	EXPECT_NEAR(None.FOV, Rest.FOV, 0.001f);
	EXPECT_TRUE(None.Location.Equals(Rest.Location, 0.001f));

	// At 1 the modifier's change comes through whole, so the 0 before it has left nothing behind.
	Settings()->SetValue(TEXT("Accessibility.CameraShake"), 1.f);
	Camera()->UpdateCamera(0.f);
	EXPECT_NEAR(Camera()->GetCameraCacheView().FOV, Rest.FOV + 10.f, 0.001f);
}
