/*
 * Talks to the X server over a connection of its own, casting the plain handles of the interface
 * back to Xlib types. OpenDisplay comes first, as it also installs the error handler that lets the
 * later calls report failure by return value; CloseDisplay ends the connection.
 */
#include "XlibProbe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
	// The default handler ends the process on any error; a window that is not mapped yet is an
	// ordinary answer here.
	int IgnoreXError(Display*, XErrorEvent*)
	{
		return 0;
	}
}

void* XlibProbe::OpenDisplay(const char* DisplayName)
{
	// Xlib keeps one error handler per process, so this also covers other connections, including
	// that of an application under test.
	XSetErrorHandler(&IgnoreXError);
	return XOpenDisplay(DisplayName);
}

void XlibProbe::CloseDisplay(void* InDisplay)
{
	if (InDisplay)
	{
		XCloseDisplay(static_cast<Display*>(InDisplay));
	}
}

bool XlibProbe::ReadWindowPixel(void* InDisplay, uint64_t InWindow, int X, int Y, uint32_t& OutRgb)
{
	Display* Dpy = static_cast<Display*>(InDisplay);
	XWindowAttributes Attributes;
	// XGetImage fails with an error on a window that is not viewable, so the state is checked
	// first.
	if (!Dpy || !XGetWindowAttributes(Dpy, (Window)InWindow, &Attributes) || Attributes.map_state != IsViewable)
	{
		return false;
	}
	XImage* Image = XGetImage(Dpy, (Window)InWindow, X, Y, 1, 1, AllPlanes, ZPixmap);
	if (!Image)
	{
		return false;
	}
	OutRgb = (uint32_t)(XGetPixel(Image, 0, 0) & 0xFFFFFFu);
	XDestroyImage(Image);
	return true;
}

bool XlibProbe::GetWindowGeometry(void* InDisplay, uint64_t InWindow, int& OutX, int& OutY, int& OutWidth, int& OutHeight)
{
	Display* Dpy = static_cast<Display*>(InDisplay);
	XWindowAttributes Attributes;
	if (!Dpy || !XGetWindowAttributes(Dpy, (Window)InWindow, &Attributes))
	{
		return false;
	}
	Window Child = 0;
	// Attributes.x and y are relative to the parent, which may be a window manager's frame;
	// translating the origin to the root gives the screen position.
	if (!XTranslateCoordinates(Dpy, (Window)InWindow, Attributes.root, 0, 0, &OutX, &OutY, &Child))
	{
		return false;
	}
	OutWidth = Attributes.width;
	OutHeight = Attributes.height;
	return true;
}

bool XlibProbe::RequestClose(void* InDisplay, uint64_t InWindow)
{
	Display* Dpy = static_cast<Display*>(InDisplay);
	if (!Dpy)
	{
		return false;
	}
	XEvent Event = {};
	Event.xclient.type = ClientMessage;
	Event.xclient.window = (Window)InWindow;
	Event.xclient.message_type = XInternAtom(Dpy, "WM_PROTOCOLS", False);
	Event.xclient.format = 32;
	Event.xclient.data.l[0] = (long)XInternAtom(Dpy, "WM_DELETE_WINDOW", False);
	Event.xclient.data.l[1] = CurrentTime;
	const Status Sent = XSendEvent(Dpy, (Window)InWindow, False, NoEventMask, &Event);
	// XSendEvent may only queue the request, and no reply is awaited here that would push it out.
	XFlush(Dpy);
	return Sent != 0;
}
