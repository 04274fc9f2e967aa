// The Win32 main window as laid out at start: its frame, every control against its row of the
// design, the order of creation and of tabbing, the drop-down, the colours.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/win32/form1.h"
#include "support/win32_pump.h"
#include "support/win32_window.h"

namespace {

using namespace form1_design;

// The window class each kind of control is made of.
const wchar_t* WindowClassOf(TKind kind) {
    // The three button kinds share one window class, so they leave the switch for the return below
    // it.
    switch (kind) {
        case TKind::ComboBox:
            return L"ComboBox";
        case TKind::Memo:
            return L"TMemo";
        case TKind::Edit:
            return L"Edit";
        case TKind::Button:
        case TKind::ColouredButton:
        case TKind::CheckBox:
            break;
    }
    return L"Button";
}

class Win32WindowLayout : public testing::Test {
protected:
    // MakeScriptedForm also sets `dialogs`, which holds no value before this call.
    Win32WindowLayout() { form = MakeScriptedForm(dialogs); }
    HWND Of(TControl control) const { return form->Control(control); }

    ScriptedDialogs* dialogs;
    std::unique_ptr<TForm1> form;
};

TEST_F(Win32WindowLayout, FixedSizeFrameWithMinimiseAndTheClientAreaOfTheDesign) {
    const LONG_PTR style = GetWindowLongPtrW(form->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME) << "the user could resize it";
    RECT client{};
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(client.right, 520);
    EXPECT_EQ(client.bottom, 396);
    EXPECT_EQ(WindowText(form->Handle()), L"Trelvik V1.02");
    EXPECT_EQ(GetMenu(form->Handle()), nullptr);
}

TEST_F(Win32WindowLayout, CentredInTheWorkArea) {
    ExpectCentredInTheWorkArea(form->Handle());
}

// The design itself is checked in tests/form.
TEST_F(Win32WindowLayout, EveryControlAsDesigned) {
    // One number serves as TControl and as index into kControls, so the enum and the table must
    // keep the same order. A control moved in one of them alone is compared with another control's
    // row.
    for (int i = 0; i < kControlCount; ++i) {
        const TControlDesign& row = kControls[i];
        const std::string name = row.name;
        HWND control = Of(static_cast<TControl>(i));
        ASSERT_NE(control, nullptr) << name;
        wchar_t windowClass[64] = {};
        GetClassNameW(control, windowClass, 64);
        EXPECT_STRCASEEQ(Narrow(windowClass).c_str(), Narrow(WindowClassOf(row.kind)).c_str())
            << name;
        const RECT place = PlaceOf(control);
        EXPECT_EQ(place.left, row.left) << name;
        EXPECT_EQ(place.top, row.top) << name;
        EXPECT_EQ(place.right, row.left + row.width) << name;
        EXPECT_EQ(place.bottom, row.top + row.height) << name;
        LOGFONTW font{};
        // WM_GETFONT returns null for a control that draws in the system font. GetObjectW then
        // returns 0, and the test stops before it compares an empty LOGFONTW.
        ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)),
                               sizeof font, &font))
            << name << " has no font of its own";
        // A negative lfHeight asks for the height of the characters, a positive one for that of
        // the whole cell, so a row of 13 pixels expects -13.
        EXPECT_EQ(font.lfHeight, -row.fontPixels) << name;
        EXPECT_EQ(font.lfWeight, row.bold ? FW_BOLD : FW_NORMAL) << name;
        EXPECT_EQ(Narrow(WindowText(control)), row.text) << name;
        EXPECT_EQ(IsWindowEnabled(control) != FALSE, row.enabled) << name;
        // IsWindowVisible is also false while the parent is hidden, so a row marked visible passes
        // only once the form itself is shown.
        EXPECT_EQ(IsWindowVisible(control) != FALSE, row.visible) << name;
    }
}

TEST_F(Win32WindowLayout, ReadOnlyTextBoxesAndATranscriptWithAVerticalScrollBarOnly) {
    for (TControl box : {IN_CMD, Edit1}) {
        EXPECT_TRUE(GetWindowLongPtrW(Of(box), GWL_STYLE) & ES_READONLY) << kControls[box].name;
    }
    const LONG_PTR memo = GetWindowLongPtrW(Of(Memo1), GWL_STYLE);
    EXPECT_TRUE(memo & WS_VSCROLL);
    EXPECT_FALSE(memo & WS_HSCROLL) << "long lines wrap";
    EXPECT_FALSE(SendMessageW(Of(Memo1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"typed")));
    EXPECT_EQ(WindowText(Of(Memo1)), L"");
}

TEST_F(Win32WindowLayout, CheckBoxesStartWithDisplayTickedAndSaveToFileNot) {
    EXPECT_EQ(SendMessageW(Of(CheckBox1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(Of(CheckBox2), BM_GETCHECK, 0, 0), BST_CHECKED);
}

// A control created later lies above an earlier one: "Clear" over the transcript's corner.
TEST_F(Win32WindowLayout, LaterControlsLieAboveEarlierOnes) {
    std::vector<HWND> topToBottom;
    // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it. The list is therefore
    // creation order reversed: place 0 must hold control kControlCount - 1, and the last place
    // control 0.
    for (HWND child = GetWindow(form->Handle(), GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        topToBottom.push_back(child);
    }
    ASSERT_EQ(topToBottom.size(), static_cast<size_t>(kControlCount));
    for (int i = 0; i < kControlCount; ++i) {
        EXPECT_EQ(topToBottom[i], Of(static_cast<TControl>(kControlCount - 1 - i)))
            << "place " << i << " from the top";
    }
    const RECT clear = PlaceOf(Of(BitBtn3));
    const POINT centre{(clear.left + clear.right) / 2, (clear.top + clear.bottom) / 2};
    // The hit test takes client coordinates of the form and returns the topmost child there, so a
    // transcript lying above the button would come back instead.
    EXPECT_EQ(ChildWindowFromPointEx(form->Handle(), centre, CWP_SKIPINVISIBLE), Of(BitBtn3));
}

TEST_F(Win32WindowLayout, DropDownListOfThirtyTwoPortsShowingSixteen) {
    HWND combo = Of(ComboBox1);
    // The combo type is a number in the two low style bits (simple 1, drop-down 2, drop-down list
    // 3), not a set of flags. A plain & with CBS_DROPDOWNLIST would be non-zero for each of them,
    // hence the mask and the comparison.
    EXPECT_TRUE((GetWindowLongPtrW(combo, GWL_STYLE) & 3) == CBS_DROPDOWNLIST) << "no typing";
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 32);
    for (int i = 0; i < 32; ++i) {
        wchar_t item[16] = {};
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
        EXPECT_EQ(std::wstring(item), L"COM" + std::to_wstring(i + 1));
    }
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), 20);

    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    Pump(*form);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    RECT list{};
    GetClientRect(info.hwndList, &list);
    // The division counts whole rows: a height from 320 to 339 gives 16, so a leftover strip is
    // accepted, while 319 gives 15 and fails.
    EXPECT_EQ(list.bottom / 20, 16) << "list client height " << list.bottom;
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(Win32WindowLayout, PaleGreenTranscriptInBlack) {
    HDC dc = GetDC(Of(Memo1));
    // This is the message a read-only edit sends its parent before it paints. The handler answers
    // in two ways, with the brush it returns and with the colours it sets in the DC, so both are
    // checked, and the DC is released after its colours are read.
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(form->Handle(), WM_CTLCOLORSTATIC,
                                                             reinterpret_cast<WPARAM>(dc),
                                                             reinterpret_cast<LPARAM>(Of(Memo1))));
    LOGBRUSH colour{};
    ASSERT_TRUE(GetObjectW(brush, sizeof colour, &colour));
    EXPECT_EQ(colour.lbColor, RGB(192, 220, 192));
    EXPECT_EQ(GetBkColor(dc), RGB(192, 220, 192));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    ReleaseDC(Of(Memo1), dc);
}

// Counts the pixels of exactly `colour` in the button as it paints itself.
int PixelsOfColour(HWND button, COLORREF colour) {
    RECT size{};
    GetClientRect(button, &size);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made from the screen DC because a new memory DC holds a 1 by 1 monochrome
    // bitmap, and one compatible with that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size.right, size.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    int count = 0;
    for (int y = 0; y < size.bottom; ++y) {
        for (int x = 0; x < size.right; ++x) {
            // The comparison adds 1 or 0. Pixels blended with the background at the smoothed edge
            // of a letter do not match and are not counted.
            count += GetPixel(dc, x, y) == colour;
        }
    }
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return count;
}

TEST_F(Win32WindowLayout, CaptionsInTheirColoursAndGreyWhenDisabled) {
    const COLORREF blue = RGB(0, 0, 255), red = RGB(255, 0, 0);
    // The limit is a low minimum, not an exact number, since the pixels of a caption depend on how
    // the font is drawn.
    EXPECT_GT(PixelsOfColour(Of(BitBtn1), blue), 10) << "Open";
    EXPECT_GT(PixelsOfColour(Of(BitBtn2), blue), 10) << "Save";
    EXPECT_EQ(PixelsOfColour(Of(BitBtn1), red), 0) << "Open";
    // Disabled at start.
    EXPECT_EQ(PixelsOfColour(Of(BitBtn4), red), 0) << "Start";
    EXPECT_EQ(PixelsOfColour(Of(BitBtn5), blue), 0) << "GetSum";
    form->Core().State().SetEnabled(BitBtn4, true);
    form->Core().State().SetEnabled(BitBtn5, true);
    form->Core().State().SetEnabled(BitBtn6, true);
    EXPECT_GT(PixelsOfColour(Of(BitBtn4), red), 10) << "Start";
    EXPECT_GT(PixelsOfColour(Of(BitBtn6), red), 10) << "Clear Log";
    EXPECT_GT(PixelsOfColour(Of(BitBtn5), blue), 10) << "GetSum";
}

}  // namespace
