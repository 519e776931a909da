/*
 * Checks what keys know about themselves, how they are read from and written to config text, and
 * how key chords compare. The first tests ask for flags and display names, look keys up by name,
 * list them all and declare a new one. The text tests pass single keys and whole chords through
 * the property import and export. The last one covers the relationships between chords that differ
 * in their modifiers or key.
 */
#include "Framework/Commands/InputChord.h"
#include "InputCoreTypes.h"
#include "TestPrinters.h"
#include "UObject/PropertyText.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

namespace
{
	// One expected line of the key table. bMouse also covers mouse movement and wheel axes, not
	// just buttons, and a key with neither axis flag counts as digital.
	struct FKeyRow
	{
		FKey Key;
		bool bGamepad;
		bool bModifier;
		bool bMouse;
		bool bAxis1D;
		bool bAxis2D;
		const char16_t* LongName;
		const char16_t* ShortName;
	};
}

TEST(KeyDetails, FlagsAndDisplayNamesFollowTheKeyTable)
{
	// Keys without a short name of their own repeat the long one. The wheel appears both as an
	// axis and as a button-like key for scrolling up, and the flags differ between them.
	const FKeyRow Rows[] = {
		{EKeys::SpaceBar, false, false, false, false, false, u"Space Bar", u"Space"},
		{EKeys::Escape, false, false, false, false, false, u"Escape", u"Esc"},
		{EKeys::A, false, false, false, false, false, u"A", u"A"},
		{EKeys::Seven, false, false, false, false, false, u"7", u"7"},
		{EKeys::NumPadSeven, false, false, false, false, false, u"Num 7", u"Num 7"},
		{EKeys::F11, false, false, false, false, false, u"F11", u"F11"},
		{EKeys::PageDown, false, false, false, false, false, u"Page Down", u"PgDn"},
		{EKeys::Semicolon, false, false, false, false, false, u"Semicolon", u";"},
		{EKeys::LeftShift, false, true, false, false, false, u"Left Shift", u"Left Shift"},
		{EKeys::RightControl, false, true, false, false, false, u"Right Ctrl", u"Right Ctrl"},
		{EKeys::LeftCommand, false, true, false, false, false, u"Left Cmd", u"Left Cmd"},
		{EKeys::LeftMouseButton, false, false, true, false, false, u"Left Mouse Button", u"LMB"},
		{EKeys::ThumbMouseButton2, false, false, true, false, false, u"Thumb Mouse Button 2", u"Thumb Mouse Button 2"},
		{EKeys::MouseX, false, false, true, true, false, u"Mouse X", u"Mouse X"},
		{EKeys::Mouse2D, false, false, true, false, true, u"Mouse XY 2D-Axis", u"Mouse XY 2D-Axis"},
		{EKeys::MouseWheelAxis, false, false, true, true, false, u"Mouse Wheel Axis", u"Mouse Wheel Axis"},
		{EKeys::MouseScrollUp, false, false, true, false, false, u"Mouse Wheel Up", u"Mouse Wheel Up"},
		{EKeys::Gamepad_FaceButton_Bottom, true, false, false, false, false, u"Gamepad Face Button Bottom", u"Gamepad Face Button Bottom"},
		{EKeys::Gamepad_Special_Right, true, false, false, false, false, u"Gamepad Special Right", u"Gamepad Special Right"},
		{EKeys::Gamepad_LeftX, true, false, false, true, false, u"Gamepad Left Thumbstick X-Axis", u"Gamepad Left X"},
		{EKeys::Gamepad_Right2D, true, false, false, false, true, u"Gamepad Right Thumbstick 2D-Axis", u"Gamepad Right 2D"},
		{EKeys::Gamepad_LeftTriggerAxis, true, false, false, true, false, u"Gamepad Left Trigger Axis", u"Gamepad LT Axis"},
		{EKeys::Gamepad_RightTrigger, true, false, false, false, false, u"Gamepad Right Trigger", u"Gamepad Right Trigger"},
		{EKeys::Gamepad_LeftThumbstick, true, false, false, false, false, u"Gamepad Left Thumbstick Button", u"Gamepad Left Thumbstick"},
		{EKeys::Gamepad_DPad_Left, true, false, false, false, false, u"Gamepad D-pad Left", u"Gamepad D-pad Left"},
		{EKeys::Gamepad_RightStick_Down, true, false, false, false, false, u"Gamepad Right Thumbstick Down", u"Gamepad Right Down"},
	};
	for (const FKeyRow& Row : Rows)
	{
		// Names the key in the failure message, since the checks below are the same for each row.
		SCOPED_TRACE(Row.Key.GetFName().ToString().ToUtf8());
		EXPECT_TRUE(Row.Key.IsValid());
		EXPECT_EQ(Row.Key.IsGamepadKey(), Row.bGamepad);
		EXPECT_EQ(Row.Key.IsModifierKey(), Row.bModifier);
		EXPECT_EQ(Row.Key.IsMouseButton(), Row.bMouse);
		EXPECT_EQ(Row.Key.IsAxis1D(), Row.bAxis1D);
		EXPECT_EQ(Row.Key.IsFloatAxis(), Row.bAxis1D);
		EXPECT_EQ(Row.Key.IsAxis2D(), Row.bAxis2D);
		// Digital is whatever is neither a one- nor a two-dimensional axis, so it needs no column.
		EXPECT_EQ(Row.Key.IsDigital(), !Row.bAxis1D && !Row.bAxis2D);
		EXPECT_EQ(Row.Key.GetDisplayName().ToString(), FString(Row.LongName));
		// Passing false asks for the short name; the default is the long one.
		EXPECT_EQ(Row.Key.GetDisplayName(false).ToString(), FString(Row.ShortName));
		// ToString is the display name; the name is what config files store.
		EXPECT_EQ(Row.Key.ToString(), FString(Row.LongName));
	}
}

TEST(KeyDetails, KeysAreKnownByNameInAnyCaseAndUnknownNamesAreInvalid)
{
	// Key names are FNames, which compare without regard to case.
	EXPECT_EQ(FKey(TEXT("spacebar")), EKeys::SpaceBar);
	EXPECT_TRUE(FKey(TEXT("GAMEPAD_LEFTX")).IsAxis1D());

	const FKey Unknown(TEXT("NotAKey"));
	EXPECT_FALSE(Unknown.IsValid());
	EXPECT_FALSE(Unknown.IsGamepadKey());
	// A key without an entry in the table shows its own name, so an unknown binding can still be
	// displayed.
	EXPECT_EQ(Unknown.GetDisplayName().ToString(), FString(TEXT("NotAKey")));

	EXPECT_FALSE(EKeys::Invalid.IsValid());
	EXPECT_FALSE(FKey().IsValid());
	// AnyKey stands for no single key, yet it counts as valid, unlike Invalid.
	EXPECT_TRUE(EKeys::AnyKey.IsValid());
	EXPECT_EQ(EKeys::GetKeyDetails(EKeys::Invalid), nullptr);
}

TEST(KeyDetails, AllKeysListsEveryDeviceOnceAndGamesCanAddKeys)
{
	TArray<FKey> Keys;
	EKeys::GetAllKeys(Keys);
	int32 GamepadKeys = 0;
	// Collects the keys already met, so a key listed twice fails at its second appearance.
	TSet<FKey> Seen;
	for (const FKey& Key : Keys)
	{
		EXPECT_FALSE(Seen.Contains(Key)) << Key.GetFName().ToString().ToUtf8();
		Seen.Add(Key);
		GamepadKeys += Key.IsGamepadKey() ? 1 : 0;
	}
	// 8 analog, 16 buttons, 8 stick directions.
	EXPECT_EQ(GamepadKeys, 32);
	EXPECT_TRUE(Seen.Contains(EKeys::Apostrophe));
	EXPECT_TRUE(Seen.Contains(EKeys::MouseScrollDown));

	const FKey Pedal(TEXT("Wheel_Pedal"));
	// Comes after the count above, because it declares one more gamepad key. Pedal was built
	// before this entry existed and still answers from it below, so a key looks its details up
	// when asked.
	EKeys::AddKey(FKeyDetails(Pedal, FText::FromString(TEXT("Wheel Pedal")), FKeyDetails::GamepadKey | FKeyDetails::Axis1D));
	// A second declaration does not replace the first.
	EKeys::AddKey(FKeyDetails(Pedal, FText::FromString(TEXT("Other"))));
	// The second declaration had no flags, so the axis would be gone if it had replaced the first.
	EXPECT_TRUE(Pedal.IsAxis1D());
	EXPECT_EQ(Pedal.GetDisplayName().ToString(), FString(TEXT("Wheel Pedal")));
}

TEST(KeyText, KeysReadAndWriteTheirBareNameInConfigText)
{
	// The Key member of FInputChord serves as a ready property of type FKey. The calls below hand
	// it the address of a lone FKey, not of a chord.
	const FProperty* KeyProperty = FInputChord::StaticStruct()->FindPropertyByName(TEXT("Key"));
	ASSERT_NE(KeyProperty, nullptr);

	struct FCase
	{
		const char16_t* Text;
		bool bOk;
		FKey Expected;
	};
	// Accepted forms are the bare name, the name in quotes or with spaces around it, and a struct
	// with KeyName. Rows with bOk false expect A, the value set before the import, so a failed
	// read must leave the key as it was.
	const FCase Cases[] = {
		{u"SpaceBar", true, EKeys::SpaceBar},
		{u"Gamepad_FaceButton_Bottom", true, EKeys::Gamepad_FaceButton_Bottom},
		{u"\"LeftShift\"", true, EKeys::LeftShift},
		{u"  Tab  ", true, EKeys::Tab},
		{u"(KeyName=\"Escape\")", true, EKeys::Escape},
		{u"(KeyName=F5)", true, EKeys::F5},
		{u"None", true, EKeys::Invalid},
		{u"()", true, EKeys::Invalid},
		// Kept as written, so a key of a device that is not there survives a save.
		{u"Wheel_Paddle3", true, FKey(TEXT("Wheel_Paddle3"))},
		{u"\"Unterminated", false, EKeys::A},
		{u"(Name=Escape)", false, EKeys::A},
		{u"Space Bar Extra(", false, EKeys::A},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Text).ToUtf8());
		// Starts as a real key, so None and () have to overwrite it with Invalid, while the
		// failing rows have to leave it.
		FKey Value = EKeys::A;
		EXPECT_EQ(FPropertyText::ImportText(KeyProperty, FString(Case.Text), &Value), Case.bOk);
		EXPECT_EQ(Value, Case.Expected);
	}

	FKey Exported = EKeys::Gamepad_DPad_Up;
	EXPECT_EQ(FPropertyText::ExportText(KeyProperty, &Exported), FString(TEXT("Gamepad_DPad_Up")));
	Exported = FKey();
	// An empty key is written as None, which the import above reads back as Invalid.
	EXPECT_EQ(FPropertyText::ExportText(KeyProperty, &Exported), FString(TEXT("None")));
}

TEST(KeyText, ChordRoundTripsAsAStructWithABareKey)
{
	// The flags after the key start with Shift, Ctrl and Alt, so this is Shift and Alt with K.
	FInputChord Chord(EKeys::K, true, false, true, false);
	const FString Text = FPropertyText::ExportStruct(FInputChord::StaticStruct(), &Chord);
	// The key stands as its bare name inside the struct text, not as a nested (KeyName=...).
	EXPECT_NE(Text.Find(TEXT("Key=K")), INDEX_NONE) << Text;

	FInputChord Read;
	ASSERT_TRUE(FPropertyText::ImportStruct(FInputChord::StaticStruct(), Text, &Read));
	EXPECT_EQ(Read, Chord);
	// The display text has its own order of modifiers: Alt comes before Shift, although Shift is
	// the earlier argument.
	EXPECT_EQ(Chord.GetInputText().ToString(), FString(TEXT("Alt+Shift+K")));
}

TEST(InputChord, RelationshipsOnOneKey)
{
	const FInputChord Plain(EKeys::K);
	const FInputChord Shift(EKeys::K, true, false, false, false);
	const FInputChord ShiftCtrl(EKeys::K, true, true, false, false);
	const FInputChord Ctrl(EKeys::K, false, true, false, false);
	using ERel = FInputChord::ERelationshipType;
	// On the same key, the chord with fewer modifiers is masked by one that has them all and more.
	// Asked the other way round, the answer is Masks.
	EXPECT_EQ(Plain.GetRelationship(Shift), ERel::Masked);
	EXPECT_EQ(Shift.GetRelationship(Plain), ERel::Masks);
	EXPECT_EQ(Shift.GetRelationship(ShiftCtrl), ERel::Masked);
	// Neither set of modifiers contains the other, so the chords are unrelated even on the same
	// key.
	EXPECT_EQ(Shift.GetRelationship(Ctrl), ERel::None);
	// The same modifier on another key: chords with different keys do not relate.
	EXPECT_EQ(Shift.GetRelationship(FInputChord(EKeys::J, true, false, false, false)), ERel::None);
	EXPECT_EQ(Shift.GetRelationship(Shift), ERel::Same);
	// A modifier key alone makes no valid chord; it takes another key to complete it.
	EXPECT_FALSE(FInputChord(EKeys::LeftShift).IsValidChord());
	EXPECT_TRUE(Shift.IsValidChord());
}
