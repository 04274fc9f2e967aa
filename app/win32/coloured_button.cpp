/*
 * Paints an owner-drawn button from the state in its DRAWITEMSTRUCT: the frame, then the caption,
 * then the focus rectangle, with offsets scaled to the window's DPI. Apart from that, a window
 * subclass turns a button's double clicks into presses.
 */
#include "app/win32/coloured_button.h"

#include <commctrl.h>

#include <string>

#include "app/win32/dpi.h"

namespace {

std::wstring CaptionOf(HWND button) {
    // One character more for the null that GetWindowTextW writes; the resize then cuts the text to
    // what was copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(button)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(button, text.data(), int(text.size()))));
    return text;
}

void DrawCaption(HDC dc, const std::wstring& text, RECT area, COLORREF colour) {
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LRESULT CALLBACK PressingProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR) {
    // Changed before the button's own procedure sees it, so the second press takes the same path
    // as the first.
    if (message == WM_LBUTTONDBLCLK) {
        message = WM_LBUTTONDOWN;
    }
    return DefSubclassProc(button, message, wParam, lParam);
}

}  // namespace

void PressAtEveryClick(HWND button) {
    SetWindowSubclass(button, PressingProc, 0, 0);
}

void DrawColouredButton(const DRAWITEMSTRUCT& item, COLORREF caption) {
    HDC dc = item.hDC;
    RECT frame = item.rcItem;
    const bool pushed = item.itemState & ODS_SELECTED;
    const bool disabled = item.itemState & ODS_DISABLED;
    DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

    // RestoreDC undoes the font, colours and background mode set from here on.
    const int saved = SaveDC(dc);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    const std::wstring text = CaptionOf(item.hwndItem);
    RECT area = item.rcItem;
    // One design pixel: 1 at 96 DPI, and 2 at 144, where 1.5 rounds up.
    const int shift = Scaled(1, DpiOfWindow(item.hwndItem));
    if (pushed) {
        OffsetRect(&area, shift, shift);
    }
    if (disabled) {
        // Engraved, as the system greys a caption.
        RECT highlight = area;
        OffsetRect(&highlight, shift, shift);
        // The highlight goes first, so that the grey caption lies over it.
        DrawCaption(dc, text, highlight, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawCaption(dc, text, area, GetSysColor(COLOR_GRAYTEXT));
    } else {
        DrawCaption(dc, text, area, caption);
    }
    RestoreDC(dc, saved);

    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT focus = item.rcItem;
        const int inset = Scaled(4, DpiOfWindow(item.hwndItem));
        InflateRect(&focus, -inset, -inset);
        DrawFocusRect(dc, &focus);
    }
}
