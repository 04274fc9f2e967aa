#pragma once
// The transcript: a read-only, wrapping text view of its own that keeps the bytes exactly as
// added, each line followed by CR LF, and draws only the lines in view. The system's EDIT
// re-lays out its whole text at every addition: under Wine a block took 60 ms at 1 MB and
// 160 ms at 2 MB, and growing, while a download brings a block every half second. Here
// adding costs in proportion to the line, whatever the transcript holds.
//
// WM_GETTEXT answers with the text as shown, so it reads like an EDIT from outside.

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TMemo {
public:
    // The window class to create the view with; registered at the first call.
    static const wchar_t* WindowClass();

    // Takes over `window`, created with WindowClass(); the window must outlive the view.
    explicit TMemo(HWND window);
    ~TMemo();
    TMemo(const TMemo&) = delete;
    TMemo& operator=(const TMemo&) = delete;

    void LinesAdd(std::string_view line);
    void Clear();
    // The whole transcript, every line with its CR LF.
    const std::string& Text() const { return bytes_; }
    // Everything as shown, each line ended by CR LF; what "Copy all" puts on the clipboard.
    std::wstring ShownText() const;

    size_t LineCount() const { return starts_.size() - 1; }
    size_t FirstVisibleLine() const { return first_; }
    HWND Handle() const { return window_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    std::string_view Line(size_t index) const;
    void Paint();
    void ScheduleRangeUpdate();
    void UpdateScrollRange();
    void ScrollTo(long long first);
    void OnScroll(int request);
    bool OnKey(WPARAM key);
    void CopyAll() const;
    int RowHeight(HDC dc) const;
    int LineHeight(HDC dc, size_t index, int width) const;
    RECT TextArea() const;

    HWND window_;
    HFONT font_ = nullptr;
    std::string bytes_;
    // Byte offset where each shown line starts, plus one past the last line's CR LF.
    std::vector<size_t> starts_{0};
    size_t first_ = 0;      // the line at the top of the view
    size_t lastFirst_ = 0;  // the topmost line from which the rest fills the view
    int rowsInView_ = 1;
    bool updatePending_ = false;
};
