/*
 * Holds the rules for key bindings: how keys are labelled, which mappings belong to a binding, how
 * overrides change the mapping lists and how a new key is checked for conflicts.
 * CollectMappingIndices splits a binding's mappings into keyboard and gamepad positions, and
 * MappingForSlot picks one of them per slot. Reading the project's keys and applying overrides
 * both use this pair and so agree on what a slot means. FindConflict and AssignKey work on rows in
 * memory. Mappings added from code live in two static lists that are merged behind those of the
 * input settings.
 */
#include "Settings/TalmerKeyBindings.h"

#include "GameFramework/InputSettings.h"

#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"

namespace
{
	constexpr int32 PrimaryIndex = (int32)ETalmerBindingSlot::Primary;
	constexpr int32 SecondaryIndex = (int32)ETalmerBindingSlot::Secondary;
	constexpr int32 GamepadIndex = (int32)ETalmerBindingSlot::Gamepad;

	// A scale that is not a number counts as positive, as the mapping match below treats it.
	int32 SignOf(float Value)
	{
		return Value < 0.f ? -1 : (Value > 0.f ? 1 : 0);
	}

	// Zero and a value that is not a number are not negative, so CollectMappingIndices puts such
	// mappings with the positive direction.
	bool IsNegative(float Value)
	{
		return Value < 0.f;
	}

	// An unknown key name reads like an unbound slot everywhere: the engine cannot deliver it.
	bool IsBound(const FKey& Key)
	{
		return Key.IsValid();
	}

	// A slot outside the known range falls back to the primary one, so the result can index the
	// arrays of a row without another check.
	int32 SlotIndex(ETalmerBindingSlot Slot)
	{
		const int32 Index = (int32)Slot;
		return Index >= 0 && Index < FTalmerBindingRow::NumSlots ? Index : PrimaryIndex;
	}

	// Packs the four flags into one byte: Ctrl and Alt together give 2 + 4 = 6. GetModifiersText
	// and GetModifierFlag use ETalmerModifierKeys for such a byte, so the values of that enum and
	// the numbers here and in SetModifiers have to agree.
	uint8 ModifiersOf(const FInputActionKeyMapping& Mapping)
	{
		return (Mapping.bShift ? 1 : 0) | (Mapping.bCtrl ? 2 : 0) | (Mapping.bAlt ? 4 : 0) | (Mapping.bCmd ? 8 : 0);
	}

	// Writes all four flags, so a modifier that the mapping had before and the byte lacks is
	// switched off.
	void SetModifiers(FInputActionKeyMapping& Mapping, uint8 Modifiers)
	{
		Mapping.bShift = (Modifiers & 1) != 0;
		Mapping.bCtrl = (Modifiers & 2) != 0;
		Mapping.bAlt = (Modifiers & 4) != 0;
		Mapping.bCmd = (Modifiers & 8) != 0;
	}

	// The mapping a slot stands for among a binding's matches, or -1.
	int32 MappingForSlot(ETalmerBindingSlot Slot, const TArray<int32>& KeyboardIndices, const TArray<int32>& GamepadIndices)
	{
		switch (Slot)
		{
			case ETalmerBindingSlot::Primary:
				return KeyboardIndices.Num() > 0 ? KeyboardIndices[0] : -1;
			case ETalmerBindingSlot::Secondary:
				return KeyboardIndices.Num() > 1 ? KeyboardIndices[1] : -1;
			case ETalmerBindingSlot::Gamepad:
				return GamepadIndices.Num() > 0 ? GamepadIndices[0] : -1;
		}
		return -1;
	}

	struct FGamepadLabel
	{
		const TCHAR* Xbox;
		const TCHAR* PlayStation;
	};

	// Built on the first call and kept. The table stores plain pointers, which is fine for string
	// literals, but a text built at run time would not live long enough.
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
			// The trigger as a button and as an axis are two keys in the engine but one control in
			// the player's hand, so both carry the same label.
			Add(EKeys::Gamepad_LeftTriggerAxis, TEXT("LT"), TEXT("L2"));
			Add(EKeys::Gamepad_RightTrigger, TEXT("RT"), TEXT("R2"));
			Add(EKeys::Gamepad_RightTriggerAxis, TEXT("RT"), TEXT("R2"));
			Add(EKeys::Gamepad_LeftThumbstick, TEXT("LS"), TEXT("L3"));
			Add(EKeys::Gamepad_RightThumbstick, TEXT("RS"), TEXT("R3"));
			Add(EKeys::Gamepad_Special_Left, TEXT("View"), TEXT("Create"));
			Add(EKeys::Gamepad_Special_Right, TEXT("Menu"), TEXT("Options"));
			// A label names the stick and not the direction, so both axes and all four directions
			// share one letter.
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
				return Row.TextKey ? TalmerText::Get(Row.TextKey) : FText::AsCultureInvariant(Row.Literal);
			}
		}
		return {};
	}

	FText NumPadLabel(const FString& Name)
	{
		static const TCHAR* const Digits[] = {TEXT("Zero"), TEXT("One"), TEXT("Two"), TEXT("Three"), TEXT("Four"), TEXT("Five"), TEXT("Six"), TEXT("Seven"), TEXT("Eight"), TEXT("Nine")};
		// Cuts off the six letters of NumPad, so the caller must have checked that the name begins
		// with them. NumPadSeven leaves Seven, which becomes 7 and gives Num 7; a name without a
		// number word keeps its wording.
		FString Rest = Name.RightChop(6);
		for (int32 Digit = 0; Digit < 10; ++Digit)
		{
			// The closing zero makes the single digit a proper string, which ReplaceInline needs.
			const TCHAR DigitText[2] = {TCHAR('0' + Digit), 0};
			Rest.ReplaceInline(Digits[Digit], DigitText, ESearchCase::IgnoreCase);
		}
		return FText::AsCultureInvariant(FString(TEXT("Num ")) + Rest);
	}

	FText JoinWithPlus(const FText& Left, const FText& Right)
	{
		// Lets GetModifiersText start from empty text without a plus sign in front of the first
		// name.
		if (Left.IsEmpty())
		{
			return Right;
		}
		return FText::Format(FTextFormat::FromString(TEXT("{0} + {1}")), Left, Right);
	}
}

bool TalmerInput::IsSameBinding(const FTalmerBindingId& A, const FTalmerBindingId& B)
{
	if (A.Name != B.Name || A.Source != B.Source)
	{
		return false;
	}
	// For an axis only the sign of the scale counts: 1 and 0.5 are the same binding, 1 and -1 are
	// two, and 0 matches neither. For the other sources the scale is ignored.
	return A.Source != ETalmerBindingSource::AxisMapping || SignOf(A.AxisScale) == SignOf(B.AxisScale);
}

// Sources are tried from the most specific to the most general: the dash for an unbound key, the
// gamepad table, the named keys, the number pad and at last the engine's own name. Any style other
// than PlayStation gets the Xbox labels.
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
	// With false the engine gives its short display name, which suits a key icon better than the
	// long one.
	return Key.GetDisplayName(false);
}

// The names come in a fixed order, whatever the order of the bits: Shift and Ctrl together read as
// Ctrl + Shift. Without modifiers the text is empty.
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

// Left and right keys give the same flag, so a stored combination does not tell them apart. A key
// that is no modifier gives 0.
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
		// An action without a case of its own gets the up key, so a new menu action needs a case
		// above to show anything else.
		default:
			return bGamepad ? EKeys::Gamepad_DPad_Up : EKeys::Up;
	}
}

bool TalmerInput::IsReservedKey(const FKey& Key)
{
	// Reserved before the project list is looked at, so this holds without project settings too.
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

bool TalmerInput::KeyFitsSlot(ETalmerBindingSlot Slot, const FKey& Key)
{
	// Clearing a slot is done by assigning an unbound key, so that one has to fit everywhere. Any
	// other key must match the slot's device: gamepad keys go into the gamepad slot only, and
	// keyboard and mouse keys into the other two.
	if (!IsBound(Key))
	{
		return true;
	}
	return Key.IsGamepadKey() == (Slot == ETalmerBindingSlot::Gamepad);
}

// Tries the known axis names first, then the known actions, and otherwise makes a readable name
// from the binding's own. The two move axes name their direction whatever bShowDirection says.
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
		// When the direction is asked for, these names go on to the general case below, where it
		// is added as a sign: LookUp with a positive scale becomes Look Up +.
		if (!bShowDirection && (Name == FName(TEXT("Turn")) || Name == FName(TEXT("TurnRate"))))
		{
			return TalmerText::Get(TEXT("Input.Turn"));
		}
		if (!bShowDirection && (Name == FName(TEXT("LookUp")) || Name == FName(TEXT("LookUpRate"))))
		{
			return TalmerText::Get(TEXT("Input.LookUp"));
		}
	}
	static const TCHAR* const KnownActions[] = {TEXT("Jump"), TEXT("Crouch"), TEXT("Sprint"), TEXT("Fire"), TEXT("Aim"), TEXT("Interact"), TEXT("Reload"), TEXT("Map"), TEXT("Inventory")};
	for (const TCHAR* Known : KnownActions)
	{
		if (Name == FName(Known))
		{
			// The text key uses the spelling from the table above and not the binding's, because
			// names compare without regard to case and a binding called jump gets here as well.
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

// The positions come out in list order, which MappingForSlot relies on. They hold only until a
// mapping is removed from the list. A binding from EnhancedInput gets two empty results, since it
// has no entries in these lists.
void TalmerInput::CollectMappingIndices(const FTalmerBindingId& Binding, const TArray<FInputActionKeyMapping>& ActionMappings, const TArray<FInputAxisKeyMapping>& AxisMappings, TArray<int32>& OutKeyboardIndices, TArray<int32>& OutGamepadIndices)
{
	OutKeyboardIndices.Reset();
	OutGamepadIndices.Reset();
	// Whatever is not a gamepad key counts as keyboard, so mouse keys and mappings with an empty
	// key end up there.
	auto Sort = [&](int32 Index, const FKey& Key)
	{ (Key.IsGamepadKey() ? OutGamepadIndices : OutKeyboardIndices).Add(Index); };
	if (Binding.Source == ETalmerBindingSource::ActionMapping)
	{
		for (int32 Index = 0; Index < ActionMappings.Num(); ++Index)
		{
			if (ActionMappings[Index].ActionName == Binding.Name)
			{
				Sort(Index, ActionMappings[Index].Key);
			}
		}
	}
	else if (Binding.Source == ETalmerBindingSource::AxisMapping)
	{
		const bool bNegative = IsNegative(Binding.AxisScale);
		for (int32 Index = 0; Index < AxisMappings.Num(); ++Index)
		{
			const FInputAxisKeyMapping& Mapping = AxisMappings[Index];
			if (Mapping.AxisName == Binding.Name && IsNegative(Mapping.Scale) == bNegative)
			{
				Sort(Index, Mapping.Key);
			}
		}
	}
}

void TalmerInput::GetProjectBindingKeys(const FTalmerBindingId& Binding, const TArray<FInputActionKeyMapping>& ActionMappings, const TArray<FInputAxisKeyMapping>& AxisMappings, FKey (&OutKeys)[FTalmerBindingRow::NumSlots], uint8 (&OutModifiers)[FTalmerBindingRow::NumSlots])
{
	// Set for all slots beforehand, because a slot without a mapping is skipped below and would
	// keep whatever the caller's arrays held.
	for (int32 Slot = 0; Slot < FTalmerBindingRow::NumSlots; ++Slot)
	{
		OutKeys[Slot] = FKey();
		OutModifiers[Slot] = 0;
	}
	TArray<int32> Keyboard;
	TArray<int32> Gamepad;
	CollectMappingIndices(Binding, ActionMappings, AxisMappings, Keyboard, Gamepad);
	const bool bAction = Binding.Source == ETalmerBindingSource::ActionMapping;
	for (ETalmerBindingSlot Slot : {ETalmerBindingSlot::Primary, ETalmerBindingSlot::Secondary, ETalmerBindingSlot::Gamepad})
	{
		const int32 Mapping = MappingForSlot(Slot, Keyboard, Gamepad);
		if (Mapping < 0)
		{
			continue;
		}
		const int32 Index = SlotIndex(Slot);
		if (bAction)
		{
			OutKeys[Index] = ActionMappings[Mapping].Key;
			OutModifiers[Index] = ModifiersOf(ActionMappings[Mapping]);
		}
		else
		{
			// Only axis bindings get this far, as an EnhancedInput binding has no mapping in any
			// slot. Axis mappings carry no modifiers, so the 0 from above stays.
			OutKeys[Index] = AxisMappings[Mapping].Key;
		}
	}
}

void TalmerInput::ApplyKeyOverrides(TArray<FInputActionKeyMapping>& ActionMappings, TArray<FInputAxisKeyMapping>& AxisMappings, const TArray<FTalmerKeyOverride>& Overrides)
{
	// First pass: each binding that has overrides, once. The second pass can then handle all slots
	// of a binding against one set of positions; handled one by one, clearing the primary slot
	// would make the second mapping look like the primary one to the next override.
	TArray<FTalmerBindingId> Bindings;
	for (const FTalmerKeyOverride& Override : Overrides)
	{
		if (Override.Binding.Source == ETalmerBindingSource::EnhancedInput)
		{
			continue;
		}
		if (!Bindings.ContainsByPredicate([&](const FTalmerBindingId& Known)
										  { return IsSameBinding(Known, Override.Binding); }))
		{
			Bindings.Add(Override.Binding);
		}
	}

	for (const FTalmerBindingId& Binding : Bindings)
	{
		const bool bAction = Binding.Source == ETalmerBindingSource::ActionMapping;
		TArray<int32> Keyboard;
		TArray<int32> Gamepad;
		// Collected afresh for each binding, because the one before may have removed mappings and
		// moved the positions.
		CollectMappingIndices(Binding, ActionMappings, AxisMappings, Keyboard, Gamepad);

		// Removals and additions are only noted while the slots are looked up, so the positions
		// stay valid until the last override of this binding has been read.
		TArray<int32> Removals;
		TArray<const FTalmerKeyOverride*> Additions;
		bool bSlotDone[FTalmerBindingRow::NumSlots] = {false, false, false};
		for (const FTalmerKeyOverride& Override : Overrides)
		{
			if (!IsSameBinding(Override.Binding, Binding))
			{
				continue;
			}
			// Each slot stands for one mapping, and only the first override of a slot is in force (as
			// every lookup reads it): a second one must neither add a second key nor remove that mapping
			// a second time, which would take out an unrelated mapping further down.
			const int32 Index = SlotIndex(Override.Slot);
			if (bSlotDone[Index])
			{
				continue;
			}
			bSlotDone[Index] = true;

			const int32 Mapping = MappingForSlot(Override.Slot, Keyboard, Gamepad);
			const bool bKey = IsBound(Override.Key);
			// A slot without a mapping gains one if the override has a key. If it has none, the
			// slot is empty already and there is nothing to do.
			if (Mapping < 0)
			{
				if (bKey)
				{
					Additions.Add(&Override);
				}
			}
			else if (!bKey)
			{
				Removals.Add(Mapping);
			}
			else if (bAction)
			{
				// Changed in place, so the mapping keeps its position and with it its slot. An
				// axis mapping below keeps its scale in the same way.
				ActionMappings[Mapping].Key = Override.Key;
				SetModifiers(ActionMappings[Mapping], Override.Modifiers);
			}
			else
			{
				AxisMappings[Mapping].Key = Override.Key;
			}
		}

		// Highest position first. With 2 and 5 to remove, taking out 2 first would move the other
		// one to 4, and position 5 would then hit an unrelated mapping.
		Removals.Sort([](int32 A, int32 B)
					  { return A > B; });
		for (int32 Mapping : Removals)
		{
			if (bAction)
			{
				ActionMappings.RemoveAt(Mapping);
			}
			else
			{
				AxisMappings.RemoveAt(Mapping);
			}
		}

		for (const FTalmerKeyOverride* Override : Additions)
		{
			if (bAction)
			{
				FInputActionKeyMapping Added(Binding.Name, Override->Key);
				SetModifiers(Added, Override->Modifiers);
				ActionMappings.Add(Added);
			}
			else
			{
				// A zero scale would make the key do nothing; the smallest positive one keeps the direction.
				float Scale = Binding.AxisScale;
				// Written with negations so that a scale that is not a number is caught as well. 0
				// and 0.00001 become 0.0001, while 1 and any negative scale stay as they are.
				if (!(Scale < 0.f) && !(Scale >= 0.0001f))
				{
					Scale = 0.0001f;
				}
				AxisMappings.Add(FInputAxisKeyMapping(Binding.Name, Override->Key, Scale));
			}
		}
	}
}

// Gives INDEX_NONE when there is no such row, which AssignKey and FindConflict in turn accept and
// answer with no change and no conflict.
int32 TalmerInput::FindRow(const TArray<FTalmerBindingRow>& Rows, const FTalmerBindingId& Binding)
{
	return Rows.IndexOfByPredicate([&Binding](const FTalmerBindingRow& Row)
								   { return IsSameBinding(Row.Binding, Binding); });
}

// Reports the first row and slot that hold the same key with the same modifiers. The two outputs
// are left untouched when there is no conflict, so the caller has to set them beforehand or look
// at the result first.
bool TalmerInput::FindConflict(const TArray<FTalmerBindingRow>& Rows, int32 RowIndex, ETalmerBindingSlot Slot, const FKey& Key, uint8 Modifiers, int32& OutRowIndex, ETalmerBindingSlot& OutSlot)
{
	if (!IsBound(Key) || !Rows.IsValidIndex(RowIndex))
	{
		return false;
	}
	const FTalmerBindingRow& Assigned = Rows[RowIndex];
	const int32 AssignedSlot = SlotIndex(Slot);
	for (int32 Other = 0; Other < Rows.Num(); ++Other)
	{
		const FTalmerBindingRow& Row = Rows[Other];
		// The same key may serve in two groups at once; conflicts are looked for only inside the
		// group of the assigned row.
		if (Row.ConflictGroup != Assigned.ConflictGroup)
		{
			continue;
		}
		// One analog axis may drive both directions of one axis.
		const bool bTwoDirectionsOfOneAxis = Other != RowIndex && Row.Binding.Source == ETalmerBindingSource::AxisMapping && Assigned.Binding.Source == ETalmerBindingSource::AxisMapping && Row.Binding.Name == Assigned.Binding.Name && Key.IsAxis1D();
		for (int32 OtherSlot = 0; OtherSlot < FTalmerBindingRow::NumSlots; ++OtherSlot)
		{
			// Only the slot being assigned is passed over; the other slots of the same row are
			// compared like those of any row.
			if (Other == RowIndex && OtherSlot == AssignedSlot)
			{
				continue;
			}
			// Modifiers must match exactly, so S and Ctrl + S can exist side by side. Key is known
			// to be bound here, so empty slots do not match it.
			if (Row.Keys[OtherSlot].GetFName() == Key.GetFName() && Row.Modifiers[OtherSlot] == Modifiers && !bTwoDirectionsOfOneAxis)
			{
				OutRowIndex = Other;
				OutSlot = (ETalmerBindingSlot)OtherSlot;
				return true;
			}
		}
	}
	return false;
}

// Returns the rows that were changed, or none if the row does not exist or the key does not fit
// the slot. Say row 0 holds F, row 1 holds E, and E is assigned to row 0: Swap leaves F in row 1,
// Replace leaves that slot empty, and both return 1 and 0. Under another policy row 1 keeps E, so
// both rows hold it. Whether a key is reserved is not checked here.
TArray<int32> TalmerInput::AssignKey(TArray<FTalmerBindingRow>& Rows, int32 RowIndex, ETalmerBindingSlot Slot, const FKey& Key, ETalmerConflictPolicy Policy, uint8 Modifiers)
{
	TArray<int32> Changed;
	const bool bKey = IsBound(Key);
	if (!Rows.IsValidIndex(RowIndex) || (bKey && !KeyFitsSlot(Slot, Key)))
	{
		return Changed;
	}
	const int32 Index = SlotIndex(Slot);
	// Kept before anything is written, because Swap hands the old key and its modifiers to the
	// other slot.
	const FKey OldKey = Rows[RowIndex].Keys[Index];
	const uint8 OldModifiers = Rows[RowIndex].Modifiers[Index];

	int32 ConflictRow = INDEX_NONE;
	ETalmerBindingSlot ConflictSlot = ETalmerBindingSlot::Primary;
	if (bKey && FindConflict(Rows, RowIndex, Slot, Key, Modifiers, ConflictRow, ConflictSlot))
	{
		FTalmerBindingRow& Other = Rows[ConflictRow];
		const int32 OtherIndex = SlotIndex(ConflictSlot);
		if (Policy == ETalmerConflictPolicy::Swap)
		{
			// A key that does not belong to the other slot's device is dropped rather than moved
			// there. An empty old key simply leaves the other slot empty, with its modifiers at 0.
			const bool bOldFits = !IsBound(OldKey) || KeyFitsSlot(ConflictSlot, OldKey);
			Other.Keys[OtherIndex] = bOldFits ? OldKey : FKey();
			Other.Modifiers[OtherIndex] = bOldFits && IsBound(OldKey) ? OldModifiers : 0;
			Changed.Add(ConflictRow);
		}
		else if (Policy == ETalmerConflictPolicy::Replace)
		{
			Other.Keys[OtherIndex] = FKey();
			Other.Modifiers[OtherIndex] = 0;
			Changed.Add(ConflictRow);
		}
	}

	Rows[RowIndex].Keys[Index] = Key;
	Rows[RowIndex].Modifiers[Index] = bKey ? Modifiers : 0;
	// The conflict may have been in another slot of this same row, which is then listed already
	// and must not appear twice.
	Changed.AddUnique(RowIndex);
	return Changed;
}

namespace
{
	// A static inside a function is created on first use, so a mapping can be added while other
	// statics are still being set up.
	TArray<FInputActionKeyMapping>& CodeActionMappings()
	{
		static TArray<FInputActionKeyMapping> Mappings;
		return Mappings;
	}

	TArray<FInputAxisKeyMapping>& CodeAxisMappings()
	{
		static TArray<FInputAxisKeyMapping> Mappings;
		return Mappings;
	}
}

// Remembers the mapping in the code list only, and once even if it is added again. The getters for
// the defaults merge it on each call, while a player input gets it through AddCodeDefaultsTo.
void TalmerInput::AddDefaultActionMapping(const FInputActionKeyMapping& Mapping)
{
	CodeActionMappings().AddUnique(Mapping);
}

void TalmerInput::AddDefaultAxisMapping(const FInputAxisKeyMapping& Mapping)
{
	CodeAxisMappings().AddUnique(Mapping);
}

// Empties the code lists alone. Mappings already copied into a player input stay there.
void TalmerInput::ResetDefaultMappings()
{
	CodeActionMappings().Reset();
	CodeAxisMappings().Reset();
}

TArray<FInputActionKeyMapping> TalmerInput::GetDefaultActionMappings()
{
	TArray<FInputActionKeyMapping> Mappings;
	if (const UInputSettings* Input = UInputSettings::GetInputSettings())
	{
		Mappings = Input->GetActionMappings();
	}
	// Code mappings go behind those of the input settings, and the order matters: the first
	// keyboard mapping of an action becomes its primary key. One that the settings contain already
	// is not repeated.
	for (const FInputActionKeyMapping& Mapping : CodeActionMappings())
	{
		Mappings.AddUnique(Mapping);
	}
	return Mappings;
}

TArray<FInputAxisKeyMapping> TalmerInput::GetDefaultAxisMappings()
{
	TArray<FInputAxisKeyMapping> Mappings;
	// Without input settings the list consists of the code mappings alone. The settings' own list
	// is copied here, so the merge below does not change it.
	if (const UInputSettings* Input = UInputSettings::GetInputSettings())
	{
		Mappings = Input->GetAxisMappings();
	}
	for (const FInputAxisKeyMapping& Mapping : CodeAxisMappings())
	{
		Mappings.AddUnique(Mapping);
	}
	return Mappings;
}

void TalmerInput::GetDefaultActionNames(TArray<FName>& OutNames)
{
	OutNames.Reset();
	// An action with several keys has several mappings but is listed once, in the order of first
	// appearance. The loop keeps the returned temporary list alive until it ends.
	for (const FInputActionKeyMapping& Mapping : GetDefaultActionMappings())
	{
		OutNames.AddUnique(Mapping.ActionName);
	}
}

void TalmerInput::GetDefaultAxisNames(TArray<FName>& OutNames)
{
	OutNames.Reset();
	for (const FInputAxisKeyMapping& Mapping : GetDefaultAxisMappings())
	{
		OutNames.AddUnique(Mapping.AxisName);
	}
}

// Returns true only if something was new, so calling it again for the same input adds nothing and
// gives false. A missing input is answered with false as well.
bool TalmerInput::AddCodeDefaultsTo(UPlayerInput* Input)
{
	if (!Input)
	{
		return false;
	}
	bool bAdded = false;
	for (const FInputActionKeyMapping& Mapping : CodeActionMappings())
	{
		if (!Input->ActionMappings.Contains(Mapping))
		{
			Input->ActionMappings.Add(Mapping);
			bAdded = true;
		}
	}
	for (const FInputAxisKeyMapping& Mapping : CodeAxisMappings())
	{
		if (!Input->AxisMappings.Contains(Mapping))
		{
			Input->AxisMappings.Add(Mapping);
			bAdded = true;
		}
	}
	if (bAdded)
	{
		// The player input looks keys up in maps derived from these lists, so the new mappings
		// take effect after a rebuild. Passing true would load the project's defaults again and
		// lose the mappings just added.
		Input->ForceRebuildingKeyMaps(false);
	}
	return bAdded;
}
