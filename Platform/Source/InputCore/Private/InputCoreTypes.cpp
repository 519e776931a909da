/*
 * Defines the built-in key constants, the table that describes them, and the text form in which a
 * key is read and written. An FKey carries a name; its label, flags and category live in an
 * FKeyDetails held by one shared table. The first lookup, listing or AddKey call fills that table
 * with keyboard, mouse and gamepad keys in that order, and later additions follow them. The FKey
 * queries go through EKeys::GetKeyDetails on each call, so their answers depend on whether the key
 * is registered. Text import and export work on the name alone and never consult the table.
 */
#include "InputCoreTypes.h"

#include "Containers/Map.h"
#include "UObject/GeneratedCppIncludes.h"

// LOCTEXT takes its namespace from this macro, so it has to stay defined until the last label
// below and is undefined at the end.
#define LOCTEXT_NAMESPACE "InputKeys"

// The string is the key's identity: it is what the table is searched by and what text export
// writes. Renaming one means that text saved under the old name no longer leads to the registered
// key. Defining a constant does not register it; a key also needs an AddKeyInternal line below, or
// IsValid returns false for it.
const FKey EKeys::AnyKey("AnyKey");

const FKey EKeys::MouseX("MouseX");
const FKey EKeys::MouseY("MouseY");
const FKey EKeys::Mouse2D("Mouse2D");
const FKey EKeys::MouseScrollUp("MouseScrollUp");
const FKey EKeys::MouseScrollDown("MouseScrollDown");
const FKey EKeys::MouseWheelAxis("MouseWheelAxis");

const FKey EKeys::LeftMouseButton("LeftMouseButton");
const FKey EKeys::RightMouseButton("RightMouseButton");
const FKey EKeys::MiddleMouseButton("MiddleMouseButton");
const FKey EKeys::ThumbMouseButton("ThumbMouseButton");
const FKey EKeys::ThumbMouseButton2("ThumbMouseButton2");

const FKey EKeys::BackSpace("BackSpace");
const FKey EKeys::Tab("Tab");
const FKey EKeys::Enter("Enter");
const FKey EKeys::Pause("Pause");

const FKey EKeys::CapsLock("CapsLock");
const FKey EKeys::Escape("Escape");
const FKey EKeys::SpaceBar("SpaceBar");
const FKey EKeys::PageUp("PageUp");
const FKey EKeys::PageDown("PageDown");
const FKey EKeys::End("End");
const FKey EKeys::Home("Home");

const FKey EKeys::Left("Left");
const FKey EKeys::Up("Up");
const FKey EKeys::Right("Right");
const FKey EKeys::Down("Down");

const FKey EKeys::Insert("Insert");
const FKey EKeys::Delete("Delete");

// Digit keys are named by word and labelled by numeral: the key named "Seven" is shown as "7".
// Text import needs the word, since "7" would produce a different, unregistered name.
const FKey EKeys::Zero("Zero");
const FKey EKeys::One("One");
const FKey EKeys::Two("Two");
const FKey EKeys::Three("Three");
const FKey EKeys::Four("Four");
const FKey EKeys::Five("Five");
const FKey EKeys::Six("Six");
const FKey EKeys::Seven("Seven");
const FKey EKeys::Eight("Eight");
const FKey EKeys::Nine("Nine");

const FKey EKeys::A("A");
const FKey EKeys::B("B");
const FKey EKeys::C("C");
const FKey EKeys::D("D");
const FKey EKeys::E("E");
const FKey EKeys::F("F");
const FKey EKeys::G("G");
const FKey EKeys::H("H");
const FKey EKeys::I("I");
const FKey EKeys::J("J");
const FKey EKeys::K("K");
const FKey EKeys::L("L");
const FKey EKeys::M("M");
const FKey EKeys::N("N");
const FKey EKeys::O("O");
const FKey EKeys::P("P");
const FKey EKeys::Q("Q");
const FKey EKeys::R("R");
const FKey EKeys::S("S");
const FKey EKeys::T("T");
const FKey EKeys::U("U");
const FKey EKeys::V("V");
const FKey EKeys::W("W");
const FKey EKeys::X("X");
const FKey EKeys::Y("Y");
const FKey EKeys::Z("Z");

// The number pad digits are keys of their own, so a binding to Seven does not match NumPadSeven.
const FKey EKeys::NumPadZero("NumPadZero");
const FKey EKeys::NumPadOne("NumPadOne");
const FKey EKeys::NumPadTwo("NumPadTwo");
const FKey EKeys::NumPadThree("NumPadThree");
const FKey EKeys::NumPadFour("NumPadFour");
const FKey EKeys::NumPadFive("NumPadFive");
const FKey EKeys::NumPadSix("NumPadSix");
const FKey EKeys::NumPadSeven("NumPadSeven");
const FKey EKeys::NumPadEight("NumPadEight");
const FKey EKeys::NumPadNine("NumPadNine");

const FKey EKeys::Multiply("Multiply");
const FKey EKeys::Add("Add");
const FKey EKeys::Subtract("Subtract");
const FKey EKeys::Decimal("Decimal");
const FKey EKeys::Divide("Divide");

const FKey EKeys::F1("F1");
const FKey EKeys::F2("F2");
const FKey EKeys::F3("F3");
const FKey EKeys::F4("F4");
const FKey EKeys::F5("F5");
const FKey EKeys::F6("F6");
const FKey EKeys::F7("F7");
const FKey EKeys::F8("F8");
const FKey EKeys::F9("F9");
const FKey EKeys::F10("F10");
const FKey EKeys::F11("F11");
const FKey EKeys::F12("F12");

const FKey EKeys::NumLock("NumLock");
const FKey EKeys::ScrollLock("ScrollLock");

// Left and right modifiers are separate keys, with no combined Shift, Ctrl, Alt or Cmd key among
// these constants.
const FKey EKeys::LeftShift("LeftShift");
const FKey EKeys::RightShift("RightShift");
const FKey EKeys::LeftControl("LeftControl");
const FKey EKeys::RightControl("RightControl");
const FKey EKeys::LeftAlt("LeftAlt");
const FKey EKeys::RightAlt("RightAlt");
const FKey EKeys::LeftCommand("LeftCommand");
const FKey EKeys::RightCommand("RightCommand");

const FKey EKeys::Semicolon("Semicolon");
const FKey EKeys::Equals("Equals");
const FKey EKeys::Comma("Comma");
const FKey EKeys::Underscore("Underscore");
const FKey EKeys::Hyphen("Hyphen");
const FKey EKeys::Period("Period");
const FKey EKeys::Slash("Slash");
const FKey EKeys::Tilde("Tilde");
const FKey EKeys::LeftBracket("LeftBracket");
const FKey EKeys::Backslash("Backslash");
const FKey EKeys::RightBracket("RightBracket");
const FKey EKeys::Apostrophe("Apostrophe");

const FKey EKeys::Ampersand("Ampersand");
// The spelling "Asterix" is part of the key's identity, while its label reads "Asterisk". Changing
// the string would break text that already names the key.
const FKey EKeys::Asterix("Asterix");
const FKey EKeys::Caret("Caret");
const FKey EKeys::Colon("Colon");
const FKey EKeys::Dollar("Dollar");
const FKey EKeys::Exclamation("Exclamation");
const FKey EKeys::LeftParantheses("LeftParantheses");
const FKey EKeys::RightParantheses("RightParantheses");
const FKey EKeys::Quote("Quote");

// A stick appears in several forms: a 2D key for both axes, X and Y keys for single axes, a
// thumbstick button, and four direction keys. Each form is an independent entry with its own name
// and flags.
const FKey EKeys::Gamepad_Left2D("Gamepad_Left2D");
const FKey EKeys::Gamepad_LeftX("Gamepad_LeftX");
const FKey EKeys::Gamepad_LeftY("Gamepad_LeftY");
const FKey EKeys::Gamepad_Right2D("Gamepad_Right2D");
const FKey EKeys::Gamepad_RightX("Gamepad_RightX");
const FKey EKeys::Gamepad_RightY("Gamepad_RightY");
const FKey EKeys::Gamepad_LeftTriggerAxis("Gamepad_LeftTriggerAxis");
const FKey EKeys::Gamepad_RightTriggerAxis("Gamepad_RightTriggerAxis");

const FKey EKeys::Gamepad_LeftThumbstick("Gamepad_LeftThumbstick");
const FKey EKeys::Gamepad_RightThumbstick("Gamepad_RightThumbstick");
const FKey EKeys::Gamepad_Special_Left("Gamepad_Special_Left");
const FKey EKeys::Gamepad_Special_Right("Gamepad_Special_Right");
const FKey EKeys::Gamepad_FaceButton_Bottom("Gamepad_FaceButton_Bottom");
const FKey EKeys::Gamepad_FaceButton_Right("Gamepad_FaceButton_Right");
const FKey EKeys::Gamepad_FaceButton_Left("Gamepad_FaceButton_Left");
const FKey EKeys::Gamepad_FaceButton_Top("Gamepad_FaceButton_Top");
const FKey EKeys::Gamepad_LeftShoulder("Gamepad_LeftShoulder");
const FKey EKeys::Gamepad_RightShoulder("Gamepad_RightShoulder");
const FKey EKeys::Gamepad_LeftTrigger("Gamepad_LeftTrigger");
const FKey EKeys::Gamepad_RightTrigger("Gamepad_RightTrigger");
const FKey EKeys::Gamepad_DPad_Up("Gamepad_DPad_Up");
const FKey EKeys::Gamepad_DPad_Down("Gamepad_DPad_Down");
const FKey EKeys::Gamepad_DPad_Right("Gamepad_DPad_Right");
const FKey EKeys::Gamepad_DPad_Left("Gamepad_DPad_Left");

const FKey EKeys::Gamepad_LeftStick_Up("Gamepad_LeftStick_Up");
const FKey EKeys::Gamepad_LeftStick_Down("Gamepad_LeftStick_Down");
const FKey EKeys::Gamepad_LeftStick_Right("Gamepad_LeftStick_Right");
const FKey EKeys::Gamepad_LeftStick_Left("Gamepad_LeftStick_Left");
const FKey EKeys::Gamepad_RightStick_Up("Gamepad_RightStick_Up");
const FKey EKeys::Gamepad_RightStick_Down("Gamepad_RightStick_Down");
const FKey EKeys::Gamepad_RightStick_Right("Gamepad_RightStick_Right");
const FKey EKeys::Gamepad_RightStick_Left("Gamepad_RightStick_Left");

// Carries no name, so AddKeyInternal refuses to register it and GetKeyDetails returns null for it.
// That is what makes IsValid false for this key.
const FKey EKeys::Invalid(NAME_None);

// Categories are stored in each key's details and returned by GetMenuCategory. The Add functions
// below pass them explicitly, apart from the AnyKey entry.
const FName EKeys::NAME_KeyboardCategory("Key");
const FName EKeys::NAME_GamepadCategory("Gamepad");
const FName EKeys::NAME_MouseCategory("Mouse");

namespace
{
	// Details answers lookups by key, while Order remembers the sequence of registration for
	// GetAllKeys. AddKeyInternal appends to both together, so they hold the same keys; code that
	// changes one must change the other.
	struct FKeyTable
	{
		TMap<FKey, TSharedPtr<FKeyDetails>> Details;
		TArray<FKey> Order;
		// Tells whether the built-in keys have been added. It cannot be replaced by a test for an
		// empty map without losing the protection against a second fill starting while the first
		// is running.
		bool bInitialized = false;
	};

	FKeyTable& KeyTable()
	{
		// A local static is built on first use, so the table exists even when a caller in another
		// source file reaches it during static initialisation.
		static FKeyTable Table;
		return Table;
	}

	// Adds one key without calling Initialize, which lets the built-in fill use it directly. Code
	// outside the fill should go through EKeys::AddKey, so that the built-in keys are in place
	// first.
	void AddKeyInternal(const FKeyDetails& KeyDetails)
	{
		FKeyTable& Table = KeyTable();
		const FKey& Key = KeyDetails.GetKey();
		// The first registration wins. A second entry for the same key is dropped silently,
		// leaving the original label and flags, and skipping it here also keeps Order free of
		// duplicates. A key with no name is ignored in the same way.
		if (Key.GetFName().IsNone() || Table.Details.Contains(Key))
		{
			return;
		}
		// The table keeps its own copy of the details, so the caller's object may be a temporary,
		// as it is in the calls below.
		Table.Details.Add(Key, MakeShared<FKeyDetails>(KeyDetails));
		Table.Order.Add(Key);
	}

	// The order of the calls is the order in which GetAllKeys lists these keys. Where a line gives
	// two labels, the first is the long one and the second the short one; a line with one label
	// uses it for both.
	void AddKeyboardKeys()
	{
		const FName Cat = EKeys::NAME_KeyboardCategory;
		// Passes neither flags nor a category, so AnyKey takes the constructor's defaults instead
		// of the keyboard category used by the rest of this function.
		AddKeyInternal(FKeyDetails(EKeys::AnyKey, LOCTEXT("AnyKey", "Any Key")));

		AddKeyInternal(FKeyDetails(EKeys::BackSpace, LOCTEXT("BackSpace", "Backspace"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Tab, LOCTEXT("Tab", "Tab"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Enter, LOCTEXT("Enter", "Enter"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Pause, LOCTEXT("Pause", "Pause"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::CapsLock, LOCTEXT("CapsLock", "Caps Lock"), LOCTEXT("CapsLockShort", "Caps"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Escape, LOCTEXT("Escape", "Escape"), LOCTEXT("EscapeShort", "Esc"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::SpaceBar, LOCTEXT("SpaceBar", "Space Bar"), LOCTEXT("SpaceBarShort", "Space"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::PageUp, LOCTEXT("PageUp", "Page Up"), LOCTEXT("PageUpShort", "PgUp"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::PageDown, LOCTEXT("PageDown", "Page Down"), LOCTEXT("PageDownShort", "PgDn"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::End, LOCTEXT("End", "End"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Home, LOCTEXT("Home", "Home"), 0, Cat));

		AddKeyInternal(FKeyDetails(EKeys::Left, LOCTEXT("Left", "Left"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Up, LOCTEXT("Up", "Up"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Right, LOCTEXT("Right", "Right"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Down, LOCTEXT("Down", "Down"), 0, Cat));

		AddKeyInternal(FKeyDetails(EKeys::Insert, LOCTEXT("Insert", "Insert"), LOCTEXT("InsertShort", "Ins"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Delete, LOCTEXT("Delete", "Delete"), LOCTEXT("DeleteShort", "Del"), 0, Cat));

		// The position in the array must equal the digit, because the loop uses the index as the
		// label. Swapping two entries would show the wrong numeral on both keys.
		const FKey* Digits[] = {&EKeys::Zero, &EKeys::One, &EKeys::Two, &EKeys::Three, &EKeys::Four, &EKeys::Five, &EKeys::Six, &EKeys::Seven, &EKeys::Eight, &EKeys::Nine};
		const FKey* NumPad[] = {&EKeys::NumPadZero, &EKeys::NumPadOne, &EKeys::NumPadTwo, &EKeys::NumPadThree, &EKeys::NumPadFour, &EKeys::NumPadFive, &EKeys::NumPadSix, &EKeys::NumPadSeven, &EKeys::NumPadEight, &EKeys::NumPadNine};
		for (int32 Digit = 0; Digit < 10; ++Digit)
		{
			// For Digit 7 the text is "7" and the key is EKeys::Seven. The label is culture
			// invariant because a numeral is not offered for translation.
			const FString Text = FString::FromInt(Digit);
			AddKeyInternal(FKeyDetails(*Digits[Digit], FText::AsCultureInvariant(Text), 0, Cat));
		}
		for (int32 Digit = 0; Digit < 10; ++Digit)
		{
			// The prefix tells the pad digits from the main row: index 7 gives "Num 7" for
			// NumPadSeven.
			AddKeyInternal(FKeyDetails(*NumPad[Digit], FText::AsCultureInvariant(TEXT("Num ") + FString::FromInt(Digit)), 0, Cat));
		}
		// Letters need no label of their own, since the key name already is the letter: the key
		// named "A" is shown as "A". A key whose name differs from its label cannot be added to
		// this list.
		const FKey* Letters[] = {&EKeys::A, &EKeys::B, &EKeys::C, &EKeys::D, &EKeys::E, &EKeys::F, &EKeys::G, &EKeys::H, &EKeys::I, &EKeys::J, &EKeys::K, &EKeys::L, &EKeys::M,
								 &EKeys::N, &EKeys::O, &EKeys::P, &EKeys::Q, &EKeys::R, &EKeys::S, &EKeys::T, &EKeys::U, &EKeys::V, &EKeys::W, &EKeys::X, &EKeys::Y, &EKeys::Z};
		for (const FKey* Letter : Letters)
		{
			AddKeyInternal(FKeyDetails(*Letter, FText::AsCultureInvariant(Letter->GetFName().ToString()), 0, Cat));
		}

		// The pad operators share the "Num" prefix of the pad digits, which keeps Multiply ("Num
		// *") apart from the Asterix key, whose short label is "*".
		AddKeyInternal(FKeyDetails(EKeys::Multiply, LOCTEXT("Multiply", "Num *"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Add, LOCTEXT("Add", "Num +"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Subtract, LOCTEXT("Subtract", "Num -"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Decimal, LOCTEXT("Decimal", "Num ."), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Divide, LOCTEXT("Divide", "Num /"), 0, Cat));

		// Works like the letters: the key name "F1" doubles as the label.
		const FKey* Functions[] = {&EKeys::F1, &EKeys::F2, &EKeys::F3, &EKeys::F4, &EKeys::F5, &EKeys::F6, &EKeys::F7, &EKeys::F8, &EKeys::F9, &EKeys::F10, &EKeys::F11, &EKeys::F12};
		for (const FKey* Function : Functions)
		{
			AddKeyInternal(FKeyDetails(*Function, FText::AsCultureInvariant(Function->GetFName().ToString()), 0, Cat));
		}

		AddKeyInternal(FKeyDetails(EKeys::NumLock, LOCTEXT("NumLock", "Num Lock"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::ScrollLock, LOCTEXT("ScrollLock", "Scroll Lock"), 0, Cat));

		// ModifierKey is the flag that sets these eight apart from the other keyboard keys, which
		// pass 0. They have no short label, so a request for the short form also returns "Left
		// Shift" and the like.
		AddKeyInternal(FKeyDetails(EKeys::LeftShift, LOCTEXT("LeftShift", "Left Shift"), FKeyDetails::ModifierKey, Cat));
		AddKeyInternal(FKeyDetails(EKeys::RightShift, LOCTEXT("RightShift", "Right Shift"), FKeyDetails::ModifierKey, Cat));
		AddKeyInternal(FKeyDetails(EKeys::LeftControl, LOCTEXT("LeftControl", "Left Ctrl"), FKeyDetails::ModifierKey, Cat));
		AddKeyInternal(FKeyDetails(EKeys::RightControl, LOCTEXT("RightControl", "Right Ctrl"), FKeyDetails::ModifierKey, Cat));
		AddKeyInternal(FKeyDetails(EKeys::LeftAlt, LOCTEXT("LeftAlt", "Left Alt"), FKeyDetails::ModifierKey, Cat));
		AddKeyInternal(FKeyDetails(EKeys::RightAlt, LOCTEXT("RightAlt", "Right Alt"), FKeyDetails::ModifierKey, Cat));
		AddKeyInternal(FKeyDetails(EKeys::LeftCommand, LOCTEXT("LeftCommand", "Left Cmd"), FKeyDetails::ModifierKey, Cat));
		AddKeyInternal(FKeyDetails(EKeys::RightCommand, LOCTEXT("RightCommand", "Right Cmd"), FKeyDetails::ModifierKey, Cat));

		// For punctuation the short label is the symbol itself, so the same key reads "Semicolon"
		// in the long form and ";" in the short one.
		AddKeyInternal(FKeyDetails(EKeys::Semicolon, LOCTEXT("Semicolon", "Semicolon"), LOCTEXT("SemicolonShort", ";"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Equals, LOCTEXT("Equals", "Equals"), LOCTEXT("EqualsShort", "="), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Comma, LOCTEXT("Comma", "Comma"), LOCTEXT("CommaShort", ","), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Underscore, LOCTEXT("Underscore", "Underscore"), LOCTEXT("UnderscoreShort", "_"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Hyphen, LOCTEXT("Hyphen", "Hyphen"), LOCTEXT("HyphenShort", "-"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Period, LOCTEXT("Period", "Period"), LOCTEXT("PeriodShort", "."), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Slash, LOCTEXT("Slash", "Slash"), LOCTEXT("SlashShort", "/"), 0, Cat));
		// The short label is the backtick, not the tilde character.
		AddKeyInternal(FKeyDetails(EKeys::Tilde, LOCTEXT("Tilde", "Tilde"), LOCTEXT("TildeShort", "`"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::LeftBracket, LOCTEXT("LeftBracket", "Left Bracket"), LOCTEXT("LeftBracketShort", "["), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Backslash, LOCTEXT("Backslash", "Backslash"), LOCTEXT("BackslashShort", "\\"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::RightBracket, LOCTEXT("RightBracket", "Right Bracket"), LOCTEXT("RightBracketShort", "]"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Apostrophe, LOCTEXT("Apostrophe", "Apostrophe"), LOCTEXT("ApostropheShort", "'"), 0, Cat));

		// These symbols are registered as keys in their own right, separate from the digit and
		// punctuation keys above, so Ampersand and Seven are unrelated entries.
		AddKeyInternal(FKeyDetails(EKeys::Ampersand, LOCTEXT("Ampersand", "Ampersand"), LOCTEXT("AmpersandShort", "&"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Asterix, LOCTEXT("Asterix", "Asterisk"), LOCTEXT("AsterixShort", "*"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Caret, LOCTEXT("Caret", "Caret"), LOCTEXT("CaretShort", "^"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Colon, LOCTEXT("Colon", "Colon"), LOCTEXT("ColonShort", ":"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Dollar, LOCTEXT("Dollar", "Dollar"), LOCTEXT("DollarShort", "$"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Exclamation, LOCTEXT("Exclamation", "Exclamation"), LOCTEXT("ExclamationShort", "!"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::LeftParantheses, LOCTEXT("LeftParantheses", "Left Parantheses"), LOCTEXT("LeftParanthesesShort", "("), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::RightParantheses, LOCTEXT("RightParantheses", "Right Parantheses"), LOCTEXT("RightParanthesesShort", ")"), 0, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Quote, LOCTEXT("Quote", "Quote"), LOCTEXT("QuoteShort", "\""), 0, Cat));
	}

	void AddMouseKeys()
	{
		const FName Cat = EKeys::NAME_MouseCategory;
		// Mouse axes carry the mouse-button flag too, so "is it a mouse key" has one answer.
		const uint32 MouseAxis = FKeyDetails::Axis1D | FKeyDetails::MouseButton | FKeyDetails::UpdateAxisWithoutSamples;
		// A single-axis mouse key takes the whole MouseAxis set of flags, so all three such keys
		// report the same kind of input.
		AddKeyInternal(FKeyDetails(EKeys::MouseX, LOCTEXT("MouseX", "Mouse X"), MouseAxis, Cat));
		AddKeyInternal(FKeyDetails(EKeys::MouseY, LOCTEXT("MouseY", "Mouse Y"), MouseAxis, Cat));
		// Spells its flags out because it needs Axis2D where MouseAxis has Axis1D; the other two
		// flags are the same.
		AddKeyInternal(FKeyDetails(EKeys::Mouse2D, LOCTEXT("Mouse2D", "Mouse XY 2D-Axis"), FKeyDetails::Axis2D | FKeyDetails::MouseButton | FKeyDetails::UpdateAxisWithoutSamples, Cat));
		AddKeyInternal(FKeyDetails(EKeys::MouseWheelAxis, LOCTEXT("MouseWheelAxis", "Mouse Wheel Axis"), MouseAxis, Cat));
		// Wheel steps are registered as plain mouse buttons with no axis flag, next to
		// MouseWheelAxis, which covers the wheel as an axis.
		AddKeyInternal(FKeyDetails(EKeys::MouseScrollUp, LOCTEXT("MouseScrollUp", "Mouse Wheel Up"), FKeyDetails::MouseButton, Cat));
		AddKeyInternal(FKeyDetails(EKeys::MouseScrollDown, LOCTEXT("MouseScrollDown", "Mouse Wheel Down"), FKeyDetails::MouseButton, Cat));

		AddKeyInternal(FKeyDetails(EKeys::LeftMouseButton, LOCTEXT("LeftMouseButton", "Left Mouse Button"), LOCTEXT("LeftMouseButtonShort", "LMB"), FKeyDetails::MouseButton, Cat));
		AddKeyInternal(FKeyDetails(EKeys::RightMouseButton, LOCTEXT("RightMouseButton", "Right Mouse Button"), LOCTEXT("RightMouseButtonShort", "RMB"), FKeyDetails::MouseButton, Cat));
		AddKeyInternal(FKeyDetails(EKeys::MiddleMouseButton, LOCTEXT("MiddleMouseButton", "Middle Mouse Button"), LOCTEXT("MiddleMouseButtonShort", "MMB"), FKeyDetails::MouseButton, Cat));
		AddKeyInternal(FKeyDetails(EKeys::ThumbMouseButton, LOCTEXT("ThumbMouseButton", "Thumb Mouse Button"), FKeyDetails::MouseButton, Cat));
		AddKeyInternal(FKeyDetails(EKeys::ThumbMouseButton2, LOCTEXT("ThumbMouseButton2", "Thumb Mouse Button 2"), FKeyDetails::MouseButton, Cat));
	}

	void AddGamepadKeys()
	{
		const FName Cat = EKeys::NAME_GamepadCategory;
		// Three flag sets cover the gamepad: Pad for buttons, PadAxis for a single value and
		// PadVector for a 2D value. All include GamepadKey, so every key added here is marked as a
		// gamepad key whatever its shape.
		const uint32 Pad = FKeyDetails::GamepadKey;
		const uint32 PadAxis = FKeyDetails::GamepadKey | FKeyDetails::Axis1D;
		const uint32 PadVector = FKeyDetails::GamepadKey | FKeyDetails::Axis2D;

		AddKeyInternal(FKeyDetails(EKeys::Gamepad_Left2D, LOCTEXT("Gamepad_Left2D", "Gamepad Left Thumbstick 2D-Axis"), LOCTEXT("Gamepad_Left2DShort", "Gamepad Left 2D"), PadVector, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_LeftX, LOCTEXT("Gamepad_LeftX", "Gamepad Left Thumbstick X-Axis"), LOCTEXT("Gamepad_LeftXShort", "Gamepad Left X"), PadAxis, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_LeftY, LOCTEXT("Gamepad_LeftY", "Gamepad Left Thumbstick Y-Axis"), LOCTEXT("Gamepad_LeftYShort", "Gamepad Left Y"), PadAxis, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_Right2D, LOCTEXT("Gamepad_Right2D", "Gamepad Right Thumbstick 2D-Axis"), LOCTEXT("Gamepad_Right2DShort", "Gamepad Right 2D"), PadVector, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_RightX, LOCTEXT("Gamepad_RightX", "Gamepad Right Thumbstick X-Axis"), LOCTEXT("Gamepad_RightXShort", "Gamepad Right X"), PadAxis, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_RightY, LOCTEXT("Gamepad_RightY", "Gamepad Right Thumbstick Y-Axis"), LOCTEXT("Gamepad_RightYShort", "Gamepad Right Y"), PadAxis, Cat));
		// Each trigger is registered twice under different names: here as an axis, and further
		// down as a button without the axis flag. A binding has to pick the form it wants.
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_LeftTriggerAxis, LOCTEXT("Gamepad_LeftTriggerAxis", "Gamepad Left Trigger Axis"), LOCTEXT("Gamepad_LeftTriggerAxisShort", "Gamepad LT Axis"), PadAxis, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_RightTriggerAxis, LOCTEXT("Gamepad_RightTriggerAxis", "Gamepad Right Trigger Axis"), LOCTEXT("Gamepad_RightTriggerAxisShort", "Gamepad RT Axis"), PadAxis, Cat));

		// This is the stick's button. The long label says "Button" to separate it from the stick's
		// axis entries, whereas the short label leaves the word out.
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_LeftThumbstick, LOCTEXT("Gamepad_LeftThumbstick", "Gamepad Left Thumbstick Button"), LOCTEXT("Gamepad_LeftThumbstickShort", "Gamepad Left Thumbstick"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_RightThumbstick, LOCTEXT("Gamepad_RightThumbstick", "Gamepad Right Thumbstick Button"), LOCTEXT("Gamepad_RightThumbstickShort", "Gamepad Right Thumbstick"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_Special_Left, LOCTEXT("Gamepad_Special_Left", "Gamepad Special Left"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_Special_Right, LOCTEXT("Gamepad_Special_Right", "Gamepad Special Right"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_FaceButton_Bottom, LOCTEXT("Gamepad_FaceButton_Bottom", "Gamepad Face Button Bottom"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_FaceButton_Right, LOCTEXT("Gamepad_FaceButton_Right", "Gamepad Face Button Right"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_FaceButton_Left, LOCTEXT("Gamepad_FaceButton_Left", "Gamepad Face Button Left"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_FaceButton_Top, LOCTEXT("Gamepad_FaceButton_Top", "Gamepad Face Button Top"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_LeftShoulder, LOCTEXT("Gamepad_LeftShoulder", "Gamepad Left Shoulder"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_RightShoulder, LOCTEXT("Gamepad_RightShoulder", "Gamepad Right Shoulder"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_LeftTrigger, LOCTEXT("Gamepad_LeftTrigger", "Gamepad Left Trigger"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_RightTrigger, LOCTEXT("Gamepad_RightTrigger", "Gamepad Right Trigger"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_DPad_Up, LOCTEXT("Gamepad_DPad_Up", "Gamepad D-pad Up"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_DPad_Down, LOCTEXT("Gamepad_DPad_Down", "Gamepad D-pad Down"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_DPad_Right, LOCTEXT("Gamepad_DPad_Right", "Gamepad D-pad Right"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_DPad_Left, LOCTEXT("Gamepad_DPad_Left", "Gamepad D-pad Left"), Pad, Cat));

		// Stick directions use Pad, so they carry no axis flag, unlike the X, Y and 2D entries for
		// the same sticks.
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_LeftStick_Up, LOCTEXT("Gamepad_LeftStick_Up", "Gamepad Left Thumbstick Up"), LOCTEXT("Gamepad_LeftStick_UpShort", "Gamepad Left Up"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_LeftStick_Down, LOCTEXT("Gamepad_LeftStick_Down", "Gamepad Left Thumbstick Down"), LOCTEXT("Gamepad_LeftStick_DownShort", "Gamepad Left Down"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_LeftStick_Right, LOCTEXT("Gamepad_LeftStick_Right", "Gamepad Left Thumbstick Right"), LOCTEXT("Gamepad_LeftStick_RightShort", "Gamepad Left Right"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_LeftStick_Left, LOCTEXT("Gamepad_LeftStick_Left", "Gamepad Left Thumbstick Left"), LOCTEXT("Gamepad_LeftStick_LeftShort", "Gamepad Left Left"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_RightStick_Up, LOCTEXT("Gamepad_RightStick_Up", "Gamepad Right Thumbstick Up"), LOCTEXT("Gamepad_RightStick_UpShort", "Gamepad Right Up"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_RightStick_Down, LOCTEXT("Gamepad_RightStick_Down", "Gamepad Right Thumbstick Down"), LOCTEXT("Gamepad_RightStick_DownShort", "Gamepad Right Down"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_RightStick_Right, LOCTEXT("Gamepad_RightStick_Right", "Gamepad Right Thumbstick Right"), LOCTEXT("Gamepad_RightStick_RightShort", "Gamepad Right Right"), Pad, Cat));
		AddKeyInternal(FKeyDetails(EKeys::Gamepad_RightStick_Left, LOCTEXT("Gamepad_RightStick_Left", "Gamepad Right Thumbstick Left"), LOCTEXT("Gamepad_RightStick_LeftShort", "Gamepad Right Left"), Pad, Cat));
	}

	// Moves the caller's pointer past spaces and tabs. It stops at a line break or at the
	// terminating zero, so parsing never runs on into the next line.
	void SkipSpaces(const TCHAR*& Buffer)
	{
		while (*Buffer == TEXT(' ') || *Buffer == TEXT('\t'))
		{
			++Buffer;
		}
	}

	// One name: quoted (with backslash escapes) or bare up to the next separator of the
	// enclosing text. Returns false for an unterminated quote.
	bool ReadKeyNameToken(const TCHAR*& Buffer, FString& OutName)
	{
		SkipSpaces(Buffer);
		OutName.Empty();
		// The quoted form can hold characters that would end a bare name, such as a comma or a
		// bracket.
		if (*Buffer == TEXT('"'))
		{
			// Reads ahead with a separate cursor, so on an unterminated quote Buffer still points
			// at the opening quote.
			const TCHAR* Cursor = Buffer + 1;
			while (*Cursor && *Cursor != TEXT('"'))
			{
				if (*Cursor == TEXT('\\') && Cursor[1])
				{
					++Cursor;
				}
				OutName += *Cursor++;
			}
			// The loop ends at a closing quote or at the end of the text; only the first is a
			// complete name.
			if (*Cursor != TEXT('"'))
			{
				return false;
			}
			// Steps over the closing quote, so the caller continues with whatever follows the
			// name.
			Buffer = Cursor + 1;
			return true;
		}
		// The separator is left unread for the caller to check, which is how ImportTextItem finds
		// the '=' and ')' around a name. Spaces do not end the name: "Page Up ,x" is read as "Page
		// Up" with Buffer at the comma.
		while (*Buffer && *Buffer != TEXT(',') && *Buffer != TEXT(')') && *Buffer != TEXT('(') && *Buffer != TEXT('=') && *Buffer != TEXT('"') && *Buffer != TEXT('\r') && *Buffer != TEXT('\n'))
		{
			OutName += *Buffer++;
		}
		// Drops blanks between the name and its separator, so "KeyName =" still matches KeyName. A
		// bare name may end up empty, and that counts as success.
		OutName.TrimEndInline();
		return true;
	}

	// Adapter from the untyped value pointer of the struct text hooks to FKey's own method. Value
	// must point to an FKey, since the cast is not checked.
	bool ExportKeyText(FString& Out, const void* Value)
	{
		return static_cast<const FKey*>(Value)->ExportTextItem(Out);
	}

	// The reading counterpart of ExportKeyText, with the same demand on Value. Buffer is passed by
	// reference, so the caller sees how far the text was consumed.
	bool ImportKeyText(const TCHAR*& Buffer, void* Value)
	{
		return static_cast<FKey*>(Value)->ImportTextItem(Buffer);
	}

	// Config lines name keys bare ("Key=SpaceBar"), not in the struct form of other structs.
	int GKeyTextFormRegistration = TalmerRegisterCompiledIn(
		ETalmerCompiledInKind::Struct, +[]
									   { FKey::StaticStruct()->SetNativeTextForm(&ExportKeyText, &ImportKeyText); });
}

// The other constructor delegates here, so this is the one place where the fields are set.
FKeyDetails::FKeyDetails(const FKey InKey, const FText& InLongDisplayName, uint32 InKeyFlags, FName InMenuCategory, const FText& InShortDisplayName)
	: Key(InKey), MenuCategory(InMenuCategory), KeyFlags(InKeyFlags), LongDisplayName(InLongDisplayName), ShortDisplayName(InShortDisplayName)
{
}

// Lets the short label stand directly after the long one, ahead of the flags, and only reorders
// the arguments for the constructor above.
FKeyDetails::FKeyDetails(const FKey InKey, const FText& InLongDisplayName, const FText& InShortDisplayName, uint32 InKeyFlags, FName InMenuCategory)
	: FKeyDetails(InKey, InLongDisplayName, InKeyFlags, InMenuCategory, InShortDisplayName)
{
}

FText FKeyDetails::GetDisplayName(bool bLongDisplayName) const
{
	// An empty short label falls back to the long one. Asked for the short form, Escape gives
	// "Esc", while Tab, which has none, gives "Tab".
	return (bLongDisplayName || ShortDisplayName.IsEmpty()) ? LongDisplayName : ShortDisplayName;
}

// Fills the table once; later calls return at the flag. The public table functions call it
// themselves, so callers need not. The fill copies the key constants defined above, so they must
// have been constructed before the first call.
void EKeys::Initialize()
{
	FKeyTable& Table = KeyTable();
	if (Table.bInitialized)
	{
		return;
	}
	// Set before the fill, so that a call arriving from within the fill returns at once instead of
	// starting it again.
	Table.bInitialized = true;
	AddKeyboardKeys();
	AddMouseKeys();
	AddGamepadKeys();
}

void EKeys::AddKey(const FKeyDetails& KeyDetails)
{
	// Built-in keys go in first. Otherwise a caller's entry for a built-in key could take its
	// place and the built-in details would then be dropped as the duplicate.
	Initialize();
	AddKeyInternal(KeyDetails);
}

void EKeys::GetAllKeys(TArray<FKey>& OutKeys)
{
	Initialize();
	// Replaces whatever OutKeys held. The order is keyboard, mouse, gamepad, then keys added
	// through AddKey in the order they came.
	OutKeys = KeyTable().Order;
}

TSharedPtr<FKeyDetails> EKeys::GetKeyDetails(const FKey Key)
{
	// A key without a name is answered before Initialize, so asking about it does not fill the
	// table.
	if (Key.GetFName().IsNone())
	{
		return nullptr;
	}
	Initialize();
	if (const TSharedPtr<FKeyDetails>* Found = KeyTable().Details.Find(Key))
	{
		// Hands out a pointer to the table's own entry, not a copy of the details, so all holders
		// share one object.
		return *Found;
	}
	return nullptr;
}

TSharedPtr<FKeyDetails> FKey::GetKeyDetails() const
{
	// Looks the key up afresh each time, so an FKey made before its name was registered picks up
	// the details as soon as AddKey has run.
	return EKeys::GetKeyDetails(*this);
}

// Valid means registered, not merely named: a key made from an unknown name stays invalid until
// AddKey is called for it.
bool FKey::IsValid() const
{
	return GetKeyDetails().IsValid();
}

// Defines an FKey query that forwards to the FKeyDetails method of the same name, so the name must
// exist in both classes. An unregistered key answers false to every query, which means a false
// IsDigital does not imply that IsAnalog is true.
#define TALMER_KEY_FLAG_QUERY(Name)                              \
	bool FKey::Name() const                                      \
	{                                                            \
		const TSharedPtr<FKeyDetails> Details = GetKeyDetails(); \
		return Details.IsValid() && Details->Name();             \
	}

TALMER_KEY_FLAG_QUERY(IsModifierKey)
TALMER_KEY_FLAG_QUERY(IsGamepadKey)
TALMER_KEY_FLAG_QUERY(IsTouch)
TALMER_KEY_FLAG_QUERY(IsMouseButton)
TALMER_KEY_FLAG_QUERY(IsButtonAxis)
TALMER_KEY_FLAG_QUERY(IsAxis1D)
TALMER_KEY_FLAG_QUERY(IsAxis2D)
TALMER_KEY_FLAG_QUERY(IsAxis3D)
TALMER_KEY_FLAG_QUERY(IsFloatAxis)
TALMER_KEY_FLAG_QUERY(IsVectorAxis)
TALMER_KEY_FLAG_QUERY(IsDigital)
TALMER_KEY_FLAG_QUERY(IsAnalog)
TALMER_KEY_FLAG_QUERY(IsBindableInBlueprints)
TALMER_KEY_FLAG_QUERY(ShouldUpdateAxisWithoutSamples)

#undef TALMER_KEY_FLAG_QUERY

FText FKey::GetDisplayName(bool bLongDisplayName) const
{
	const TSharedPtr<FKeyDetails> Details = GetKeyDetails();
	// An unregistered key is still shown, by its raw name, so a label is available even where
	// IsValid is false.
	return Details.IsValid() ? Details->GetDisplayName(bLongDisplayName) : FText::FromName(KeyName);
}

FString FKey::ToString() const
{
	// Returns the display label, not the key name. SpaceBar has labels with other spellings, so
	// text meant to be read back should come from ExportTextItem.
	return GetDisplayName().ToString();
}

FName FKey::GetMenuCategory() const
{
	const TSharedPtr<FKeyDetails> Details = GetKeyDetails();
	// NAME_None stands for an unregistered key.
	return Details.IsValid() ? Details->GetMenuCategory() : NAME_None;
}

// Writes the bare name and overwrites ValueStr instead of appending to it. It cannot fail, and an
// unregistered key is written like any other.
bool FKey::ExportTextItem(FString& ValueStr) const
{
	ValueStr = KeyName.ToString();
	return true;
}

// Accepts a bare name, a quoted name or the bracketed struct form. The name is not checked against
// the table, so success does not mean IsValid will be true.
bool FKey::ImportTextItem(const TCHAR*& Buffer)
{
	// Parsing runs on a copy, and the key and Buffer are assigned only at the end, so a failure at
	// any step leaves both as they were.
	const TCHAR* Cursor = Buffer;
	SkipSpaces(Cursor);
	FString Name;
	if (*Cursor == TEXT('('))
	{
		// (KeyName="SpaceBar") or () for no key.
		++Cursor;
		SkipSpaces(Cursor);
		// With "()" the member is skipped and Name stays empty, which gives a key without a name.
		if (*Cursor != TEXT(')'))
		{
			FString Member;
			// KeyName is the one member accepted. For (KeyName="SpaceBar") this reads KeyName and
			// stops at '=', and the second token then reads SpaceBar and stops at ')'.
			if (!ReadKeyNameToken(Cursor, Member) || Member != TEXT("KeyName"))
			{
				return false;
			}
			SkipSpaces(Cursor);
			if (*Cursor != TEXT('='))
			{
				return false;
			}
			++Cursor;
			if (!ReadKeyNameToken(Cursor, Name))
			{
				return false;
			}
			SkipSpaces(Cursor);
			// Anything between the value and the closing bracket, such as a second member after a
			// comma, makes the whole text invalid.
			if (*Cursor != TEXT(')'))
			{
				return false;
			}
		}
		// Steps over the closing bracket for both the empty and the filled form.
		++Cursor;
	}
	else if (!ReadKeyNameToken(Cursor, Name))
	{
		return false;
	}
	// Tested before the FName is built, so overlong text is reported as a failed import. The
	// longest name accepted has NAME_SIZE - 1 characters.
	if (Name.Len() >= NAME_SIZE)
	{
		return false;
	}
	KeyName = FName(*Name);
	// Leaves the caller just after the key: past the bracket or closing quote, or at the separator
	// that ended a bare name.
	Buffer = Cursor;
	return true;
}

#undef LOCTEXT_NAMESPACE
