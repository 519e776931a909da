// The engine's headers come first: the X headers define names (None, Bool, Status) that clash
// with the engine's.
#include "SDL/X11FramePresenter.h"
#include "Async/ParallelFor.h"
#include "Math/UnrealMathUtility.h"

#include "Logging/LogMacros.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

DEFINE_LOG_CATEGORY_STATIC(LogX11FramePresenter, Log, All);

namespace X11FramePixels
{
	void Convert(const void* Source, void* Destination, int32 Count, EFramePixelFormat Format)
	{
		// Words rather than bytes, and no branch inside: both loops vectorise.
		const uint32* From = static_cast<const uint32*>(Source);
		uint32* To = static_cast<uint32*>(Destination);
		if (Format == EFramePixelFormat::BGRA8)
		{
			for (int32 Index = 0; Index < Count; ++Index)
			{
				To[Index] = From[Index] | 0xFF000000u;
			}
			return;
		}
		for (int32 Index = 0; Index < Count; ++Index)
		{
			const uint32 Pixel = From[Index];
			To[Index] = (Pixel & 0x0000FF00u) | ((Pixel & 0xFFu) << 16) | ((Pixel >> 16) & 0xFFu) | 0xFF000000u;
		}
	}

	void Stretch(const void* Source, int32 Width, int32 Height, int32 StrideBytes, EFramePixelFormat Format, void* Destination, int32 DestWidth, int32 DestHeight,
				 int32 DestStrideBytes)
	{
		if (!Source || !Destination || Width <= 0 || Height <= 0 || DestWidth <= 0 || DestHeight <= 0)
		{
			return;
		}
		const uint8* From = static_cast<const uint8*>(Source);
		uint8* To = static_cast<uint8*>(Destination);
		for (int32 Y = 0; Y < DestHeight; ++Y)
		{
			// The centre of each destination pixel picks its source pixel, so both edges are sampled.
			const int32 SourceY = (int32)(((int64)Y * 2 + 1) * Height / ((int64)DestHeight * 2));
			const uint32* SourceRow = reinterpret_cast<const uint32*>(From + (int64)SourceY * StrideBytes);
			uint32* DestRow = reinterpret_cast<uint32*>(To + (int64)Y * DestStrideBytes);
			for (int32 X = 0; X < DestWidth; ++X)
			{
				const int32 SourceX = (int32)(((int64)X * 2 + 1) * Width / ((int64)DestWidth * 2));
				Convert(SourceRow + SourceX, DestRow + X, 1, Format);
			}
		}
	}
}

#if defined(SDL_VIDEO_DRIVER_X11)

namespace
{
	// Set by the error handler while an attach is tried: a server that has the extension but
	// cannot reach our memory (another machine, another namespace) refuses the attach.
	bool GAttachRefused = false;

	int OnAttachError(Display*, XErrorEvent*)
	{
		GAttachRefused = true;
		return 0;
	}
}

struct FX11FramePresenter::FState
{
	Display* XDisplay = nullptr;
	::Window XWindow = 0;
	Visual* XVisual = nullptr;
	int Depth = 0;
	GC Context = nullptr;
	XImage* Image = nullptr;
	XShmSegmentInfo Segment = {};
	bool bSharedMemory = false;
	bool bSharedMemoryAllowed = true;
	// The image holds a frame the window may need again.
	bool bImageHoldsFrame = false;
	// The server may still be reading the shared image for the last put, the request numbered
	// PutRequest.
	bool bPutPending = false;
	unsigned long PutRequest = 0;
	// The last frame's size and format: a frame that differs in either is carried whole.
	int32 FrameWidth = 0;
	int32 FrameHeight = 0;
	EFramePixelFormat FrameFormat = EFramePixelFormat::BGRA8;

	~FState()
	{
		ReleaseImage();
		if (Context)
		{
			XFreeGC(XDisplay, Context);
		}
	}

	void ReleaseImage()
	{
		if (!Image)
		{
			return;
		}
		if (bSharedMemory)
		{
			WaitForPut();
			XShmDetach(XDisplay, &Segment);
			// The server lets go of the segment before our mapping goes.
			XSync(XDisplay, False);
			shmdt(Segment.shmaddr);
			Segment = {};
			// The image does not own the shared memory: it must not free it.
			Image->data = nullptr;
		}
		XDestroyImage(Image);
		Image = nullptr;
		bSharedMemory = false;
		bImageHoldsFrame = false;
	}

	bool IsUsableImage(const XImage* Candidate) const
	{
		return Candidate && Candidate->bits_per_pixel == 32 && Candidate->byte_order == LSBFirst && Candidate->bytes_per_line >= Candidate->width * 4;
	}

	XImage* MakeSharedImage(int32 Width, int32 Height)
	{
		XImage* Made = XShmCreateImage(XDisplay, XVisual, (unsigned)Depth, ZPixmap, nullptr, &Segment, (unsigned)Width, (unsigned)Height);
		if (!Made)
		{
			return nullptr;
		}
		if (!IsUsableImage(Made))
		{
			XDestroyImage(Made);
			return nullptr;
		}
		Segment.shmid = shmget(IPC_PRIVATE, (size_t)Made->bytes_per_line * (size_t)Made->height, IPC_CREAT | 0600);
		if (Segment.shmid < 0)
		{
			XDestroyImage(Made);
			return nullptr;
		}
		Segment.shmaddr = static_cast<char*>(shmat(Segment.shmid, nullptr, 0));
		if (Segment.shmaddr == reinterpret_cast<char*>(-1))
		{
			shmctl(Segment.shmid, IPC_RMID, nullptr);
			Segment = {};
			XDestroyImage(Made);
			return nullptr;
		}
		Made->data = Segment.shmaddr;
		Segment.readOnly = True;
		XSync(XDisplay, False);
		GAttachRefused = false;
		int (*Previous)(Display*, XErrorEvent*) = XSetErrorHandler(OnAttachError);
		bool bAttached = XShmAttach(XDisplay, &Segment) != 0;
		// The refusal comes back as an error of the request, which only a round trip brings.
		XSync(XDisplay, False);
		bAttached = bAttached && !GAttachRefused;
		XSetErrorHandler(Previous);
		// Marked for removal now: it goes away with the last detach, even when the process dies.
		shmctl(Segment.shmid, IPC_RMID, nullptr);
		if (!bAttached)
		{
			shmdt(Segment.shmaddr);
			Segment = {};
			Made->data = nullptr;
			XDestroyImage(Made);
			return nullptr;
		}
		return Made;
	}

	XImage* MakePlainImage(int32 Width, int32 Height)
	{
		const int BytesPerLine = Width * 4;
		char* Data = static_cast<char*>(std::malloc((size_t)BytesPerLine * (size_t)Height));
		if (!Data)
		{
			return nullptr;
		}
		XImage* Made = XCreateImage(XDisplay, XVisual, (unsigned)Depth, ZPixmap, 0, Data, (unsigned)Width, (unsigned)Height, 32, BytesPerLine);
		if (!Made)
		{
			std::free(Data);
			return nullptr;
		}
		// Filled as little-endian words, the order of the machines we run on: said so, Xlib swaps
		// for a server of the other order.
		Made->byte_order = LSBFirst;
		if (!IsUsableImage(Made))
		{
			XDestroyImage(Made);
			return nullptr;
		}
		return Made;
	}

	bool EnsureImage(int32 Width, int32 Height)
	{
		if (Image && Image->width == Width && Image->height == Height)
		{
			return true;
		}
		ReleaseImage();
		if (bSharedMemoryAllowed)
		{
			Image = MakeSharedImage(Width, Height);
			bSharedMemory = Image != nullptr;
			if (!Image)
			{
				// Not tried again: a server that refused once refuses every size.
				bSharedMemoryAllowed = false;
				UE_LOG(LogX11FramePresenter, Log, TEXT("The X server shares no memory with us: frames go over the connection"));
			}
		}
		if (!Image)
		{
			Image = MakePlainImage(Width, Height);
		}
		if (!Image)
		{
			UE_LOG(LogX11FramePresenter, Warning, TEXT("Could not make a %dx%d image for the window"), Width, Height);
			return false;
		}
		return true;
	}

	void Put(int32 X, int32 Y, int32 Width, int32 Height)
	{
		if (bSharedMemory)
		{
			// The server reads the shared image while the next frame is drawn, rather than the frame
			// waiting for it; WaitForPut comes before anything writes into the image again. The
			// server says when it is done with an event, which the event pump reads in passing.
			PutRequest = NextRequest(XDisplay);
			XShmPutImage(XDisplay, XWindow, Context, Image, X, Y, X, Y, (unsigned)Width, (unsigned)Height, True);
			XFlush(XDisplay);
			bPutPending = true;
			return;
		}
		XPutImage(XDisplay, XWindow, Context, Image, X, Y, X, Y, (unsigned)Width, (unsigned)Height);
		// The image went over the connection: once the server has taken it, the frame is on the
		// screen, and a remote display is never sent frames faster than it shows them.
		XSync(XDisplay, False);
	}

	// Whether the server has dealt with the put: anything it sent after it (its completion event
	// above all) carries a later request number, and the connection notes the latest it read.
	bool IsPutDone() const
	{
		return (long)(LastKnownRequestProcessed(XDisplay) - PutRequest) >= 0;
	}

	void WaitForPut()
	{
		if (!bPutPending)
		{
			return;
		}
		// A frame later the server is long done, and the pump has mostly read its word already;
		// otherwise whatever has come in is read without waiting. Only a put still unread costs a
		// round trip, which sleeps until the server has caught up.
		if (!IsPutDone())
		{
			XEventsQueued(XDisplay, QueuedAfterReading);
		}
		if (!IsPutDone())
		{
			XSync(XDisplay, False);
		}
		bPutPending = false;
	}
};

FX11FramePresenter::FX11FramePresenter(std::unique_ptr<FState> InState)
	: State(std::move(InState))
{
}

FX11FramePresenter::~FX11FramePresenter() = default;

std::unique_ptr<FX11FramePresenter> FX11FramePresenter::Create(SDL_Window* Window, bool bAllowSharedMemory)
{
	if (!Window)
	{
		return nullptr;
	}
	SDL_SysWMinfo Info;
	SDL_VERSION(&Info.version);
	if (!SDL_GetWindowWMInfo(Window, &Info) || Info.subsystem != SDL_SYSWM_X11 || !Info.info.x11.display || !Info.info.x11.window)
	{
		return nullptr;
	}
	std::unique_ptr<FState> State = std::make_unique<FState>();
	State->XDisplay = Info.info.x11.display;
	State->XWindow = Info.info.x11.window;
	XWindowAttributes Attributes = {};
	if (!XGetWindowAttributes(State->XDisplay, State->XWindow, &Attributes) || !Attributes.visual)
	{
		return nullptr;
	}
	// The frame's bytes go into the image as they are (B, G, R, one more byte): only a true-colour
	// visual with that layout takes them; anything else is left to the renderer.
	const Visual* V = Attributes.visual;
	if (V->red_mask != 0xFF0000ul || V->green_mask != 0xFF00ul || V->blue_mask != 0xFFul || (Attributes.depth != 24 && Attributes.depth != 32))
	{
		UE_LOG(LogX11FramePresenter, Log, TEXT("The window's visual (depth %d) is not 8-bit true colour: frames go through the renderer"), Attributes.depth);
		return nullptr;
	}
	State->XVisual = Attributes.visual;
	State->Depth = Attributes.depth;
	int Major = 0;
	int Minor = 0;
	Bool bPixmaps = False;
	int Opcode = 0;
	int FirstEvent = 0;
	int FirstError = 0;
	// Asked by name first: the extension's own query complains on the console when it is missing.
	State->bSharedMemoryAllowed = bAllowSharedMemory && XQueryExtension(State->XDisplay, "MIT-SHM", &Opcode, &FirstEvent, &FirstError) &&
								  XShmQueryVersion(State->XDisplay, &Major, &Minor, &bPixmaps);
	State->Context = XCreateGC(State->XDisplay, State->XWindow, 0, nullptr);
	if (!State->Context)
	{
		return nullptr;
	}
	// Exposures of a put would only come back as events nobody reads.
	XSetGraphicsExposures(State->XDisplay, State->Context, False);
	return std::unique_ptr<FX11FramePresenter>(new FX11FramePresenter(std::move(State)));
}

EFramePresentPath FX11FramePresenter::GetPath() const
{
	// Before the first image the path is the one the first image will take.
	const bool bShared = State->Image ? State->bSharedMemory : State->bSharedMemoryAllowed;
	return bShared ? EFramePresentPath::X11SharedMemory : EFramePresentPath::X11PutImage;
}

bool FX11FramePresenter::Present(const void* Pixels, int32 Width, int32 Height, int32 StrideBytes, const FFrameRegion& Region, EFramePixelFormat Format, int32 WindowWidth,
								 int32 WindowHeight, FFrameRegion& OutCarried)
{
	if (!Pixels || Width <= 0 || Height <= 0 || WindowWidth <= 0 || WindowHeight <= 0 || Region.IsEmpty())
	{
		return false;
	}
	const bool bHadImage = State->Image && State->bImageHoldsFrame;
	State->WaitForPut();
	if (!State->EnsureImage(WindowWidth, WindowHeight))
	{
		return false;
	}
	XImage* Image = State->Image;
	const bool bSameFrame = bHadImage && State->bImageHoldsFrame && State->FrameWidth == Width && State->FrameHeight == Height && State->FrameFormat == Format;
	State->FrameWidth = Width;
	State->FrameHeight = Height;
	State->FrameFormat = Format;
	State->bImageHoldsFrame = true;
	if (Width != WindowWidth || Height != WindowHeight)
	{
		X11FramePixels::Stretch(Pixels, Width, Height, StrideBytes, Format, Image->data, WindowWidth, WindowHeight, Image->bytes_per_line);
		State->Put(0, 0, WindowWidth, WindowHeight);
		OutCarried = FFrameRegion(0, 0, Width, Height);
		return true;
	}
	const FFrameRegion Carried = bSameFrame ? Region : FFrameRegion(0, 0, Width, Height);
	const uint8* Source = static_cast<const uint8*>(Pixels) + (int64)Carried.Y * StrideBytes + (int64)Carried.X * 4;
	uint8* Destination = reinterpret_cast<uint8*>(Image->data) + (int64)Carried.Y * Image->bytes_per_line + (int64)Carried.X * 4;
	// A whole frame is converted by a few threads at once, each a band of rows. The copy is bound by
	// memory: four threads bring it within a fifth of a millisecond of what sixteen do, and each
	// further one woken only adds to the CPU the process spends on every frame.
	constexpr int32 MaxBands = 4;
	const int32 Bands = (int64)Carried.Width * Carried.Height >= (1 << 16) ? MaxBands : 1;
	const int32 BandRows = FMath::Max((Carried.Height + Bands - 1) / Bands, 1);
	const int32 DestinationStride = Image->bytes_per_line;
	ParallelFor((Carried.Height + BandRows - 1) / BandRows, [&](int32 Band)
				{
					for (int32 Row = Band * BandRows; Row < FMath::Min(Carried.Height, (Band + 1) * BandRows); ++Row)
					{
						X11FramePixels::Convert(Source + (int64)Row * StrideBytes, Destination + (int64)Row * DestinationStride, Carried.Width, Format);
					} });
	State->Put(Carried.X, Carried.Y, Carried.Width, Carried.Height);
	OutCarried = Carried;
	return true;
}

void* FX11FramePresenter::GetFrameInPlace(int32 Width, int32 Height, int32 WindowWidth, int32 WindowHeight, bool& bOutHoldsLastFrame)
{
	bOutHoldsLastFrame = false;
	if (Width <= 0 || Height <= 0 || Width != WindowWidth || Height != WindowHeight)
	{
		return nullptr;
	}
	const bool bHadImage = State->Image && State->bImageHoldsFrame;
	// The server may still be reading the image for the last put: nothing is drawn into it before.
	State->WaitForPut();
	if (!State->EnsureImage(Width, Height) || State->Image->bytes_per_line != Width * 4)
	{
		return nullptr;
	}
	bOutHoldsLastFrame = bHadImage && State->bImageHoldsFrame && State->FrameWidth == Width && State->FrameHeight == Height && State->FrameFormat == EFramePixelFormat::BGRA8;
	return State->Image->data;
}

bool FX11FramePresenter::PresentInPlace(const FFrameRegion& Region, FFrameRegion& OutCarried)
{
	XImage* Image = State->Image;
	if (!Image)
	{
		return false;
	}
	const int32 X0 = FMath::Clamp(Region.X, 0, Image->width);
	const int32 Y0 = FMath::Clamp(Region.Y, 0, Image->height);
	const int32 X1 = FMath::Clamp(Region.X + Region.Width, 0, Image->width);
	const int32 Y1 = FMath::Clamp(Region.Y + Region.Height, 0, Image->height);
	if (X1 <= X0 || Y1 <= Y0)
	{
		return false;
	}
	State->FrameWidth = Image->width;
	State->FrameHeight = Image->height;
	State->FrameFormat = EFramePixelFormat::BGRA8;
	State->bImageHoldsFrame = true;
	State->Put(X0, Y0, X1 - X0, Y1 - Y0);
	OutCarried = FFrameRegion(X0, Y0, X1 - X0, Y1 - Y0);
	return true;
}

void FX11FramePresenter::Refresh()
{
	if (State->Image && State->bImageHoldsFrame)
	{
		State->Put(0, 0, State->Image->width, State->Image->height);
	}
}

#else

struct FX11FramePresenter::FState
{
};

FX11FramePresenter::FX11FramePresenter(std::unique_ptr<FState> InState)
	: State(std::move(InState))
{
}

FX11FramePresenter::~FX11FramePresenter() = default;

std::unique_ptr<FX11FramePresenter> FX11FramePresenter::Create(SDL_Window*, bool)
{
	return nullptr;
}

EFramePresentPath FX11FramePresenter::GetPath() const
{
	return EFramePresentPath::Renderer;
}

bool FX11FramePresenter::Present(const void*, int32, int32, int32, const FFrameRegion&, EFramePixelFormat, int32, int32, FFrameRegion&)
{
	return false;
}

void* FX11FramePresenter::GetFrameInPlace(int32, int32, int32, int32, bool& bOutHoldsLastFrame)
{
	bOutHoldsLastFrame = false;
	return nullptr;
}

bool FX11FramePresenter::PresentInPlace(const FFrameRegion&, FFrameRegion&)
{
	return false;
}

void FX11FramePresenter::Refresh()
{
}

#endif
