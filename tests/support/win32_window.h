#pragma once
// Reading the Win32 window as a user sees it: texts, states and places of its controls.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "app/win32/form1.h"
#include "support/scripted_dialogs.h"

inline std::wstring WindowText(HWND window) {
    const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

inline std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());  // the tests compare ASCII texts only
}

// The window stands in the middle of the work area, to a pixel.
inline void ExpectCentredInTheWorkArea(HWND window) {
    RECT frame{}, desktop{};
    GetWindowRect(window, &frame);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
    EXPECT_NEAR(frame.left - desktop.left, desktop.right - frame.right, 1);
    EXPECT_NEAR(frame.top - desktop.top, desktop.bottom - frame.bottom, 1);
}

// The control's rectangle in its parent's client area.
inline RECT PlaceOf(HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

inline void Click(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
}

// A shown window whose boxes and dialogs answer from a script, which the window owns.
inline std::unique_ptr<TForm1> MakeScriptedForm(ScriptedDialogs*& dialogs) {
    auto owned = std::make_unique<ScriptedDialogs>();
    dialogs = owned.get();
    auto form = std::make_unique<TForm1>(std::move(owned));
    form->Show(SW_SHOWNORMAL);
    SetForegroundWindow(form->Handle());
    return form;
}
