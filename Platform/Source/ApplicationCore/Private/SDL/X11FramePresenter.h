#pragma once

#include "CoreTypes.h"
#include "GenericPlatform/GenericWindow.h"

#include <memory>

struct SDL_Window;

// How a window's frames reach the screen.
enum class EFramePresentPath : uint8
{
	// The windowing library's renderer: works with any video driver, but where it draws through
	// software GL it copies the whole window for every frame, however little changed.
	Renderer,
	// Straight into the X11 window, only the changed part, from memory the X server shares.
	X11SharedMemory,
	// The same sent over the connection, where no memory can be shared (a remote display).
	X11PutImage,
};

// Puts frames into an X11 window without the windowing library's renderer. It keeps a copy of
// what the window shows, the window's size, in the X server's pixel layout: a present converts
// only the changed rectangle into it and sends only that rectangle, and an uncovered window gets
// the whole copy again. The window itself and its events stay the windowing library's.
class FX11FramePresenter
{
public:
	// Null when the window is not on an X11 display or its pixels are not 32-bit true colour.
	// Without bAllowSharedMemory the image always goes over the connection.
	static std::unique_ptr<FX11FramePresenter> Create(SDL_Window* Window, bool bAllowSharedMemory = true);
	~FX11FramePresenter();
	FX11FramePresenter(const FX11FramePresenter&) = delete;
	FX11FramePresenter& operator=(const FX11FramePresenter&) = delete;

	EFramePresentPath GetPath() const;

	// Shows Region of a frame of Width x Height pixels (StrideBytes apart) in a window whose client
	// area is WindowWidth x WindowHeight. A frame of another size than the window is stretched to
	// it whole; so is the first frame after the window changed size, since the copy is new then.
	// Through shared memory the server takes the frame after this returns, in order with whatever
	// is sent to it next, and the next present waits for it before writing into the image again;
	// over the connection the frame is on the screen when this returns. OutCarried is what was
	// sent. False when the image for this window size cannot be made (the caller then takes
	// another path).
	bool Present(const void* Pixels, int32 Width, int32 Height, int32 StrideBytes, const FFrameRegion& Region, EFramePixelFormat Format, int32 WindowWidth,
				 int32 WindowHeight, FFrameRegion& OutCarried);
	// The image itself, for a frame of Width x Height drawn straight into it (BGRA8, rows Width
	// pixels apart, the fourth byte 255) in a window of that size, once the server is done reading
	// it; null for another size or an image with other rows. OutbHoldsLastFrame: it holds the frame
	// presented last.
	void* GetFrameInPlace(int32 Width, int32 Height, int32 WindowWidth, int32 WindowHeight, bool& bOutHoldsLastFrame);
	// Sends Region (cut to the image) of what was drawn into it; false when nothing of it is left
	// or there is no image.
	bool PresentInPlace(const FFrameRegion& Region, FFrameRegion& OutCarried);
	// Sends the whole copy again, for a window that was uncovered or mapped again.
	void Refresh();

private:
	struct FState;
	explicit FX11FramePresenter(std::unique_ptr<FState> InState);

	std::unique_ptr<FState> State;
};

namespace X11FramePixels
{
	// Converts Count pixels of a frame into the X server's 32-bit true-colour layout (B, G, R and
	// an opaque fourth byte in memory): the window shows the frame opaque whatever its alpha says.
	void Convert(const void* Source, void* Destination, int32 Count, EFramePixelFormat Format);
	// Nearest-pixel stretch of a whole frame into a destination of another size.
	void Stretch(const void* Source, int32 Width, int32 Height, int32 StrideBytes, EFramePixelFormat Format, void* Destination, int32 DestWidth, int32 DestHeight,
				 int32 DestStrideBytes);
}
