#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Math/Vector2D.h"

class FSlateFrameBuffer;
class UGameViewportClient;
class UUserWidget;
class UWidget;

// The user interface as a player meets it, for tests: keys, gamepad buttons, analog values and
// the mouse go in through the Slate application (pre-processors, focused widgets, then the game
// viewport and the player's game input), widgets are found by name or position on the screen,
// and the rendered frame can be grabbed.
//
// Input goes in at once; widgets answer from the geometry of the last painted frame, so tick a
// frame after building or moving widgets before clicking them. User index = the local player's
// controller id (0: keyboard and mouse, and the first gamepad).
struct FUITestHelpers
{
	// Makes sure the UI runs for the current engine (the hook-up CreateWidget does too).
	static void EnsureUI();
	static UGameViewportClient* GetViewport();

	// Keys and buttons (gamepad keys included). False when nothing handled the event.
	static bool PressKey(const FKey& Key, int32 UserIndex = 0, bool bRepeat = false);
	static bool ReleaseKey(const FKey& Key, int32 UserIndex = 0);
	static bool TapKey(const FKey& Key, int32 UserIndex = 0);
	static bool TypeChar(TCHAR Character, int32 UserIndex = 0);
	static bool TypeText(const FString& Text, int32 UserIndex = 0);
	static bool SendAnalog(const FKey& Axis, float Value, int32 UserIndex = 0);

	// The mouse (user 0), positions in pixels of the viewport.
	static bool MoveMouseTo(const FVector2D& Position);
	static bool MouseButtonDown(const FVector2D& Position, const FKey& Button = EKeys::LeftMouseButton);
	static bool MouseButtonUp(const FVector2D& Position, const FKey& Button = EKeys::LeftMouseButton);
	// Move there, press and release.
	static bool ClickAt(const FVector2D& Position, const FKey& Button = EKeys::LeftMouseButton);
	static bool ScrollAt(const FVector2D& Position, float WheelDelta);
	// The centre of the widget as it was last drawn (render transforms included).
	static bool GetWidgetCenter(const UWidget* Widget, FVector2D& OutPosition);
	static bool ClickWidget(const UWidget* Widget, const FKey& Button = EKeys::LeftMouseButton);
	static bool ClickWidgetNamed(FName Name, const FKey& Button = EKeys::LeftMouseButton);
	static bool HoverWidget(const UWidget* Widget);

	// The widget tree

	// The user widgets on the screen, in the order they were added.
	static TArray<UUserWidget*> GetScreenWidgets();
	// The first widget of that name on the screen, searching every tree (nested ones too).
	static UWidget* FindWidgetByName(FName Name);
	// The front-most UMG widget drawn at the position (the one whose Slate widget was hit, or its
	// nearest UMG ancestor).
	static UWidget* GetWidgetAt(const FVector2D& Position);
	// The UMG widget holding the user's focus (or the nearest UMG ancestor of the Slate widget that does).
	static UWidget* GetFocusedWidget(int32 UserIndex = 0);
	// One line per widget: indentation by depth, class, name, visibility.
	static FString DescribeScreen();

	// The viewport's scale

	// Lays the viewport's widgets out at one slate unit per pixel whatever its size, for a test
	// that looks at widgets at their own size in a viewport cut to fit them.
	static void LayOutOneUnitPerPixel();
	// Pixels per slate unit of the widgets on the viewport (1 without one).
	static float GetViewportScale();

	// Frames

	// Renders the last painted frame (with the colour-vision and gamma passes) and copies it.
	static bool CaptureFrame(FSlateFrameBuffer& OutFrame);
	static bool SaveFramePng(const FString& Filename);
	// Compares with the PNG reference: true when at most MaxFraction of the pixels differ in some
	// channel by more than ChannelTolerance. With TALMER_UPDATE_REFERENCES=1 in the environment the
	// reference is written from Frame instead (and the comparison passes). OutMessage says why not.
	static bool MatchesReference(const FSlateFrameBuffer& Frame, const FString& ReferenceFile, int32 ChannelTolerance, double MaxFraction, FString& OutMessage);
};

#if __has_include(<gtest/gtest.h>) && __has_include("GameTestEngine.h")
#include "GameTestEngine.h"

// A game test with the user interface running from the start.
class FTalmerUITestBase : public FTalmerGameTestBase
{
protected:
	void SetUp() override
	{
		FTalmerGameTestBase::SetUp();
		if (!HasFatalFailure())
		{
			FUITestHelpers::EnsureUI();
		}
	}
};
#endif
