/*
 * Turns a test's calls into key, character, analog and pointer events for the Slate application,
 * and reads back the widgets, focus and rendered frame that result. An input helper gets the
 * application through GetApplication, builds one event from the application's current modifiers,
 * buttons and cursor, and returns what the application answers; with no application the event is
 * not sent. Widget clicks run from name to widget to the centre of its cached geometry, and from
 * there on are plain clicks at a position. That path needs a widget whose Slate counterpart
 * already exists. Captured frames can be saved as PNG or compared with a reference image.
 */
#include "UITestHelpers.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTree.h"
#include "Components/PanelWidget.h"
#include "Engine/GameViewportClient.h"
#include "Engine/UserInterfaceSettings.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/PlatformMisc.h"
#include "Layout/WidgetPath.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Slate/UMGWidgetMetaData.h"
#include "UMGModule.h"

#include <cstdlib>

namespace
{
	// The hooks are ensured before the check, and Get is reached only once IsInitialized has
	// answered true. Callers must handle null.
	FSlateApplication* GetApplication()
	{
		FUITestHelpers::EnsureUI();
		return FSlateApplication::IsInitialized() ? &FSlateApplication::Get() : nullptr;
	}

	// Reads the cursor as the event's previous position, so it must run before the cursor is
	// moved. The button set is the one that holds after the event: with left held, pressing right
	// gives both, and then releasing left gives right alone. An invalid Button leaves the set as
	// it is, as moves and wheel turns need.
	FPointerEvent MakeMouseEvent(FSlateApplication& Application, const FVector2D& Position, const FKey& Button, bool bDown, float WheelDelta)
	{
		TSet<FKey> Pressed = Application.GetPressedMouseButtons();
		if (Button.IsValid())
		{
			if (bDown)
			{
				Pressed.Add(Button);
			}
			else
			{
				Pressed.Remove(Button);
			}
		}
		return FPointerEvent(0, 0, Position, Application.GetCursorPos(), Pressed, Button, WheelDelta, Application.GetModifierKeys());
	}

	// Writes a parent before its children, indented two spaces per level, so a widget at depth 2
	// starts after four spaces. A null widget adds no line.
	void DescribeWidget(UWidget* Widget, int32 Depth, FString& Out)
	{
		if (!Widget)
		{
			return;
		}
		Out += FString::ChrN(Depth * 2, TEXT(' '));
		Out += FString::Printf(TEXT("%s %s %s\n"), *Widget->GetClass()->GetName(), *Widget->GetName(),
							   Widget->IsVisible() ? TEXT("visible") : TEXT("not visible"));
		if (UUserWidget* UserWidget = Cast<UUserWidget>(Widget))
		{
			if (UserWidget->WidgetTree)
			{
				DescribeWidget(UserWidget->WidgetTree->RootWidget, Depth + 1, Out);
			}
			// A user widget's content comes from its widget tree, so the panel branch is not tried
			// for it. Without a tree it gives just its own line.
			return;
		}
		if (UPanelWidget* Panel = Cast<UPanelWidget>(Widget))
		{
			for (int32 Index = 0; Index < Panel->GetChildrenCount(); ++Index)
			{
				DescribeWidget(Panel->GetChildAt(Index), Depth + 1, Out);
			}
		}
	}
}

void FUITestHelpers::EnsureUI()
{
	FUMGModule::EnsureEngineHooks();
}

UGameViewportClient* FUITestHelpers::GetViewport()
{
	EnsureUI();
	return UGameViewportClient::Get();
}

// The viewport's scale

void FUITestHelpers::LayOutOneUnitPerPixel()
{
	// This changes the settings class's default object, so the values stay in force after the call
	// until something sets them again.
	UUserInterfaceSettings* Settings = GetMutableDefault<UUserInterfaceSettings>();
	Settings->UIScaleRule = EUIScalingRule::ShortestSide;
	// With a single key the curve gives 1 at every size, so a short side of 720 and one of 1080
	// both end up at scale 1.
	Settings->UIScaleCurve.GetRichCurve()->Keys = {FRichCurveKey(0.f, 1.f)};
	Settings->ApplicationScale = 1.f;
}

float FUITestHelpers::GetViewportScale()
{
	const UGameViewportClient* Viewport = GetViewport();
	// Without a viewport the answer is 1, which leaves a position unchanged when a caller
	// multiplies or divides by it.
	return Viewport ? Viewport->GetDPIScale() : 1.f;
}

// Keys

bool FUITestHelpers::PressKey(const FKey& Key, int32 UserIndex, bool bRepeat)
{
	FSlateApplication* Application = GetApplication();
	if (!Application)
	{
		return false;
	}
	const FKeyEvent Event(Key, Application->GetModifierKeys(), (uint32)UserIndex, bRepeat, 0, 0);
	return Application->ProcessKeyDownEvent(Event);
}

bool FUITestHelpers::ReleaseKey(const FKey& Key, int32 UserIndex)
{
	FSlateApplication* Application = GetApplication();
	if (!Application)
	{
		return false;
	}
	const FKeyEvent Event(Key, Application->GetModifierKeys(), (uint32)UserIndex, false, 0, 0);
	return Application->ProcessKeyUpEvent(Event);
}

// Both results are stored before they are combined. Joining the calls directly with || would skip
// the release whenever the press was handled, and the key would stay down.
bool FUITestHelpers::TapKey(const FKey& Key, int32 UserIndex)
{
	const bool bDown = PressKey(Key, UserIndex);
	const bool bUp = ReleaseKey(Key, UserIndex);
	return bDown || bUp;
}

bool FUITestHelpers::TypeChar(TCHAR Character, int32 UserIndex)
{
	FSlateApplication* Application = GetApplication();
	if (!Application)
	{
		return false;
	}
	const FCharacterEvent Event(Character, Application->GetModifierKeys(), (uint32)UserIndex, false);
	return Application->ProcessKeyCharEvent(Event);
}

// Sends character events only, with no key presses around them. An unhandled character makes the
// result false but does not stop the rest from being sent; empty text gives true.
bool FUITestHelpers::TypeText(const FString& Text, int32 UserIndex)
{
	bool bAll = true;
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		bAll &= TypeChar(Text[Index], UserIndex);
	}
	return bAll;
}

bool FUITestHelpers::SendAnalog(const FKey& Axis, float Value, int32 UserIndex)
{
	FSlateApplication* Application = GetApplication();
	if (!Application)
	{
		return false;
	}
	const FAnalogInputEvent Event(Axis, Application->GetModifierKeys(), (uint32)UserIndex, false, 0, 0, Value);
	return Application->ProcessAnalogInputEvent(Event);
}

// Mouse

bool FUITestHelpers::MoveMouseTo(const FVector2D& Position)
{
	FSlateApplication* Application = GetApplication();
	if (!Application)
	{
		return false;
	}
	// Built before SetCursorPos, so the event still holds the old position: going from (10, 10) to
	// (50, 10) is a step of 40. In the other order the step would be zero.
	const FPointerEvent Event = MakeMouseEvent(*Application, Position, EKeys::Invalid, false, 0.f);
	Application->SetCursorPos(Position);
	return Application->ProcessMouseMoveEvent(Event);
}

bool FUITestHelpers::MouseButtonDown(const FVector2D& Position, const FKey& Button)
{
	FSlateApplication* Application = GetApplication();
	if (!Application)
	{
		return false;
	}
	// The cursor is not moved here. ClickAt moves it first, for tests that need the hover to
	// precede the press.
	const FPointerEvent Event = MakeMouseEvent(*Application, Position, Button, true, 0.f);
	return Application->ProcessMouseButtonDownEvent(Event);
}

bool FUITestHelpers::MouseButtonUp(const FVector2D& Position, const FKey& Button)
{
	FSlateApplication* Application = GetApplication();
	if (!Application)
	{
		return false;
	}
	const FPointerEvent Event = MakeMouseEvent(*Application, Position, Button, false, 0.f);
	return Application->ProcessMouseButtonUpEvent(Event);
}

bool FUITestHelpers::ClickAt(const FVector2D& Position, const FKey& Button)
{
	MoveMouseTo(Position);
	const bool bDown = MouseButtonDown(Position, Button);
	const bool bUp = MouseButtonUp(Position, Button);
	// The move's answer does not count; the click is handled if the press or the release was.
	return bDown || bUp;
}

bool FUITestHelpers::ScrollAt(const FVector2D& Position, float WheelDelta)
{
	FSlateApplication* Application = GetApplication();
	if (!Application)
	{
		return false;
	}
	MoveMouseTo(Position);
	const FPointerEvent Event = MakeMouseEvent(*Application, Position, EKeys::Invalid, false, WheelDelta);
	return Application->ProcessMouseWheelOrGestureEvent(Event, nullptr);
}

bool FUITestHelpers::GetWidgetCenter(const UWidget* Widget, FVector2D& OutPosition)
{
	// Without a live Slate widget there is no layout to read, and OutPosition keeps its old value.
	if (!Widget || !Widget->GetCachedWidget().IsValid())
	{
		return false;
	}
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	// The centre is taken in local space and then transformed: a 100 by 40 widget has its centre
	// at (50, 20), which at scale 2 and offset (300, 100) becomes (400, 140).
	OutPosition = Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5f);
	return true;
}

bool FUITestHelpers::ClickWidget(const UWidget* Widget, const FKey& Button)
{
	FVector2D Center;
	// False means either that no centre was found, in which case no event is sent, or that nothing
	// handled the click. The click is aimed at a point, so a widget lying on top there can receive
	// it instead.
	return GetWidgetCenter(Widget, Center) && ClickAt(Center, Button);
}

bool FUITestHelpers::ClickWidgetNamed(FName Name, const FKey& Button)
{
	return ClickWidget(FindWidgetByName(Name), Button);
}

bool FUITestHelpers::HoverWidget(const UWidget* Widget)
{
	FVector2D Center;
	// The result tells whether the widget had a centre to point at; the answer to the move itself
	// is dropped.
	return GetWidgetCenter(Widget, Center) && (MoveMouseTo(Center) || true);
}

// The widget tree

TArray<UUserWidget*> FUITestHelpers::GetScreenWidgets()
{
	TArray<UUserWidget*> Result;
	if (UGameViewportClient* Viewport = GetViewport())
	{
		for (const TObjectPtr<UUserWidget>& Widget : Viewport->GetUserWidgets())
		{
			// Null entries are left out, so callers can dereference each result without a check.
			if (Widget)
			{
				Result.Add(Widget.Get());
			}
		}
	}
	return Result;
}

// Searches the top-level widgets in viewport order and tests each one before its descendants. When
// a name occurs more than once, the first match in that order wins; no match gives null.
UWidget* FUITestHelpers::FindWidgetByName(FName Name)
{
	UWidget* Found = nullptr;
	for (UUserWidget* TopLevel : GetScreenWidgets())
	{
		if (TopLevel->GetFName() == Name)
		{
			return TopLevel;
		}
		if (TopLevel->WidgetTree)
		{
			TopLevel->WidgetTree->ForEachWidgetAndDescendants([&](UWidget* Widget)
															  {
				// The callback cannot stop the walk, so this check keeps later matches from
				// replacing the first.
				if (!Found && Widget->GetFName() == Name)
				{
					Found = Widget;
				} });
		}
		if (Found)
		{
			return Found;
		}
	}
	return nullptr;
}

UWidget* FUITestHelpers::GetWidgetAt(const FVector2D& Position)
{
	FSlateApplication* Application = GetApplication();
	if (!Application)
	{
		return nullptr;
	}
	const FWidgetPath Path = Application->LocateWidgetAt(Position);
	// The last widget of the path is the innermost one, which may be a Slate part with no UMG
	// widget of its own, so the lookup may climb to an ancestor.
	return Path.IsValid() ? FUMGWidgetMetaData::FindWidgetOrAncestor(&Path.GetLastWidget().Get()) : nullptr;
}

UWidget* FUITestHelpers::GetFocusedWidget(int32 UserIndex)
{
	FSlateApplication* Application = GetApplication();
	if (!Application)
	{
		return nullptr;
	}
	const TSharedPtr<SWidget> Focused = Application->GetUserFocusedWidget((uint32)UserIndex);
	return Focused.IsValid() ? FUMGWidgetMetaData::FindWidgetOrAncestor(Focused.Get()) : nullptr;
}

FString FUITestHelpers::DescribeScreen()
{
	FString Out;
	for (UUserWidget* TopLevel : GetScreenWidgets())
	{
		DescribeWidget(TopLevel, 0, Out);
	}
	return Out;
}

// Frames

bool FUITestHelpers::CaptureFrame(FSlateFrameBuffer& OutFrame)
{
	EnsureUI();
	const FSlateFrameBuffer* Frame = FUMGModule::RenderCurrentFrame();
	if (!Frame)
	{
		return false;
	}
	// The frame is copied out, so the caller does not depend on the module's pointer staying
	// valid.
	OutFrame = *Frame;
	return true;
}

bool FUITestHelpers::SaveFramePng(const FString& Filename)
{
	FSlateFrameBuffer Frame;
	return CaptureFrame(Frame) && Frame.SavePng(Filename);
}

bool FUITestHelpers::MatchesReference(const FSlateFrameBuffer& Frame, const FString& ReferenceFile, int32 ChannelTolerance, double MaxFraction, FString& OutMessage)
{
	const char* Update = std::getenv("TALMER_UPDATE_REFERENCES");
	// Only the first character is looked at. In this mode nothing is compared: the frame becomes
	// the reference and the call succeeds if it could be written.
	if (Update && Update[0] == '1')
	{
		if (!Frame.SavePng(ReferenceFile))
		{
			OutMessage = FString::Printf(TEXT("could not write %s"), *ReferenceFile);
			return false;
		}
		return true;
	}
	FSlateFrameBuffer Reference;
	if (!Reference.LoadPng(ReferenceFile))
	{
		OutMessage = FString::Printf(TEXT("no reference image %s (run with TALMER_UPDATE_REFERENCES=1 to make it)"), *ReferenceFile);
		return false;
	}
	const FSlateImageDifference Difference = CompareFrames(Frame, Reference, ChannelTolerance);
	if (!Difference.IsWithin(MaxFraction))
	{
		// Pixel counts are reported only for frames of equal size; otherwise the message gives
		// both sizes.
		OutMessage = Difference.bSameSize ? FString::Printf(TEXT("%lld pixels (%.4f) differ by more than %d; largest difference %d"), (long long)Difference.PixelsOverTolerance,
															Difference.FractionOverTolerance, ChannelTolerance, Difference.MaxChannelDelta)
										  : FString::Printf(TEXT("size %dx%d, reference %dx%d"), Frame.GetWidth(), Frame.GetHeight(), Reference.GetWidth(), Reference.GetHeight());
		return false;
	}
	return true;
}
