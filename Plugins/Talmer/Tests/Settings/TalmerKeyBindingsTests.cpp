/*
 * Tests the key-binding rules of TalmerInput: the labels of keys, modifiers and bindings, which
 * keys a slot may hold, and how project mappings, player overrides and binding rows combine. Small
 * builders make bindings, overrides and rows, and each larger test runs a table of cases through
 * one function and compares the whole result. Mappings are turned into short strings first, so
 * that order, modifiers and scale are checked together. The tests that read the text table or the
 * project settings use the fixture; those on rows and conflicts work on plain data and run without
 * it. Modifiers are bit flags throughout: 1 Shift, 2 Ctrl, 4 Alt, 8 Cmd.
 */
#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "TalmerProjectSettings.h"
#include "TestEngine.h"
#include "Text/TalmerText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// Turns a text into UTF-8 bytes, so that it can be compared with plain string literals and
	// gtest can print both sides when they differ.
	std::string Utf8(const FText& Text)
	{
		return Text.ToString().ToUtf8();
	}

	// Reads the expected wording from the same table the labels use, so a reworded entry does not
	// break a test. The price is that a table without entries could go unnoticed, which the last
	// check of the key label test covers.
	std::string TableText(const TCHAR* Key)
	{
		return Utf8(TalmerText::Get(Key));
	}

	// The scale has no meaning for an action; it is set to 1 so that a test can change it and show
	// that it is ignored.
	FTalmerBindingId Action(const TCHAR* Name)
	{
		FTalmerBindingId Binding;
		Binding.Name = Name;
		Binding.Source = ETalmerBindingSource::ActionMapping;
		Binding.AxisScale = 1.f;
		return Binding;
	}

	// Only the sign of the scale tells the two directions of an axis apart, so -0.5 and -1 name
	// the same binding.
	FTalmerBindingId Axis(const TCHAR* Name, float Scale)
	{
		FTalmerBindingId Binding;
		Binding.Name = Name;
		Binding.Source = ETalmerBindingSource::AxisMapping;
		Binding.AxisScale = Scale;
		return Binding;
	}

	// Modifiers takes the bit flags added together: 2 | 8 asks for Ctrl and Cmd. An invalid key
	// stands for a slot the player has cleared.
	FTalmerKeyOverride Override(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot, const FKey& Key, uint8 Modifiers = 0)
	{
		FTalmerKeyOverride Result;
		Result.Binding = Binding;
		Result.Slot = Slot;
		Result.Key = Key;
		Result.Modifiers = Modifiers;
		return Result;
	}

	// The key positions follow the slots: 0 primary, 1 secondary, 2 gamepad. Rows given no group
	// share NAME_None and can therefore conflict with each other. Modifiers are not set here; a
	// row that needs them gets them afterwards, as MakeRows does for Fire.
	FTalmerBindingRow Row(const FTalmerBindingId& Binding, const FKey& Primary, const FKey& Secondary, const FKey& Gamepad, FName Group = NAME_None)
	{
		FTalmerBindingRow Result;
		Result.Binding = Binding;
		Result.ConflictGroup = Group;
		Result.Keys[0] = Primary;
		Result.Keys[1] = Secondary;
		Result.Keys[2] = Gamepad;
		return Result;
	}

	// Writes the modifiers in the order of their flags, Shift, Ctrl, Alt, Cmd, whatever order they
	// were given in. J with Ctrl and Cmd becomes "Jump:J+C+M", a key without modifiers just
	// "Jump:SpaceBar".
	std::string Describe(const FInputActionKeyMapping& Mapping)
	{
		return Mapping.ActionName.ToString().ToUtf8() + ":" + Mapping.Key.GetFName().ToString().ToUtf8() + (Mapping.bShift ? "+S" : "") + (Mapping.bCtrl ? "+C" : "") + (Mapping.bAlt ? "+A" : "") + (Mapping.bCmd ? "+M" : "");
	}

	// The 0 passed to SanitizeFloat asks for no forced decimals, so a scale of 1 reads
	// "MoveForward:W*1" and not "*1.0". Expected strings must be written the same way.
	std::string Describe(const FInputAxisKeyMapping& Mapping)
	{
		return Mapping.AxisName.ToString().ToUtf8() + ":" + Mapping.Key.GetFName().ToString().ToUtf8() + "*" + FString::SanitizeFloat(Mapping.Scale, 0).ToUtf8();
	}

	// Describes a whole array in its own order, so a mapping that is right but in the wrong place
	// fails the comparison too. The two overloads for single mappings must stay above this
	// template: the mapping types live in the global namespace, so argument-dependent lookup would
	// not find overloads declared later in this unnamed one.
	template <typename MappingType>
	std::vector<std::string> Describe(const TArray<MappingType>& Mappings)
	{
		std::vector<std::string> Result;
		for (const MappingType& Mapping : Mappings)
		{
			Result.push_back(Describe(Mapping));
		}
		return Result;
	}

	// The labels read the text table and the project settings, so the plugin is started.
	class FTalmerKeyBindingsTest : public FTalmerTestBase
	{
	};
}

TEST_F(FTalmerKeyBindingsTest, KeyLabelsFollowTheirRuleAndTheGamepadStyle)
{
	using ES = ETalmerGamepadStyle;
	struct FCase
	{
		FKey Key;
		ES Style;
		std::string Expected;
	};
	// An unset key and a key name no device has both give a dash. Buttons change with the style,
	// while the left and right versions of a modifier share one label, and a stick's axis or
	// direction is shortened to the stick: Gamepad_RightStick_Left reads "R". Expected texts from
	// the table follow its wording; the others are fixed in the code and written out here.
	const FCase Cases[] = {
		{FKey(), ES::Xbox, "\u2014"},
		{FKey(TEXT("NotAKeyAnyDeviceHas")), ES::Xbox, "\u2014"},
		{EKeys::Gamepad_FaceButton_Bottom, ES::Xbox, "A"},
		{EKeys::Gamepad_FaceButton_Bottom, ES::PlayStation, "\u2715"},
		{EKeys::Gamepad_FaceButton_Right, ES::PlayStation, "\u25CB"},
		{EKeys::Gamepad_FaceButton_Left, ES::PlayStation, "\u25A1"},
		{EKeys::Gamepad_FaceButton_Top, ES::PlayStation, "\u25B3"},
		{EKeys::Gamepad_LeftTriggerAxis, ES::Xbox, "LT"},
		{EKeys::Gamepad_RightTrigger, ES::PlayStation, "R2"},
		{EKeys::Gamepad_Special_Left, ES::PlayStation, "Create"},
		{EKeys::Gamepad_Special_Right, ES::Xbox, "Menu"},
		{EKeys::Gamepad_RightStick_Left, ES::PlayStation, "R"},
		{EKeys::Gamepad_LeftY, ES::Xbox, "L"},
		{EKeys::SpaceBar, ES::Xbox, TableText(TEXT("Key.Space"))},
		{EKeys::RightShift, ES::Xbox, TableText(TEXT("Key.Shift"))},
		{EKeys::LeftControl, ES::Xbox, TableText(TEXT("Key.Ctrl"))},
		{EKeys::Escape, ES::Xbox, TableText(TEXT("Key.Esc"))},
		{EKeys::BackSpace, ES::Xbox, TableText(TEXT("Key.Backspace"))},
		{EKeys::MouseScrollDown, ES::Xbox, TableText(TEXT("Key.WheelDown"))},
		{EKeys::RightAlt, ES::Xbox, "Alt"},
		{EKeys::CapsLock, ES::Xbox, "Caps"},
		{EKeys::Left, ES::Xbox, "\u2190"},
		{EKeys::PageDown, ES::Xbox, "PgDn"},
		{EKeys::ThumbMouseButton2, ES::Xbox, "M5"},
		{EKeys::MouseY, ES::Xbox, "Mouse Y"},
		{EKeys::NumPadZero, ES::Xbox, "Num 0"},
		{EKeys::NumPadSeven, ES::Xbox, "Num 7"},
		// The D-pad has no label of its own: the engine's short name, as for any other key.
		{EKeys::Gamepad_DPad_Up, ES::PlayStation, Utf8(EKeys::Gamepad_DPad_Up.GetDisplayName(false))},
		{EKeys::K, ES::Xbox, Utf8(EKeys::K.GetDisplayName(false))},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Utf8(TalmerInput::GetKeyLabel(Case.Key, Case.Style)), Case.Expected) << Case.Key.GetFName().ToString().ToUtf8();
	}
	// If the table gave one and the same text for every key, all the comparisons with table texts
	// above would still pass. Two keys that must differ rule that out.
	EXPECT_NE(TableText(TEXT("Key.Space")), TableText(TEXT("Key.Esc")));
}

TEST_F(FTalmerKeyBindingsTest, ModifierTextListsCtrlShiftAltCmdInThatOrder)
{
	const std::string Ctrl = TableText(TEXT("Key.Ctrl"));
	const std::string Shift = TableText(TEXT("Key.Shift"));
	const std::string Alt = TableText(TEXT("Key.Alt"));
	// The order of the text is not the order of the bits. 3 is Shift (1) plus Ctrl (2), yet Ctrl
	// is written first; 12 is Alt (4) plus Cmd (8). No modifiers give an empty text, without a
	// stray separator.
	EXPECT_EQ(Utf8(TalmerInput::GetModifiersText(0)), "");
	EXPECT_EQ(Utf8(TalmerInput::GetModifiersText(1)), Shift);
	EXPECT_EQ(Utf8(TalmerInput::GetModifiersText(3)), Ctrl + " + " + Shift);
	EXPECT_EQ(Utf8(TalmerInput::GetModifiersText(7)), Ctrl + " + " + Shift + " + " + Alt);
	EXPECT_EQ(Utf8(TalmerInput::GetModifiersText(12)), Alt + " + Cmd");

	struct FCase
	{
		FKey Key;
		uint8 Flag;
	};
	// The reverse way, from a key to its flag: the left and right keys of a modifier count as the
	// same one, and a key that is no modifier, or no key at all, gives 0.
	const FCase Flags[] = {{EKeys::LeftShift, 1}, {EKeys::RightShift, 1}, {EKeys::RightControl, 2}, {EKeys::LeftAlt, 4}, {EKeys::RightCommand, 8}, {EKeys::SpaceBar, 0}, {FKey(), 0}};
	for (const FCase& Case : Flags)
	{
		EXPECT_EQ(TalmerInput::GetModifierFlag(Case.Key), Case.Flag) << Case.Key.GetFName().ToString().ToUtf8();
	}
}

TEST_F(FTalmerKeyBindingsTest, BindingLabelsUseTheTextTableForKnownNamesAndMarkAxisDirections)
{
	struct FCase
	{
		FTalmerBindingId Binding;
		// Asks for a plus or minus mark on axis labels. Names whose text already tells the
		// direction, such as MoveForward and MoveRight, ignore it: with -1 and no mark asked for,
		// MoveForward still reads as the backward text.
		bool bShowDirection;
		std::string Expected;
	};
	// Known action names get their table text by name alone, so a binding from Enhanced Input is
	// labelled like a mapped action.
	FTalmerBindingId Enhanced = Action(TEXT("Fire"));
	Enhanced.Source = ETalmerBindingSource::EnhancedInput;
	// Three ways to a label show here. A known name takes its table text; an axis asked for its
	// direction gets a sign after its name, as in "Turn +"; an unknown name is split at its
	// capitals, so OpenQuestLog becomes "Open Quest Log". The minus is the real minus sign U+2212,
	// not a hyphen, and a comparison with "-" would fail.
	const FCase Cases[] = {
		{Axis(TEXT("MoveForward"), -1.f), false, TableText(TEXT("Input.MoveBackward"))},
		{Axis(TEXT("moveforward"), 1.f), true, TableText(TEXT("Input.MoveForward"))},
		{Axis(TEXT("MoveRight"), -0.5f), false, TableText(TEXT("Input.MoveLeft"))},
		{Axis(TEXT("TurnRate"), 1.f), false, TableText(TEXT("Input.Turn"))},
		{Axis(TEXT("Turn"), 1.f), true, "Turn +"},
		{Axis(TEXT("LookUpRate"), -1.f), true, "Look Up Rate \u2212"},
		{Axis(TEXT("LookUp"), -1.f), false, TableText(TEXT("Input.LookUp"))},
		// Known action names never get a direction, and match in any case. A name keeps the
		// spelling it was first made with for the whole process, so the game's own spelling comes
		// first: the tests after this one show the action as the game spells it.
		{Axis(TEXT("Map"), -1.f), true, TableText(TEXT("Input.Map"))},
		{Action(TEXT("Jump")), false, TableText(TEXT("Input.Jump"))},
		{Action(TEXT("JUMP")), false, TableText(TEXT("Input.Jump"))},
		{Enhanced, true, TableText(TEXT("Input.Fire"))},
		// The axis rules are for axes only.
		{Action(TEXT("MoveForward")), false, "Move Forward"},
		{Action(TEXT("OpenQuestLog")), true, "Open Quest Log"},
		{Axis(TEXT("Zoom"), 1.f), false, "Zoom"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Utf8(TalmerInput::GetBindingLabel(Case.Binding, Case.bShowDirection)), Case.Expected) << Case.Binding.Name.ToString().ToUtf8();
	}
}

TEST_F(FTalmerKeyBindingsTest, ReservedKeysSlotKindsAndMenuKeys)
{
	// Before the project's list is touched, its defaults apply: both special gamepad buttons are
	// reserved along with Escape.
	EXPECT_TRUE(TalmerInput::IsReservedKey(EKeys::Escape));
	EXPECT_TRUE(TalmerInput::IsReservedKey(EKeys::Gamepad_Special_Right));
	EXPECT_TRUE(TalmerInput::IsReservedKey(EKeys::Gamepad_Special_Left));
	EXPECT_FALSE(TalmerInput::IsReservedKey(EKeys::K));
	EXPECT_FALSE(TalmerInput::IsReservedKey(FKey()));

	// This edits the class default object in place, and IsReservedKey sees the new list at its
	// next call. The list replaces the defaults and does not add to them, which is why
	// Gamepad_Special_Left is free again below, while Escape stays reserved without being listed.
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	Project->ReservedKeys = {EKeys::K, FKey()};
	EXPECT_TRUE(TalmerInput::IsReservedKey(EKeys::Escape)) << "Escape is reserved whatever the project lists";
	EXPECT_TRUE(TalmerInput::IsReservedKey(EKeys::K));
	EXPECT_FALSE(TalmerInput::IsReservedKey(EKeys::Gamepad_Special_Left));
	EXPECT_FALSE(TalmerInput::IsReservedKey(FKey())) << "a blank list entry must not reserve clearing a slot";

	using S = ETalmerBindingSlot;
	// An unset key must fit the keyboard and gamepad slots alike, because assigning it is how a
	// slot is cleared. Real keys are kept apart: gamepad keys and axes go to the gamepad slot,
	// keyboard and mouse keys to the other two.
	EXPECT_TRUE(TalmerInput::KeyFitsSlot(S::Gamepad, FKey()));
	EXPECT_TRUE(TalmerInput::KeyFitsSlot(S::Primary, FKey()));
	EXPECT_TRUE(TalmerInput::KeyFitsSlot(S::Gamepad, EKeys::Gamepad_LeftY));
	EXPECT_FALSE(TalmerInput::KeyFitsSlot(S::Secondary, EKeys::Gamepad_FaceButton_Bottom));
	EXPECT_TRUE(TalmerInput::KeyFitsSlot(S::Secondary, EKeys::LeftMouseButton));
	EXPECT_FALSE(TalmerInput::KeyFitsSlot(S::Gamepad, EKeys::SpaceBar));

	using A = ETalmerMenuAction;
	using D = ETalmerInputDevice;
	EXPECT_EQ(TalmerInput::GetMenuKey(A::Accept, D::KeyboardMouse), EKeys::Enter);
	EXPECT_EQ(TalmerInput::GetMenuKey(A::Back, D::Gamepad), EKeys::Gamepad_FaceButton_Right);
	EXPECT_EQ(TalmerInput::GetMenuKey(A::TabPrevious, D::KeyboardMouse), EKeys::Q);
	EXPECT_EQ(TalmerInput::GetMenuKey(A::TabNext, D::Gamepad), EKeys::Gamepad_RightShoulder);
	EXPECT_EQ(TalmerInput::GetMenuKey(A::Secondary, D::KeyboardMouse), EKeys::R);
	// Navigate covers several directions but has one key to show for each device, the one for up.
	EXPECT_EQ(TalmerInput::GetMenuKey(A::Navigate, D::KeyboardMouse), EKeys::Up);
	EXPECT_EQ(TalmerInput::GetMenuKey(A::Navigate, D::Gamepad), EKeys::Gamepad_DPad_Up);
}

TEST_F(FTalmerKeyBindingsTest, ProjectKeysOfABindingComeFromItsMappingsInOrder)
{
	// Traced for Jump: the first button takes the gamepad slot, Space the primary slot with Shift
	// and Cmd (1 + 8 = 9), and J, found although its name is in lower case, the secondary slot
	// with Ctrl and Alt (2 + 4 = 6). The second button and K come too late: their slots are taken,
	// and later mappings are dropped instead of replacing earlier ones.
	const TArray<FInputActionKeyMapping> Actions = {
		FInputActionKeyMapping(TEXT("Jump"), EKeys::Gamepad_FaceButton_Bottom),
		FInputActionKeyMapping(TEXT("Fire"), EKeys::LeftMouseButton),
		FInputActionKeyMapping(TEXT("Jump"), EKeys::SpaceBar, true, false, false, true),
		FInputActionKeyMapping(TEXT("Jump"), EKeys::Gamepad_FaceButton_Top),
		FInputActionKeyMapping(TEXT("jump"), EKeys::J, false, true, true, false),
		FInputActionKeyMapping(TEXT("Jump"), EKeys::K),
	};
	const TArray<FInputAxisKeyMapping> Axes = {
		FInputAxisKeyMapping(TEXT("MoveForward"), EKeys::S, -1.f),
		FInputAxisKeyMapping(TEXT("MoveForward"), EKeys::W, 1.f),
		FInputAxisKeyMapping(TEXT("MoveForward"), EKeys::Gamepad_LeftY, 1.f),
		FInputAxisKeyMapping(TEXT("MoveForward"), EKeys::Down, -0.5f),
		FInputAxisKeyMapping(TEXT("MoveForward"), EKeys::Up, 0.f),
	};
	struct FCase
	{
		FTalmerBindingId Binding;
		FKey Keys[3];
		uint8 Modifiers[3];
	};
	// The same name from another source must find nothing, since the arrays hold only action and
	// axis mappings.
	FTalmerBindingId Enhanced = Action(TEXT("Jump"));
	Enhanced.Source = ETalmerBindingSource::EnhancedInput;
	const FCase Cases[] = {
		{Action(TEXT("Jump")), {EKeys::SpaceBar, EKeys::J, EKeys::Gamepad_FaceButton_Bottom}, {9, 6, 0}},
		{Action(TEXT("Fire")), {EKeys::LeftMouseButton, FKey(), FKey()}, {0, 0, 0}},
		{Axis(TEXT("MoveForward"), -1.f), {EKeys::S, EKeys::Down, FKey()}, {0, 0, 0}},
		// A zero scale is not negative: it belongs to the positive direction.
		{Axis(TEXT("MoveForward"), 0.f), {EKeys::W, EKeys::Up, EKeys::Gamepad_LeftY}, {0, 0, 0}},
		{Enhanced, {FKey(), FKey(), FKey()}, {0, 0, 0}},
		{Action(TEXT("Crouch")), {FKey(), FKey(), FKey()}, {0, 0, 0}},
	};
	for (const FCase& Case : Cases)
	{
		FKey Keys[3];
		// Filled with a value no case expects, so a slot the function leaves unwritten fails the
		// test. Empty slots and unknown bindings must come back as 0.
		uint8 Modifiers[3] = {99, 99, 99};
		TalmerInput::GetProjectBindingKeys(Case.Binding, Actions, Axes, Keys, Modifiers);
		for (int32 Slot = 0; Slot < 3; ++Slot)
		{
			EXPECT_EQ(Keys[Slot], Case.Keys[Slot]) << Case.Binding.Name.ToString().ToUtf8() << " slot " << Slot;
			EXPECT_EQ(Modifiers[Slot], Case.Modifiers[Slot]) << Case.Binding.Name.ToString().ToUtf8() << " slot " << Slot;
		}
	}
}

TEST_F(FTalmerKeyBindingsTest, OverridesReplaceAddAndRemoveThePlayersMappings)
{
	using S = ETalmerBindingSlot;
	struct FCase
	{
		const char* Name;
		TArray<FTalmerKeyOverride> Overrides;
		// Whole arrays in order. A replaced key stays at the place of its mapping, an added one
		// goes to the end, and a removed one closes the gap.
		std::vector<std::string> ExpectedActions;
		std::vector<std::string> ExpectedAxes;
	};
	FTalmerBindingId Enhanced = Action(TEXT("Jump"));
	Enhanced.Source = ETalmerBindingSource::EnhancedInput;
	// Each case changes the same starting set, so an expected list can be read against the arrays
	// built in the loop. In the axis case the slot added for scale 0 is written as 0.0001, not 0.
	// In the last case X is added at the end, Z is ignored because that slot already has its
	// override, the cleared primary slot removes C, and V is ignored for the same reason, which
	// leaves "Crouch:X".
	const FCase Cases[] = {
		{"replace the primary key with its modifiers",
		 {Override(Action(TEXT("Jump")), S::Primary, EKeys::J, 2 | 8)},
		 {"Jump:J+C+M", "Fire:LeftMouseButton", "Jump:Gamepad_FaceButton_Bottom", "Crouch:C"},
		 {"MoveForward:W*1", "MoveForward:S*-1", "MoveForward:Gamepad_LeftY*1"}},
		{"a secondary slot the project leaves empty adds a mapping",
		 {Override(Action(TEXT("Jump")), S::Secondary, EKeys::K, 1)},
		 {"Jump:SpaceBar", "Fire:LeftMouseButton", "Jump:Gamepad_FaceButton_Bottom", "Crouch:C", "Jump:K+S"},
		 {"MoveForward:W*1", "MoveForward:S*-1", "MoveForward:Gamepad_LeftY*1"}},
		{"an empty key removes the slot's mapping",
		 {Override(Action(TEXT("Jump")), S::Gamepad, FKey())},
		 {"Jump:SpaceBar", "Fire:LeftMouseButton", "Crouch:C"},
		 {"MoveForward:W*1", "MoveForward:S*-1", "MoveForward:Gamepad_LeftY*1"}},
		{"axis directions are separate bindings; an added axis keeps its direction",
		 {Override(Axis(TEXT("MoveForward"), -1.f), S::Primary, EKeys::Down), Override(Axis(TEXT("MoveForward"), -1.f), S::Gamepad, EKeys::Gamepad_RightY), Override(Axis(TEXT("MoveForward"), 0.f), S::Secondary, EKeys::Up)},
		 {"Jump:SpaceBar", "Fire:LeftMouseButton", "Jump:Gamepad_FaceButton_Bottom", "Crouch:C"},
		 {"MoveForward:W*1", "MoveForward:Down*-1", "MoveForward:Gamepad_LeftY*1", "MoveForward:Gamepad_RightY*-1", "MoveForward:Up*0.0001"}},
		{"enhanced-input overrides and unknown keys on empty slots change nothing",
		 {Override(Enhanced, S::Primary, EKeys::J), Override(Action(TEXT("Fire")), S::Secondary, FKey(TEXT("NoSuchKey")))},
		 {"Jump:SpaceBar", "Fire:LeftMouseButton", "Jump:Gamepad_FaceButton_Bottom", "Crouch:C"},
		 {"MoveForward:W*1", "MoveForward:S*-1", "MoveForward:Gamepad_LeftY*1"}},
		// Two overrides of one slot (a hand-edited file) once removed the slot's mapping twice,
		// taking out the unrelated mapping that moved into its place.
		{"a second clear of the same slot removes nothing more",
		 {Override(Action(TEXT("Fire")), S::Primary, FKey()), Override(Action(TEXT("Fire")), S::Primary, FKey())},
		 {"Jump:SpaceBar", "Jump:Gamepad_FaceButton_Bottom", "Crouch:C"},
		 {"MoveForward:W*1", "MoveForward:S*-1", "MoveForward:Gamepad_LeftY*1"}},
		{"the first override of a slot wins, as every lookup reads it",
		 {Override(Action(TEXT("Crouch")), S::Secondary, EKeys::X), Override(Action(TEXT("Crouch")), S::Secondary, EKeys::Z), Override(Action(TEXT("Crouch")), S::Primary, FKey()), Override(Action(TEXT("Crouch")), S::Primary, EKeys::V)},
		 {"Jump:SpaceBar", "Fire:LeftMouseButton", "Jump:Gamepad_FaceButton_Bottom", "Crouch:X"},
		 {"MoveForward:W*1", "MoveForward:S*-1", "MoveForward:Gamepad_LeftY*1"}},
	};
	for (const FCase& Case : Cases)
	{
		// Built anew for each case, because ApplyKeyOverrides edits both arrays in place and one
		// case would otherwise start from the result of the last.
		TArray<FInputActionKeyMapping> Actions = {
			FInputActionKeyMapping(TEXT("Jump"), EKeys::SpaceBar),
			FInputActionKeyMapping(TEXT("Fire"), EKeys::LeftMouseButton),
			FInputActionKeyMapping(TEXT("Jump"), EKeys::Gamepad_FaceButton_Bottom),
			FInputActionKeyMapping(TEXT("Crouch"), EKeys::C),
		};
		TArray<FInputAxisKeyMapping> Axes = {
			FInputAxisKeyMapping(TEXT("MoveForward"), EKeys::W, 1.f),
			FInputAxisKeyMapping(TEXT("MoveForward"), EKeys::S, -1.f),
			FInputAxisKeyMapping(TEXT("MoveForward"), EKeys::Gamepad_LeftY, 1.f),
		};
		TalmerInput::ApplyKeyOverrides(Actions, Axes, Case.Overrides);
		EXPECT_EQ(Describe(Actions), Case.ExpectedActions) << Case.Name;
		EXPECT_EQ(Describe(Axes), Case.ExpectedAxes) << Case.Name;
	}
}

TEST(FTalmerKeyBindingRulesTest, SameBindingComparesNameSourceAndTheSignOfAnAxisScale)
{
	FTalmerBindingId Enhanced = Action(TEXT("Jump"));
	Enhanced.Source = ETalmerBindingSource::EnhancedInput;
	EXPECT_TRUE(TalmerInput::IsSameBinding(Action(TEXT("Jump")), Action(TEXT("jump"))));
	EXPECT_FALSE(TalmerInput::IsSameBinding(Action(TEXT("Jump")), Enhanced));
	// The size of a scale does not matter, only its sign: 0.5 and 3 are one binding.
	EXPECT_TRUE(TalmerInput::IsSameBinding(Axis(TEXT("MoveForward"), 0.5f), Axis(TEXT("MoveForward"), 3.f)));
	EXPECT_FALSE(TalmerInput::IsSameBinding(Axis(TEXT("MoveForward"), 1.f), Axis(TEXT("MoveForward"), -1.f)));
	EXPECT_FALSE(TalmerInput::IsSameBinding(Axis(TEXT("MoveForward"), 1.f), Axis(TEXT("MoveForward"), 0.f)));
	// Action bindings ignore the scale.
	FTalmerBindingId Scaled = Action(TEXT("Jump"));
	Scaled.AxisScale = -1.f;
	EXPECT_TRUE(TalmerInput::IsSameBinding(Action(TEXT("Jump")), Scaled));
}

namespace
{
	// Jump, Crouch and the two directions of MoveForward share the default group; Map is alone in its
	// own; Fire holds F with Ctrl.
	TArray<FTalmerBindingRow> MakeRows()
	{
		// The tests below name rows by position: 0 Jump, 1 Crouch, 2 MoveForward, 3 its negative
		// direction, 4 Map, 5 Fire. Add new rows at the end, or the expected indices in the case
		// tables no longer match.
		TArray<FTalmerBindingRow> Rows;
		Rows.Add(Row(Action(TEXT("Jump")), EKeys::SpaceBar, FKey(), EKeys::Gamepad_FaceButton_Bottom));
		Rows.Add(Row(Action(TEXT("Crouch")), EKeys::C, FKey(), EKeys::Gamepad_FaceButton_Right));
		Rows.Add(Row(Axis(TEXT("MoveForward"), 1.f), EKeys::W, FKey(), EKeys::Gamepad_LeftY));
		Rows.Add(Row(Axis(TEXT("MoveForward"), -1.f), EKeys::S, FKey(), FKey()));
		Rows.Add(Row(Action(TEXT("Map")), EKeys::M, FKey(), FKey(), TEXT("Menus")));
		Rows.Add(Row(Action(TEXT("Fire")), EKeys::LeftMouseButton, EKeys::F, EKeys::Gamepad_RightTrigger));
		// Flag 2 on slot 1 makes the secondary key of Fire Ctrl + F, so plain F is still free for
		// another row while Ctrl + F is not.
		Rows[5].Modifiers[1] = 2;
		return Rows;
	}
}

TEST(FTalmerKeyBindingRulesTest, ConflictsAreTheFirstOtherSlotOfTheGroupWithTheSameKeyAndModifiers)
{
	using S = ETalmerBindingSlot;
	struct FCase
	{
		const char* Name;
		int32 Row;
		S Slot;
		FKey Key;
		uint8 Modifiers;
		// -1 means that no conflict is expected; the slot beside it is then only a filler and is
		// not compared.
		int32 ExpectedRow;
		S ExpectedSlot;
	};
	// The exception for sticks is narrow. Row 3 may take Gamepad_LeftY although row 2 holds it,
	// because both are directions of the same axis, but Jump asking for it conflicts with row 2,
	// and row 3 asking for the button of Jump conflicts with row 0.
	const FCase Cases[] = {
		{"another row's key", 0, S::Primary, EKeys::C, 0, 1, S::Primary},
		{"the same row's other slot", 0, S::Secondary, EKeys::SpaceBar, 0, 0, S::Primary},
		{"the slot being assigned is no conflict", 0, S::Primary, EKeys::SpaceBar, 0, -1, S::Primary},
		{"other modifiers are another chord", 0, S::Secondary, EKeys::F, 0, -1, S::Primary},
		{"the same chord", 0, S::Secondary, EKeys::F, 2, 5, S::Secondary},
		{"another conflict group", 0, S::Secondary, EKeys::M, 0, -1, S::Primary},
		{"inside that group", 4, S::Secondary, EKeys::M, 0, 4, S::Primary},
		{"one stick axis may serve both directions of an axis", 3, S::Gamepad, EKeys::Gamepad_LeftY, 0, -1, S::Primary},
		{"but a button may not", 3, S::Gamepad, EKeys::Gamepad_FaceButton_Bottom, 0, 0, S::Gamepad},
		{"nor may the axis serve another binding", 0, S::Gamepad, EKeys::Gamepad_LeftY, 0, 2, S::Gamepad},
		{"an empty key never conflicts", 0, S::Secondary, FKey(), 0, -1, S::Primary},
		{"a row outside the rows", 9, S::Primary, EKeys::C, 0, -1, S::Primary},
	};
	const TArray<FTalmerBindingRow> Rows = MakeRows();
	for (const FCase& Case : Cases)
	{
		int32 FoundRow = -1;
		S FoundSlot = S::Primary;
		const bool bFound = TalmerInput::FindConflict(Rows, Case.Row, Case.Slot, Case.Key, Case.Modifiers, FoundRow, FoundSlot);
		EXPECT_EQ(bFound, Case.ExpectedRow >= 0) << Case.Name;
		// The outputs are compared only when a conflict was both expected and found; otherwise the
		// check above has already reported the difference and the values say nothing.
		if (bFound && Case.ExpectedRow >= 0)
		{
			EXPECT_EQ(FoundRow, Case.ExpectedRow) << Case.Name;
			EXPECT_EQ(FoundSlot, Case.ExpectedSlot) << Case.Name;
		}
	}
	// A search by scale -2 finds the row stored with -1, since the sign decides. A binding without
	// a row gives -1, so the result must be checked before it is used as an index.
	EXPECT_EQ(TalmerInput::FindRow(Rows, Axis(TEXT("MoveForward"), -2.f)), 3);
	EXPECT_EQ(TalmerInput::FindRow(Rows, Action(TEXT("Sprint"))), -1);
}

TEST(FTalmerKeyBindingRulesTest, AssignKeyResolvesTheFirstConflictByThePolicy)
{
	using S = ETalmerBindingSlot;
	using P = ETalmerConflictPolicy;
	struct FCase
	{
		const char* Name;
		P Policy;
		int32 Row;
		S Slot;
		FKey Key;
		uint8 Modifiers;
		// The rows AssignKey reports as changed, in its order: first the row that lost or received
		// a key through the conflict, then the row assigned to. A row that is both appears once,
		// and a refused assignment gives an empty list.
		std::vector<int32> ExpectedChanged;
		// The slots that differ afterwards: row, slot, key, modifiers.
		struct FSlot
		{
			int32 Row;
			S Slot;
			FKey Key;
			uint8 Modifiers;
		};
		std::vector<FSlot> Expected;
	};
	// Swap hands over the old key together with its modifiers: when the secondary slot of Fire
	// takes C, Crouch receives F with Ctrl (2). If the slot was empty, the other one ends up
	// empty. Allow and Ask give the same rows, the key bound twice, so with Ask the caller has to
	// settle the conflict itself. Clearing a slot stores modifiers 0 even when 2 was passed in.
	const FCase Cases[] = {
		{"swap gives the other row the old key", P::Swap, 0, S::Primary, EKeys::C, 0, {1, 0}, {{0, S::Primary, EKeys::C, 0}, {1, S::Primary, EKeys::SpaceBar, 0}}},
		{"swap of gamepad buttons", P::Swap, 0, S::Gamepad, EKeys::Gamepad_FaceButton_Right, 0, {1, 0}, {{0, S::Gamepad, EKeys::Gamepad_FaceButton_Right, 0}, {1, S::Gamepad, EKeys::Gamepad_FaceButton_Bottom, 0}}},
		{"swap from an empty slot empties the other", P::Swap, 0, S::Secondary, EKeys::C, 0, {1, 0}, {{0, S::Secondary, EKeys::C, 0}, {1, S::Primary, FKey(), 0}}},
		{"swap carries the old modifiers", P::Swap, 5, S::Secondary, EKeys::C, 0, {1, 5}, {{5, S::Secondary, EKeys::C, 0}, {1, S::Primary, EKeys::F, 2}}},
		{"swap inside one row", P::Swap, 0, S::Secondary, EKeys::SpaceBar, 0, {0}, {{0, S::Secondary, EKeys::SpaceBar, 0}, {0, S::Primary, FKey(), 0}}},
		{"replace empties the other slot", P::Replace, 0, S::Primary, EKeys::F, 2, {5, 0}, {{0, S::Primary, EKeys::F, 2}, {5, S::Secondary, FKey(), 0}}},
		{"allow binds the key twice", P::Allow, 0, S::Primary, EKeys::C, 0, {0}, {{0, S::Primary, EKeys::C, 0}}},
		{"ask leaves the other slot to the caller", P::Ask, 0, S::Primary, EKeys::C, 0, {0}, {{0, S::Primary, EKeys::C, 0}}},
		{"no conflict across groups", P::Replace, 0, S::Primary, EKeys::M, 0, {0}, {{0, S::Primary, EKeys::M, 0}}},
		{"both directions may hold one stick axis", P::Replace, 3, S::Gamepad, EKeys::Gamepad_LeftY, 0, {3}, {{3, S::Gamepad, EKeys::Gamepad_LeftY, 0}}},
		{"an empty key clears the slot and its modifiers", P::Swap, 5, S::Secondary, FKey(), 2, {5}, {{5, S::Secondary, FKey(), 0}}},
		{"a gamepad key does not fit a keyboard slot", P::Swap, 0, S::Primary, EKeys::Gamepad_FaceButton_Top, 0, {}, {}},
		{"a keyboard key does not fit the gamepad slot", P::Swap, 0, S::Gamepad, EKeys::C, 0, {}, {}},
		{"a row outside the rows", P::Swap, -1, S::Primary, EKeys::C, 0, {}, {}},
	};
	for (const FCase& Case : Cases)
	{
		TArray<FTalmerBindingRow> Rows = MakeRows();
		const TArray<int32> Changed = TalmerInput::AssignKey(Rows, Case.Row, Case.Slot, Case.Key, Case.Policy, Case.Modifiers);
		// Copied into a standard vector to be compared with the expected one, order included.
		EXPECT_EQ(std::vector<int32>(Changed.begin(), Changed.end()), Case.ExpectedChanged) << Case.Name;

		// Starts from untouched rows and applies only the listed differences. Every slot of every
		// row is then compared, so a change AssignKey makes anywhere else fails the case as well.
		TArray<FTalmerBindingRow> Expected = MakeRows();
		for (const auto& Slot : Case.Expected)
		{
			// The slot's enum value is used directly as the index, which holds only while Primary,
			// Secondary and Gamepad keep the values 0, 1 and 2 that Row fills in.
			Expected[Slot.Row].Keys[(int32)Slot.Slot] = Slot.Key;
			Expected[Slot.Row].Modifiers[(int32)Slot.Slot] = Slot.Modifiers;
		}
		for (int32 RowIndex = 0; RowIndex < Rows.Num(); ++RowIndex)
		{
			for (int32 Slot = 0; Slot < 3; ++Slot)
			{
				EXPECT_EQ(Rows[RowIndex].Keys[Slot], Expected[RowIndex].Keys[Slot]) << Case.Name << ": row " << RowIndex << " slot " << Slot;
				EXPECT_EQ(Rows[RowIndex].Modifiers[Slot], Expected[RowIndex].Modifiers[Slot]) << Case.Name << ": row " << RowIndex << " slot " << Slot;
			}
		}
	}
}
