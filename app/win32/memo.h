#pragma once
// The transcript: a read-only multi-line EDIT for the eye, and the exact bytes beside it, each
// line followed by CR LF. Lines added within one event reach the EDIT together, once the
// event is over, so a block of many records costs one replacement of its text, not one a line.

#include <windows.h>

#include <string>
#include <string_view>

class TMemo {
public:
    // Posted to the EDIT's parent, which hands it back to Flush().
    static constexpr UINT kFlushMessage = WM_APP + 1;

    // `edit` is the EDIT control, already created as a child of the window that calls Flush().
    explicit TMemo(HWND edit);

    void LinesAdd(std::string_view line);
    void Clear();
    // The whole transcript, every line with its CR LF.
    const std::string& Text() const { return bytes_; }
    // Shows the lines added since the last flush.
    void Flush();
    HWND Handle() const { return edit_; }

private:
    HWND edit_;
    std::string bytes_;
    std::string unshown_;  // bytes added but not yet in the EDIT
    bool flushPosted_ = false;
};
