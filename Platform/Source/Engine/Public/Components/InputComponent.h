#pragma once

#include "Components/ActorComponent.h"
#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Framework/Commands/InputChord.h"
#include "InputCoreTypes.h"

#include "InputComponent.generated.h"

DECLARE_DELEGATE(FInputActionHandlerSignature);
DECLARE_DELEGATE_OneParam(FInputAxisHandlerSignature, float);

struct ENGINE_API FInputBinding
{
	// A key that this binding used is hidden from the components below this one.
	bool bConsumeInput = true;
	bool bExecuteWhenPaused = false;
};

// A named action from the mappings, on one edge (pressed, released...).
struct ENGINE_API FInputActionBinding : public FInputBinding
{
	FInputActionBinding() = default;
	FInputActionBinding(const FName InActionName, const EInputEvent InKeyEvent)
		: ActionName(InActionName), KeyEvent(InKeyEvent) {}

	FName GetActionName() const { return ActionName; }

	FName ActionName;
	EInputEvent KeyEvent = IE_Pressed;
	FInputActionHandlerSignature ActionDelegate;
};

// A key (with modifiers) bound directly, without a mapping.
struct ENGINE_API FInputKeyBinding : public FInputBinding
{
	FInputKeyBinding() = default;
	FInputKeyBinding(const FInputChord InChord, const EInputEvent InKeyEvent)
		: Chord(InChord), KeyEvent(InKeyEvent) {}

	FInputChord Chord;
	EInputEvent KeyEvent = IE_Pressed;
	FInputActionHandlerSignature KeyDelegate;
};

// A named axis from the mappings; its value is delivered every processed frame (0 included).
struct ENGINE_API FInputAxisBinding : public FInputBinding
{
	FInputAxisBinding() = default;
	explicit FInputAxisBinding(const FName InAxisName)
		: AxisName(InAxisName) {}

	FName AxisName;
	FInputAxisHandlerSignature AxisDelegate;
	// The value of the last processed frame.
	float AxisValue = 0.f;
};

// The bindings of one actor's input: actions and axes by name (through the player's mappings)
// and keys bound directly. A player controller processes a stack of these every frame, topmost
// first: pushed components, then the controller's own, then its pawn's.
UCLASS()
class ENGINE_API UInputComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UInputComponent();

	template <class UserClass>
	FInputActionBinding& BindAction(const FName ActionName, const EInputEvent KeyEvent, UserClass* Object, std::type_identity_t<void (UserClass::*)()> Func)
	{
		FInputActionBinding Binding(ActionName, KeyEvent);
		Binding.ActionDelegate.BindUObject(Object, Func);
		return AddActionBinding(Binding);
	}

	template <class UserClass>
	FInputAxisBinding& BindAxis(const FName AxisName, UserClass* Object, std::type_identity_t<void (UserClass::*)(float)> Func)
	{
		FInputAxisBinding Binding(AxisName);
		Binding.AxisDelegate.BindUObject(Object, Func);
		return AddAxisBinding(Binding);
	}

	// An axis read only through GetAxisValue.
	FInputAxisBinding& BindAxis(const FName AxisName) { return AddAxisBinding(FInputAxisBinding(AxisName)); }

	template <class UserClass>
	FInputKeyBinding& BindKey(const FInputChord Chord, const EInputEvent KeyEvent, UserClass* Object, std::type_identity_t<void (UserClass::*)()> Func)
	{
		FInputKeyBinding Binding(Chord, KeyEvent);
		Binding.KeyDelegate.BindUObject(Object, Func);
		return AddKeyBinding(Binding);
	}

	template <class UserClass>
	FInputKeyBinding& BindKey(const FKey Key, const EInputEvent KeyEvent, UserClass* Object, std::type_identity_t<void (UserClass::*)()> Func)
	{
		return BindKey(FInputChord(Key), KeyEvent, Object, Func);
	}

	FInputActionBinding& AddActionBinding(const FInputActionBinding& Binding);
	FInputAxisBinding& AddAxisBinding(const FInputAxisBinding& Binding);
	FInputKeyBinding& AddKeyBinding(const FInputKeyBinding& Binding);

	void ClearActionBindings() { ActionBindings.Empty(); }
	void ClearAxisBindings() { AxisBindings.Empty(); }
	void ClearKeyBindings() { KeyBindings.Empty(); }
	void ClearBindingValues();
	void RemoveActionBinding(const int32 BindingIndex);
	void RemoveActionBinding(const FName ActionName, const EInputEvent KeyEvent);

	int32 GetNumActionBindings() const { return ActionBindings.Num(); }
	FInputActionBinding& GetActionBinding(const int32 BindingIndex) { return ActionBindings[BindingIndex]; }
	TArray<FInputActionBinding>& GetActionBindings() { return ActionBindings; }
	TArray<FInputAxisBinding>& GetAxisBindings() { return AxisBindings; }
	TArray<FInputKeyBinding>& GetKeyBindings() { return KeyBindings; }
	bool HasBindings() const;

	// The value the axis had in the last processed frame; 0 for an axis not bound here.
	float GetAxisValue(const FName AxisName) const;

	// Stack order: a higher priority is processed earlier among pushed components.
	int32 Priority = 0;
	// Nothing below this component sees any input while it is on the stack.
	bool bBlockInput = false;

private:
	TArray<FInputActionBinding> ActionBindings;
	TArray<FInputAxisBinding> AxisBindings;
	TArray<FInputKeyBinding> KeyBindings;
};
