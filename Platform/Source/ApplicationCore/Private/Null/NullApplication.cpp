#include "Null/NullApplication.h"

bool FNullWindow::Present(const void* Pixels, int32 Width, int32 Height, int32 StrideBytes, EFramePixelFormat Format)
{
	if (!FGenericWindow::Present(Pixels, Width, Height, StrideBytes, Format))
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
