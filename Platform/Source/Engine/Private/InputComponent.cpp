/*
 * Keeps separate lists of action, axis and key bindings and looks them up by name or index. Axis
 * values live inside the axis bindings.
 */
#include "Components/InputComponent.h"
#include "Templates/Casts.h"
#include "UObject/UObjectGlobals.h"

UInputComponent::UInputComponent()
{
	// Input is read by the player controller's stack, never by a tick of the component.
	PrimaryComponentTick.bCanEverTick = false;
	bAutoRegister = false;
}

FInputActionBinding& UInputComponent::AddActionBinding(const FInputActionBinding& Binding)
{
	ActionBindings.Add(Binding);
	// The reference points into the array, so a later add or removal can leave it dangling. Finish
	// using it first.
	return ActionBindings.Last();
}

FInputAxisBinding& UInputComponent::AddAxisBinding(const FInputAxisBinding& Binding)
{
	AxisBindings.Add(Binding);
	return AxisBindings.Last();
}

FInputKeyBinding& UInputComponent::AddKeyBinding(const FInputKeyBinding& Binding)
{
	KeyBindings.Add(Binding);
	return KeyBindings.Last();
}

void UInputComponent::ClearBindingValues()
{
	for (FInputAxisBinding& Binding : AxisBindings)
	{
		Binding.AxisValue = 0.f;
	}
}

void UInputComponent::RemoveActionBinding(const int32 BindingIndex)
{
	if (ActionBindings.IsValidIndex(BindingIndex))
	{
		ActionBindings.RemoveAt(BindingIndex);
	}
}

void UInputComponent::RemoveActionBinding(const FName ActionName, const EInputEvent KeyEvent)
{
	// Removes all matches. Walking backwards matters: going forwards, removing index 1 would move
	// index 2 into its place and skip it.
	for (int32 Index = ActionBindings.Num() - 1; Index >= 0; --Index)
	{
		if (ActionBindings[Index].ActionName == ActionName && ActionBindings[Index].KeyEvent == KeyEvent)
		{
			ActionBindings.RemoveAt(Index);
		}
	}
}

bool UInputComponent::HasBindings() const
{
	return ActionBindings.Num() > 0 || AxisBindings.Num() > 0 || KeyBindings.Num() > 0;
}

float UInputComponent::GetAxisValue(const FName AxisName) const
{
	// The first binding of that name decides. An unknown name gives 0, the same as an axis at
	// rest.
	for (const FInputAxisBinding& Binding : AxisBindings)
	{
		if (Binding.AxisName == AxisName)
		{
			return Binding.AxisValue;
		}
	}
	return 0.f;
}
