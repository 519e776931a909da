/*
 * Holds the platform-neutral base of windows and input: tracking of modifier keys, a window that
 * records its size and what was presented to it without drawing, and an application that makes and
 * shows such windows. Derived windows build on PresentRegion, which validates the frame, clamps
 * the changed region and only then updates the shared record of the last region and the frame
 * count.
 */
#include "GenericPlatform/GenericApplication.h"

#include "InputCoreTypes.h"
#include "Math/UnrealMathUtility.h"

bool FModifierKeysState::SetKeyState(const FKey& Key, bool bDown)
{
	bool* Flag = nullptr;
	if (Key == EKeys::LeftShift)
	{
		Flag = &bLeftShift;
	}
	else if (Key == EKeys::RightShift)
	{
		Flag = &bRightShift;
	}
	else if (Key == EKeys::LeftControl)
	{
		Flag = &bLeftControl;
	}
	else if (Key == EKeys::RightControl)
	{
		Flag = &bRightControl;
	}
	else if (Key == EKeys::LeftAlt)
	{
		Flag = &bLeftAlt;
	}
	else if (Key == EKeys::RightAlt)
	{
		Flag = &bRightAlt;
	}
	else if (Key == EKeys::LeftCommand)
	{
		Flag = &bLeftCommand;
	}
	else if (Key == EKeys::RightCommand)
	{
		Flag = &bRightCommand;
	}
	else if (Key == EKeys::CapsLock)
	{
		// Caps lock toggles on each press rather than following the key.
		if (bDown)
		{
			bCapsLocked = !bCapsLocked;
		}
		// A release counts as handled too, although it leaves the toggle alone.
		return true;
	}
	if (!Flag)
	{
		return false;
	}
	*Flag = bDown;
	return true;
}

void FGenericWindow::ReshapeWindow(int32 X, int32 Y, int32 Width, int32 Height)
{
	if (Width > 0 && Height > 0)
	{
		Definition.Width = Width;
		Definition.Height = Height;
	}
}

void FGenericWindow::GetClientSize(int32& OutWidth, int32& OutHeight) const
{
	OutWidth = Definition.Width;
	OutHeight = Definition.Height;
}

bool FGenericWindow::IsPresentable(const void* Pixels, int32 Width, int32 Height, int32 StrideBytes)
{
	// The width limit is tested before the multiplication, so Width * 4 cannot overflow an int32:
	// the largest width let through is 536870911.
	return Pixels && Width > 0 && Height > 0 && Width <= 0x7fffffff / 4 && StrideBytes >= Width * 4;
}

FFrameRegion FGenericWindow::ClampRegion(const FFrameRegion& Changed, int32 Width, int32 Height)
{
	const int64 X0 = FMath::Max<int64>(Changed.X, 0);
	const int64 Y0 = FMath::Max<int64>(Changed.Y, 0);
	// The right and bottom edges are summed in 64 bits, because a position near the int32 limit
	// plus a size would overflow. For X = -10 and Width = 30 in a frame 100 wide, X0 is 0 and X1
	// is 20, so 20 columns remain.
	const int64 X1 = FMath::Min<int64>((int64)Changed.X + FMath::Max(Changed.Width, 0), Width);
	const int64 Y1 = FMath::Min<int64>((int64)Changed.Y + FMath::Max(Changed.Height, 0), Height);
	if (X1 <= X0 || Y1 <= Y0)
	{
		return FFrameRegion();
	}
	return FFrameRegion((int32)X0, (int32)Y0, (int32)(X1 - X0), (int32)(Y1 - Y0));
}

bool FGenericWindow::PresentRegion(const void* Pixels, int32 Width, int32 Height, int32 StrideBytes, const FFrameRegion& Changed, EFramePixelFormat Format)
{
	if (bIsDestroyed || !IsPresentable(Pixels, Width, Height, StrideBytes))
	{
		return false;
	}
	const FFrameRegion Region = ClampRegion(Changed, Width, Height);
	if (Region.IsEmpty())
	{
		return false;
	}
	// A refused frame or an empty region returns before this, so the record describes accepted
	// frames only.
	LastPresentedRegion = Region;
	++PresentedFrameCount;
	return true;
}

GenericApplication::GenericApplication(const TSharedPtr<ICursor>& InCursor)
	: Cursor(InCursor), MessageHandler(MakeShared<FGenericApplicationMessageHandler>())
{
}

TSharedRef<FGenericWindow> GenericApplication::MakeWindow()
{
	return MakeShared<FGenericWindow>();
}

void GenericApplication::InitializeWindow(const TSharedRef<FGenericWindow>& Window, const FGenericWindowDefinition& InDefinition, const TSharedPtr<FGenericWindow>& InParent, const bool bShowImmediately)
{
	Window->Initialize(InDefinition);
	if (bShowImmediately)
	{
		Window->Show();
	}
}
