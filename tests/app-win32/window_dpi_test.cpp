// The window at the screen's DPI: every place, size and font of the design, given in pixels at
// 96 DPI, multiplied by DPI/96; and again after Windows moves the window to a monitor of
// another DPI. Built twice: for the usual session at 96 DPI and for one at 144 DPI.

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/win32/form1.h"
#include "support/win32_pump.h"
#include "support/win32_window.h"

namespace {

using namespace form1_design;

int At(int designPixels, UINT dpi) {
    return static_cast<int>(std::lround(designPixels * static_cast<double>(dpi) / 96.0));
}

UINT ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

class Win32Dpi : public testing::Test {
protected:
    Win32Dpi() { form = MakeScriptedForm(dialogs); }
    HWND Of(TControl control) const { return form->Control(control); }

    void ExpectLaidOutAt(UINT dpi) {
        RECT client{};
        GetClientRect(form->Handle(), &client);
        EXPECT_EQ(client.right, At(520, dpi)) << "client width at " << dpi;
        EXPECT_EQ(client.bottom, At(396, dpi)) << "client height at " << dpi;
        // The design itself is checked in tests/form.
        for (int i = 0; i < kControlCount; ++i) {
            const TControlDesign& row = kControls[i];
            const auto control = static_cast<TControl>(i);
            const std::string name = std::string(row.name) + " at " + std::to_string(dpi) + " DPI";
            const RECT place = PlaceOf(Of(control));
            EXPECT_EQ(place.left, At(row.left, dpi)) << name;
            EXPECT_EQ(place.top, At(row.top, dpi)) << name;
            EXPECT_EQ(place.right - place.left, At(row.width, dpi)) << name;
            EXPECT_EQ(place.bottom - place.top, At(row.height, dpi)) << name;
            LOGFONTW font{};
            ASSERT_TRUE(
                GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Of(control), WM_GETFONT, 0, 0)),
                           sizeof font, &font))
                << name;
            EXPECT_EQ(font.lfHeight, -At(row.fontPixels, dpi)) << name;
        }
        EXPECT_EQ(SendMessageW(Of(ComboBox1), CB_GETITEMHEIGHT, 0, 0), At(20, dpi));
    }

    // As Windows does when the window reaches a monitor of `dpi`: it asks for the size there,
    // then tells the window, with that size as the suggested rectangle.
    void MoveToMonitorOf(UINT dpi) {
        SIZE size{};
        const WPARAM dpis = MAKEWPARAM(dpi, dpi);
        ASSERT_TRUE(SendMessageW(form->Handle(), 0x02E4 /* WM_GETDPISCALEDSIZE */, dpis,
                                 reinterpret_cast<LPARAM>(&size)));
        RECT frame{};
        GetWindowRect(form->Handle(), &frame);
        RECT suggested{frame.left, frame.top, frame.left + size.cx, frame.top + size.cy};
        SendMessageW(form->Handle(), WM_DPICHANGED, dpis, reinterpret_cast<LPARAM>(&suggested));
        Pump(*form);
        RECT now{};
        GetWindowRect(form->Handle(), &now);
        EXPECT_EQ(now.left, suggested.left) << "placed where suggested";
        EXPECT_EQ(now.top, suggested.top) << "placed where suggested";
    }

    ScriptedDialogs* dialogs;
    std::unique_ptr<TForm1> form;
};

TEST_F(Win32Dpi, TheSessionRunsAtItsDpi) {
    EXPECT_EQ(ScreenDpi(), static_cast<UINT>(TRELVIK_SESSION_DPI));
    EXPECT_EQ(form->Dpi(), static_cast<UINT>(TRELVIK_SESSION_DPI));
}

TEST_F(Win32Dpi, EveryControlAtItsDesignScaledToTheScreen) {
    ExpectLaidOutAt(ScreenDpi());
}

TEST_F(Win32Dpi, OnAMonitorOfAnotherDpiEveryControlIsScaledAgain) {
    const UINT other = ScreenDpi() == 144 ? 96 : 144;
    MoveToMonitorOf(other);
    ExpectLaidOutAt(other);
    MoveToMonitorOf(ScreenDpi());
    ExpectLaidOutAt(ScreenDpi());
}

TEST_F(Win32Dpi, TheWindowIsCentredAtItsScaledSize) {
    ExpectCentredInTheWorkArea(form->Handle());
}

// The list opens with 16 items at the scaled item height.
TEST_F(Win32Dpi, TheOpenedListShowsSixteenPorts) {
    HWND combo = Of(ComboBox1);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    Pump(*form);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    RECT list{};
    GetClientRect(info.hwndList, &list);
    EXPECT_EQ(list.bottom / At(20, ScreenDpi()), 16) << "list client height " << list.bottom;
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

}  // namespace
