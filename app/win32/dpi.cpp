/*
 * Finds a window's DPI and the outer size for a client area, with user32's per-monitor functions
 * where they exist and the system-wide ones otherwise. Each function is looked up at its first use
 * and kept.
 */
#include "app/win32/dpi.h"

namespace {

// Looked up rather than linked: Windows before 10 lacks them, and the program still runs there
// at the system's DPI.
template <typename Function>
Function FromUser32(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

UINT DpiOfWindow(HWND window) {
    static const auto getDpiForWindow = FromUser32<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    if (getDpiForWindow) {
        // Zero means that the call failed; the screen's DPI then serves instead.
        if (const UINT dpi = getDpiForWindow(window)) {
            return dpi;
        }
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

SIZE FrameSizeForClient(SIZE client, DWORD style, DWORD extendedStyle, UINT dpi) {
    static const auto adjustForDpi =
        FromUser32<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    RECT frame{0, 0, client.cx, client.cy};
    if (!adjustForDpi || !adjustForDpi(&frame, style, FALSE, extendedStyle, dpi)) {
        AdjustWindowRectEx(&frame, style, FALSE, extendedStyle);
    }
    // The frame grew outwards from 0,0, so left and top may be negative and the size is the
    // difference.
    return {frame.right - frame.left, frame.bottom - frame.top};
}
