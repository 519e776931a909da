/*
 * Plays a first-person walker through simulated keys and mouse movement and checks its movement,
 * camera and input modes. The fixture supplies the key mappings and a small map whose game mode
 * spawns AInputTestCharacter, then keeps the controller and the pawn for the tests. Each test
 * sends input to the local player, advances the game by seconds or frames, and reads the result
 * from the pawn, its movement component or the camera manager. Input shows its effect after a
 * tick, so the order of press, tick and check matters.
 */
#include "Camera/CameraComponent.h"
#include "Camera/CameraModifier_CameraShake.h"
#include "Camera/PlayerCameraManager.h"
#include "Components/CapsuleComponent.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameInputTestHelpers.h"
#include "GameTestEngine.h"
#include "InputTestTypes.h"
#include "Templates/Casts.h"
#include "UObject/UObjectGlobals.h"

namespace
{
	// The action and axis names have to match those bound in
	// AInputTestCharacter::SetupPlayerInputComponent. S shares the MoveForward axis with W at
	// scale -1, and LookUp is negated here and again by the pitch scale.
	const TCHAR* const WalkerInputIni = TEXT(
		"[/Script/Engine.InputSettings]\n"
		"+ActionMappings=(ActionName=\"Jump\",Key=SpaceBar)\n"
		"+ActionMappings=(ActionName=\"Sprint\",Key=LeftShift)\n"
		"+ActionMappings=(ActionName=\"Crouch\",Key=C)\n"
		"+AxisMappings=(AxisName=\"MoveForward\",Scale=1.0,Key=W)\n"
		"+AxisMappings=(AxisName=\"MoveForward\",Scale=-1.0,Key=S)\n"
		"+AxisMappings=(AxisName=\"MoveRight\",Scale=1.0,Key=D)\n"
		"+AxisMappings=(AxisName=\"Turn\",Scale=1.0,Key=MouseX)\n"
		"+AxisMappings=(AxisName=\"LookUp\",Scale=-1.0,Key=MouseY)\n");

	// The pawn class is named without its A prefix, as script paths do. The file is stored under
	// Content/Maps and opened as /Game/Maps/InputTest, so the two names in the fixture must change
	// together.
	const TCHAR* const WalkerMap = TEXT(
		"[GameMode]\n"
		"Class=/Script/Engine.GameModeBase\n"
		"DefaultPawnClass=/Script/InputTests.InputTestCharacter\n"
		"[Actor Start]\n"
		"Class=/Script/Engine.PlayerStart\n"
		"Location=(X=0,Y=0,Z=100)\n");

	// One local player in a map whose game mode gives it the walker.
	class FGameplayInputTest : public FTalmerGameTestBase
	{
	protected:
		void ConfigureOptions(FTestEngineOptions& Options) override
		{
			Options.ProjectIni.Add(TEXT("Input"), WalkerInputIni);
			Options.ProjectFiles.Add(TEXT("Content/Maps/InputTest.umap"), WalkerMap);
		}
		void ConfigureGame(FGameTestOptions& Options) override { Options.Map = TEXT("/Game/Maps/InputTest"); }

		void SetUp() override
		{
			// The base class starts the game, so the controller and its pawn can be fetched after
			// this call and not before.
			FTalmerGameTestBase::SetUp();
			PC = GetPlayerController();
			ASSERT_NE(PC, nullptr);
			// Cast gives null for a pawn of another class, so a wrong DefaultPawnClass stops the
			// test here instead of in its body.
			Walker = Cast<AInputTestCharacter>(PC->GetPawn());
			ASSERT_NE(Walker, nullptr);
		}

		// Horizontal speed alone, so rising or falling does not count.
		float Speed() const { return Walker->GetCharacterMovement()->Velocity.Size2D(); }

		APlayerController* PC = nullptr;
		AInputTestCharacter* Walker = nullptr;
	};
}

TEST_F(FGameplayInputTest, HoldingWWalksAndShiftSprintsAndCrouchingSlowsOnTheVirtualClock)
{
	const FVector Start = Walker->GetActorLocation();
	ASSERT_TRUE(FGameInputTestHelpers::PressKey(GetLocalPlayer(), EKeys::W));
	TickSeconds(0.7);
	const FVector Walked = Walker->GetActorLocation() - Start;
	// Full speed from the first frame would give 420 * 0.7 = 294 units; the lower bound leaves
	// room for speeding up. With yaw 0, forward is +X, so Y must stay at zero.
	EXPECT_GT(Walked.X, 150.f);
	EXPECT_NEAR(Walked.Y, 0.f, 0.01f);
	EXPECT_NEAR(Walked.Z, 0.f, 0.01f);
	EXPECT_NEAR(Speed(), 420.f, 0.5f);

	// W stays down until the end of the test, so the speed changes below come from Shift and C
	// alone.
	FGameInputTestHelpers::PressKey(GetLocalPlayer(), EKeys::LeftShift);
	TickSeconds(0.5);
	EXPECT_NEAR(Speed(), 760.f, 0.5f);
	FGameInputTestHelpers::ReleaseKey(GetLocalPlayer(), EKeys::LeftShift);
	TickSeconds(0.5);
	EXPECT_NEAR(Speed(), 420.f, 0.5f);

	// Crouching shrinks the capsule with the feet kept on the floor, and caps the speed.
	const float StandingZ = Walker->GetActorLocation().Z;
	FGameInputTestHelpers::PressKey(GetLocalPlayer(), EKeys::C);
	TickSeconds(0.5);
	EXPECT_TRUE(Walker->bIsCrouched);
	EXPECT_TRUE(Walker->GetCharacterMovement()->IsCrouching());
	EXPECT_FLOAT_EQ(Walker->GetCapsuleComponent()->GetUnscaledCapsuleHalfHeight(), 40.f);
	// The actor's location is the capsule's centre. With the feet in place it drops by the change
	// in half height, 92 - 40 = 52.
	EXPECT_NEAR(Walker->GetActorLocation().Z, StandingZ - 52.f, 0.01f);
	EXPECT_NEAR(Speed(), 220.f, 0.5f);
	FGameInputTestHelpers::ReleaseKey(GetLocalPlayer(), EKeys::C);
	// Two frames are enough to stand up again. The checks that follow look at the capsule and the
	// height, not at the speed, which has had little time to recover.
	TickFrames(2);
	EXPECT_FALSE(Walker->bIsCrouched);
	EXPECT_FLOAT_EQ(Walker->GetCapsuleComponent()->GetUnscaledCapsuleHalfHeight(), 92.f);
	EXPECT_NEAR(Walker->GetActorLocation().Z, StandingZ, 0.01f);

	// Letting go brakes to a stop.
	FGameInputTestHelpers::ReleaseKey(GetLocalPlayer(), EKeys::W);
	TickSeconds(1.0);
	EXPECT_FLOAT_EQ(Speed(), 0.f);
}

TEST_F(FGameplayInputTest, JumpRisesAndLandsBackOnTheFloor)
{
	// Height of the capsule's centre while standing, not of the floor surface.
	const float FloorZ = Walker->GetActorLocation().Z;
	FGameInputTestHelpers::PressKey(GetLocalPlayer(), EKeys::SpaceBar);
	TickFrames(2);
	FGameInputTestHelpers::ReleaseKey(GetLocalPlayer(), EKeys::SpaceBar);
	TickSeconds(0.3);
	EXPECT_TRUE(Walker->GetCharacterMovement()->IsFalling());
	// After 0.3 s the rise is about 420 * 0.3 - 0.5 * 980 * 0.3² = 82 units, close to the peak of
	// 90 and well above the bound.
	EXPECT_GT(Walker->GetActorLocation().Z, FloorZ + 50.f);
	// JumpZVelocity 420 against gravity 980: back down after about 0.86 s.
	TickSeconds(0.7);
	EXPECT_TRUE(Walker->GetCharacterMovement()->IsMovingOnGround());
	EXPECT_FLOAT_EQ(Walker->GetActorLocation().Z, FloorZ);
}

TEST_F(FGameplayInputTest, MouseTurnsTheControlRotationThePawnAndItsCamera)
{
	// Differs from the default of 90, so the last check can tell that the camera manager takes the
	// angle from the pawn's camera.
	Walker->Camera->SetFieldOfView(100.f);
	// Yaw becomes 4 * 1 * 2.5 = 10 and pitch 2 * -1 * -2.5 = 5.
	FGameInputTestHelpers::MoveMouse(GetLocalPlayer(), 4.f, 2.f);
	TickFrames(1);
	// Scales: mapping 1 × InputYawScale 2.5; LookUp mapping -1 × InputPitchScale -2.5.
	EXPECT_TRUE(PC->GetControlRotation().Equals(FRotator(5.f, 10.f, 0.f), 0.001f)) << PC->GetControlRotation().Yaw;
	// The body follows the yaw and stays upright; the pitch reaches just the camera.
	EXPECT_NEAR(FRotator::NormalizeAxis(Walker->GetActorRotation().Yaw), 10.f, 0.001f);
	EXPECT_NEAR(Walker->GetActorRotation().Pitch, 0.f, 0.001f);

	APlayerCameraManager* Camera = PC->PlayerCameraManager;
	ASSERT_NE(Camera, nullptr);
	EXPECT_EQ(Camera->GetViewTarget(), Walker);
	EXPECT_TRUE(Camera->GetCameraRotation().Equals(PC->GetControlRotation(), 0.001f));
	// 64 is the camera's height above the capsule's centre. The offset is vertical, so the turn
	// does not move it sideways.
	EXPECT_TRUE(Camera->GetCameraLocation().Equals(Walker->GetActorLocation() + FVector(0.f, 0.f, 64.f), 0.01f));
	EXPECT_FLOAT_EQ(Camera->GetFOVAngle(), 100.f);

	// A frame without mouse movement turns nothing.
	TickFrames(1);
	EXPECT_TRUE(PC->GetControlRotation().Equals(FRotator(5.f, 10.f, 0.f), 0.001f));
}

TEST_F(FGameplayInputTest, InputModesAndCursorAreReadableAsLastApplied)
{
	EXPECT_EQ(FGameInputTestHelpers::GetInputMode(GetLocalPlayer()).Kind, EInputModeKind::None);

	PC->SetInputMode(FInputModeGameAndUI().SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock).SetHideCursorDuringCapture(false));
	PC->bShowMouseCursor = true;
	// Mode is a copy, so it has to be fetched again after each SetInputMode.
	FAppliedInputMode Mode = FGameInputTestHelpers::GetInputMode(GetLocalPlayer());
	EXPECT_EQ(Mode.Kind, EInputModeKind::GameAndUI);
	EXPECT_EQ(Mode.MouseLockMode, EMouseLockMode::DoNotLock);
	EXPECT_FALSE(Mode.bHideCursorDuringCapture);
	EXPECT_FALSE(Mode.WidgetToFocus.IsValid());
	EXPECT_TRUE(FGameInputTestHelpers::IsMouseCursorShown(GetLocalPlayer()));

	PC->SetInputMode(FInputModeUIOnly());
	Mode = FGameInputTestHelpers::GetInputMode(GetLocalPlayer());
	EXPECT_EQ(Mode.Kind, EInputModeKind::UIOnly);
	// The mode was built without naming a lock, so this is its default.
	EXPECT_EQ(Mode.MouseLockMode, EMouseLockMode::LockInFullscreen);

	PC->SetInputMode(FInputModeGameOnly().SetConsumeCaptureMouseDown(true));
	PC->bShowMouseCursor = false;
	Mode = FGameInputTestHelpers::GetInputMode(GetLocalPlayer());
	EXPECT_EQ(Mode.Kind, EInputModeKind::GameOnly);
	EXPECT_TRUE(Mode.bConsumeCaptureMouseDown);
	// One for each of the three SetInputMode calls; changing bShowMouseCursor does not add to it.
	EXPECT_EQ(Mode.ApplyCount, 3);
	EXPECT_FALSE(FGameInputTestHelpers::IsMouseCursorShown(GetLocalPlayer()));
}

TEST_F(FGameplayInputTest, FlushedKeysStopTheWalkerAndNeedANewPress)
{
	FGameInputTestHelpers::PressKey(GetLocalPlayer(), EKeys::W);
	TickSeconds(0.5);
	EXPECT_TRUE(PC->IsInputKeyDown(EKeys::W));
	// No ReleaseKey is sent, so the flush alone has to end the held key, and the passing frames
	// must not bring it back.
	PC->FlushPressedKeys();
	TickSeconds(1.0);
	EXPECT_FALSE(PC->IsInputKeyDown(EKeys::W));
	EXPECT_FLOAT_EQ(Speed(), 0.f);
}

TEST_F(FGameplayInputTest, CameraModifiersRunInPriorityOrderAroundTheShakes)
{
	APlayerCameraManager* Camera = PC->PlayerCameraManager;
	ASSERT_NE(Camera, nullptr);
	// Added late-first: the list sorts them in by priority around the shake modifier (127).
	UInputTestLateModifier* Late = Cast<UInputTestLateModifier>(Camera->AddNewCameraModifier(UInputTestLateModifier::StaticClass()));
	UInputTestEarlyModifier* Early = Cast<UInputTestEarlyModifier>(Camera->AddNewCameraModifier(UInputTestEarlyModifier::StaticClass()));
	ASSERT_NE(Late, nullptr);
	ASSERT_NE(Early, nullptr);
	const TArray<TObjectPtr<UCameraModifier>>& List = Camera->GetModifierList();
	// The two added here and the shake modifier that the camera manager already holds.
	ASSERT_EQ(List.Num(), 3);
	EXPECT_EQ(List[0], Early);
	EXPECT_TRUE(List[1]->IsA(UCameraModifier_CameraShake::StaticClass()));
	EXPECT_EQ(List[2], Late);
	EXPECT_EQ(Camera->FindCameraModifierByClass(UInputTestLateModifier::StaticClass()), Late);
	// A search by base class matches any modifier in the list, so the first one is returned.
	EXPECT_EQ(Camera->FindCameraModifierByClass(UCameraModifier::StaticClass()), Early);

	TickFrames(1);
	EXPECT_FLOAT_EQ(Early->Seen.FOV, 90.f);
	// Late sees the 10 that Early added to 90, which shows that changes pass from one modifier to
	// the next within a frame.
	EXPECT_FLOAT_EQ(Late->Seen.FOV, 100.f);
	// (90 + 10) × 2, not 90 × 2 + 10.
	EXPECT_FLOAT_EQ(Camera->GetFOVAngle(), 200.f);

	Early->DisableModifier(true);
	TickFrames(1);
	// With Early off, just the doubling is left: 90 * 2 = 180.
	EXPECT_FLOAT_EQ(Camera->GetFOVAngle(), 180.f);
	EXPECT_TRUE(Camera->RemoveCameraModifier(Late));
	EXPECT_EQ(Camera->FindCameraModifierByClass(UInputTestLateModifier::StaticClass()), nullptr);
	TickFrames(1);
	EXPECT_FLOAT_EQ(Camera->GetFOVAngle(), 90.f);
}

TEST_F(FGameplayInputTest, ShakeIsScaledByTheScaleItWasStartedWith)
{
	// Before and After sit on either side of the shake modifier, so the difference between the
	// yaws they record is what the shake added.
	APlayerCameraManager* Camera = PC->PlayerCameraManager;
	UInputTestEarlyModifier* Before = Cast<UInputTestEarlyModifier>(Camera->AddNewCameraModifier(UInputTestEarlyModifier::StaticClass()));
	UInputTestLateModifier* After = Cast<UInputTestLateModifier>(Camera->AddNewCameraModifier(UInputTestLateModifier::StaticClass()));

	struct FCase
	{
		float Scale;
		float ExpectedYawOffset;
	};
	// A quarter period of a 1 Hz wave of amplitude 10 is its peak.
	for (const FCase& Case : {FCase{1.f, 10.f}, FCase{0.5f, 5.f}, FCase{0.f, 0.f}})
	{
		SCOPED_TRACE(Case.Scale);
		// Ends the shake of the previous row, which would otherwise add to this one.
		Camera->StopAllCameraShakes();
		ASSERT_NE(Camera->StartCameraShake(UInputTestYawShake::StaticClass(), Case.Scale), nullptr);
		// Called directly instead of ticking the game, so the shake advances by exactly 0.25 s.
		Camera->UpdateCamera(0.25f);
		const float Offset = FRotator::NormalizeAxis(After->Seen.Rotation.Yaw - Before->Seen.Rotation.Yaw);
		EXPECT_NEAR(Offset, Case.ExpectedYawOffset, 0.001f);
		// The final view has to carry the same offset, since Late changes the field of view and
		// leaves the yaw alone. NormalizeAxis keeps a difference across the 360 degree wrap small.
		EXPECT_NEAR(FRotator::NormalizeAxis(Camera->GetCameraRotation().Yaw - Before->Seen.Rotation.Yaw), Case.ExpectedYawOffset, 0.001f);
	}

	Camera->StopAllCameraShakes();
	Camera->UpdateCamera(0.25f);
	EXPECT_NEAR(FRotator::NormalizeAxis(Camera->GetCameraRotation().Yaw - Before->Seen.Rotation.Yaw), 0.f, 0.001f);
}

TEST_F(FGameplayInputTest, ViewTargetBlendsFromThePawnToAnotherActor)
{
	APlayerCameraManager* Camera = PC->PlayerCameraManager;
	AActor* Target = GetWorld()->SpawnActor<AActor>(AActor::StaticClass());
	ASSERT_NE(Target, nullptr);
	// A plain AActor has no root component, and without one it has no location to set.
	Target->SetRootComponent(NewObject<USceneComponent>(Target, USceneComponent::StaticClass(), TEXT("Root")));
	Target->GetRootComponent()->RegisterComponent();
	Target->SetActorLocation(FVector(1000.f, 0.f, 0.f));
	TickFrames(1);
	// Taken after a tick, so it is the pawn's view from which the blend starts.
	const FVector From = Camera->GetCameraLocation();

	PC->SetViewTargetWithBlend(Target, 1.f, VTBlend_Linear);
	TickSeconds(0.5);
	// Halfway through a linear blend of 1 s. The camera covers up to about 1000 units in that
	// second, so a tolerance of 1 unit allows roughly a millisecond of error.
	EXPECT_NEAR(Camera->GetCameraLocation().X, From.X + (1000.f - From.X) * 0.5f, 1.f);
	// Brings the total to 1.1 s, past the end of the blend.
	TickSeconds(0.6);
	EXPECT_EQ(Camera->GetViewTarget(), Target);
	EXPECT_TRUE(Camera->GetCameraLocation().Equals(FVector(1000.f, 0.f, 0.f), 0.01f));
}
