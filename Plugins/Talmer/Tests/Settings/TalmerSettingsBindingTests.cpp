/*
 * Checks how key bindings resolve, how they are stored and how they reach the players' input. The
 * fixture starts a game with two local players on a small set of project mappings, and the tests
 * talk to the settings subsystem of that game. Bindings are read in two ways: through the
 * subsystem's getters, and from the mapping lists of the player inputs, turned into short strings
 * so that key, chord, direction and order are compared together. One test writes the saved
 * record's override list directly to reach states that SetBinding does not produce; the others go
 * through SetBinding.
 */
#include "Engine/GameInstance.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerInput.h"
#include "GameTestEngine.h"
#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Settings/Values/TalmerUserSettingsSave.h"
#include "TalmerSettingsTestListener.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// The project's input: Jump on Space and the A button, Fire on the left mouse button, F with Ctrl
	// and the right trigger, MoveForward on W/Up and the left stick forwards, S/Down backwards.
	const TCHAR* const InputIni = TEXT(
		"[/Script/Engine.InputSettings]\n"
		"+ActionMappings=(ActionName=\"Jump\",Key=SpaceBar)\n"
		"+ActionMappings=(ActionName=\"Jump\",Key=Gamepad_FaceButton_Bottom)\n"
		"+ActionMappings=(ActionName=\"Fire\",Key=LeftMouseButton)\n"
		"+ActionMappings=(ActionName=\"Fire\",Key=F,bCtrl=True)\n"
		"+ActionMappings=(ActionName=\"Fire\",Key=Gamepad_RightTrigger)\n"
		"+ActionMappings=(ActionName=\"Crouch\",Key=C)\n"
		"+AxisMappings=(AxisName=\"MoveForward\",Scale=1.0,Key=W)\n"
		"+AxisMappings=(AxisName=\"MoveForward\",Scale=-1.0,Key=S)\n"
		"+AxisMappings=(AxisName=\"MoveForward\",Scale=1.0,Key=Up)\n"
		"+AxisMappings=(AxisName=\"MoveForward\",Scale=1.0,Key=Gamepad_LeftY)\n"
		"+AxisMappings=(AxisName=\"MoveForward\",Scale=-1.0,Key=Down)\n");

	// Source keeps its default, which the lookups below resolve against the project's action
	// mappings.
	FTalmerBindingId Action(const TCHAR* Name)
	{
		FTalmerBindingId Binding;
		Binding.Name = Name;
		return Binding;
	}

	// The sign of the scale picks the direction: 1 finds W, -1 finds S. The size does not matter,
	// as the 0.25 override below shows.
	FTalmerBindingId Axis(const TCHAR* Name, float Scale)
	{
		FTalmerBindingId Binding;
		Binding.Name = Name;
		Binding.Source = ETalmerBindingSource::AxisMapping;
		Binding.AxisScale = Scale;
		return Binding;
	}

	// Builds a raw list entry and checks nothing, so it can describe a duplicate slot or an axis
	// with modifiers, which SetBinding would not store.
	FTalmerKeyOverride Override(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot, const FKey& Key, uint8 Modifiers = 0)
	{
		FTalmerKeyOverride Result;
		Result.Binding = Binding;
		Result.Slot = Slot;
		Result.Key = Key;
		Result.Modifiers = Modifiers;
		return Result;
	}

	// Lists the keys in mapping order, so a comparison also pins the order. J with Shift becomes
	// "J+Shift". Alt and Cmd are not shown, so a wrong one would go unnoticed here.
	std::vector<std::string> ActionKeys(const UPlayerInput* Input, const TCHAR* Name)
	{
		std::vector<std::string> Keys;
		for (const FInputActionKeyMapping& Mapping : Input->ActionMappings)
		{
			if (Mapping.ActionName == FName(Name))
			{
				Keys.push_back(Mapping.Key.GetFName().ToString().ToUtf8() + (Mapping.bShift ? "+Shift" : "") + (Mapping.bCtrl ? "+Ctrl" : ""));
			}
		}
		return Keys;
	}

	// Marks direction by the sign of the scale: W at 1.0 becomes "W+", S at -1.0 becomes "S-". The
	// size of the scale is not shown.
	std::vector<std::string> AxisKeys(const UPlayerInput* Input, const TCHAR* Name)
	{
		std::vector<std::string> Keys;
		for (const FInputAxisKeyMapping& Mapping : Input->AxisMappings)
		{
			if (Mapping.AxisName == FName(Name))
			{
				Keys.push_back(Mapping.Key.GetFName().ToString().ToUtf8() + (Mapping.Scale < 0.f ? "-" : "+"));
			}
		}
		return Keys;
	}

	class FTalmerSettingsBindingTest : public FTalmerGameTestBase
	{
	protected:
		void ConfigureOptions(FTestEngineOptions& Options) override { Options.ProjectIni.Add(TEXT("Input"), InputIni); }

		void ConfigureGame(FGameTestOptions& Options) override
		{
			Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
			Options.NumLocalPlayers = 2;
		}

		void SetUp() override
		{
			FTalmerGameTestBase::SetUp();
			// A fatal failure in the base SetUp only returns from that function, so it has to be
			// checked here before the game instance is used.
			if (HasFatalFailure())
			{
				return;
			}
			Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
			ASSERT_NE(Settings, nullptr);
			ASSERT_NE(Settings->GetSave(), nullptr);
		}

		// Null when the player has no controller or the controller has no input yet; check it
		// before reading the mappings.
		UPlayerInput* InputOf(int32 Player) const
		{
			APlayerController* Controller = GetPlayerController(Player);
			return Controller ? Controller->PlayerInput.Get() : nullptr;
		}

		// Gives the record's own array for writing. Changes made through it skip SetBinding, so
		// nothing is merged, dropped or announced.
		TArray<FTalmerKeyOverride>& Overrides() { return Settings->GetSave()->KeyOverrides; }

		UTalmerSettingsSubsystem* Settings = nullptr;
	};
}

TEST_F(FTalmerSettingsBindingTest, EachSlotReadsItsOverrideElseTheProjectMapping)
{
	using S = ETalmerBindingSlot;
	// Shares its name with the Jump action mapping and differs only in Source, so a lookup that
	// ignored Source would wrongly return SpaceBar.
	FTalmerBindingId Enhanced = Action(TEXT("Jump"));
	Enhanced.Source = ETalmerBindingSource::EnhancedInput;
	struct FCase
	{
		FTalmerBindingId Binding;
		S Slot;
		FKey Default;
		// A bit mask: 1 is Shift and 2 is Ctrl, so Fire's F with bCtrl=True expects 2.
		uint8 DefaultModifiers;
	};
	// Primary and Secondary are the first and second non-gamepad keys of a binding in project
	// order, and the gamepad key has a slot of its own. MoveForward at 1 skips S and so gets W,
	// then Up; Jump has one keyboard key, so its Secondary is empty.
	const FCase Cases[] = {
		{Action(TEXT("Jump")), S::Primary, EKeys::SpaceBar, 0},
		{Action(TEXT("Jump")), S::Secondary, FKey(), 0},
		{Action(TEXT("Jump")), S::Gamepad, EKeys::Gamepad_FaceButton_Bottom, 0},
		{Action(TEXT("Fire")), S::Secondary, EKeys::F, 2},
		{Axis(TEXT("MoveForward"), 1.f), S::Secondary, EKeys::Up, 0},
		{Axis(TEXT("MoveForward"), 1.f), S::Gamepad, EKeys::Gamepad_LeftY, 0},
		{Axis(TEXT("MoveForward"), -1.f), S::Primary, EKeys::S, 0},
		{Axis(TEXT("MoveForward"), -1.f), S::Secondary, EKeys::Down, 0},
		{Axis(TEXT("MoveForward"), -1.f), S::Gamepad, FKey(), 0},
		{Enhanced, S::Primary, FKey(), 0},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Settings->GetDefaultBindingKey(Case.Binding, Case.Slot), Case.Default) << Case.Binding.Name.ToString().ToUtf8() << (int32)Case.Slot;
		EXPECT_EQ(Settings->GetDefaultBindingModifiers(Case.Binding, Case.Slot), Case.DefaultModifiers);
		// With no overrides stored, the current binding must equal the default in every case.
		EXPECT_EQ(Settings->GetBindingKey(Case.Binding, Case.Slot), Case.Default);
		EXPECT_EQ(Settings->GetBindingModifiers(Case.Binding, Case.Slot), Case.DefaultModifiers);
	}

	// Overrides as a record may hold them: the first of a slot wins, an empty key is an unbound slot,
	// the other direction of an axis is untouched, and axis slots never carry modifiers.
	Overrides() = {
		Override(Action(TEXT("Jump")), S::Primary, EKeys::J, 1),
		Override(Action(TEXT("Jump")), S::Primary, EKeys::K, 4),
		Override(Action(TEXT("Fire")), S::Secondary, FKey()),
		Override(Axis(TEXT("MoveForward"), 0.25f), S::Primary, EKeys::I, 2),
		Override(Enhanced, S::Primary, EKeys::L),
	};
	// Key and modifiers must come from the same entry: J with 1 from the first, not K with 4 from
	// the second.
	EXPECT_EQ(Settings->GetBindingKey(Action(TEXT("Jump")), S::Primary), EKeys::J);
	EXPECT_EQ(Settings->GetBindingModifiers(Action(TEXT("Jump")), S::Primary), 1);
	EXPECT_EQ(Settings->GetBindingKey(Action(TEXT("Jump")), S::Gamepad), EKeys::Gamepad_FaceButton_Bottom);
	// An override with an empty key differs from having no override; falling back here would bring
	// F back.
	EXPECT_EQ(Settings->GetBindingKey(Action(TEXT("Fire")), S::Secondary), FKey());
	// The modifiers come from the override too, so the default's Ctrl (2) must not show through.
	EXPECT_EQ(Settings->GetBindingModifiers(Action(TEXT("Fire")), S::Secondary), 0);
	EXPECT_EQ(Settings->GetDefaultBindingKey(Action(TEXT("Fire")), S::Secondary), EKeys::F);
	// The override was recorded at scale 0.25 and is found at scale 1, because both point
	// forwards.
	EXPECT_EQ(Settings->GetBindingKey(Axis(TEXT("MoveForward"), 1.f), S::Primary), EKeys::I);
	EXPECT_EQ(Settings->GetBindingModifiers(Axis(TEXT("MoveForward"), 1.f), S::Primary), 0);
	EXPECT_EQ(Settings->GetBindingKey(Axis(TEXT("MoveForward"), -1.f), S::Primary), EKeys::S);
	// The list does hold L for this binding, but the lookup ignores overrides of enhanced-input
	// bindings.
	EXPECT_EQ(Settings->GetBindingKey(Enhanced, S::Primary), FKey());
}

TEST_F(FTalmerSettingsBindingTest, SetBindingKeepsOneOverridePerSlotAndNoneThatEqualsTheDefault)
{
	using S = ETalmerBindingSlot;
	UTalmerSettingsTestListener* Listener = NewObject<UTalmerSettingsTestListener>();
	// Dynamic delegates hold their objects weakly, so without the root a garbage collection could
	// take the listener while the test runs.
	Listener->AddToRoot();
	Settings->OnSettingChanged.AddDynamic(Listener, &UTalmerSettingsTestListener::HandleSettingChanged);

	Settings->SetBinding(Action(TEXT("Jump")), S::Primary, EKeys::J, 0);
	Settings->SetBinding(Action(TEXT("Crouch")), S::Primary, EKeys::V, 0);
	Settings->SetBinding(Action(TEXT("Jump")), S::Primary, EKeys::K, 0);
	ASSERT_EQ(Settings->GetKeyOverrides().Num(), 2);
	// A changed slot goes to the end of the list.
	EXPECT_EQ(Settings->GetKeyOverrides()[0].Binding.Name, FName(TEXT("Crouch")));
	EXPECT_EQ(Settings->GetKeyOverrides()[1].Key, EKeys::K);
	// Every call is announced under the name of its binding, including the second change of the
	// same slot.
	EXPECT_EQ(Listener->Heard, (TArray<FName>{TEXT("Jump"), TEXT("Crouch"), TEXT("Jump")}));

	// Back to the project's key and modifiers: no override left. The same key with another chord
	// is a choice of its own.
	Settings->SetBinding(Action(TEXT("Jump")), S::Primary, EKeys::SpaceBar, 0);
	// Jump's entry is gone and Crouch's remains.
	EXPECT_EQ(Settings->GetKeyOverrides().Num(), 1);
	Settings->SetBinding(Action(TEXT("Jump")), S::Primary, EKeys::SpaceBar, 1);
	ASSERT_EQ(Settings->GetKeyOverrides().Num(), 2);
	EXPECT_EQ(Settings->GetBindingModifiers(Action(TEXT("Jump")), S::Primary), 1);
	// F with Ctrl is what the project maps to this slot, so nothing is added.
	Settings->SetBinding(Action(TEXT("Fire")), S::Secondary, EKeys::F, 2);
	EXPECT_EQ(Settings->GetKeyOverrides().Num(), 2);

	// Clearing stores an empty key without modifiers; axis slots drop modifiers.
	Settings->SetBinding(Action(TEXT("Fire")), S::Gamepad, FKey(), 7);
	// The project has no backwards gamepad key, so this fills an empty slot. The list is now
	// Crouch, Jump, Fire, MoveForward, which the indices below rely on.
	Settings->SetBinding(Axis(TEXT("MoveForward"), -1.f), S::Gamepad, EKeys::Gamepad_RightY, 3);
	ASSERT_EQ(Settings->GetKeyOverrides().Num(), 4);
	EXPECT_EQ(Settings->GetKeyOverrides()[2].Key, FKey());
	EXPECT_EQ(Settings->GetKeyOverrides()[2].Modifiers, 0);
	EXPECT_EQ(Settings->GetKeyOverrides()[3].Modifiers, 0);
	EXPECT_EQ(Settings->GetBindingKey(Action(TEXT("Fire")), S::Gamepad), FKey());

	// Enhanced-input bindings carry no keys here.
	FTalmerBindingId Enhanced = Action(TEXT("Jump"));
	Enhanced.Source = ETalmerBindingSource::EnhancedInput;
	Listener->Heard.Reset();
	Settings->SetBinding(Enhanced, S::Primary, EKeys::L, 0);
	EXPECT_EQ(Settings->GetKeyOverrides().Num(), 4);
	// A refused binding must not be announced either.
	EXPECT_TRUE(Listener->Heard.IsEmpty());

	for (const FTalmerKeyOverride& Each : Settings->GetKeyOverrides())
	{
		for (const FTalmerKeyOverride& Other : Settings->GetKeyOverrides())
		{
			// Two different entries may share a slot or a binding, but not both.
			EXPECT_TRUE(&Each == &Other || Each.Slot != Other.Slot || !TalmerInput::IsSameBinding(Each.Binding, Other.Binding));
		}
	}
	Listener->RemoveFromRoot();
}

TEST_F(FTalmerSettingsBindingTest, OverridesAreLaidOverEveryLocalPlayersMappings)
{
	using S = ETalmerBindingSlot;
	// The ticker meets both players first.
	TickSeconds(0.5);
	for (int32 Player = 0; Player < 2; ++Player)
	{
		ASSERT_NE(InputOf(Player), nullptr);
		EXPECT_EQ(ActionKeys(InputOf(Player), TEXT("Jump")), (std::vector<std::string>{"SpaceBar", "Gamepad_FaceButton_Bottom"}));
	}

	// There is no tick between these calls and the checks, so the new mappings must be in place
	// when SetBinding returns.
	Settings->SetBinding(Action(TEXT("Jump")), S::Primary, EKeys::J, 1);
	Settings->SetBinding(Action(TEXT("Jump")), S::Secondary, EKeys::K, 0);
	Settings->SetBinding(Action(TEXT("Fire")), S::Gamepad, FKey(), 0);
	Settings->SetBinding(Axis(TEXT("MoveForward"), -1.f), S::Gamepad, EKeys::Gamepad_RightY, 0);
	for (int32 Player = 0; Player < 2; ++Player)
	{
		const UPlayerInput* Input = InputOf(Player);
		// J takes the place of SpaceBar in the list, while K had no project mapping to replace and
		// goes to the end.
		EXPECT_EQ(ActionKeys(Input, TEXT("Jump")), (std::vector<std::string>{"J+Shift", "Gamepad_FaceButton_Bottom", "K"})) << "player " << Player;
		// The empty override takes the trigger's mapping out instead of leaving one without a key.
		EXPECT_EQ(ActionKeys(Input, TEXT("Fire")), (std::vector<std::string>{"LeftMouseButton", "F+Ctrl"})) << "player " << Player;
		EXPECT_EQ(ActionKeys(Input, TEXT("Crouch")), (std::vector<std::string>{"C"})) << "player " << Player;
		// The added stick mapping gets its negative direction from the binding, as no project
		// mapping exists to copy it from.
		EXPECT_EQ(AxisKeys(Input, TEXT("MoveForward")), (std::vector<std::string>{"W+", "S-", "Up+", "Gamepad_LeftY+", "Down-", "Gamepad_RightY-"})) << "player " << Player;
	}

	// Every slot back at its default: the players get the project's mappings again.
	Settings->SetBinding(Action(TEXT("Jump")), S::Primary, EKeys::SpaceBar, 0);
	// Jump has no second keyboard key in the project, so here the empty key is the default and
	// removes the override.
	Settings->SetBinding(Action(TEXT("Jump")), S::Secondary, FKey(), 0);
	Settings->SetBinding(Action(TEXT("Fire")), S::Gamepad, EKeys::Gamepad_RightTrigger, 0);
	Settings->SetBinding(Axis(TEXT("MoveForward"), -1.f), S::Gamepad, FKey(), 0);
	EXPECT_TRUE(Settings->GetKeyOverrides().IsEmpty());
	for (int32 Player = 0; Player < 2; ++Player)
	{
		const UPlayerInput* Input = InputOf(Player);
		EXPECT_EQ(ActionKeys(Input, TEXT("Jump")), (std::vector<std::string>{"SpaceBar", "Gamepad_FaceButton_Bottom"})) << "player " << Player;
		EXPECT_EQ(ActionKeys(Input, TEXT("Fire")), (std::vector<std::string>{"LeftMouseButton", "F+Ctrl", "Gamepad_RightTrigger"})) << "player " << Player;
		EXPECT_EQ(AxisKeys(Input, TEXT("MoveForward")), (std::vector<std::string>{"W+", "S-", "Up+", "Gamepad_LeftY+", "Down-"})) << "player " << Player;
	}
}
