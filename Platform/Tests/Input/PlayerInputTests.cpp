/*
 * Feeds simulated key, stick and mouse events to one player's input object and checks which action
 * bindings fire and what values the axes give. The tests share a fixture that loads one fixed
 * project input configuration, so their expected counts, orders and scales come from that text. A
 * test binds actions or axes first, then sends raw events, then processes a frame. Bindings and
 * axis values answer only to processed frames, so the checks on them follow a frame call.
 */
#include "Components/InputComponent.h"
#include "GameFramework/InputSettings.h"
#include "GameFramework/PlayerInput.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "TestEngine.h"
#include "UObject/ObjectConfig.h"
#include "UObject/UObjectGlobals.h"

namespace
{
	// Several tests depend on the counts and order here: five action mappings, three axis configs,
	// SpaceBar first for Jump, S second for MoveForward. Fields left out of an entry take their
	// defaults, so the second Jump entry asks for no modifier. Adding or moving a line means
	// updating the expected numbers below.
	const TCHAR* const ProjectInputIni = TEXT(
		"[/Script/Engine.InputSettings]\n"
		"bAltEnterTogglesFullscreen=False\n"
		"+ActionMappings=(ActionName=\"Jump\",bShift=False,bCtrl=False,bAlt=False,bCmd=False,Key=SpaceBar)\n"
		"+ActionMappings=(ActionName=\"Jump\",Key=Gamepad_FaceButton_Bottom)\n"
		"+ActionMappings=(ActionName=\"Inspect\",Key=K)\n"
		"+ActionMappings=(ActionName=\"InspectAll\",bShift=True,Key=K)\n"
		"+ActionMappings=(ActionName=\"NavUp\",Key=Gamepad_LeftStick_Up)\n"
		"+AxisMappings=(AxisName=\"MoveForward\",Scale=1.000000,Key=W)\n"
		"+AxisMappings=(AxisName=\"MoveForward\",Scale=-1.000000,Key=S)\n"
		"+AxisMappings=(AxisName=\"MoveForward\",Scale=1.000000,Key=Gamepad_LeftY)\n"
		"+AxisMappings=(AxisName=\"Turn\",Scale=1.000000,Key=MouseX)\n"
		"+AxisMappings=(AxisName=\"Turn\",Scale=2.500000,Key=Gamepad_RightX)\n"
		"+AxisConfig=(AxisKeyName=\"Gamepad_LeftY\",AxisProperties=(DeadZone=0.25,Exponent=1.0,Sensitivity=1.0,bInvert=False))\n"
		"+AxisConfig=(AxisKeyName=\"MouseX\",AxisProperties=(DeadZone=0.0,Sensitivity=0.5,bInvert=True))\n"
		"+AxisConfig=(AxisKeyName=\"Gamepad_RightX\",AxisProperties=(DeadZone=0.0,Exponent=2.0,Sensitivity=1.0))\n");

	// One player's input with one component that counts what fires.
	class FPlayerInputTest : public FTalmerTestBase
	{
	protected:
		void ConfigureOptions(FTestEngineOptions& Options) override { Options.ProjectIni.Add(TEXT("Input"), ProjectInputIni); }

		void SetUp() override
		{
			FTalmerTestBase::SetUp();
			FObjectConfig::InstallHooks();
			// Created after the base set-up and the hooks, because the tests expect a new player
			// to hold the project's mappings from the start.
			Input = NewObject<UPlayerInput>();
			Component = NewObject<UInputComponent>();
		}

		// Binds a lambda that adds one to a fresh counter and returns a reference to that counter,
		// so a test can read the running total after later frames. Bindings are added in call
		// order, which matters to a test that picks one by index.
		int32& CountAction(const TCHAR* ActionName, EInputEvent Event = IE_Pressed)
		{
			TSharedPtr<int32> Counter = MakeShared<int32>(0);
			Counters.Add(Counter);
			FInputActionBinding Binding(FName(ActionName), Event);
			Binding.ActionDelegate.BindLambda([Counter]()
											  { ++*Counter; });
			Component->AddActionBinding(Binding);
			return *Counter;
		}

		void BindAxis(const TCHAR* AxisName) { Component->BindAxis(FName(AxisName)); }

		// Runs one unpaused frame of a sixtieth of a second with the fixture's component alone on
		// the stack. Tests that need a second component or a paused frame call ProcessInputStack
		// themselves.
		void Frame() { Input->ProcessInputStack({Component}, 1.f / 60.f, false); }
		void Press(const FKey& Key) { Input->InputKey(Key, IE_Pressed, 1.f, Key.IsGamepadKey()); }
		void Release(const FKey& Key) { Input->InputKey(Key, IE_Released, 0.f, Key.IsGamepadKey()); }
		// Sends a single sample with the same time step as Frame. For a stick the value is a
		// position that holds until the next sample; for the mouse it is a movement.
		void Analog(const FKey& Key, float Value) { Input->InputAxis(Key, Value, 1.f / 60.f, 1, Key.IsGamepadKey()); }

		UPlayerInput* Input = nullptr;
		UInputComponent* Component = nullptr;
		// Holds pointers, not integers, so growing the array does not move a counter that an
		// earlier CountAction call returned by reference. The lambda shares ownership as well.
		TArray<TSharedPtr<int32>> Counters;
	};
}

TEST_F(FPlayerInputTest, SettingsComeFromTheProjectInputIniAndPlayersCopyThem)
{
	const UInputSettings* Settings = GetDefault<UInputSettings>();
	EXPECT_FALSE(Settings->bAltEnterTogglesFullscreen);
	// The ini does not name this setting, so it must keep its default beside the one that was
	// overridden.
	EXPECT_TRUE(Settings->bF11TogglesFullscreen);

	TArray<FName> Names;
	Settings->GetActionNames(Names);
	// Jump has two mappings but is listed once, and the names keep the order of their first
	// mapping.
	EXPECT_EQ(Names, (TArray<FName>{TEXT("Jump"), TEXT("Inspect"), TEXT("InspectAll"), TEXT("NavUp")}));
	// The array still holds the action names here. The check below passes only if the getter
	// replaces the old content.
	Settings->GetAxisNames(Names);
	EXPECT_EQ(Names, (TArray<FName>{TEXT("MoveForward"), TEXT("Turn")}));

	TArray<FInputActionKeyMapping> Jump;
	Settings->GetActionMappingByName(TEXT("Jump"), Jump);
	ASSERT_EQ(Jump.Num(), 2);
	EXPECT_EQ(Jump[0].Key, EKeys::SpaceBar);
	EXPECT_EQ(Jump[1].Key, EKeys::Gamepad_FaceButton_Bottom);
	TArray<FInputActionKeyMapping> InspectAll;
	Settings->GetActionMappingByName(TEXT("InspectAll"), InspectAll);
	ASSERT_EQ(InspectAll.Num(), 1);
	EXPECT_TRUE(InspectAll[0].bShift);
	EXPECT_FALSE(InspectAll[0].bCtrl);

	TArray<FInputAxisKeyMapping> Forward;
	Settings->GetAxisMappingByName(TEXT("MoveForward"), Forward);
	ASSERT_EQ(Forward.Num(), 3);
	EXPECT_EQ(Forward[1].Key, EKeys::S);
	EXPECT_FLOAT_EQ(Forward[1].Scale, -1.f);
	ASSERT_EQ(Settings->AxisConfig.Num(), 3);
	EXPECT_FLOAT_EQ(Settings->AxisConfig[0].AxisProperties.DeadZone, 0.25f);
	EXPECT_TRUE(Settings->AxisConfig[1].AxisProperties.bInvert);

	// The player's copy changes alone, and restoring the defaults takes the project's again.
	EXPECT_EQ(Input->ActionMappings.Num(), Settings->GetActionMappings().Num());
	// Removes the SpaceBar mapping, which leaves Jump with the gamepad button alone. The key
	// lookup must follow without an explicit rebuild, while the settings keep all five mappings.
	Input->RemoveActionMapping(Jump[0]);
	EXPECT_EQ(Input->GetKeysForAction(TEXT("Jump")).Num(), 1);
	EXPECT_EQ(Settings->GetActionMappings().Num(), 5);
	Input->ForceRebuildingKeyMaps(true);
	EXPECT_EQ(Input->GetKeysForAction(TEXT("Jump")).Num(), 2);
}

TEST_F(FPlayerInputTest, ShiftChordMasksThePlainKeyOnlyWhileShiftIsHeld)
{
	// Both actions sit on K and differ only in the Shift flag. The references stay live, so the
	// expected numbers below are running totals.
	const int32& Inspect = CountAction(TEXT("Inspect"));
	const int32& InspectAll = CountAction(TEXT("InspectAll"));

	Press(EKeys::K);
	Frame();
	EXPECT_EQ(Inspect, 1);
	EXPECT_EQ(InspectAll, 0);
	Release(EKeys::K);
	Frame();

	// Shift goes down before K so the chord is complete when K is pressed. The mapping asks for
	// Shift without naming a side, so the right key must do.
	Press(EKeys::RightShift);
	Press(EKeys::K);
	Frame();
	EXPECT_EQ(Inspect, 1) << "plain K is masked by Shift+K";
	EXPECT_EQ(InspectAll, 1);
	Release(EKeys::K);
	Release(EKeys::RightShift);
	Frame();

	// A modifier that no mapping asks for does not stop the plain key.
	Press(EKeys::LeftControl);
	Press(EKeys::K);
	Frame();
	EXPECT_EQ(Inspect, 2);
	EXPECT_EQ(InspectAll, 1);
}

TEST_F(FPlayerInputTest, AxisIsTheSumOfShapedKeyValuesTimesScale)
{
	BindAxis(TEXT("MoveForward"));
	BindAxis(TEXT("Turn"));
	const auto Forward = [this]()
	{ return Component->GetAxisValue(TEXT("MoveForward")); };
	const auto Turn = [this]()
	{ return Component->GetAxisValue(TEXT("Turn")); };

	// W stays down until its release further below, so it adds 1 to each MoveForward sum up to
	// there.
	Press(EKeys::W);
	Frame();
	EXPECT_FLOAT_EQ(Forward(), 1.f);
	// Opposite keys cancel: W gives 1 * 1 and S gives 1 * -1, in total 0.
	Press(EKeys::S);
	Frame();
	EXPECT_FLOAT_EQ(Forward(), 0.f);
	Release(EKeys::S);

	// Stick with a 0.25 dead zone: inside reads 0, outside is stretched back to 0..1.
	Analog(EKeys::Gamepad_LeftY, 0.2f);
	Frame();
	EXPECT_FLOAT_EQ(Forward(), 1.f);
	// The shaped stick value is (0.625 - 0.25) / (1 - 0.25) = 0.5, and W adds 1, which makes 1.5.
	Analog(EKeys::Gamepad_LeftY, 0.625f);
	Frame();
	EXPECT_FLOAT_EQ(Forward(), 1.5f);
	Release(EKeys::W);
	// Full deflection stays full after the dead zone is cut out, and the sign is kept. With W
	// released the stick is the only contribution.
	Analog(EKeys::Gamepad_LeftY, -1.f);
	Frame();
	EXPECT_FLOAT_EQ(Forward(), -1.f);
	EXPECT_FLOAT_EQ(Input->GetRawKeyValue(EKeys::Gamepad_LeftY), -1.f);

	// Mouse: sensitivity 0.5, inverted; movement counts only in the frame it happened.
	Analog(EKeys::MouseX, 3.f);
	// Two movements within one frame add up: (3 + 1) * 0.5, inverted, gives -2.
	Analog(EKeys::MouseX, 1.f);
	Frame();
	EXPECT_FLOAT_EQ(Turn(), -2.f);
	Frame();
	EXPECT_FLOAT_EQ(Turn(), 0.f);

	// Exponent 2 keeps the sign; then the mapping's scale of 2.5.
	Analog(EKeys::Gamepad_RightX, -0.5f);
	// The shaped value is -(0.5 * 0.5) = -0.25, and times 2.5 that is -0.625.
	Frame();
	EXPECT_FLOAT_EQ(Turn(), -0.625f);
}

TEST_F(FPlayerInputTest, AxisPropertiesArePerPlayerAndRestoredWithTheDefaults)
{
	FInputAxisProperties Properties;
	// No AxisConfig entry names this key, so the lookup reports false.
	EXPECT_FALSE(Input->GetAxisProperties(EKeys::Gamepad_LeftX, Properties));
	ASSERT_TRUE(Input->GetAxisProperties(EKeys::MouseX, Properties));
	EXPECT_FLOAT_EQ(Properties.Sensitivity, 0.5f);

	Properties.Sensitivity = 3.f;
	Properties.bInvert = false;
	Input->SetAxisProperties(EKeys::MouseX, Properties);
	FInputAxisProperties LeftX;
	LeftX.DeadZone = 0.1f;
	Input->SetAxisProperties(EKeys::Gamepad_LeftX, LeftX);
	// With false the maps are rebuilt from the player's own values, so both changes above must
	// survive. With true, further below, they are dropped.
	Input->ForceRebuildingKeyMaps(false);

	BindAxis(TEXT("Turn"));
	Analog(EKeys::MouseX, 2.f);
	Frame();
	// Movement 2 times the new sensitivity 3, no longer inverted, with a mapping scale of 1, gives
	// 6.
	EXPECT_FLOAT_EQ(Component->GetAxisValue(TEXT("Turn")), 6.f);
	EXPECT_TRUE(Input->GetAxisProperties(EKeys::Gamepad_LeftX, Properties));
	// The player has gained an entry for Gamepad_LeftX, but the shared settings must still hold
	// their three.
	EXPECT_EQ(GetDefault<UInputSettings>()->AxisConfig.Num(), 3);

	Input->ForceRebuildingKeyMaps(true);
	EXPECT_FALSE(Input->GetAxisProperties(EKeys::Gamepad_LeftX, Properties));
	ASSERT_TRUE(Input->GetAxisProperties(EKeys::MouseX, Properties));
	EXPECT_FLOAT_EQ(Properties.Sensitivity, 0.5f);
	EXPECT_TRUE(Properties.bInvert);
}

TEST_F(FPlayerInputTest, StickDirectionsArePressedPastHalfwayAndReleasedBelow)
{
	const int32& NavUp = CountAction(TEXT("NavUp"));
	const int32& NavUpReleased = CountAction(TEXT("NavUp"), IE_Released);

	// One stick position and the state expected after its frame. The two counts are running
	// totals, so the rows build on one another and cannot be reordered.
	struct FStep
	{
		float LeftY;
		bool bUp;
		bool bDown;
		int32 UpPresses;
		int32 UpReleases;
	};
	// Exactly 0.5 does not count as pressed. The raw position is what is compared: 0.6 is pressed
	// although the dead zone would shape it to (0.6 - 0.25) / 0.75, about 0.47. Staying pressed at
	// 0.9 must not fire a second press.
	const FStep Steps[] = {
		{0.4f, false, false, 0, 0},
		{0.5f, false, false, 0, 0},
		{0.6f, true, false, 1, 0},
		{0.9f, true, false, 1, 0},
		{0.3f, false, false, 1, 1},
		{-0.8f, false, true, 1, 1},
		// Straight across the centre: the down direction goes, the up one comes.
		{1.f, true, false, 2, 1},
	};
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(Step.LeftY);
		Analog(EKeys::Gamepad_LeftY, Step.LeftY);
		Frame();
		EXPECT_EQ(Input->IsPressed(EKeys::Gamepad_LeftStick_Up), Step.bUp);
		EXPECT_EQ(Input->IsPressed(EKeys::Gamepad_LeftStick_Down), Step.bDown);
		EXPECT_EQ(NavUp, Step.UpPresses);
		EXPECT_EQ(NavUpReleased, Step.UpReleases);
	}
	// The last step jumped from -0.8 to 1, so one frame holds both the release of down and the
	// press of up.
	EXPECT_TRUE(Input->WasJustPressed(EKeys::Gamepad_LeftStick_Up));
	EXPECT_TRUE(Input->WasJustReleased(EKeys::Gamepad_LeftStick_Down));
	EXPECT_FALSE(Input->IsPressed(EKeys::Gamepad_RightStick_Up));
}

TEST_F(FPlayerInputTest, EngineDefinedMappingsReachEveryPlayerButNotTheProjectSettings)
{
	// Created before the mappings are added, so the loop below shows that they also reach players
	// that already exist.
	UPlayerInput* Other = NewObject<UPlayerInput>();
	EXPECT_EQ(Input->GetKeysForAction(TEXT("Dash")).Num(), 0);

	UPlayerInput::AddEngineDefinedActionMapping(FInputActionKeyMapping(TEXT("Dash"), EKeys::LeftAlt));
	UPlayerInput::AddEngineDefinedAxisMapping(FInputAxisKeyMapping(TEXT("Strafe"), EKeys::D, 1.f));

	for (UPlayerInput* Player : {Input, Other})
	{
		ASSERT_EQ(Player->GetKeysForAction(TEXT("Dash")).Num(), 1);
		EXPECT_EQ(Player->GetKeysForAction(TEXT("Dash"))[0].Key, EKeys::LeftAlt);
		EXPECT_EQ(Player->GetKeysForAxis(TEXT("Strafe")).Num(), 1);
	}
	// Restoring the defaults must not drop the engine-defined mapping. The next checks also show
	// that it is not counted in the player's own ActionMappings, whose number still equals the
	// project's.
	Input->ForceRebuildingKeyMaps(true);
	EXPECT_EQ(Input->GetKeysForAction(TEXT("Dash")).Num(), 1);
	EXPECT_EQ(Input->ActionMappings.Num(), GetDefault<UInputSettings>()->GetActionMappings().Num());

	TArray<FName> Names;
	GetDefault<UInputSettings>()->GetActionNames(Names);
	EXPECT_FALSE(Names.Contains(FName(TEXT("Dash"))));

	const int32& Dash = CountAction(TEXT("Dash"));
	Press(EKeys::LeftAlt);
	Frame();
	EXPECT_EQ(Dash, 1);
}

TEST_F(FPlayerInputTest, FlushReleasesHeldKeysOnTheNextFrame)
{
	const int32& JumpReleased = CountAction(TEXT("Jump"), IE_Released);
	BindAxis(TEXT("MoveForward"));
	Press(EKeys::SpaceBar);
	Press(EKeys::W);
	Analog(EKeys::Gamepad_LeftY, 1.f);
	Frame();
	// W gives 1 and the fully pushed stick gives 1.
	EXPECT_FLOAT_EQ(Component->GetAxisValue(TEXT("MoveForward")), 2.f);

	Input->FlushPressedKeys();
	// The key state changes at once, but the release binding fires only when the next frame is
	// processed.
	EXPECT_FALSE(Input->IsPressed(EKeys::SpaceBar));
	EXPECT_EQ(JumpReleased, 0);
	Frame();
	EXPECT_EQ(JumpReleased, 1);
	EXPECT_FLOAT_EQ(Component->GetAxisValue(TEXT("MoveForward")), 0.f);
}

TEST_F(FPlayerInputTest, HigherComponentConsumesItsKeysAndPausedFramesRunOnlyPausedBindings)
{
	UInputComponent* Top = NewObject<UInputComponent>();
	int32 TopJumps = 0;
	FInputActionBinding Binding(TEXT("Jump"), IE_Pressed);
	// The lambda refers to a local variable, so Top must not be processed after this test has
	// returned.
	Binding.ActionDelegate.BindLambda([&TopJumps]()
									  { ++TopJumps; });
	Top->AddActionBinding(Binding);
	const int32& BottomJumps = CountAction(TEXT("Jump"));
	const int32& BottomInspect = CountAction(TEXT("Inspect"));

	Press(EKeys::SpaceBar);
	Press(EKeys::K);
	// The last component in the list is the highest and is served first. Its Jump binding takes
	// SpaceBar away from the lower Jump, while K, which Top does not bind, passes down to Inspect.
	Input->ProcessInputStack({Component, Top}, 1.f / 60.f, false);
	EXPECT_EQ(TopJumps, 1);
	EXPECT_EQ(BottomJumps, 0);
	EXPECT_EQ(BottomInspect, 1);

	// Index 1 is Inspect, because it was bound after Jump.
	Component->GetActionBindings()[1].bExecuteWhenPaused = true;
	Release(EKeys::K);
	Release(EKeys::SpaceBar);
	Press(EKeys::SpaceBar);
	Press(EKeys::K);
	// Both keys were released and pressed anew, but the frame is paused. Top's Jump lacks the flag
	// and stays at 1, while the flagged Inspect goes to 2.
	Input->ProcessInputStack({Component, Top}, 1.f / 60.f, true);
	EXPECT_EQ(TopJumps, 1);
	EXPECT_EQ(BottomInspect, 2);
}

TEST_F(FPlayerInputTest, SavedKeyMappingsGoToTheUserInputIniSorted)
{
	UInputSettings* Settings = UInputSettings::GetInputSettings();
	Settings->AddActionMapping(FInputActionKeyMapping(TEXT("Aim"), EKeys::RightMouseButton));
	// The same mapping a second time is not stored twice: 5 + 1 = 6.
	Settings->AddActionMapping(FInputActionKeyMapping(TEXT("Aim"), EKeys::RightMouseButton));
	EXPECT_EQ(Settings->GetActionMappings().Num(), 6);
	// Adding to the project settings rebuilds every player's maps from them.
	EXPECT_EQ(Input->GetKeysForAction(TEXT("Aim")).Num(), 1);

	Settings->SaveKeyMappings();
	// Saving sorts the live list as well as the file. Aim was added last and now comes first by
	// name.
	EXPECT_EQ(Settings->GetActionMappings()[0].ActionName, FName(TEXT("Aim")));
	FString Saved;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Saved, *FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Config/Linux/Input.ini"))));
	EXPECT_NE(Saved.Find(TEXT("RightMouseButton")), INDEX_NONE) << Saved;
}
