/*
 * Records key and axis events as they arrive and, once per ProcessInputStack call, turns them into
 * the state that bindings read. InputKey and InputAxis write to accumulators in KeyStateMap;
 * processing moves these into the frame's counts and values, walks the component stack from the
 * top, collects matching bindings and then runs their handlers. Action and axis names resolve to
 * keys through maps built on demand from the player's own mappings and a shared engine-defined
 * set. Changing mappings or axis settings only marks these caches stale, and the next lookup
 * rebuilds them.
 */
#include "GameFramework/PlayerInput.h"

#include "Components/InputComponent.h"
#include "GameFramework/InputSettings.h"
#include "Math/UnrealMathUtility.h"
#include "Templates/Casts.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectIterator.h"

namespace
{
	// A function-local static is built on first use, so mappings can be registered during start-up
	// whatever the order of static initialisation. The list is shared by all player inputs.
	TArray<FInputActionKeyMapping>& EngineDefinedActionMappings()
	{
		static TArray<FInputActionKeyMapping> Mappings;
		return Mappings;
	}

	TArray<FInputAxisKeyMapping>& EngineDefinedAxisMappings()
	{
		static TArray<FInputAxisKeyMapping> Mappings;
		return Mappings;
	}

	// The shared mappings are merged into each player's cached maps, so a change must reach every
	// live instance. Passing false keeps the mappings each player has changed for itself.
	void InvalidateAllKeyMaps()
	{
		for (TObjectIterator<UPlayerInput> It; It; ++It)
		{
			It->ForceRebuildingKeyMaps(false);
		}
	}

	// Pairs an analog stick axis with the two digital keys that stand for pushing it either way.
	struct FStickDirections
	{
		FKey Axis;
		FKey Positive;
		FKey Negative;
	};

	// Returns null for keys that are not one of the listed stick axes, which callers take as
	// having no direction keys.
	const FStickDirections* FindStickDirections(const FKey& AxisKey)
	{
		static const FStickDirections Table[] = {
			{EKeys::Gamepad_LeftX, EKeys::Gamepad_LeftStick_Right, EKeys::Gamepad_LeftStick_Left},
			{EKeys::Gamepad_LeftY, EKeys::Gamepad_LeftStick_Up, EKeys::Gamepad_LeftStick_Down},
			{EKeys::Gamepad_RightX, EKeys::Gamepad_RightStick_Right, EKeys::Gamepad_RightStick_Left},
			{EKeys::Gamepad_RightY, EKeys::Gamepad_RightStick_Up, EKeys::Gamepad_RightStick_Down},
		};
		for (const FStickDirections& Entry : Table)
		{
			if (Entry.Axis == AxisKey)
			{
				return &Entry;
			}
		}
		return nullptr;
	}

	// One binding that fired in the frame, with what is needed to mask and to dispatch it.
	struct FFoundChord
	{
		FInputChord Chord;
		EInputEvent Event = IE_Pressed;
		const FInputActionHandlerSignature* Delegate = nullptr;
	};

	// The working lists of one ProcessInputStack, reused from frame to frame so that a steady frame
	// of bound input allocates nothing. A call takes them out while it runs, so a handler that
	// processes input again works on lists of its own.
	struct FInputScratch
	{
		TArray<FFoundChord> AllChords;
		TArray<TPair<FInputAxisBinding*, float>> AxisDeliveries;
		TArray<FFoundChord> FoundChords;
		TArray<FKey> KeysToConsume;
		TArray<FInputActionHandlerSignature> ActionCalls;
		TArray<TPair<FInputAxisHandlerSignature, float>> AxisCalls;
	};

	// Access is not locked, so input has to be processed on one thread.
	FInputScratch& SpareInputScratch()
	{
		static FInputScratch Spare;
		return Spare;
	}

	// Tests only that the required modifiers are held; extra ones do not matter. Plain K therefore
	// also matches while Shift is down, and the masking step in ProcessInputStack settles it if
	// Shift+K is bound too.
	bool ChordModifiersHeld(const UPlayerInput& Input, const FInputChord& Chord)
	{
		return (!Chord.bShift || Input.IsShiftPressed()) && (!Chord.bCtrl || Input.IsCtrlPressed()) && (!Chord.bAlt || Input.IsAltPressed()) && (!Chord.bCmd || Input.IsCmdPressed());
	}
}

UPlayerInput::UPlayerInput()
{
}

void UPlayerInput::PostInitProperties()
{
	Super::PostInitProperties();
	// The class default object is a template and takes no input, so only real instances copy the
	// project's settings.
	if (!HasAnyFlags(RF_ClassDefaultObject))
	{
		ForceRebuildingKeyMaps(true);
	}
}

bool UPlayerInput::InputKey(FKey Key, EInputEvent Event, float AmountDepressed, bool bGamepad)
{
	FInputKeyParams Params(Key, Event, AmountDepressed, bGamepad);
	return InputKey(Params);
}

// Updates the held state at once but only accumulates the event, which bindings see at the next
// ProcessInputStack. A press and release between two frames therefore still counts as both,
// although the key already reads as up.
bool UPlayerInput::InputKey(const FInputKeyParams& Params)
{
	// The event is used as an array index below, so out-of-range values must be refused here.
	if (Params.Key.GetFName().IsNone() || Params.Event >= IE_MAX)
	{
		return false;
	}
	if (Params.Event == IE_Axis)
	{
		return InputAxis(Params.Key, Params.Delta.X, Params.DeltaTime, Params.NumSamples, Params.IsGamepad());
	}
	FKeyState& State = KeyStateMap.FindOrAdd(Params.Key);
	switch (Params.Event)
	{
		case IE_Pressed:
		case IE_Repeat:
			// A press that carries no amount counts as fully pressed, so axis mappings on ordinary
			// keys read 1.
			State.RawValue = FVector(Params.Delta.X != 0.f ? Params.Delta.X : 1.f, 0.f, 0.f);
			State.bDown = true;
			break;
		case IE_Released:
			State.RawValue = FVector::ZeroVector;
			State.bDown = false;
			break;
		// Other events are counted below but do not change whether the key is down.
		default:
			break;
	}
	++State.EventAccumulator[Params.Event];
	return true;
}

bool UPlayerInput::InputAxis(FKey Key, float Delta, float DeltaTime, int32 NumSamples, bool bGamepad)
{
	if (Key.GetFName().IsNone())
	{
		return false;
	}
	FKeyState& State = KeyStateMap.FindOrAdd(Key);
	// Keys of this kind report movement: deltas of 3 and 4 within a frame add up to 7, and a frame
	// without samples reads 0. Other axes report a position, so the newest sample replaces the
	// last and holds until another arrives.
	if (Key.ShouldUpdateAxisWithoutSamples())
	{
		State.RawValueAccumulator.X += Delta;
	}
	else
	{
		State.RawValue = FVector(Delta, 0.f, 0.f);
	}
	State.SampleCountAccumulator += FMath::Max(NumSamples, 1);
	++State.EventAccumulator[IE_Axis];
	// This comes last because it can add direction keys to KeyStateMap, which may move the entry
	// State refers to.
	UpdateStickDirection(Key, Delta, bGamepad);
	return true;
}

// Turns a stick position into presses and releases of its direction keys. It works on the raw
// value, before any dead zone or sensitivity is applied.
void UPlayerInput::UpdateStickDirection(const FKey AxisKey, float Value, bool bGamepad)
{
	const FStickDirections* Directions = FindStickDirections(AxisKey);
	if (!Directions)
	{
		return;
	}
	const bool bPositive = Value > StickDirectionThreshold;
	const bool bNegative = Value < -StickDirectionThreshold;
	const auto Update = [this, bGamepad](const FKey& DirectionKey, bool bWanted)
	{
		// Sends an event only on a change, so a stick held to one side gives one press instead of
		// one per sample. IsPressed reflects InputKey immediately, so this also holds for several
		// samples in one frame.
		if (IsPressed(DirectionKey) != bWanted)
		{
			InputKey(DirectionKey, bWanted ? IE_Pressed : IE_Released, bWanted ? 1.f : 0.f, bGamepad);
		}
	};
	// Release before press so a flick across the centre never shows both directions held.
	if (!bPositive)
	{
		Update(Directions->Positive, false);
	}
	if (!bNegative)
	{
		Update(Directions->Negative, false);
	}
	if (bPositive)
	{
		Update(Directions->Positive, true);
	}
	if (bNegative)
	{
		Update(Directions->Negative, true);
	}
}

// Reads the live state set by InputKey, whereas the WasJust queries read counts taken at the last
// ProcessInputStack and keep their answer until the next one.
bool UPlayerInput::IsPressed(FKey InKey) const
{
	const FKeyState* State = KeyStateMap.Find(InKey);
	return State && State->bDown;
}

bool UPlayerInput::WasJustPressed(FKey InKey) const
{
	const FKeyState* State = KeyStateMap.Find(InKey);
	return State && State->EventCounts[IE_Pressed] > 0;
}

bool UPlayerInput::WasJustReleased(FKey InKey) const
{
	const FKeyState* State = KeyStateMap.Find(InKey);
	return State && State->EventCounts[IE_Released] > 0;
}

// The value after dead zone, exponent, sensitivity and inversion, as of the last
// ProcessInputStack. GetRawKeyValue gives the unshaped one.
float UPlayerInput::GetKeyValue(FKey InKey) const
{
	const FKeyState* State = KeyStateMap.Find(InKey);
	return State ? State->Value.X : 0.f;
}

float UPlayerInput::GetRawKeyValue(FKey InKey) const
{
	const FKeyState* State = KeyStateMap.Find(InKey);
	return State ? State->RawValue.X : 0.f;
}

FVector UPlayerInput::GetVectorKeyValue(FKey InKey) const
{
	const FKeyState* State = KeyStateMap.Find(InKey);
	return State ? State->Value : FVector::ZeroVector;
}

bool UPlayerInput::IsShiftPressed() const
{
	return IsPressed(EKeys::LeftShift) || IsPressed(EKeys::RightShift);
}

bool UPlayerInput::IsCtrlPressed() const
{
	return IsPressed(EKeys::LeftControl) || IsPressed(EKeys::RightControl);
}

bool UPlayerInput::IsAltPressed() const
{
	return IsPressed(EKeys::LeftAlt) || IsPressed(EKeys::RightAlt);
}

bool UPlayerInput::IsCmdPressed() const
{
	return IsPressed(EKeys::LeftCommand) || IsPressed(EKeys::RightCommand);
}

// Lets go of all held keys, for instance when key releases may no longer reach the game. Releases
// go through InputKey, so release bindings can still fire at the next processing.
void UPlayerInput::FlushPressedKeys()
{
	// Keys are gathered first so that InputKey does not work on the map while it is being walked.
	TArray<FKey> PressedKeys;
	for (const TPair<FKey, FKeyState>& Pair : KeyStateMap)
	{
		if (Pair.Value.bDown)
		{
			PressedKeys.Add(Pair.Key);
		}
	}
	for (const FKey& Key : PressedKeys)
	{
		InputKey(Key, IE_Released, 0.f, Key.IsGamepadKey());
	}
	// Also clears axes, which are not held keys and so got no release. The event accumulators are
	// left alone, as they carry the releases just recorded.
	for (TPair<FKey, FKeyState>& Pair : KeyStateMap)
	{
		FKeyState& State = Pair.Value;
		State.RawValue = FVector::ZeroVector;
		State.RawValueAccumulator = FVector::ZeroVector;
		State.bDown = false;
		State.bDownPrevious = false;
	}
}

// Passing true replaces the player's mappings and axis settings with the project's, discarding
// runtime changes. Either way the caches are emptied and refilled at the next lookup.
void UPlayerInput::ForceRebuildingKeyMaps(const bool bRestoreDefaults)
{
	if (bRestoreDefaults)
	{
		const UInputSettings* Settings = GetDefault<UInputSettings>();
		if (Settings)
		{
			AxisConfig = Settings->AxisConfig;
			ActionMappings = Settings->GetActionMappings();
			AxisMappings = Settings->GetAxisMappings();
		}
	}
	ActionKeyMap.Empty();
	AxisKeyMap.Empty();
	AxisProperties.Empty();
	bAxisPropertiesBuilt = false;
	bKeyMapsBuilt = false;
}

void UPlayerInput::ConditionalBuildKeyMappings() const
{
	if (bKeyMapsBuilt)
	{
		return;
	}
	ActionKeyMap.Empty();
	AxisKeyMap.Empty();
	for (const FInputActionKeyMapping& Mapping : ActionMappings)
	{
		// AddUnique keeps a mapping present in both the player's and the engine's list from firing
		// its binding twice.
		ActionKeyMap.FindOrAdd(Mapping.ActionName).AddUnique(Mapping);
	}
	for (const FInputActionKeyMapping& Mapping : EngineDefinedActionMappings())
	{
		ActionKeyMap.FindOrAdd(Mapping.ActionName).AddUnique(Mapping);
	}
	for (const FInputAxisKeyMapping& Mapping : AxisMappings)
	{
		AxisKeyMap.FindOrAdd(Mapping.AxisName).AddUnique(Mapping);
	}
	for (const FInputAxisKeyMapping& Mapping : EngineDefinedAxisMappings())
	{
		AxisKeyMap.FindOrAdd(Mapping.AxisName).AddUnique(Mapping);
	}
	bKeyMapsBuilt = true;
}

// The returned reference points into the cached map, so it must not be kept across a change of
// mappings. An unknown name gives an empty list.
const TArray<FInputActionKeyMapping>& UPlayerInput::GetKeysForAction(const FName ActionName) const
{
	static const TArray<FInputActionKeyMapping> None;
	ConditionalBuildKeyMappings();
	const TArray<FInputActionKeyMapping>* Found = ActionKeyMap.Find(ActionName);
	return Found ? *Found : None;
}

const TArray<FInputAxisKeyMapping>& UPlayerInput::GetKeysForAxis(const FName AxisName) const
{
	static const TArray<FInputAxisKeyMapping> None;
	ConditionalBuildKeyMappings();
	const TArray<FInputAxisKeyMapping>* Found = AxisKeyMap.Find(AxisName);
	return Found ? *Found : None;
}

void UPlayerInput::AddActionMapping(const FInputActionKeyMapping& KeyMapping)
{
	ActionMappings.AddUnique(KeyMapping);
	bKeyMapsBuilt = false;
}

// Affects the player's own list only; an equal engine-defined mapping stays in force.
void UPlayerInput::RemoveActionMapping(const FInputActionKeyMapping& KeyMapping)
{
	// Walking backwards keeps RemoveAt from shifting entries that are still to be checked.
	for (int32 Index = ActionMappings.Num() - 1; Index >= 0; --Index)
	{
		if (ActionMappings[Index] == KeyMapping)
		{
			ActionMappings.RemoveAt(Index);
		}
	}
	bKeyMapsBuilt = false;
}

void UPlayerInput::AddAxisMapping(const FInputAxisKeyMapping& KeyMapping)
{
	AxisMappings.AddUnique(KeyMapping);
	bKeyMapsBuilt = false;
}

void UPlayerInput::RemoveAxisMapping(const FInputAxisKeyMapping& KeyMapping)
{
	for (int32 Index = AxisMappings.Num() - 1; Index >= 0; --Index)
	{
		if (AxisMappings[Index] == KeyMapping)
		{
			AxisMappings.RemoveAt(Index);
		}
	}
	bKeyMapsBuilt = false;
}

void UPlayerInput::AddEngineDefinedActionMapping(const FInputActionKeyMapping& ActionMapping)
{
	EngineDefinedActionMappings().AddUnique(ActionMapping);
	InvalidateAllKeyMaps();
}

void UPlayerInput::AddEngineDefinedAxisMapping(const FInputAxisKeyMapping& AxisMapping)
{
	EngineDefinedAxisMappings().AddUnique(AxisMapping);
	InvalidateAllKeyMaps();
}

const TArray<FInputActionKeyMapping>& UPlayerInput::GetEngineDefinedActionMappings()
{
	return EngineDefinedActionMappings();
}

const TArray<FInputAxisKeyMapping>& UPlayerInput::GetEngineDefinedAxisMappings()
{
	return EngineDefinedAxisMappings();
}

void UPlayerInput::ConditionalInitAxisProperties()
{
	if (bAxisPropertiesBuilt)
	{
		return;
	}
	AxisProperties.Empty();
	for (const FInputAxisConfigEntry& Entry : AxisConfig)
	{
		const FKey Key(Entry.AxisKeyName);
		if (Key.IsValid())
		{
			// If a key is configured more than once, the later entry replaces the earlier one.
			AxisProperties.Add(Key, Entry.AxisProperties);
		}
	}
	bAxisPropertiesBuilt = true;
}

// Leaves the output untouched when it returns false, so callers must test the result or supply
// their own default, as the sensitivity getters do with 1.
bool UPlayerInput::GetAxisProperties(const FKey AxisKey, FInputAxisProperties& OutAxisProperties)
{
	ConditionalInitAxisProperties();
	if (const FInputAxisProperties* Found = AxisProperties.Find(AxisKey))
	{
		OutAxisProperties = *Found;
		return true;
	}
	return false;
}

void UPlayerInput::SetAxisProperties(const FKey AxisKey, const FInputAxisProperties& InAxisProperties)
{
	bool bFound = false;
	// There is no early exit, so duplicate entries are all updated; otherwise a later one would
	// override the new settings at the rebuild.
	for (FInputAxisConfigEntry& Entry : AxisConfig)
	{
		if (FKey(Entry.AxisKeyName) == AxisKey)
		{
			Entry.AxisProperties = InAxisProperties;
			bFound = true;
		}
	}
	if (!bFound && !AxisKey.GetFName().IsNone())
	{
		FInputAxisConfigEntry Entry;
		Entry.AxisKeyName = AxisKey.GetFName();
		Entry.AxisProperties = InAxisProperties;
		AxisConfig.Add(Entry);
	}
	bAxisPropertiesBuilt = false;
}

float UPlayerInput::GetMouseSensitivityX()
{
	FInputAxisProperties Properties;
	return GetAxisProperties(EKeys::MouseX, Properties) ? Properties.Sensitivity : 1.f;
}

float UPlayerInput::GetMouseSensitivityY()
{
	FInputAxisProperties Properties;
	return GetAxisProperties(EKeys::MouseY, Properties) ? Properties.Sensitivity : 1.f;
}

bool UPlayerInput::GetInvertAxisKey(const FKey AxisKey)
{
	FInputAxisProperties Properties;
	return GetAxisProperties(AxisKey, Properties) && Properties.bInvert;
}

// Applies dead zone, exponent, sensitivity and inversion in that order. With dead zone 0.2,
// exponent 2, sensitivity 2 and inversion, a raw 0.6 becomes 0.4 / 0.8 = 0.5, then 0.25, then 0.5,
// and finally -0.5. Keys without settings pass through unchanged.
float UPlayerInput::MassageAxisInput(const FKey Key, float RawValue)
{
	ConditionalInitAxisProperties();
	const FInputAxisProperties* Properties = AxisProperties.Find(Key);
	if (!Properties)
	{
		return RawValue;
	}
	float Value = RawValue;
	if (Properties->DeadZone > 0.f)
	{
		// Stretch what is outside the dead zone back to the full range, so a stick at its limit
		// still reads 1.
		const float Range = FMath::Max(1.f - Properties->DeadZone, KINDA_SMALL_NUMBER);
		if (Value > 0.f)
		{
			Value = FMath::Max(0.f, Value - Properties->DeadZone) / Range;
		}
		else
		{
			Value = -FMath::Max(0.f, -Value - Properties->DeadZone) / Range;
		}
	}
	if (Properties->Exponent != 1.f)
	{
		// The power is taken of the magnitude and the sign put back, because a negative base with
		// a fractional exponent is not a number and an even exponent would lose the direction.
		Value = FMath::Sign(Value) * FMath::Pow(FMath::Abs(Value), Properties->Exponent);
	}
	Value *= Properties->Sensitivity;
	if (Properties->bInvert)
	{
		Value = -Value;
	}
	return Value;
}

// Tells whether the event happened, not how often, so two presses within one frame fire a binding
// once.
bool UPlayerInput::KeyEventOccurred(const FKey Key, const EInputEvent Event) const
{
	const FKeyState* State = KeyStateMap.Find(Key);
	return State && State->EventCounts[Event] > 0;
}

bool UPlayerInput::IsKeyConsumed(const FKey Key) const
{
	const FKeyState* State = KeyStateMap.Find(Key);
	return State && State->bConsumed;
}

// Runs in three stages: take over the accumulated events, walk the stack to collect what fires,
// then call the handlers. Components nearer the end of the array are served first and can consume
// keys, hiding them from those below.
void UPlayerInput::ProcessInputStack(const TArray<UInputComponent*>& InputComponentStack, const float DeltaTime, const bool bGamePaused)
{
	ConditionalBuildKeyMappings();

	// The frame's events become the state the bindings read.
	for (TPair<FKey, FKeyState>& Pair : KeyStateMap)
	{
		FKeyState& State = Pair.Value;
		for (int32 Event = 0; Event < IE_MAX; ++Event)
		{
			State.EventCounts[Event] = State.EventAccumulator[Event];
			// Emptying the accumulator here means that events sent by a handler later in this call
			// are kept for the next one.
			State.EventAccumulator[Event] = 0;
		}
		if (Pair.Key.ShouldUpdateAxisWithoutSamples())
		{
			State.RawValue = State.RawValueAccumulator;
			State.RawValueAccumulator = FVector::ZeroVector;
		}
		State.SampleCountAccumulator = 0;
		// Only X is shaped by the axis settings; Y and Z are passed on as they are.
		State.Value = FVector(MassageAxisInput(Pair.Key, State.RawValue.X), State.RawValue.Y, State.RawValue.Z);
		// Consumption lasts for one pass, so every key starts out available again.
		State.bConsumed = false;
	}

	FInputScratch Scratch = MoveTemp(SpareInputScratch());
	TArray<FFoundChord>& AllChords = Scratch.AllChords;
	TArray<TPair<FInputAxisBinding*, float>>& AxisDeliveries = Scratch.AxisDeliveries;
	AllChords.Reset();
	AxisDeliveries.Reset();

	for (int32 StackIndex = InputComponentStack.Num() - 1; StackIndex >= 0; --StackIndex)
	{
		UInputComponent* Component = InputComponentStack[StackIndex];
		if (!IsValid(Component))
		{
			continue;
		}
		TArray<FFoundChord>& FoundChords = Scratch.FoundChords;
		TArray<FKey>& KeysToConsume = Scratch.KeysToConsume;
		FoundChords.Reset();
		KeysToConsume.Reset();

		for (const FInputActionBinding& Binding : Component->GetActionBindings())
		{
			if (bGamePaused && !Binding.bExecuteWhenPaused)
			{
				continue;
			}
			for (const FInputActionKeyMapping& Mapping : GetKeysForAction(Binding.ActionName))
			{
				const FInputChord Chord(Mapping.Key, Mapping.bShift, Mapping.bCtrl, Mapping.bAlt, Mapping.bCmd);
				if (Mapping.Key == EKeys::AnyKey)
				{
					for (const TPair<FKey, FKeyState>& Pair : KeyStateMap)
					{
						// AnyKey skips analog keys, as stick or mouse movement should not count as
						// pressing a key.
						if (!Pair.Value.bConsumed && !Pair.Key.IsAnalog() && Pair.Value.EventCounts[Binding.KeyEvent] > 0 && ChordModifiersHeld(*this, Chord))
						{
							// The chord stores the key that was really used, so masking and
							// consumption work on that key and not on AnyKey.
							FoundChords.Add({FInputChord(Pair.Key, Mapping.bShift, Mapping.bCtrl, Mapping.bAlt, Mapping.bCmd), Binding.KeyEvent, &Binding.ActionDelegate});
							if (Binding.bConsumeInput)
							{
								KeysToConsume.AddUnique(Pair.Key);
							}
							// One matching key is enough; without the break, two keys pressed in
							// the same frame would fire the binding twice.
							break;
						}
					}
					continue;
				}
				if (!IsKeyConsumed(Mapping.Key) && ChordModifiersHeld(*this, Chord) && KeyEventOccurred(Mapping.Key, Binding.KeyEvent))
				{
					FoundChords.Add({Chord, Binding.KeyEvent, &Binding.ActionDelegate});
					if (Binding.bConsumeInput)
					{
						// Only noted here and applied after the whole component is read, so
						// several bindings of one component can share a key.
						KeysToConsume.AddUnique(Mapping.Key);
					}
				}
			}
		}

		for (const FInputKeyBinding& Binding : Component->GetKeyBindings())
		{
			if (bGamePaused && !Binding.bExecuteWhenPaused)
			{
				continue;
			}
			if (!IsKeyConsumed(Binding.Chord.Key) && ChordModifiersHeld(*this, Binding.Chord) && KeyEventOccurred(Binding.Chord.Key, Binding.KeyEvent))
			{
				FoundChords.Add({Binding.Chord, Binding.KeyEvent, &Binding.KeyDelegate});
				if (Binding.bConsumeInput)
				{
					KeysToConsume.AddUnique(Binding.Chord.Key);
				}
			}
		}

		// A chord with more modifiers on the same key wins: Shift+K held hides plain K.
		for (int32 Index = FoundChords.Num() - 1; Index >= 0; --Index)
		{
			for (int32 Other = 0; Other < FoundChords.Num(); ++Other)
			{
				// Only chords of this component with the same event compete. A release of Shift+K,
				// for example, does not hide a press of plain K.
				if (Other != Index && FoundChords[Index].Event == FoundChords[Other].Event && FoundChords[Index].Chord.GetRelationship(FoundChords[Other].Chord) == FInputChord::ERelationshipType::Masked)
				{
					FoundChords.RemoveAt(Index);
					break;
				}
			}
		}
		AllChords.Append(FoundChords);

		for (FInputAxisBinding& Binding : Component->GetAxisBindings())
		{
			if (bGamePaused && !Binding.bExecuteWhenPaused)
			{
				// A paused binding reads zero, so code that polls AxisValue does not go on using
				// the value from before the pause.
				Binding.AxisValue = 0.f;
				continue;
			}
			float Value = 0.f;
			for (const FInputAxisKeyMapping& Mapping : GetKeysForAxis(Binding.AxisName))
			{
				if (!IsKeyConsumed(Mapping.Key))
				{
					// Contributions add up: two held keys with scales 1 and -1 cancel to 0.
					Value += GetKeyValue(Mapping.Key) * Mapping.Scale;
					if (Binding.bConsumeInput)
					{
						KeysToConsume.AddUnique(Mapping.Key);
					}
				}
			}
			Binding.AxisValue = Value;
			// Axis handlers are called on each pass with the current value, zero included, so they
			// also learn that the input has stopped.
			if (Binding.AxisDelegate.IsBound())
			{
				// The pointer into the component's array stays usable because no handler runs
				// before the delegate is copied below.
				AxisDeliveries.Add(TPair<FInputAxisBinding*, float>(&Binding, Value));
			}
		}

		// A blocking component ends the walk after its own bindings were read, so components below
		// it get nothing, whichever keys it uses itself.
		if (Component->bBlockInput)
		{
			for (TPair<FKey, FKeyState>& Pair : KeyStateMap)
			{
				Pair.Value.bConsumed = true;
			}
			break;
		}
		for (const FKey& Key : KeysToConsume)
		{
			if (FKeyState* State = KeyStateMap.Find(Key))
			{
				State->bConsumed = true;
			}
		}
	}

	// Handlers run after the whole stack was read, so one that changes bindings or the stack
	// cannot change what this frame delivers. Copies keep a delegate alive if its binding goes.
	TArray<FInputActionHandlerSignature>& ActionCalls = Scratch.ActionCalls;
	ActionCalls.Reset();
	// All delegates are copied before the first is called, since a handler may remove bindings and
	// leave the collected pointers dangling.
	for (const FFoundChord& Found : AllChords)
	{
		ActionCalls.Add(*Found.Delegate);
	}
	TArray<TPair<FInputAxisHandlerSignature, float>>& AxisCalls = Scratch.AxisCalls;
	AxisCalls.Reset();
	for (const TPair<FInputAxisBinding*, float>& Delivery : AxisDeliveries)
	{
		AxisCalls.Add(TPair<FInputAxisHandlerSignature, float>(Delivery.Key->AxisDelegate, Delivery.Value));
	}
	// Actions run before axes, and within each group handlers of components higher on the stack go
	// first.
	for (const FInputActionHandlerSignature& Call : ActionCalls)
	{
		Call.ExecuteIfBound();
	}
	for (const TPair<FInputAxisHandlerSignature, float>& Call : AxisCalls)
	{
		Call.Key.ExecuteIfBound(Call.Value);
	}
	// The copies must not keep their bindings alive until the next frame.
	ActionCalls.Reset();
	AxisCalls.Reset();
	// Hands the lists back with their capacity for the next frame. If a handler processed input
	// meanwhile, the lists that nested call returned are replaced by these.
	SpareInputScratch() = MoveTemp(Scratch);

	for (TPair<FKey, FKeyState>& Pair : KeyStateMap)
	{
		Pair.Value.bDownPrevious = Pair.Value.bDown;
	}
}
