#pragma once
// The window's sizes at the screen's DPI: the design is in pixels at 96 DPI, and the program
// declares itself per-monitor DPI aware, so it scales every place, size and font itself.

#include <windows.h>

constexpr UINT kDesignDpi = 96;

// Pixels at 96 DPI to pixels at `dpi`, rounded to the nearest.
inline int Scaled(int designPixels, UINT dpi) {
    return MulDiv(designPixels, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}

// The DPI of the monitor the window is on; the system's where the system is older than that.
UINT DpiOfWindow(HWND window);

// The outer size of a window whose client area is `client`, at `dpi`.
SIZE FrameSizeForClient(SIZE client, DWORD style, DWORD extendedStyle, UINT dpi);
