/*
 * Keeps a list of the windows it makes, which draw nothing but note the full size of each frame
 * that the generic window accepts, so presenting works without a display.
 */
#include "Null/NullApplication.h"

bool FNullWindow::PresentRegion(const void* Pixels, int32 Width, int32 Height, int32 StrideBytes, const FFrameRegion& Changed, EFramePixelFormat Format)
{
	if (!FGenericWindow::PresentRegion(Pixels, Width, Height, StrideBytes, Changed, Format))
	{
		return false;
	}
	LastPresentedWidth = Width;
	LastPresentedHeight = Height;
	return true;
}

FNullApplication::FNullApplication()
	: GenericApplication(MakeShared<FNullCursor>())
{
}

TSharedRef<FGenericWindow> FNullApplication::MakeWindow()
{
	TSharedRef<FNullWindow> Window = MakeShared<FNullWindow>();
	Windows.Add(Window);
	return Window;
}
