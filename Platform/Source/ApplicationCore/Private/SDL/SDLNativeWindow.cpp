// Kept in a file of its own: the system window headers define names (None, Bool, Status) that
// clash with the engine's.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>

void* GetSDLNativeWindowHandle(SDL_Window* Window)
{
	if (!Window)
	{
		return nullptr;
	}
	SDL_SysWMinfo Info;
	SDL_VERSION(&Info.version);
	if (!SDL_GetWindowWMInfo(Window, &Info))
	{
		return nullptr;
	}
#if defined(SDL_VIDEO_DRIVER_X11)
	if (Info.subsystem == SDL_SYSWM_X11)
	{
		return reinterpret_cast<void*>(static_cast<uintptr_t>(Info.info.x11.window));
	}
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
	if (Info.subsystem == SDL_SYSWM_WAYLAND)
	{
		return Info.info.wl.surface;
	}
#endif
	return nullptr;
}
