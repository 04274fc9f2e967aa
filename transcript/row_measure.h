#pragma once
// What the model asks of a shell to lay the transcript out: how wide a run of text is at the
// view's font, and how wide a row may be; and the row that it lays out.

#include <cstddef>
#include <string_view>

// One row of one line: its place in the line's shown text, [begin, end), without the '\n'.
struct TRowSpan {
    size_t line = 0;
    size_t row = 0;  // within the line
    size_t begin = 0;
    size_t end = 0;
    bool last = true;  // the line's last row
};

// The shell's measure, at its font and width, in its own units.
class IRowMeasure {
public:
    virtual ~IRowMeasure() = default;
    // The width of `run` drawn on one row; `run` holds no tab and no line end.
    virtual double Width(std::u16string_view run) const = 0;
    // The width a row may take.
    virtual double RowWidth() const = 0;
};
