/*
 * Turns keys, modifier masks and binding ids into the text the player reads, and decides which
 * keys a slot may take. A key label is found by falling through tables, from gamepad symbols to
 * named keys to the engine's own name, and the first hit wins. Modifier masks use one bit per
 * modifier: one function makes the bit from a key and another turns a mask back into text. The
 * functions keep no state between calls apart from constant tables built on first use.
 */
#include "Settings/KeyBinding/TalmerKeyBindings.h"

#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"

// What the player reads of a key or a binding: key names in the gamepad's own symbols, modifier
// combinations, and the keys the menus keep for themselves.

namespace
{
	// An unknown key name reads like an unbound slot everywhere: the engine cannot deliver it.
	bool IsBound(const FKey& Key)
	{
		return Key.IsValid();
	}

	// Zero counts as positive, so an axis with scale 0 gets the forward or right label.
	bool IsNegative(float Value)
	{
		return Value < 0.f;
	}

	// Both pointers refer to string literals, so copying a row is cheap and nothing has to be
	// freed.
	struct FGamepadLabel
	{
		const TCHAR* Xbox;
		const TCHAR* PlayStation;
	};

	// The lambda fills the table once, on the first call, and later calls return the same map.
	// Pointers found in it therefore stay valid. D-pad keys have no row and end up with the
	// engine's name in GetKeyLabel.
	const TMap<FName, FGamepadLabel>& GetGamepadLabels()
	{
		static const TMap<FName, FGamepadLabel> Labels = []
		{
			TMap<FName, FGamepadLabel> Table;
			auto Add = [&Table](const FKey& Key, const TCHAR* Xbox, const TCHAR* PlayStation)
			{
				Table.Add(Key.GetFName(), FGamepadLabel{Xbox, PlayStation});
			};
			Add(EKeys::Gamepad_FaceButton_Bottom, TEXT("A"), TEXT("\u2715"));
			Add(EKeys::Gamepad_FaceButton_Right, TEXT("B"), TEXT("\u25CB"));
			Add(EKeys::Gamepad_FaceButton_Left, TEXT("X"), TEXT("\u25A1"));
			Add(EKeys::Gamepad_FaceButton_Top, TEXT("Y"), TEXT("\u25B3"));
			Add(EKeys::Gamepad_LeftShoulder, TEXT("LB"), TEXT("L1"));
			Add(EKeys::Gamepad_RightShoulder, TEXT("RB"), TEXT("R1"));
			Add(EKeys::Gamepad_LeftTrigger, TEXT("LT"), TEXT("L2"));
			// The analog axis of a trigger is a separate key from its button form, yet it has to
			// read the same to the player.
			Add(EKeys::Gamepad_LeftTriggerAxis, TEXT("LT"), TEXT("L2"));
			Add(EKeys::Gamepad_RightTrigger, TEXT("RT"), TEXT("R2"));
			Add(EKeys::Gamepad_RightTriggerAxis, TEXT("RT"), TEXT("R2"));
			Add(EKeys::Gamepad_LeftThumbstick, TEXT("LS"), TEXT("L3"));
			Add(EKeys::Gamepad_RightThumbstick, TEXT("RS"), TEXT("R3"));
			Add(EKeys::Gamepad_Special_Left, TEXT("View"), TEXT("Create"));
			Add(EKeys::Gamepad_Special_Right, TEXT("Menu"), TEXT("Options"));
			// Axes and single directions of a stick share one letter, so the label does not tell
			// up from down. The stick's click is a different input and keeps its own label, LS or
			// L3.
			for (const FKey* Stick : {&EKeys::Gamepad_LeftX, &EKeys::Gamepad_LeftY, &EKeys::Gamepad_LeftStick_Up, &EKeys::Gamepad_LeftStick_Down, &EKeys::Gamepad_LeftStick_Left, &EKeys::Gamepad_LeftStick_Right})
			{
				Add(*Stick, TEXT("L"), TEXT("L"));
			}
			for (const FKey* Stick : {&EKeys::Gamepad_RightX, &EKeys::Gamepad_RightY, &EKeys::Gamepad_RightStick_Up, &EKeys::Gamepad_RightStick_Down, &EKeys::Gamepad_RightStick_Left, &EKeys::Gamepad_RightStick_Right})
			{
				Add(*Stick, TEXT("R"), TEXT("R"));
			}
			return Table;
		}();
		return Labels;
	}

	// Keys whose label is a table text (translated) or a fixed short form.
	TOptional<FText> FindNamedKeyLabel(const FKey& Key)
	{
		// Each row sets exactly one of TextKey and Literal and leaves the other null. A row with
		// neither would pass a null literal on to the text.
		struct FRow
		{
			const FKey* Key;
			const TCHAR* TextKey;
			const TCHAR* Literal;
		};
		static const FRow Rows[] = {
			{&EKeys::SpaceBar, TEXT("Key.Space"), nullptr},
			{&EKeys::LeftShift, TEXT("Key.Shift"), nullptr},
			{&EKeys::RightShift, TEXT("Key.Shift"), nullptr},
			{&EKeys::LeftControl, TEXT("Key.Ctrl"), nullptr},
			{&EKeys::RightControl, TEXT("Key.Ctrl"), nullptr},
			{&EKeys::LeftAlt, nullptr, TEXT("Alt")},
			{&EKeys::RightAlt, nullptr, TEXT("Alt")},
			{&EKeys::Enter, TEXT("Key.Enter"), nullptr},
			{&EKeys::Escape, TEXT("Key.Esc"), nullptr},
			{&EKeys::Delete, TEXT("Key.Delete"), nullptr},
			{&EKeys::Insert, TEXT("Key.Insert"), nullptr},
			{&EKeys::BackSpace, TEXT("Key.Backspace"), nullptr},
			{&EKeys::MouseScrollUp, TEXT("Key.WheelUp"), nullptr},
			{&EKeys::MouseScrollDown, TEXT("Key.WheelDown"), nullptr},
			{&EKeys::Tab, nullptr, TEXT("Tab")},
			{&EKeys::CapsLock, nullptr, TEXT("Caps")},
			{&EKeys::Up, nullptr, TEXT("\u2191")},
			{&EKeys::Down, nullptr, TEXT("\u2193")},
			{&EKeys::Left, nullptr, TEXT("\u2190")},
			{&EKeys::Right, nullptr, TEXT("\u2192")},
			{&EKeys::PageUp, nullptr, TEXT("PgUp")},
			{&EKeys::PageDown, nullptr, TEXT("PgDn")},
			{&EKeys::LeftMouseButton, nullptr, TEXT("LMB")},
			{&EKeys::RightMouseButton, nullptr, TEXT("RMB")},
			{&EKeys::MiddleMouseButton, nullptr, TEXT("MMB")},
			{&EKeys::ThumbMouseButton, nullptr, TEXT("M4")},
			{&EKeys::ThumbMouseButton2, nullptr, TEXT("M5")},
			{&EKeys::MouseX, nullptr, TEXT("Mouse X")},
			{&EKeys::MouseY, nullptr, TEXT("Mouse Y")},
		};
		for (const FRow& Row : Rows)
		{
			if (*Row.Key == Key)
			{
				// The translated text is looked up on each call and not stored in the static rows,
				// so the rows hold nothing that depends on the language.
				return Row.TextKey ? TalmerText::Get(Row.TextKey) : FText::AsCultureInvariant(Row.Literal);
			}
		}
		return {};
	}

	// Name must start with the six characters of "NumPad", which GetKeyLabel checks first.
	// "NumPadSeven" is cut to "Seven", becomes "7" and is returned as "Num 7".
	FText NumPadLabel(const FString& Name)
	{
		static const TCHAR* const Digits[] = {TEXT("Zero"), TEXT("One"), TEXT("Two"), TEXT("Three"), TEXT("Four"), TEXT("Five"), TEXT("Six"), TEXT("Seven"), TEXT("Eight"), TEXT("Nine")};
		FString Rest = Name.RightChop(6);
		for (int32 Digit = 0; Digit < 10; ++Digit)
		{
			// The second element is the terminator that ReplaceInline needs to read this as a
			// string.
			const TCHAR DigitText[2] = {TCHAR('0' + Digit), 0};
			Rest.ReplaceInline(Digits[Digit], DigitText, ESearchCase::IgnoreCase);
		}
		return FText::AsCultureInvariant(FString(TEXT("Num ")) + Rest);
	}

	// An empty left side returns the right side alone, so a caller can start from an empty text
	// and add parts without a leading plus.
	FText JoinWithPlus(const FText& Left, const FText& Right)
	{
		if (Left.IsEmpty())
		{
			return Right;
		}
		return FText::Format(FTextFormat::FromString(TEXT("{0} + {1}")), Left, Right);
	}
}

// The order of the lookups matters: an unbound key gives a dash before any table is searched, and
// the engine's name is the last resort. Style only affects keys found in the gamepad table.
FText TalmerInput::GetKeyLabel(const FKey& Key, ETalmerGamepadStyle Style)
{
	if (!IsBound(Key))
	{
		return FText::AsCultureInvariant(TEXT("\u2014"));
	}
	if (const FGamepadLabel* Gamepad = GetGamepadLabels().Find(Key.GetFName()))
	{
		return FText::AsCultureInvariant(Style == ETalmerGamepadStyle::PlayStation ? Gamepad->PlayStation : Gamepad->Xbox);
	}
	if (TOptional<FText> Named = FindNamedKeyLabel(Key))
	{
		return Named.GetValue();
	}
	const FString Name = Key.GetFName().ToString();
	if (Name.StartsWith(TEXT("NumPad"), ESearchCase::IgnoreCase))
	{
		return NumPadLabel(Name);
	}
	// Passing false asks the engine for the short display name, which suits a narrow key slot.
	return Key.GetDisplayName(false);
}

// The order is fixed by the tests below, not by the order of pressing: Shift held before Ctrl
// still reads Ctrl first. A mask of 0 gives an empty text.
FText TalmerInput::GetModifiersText(uint8 Modifiers)
{
	FText Result;
	if (Modifiers & (uint8)ETalmerModifierKeys::Ctrl)
	{
		Result = JoinWithPlus(Result, TalmerText::Get(TEXT("Key.Ctrl")));
	}
	if (Modifiers & (uint8)ETalmerModifierKeys::Shift)
	{
		Result = JoinWithPlus(Result, TalmerText::Get(TEXT("Key.Shift")));
	}
	if (Modifiers & (uint8)ETalmerModifierKeys::Alt)
	{
		Result = JoinWithPlus(Result, TalmerText::Get(TEXT("Key.Alt")));
	}
	if (Modifiers & (uint8)ETalmerModifierKeys::Cmd)
	{
		Result = JoinWithPlus(Result, FText::AsCultureInvariant(TEXT("Cmd")));
	}
	return Result;
}

// Left and right keys share one flag, so a binding cannot tell them apart. Callers take 0 to mean
// that the key is no modifier.
uint8 TalmerInput::GetModifierFlag(const FKey& Key)
{
	if (Key == EKeys::LeftShift || Key == EKeys::RightShift)
	{
		return (uint8)ETalmerModifierKeys::Shift;
	}
	if (Key == EKeys::LeftControl || Key == EKeys::RightControl)
	{
		return (uint8)ETalmerModifierKeys::Ctrl;
	}
	if (Key == EKeys::LeftAlt || Key == EKeys::RightAlt)
	{
		return (uint8)ETalmerModifierKeys::Alt;
	}
	if (Key == EKeys::LeftCommand || Key == EKeys::RightCommand)
	{
		return (uint8)ETalmerModifierKeys::Cmd;
	}
	return 0;
}

// A device other than the gamepad gets the keyboard key, and an action without its own case gets
// the up key.
FKey TalmerInput::GetMenuKey(ETalmerMenuAction Action, ETalmerInputDevice Device)
{
	const bool bGamepad = Device == ETalmerInputDevice::Gamepad;
	switch (Action)
	{
		case ETalmerMenuAction::Accept:
			return bGamepad ? EKeys::Gamepad_FaceButton_Bottom : EKeys::Enter;
		case ETalmerMenuAction::Back:
			return bGamepad ? EKeys::Gamepad_FaceButton_Right : EKeys::Escape;
		case ETalmerMenuAction::TabPrevious:
			return bGamepad ? EKeys::Gamepad_LeftShoulder : EKeys::Q;
		case ETalmerMenuAction::TabNext:
			return bGamepad ? EKeys::Gamepad_RightShoulder : EKeys::E;
		case ETalmerMenuAction::Primary:
			return bGamepad ? EKeys::Gamepad_FaceButton_Left : EKeys::F;
		case ETalmerMenuAction::Secondary:
			return bGamepad ? EKeys::Gamepad_FaceButton_Top : EKeys::R;
		default:
			return bGamepad ? EKeys::Gamepad_DPad_Up : EKeys::Up;
	}
}

// Escape is reserved whatever the project lists, and without project settings it is the only
// reserved key.
bool TalmerInput::IsReservedKey(const FKey& Key)
{
	if (Key == EKeys::Escape)
	{
		return true;
	}
	// A blank entry in the list must not reserve the empty key, which is how a slot is cleared.
	if (Key.GetFName().IsNone())
	{
		return false;
	}
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	return Project && Project->ReservedKeys.ContainsByPredicate([&Key](const FKey& Reserved)
																{ return Reserved.GetFName() == Key.GetFName(); });
}

// An unbound key fits any slot, since storing it is how a slot is emptied. Otherwise gamepad keys
// go only into the gamepad slot, and keyboard and mouse keys only into the others.
bool TalmerInput::KeyFitsSlot(ETalmerBindingSlot Slot, const FKey& Key)
{
	if (!IsBound(Key))
	{
		return true;
	}
	return Key.IsGamepadKey() == (Slot == ETalmerBindingSlot::Gamepad);
}

// Known axes and actions get a translated text; other names are split into words by the engine.
// With bShowDirection, "TurnRate" at scale -1 skips the shared turn text and reads "Turn Rate"
// followed by a minus sign.
FText TalmerInput::GetBindingLabel(const FTalmerBindingId& Binding, bool bShowDirection)
{
	const bool bAxis = Binding.Source == ETalmerBindingSource::AxisMapping;
	const bool bNegative = IsNegative(Binding.AxisScale);
	const FName Name = Binding.Name;
	if (bAxis)
	{
		if (Name == FName(TEXT("MoveForward")))
		{
			return TalmerText::Get(bNegative ? TEXT("Input.MoveBackward") : TEXT("Input.MoveForward"));
		}
		if (Name == FName(TEXT("MoveRight")))
		{
			return TalmerText::Get(bNegative ? TEXT("Input.MoveLeft") : TEXT("Input.MoveRight"));
		}
		if (!bShowDirection && (Name == FName(TEXT("Turn")) || Name == FName(TEXT("TurnRate"))))
		{
			return TalmerText::Get(TEXT("Input.Turn"));
		}
		if (!bShowDirection && (Name == FName(TEXT("LookUp")) || Name == FName(TEXT("LookUpRate"))))
		{
			return TalmerText::Get(TEXT("Input.LookUp"));
		}
	}
	// This list is checked for axes as well, and a match returns without a direction sign. A name
	// added here needs a text under "Input." plus that name, as "Jump" uses "Input.Jump".
	static const TCHAR* const KnownActions[] = {TEXT("Jump"), TEXT("Crouch"), TEXT("Sprint"), TEXT("Fire"), TEXT("Aim"), TEXT("Interact"), TEXT("Reload"), TEXT("Map"), TEXT("Inventory")};
	for (const TCHAR* Known : KnownActions)
	{
		if (Name == FName(Known))
		{
			return TalmerText::Get(*(FString(TEXT("Input.")) + Known));
		}
	}
	FString Display = FName::NameToDisplayString(Name.ToString(), false);
	if (bAxis && bShowDirection)
	{
		Display += bNegative ? TEXT(" \u2212") : TEXT(" +");
	}
	return FText::AsCultureInvariant(Display);
}
