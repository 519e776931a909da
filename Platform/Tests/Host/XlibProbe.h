#pragma once

#include <cstdint>

// A second client of the test's X server, standing in for the person at the screen and the window
// manager: it reads what a window shows and asks it to close. Kept behind plain functions because
// the X headers define names (None, Bool) that clash with the engine's.
namespace XlibProbe
{
	// Null when the server does not answer.
	void* OpenDisplay(const char* DisplayName);
	void CloseDisplay(void* Display);
	// The pixel as 0xRRGGBB; false when the window cannot be read (not mapped yet, gone).
	bool ReadWindowPixel(void* Display, uint64_t Window, int X, int Y, uint32_t& OutRgb);
	// The window's size on the server as it really is (not what its program asked for), and where
	// it sits on the screen; false when the window cannot be read.
	bool GetWindowGeometry(void* Display, uint64_t Window, int& OutX, int& OutY, int& OutWidth, int& OutHeight);
	// What a window manager sends when the player clicks the close button.
	bool RequestClose(void* Display, uint64_t Window);
}
