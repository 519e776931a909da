/*
 * Defines the interface through which code sees input ahead of the widgets, and the motion event
 * one of its handlers takes. Handlers return false by default, so an implementation overrides just
 * those it needs and lets other input pass; Tick has no default.
 */
#pragma once

#include "CoreTypes.h"
#include "GenericPlatform/ICursor.h"
#include "Input/Events.h"
#include "Math/Vector.h"
#include "Templates/SharedPointer.h"

// Declared rather than included, because SlateApplication.h includes this header and references
// need no more than the name.
class FSlateApplication;

// A motion sensor reading (tilt, rotation, gravity, acceleration) of a controller.
class FMotionEvent : public FInputEvent
{
public:
	FMotionEvent() = default;
	// The user index goes to the base event, and the modifier state is a default one because a
	// sensor reading carries no keys.
	FMotionEvent(uint32 InUserIndex, const FVector& InTilt, const FVector& InRotationRate, const FVector& InGravity, const FVector& InAcceleration)
		: FInputEvent(FModifierKeysState(), InUserIndex, false), Tilt(InTilt), RotationRate(InRotationRate), Gravity(InGravity), Acceleration(InAcceleration)
	{
	}
	const FVector& GetTilt() const { return Tilt; }
	const FVector& GetRotationRate() const { return RotationRate; }
	const FVector& GetGravity() const { return Gravity; }
	const FVector& GetAcceleration() const { return Acceleration; }

private:
	FVector Tilt;
	FVector RotationRate;
	FVector Gravity;
	FVector Acceleration;
};

// Sees every input event before any widget does, in registration order. A handler that returns
// true consumes the event: neither later pre-processors, widgets nor the game see it.
class IInputProcessor
{
public:
	virtual ~IInputProcessor() = default;

	// Has to be implemented, even if empty. It runs in the UI frame before the widgets are laid
	// out.
	virtual void Tick(const float DeltaTime, FSlateApplication& SlateApp, TSharedRef<ICursor> Cursor) = 0;
	virtual bool HandleKeyDownEvent(FSlateApplication& SlateApp, const FKeyEvent& InKeyEvent) { return false; }
	virtual bool HandleKeyUpEvent(FSlateApplication& SlateApp, const FKeyEvent& InKeyEvent) { return false; }
	virtual bool HandleAnalogInputEvent(FSlateApplication& SlateApp, const FAnalogInputEvent& InAnalogInputEvent) { return false; }
	virtual bool HandleMouseMoveEvent(FSlateApplication& SlateApp, const FPointerEvent& MouseEvent) { return false; }
	virtual bool HandleMouseButtonDownEvent(FSlateApplication& SlateApp, const FPointerEvent& MouseEvent) { return false; }
	virtual bool HandleMouseButtonUpEvent(FSlateApplication& SlateApp, const FPointerEvent& MouseEvent) { return false; }
	virtual bool HandleMouseButtonDoubleClickEvent(FSlateApplication& SlateApp, const FPointerEvent& MouseEvent) { return false; }
	// InGestureEvent may be null, as it is by default in ProcessMouseWheelOrGestureEvent, so check
	// it before reading.
	virtual bool HandleMouseWheelOrGestureEvent(FSlateApplication& SlateApp, const FPointerEvent& InWheelEvent, const FPointerEvent* InGestureEvent)
	{
		return false;
	}
	virtual bool HandleMotionDetectedEvent(FSlateApplication& SlateApp, const FMotionEvent& MotionEvent) { return false; }
	// Hands out a bare pointer, so an override should return text that outlives the call, such as
	// a literal.
	virtual const TCHAR* GetDebugName() const { return TEXT(""); }
};
