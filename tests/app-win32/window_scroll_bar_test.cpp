// The transcript's scroll bar as drawn while lines stream in: it is drawn lazily and only
// when it would look different, so at rest it must look exactly as a bar drawn afresh.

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

// The bar's pixels as the window holds them.
std::vector<COLORREF> BarPixels(HWND view) {
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    GetScrollBarInfo(view, OBJID_VSCROLL, &info);
    RECT window{};
    GetWindowRect(view, &window);
    RECT bar = info.rcScrollBar;
    OffsetRect(&bar, -window.left, -window.top);
    std::vector<COLORREF> pixels;
    HDC dc = GetWindowDC(view);
    for (int y = bar.top; y < bar.bottom; ++y) {
        for (int x = bar.left; x < bar.right; ++x) {
            pixels.push_back(GetPixel(dc, x, y));
        }
    }
    ReleaseDC(view, dc);
    return pixels;
}

class Win32ScrollBar : public testing::Test {
protected:
    Win32ScrollBar() : streamed(MakeScriptedForm(dialogs)), fresh(MakeScriptedForm(freshDialogs)) {
        // Side by side, so neither covers the other's bar.
        SetWindowPos(streamed->Handle(), nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(fresh->Handle(), nullptr, 512, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Pump(*streamed);
        Pump(*fresh);
    }
    void AddToBoth(int lines, const std::string& text) {
        for (int i = 0; i < lines; ++i) {
            streamed->Memo1Add(text + std::to_string(i));
            fresh->Memo1Add(text + std::to_string(i));
        }
    }
    void ScrollBoth(int request) {
        SendMessageW(streamed->Control(Memo1), WM_VSCROLL, static_cast<WPARAM>(request), 0);
        SendMessageW(fresh->Control(Memo1), WM_VSCROLL, static_cast<WPARAM>(request), 0);
    }
    // The streamed view's bar, once its lazy drawing is done, against one drawn whole now.
    bool StreamedBarLooksFresh() {
        Pump(*fresh);
        HWND view = fresh->Control(Memo1);
        RedrawWindow(view, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        const std::vector<COLORREF> expected = BarPixels(view);
        return WaitFor(
            *streamed, [&] { return BarPixels(streamed->Control(Memo1)) == expected; }, 3000);
    }

    ScriptedDialogs* dialogs;
    ScriptedDialogs* freshDialogs;
    std::unique_ptr<TForm1> streamed, fresh;
};

TEST_F(Win32ScrollBar, AtRestTheBarLooksAsOneDrawnAfreshWhateverTheLinesDid) {
    struct Step {
        const char* name;
        int lines;        // added to both views, a block at a time between pumps
        int scroll = -1;  // a WM_VSCROLL request before the lines, if any
    };
    const Step steps[] = {
        {"the first lines, no scrolling yet", 5},
        {"enough to scroll: the bar is enabled, its thumb shrinks", 60},
        {"the thumb moves down with every block", 300},
        {"a long transcript: more lines move the thumb by less than a pixel", 20000},
        {"one more line", 1},
        {"scrolled to the top, lines keep coming", 40, SB_TOP},
        {"back to the end", 40, SB_BOTTOM},
    };
    for (const Step& step : steps) {
        if (step.scroll >= 0) {
            ScrollBoth(step.scroll);
        }
        for (int done = 0; done < step.lines; done += 40) {
            AddToBoth(std::min(40, step.lines - done), "line ");
            Pump(*streamed);
        }
        EXPECT_TRUE(StreamedBarLooksFresh()) << step.name;
    }
}

}  // namespace
