#pragma once
// The transcript view as its screen-reader objects see it: its window, its model and the few
// things they may ask of it. TMemo is one; the MSAA object, the UI Automation provider and its
// ranges hold this, so the view and they do not depend on each other.

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

class TTranscript;

class IMemoView {
public:
    virtual HWND Handle() const = 0;
    virtual const TTranscript& Transcript() const = 0;
    // Everything as shown, each line ended by CR LF.
    virtual std::wstring ShownText() const = 0;
    virtual size_t TopRow() const = 0;
    virtual size_t RowsInView() const = 0;
    // The position under a point in the view's client area, never in a row out of view.
    virtual size_t PositionInView(POINT point) const = 0;
    // On the screen, the part of each row in view that [begin, end) covers.
    virtual std::vector<RECT> ScreenBoxes(size_t begin, size_t end) const = 0;
    // Selection, in positions of the shown text with '\n' line ends.
    virtual void Select(size_t anchor, size_t position) = 0;
    // Scrolls as little as shows `position`.
    virtual void EnsureVisible(size_t position) = 0;

protected:
    ~IMemoView() = default;
};
