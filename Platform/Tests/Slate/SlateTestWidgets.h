/*
 * Gives each Slate test its own running application, a leaf widget that records its events, and
 * helpers that feed in input. A test sets the probe's public flags to choose its replies, puts it
 * in the root window, sends events through the static helpers and compares the log, which the
 * caller owns. The helpers reach the application through FSlateApplication::Get, so they work only
 * between SetUp and TearDown. Time moves only when Frame is called, which keeps tick counts exact.
 */
#pragma once

#include "Brushes/SlateColorBrush.h"
#include "Framework/Application/SlateApplication.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"
#include "Widgets/SWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every event a probe widget sees, as "<name>:<event>".
using FEventLog = std::vector<std::string>;

// A leaf of a fixed size that can take focus and records what happens to it; handlers answer
// as configured.
class SProbe : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SProbe)
		: _Size(FVector2D(100.f, 40.f)), _Focusable(true), _Log(nullptr)
	{
	}
	SLATE_ARGUMENT(FVector2D, Size)
	SLATE_ARGUMENT(bool, Focusable)
	SLATE_ARGUMENT(std::string, Name)
	SLATE_ARGUMENT(FEventLog*, Log)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs)
	{
		Size = InArgs._Size;
		bFocusable = InArgs._Focusable;
		Name = InArgs._Name;
		Log = InArgs._Log;
	}

	bool SupportsKeyboardFocus() const override { return bFocusable; }

	FReply OnPreviewKeyDown(const FGeometry&, const FKeyEvent& Event) override { return Record("preview", bHandlePreview); }
	FReply OnKeyDown(const FGeometry& Geometry, const FKeyEvent& Event) override
	{
		// An ignored key still goes to the base class, so the default key handling stays in effect
		// instead of being replaced by a plain Unhandled.
		if (!bHandleKeys)
		{
			Record("keydown", false);
			return SLeafWidget::OnKeyDown(Geometry, Event);
		}
		return Record("keydown", true);
	}
	FReply OnMouseButtonDown(const FGeometry& Geometry, const FPointerEvent& Event) override
	{
		// Stored relative to the widget: for an unscaled probe at (50, 20), a press at (60, 25)
		// gives (10, 5).
		LastLocalClick = Geometry.AbsoluteToLocal(Event.GetScreenSpacePosition());
		FReply Reply = Record("down", bHandleMouse);
		// The capture request travels in the reply and is independent of bHandleMouse; the
		// application acts on it after this handler returns.
		if (bCaptureOnDown)
		{
			Reply.CaptureMouse(SharedThis(this));
		}
		return Reply;
	}
	FReply OnMouseButtonUp(const FGeometry&, const FPointerEvent&) override
	{
		FReply Reply = Record("up", bHandleMouse);
		// Tests the actual capture rather than bCaptureOnDown, so a probe that has already lost
		// the capture does not ask for its release.
		if (HasMouseCapture())
		{
			Reply.ReleaseMouseCapture();
		}
		return Reply;
	}
	FReply OnMouseMove(const FGeometry&, const FPointerEvent&) override
	{
		// Moves are counted and not logged, so exact log comparisons do not depend on how many
		// moves were sent.
		++MoveCount;
		return HasMouseCapture() ? FReply::Handled() : FReply::Unhandled();
	}
	void Tick(const FGeometry&, const double, const float) override { ++TickCount; }
	void OnMouseEnter(const FGeometry&, const FPointerEvent&) override { Record("enter", false); }
	void OnMouseLeave(const FPointerEvent&) override { Record("leave", false); }
	void OnMouseCaptureLost(const FCaptureLostEvent&) override { Record("capturelost", false); }
	FReply OnFocusReceived(const FGeometry&, const FFocusEvent& Event) override { return Record("focus", false); }
	void OnFocusLost(const FFocusEvent&) override { Record("blur", false); }

	bool bHandlePreview = false;
	bool bHandleKeys = false;
	bool bHandleMouse = true;
	bool bCaptureOnDown = false;
	int32 MoveCount = 0;
	int32 TickCount = 0;
	// Stays at (-1, -1) until the first press arrives.
	FVector2D LastLocalClick = FVector2D(-1.f, -1.f);

protected:
	FVector2D ComputeDesiredSize(float) const override { return Size; }
	int32 OnPaint(const FPaintArgs&, const FGeometry&, const FSlateRect&, FSlateWindowElementList&, int32 LayerId, const FWidgetStyle&, bool) const override
	{
		// Draws nothing, so it uses up no layer and hands back the one it was given.
		return LayerId;
	}

private:
	// Common end of the handlers: on a probe named "leaf", Record("keydown", true) appends
	// "leaf:keydown" and returns Handled. Without a log only the reply remains. Handlers that
	// return void discard it.
	FReply Record(const char* What, bool bHandled)
	{
		if (Log)
		{
			Log->push_back(Name + ":" + What);
		}
		return bHandled ? FReply::Handled() : FReply::Unhandled();
	}

	FVector2D Size;
	bool bFocusable = true;
	std::string Name;
	// Not owned and may be null; a log that is given must outlive the events sent to the probe.
	FEventLog* Log = nullptr;
};

// An application with a 1920x1080 window, shut down after each test.
class FSlateTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FSlateApplication::Create();
		App().SetViewportSize(FVector2D(1920.f, 1080.f));
	}
	void TearDown() override { FSlateApplication::Shutdown(); }

	static FSlateApplication& App() { return FSlateApplication::Get(); }
	static void SetContent(const TSharedRef<SWidget>& Content) { App().GetRootWindow()->SetContent(Content); }
	static void Frame(int32 Count = 1)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			App().Tick(1.f / 60.f);
		}
	}

	static bool PressKey(const FKey& Key, uint32 UserIndex = 0, bool bRepeat = false)
	{
		// Only the key-down decides the result. The key-up follows in either case, and reads the
		// modifiers again because the key-down may have changed them.
		const bool bHandled = App().ProcessKeyDownEvent(FKeyEvent(Key, App().GetModifierKeys(), UserIndex, bRepeat, 0, 0));
		App().ProcessKeyUpEvent(FKeyEvent(Key, App().GetModifierKeys(), UserIndex, false, 0, 0));
		return bHandled;
	}
	static FPointerEvent MouseEvent(const FVector2D& Position, const FKey& Button = EKeys::LeftMouseButton, uint32 UserIndex = 0)
	{
		const TSharedPtr<FSlateUser> User = App().GetUser((int32)UserIndex);
		// A user with no cursor position yet gets Position as the last one too, so the first event
		// has zero delta. Later, a cursor at (10, 10) and an event at (15, 10) give a delta of (5,
		// 0).
		const FVector2D Last = User && User->HasCursorPosition() ? User->GetCursorPosition() : Position;
		// These are the buttons held before this event is processed, so a press does not yet list
		// its own button.
		TSet<FKey> Pressed = User ? User->GetPressedButtons() : TSet<FKey>();
		return FPointerEvent(UserIndex, 0, Position, Last, Pressed, Button, 0.f, App().GetModifierKeys());
	}
	static void MoveMouse(const FVector2D& Position, uint32 UserIndex = 0)
	{
		App().ProcessMouseMoveEvent(MouseEvent(Position, EKeys::Invalid, UserIndex));
	}
	static void Click(const FVector2D& Position, uint32 UserIndex = 0)
	{
		// Moving first updates hover before the press, as with a real mouse.
		MoveMouse(Position, UserIndex);
		App().ProcessMouseButtonDownEvent(MouseEvent(Position, EKeys::LeftMouseButton, UserIndex));
		App().ProcessMouseButtonUpEvent(MouseEvent(Position, EKeys::LeftMouseButton, UserIndex));
	}
	static TSharedRef<SProbe> Probe(const std::string& Name, FEventLog* Log, const FVector2D& Size = FVector2D(100.f, 40.f), bool bFocusable = true)
	{
		return SNew(SProbe).Name(Name).Log(Log).Size(Size).Focusable(bFocusable);
	}
};
