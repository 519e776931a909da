/*
 * Plays the example character in the gameplay map through simulated keys, mouse and stick, then
 * reads the result from the pawn, its movement and camera, or the controller. The settings
 * subsystem holds the hold-or-toggle choice, the field of view and the key overrides; tests write
 * there and tick before looking, because changes and input take effect in the frames that follow.
 * The last fixture adds a project's own Jump mapping by ini, to show that the character's default
 * keys fill in only the names a project lacks.
 */
#include "Camera/CameraComponent.h"
#include "Engine/GameInstance.h"
#include "Examples/TalmerExampleCharacter.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerInput.h"
#include "GameInputTestHelpers.h"
#include "GameTestEngine.h"
#include "Settings/KeyBinding/TalmerAllBindingsSetting.h"
#include "Settings/KeyBinding/TalmerKeyBindingSetting.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

// The gameplay map gives the player the example character; the project has no input settings.
class FTalmerExampleCharacterTest : public FTalmerGameTestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerGameTestBase::SetUp();
		if (!HasFatalFailure())
		{
			TickFrames(2);
		}
	}

	// Null when the pawn is of another class, so tests assert on it before use.
	ATalmerExampleCharacter* Character() const { return Cast<ATalmerExampleCharacter>(GetPlayerController()->GetPawn()); }
	UTalmerSettingsSubsystem* Settings() const { return GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>(); }

	// The frames between press and release let the game see the key down first, and the frames
	// after let it handle the release. In toggle mode one tap is therefore one switch.
	void Tap(const FKey& Key)
	{
		FGameInputTestHelpers::PressKey(GetPlayerController(), Key);
		TickFrames(2);
		FGameInputTestHelpers::ReleaseKey(GetPlayerController(), Key);
		TickFrames(2);
	}

	// Keeps the order of the mappings, which the comparisons rely on: the keyboard key comes
	// before the gamepad key.
	TArray<FKey> ActionKeys(const TCHAR* Name) const
	{
		TArray<FKey> Keys;
		for (const FInputActionKeyMapping& Mapping : GetPlayerController()->PlayerInput->GetKeysForAction(FName(Name)))
		{
			Keys.Add(Mapping.Key);
		}
		return Keys;
	}
};

TEST_F(FTalmerExampleCharacterTest, TheDefaultKeysDriveTheCharacterWithoutAnyInputSettings)
{
	ATalmerExampleCharacter* Pawn = Character();
	ASSERT_TRUE(Pawn);
	APlayerController* PC = GetPlayerController();
	const FVector Start = Pawn->GetActorLocation();

	FGameInputTestHelpers::PressKey(PC, EKeys::W);
	TickSeconds(0.5);
	FGameInputTestHelpers::ReleaseKey(PC, EKeys::W);
	// Full walking speed would cover about 210 units in half a second; 50 leaves room for
	// acceleration while still ruling out a mere drift.
	EXPECT_GT(Pawn->GetActorLocation().X - Start.X, 50.f) << "W walks forward";

	const float YawBefore = PC->GetControlRotation().Yaw;
	FGameInputTestHelpers::MoveMouse(PC, 10.f, 0.f);
	TickFrames(1);
	// Normalizing keeps a turn across the 0/360 seam small: from 355 to 5 degrees the raw
	// difference is -350, normalized 10.
	EXPECT_NEAR(FRotator::NormalizeAxis(PC->GetControlRotation().Yaw - YawBefore), 10.f * PC->InputYawScale, 0.01f) << "the mouse turns";

	FGameInputTestHelpers::PressKey(PC, EKeys::LeftShift);
	TickFrames(2);
	EXPECT_FLOAT_EQ(Pawn->GetCharacterMovement()->MaxWalkSpeed, 760.f);
	FGameInputTestHelpers::ReleaseKey(PC, EKeys::LeftShift);
	TickFrames(2);
	EXPECT_FLOAT_EQ(Pawn->GetCharacterMovement()->MaxWalkSpeed, 420.f);

	FGameInputTestHelpers::PressKey(PC, EKeys::C);
	// The movement component applies a crouch in its own update, not at the key press, so a few
	// frames must pass before the flag is read.
	TickFrames(3);
	EXPECT_TRUE(Pawn->bIsCrouched);
	FGameInputTestHelpers::ReleaseKey(PC, EKeys::C);
	TickFrames(3);
	EXPECT_FALSE(Pawn->bIsCrouched);

	// The stick looks up as the mouse does: both scales carry the same sign.
	TArray<FInputAxisKeyMapping> LookUp = PC->PlayerInput->GetKeysForAxis(TEXT("LookUp"));
	TArray<FInputAxisKeyMapping> Turn = PC->PlayerInput->GetKeysForAxis(TEXT("Turn"));
	// A key with no mapping gives 0, which none of the expected scales equals, so a lost mapping
	// fails the test.
	auto ScaleOf = [](const TArray<FInputAxisKeyMapping>& Mappings, const FKey& Key)
	{
		const FInputAxisKeyMapping* Found = Mappings.FindByPredicate([&Key](const FInputAxisKeyMapping& M)
																	 { return M.Key == Key; });
		return Found ? Found->Scale : 0.f;
	};
	EXPECT_FLOAT_EQ(ScaleOf(Turn, EKeys::MouseX), 1.f);
	EXPECT_FLOAT_EQ(ScaleOf(Turn, EKeys::Gamepad_RightX), 2.5f);
	EXPECT_FLOAT_EQ(ScaleOf(LookUp, EKeys::MouseY), -1.f);
	EXPECT_FLOAT_EQ(ScaleOf(LookUp, EKeys::Gamepad_RightY), -2.5f);
	EXPECT_EQ(ActionKeys(TEXT("Interact")), (TArray<FKey>{EKeys::E, EKeys::Gamepad_FaceButton_Left}));
}

TEST_F(FTalmerExampleCharacterTest, HoldAndToggleModesForSprintAndCrouch)
{
	ATalmerExampleCharacter* Pawn = Character();
	ASSERT_TRUE(Pawn && Settings());
	APlayerController* PC = GetPlayerController();

	// 1 is toggle and 0 is hold; this one value governs both sprint and crouch.
	Settings()->SetValue(TEXT("Controls.ToggleMode"), 1.f);
	Tap(EKeys::LeftShift);
	EXPECT_TRUE(Pawn->IsSprinting()) << "releasing does nothing in toggle mode";
	EXPECT_FLOAT_EQ(Pawn->GetCharacterMovement()->MaxWalkSpeed, 760.f);
	Tap(EKeys::LeftShift);
	EXPECT_FALSE(Pawn->IsSprinting()) << "a second press stops";

	Tap(EKeys::C);
	EXPECT_TRUE(Pawn->bIsCrouched);
	Tap(EKeys::C);
	EXPECT_FALSE(Pawn->bIsCrouched) << "pressing while crouched stands up";

	// Both toggles were switched off again above, so the hold part starts from a walking, standing
	// character.
	Settings()->SetValue(TEXT("Controls.ToggleMode"), 0.f);
	FGameInputTestHelpers::PressKey(PC, EKeys::LeftShift);
	TickFrames(2);
	EXPECT_TRUE(Pawn->IsSprinting());
	FGameInputTestHelpers::ReleaseKey(PC, EKeys::LeftShift);
	TickFrames(2);
	EXPECT_FALSE(Pawn->IsSprinting());
}

TEST_F(FTalmerExampleCharacterTest, TheFieldOfViewFollowsTheSettingWithinTheRowsRange)
{
	ATalmerExampleCharacter* Pawn = Character();
	ASSERT_TRUE(Pawn && Settings() && Pawn->Camera);
	EXPECT_FLOAT_EQ(Pawn->Camera->FieldOfView, 90.f);
	struct FCase
	{
		float Stored;
		float Expected;
	};
	// The camera keeps to 70 through 110: a stored 200 shows as 110 and a stored 10 as 70, while
	// 100 and 70 pass unchanged.
	for (const FCase& Case : {FCase{100.f, 100.f}, FCase{70.f, 70.f}, FCase{200.f, 110.f}, FCase{10.f, 70.f}})
	{
		Settings()->SetValue(TEXT("Game.FieldOfView"), Case.Stored);
		TickFrames(1);
		EXPECT_FLOAT_EQ(Pawn->Camera->FieldOfView, Case.Expected) << Case.Stored;
	}
}

TEST_F(FTalmerExampleCharacterTest, AStickTurnsAsFarPerSecondAtAnyFrameRate)
{
	ATalmerExampleCharacter* Pawn = Character();
	ASSERT_TRUE(Pawn);
	APlayerController* PC = GetPlayerController();
	TArray<float> Turned;
	// Each pass simulates one second, in 30, 60 or 120 frames. A turn applied per frame without
	// regard to its length would come out four times as large at 120 as at 30.
	for (const double Step : {1.0 / 30.0, 1.0 / 60.0, 1.0 / 120.0})
	{
		// Each pass must start from yaw 0, since the final yaw is taken as the amount turned.
		PC->SetControlRotation(FRotator::ZeroRotator);
		FGameInputTestHelpers::SetAnalog(PC, EKeys::Gamepad_RightX, 0.5f);
		const int32 Frames = (int32)FMath::RoundToInt(1.0 / Step);
		for (int32 Frame = 0; Frame < Frames; ++Frame)
		{
			Game().TickOnce(Step);
		}
		// The stick is centred before the extra frame so that its deflection does not leak into
		// the next pass.
		FGameInputTestHelpers::SetAnalog(PC, EKeys::Gamepad_RightX, 0.f);
		Game().TickOnce(Step);
		Turned.Add(FRotator::NormalizeAxis(PC->GetControlRotation().Yaw));
	}
	ASSERT_EQ(Turned.Num(), 3);
	// Without this, a stick that did nothing would pass the two comparisons below with three
	// zeros.
	EXPECT_GT(FMath::Abs(Turned[1]), 10.f);
	EXPECT_NEAR(Turned[0], Turned[1], FMath::Abs(Turned[1]) * 0.05f);
	EXPECT_NEAR(Turned[2], Turned[1], FMath::Abs(Turned[1]) * 0.05f);
}

TEST_F(FTalmerExampleCharacterTest, ItsDefaultKeysAreBindingsThePlayerSeesAndRebinds)
{
	ATalmerExampleCharacter* Pawn = Character();
	ASSERT_TRUE(Pawn && Settings());
	APlayerController* PC = GetPlayerController();
	// Name, source and scale together identify the binding, so they have to describe the
	// character's own crouch mapping for the lookups to find it.
	FTalmerBindingId Crouch;
	Crouch.Name = TEXT("Crouch");
	Crouch.Source = ETalmerBindingSource::ActionMapping;
	Crouch.AxisScale = 1.f;
	EXPECT_EQ(Settings()->GetDefaultBindingKey(Crouch, ETalmerBindingSlot::Primary), EKeys::C);
	EXPECT_EQ(Settings()->GetDefaultBindingKey(Crouch, ETalmerBindingSlot::Gamepad), EKeys::Gamepad_FaceButton_Right);
	EXPECT_EQ(Settings()->GetBindingKey(Crouch, ETalmerBindingSlot::Primary), EKeys::C);

	// The Controls tab lists them like the project's own bindings.
	UTalmerSetting_AllBindings* All = NewObject<UTalmerSetting_AllBindings>(GetTransientPackage());
	// The context comes before the expansion, which needs the settings and the player to find that
	// player's bindings.
	All->SetContext(Settings(), GetPlayerController());
	TArray<UTalmerSetting*> Rows;
	All->ExpandChildren(Rows, GetTransientPackage());
	TArray<FString> Labels;
	for (UTalmerSetting* Row : Rows)
	{
		// Rows of other kinds are passed over, so the list below speaks only of key bindings.
		if (UTalmerSetting_KeyBinding* Binding = Cast<UTalmerSetting_KeyBinding>(Row))
		{
			EXPECT_TRUE(Binding->IsAvailable()) << Binding->Binding.Name.ToString();
			Labels.Add(Binding->DisplayName.ToString());
		}
	}
	// The order counts: actions first, then axes. The two movement axes give one row per
	// direction, while turning and looking give one row each.
	EXPECT_EQ(Labels, (TArray<FString>{TEXT("Jump"), TEXT("Sprint"), TEXT("Crouch"), TEXT("Interact"), TEXT("Move Forward"), TEXT("Move Backward"), TEXT("Move Right"),
									   TEXT("Move Left"), TEXT("Turn"), TEXT("Look Up / Down")}));

	// Rebinding replaces the default key for this player, and only in memory and the player's record.
	Settings()->SetBinding(Crouch, ETalmerBindingSlot::Primary, EKeys::V, 0);
	TickFrames(2);
	// Only the primary slot was rebound, so the gamepad key stays beside the new one.
	EXPECT_EQ(ActionKeys(TEXT("Crouch")), (TArray<FKey>{EKeys::V, EKeys::Gamepad_FaceButton_Right}));
	FGameInputTestHelpers::PressKey(PC, EKeys::C);
	TickFrames(3);
	EXPECT_FALSE(Pawn->bIsCrouched) << "the old key does nothing";
	FGameInputTestHelpers::ReleaseKey(PC, EKeys::C);
	FGameInputTestHelpers::PressKey(PC, EKeys::V);
	TickFrames(3);
	EXPECT_TRUE(Pawn->bIsCrouched);
	FGameInputTestHelpers::ReleaseKey(PC, EKeys::V);
	TickFrames(3);

	// Resetting the binding brings the character's key back.
	Settings()->SetBinding(Crouch, ETalmerBindingSlot::Primary, EKeys::C, 0);
	// Binding the default key again must remove the stored override rather than record C as one,
	// which the next check shows.
	TickFrames(2);
	EXPECT_TRUE(Settings()->GetKeyOverrides().IsEmpty()) << "a default is no override";
	EXPECT_EQ(ActionKeys(TEXT("Crouch")), (TArray<FKey>{EKeys::C, EKeys::Gamepad_FaceButton_Right}));
}

// A project with a jump of its own keeps its keys; the defaults still fill the names it lacks.
class FTalmerExampleCharacterProjectInputTest : public FTalmerExampleCharacterTest
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		// The plus sign adds an entry to the mapping array in the project's input settings.
		Options.ProjectIni.Add(TEXT("Input"), TEXT("[/Script/Engine.InputSettings]\n+ActionMappings=(ActionName=\"Jump\",Key=J)\n"));
	}
};

TEST_F(FTalmerExampleCharacterProjectInputTest, AProjectsOwnActionKeepsOnlyItsOwnKeys)
{
	ASSERT_TRUE(Character());
	// The character's gamepad key for Jump is left out as well: the project's mapping replaces the
	// whole set for that name, not just the keyboard key.
	EXPECT_EQ(ActionKeys(TEXT("Jump")), (TArray<FKey>{EKeys::J}));
	EXPECT_EQ(ActionKeys(TEXT("Sprint")), (TArray<FKey>{EKeys::LeftShift, EKeys::Gamepad_LeftThumbstick}));
	EXPECT_EQ(ActionKeys(TEXT("Crouch")), (TArray<FKey>{EKeys::C, EKeys::Gamepad_FaceButton_Right}));
}
