// The transcript view driven as a user drives it: scroll bar, wheel, mouse, keys, clipboard,
// and as a screen reader reads it.

#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>

#include <memory>
#include <string>

#include "app/win32/form1.h"
#include "support/win32_pump.h"
#include "support/win32_window.h"

namespace {

using namespace form1_design;

// Words that wrap: a line of about 12,000 characters is many views tall.
std::string LongLine(size_t length) {
    std::string line;
    for (int i = 0; line.size() < length; ++i) line += "N52.37" + std::to_string(i) + ", ";
    return line.substr(0, length);
}

std::wstring WithCrLf(const std::u16string& shown) {
    std::wstring text;
    for (char16_t c : shown) {
        if (c == u'\n') {
            text += L'\r';
        }
        text += static_cast<wchar_t>(c);
    }
    return text;
}

std::wstring Clipboard(HWND owner) {
    std::wstring text;
    if (OpenClipboard(owner)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
                text = chars;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    return text;
}

void EmptyTheClipboard(HWND owner) {
    if (OpenClipboard(owner)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

// A key pressed with Ctrl or Shift held, as the view reads the modifiers from the key state.
void KeyWith(HWND view, WPARAM key, BYTE modifier) {
    BYTE state[256];
    GetKeyboardState(state);
    const BYTE old = state[modifier];
    state[modifier] = 0x80;
    SetKeyboardState(state);
    SendMessageW(view, WM_KEYDOWN, key, 0);
    state[modifier] = old;
    SetKeyboardState(state);
}

LPARAM Point(POINT at) {
    return MAKELPARAM(at.x, at.y);
}

class Win32Transcript : public testing::Test {
protected:
    Win32Transcript() : form(MakeScriptedForm(dialogs)), view(form->Control(Memo1)) {
        HDC dc = GetDC(view);
        const HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(view, WM_GETFONT, 0, 0)));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        rowHeight = metrics.tmHeight + metrics.tmExternalLeading;
        SelectObject(dc, old);
        ReleaseDC(view, dc);
    }
    TMemo& Memo() { return form->Transcript(); }
    const TTranscript& Model() { return form->Transcript().Transcript(); }
    void Add(const std::vector<std::string>& lines) {
        for (const auto& line : lines) form->Memo1Add(line);
        Pump(*form);
    }
    // Where a user points to reach `position`, which must be in view.
    POINT At(size_t position) {
        const size_t row = Model().RowNumberOf(position);
        EXPECT_GE(row, Memo().TopRow());
        EXPECT_LT(row, Memo().TopRow() + Memo().RowsInView());
        return {4 + static_cast<LONG>(Model().XOf(position)) + 1,
                2 + static_cast<LONG>(row - Memo().TopRow()) * rowHeight + rowHeight / 2};
    }
    std::wstring Shown(size_t from, size_t to) { return WithCrLf(Model().Shown(from, to)); }
    std::wstring CopiedWithCtrlC() {
        EmptyTheClipboard(view);
        KeyWith(view, 'C', VK_CONTROL);
        return Clipboard(view);
    }
    SCROLLINFO Bar() {
        SCROLLINFO bar{};
        bar.cbSize = sizeof bar;
        bar.fMask = SIF_ALL;
        GetScrollInfo(view, SB_VERT, &bar);
        return bar;
    }

    ScriptedDialogs* dialogs;
    std::unique_ptr<TForm1> form;
    HWND view;
    int rowHeight = 1;
};

TEST_F(Win32Transcript, ALineThreeViewsTallCanBeReadToItsLastRow) {
    const std::string tall = LongLine(12000);
    Add({"before", tall, "after"});
    const size_t rowsInView = Memo().RowsInView();
    const size_t first = Model().RowStart(1), last = Model().RowStart(2) - 1;
    ASSERT_GE(last - first + 1, 3 * rowsInView) << "not three views tall";
    // The scroll bar reaches every row.
    SCROLLINFO bar = Bar();
    EXPECT_EQ(static_cast<size_t>(bar.nMax) + 1, Model().RowCount());
    EXPECT_EQ(bar.nPage, rowsInView);
    // Row by row from the top: each row of the line comes into view in turn.
    SendMessageW(view, WM_VSCROLL, SB_TOP, 0);
    for (size_t step = 0; Memo().TopRow() + rowsInView <= last; ++step) {
        ASSERT_EQ(Memo().TopRow(), step);
        SendMessageW(view, WM_VSCROLL, SB_LINEDOWN, 0);
        ASSERT_LT(step, Model().RowCount()) << "stuck";
    }
    // Its last row, pointed at and selected to its end, reads as the line's end.
    const TRowSpan lastRow = Model().Row(last);
    const size_t lineStart = Model().Text().LineStart(1);
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, Point(At(lineStart + lastRow.begin)));
    SendMessageW(view, WM_LBUTTONUP, 0, Point(At(lineStart + lastRow.begin)));
    KeyWith(view, VK_END, VK_SHIFT);
    EXPECT_EQ(CopiedWithCtrlC(), Shown(lineStart + lastRow.begin, lineStart + lastRow.end));
    EXPECT_TRUE(Shown(lineStart + lastRow.begin, lineStart + tall.size()).size() > 0);
    EXPECT_EQ(lineStart + lastRow.end, Model().Text().LineEnd(1));
}

TEST_F(Win32Transcript, ADragSelectsAcrossAWrappedLineAndCtrlCCopiesWhatIsShown) {
    const std::string wrapped = LongLine(600);
    Add({"alpha beta", wrapped, "gamma"});
    ASSERT_GE(Model().RowStart(2) - Model().RowStart(1), 3u) << "not wrapped";
    SendMessageW(view, WM_VSCROLL, SB_TOP, 0);
    const size_t from = 6;  // "beta"
    const size_t to = Model().Text().LineStart(1) + Model().Row(Model().RowStart(1) + 2).begin +
                      3;  // in the third row
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, Point(At(from)));
    SendMessageW(view, WM_MOUSEMOVE, MK_LBUTTON, Point(At(from + 10)));
    SendMessageW(view, WM_MOUSEMOVE, MK_LBUTTON, Point(At(to)));
    SendMessageW(view, WM_LBUTTONUP, 0, Point(At(to)));
    const std::wstring copied = CopiedWithCtrlC();
    EXPECT_EQ(copied, Shown(from, to));
    EXPECT_EQ(copied.substr(0, 6), L"beta\r\n");

    // Shift+click moves the free end; a double click takes a word, a third click the line.
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, Point(At(8)));
    SendMessageW(view, WM_LBUTTONUP, 0, Point(At(8)));
    EXPECT_EQ(CopiedWithCtrlC(), L"be");
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, Point(At(2)));
    SendMessageW(view, WM_LBUTTONUP, 0, Point(At(2)));
    SendMessageW(view, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(At(2)));
    SendMessageW(view, WM_LBUTTONUP, 0, Point(At(2)));
    EXPECT_EQ(CopiedWithCtrlC(), L"alpha");
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, Point(At(2)));
    SendMessageW(view, WM_LBUTTONUP, 0, Point(At(2)));
    EXPECT_EQ(CopiedWithCtrlC(), L"alpha beta");
    // Ctrl+A, and "Copy all" takes everything whatever is selected.
    KeyWith(view, 'A', VK_CONTROL);
    EXPECT_EQ(CopiedWithCtrlC(), Shown(0, Model().Length()));
    EXPECT_EQ(Memo().ShownText(), Shown(0, Model().Length()));
}

TEST_F(Win32Transcript, SixWheelStepsOfMinus40ScrollAsFarAsTwoOfMinus120) {
    std::vector<std::string> lines;
    for (int i = 0; i < 100; ++i) lines.push_back("line " + std::to_string(i));
    Add(lines);
    UINT perNotch = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
    ASSERT_LT(perNotch, 10u);
    SendMessageW(view, WM_VSCROLL, SB_TOP, 0);
    for (int i = 0; i < 2; ++i) SendMessageW(view, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
    const size_t byNotches = Memo().TopRow();
    EXPECT_EQ(byNotches, 2 * perNotch);
    SendMessageW(view, WM_VSCROLL, SB_TOP, 0);
    for (int i = 0; i < 6; ++i) SendMessageW(view, WM_MOUSEWHEEL, MAKEWPARAM(0, -40), 0);
    EXPECT_EQ(Memo().TopRow(), byNotches);
    SendMessageW(view, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(Memo().TopRow(), byNotches - perNotch);
}

TEST_F(Win32Transcript, ScreenReadersSeeAReadOnlyTextHoldingTheLines) {
    Add({"Start... 12/16/26 10:00:00", "N52.37021,E004.89210|N52.37022,E004.89211"});
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    IAccessible* accessible = nullptr;
    ASSERT_EQ(
        AccessibleObjectFromWindow(view, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&accessible)),
        S_OK);
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role, state;
    ASSERT_EQ(accessible->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT);
    ASSERT_EQ(accessible->get_accState(self, &state), S_OK);
    EXPECT_TRUE(state.lVal & STATE_SYSTEM_READONLY);
    BSTR value = nullptr;
    ASSERT_EQ(accessible->get_accValue(self, &value), S_OK);
    EXPECT_EQ(std::wstring(value, SysStringLen(value)),
              L"Start... 12/16/26 10:00:00\r\nN52.37021,E004.89210|N52.37022,E004.89211\r\n");
    SysFreeString(value);
    // A line added later is in the value too.
    Add({"End... 12/16/26 10:05:00"});
    ASSERT_EQ(accessible->get_accValue(self, &value), S_OK);
    EXPECT_NE(std::wstring(value, SysStringLen(value)).find(L"End... 12/16/26 10:05:00\r\n"),
              std::wstring::npos);
    SysFreeString(value);
    accessible->Release();
    CoUninitialize();
}

TEST_F(Win32Transcript, TextLengthIsWhatTheTextHolds) {
    Add({"caf\xE9", "", "two\r\nlines"});
    const auto length = SendMessageW(view, WM_GETTEXTLENGTH, 0, 0);
    EXPECT_EQ(static_cast<size_t>(length), WindowText(view).size());
    EXPECT_EQ(WindowText(view).substr(0, 6), L"caf\x00E9\r\n");
    // A short buffer takes what fits, and its end.
    wchar_t shortBuffer[5];
    EXPECT_EQ(SendMessageW(view, WM_GETTEXT, 5, reinterpret_cast<LPARAM>(shortBuffer)), 4);
    EXPECT_EQ(std::wstring(shortBuffer), L"caf\x00E9");
}

}  // namespace
